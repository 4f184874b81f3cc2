// The value texts and field splitting every group of script checks shares.
#include "editor/script_driver/script_check_kit.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/formats/text_forms.h"

namespace ambervane_editor {

std::vector<std::string> Check_Words(std::string_view t) {
  std::vector<std::string> out;
  for (size_t i = 0; i < t.size();) {
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) i++;
    size_t j = i;
    while (j < t.size() && !std::isspace(static_cast<unsigned char>(t[j]))) j++;
    // Trailing blanks leave i and j both at the end, which must not yield an empty word.
    if (j > i) out.emplace_back(t.substr(i, j - i));
    i = j;
  }
  return out;
}

std::string Check_Join(const std::vector<std::string>& words, size_t first) {
  std::string out;
  for (size_t i = first; i < words.size(); ++i) {
    if (i > first) out += ' ';
    out += words[i];
  }
  return out;
}

bool Check_Index(const std::string& word, int64_t* out) {
  char* end = nullptr;
  long long v = std::strtoll(word.c_str(), &end, 10);
  // An empty word also ends at the terminator, so it is tested apart; *end refuses "3x". A sign
  // passes, so "-1" gives -1 and callers check the range.
  if (word.empty() || *end) return false;
  *out = v;
  return true;
}

std::string Check_IndexText(const std::string& word) {
  int64_t i = 0;
  return Check_Index(word, &i) ? std::to_string(i) : word;
}

std::string Check_Float(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminator, so r.ptr marks the end.
  return std::string(buf, r.ptr);
}

std::string Check_Fixed(float v, int decimals) {
  char buf[64];
  // The longest f32 takes a sign, 39 digits, a point and 9 decimals, 50 characters, so it fits.
  std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 9), double(v));
  return buf;
}

std::string Check_Rounded(float v) {
  double r = std::round(double(v));
  // NaN alone differs from itself; clamp would pass it on to the integer cast, which is undefined
  // for it.
  if (!(r == r)) r = 0;
  r = std::clamp(r, -9.2e18, 9.2e18);
  return std::to_string(int64_t(r));
}

std::pair<std::string, std::string_view> Check_FieldAndValue(std::string_view expected) {
  std::vector<std::string> w = Check_Words(expected);
  std::string field = w.empty() ? std::string() : w[0];
  // The view points into the caller's text, which must outlive it and begin with the field word:
  // "speed  1.5 x" gives "speed" and "1.5 x".
  std::string_view rest = ambervane::Text_Trim(expected.substr(std::min(expected.size(), field.size())));
  return {field, rest};
}

std::string Check_GlobalNames(const std::vector<GlobalDef>& globals) {
  std::string v;
  for (const GlobalDef& g : globals) v += (v.empty() ? "" : ",") + g.script;
  return v.empty() ? "none" : v;
}

}  // namespace ambervane_editor
