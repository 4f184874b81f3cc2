// Helpers shared by the format tests.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/formats/scene_reader.h"
#include "support/files.h"

namespace ambervane::test {

inline std::string FixturePath(const std::string& rel) { return test_support::fixture_path("engine/" + rel); }

// A read that fails does not fail the test: it only prints the relative name to stderr, and the
// caller gets whatever the string then holds, so its own checks must notice.
inline std::string ReadFixture(const std::string& rel) {
  std::string text;
  if (!ReadWholeFile(FixturePath(rel), text)) std::fprintf(stderr, "missing fixture %s\n", rel.c_str());
  return text;
}

inline bool HaveTool(const char* path) { return std::filesystem::exists(path); }

}  // namespace ambervane::test
