// Reading a whole file, for the stand-in tools the tests run.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace fake_tools {

inline bool readFile(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  out = ss.str();
  return true;
}

}  // namespace fake_tools
