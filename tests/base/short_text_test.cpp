// Short texts read a word at a time: counting one byte's occurrences gives
// what a byte-by-byte count gives, for every length and position, and never
// counts the bytes around the text it was given.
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

}  // namespace
