// Helpers shared by the format tests.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/formats/scene_reader.h"

namespace ambervane::test {

inline std::string FixturePath(const std::string& rel) {
  return std::string(AMBERVANE_SOURCE_DIR) + "/tests/fixtures/engine/" + rel;
}

inline std::string ReadFixture(const std::string& rel) {
  std::string text;
  if (!ReadWholeFile(FixturePath(rel), text)) std::fprintf(stderr, "missing fixture %s\n", rel.c_str());
  return text;
}

inline bool HaveTool(const char* path) { return std::filesystem::exists(path); }

}  // namespace ambervane::test
