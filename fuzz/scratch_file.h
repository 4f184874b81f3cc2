// For targets whose reader takes a path: one private file per process that
// each input is written to, removed with its folder at exit.
#pragma once
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz_scratch {

inline std::filesystem::path& folder() {
  static std::filesystem::path p;
  return p;
}

// The folder, made on the first call.
inline const std::filesystem::path& Folder() {
  static const bool made = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ambervane-fuzz-XXXXXX").string();
    folder() = mkdtemp(tmpl.data());
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(folder(), ec);
    });
    return true;
  }();
  (void)made;
  return folder();
}

// Writes the input to `name` in the folder (replacing what was there) and
// returns its path.
inline std::string Write(const char* name, const uint8_t* data, size_t size) {
  std::filesystem::path p = Folder() / name;
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  if (size) f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  return p.string();
}

}  // namespace fuzz_scratch
