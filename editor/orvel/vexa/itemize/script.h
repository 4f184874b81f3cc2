// Script of a code point as a four-letter tag (first letter in the high
// byte), from the embedded Scripts-17.0.0.txt. Only the scripts the engine
// itemizes get their own tag; every other script, and unlisted code points,
// read as Zzzz. Common is Comn.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace vexa {

constexpr uint32_t script_tag(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
         uint32_t(uint8_t(s[3]));
}

constexpr uint32_t SCRIPT_ZZZZ = script_tag("Zzzz");

uint32_t script_of(int32_t cp);

// The script each code point is itemized with: a Zinh or Comn code point
// takes the script of the one before it; the first keeps its own, so a
// paragraph that starts with common characters starts with Comn. `out` is
// replaced, one tag per code point.
void inherited_scripts(std::span<const int32_t> cps, std::vector<uint32_t>& out);

namespace script {
// Builds the table; runs once, also when called directly.
void init_table();
}  // namespace script

}  // namespace vexa
