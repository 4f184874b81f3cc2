// Column maths over every code point agree with the Unicode data files:
// cells from the general category (Mn) and the East Asian Width classes,
// UTF-16 units from the code point's plane.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "code_editor/buffer.h"
#include "code_editor/editor.h"
#include "support/oracle.h"

namespace code_editor {
namespace {

// The last Unicode code point. The tables below have kLast + 1 entries so that a code point is its
// own index.
constexpr uint32_t kLast = 0x10FFFF;

// Per code point: 1 when its general category is Mn.
std::vector<uint8_t> nonspacing() {
  std::vector<uint8_t> mn(kLast + 1, 0);
  std::ifstream in("/usr/share/unicode/UnicodeData.txt");
  std::string line;
  uint32_t first = 0;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string x; std::getline(ss, x, ';');) f.push_back(x);
    // The fields are split at semicolons: 0 is the code point in hex, 1 the name and 2 the general
    // category.
    uint32_t cp = uint32_t(std::stoul(f[0], nullptr, 16));
    // Large blocks are listed as two lines whose names end in "First>" and "Last>". The first line
    // just stores the start; the second fills the whole range up to its own code point.
    if (f[1].ends_with("First>")) {
      first = cp;
      continue;
    }
    uint32_t from = f[1].ends_with("Last>") ? first : cp;
    if (f[2] == "Mn")
      for (uint32_t c = from; c <= cp; ++c) mn[c] = 1;
  }
  return mn;
}

// Per code point: 1 when its East Asian Width class is W or F.
std::vector<uint8_t> wide() {
  // Code points that the file does not list stay 0 and so count as not wide.
  std::vector<uint8_t> w(kLast + 1, 0);
  std::ifstream in("/usr/share/unicode/EastAsianWidth.txt");
  std::string line;
  while (std::getline(in, line)) {
    // The comment is cut off first, so that a semicolon inside it cannot be taken for the
    // separator. Blank and pure comment lines then have none and are skipped.
    line = line.substr(0, line.find('#'));
    size_t semi = line.find(';');
    if (semi == std::string::npos) continue;
    std::string range = line.substr(0, semi), cls = line.substr(semi + 1);
    // The class may have blanks around it, and the comparison with "W" and "F" needs the bare
    // letters.
    cls.erase(0, cls.find_first_not_of(' '));
    cls.erase(cls.find_last_not_of(' ') + 1);
    size_t dots = range.find("..");
    // Without ".." the whole text is one code point and b equals a; stoul stops at blanks after
    // the digits.
    uint32_t a = uint32_t(std::stoul(range.substr(0, dots), nullptr, 16));
    uint32_t b = dots == std::string::npos ? a : uint32_t(std::stoul(range.substr(dots + 2), nullptr, 16));
    if (cls == "W" || cls == "F")
      for (uint32_t c = a; c <= b; ++c) w[c] = 1;
  }
  return w;
}

// Expects a code point up to kLast and does not look for surrogates, which the caller leaves out.
// U+00E9 gives C3 A9: 0xE9 >> 6 is 3, and the low six bits are 0x29.
std::string utf8(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += char(cp);
  } else if (cp < 0x800) {
    s += char(0xC0 | (cp >> 6)), s += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += char(0xE0 | (cp >> 12)), s += char(0x80 | ((cp >> 6) & 0x3F)), s += char(0x80 | (cp & 0x3F));
  } else {
    s += char(0xF0 | (cp >> 18)), s += char(0x80 | ((cp >> 12) & 0x3F)), s += char(0x80 | ((cp >> 6) & 0x3F));
    s += char(0x80 | (cp & 0x3F));
  }
  return s;
}

TEST(UnicodeWidthOracle, EveryCodePointAgreesWithTheDataFiles) {
  AMBERVANE_NEED_ORACLE(std::filesystem::exists("/usr/share/unicode/EastAsianWidth.txt") &&
                            std::filesystem::exists("/usr/share/unicode/UnicodeData.txt"),
                        "the Unicode data files (unicode-data)");
  std::vector<uint8_t> mn = nonspacing(), w = wide();
  // Enclosing marks have the category Me, so the Mn table does not hold them, yet they take no
  // cell either.
  auto enclosing = [](uint32_t c) {
    return (c >= 0x0488 && c <= 0x0489) || c == 0x1ABE || (c >= 0x20DD && c <= 0x20E0) ||
           (c >= 0x20E2 && c <= 0x20E4) || (c >= 0xA670 && c <= 0xA672);
  };
  // Stops after ten failures, since one wrong range could otherwise print thousands.
  int wrong = 0;
  for (uint32_t c = 0; c <= kLast && wrong < 10; ++c) {
    // The first condition that holds decides, so the order matters. U+0301 has to meet the mark
    // test before the range up to 0x10FF, which would give it 1. ASCII comes first and counts 1
    // throughout, control characters included, while 0x80 to 0x9F count 0.
    int want = c < 0x80                                                                  ? 1
               : mn[c] || enclosing(c)                                                   ? 0
               : c <= 0xFF                                                               ? (c <= 0x9F ? 0 : 1)
               : c <= 0x10FF                                                             ? 1
               : c == 0x200B || c == 0x200C || c == 0x200D || c == 0x2060 || c == 0xFEFF ? 0
               : w[c]                                                                    ? 2
                                                                                         : 1;
    if (codepoint_width(c) != want) {
      ++wrong;
      ADD_FAILURE() << "U+" << std::hex << c << ": " << codepoint_width(c) << " cells, the data files say " << want;
    }
    if (c >= 0xD800 && c <= 0xDFFF) continue;  // not encodable
    // The leading "a" adds one unit, so the total is 2, or 3 for a code point above 0xFFFF, which
    // takes a surrogate pair.
    std::string s = "a" + utf8(c);
    if (utf16_column(s, int64_t(s.size())) != (c > 0xFFFF ? 3 : 2)) {
      ++wrong;
      ADD_FAILURE() << "U+" << std::hex << c << ": wrong UTF-16 column";
    }
  }
}

TEST(UnicodeWidthOracle, VisualColumnsOfAMixedLine) {
  Editor e;
  editor_init(e);
  // A, a combining acute, a CJK ideograph, a zero-width joiner, a fullwidth A.
  buffer_set_text(e.buffer, "A\xCC\x81\xE4\xB8\x80\xE2\x80\x8D\xEF\xBC\xA1");
  // Columns are byte offsets: A is byte 0, the mark 1 to 2, the ideograph 3 to 5, the joiner 6 to
  // 8 and the fullwidth A 9 to 11. The cells add up as 1 + 0 + 2 + 0 + 2 = 5.
  EXPECT_EQ(editor_visual_col(e, 0, 3), 1) << "the mark takes no cell";
  EXPECT_EQ(editor_visual_col(e, 0, 6), 3) << "the ideograph takes two";
  EXPECT_EQ(editor_visual_col(e, 0, 9), 3) << "the joiner takes none";
  EXPECT_EQ(editor_visual_col(e, 0, 12), 5);
  EXPECT_EQ(editor_visual_col(e, 0, 4), 3) << "a column inside a character counts the whole character";
}

}  // namespace
}  // namespace code_editor
