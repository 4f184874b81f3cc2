// Lexical path joining and cleaning, and the containment test.
#include "engine/core/join_path.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace ambervane {

// Cleans, joins and compares paths as text; only Path_Absolute asks the system for anything, the
// working folder. Path_Clean keeps a stack of parts on which ".." removes the name before it, so
// "a/./b//../c" becomes "a/c". The other functions rely on that form, which is never empty.
std::string Path_Clean(std::string_view path) {
  if (path.empty()) return ".";
  const bool rooted = path[0] == '/';
  std::vector<std::string_view> parts;
  size_t i = 0;
  // With a trailing slash the last pass starts at path.size(), where substr is still valid and
  // yields an empty part.
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view part = path.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A kept ".." is not a name to cancel, so "../.." stays whole.
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
        continue;
      }
      if (rooted) continue;  // "/.." is "/"
    }
    parts.push_back(part);
  }
  if (parts.empty()) return rooted ? "/" : ".";
  std::string out;
  for (size_t k = 0; k < parts.size(); k++) {
    if (k > 0 || rooted) out += '/';
    out += parts[k];
  }
  return out;
}

std::string JoinPath(std::string_view base, std::string_view rel) {
  std::string joined;
  joined.reserve(base.size() + rel.size() + 1);
  joined += base;
  joined += '/';
  joined += rel;
  // An empty base keeps the join relative instead of making it rooted.
  if (base.empty()) return Path_Clean(rel);
  return Path_Clean(joined);
}

std::string Path_Absolute(std::string_view path) {
  std::error_code ec;
  // The empty path is the working folder, as "." is.
  const std::filesystem::path abs =
      std::filesystem::absolute(std::filesystem::path(path.empty() ? std::string_view(".") : path), ec);
  return Path_Clean(ec ? std::string(path) : abs.string());
}

bool Path_IsInside(std::string_view base, std::string_view path) {
  std::string b = Path_Clean(base), p = Path_Clean(path);
  if ((b[0] == '/') != (p[0] == '/')) return false;
  if (b == ".") return p != ".." && p.rfind("../", 0) != 0;
  if (p == b) return true;
  // The root already ends in a slash, so the separator test below would reject "/x".
  if (b == "/") return true;
  // The slash after the prefix keeps "a/bc" from counting as inside "a/b".
  return p.size() > b.size() && p.compare(0, b.size(), b) == 0 && p[b.size()] == '/';
}

}  // namespace ambervane
