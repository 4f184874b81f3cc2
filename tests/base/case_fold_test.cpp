// Names as Unicode text: simple case folding, white space, folded equality
// and trimming, the strict decoder's validity test, and the generated folding
// table against the Unicode data files the system installs.
#include "base/case_fold.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/utf8.h"
#include "base/whole_file.h"
#include "support/oracle.h"

using namespace ambervane;

namespace {

// Tests folding, trimming and validity in two ways. Small tables of hand-picked texts run through
// one loop each and name the failing row, while two sweeps over the whole code point range compare
// the library with the system's Unicode files. Each sweep reads its file into a string, splits it
// into rows of trimmed fields, gathers those rows into a map or set, and checks that enough was
// read before comparing. The row splitter is shared, so a change to it affects both sweeps.
const char* const kCaseFolding = "/usr/share/unicode/CaseFolding.txt";
const char* const kPropList = "/usr/share/unicode/PropList.txt";

// The rows of a UCD file: fields split at ';', comments and blanks dropped.
std::vector<std::vector<std::string>> ucdRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // The comment goes before the split, so a ';' inside it makes no field. Without a '#', find
    // gives npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    std::vector<std::string> fields;
    std::istringstream f(line);
    // A ';' before a comment leaves a last blank field: "0041; C; 0061; # x" gives four fields,
    // the fourth empty. Callers therefore test for a least number of fields, not an exact one.
    for (std::string field; std::getline(f, field, ';');) {
      const size_t b = field.find_first_not_of(" \t"), e = field.find_last_not_of(" \t");
      fields.push_back(b == std::string::npos ? std::string() : field.substr(b, e - b + 1));
    }
    // A line of blanks yields one empty field and an empty line yields none. Both are dropped, so
    // row[0] can be read in every row returned.
    if (!fields.empty() && !fields[0].empty()) rows.push_back(std::move(fields));
  }
  return rows;
}

// The limit passed is 64 x 1,048,576 = 67,108,864 bytes. The result becomes a plain bool so that
// the call can stand as a condition in the sweeps.
bool readUcd(const char* path, std::string& text) { return bool(File_ReadWhole(path, text, 64u << 20)); }

}  // namespace

// Rows whose two columns are equal matter as much as the others: they catch a table that folds too
// much, such as a full or Turkic folding slipping in.
TEST(CaseFold, SimpleFoldOfOneCodePoint) {
  struct Case {
    const char* what;
    char32_t c, folded;
  } cases[] = {
      {"ASCII capital", U'A', U'a'},
      {"ASCII small stays", U'z', U'z'},
      {"ASCII punctuation stays", U'[', U'['},
      {"Latin-1 capital A with diaeresis", U'\u00C4', U'\u00E4'},
      {"micro sign folds to Greek mu", U'\u00B5', U'\u03BC'},
      {"sharp s has only a full folding: it stays", U'\u00DF', U'\u00DF'},
      {"capital sharp s folds to sharp s", U'\u1E9E', U'\u00DF'},
      {"capital I folds to i (the Turkic rule is not simple folding)", U'I', U'i'},
      {"capital I with dot above has no simple folding", U'\u0130', U'\u0130'},
      {"dotless i has no folding", U'\u0131', U'\u0131'},
      {"capital sigma", U'\u03A3', U'\u03C3'},
      {"final sigma folds to sigma", U'\u03C2', U'\u03C3'},
      {"Kelvin sign folds to k", U'\u212A', U'k'},
      {"Cyrillic capital zhe", U'\u0416', U'\u0436'},
      {"Cherokee small folds to the capital", U'\uAB70', U'\u13A0'},
      {"Deseret, above the BMP", U'\U00010400', U'\U00010428'},
      {"Adlam, last block with case", U'\U0001E900', U'\U0001E922'},
      {"CJK has no case", U'\u4E2D', U'\u4E2D'},
      {"largest code point", U'\U0010FFFF', U'\U0010FFFF'},
  };
  for (const Case& c : cases) EXPECT_EQ(uint32_t(Unicode_SimpleFold(c.c)), uint32_t(c.folded)) << c.what;
}

// Texts are UTF-8 bytes. Some literals are split in two because a hex escape takes every hex digit
// after it: "\x89b" would be read as one escape, not as a byte and a 'b'. The Kelvin row compares
// four bytes with two, so unequal byte lengths cannot be used to answer false early.
TEST(CaseFold, EqualFold) {
  struct Case {
    const char* what;
    std::string a, b;
    bool equal;
  } cases[] = {
      {"ASCII letter case", "Level", "LEVEL", true},
      {"A with diaeresis, capital and small", "\xC3\x84", "\xC3\xA4", true},  // Ä ä
      {"accented word",
       "\xC3\x89"
       "b\xC3\xA8ne",
       "\xC3\xA9"
       "B\xC3\x88NE",
       true},  // Ébène éBÈNE
      {"sigma: capital, small and final", "\xCE\xA3\xCE\x91\xCE\xA3", "\xCF\x83\xCE\xB1\xCF\x82", true},  // ΣΑΣ σας
      {"Cyrillic", "\xD0\x9C\xD0\x98\xD0\xA0", "\xD0\xBC\xD0\xB8\xD1\x80", true},  // МИР мир
      {"sharp s is not ss",
       "Stra\xC3\x9F"
       "e",
       "STRASSE", false},
      {"capital sharp s equals sharp s", "\xE1\xBA\x9E", "\xC3\x9F", true},
      {"dotless i is not i", "\xC4\xB1", "i", false},
      {"I with dot above is not i", "\xC4\xB0", "i", false},
      {"I is i", "I", "i", true},
      {"Kelvin sign is k", "\xE2\x84\xAA", "k", true},
      {"different lengths in bytes, equal folded",
       "\xE2\x84\xAA"
       "m",
       "Km", true},
      {"one a prefix of the other", "Level", "Level2", false},
      {"empty texts", "", "", true},
      {"a bad byte equals the same byte", "a\xFF", "A\xFF", true},
      {"two different bad bytes differ", "a\xFF", "a\xFE", false},
      {"a bad byte is not U+FFFD", "\xFF", "\xEF\xBF\xBD", false},
      {"a cut sequence is not the whole one", "\xC3", "\xC3\xA4", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text_EqualFold(c.a, c.b), c.equal) << c.what;
    // Equality must not depend on the order of the arguments, which matters most for the prefix
    // and cut-sequence rows.
    EXPECT_EQ(Text_EqualFold(c.b, c.a), c.equal) << c.what << " (swapped)";
  }
}

// White space is judged by whole code points, not bytes. The no-break space is C2 A0, yet a lone
// A0 or a lone C2 at the end is malformed and has to stay.
TEST(CaseFold, TrimSpace) {
  struct Case {
    const char* what;
    std::string text, trimmed;
  } cases[] = {
      {"ASCII spaces and tabs", " \tName\r\n", "Name"},
      {"no-break space at the end", "Name\xC2\xA0", "Name"},
      {"ideographic space at the start", "\xE3\x80\x80Name", "Name"},
      {"next line U+0085 and narrow no-break space", "\xC2\x85Name\xE2\x80\xAF", "Name"},
      {"line separator U+2028", "Name\xE2\x80\xA8", "Name"},
      {"spaces inside are kept",
       "A\xC2\xA0"
       "B",
       "A\xC2\xA0"
       "B"},
      {"only white space", "\xC2\xA0 \xE3\x80\x80", ""},
      {"zero width space is not white space", "Name\xE2\x80\x8B", "Name\xE2\x80\x8B"},
      {"a bad byte at the end is kept", "Name\xA0", "Name\xA0"},
      {"a cut no-break space is kept", "Name\xC2", "Name\xC2"},
      {"a bad byte before a space", "\xFF ", "\xFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(Text_TrimSpace(c.text)), c.trimmed) << c.what;
}

// U+FFFD is valid when the text itself holds it, so validity cannot be read off a decoder's
// replacement character. The bad rows would otherwise decode to plausible numbers: C0 AF to 2F, ED
// A0 80 to D800, F4 90 80 80 to 110000.
TEST(CaseFold, Utf8Valid) {
  struct Case {
    const char* what;
    std::string text;
    bool valid;
  } cases[] = {
      {"empty", "", true},
      {"ASCII", "Level 1", true},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true},
      {"U+FFFD written in the text", "\xEF\xBF\xBD", true},
      {"lone continuation byte", "a\x80", false},
      {"overlong slash C0 AF", "\xC0\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"cut at the end", "Name\xE2\x82", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_valid(c.text), c.valid) << c.what;
}

// The checked-in table gives the installed data's simple folding for every
// code point: a new Unicode version on the build machine fails here until the
// generator (tools/unicode_gen/case_fold.py) runs again.
TEST(CaseFold, TableMatchesTheInstalledCaseFoldingData) {
  std::string text;
  AMBERVANE_NEED_ORACLE(readUcd(kCaseFolding, text), kCaseFolding);
  // Holds just the code points that the data folds; one that is absent folds to itself.
  std::map<uint32_t, uint32_t> simple;
  for (const auto& row : ucdRows(text)) {
    ASSERT_GE(row.size(), 3u) << row[0];
    // Status C is common and S is simple. F rows are left out because they may list several code
    // points, of which stoul would read the first alone: "0073 0073" would give 73.
    if (row[1] == "C" || row[1] == "S")
      simple[uint32_t(std::stoul(row[0], nullptr, 16))] = uint32_t(std::stoul(row[2], nullptr, 16));
  }
  // Stops here when the file was barely parsed, instead of blaming the folding table for missing
  // data.
  ASSERT_GT(simple.size(), 1000u) << "too few mappings read from " << kCaseFolding;
  size_t wrong = 0;
  for (uint32_t c = 0; c <= 0x10FFFF; ++c) {
    auto it = simple.find(c);
    const uint32_t want = it == simple.end() ? c : it->second;
    const uint32_t got = uint32_t(Unicode_SimpleFold(char32_t(c)));
    // The count goes up only on a mismatch, since && stops early. With 25 mismatches, ten are
    // printed and the final check shows 25.
    if (got != want && ++wrong <= 10)
      ADD_FAILURE() << std::hex << "U+" << c << " folds to U+" << got << ", the data says U+" << want;
  }
  EXPECT_EQ(wrong, 0u);
}

TEST(CaseFold, WhiteSpaceMatchesTheInstalledPropertyData) {
  std::string text;
  AMBERVANE_NEED_ORACLE(readUcd(kPropList, text), kPropList);
  std::set<uint32_t> space;
  for (const auto& row : ucdRows(text)) {
    if (row.size() < 2 || row[1] != "White_Space") continue;
    // A row names one code point or an inclusive range. "0009..000D" gives lo 9 and hi D, five
    // code points; "0020" has no dots, so substr takes it whole and hi equals lo.
    const size_t dots = row[0].find("..");
    const uint32_t lo = uint32_t(std::stoul(row[0].substr(0, dots), nullptr, 16));
    const uint32_t hi = dots == std::string::npos ? lo : uint32_t(std::stoul(row[0].substr(dots + 2), nullptr, 16));
    for (uint32_t c = lo; c <= hi; ++c) space.insert(c);
  }
  ASSERT_GE(space.size(), 20u) << "too few White_Space code points read from " << kPropList;
  size_t wrong = 0;
  // Both directions are caught: white space the library misses, and code points it wrongly takes
  // for white space.
  for (uint32_t c = 0; c <= 0x10FFFF; ++c)
    if (Unicode_IsSpace(char32_t(c)) != (space.count(c) == 1) && ++wrong <= 10)
      ADD_FAILURE() << std::hex << "U+" << c << (space.count(c) ? " is" : " is not") << " White_Space in the data";
  EXPECT_EQ(wrong, 0u);
}
