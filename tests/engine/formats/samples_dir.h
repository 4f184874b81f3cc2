// Where the outside tools' sample files are: $AMBERVANE_SAMPLES, else the
// "shared/samples" folder found beside the repository or one level up.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

namespace ambervane::test {

inline std::string SamplesDir() {
  if (const char* env = std::getenv("AMBERVANE_SAMPLES"); env && *env) return env;
  for (const char* up : {"/../shared/samples", "/../../shared/samples"}) {
    std::string p = std::string(AMBERVANE_SOURCE_DIR) + up;
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec)) return std::filesystem::weakly_canonical(p, ec).string();
  }
  return {};
}

inline std::string SamplePath(const std::string& rel) { return SamplesDir() + "/" + rel; }

}  // namespace ambervane::test
