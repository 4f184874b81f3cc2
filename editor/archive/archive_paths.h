// Path texts the archive code takes apart: last element, extension, and
// ASCII lower case for comparing extensions.
#pragma once
#include <string>
#include <string_view>

namespace ambervane_editor {

// The last element, trailing slashes aside; "." for an empty path.
inline std::string Archive_LastElement(std::string_view p) {
  while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
  if (p.empty()) return ".";
  size_t slash = p.rfind('/');
  return std::string(slash == std::string_view::npos || p.size() == 1 ? p : p.substr(slash + 1));
}

// From the last "." of the last element on, dot included; empty without one.
inline std::string_view Archive_Extension(std::string_view p) {
  size_t slash = p.rfind('/');
  size_t dot = p.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return p.substr(dot);
}

inline std::string Archive_Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

}  // namespace ambervane_editor
