// A small sound file for tests that play one: a mono 16-bit 8 kHz WAV of a
// quiet tone.
#pragma once

#include <cstdint>
#include <string>

namespace core_test {

inline std::string toneWav(double seconds) {
  const uint32_t rate = 8000, frames = uint32_t(seconds * rate);
  std::string b = "RIFF";
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(char(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    b.push_back(char(v));
    b.push_back(char(v >> 8));
  };
  u32(36 + frames * 2);
  b += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  b += "data";
  u32(frames * 2);
  for (uint32_t i = 0; i < frames; ++i) u16(uint16_t(int16_t((i % 40) * 100 - 2000)));
  return b;
}

}  // namespace core_test
