// The animation sets the editor makes from the tags of the sample Aseprite
// files against npm ase-parser's reading of the same files: one animation
// per tag with the tag's name, first and last frame, direction and repeat
// count, and the files' frame durations.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>

#include "editor/animation/model/aseprite_files.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

namespace {

using namespace ambervane_editor;
namespace fs = std::filesystem;
using M = ambervane::AnimationPlayMode;

// Needs the sample files, node and the npm package. All files go through one run of the dump
// script, whose JSON is keyed by the full path given for each file.
TEST(AsepriteTags, SetsFromTagsEqualAseParser) {
  AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)");
  std::string modules = test_support::source_path("third_party/ase-parser/node_modules");
  AMBERVANE_NEED_ORACLE(test_support::on_path("node") && fs::exists(modules + "/ase-parser"),
                        "node with npm ase-parser (scripts/setup-deps installs it)");
  const fs::path dir = test_support::samples_path("aseprite");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".aseprite") names.push_back(e.path().filename().string());
  // A directory is listed in no fixed order; sorting keeps the arguments and the failures in the
  // same order on every run.
  std::sort(names.begin(), names.end());
  // env sets NODE_PATH for this run alone, so node finds ase-parser in the third_party folder.
  std::vector<std::string> argv = {"env", "NODE_PATH=" + modules, "node",
                                   test_support::source_path("tools/oracles/ase_dump.js")};
  for (const std::string& n : names) argv.push_back((dir / n).string());
  std::string out;
  ASSERT_EQ(test_support::run_tool(argv, out), 0) << out;
  nlohmann::json all = nlohmann::json::parse(out);
  // ase-parser names the directions.
  const std::map<std::string, M> modes = {{"Forward", M::Forward},
                                          {"Reverse", M::Reverse},
                                          {"Ping-pong", M::PingPong},
                                          {"Ping-pong Reverse", M::PingPongReverse}};
  int tags = 0;
  for (const std::string& n : names) {
    const nlohmann::json& o = all[(dir / n).string()];
    // A file the parser reports an error for, or one without tags, has nothing to compare.
    if (o.contains("error") || o["tags"].empty()) continue;
    std::optional<AnimationSetDef> set = AsepriteEdit_AnimationSet(dir.string(), n);
    ASSERT_TRUE(set) << n;
    EXPECT_EQ(set->texture, n + "#sheet") << n;
    // Has to stop the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(set->animations.size(), o["tags"].size()) << n;
    for (size_t i = 0; i < set->animations.size(); ++i) {
      const AnimationDef& a = set->animations[i];
      const nlohmann::json& t = o["tags"][i];
      const std::string what = n + " tag " + t["name"].get<std::string>();
      EXPECT_EQ(a.name, t["name"].get<std::string>()) << what;
      EXPECT_EQ(a.start, t["from"].get<int64_t>()) << what;
      EXPECT_EQ(a.end, t["to"].get<int64_t>()) << what;
      auto mode = modes.find(t["direction"].get<std::string>());
      ASSERT_NE(mode, modes.end()) << what << ": " << t["direction"];
      EXPECT_EQ(a.playMode, mode->second) << what;
      EXPECT_EQ(a.repeat, t["repeat"].get<int64_t>()) << what;
      // A repeat count of 0 means the tag plays without end, which the editor also keeps as loop.
      EXPECT_EQ(a.loop, t["repeat"].get<int64_t>() == 0) << what;
      // Both ends count, so a tag from 4 to 7 has 4 durations; the first is frame 4's, hence the
      // index f - a.start below. The parser gives milliseconds and the editor keeps seconds: 100
      // becomes 0.1.
      ASSERT_EQ(int64_t(a.durations.size()), a.end - a.start + 1) << what;
      for (int64_t f = a.start; f <= a.end; ++f)
        EXPECT_FLOAT_EQ(a.durations[size_t(f - a.start)], o["frames"][size_t(f)]["duration"].get<float>() / 1000.0f)
            << what << " frame " << f;
      ++tags;
    }
  }
  // Without this the test would pass when every file was skipped.
  EXPECT_GE(tags, 3) << "the samples hold tags";
}

}  // namespace
