// Helpers shared by the unicode tests: reading UCD-format files (Debian's
// installed UCD 15.0 and our sweep fixture) and the conformance test files.
#pragma once
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace ucdtest {

// Code points from the conformance files as UTF-8 input for the iterators.
inline std::string utf8(const std::vector<int32_t>& cps) {
  std::string s;
  for (int32_t c : cps) {
    if (c < 0x80) {
      s += char(c);
    } else if (c < 0x800) {
      s += char(0xC0 | (c >> 6));
      s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      s += char(0xE0 | (c >> 12));
      s += char(0x80 | ((c >> 6) & 0x3F));
      s += char(0x80 | (c & 0x3F));
    } else {
      s += char(0xF0 | (c >> 18));
      s += char(0x80 | ((c >> 12) & 0x3F));
      s += char(0x80 | ((c >> 6) & 0x3F));
      s += char(0x80 | (c & 0x3F));
    }
  }
  return s;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::string trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) b++;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) e--;
  return std::string(s.substr(b, e - b));
}

inline std::vector<std::string> split(std::string_view s, char sep) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (true) {
    size_t k = s.find(sep, pos);
    out.push_back(std::string(s.substr(pos, k == std::string_view::npos ? std::string_view::npos : k - pos)));
    if (k == std::string_view::npos) break;
    pos = k + 1;
  }
  return out;
}

// Per-code-point values of one property of a UCD file: `field` is the value
// column, `key` (when not empty) must equal column `key_field`.
struct Prop_Map {
  std::vector<std::string> names;  // value names, index + 1 stored
  std::vector<uint16_t> values;    // 0 = not listed
  bool loaded = false;

  uint16_t id(const std::string& v) {
    for (size_t i = 0; i < names.size(); i++)
      if (names[i] == v) return static_cast<uint16_t>(i + 1);
    names.push_back(v);
    return static_cast<uint16_t>(names.size());
  }
  std::string get(int32_t cp) const {
    if (cp < 0 || cp >= 0x110000 || !values[cp]) return {};
    return names[values[cp] - 1];
  }
};

inline void loadUcd(Prop_Map& m, const std::string& path, size_t field, size_t key_field = 0,
                    const std::string& key = {}) {
  if (m.values.empty()) m.values.assign(0x110000, 0);
  std::string text = readFile(path);
  if (text.empty()) return;
  m.loaded = true;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    if (trim(line).empty()) continue;
    auto f = split(line, ';');
    if (f.size() <= field) continue;
    if (!key.empty() && (f.size() <= key_field || trim(f[key_field]) != key)) continue;
    std::string cp = trim(f[0]);
    size_t dots = cp.find("..");
    uint32_t lo = std::stoul(cp.substr(0, dots), nullptr, 16);
    uint32_t hi = dots == std::string::npos ? lo : std::stoul(cp.substr(dots + 2), nullptr, 16);
    uint16_t v = m.id(trim(f[field]));
    for (uint32_t c = lo; c <= hi && c < 0x110000; c++) m.values[c] = v;
  }
}

inline std::string ucd15(const std::string& rel) { return "/usr/share/unicode/" + rel; }

}  // namespace ucdtest
