// The Odin binding package (engine/engine.odin) against the engine's C face:
// every procedure of its foreign block is a symbol the library defines and
// every symbol of the face is bound; its records have the C records'
// offsets and sizes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "base/text_lines.h"
#include "engine/player/player_api.h"
#include "support/files.h"
#include "support/run.h"

namespace {

// Both tests parse the binding as plain text, so the patterns below depend on how engine.odin is
// laid out: a block closes with a brace in the first column and fields are indented by one tab.
std::string odinText() { return test_support::read_file(test_support::source_path("engine/engine.odin")); }

// Cuts out the foreign block, from its header to the first line that starts with a closing brace,
// and collects each name standing before ":: proc". Without the header, substr gets npos and
// throws, so the test fails instead of comparing an empty list.
std::set<std::string> foreignNames(const std::string& text) {
  std::set<std::string> out;
  size_t at = text.find("foreign engine_lib {");
  size_t end = text.find("\n}", at);
  std::regex proc(R"((\w+) :: proc)");
  std::string block = text.substr(at, end - at);
  for (std::sregex_iterator i(block.begin(), block.end(), proc), e; i != e; ++i) out.insert((*i)[1]);
  return out;
}

// Reads the face from the built library and not from the header. The pattern must match a whole nm
// line: a hex address, T for a global symbol in the code section, and a name that begins with Av;
// data symbols and other names drop out.
std::set<std::string> definedFaceSymbols() {
  std::set<std::string> out;
  std::string listing;
  test_support::run_program({"nm", "-g", "--defined-only", PLAYER_LIBRARY}, &listing);
  std::regex sym(R"(^[0-9a-f]+ T (Av\w+)$)");
  for (std::string_view line : ambervane::TextLines(listing, {.allCRs = true})) {
    // The match results point into the string they were made from, so the line is copied to a
    // named string that outlives m.
    std::string l(line);
    std::smatch m;
    if (std::regex_match(l, m, sym)) out.insert(m[1]);
  }
  return out;
}

TEST(EngineBinding, TheForeignListIsExactlyTheLibrarysFace) {
  std::set<std::string> bound = foreignNames(odinText());
  std::set<std::string> defined = definedFaceSymbols();
  // nm's exit code is not looked at, so a failed run shows up here as an empty set, with one
  // message in place of one for each bound name.
  ASSERT_FALSE(defined.empty()) << "nm found no Av symbols in " << PLAYER_LIBRARY;
  for (const std::string& b : bound) EXPECT_TRUE(defined.count(b)) << b << " is bound but the library lacks it";
  for (const std::string& d : defined) EXPECT_TRUE(bound.count(d)) << d << " is in the library but not bound";
}

// Odin's layout of a struct of the binding: natural alignment, fields in
// order; sizes of the types the binding uses.
struct OdinLayout {
  // Name and byte offset of each field, in declaration order; the name serves the failure
  // messages.
  std::vector<std::pair<std::string, size_t>> offsets;
  size_t size = 0;
};

// Computes the layout from the binding's text, as no Odin compiler takes part. The types map gives
// size and alignment by type name; a name it lacks makes at() throw, so a new field type must be
// added there.
OdinLayout odinStruct(const std::string& text, const std::string& name,
                      const std::map<std::string, std::pair<size_t, size_t>>& types) {
  OdinLayout out;
  size_t at = text.find(name + " :: struct {");
  EXPECT_NE(at, std::string::npos) << name;
  size_t end = text.find("\n}", at);
  std::string block = text.substr(at, end - at);
  // The type is read up to its first comma. A procedure type with several parameters is thus cut
  // short, but its leading "proc" is enough to size it as a pointer, and its remaining parameters
  // do not follow a newline and tab, so they are not taken for fields.
  std::regex field(R"(\n\t(\w+):\s+([^,]+),)");
  size_t off = 0, align = 1;
  for (std::sregex_iterator i(block.begin(), block.end(), field), e; i != e; ++i) {
    std::string type = (*i)[2];
    auto [sz, al] =
        type.rfind("proc", 0) == 0 || type.rfind("[^]", 0) == 0 ? std::pair<size_t, size_t>{8, 8} : types.at(type);
    // Rounds up to the field's alignment: an i64 after an i32 that ends at byte 20 goes to (20 +
    // 7) / 8 * 8 = 24.
    off = (off + al - 1) / al * al;
    out.offsets.push_back({(*i)[1], off});
    off += sz;
    align = std::max(align, al);
  }
  // The tail is padded to the strictest field's alignment, so that the records can stand in an
  // array.
  out.size = (off + align - 1) / align * align;
  return out;
}

TEST(EngineBinding, RecordsHaveTheCLayouts) {
  std::string text = odinText();
  // String is sized by hand here for its use inside the other records; the first case below works
  // it out from its own fields.
  std::map<std::string, std::pair<size_t, size_t>> types = {
      {"i64", {8, 8}}, {"i32", {4, 4}}, {"rawptr", {8, 8}}, {"String", {16, 8}}};
  struct Case {
    const char* what;
    const char* odin;
    std::vector<size_t> offsets;
    size_t size;
  } cases[] = {
      {"strings", "String", {offsetof(AvString, data), offsetof(AvString, len)}, sizeof(AvString)},
      {"fields",
       "Script_Field",
       {offsetof(AvScriptField, name), offsetof(AvScriptField, type), offsetof(AvScriptField, storage),
        offsetof(AvScriptField, offset), offsetof(AvScriptField, defaultValue)},
       sizeof(AvScriptField)},
      {"script types",
       "Script_Type",
       {offsetof(AvScriptType, name), offsetof(AvScriptType, file), offsetof(AvScriptType, line),
        offsetof(AvScriptType, base), offsetof(AvScriptType, size), offsetof(AvScriptType, align),
        offsetof(AvScriptType, fields), offsetof(AvScriptType, fieldCount), offsetof(AvScriptType, ready),
        offsetof(AvScriptType, update)},
       sizeof(AvScriptType)},
  };
  for (const Case& c : cases) {
    OdinLayout l = odinStruct(text, c.odin, types);
    // Stops before the loop indexes both lists; a field the pattern missed also shows up here as a
    // wrong count.
    ASSERT_EQ(l.offsets.size(), c.offsets.size()) << c.what;
    for (size_t i = 0; i < c.offsets.size(); ++i)
      EXPECT_EQ(l.offsets[i].second, c.offsets[i]) << c.what << ": " << l.offsets[i].first;
    EXPECT_EQ(l.size, c.size) << c.what;
  }
}

}  // namespace
