// Eases against samples of a published implementation (npm d3-ease,
// generated once into the fixture) and the clamping rules.
#include "engine/core/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

using namespace ambervane;

namespace {

constexpr int kEaseTypeCount = (int)std::size(EnumTraits<EaseType>::entries);

const char* EaseTypeName(EaseType e) { return EnumTraits<EaseType>::entries[(int)e].name.data(); }

bool type_of(const std::string& name, EaseType* out) {
  for (const auto& e : EnumTraits<EaseType>::entries)
    if (name == e.name) return *out = e.value, true;
  return false;
}

TEST(Ease, EqualsD3EaseAtSampledPoints) {
  std::ifstream in(std::string(AMBERVANE_SOURCE_DIR) + "/tests/fixtures/engine/render/d3_ease_samples.csv");
  ASSERT_TRUE(in.good());
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream ss(line);
    std::string name, t, v;
    std::getline(ss, name, ',');
    std::getline(ss, t, ',');
    std::getline(ss, v, ',');
    EaseType type;
    ASSERT_TRUE(type_of(name, &type)) << name;
    // d3 rescales its exponential curves so they land exactly on 0 and 1
    // (a change of at most 2^-10); the other curves are the same formulas.
    bool rescaled = name.find("Expo") != std::string::npos || name == "OutElastic";
    double tol = rescaled ? 1.5e-3 : 2e-6;
    EXPECT_NEAR(Ease(type, std::stof(t)), std::stod(v), tol) << name << " at " << t;
    ++rows;
  }
  EXPECT_EQ(rows, kEaseTypeCount * 21);
}

TEST(Ease, InputIsClampedAndUnknownTypesAreLinear) {
  for (int i = 0; i < kEaseTypeCount; ++i) {
    EaseType e = (EaseType)i;
    EXPECT_EQ(Ease(e, -1), Ease(e, 0)) << EaseTypeName(e);
    EXPECT_EQ(Ease(e, 2), Ease(e, 1)) << EaseTypeName(e);
    EXPECT_EQ(Ease(e, NAN), Ease(e, 0)) << EaseTypeName(e);
  }
  EXPECT_EQ(Ease(EaseType::OutBounce, 1), 1.0f);
  EXPECT_EQ(Ease((EaseType)200, 0.25f), 0.25f);
}

}  // namespace
