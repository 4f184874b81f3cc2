// Short texts read a word at a time: counting one byte's occurrences gives
// what a byte-by-byte count gives, for every length and position, and never
// counts the bytes around the text it was given; a text set in place holds
// what the general assign gives, whatever the text held before.
#include "base/short_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>

using namespace ambervane;

namespace {

size_t countEachByte(std::string_view s, char c) { return static_cast<size_t>(std::count(s.begin(), s.end(), c)); }

TEST(ShortText, CountByteAgreesWithAByteByByteCount) {
  // Bytes next to the separator in value (its high-bit twin, its neighbours,
  // zero, 0xFF), so that a word trick that confused them would show.
  const char alphabet[] = {',', static_cast<char>(',' | 0x80), '+', '-', '\0', static_cast<char>(0xFF), 'a', ';'};
  std::mt19937 random(34);
  for (size_t length = 0; length <= 40; length++) {
    for (int round = 0; round < 50; round++) {
      // Separators all round the text: none of them may be counted.
      std::string buffer(length + 16, ',');
      for (size_t k = 0; k < length; k++) buffer[8 + k] = alphabet[random() % sizeof alphabet];
      const std::string_view text(buffer.data() + 8, length);
      for (const char c : {',', ';', '\0', static_cast<char>(0xFF)})
        ASSERT_EQ(Text_CountByte(text, c), countEachByte(text, c))
            << "length " << length << ", byte " << static_cast<int>(static_cast<unsigned char>(c));
    }
  }
}

TEST(ShortText, CountByteOfTextsMadeOfTheByte) {
  for (size_t length : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 64u, 65u, 1000u})
    EXPECT_EQ(Text_CountByte(std::string(length, ','), ','), length) << length;
  EXPECT_EQ(Text_CountByte(std::string(1000, 'x'), ','), 0u);
}

TEST(ShortText, AssignInPlaceAgreesWithAssign) {
  // What the text held before: nothing, less, as much and more than it is
  // given, in its own bytes and on the heap, and room without content.
  struct Before {
    const char* what;
    std::string text;
    size_t reserve;
  } befores[] = {{"empty", "", 0},
                 {"shorter", "ab", 0},
                 {"seven bytes", "abcdefg", 0},
                 {"fifteen bytes", "abcdefghijklmno", 0},
                 {"on the heap", "abcdefghijklmnopqrstuvwxyz0123", 0},
                 {"empty with room", "", 64}};
  // Bytes of every kind: zero, high bytes, the start of a wide character.
  const char alphabet[] = {'a', 'Z', '\0', static_cast<char>(0xFF), static_cast<char>(0xC3), static_cast<char>(0xA9),
                           '"', ' '};
  std::mt19937 random(71);
  for (size_t length = 0; length <= 40; length++) {
    for (int round = 0; round < 20; round++) {
      std::string buffer(length + 16, 'q');
      for (size_t k = 0; k < length; k++) buffer[8 + k] = alphabet[random() % sizeof alphabet];
      const std::string_view given(buffer.data() + 8, length);
      for (const Before& before : befores) {
        std::string text = before.text;
        text.reserve(before.reserve);
        Text_AssignInPlace(text, given);
        ASSERT_EQ(text, given) << "length " << length << ", " << before.what;
        ASSERT_EQ(text.c_str()[length], '\0') << "length " << length << ", " << before.what;
      }
    }
  }
}

}  // namespace
