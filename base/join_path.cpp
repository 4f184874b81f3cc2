// Lexical path joining and containment in a folder.
#include "base/join_path.h"

#include <filesystem>
#include <vector>

namespace ambervane {

namespace fs = std::filesystem;

namespace {

// The parts of a relative path, "." dropped and ".." folded; false when a
// ".." climbs above the start.
bool relativeParts(std::string_view rel, std::vector<std::string_view>& parts) {
  size_t i = 0;
  bool ok = true;
  while (i <= rel.size()) {
    size_t j = rel.find('/', i);
    if (j == std::string_view::npos) j = rel.size();
    std::string_view part = rel.substr(i, j - i);
    if (part == "..") {
      if (parts.empty())
        ok = false;
      else
        parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    i = j + 1;
  }
  return ok;
}

std::string cleanBase(std::string_view base) {
  std::string b = fs::path(std::string(base)).lexically_normal().string();
  while (b.size() > 1 && b.back() == '/') b.pop_back();
  return b.empty() ? "." : b;
}

}  // namespace

std::string JoinPath(std::string_view base, std::string_view rel) {
  std::string b = cleanBase(base);
  std::vector<std::string_view> parts;
  if (!relativeParts(rel, parts)) {
    // Keep what the climb says; the caller's containment check refuses it.
    return fs::path(b + "/" + std::string(rel)).lexically_normal().string();
  }
  std::string out = b;
  for (std::string_view p : parts) {
    if (out.empty() || out.back() != '/') out.push_back('/');
    out.append(p);
  }
  return out;
}

std::string JoinPath_Inside(std::string_view base, std::string_view rel) {
  if (rel.empty() || rel.front() == '/') return {};
  for (unsigned char c : rel)
    if (c < 0x20 || c == 0x7f) return {};
  std::vector<std::string_view> parts;
  if (!relativeParts(rel, parts) || parts.empty()) return {};
  std::string joined = JoinPath(base, rel);
  // Links: the deepest existing part decides where the path really leads.
  std::error_code ec;
  fs::path realBase = fs::weakly_canonical(fs::path(cleanBase(base)), ec);
  if (ec) return {};
  fs::path real = fs::weakly_canonical(fs::path(joined), ec);
  if (ec) return {};
  fs::path inside = real.lexically_relative(realBase);
  if (inside.empty() || *inside.begin() == ".." || inside == ".") return {};
  return joined;
}

}  // namespace ambervane
