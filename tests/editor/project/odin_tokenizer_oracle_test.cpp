// The Odin tokenizer's string, comment and number spans on real Odin
// sources (the project's script templates and its generated assets file,
// and a sample of the rest of the syntax) agree with the tm-grammars Odin
// grammar run by vscode-textmate; its tokens are ordered, never overlap and
// cover every byte that is not a blank.
#include <unistd.h>

#include "code_editor/buffer.h"
#include "code_editor/syntax.h"
#include "editor/project/assets_file.h"
#include "editor/project/script_files.h"
#include "support/editor/core_fixture.h"
#include "support/oracle.h"

using namespace core_test;

namespace {

// Runs the Odin tokenizer over several texts and compares its comment, string and number spans
// with those a node script prints for the same text. ourSpans writes one row per span in the form
// the node script prints, because the two outputs are compared as whole strings. While doing so it
// also checks token order and coverage. The sample adds a block comment over two lines, a raw
// string, escaped quotes and hexadecimal, underscored and decimal numbers.
const char* const kSample =
    "package game\n\nimport \"core:fmt\"\n\n/* A block\n   comment */\nMAX :: 10 // a limit\n"
    "Player :: struct {\n\tname: string,\n\tspeed: f32,\n}\n\nmain :: proc() {\n\tr := 'x'\n"
    "\ts := `raw \\n`\n\tn := 0x1F + 1_000 + 3.14\n\tfmt.println(\"hi \\\"there\\\"\", r, s, n)\n}\n";

// A row is line, start, end and kind letter, counted from 0 with the end exclusive. The sample's
// line "MAX :: 10 // a limit" should give "6 7 9 N" and "6 10 20 C".
std::string ourSpans(const std::string& text) {
  code_editor::Buffer b = code_editor::buffer_init();
  code_editor::buffer_set_text(b, text);
  std::string out;
  int state = 0;
  std::vector<code_editor::Token> toks;
  for (size_t l = 0; l < b.lines.size(); ++l) {
    const std::string& line = b.lines[l];
    // The returned state is fed into the next line, which keeps a block comment open across lines.
    // Lines must therefore be tokenized in order, starting from state 0.
    state = code_editor::tokenize_odin_line(line, state, toks);
    int32_t prevEnd = 0;
    std::vector<bool> covered(line.size(), false);
    struct Span {
      int32_t start, end;
      char kind;
    };
    std::vector<Span> spans;
    for (const code_editor::Token& t : toks) {
      EXPECT_GE(t.start, prevEnd) << "line " << l << ": tokens in order, never overlapping";
      prevEnd = t.end;
      for (int32_t i = t.start; i < t.end && size_t(i) < line.size(); ++i) covered[size_t(i)] = true;
      char kind = t.kind == code_editor::TokenKind::Comment  ? 'C'
                  : t.kind == code_editor::TokenKind::String ? 'S'
                  : t.kind == code_editor::TokenKind::Number ? 'N'
                                                             : 0;
      // Tokens of other kinds count for order and coverage only and produce no row.
      if (!kind || t.end <= t.start) continue;
      // Touching tokens of one kind are joined, so 2 to 5 and 5 to 9 become 2 to 9. The comparison
      // is about extents, not about how a string is split into tokens.
      if (!spans.empty() && spans.back().kind == kind && spans.back().end == t.start)
        spans.back().end = t.end;
      else
        spans.push_back({t.start, t.end, kind});
    }
    for (size_t i = 0; i < line.size(); ++i)
      if (line[i] != ' ' && line[i] != '\t') {
        EXPECT_TRUE(covered[i]) << "line " << l << " byte " << i << " uncovered";
      }
    for (const Span& s : spans)
      out += std::to_string(l) + " " + std::to_string(s.start) + " " + std::to_string(s.end) + " " + s.kind + "\n";
  }
  return out;
}

TEST(OdinTokenizerOracle, SpansAgreeWithTheTextMateGrammar) {
  std::string modules = test_support::source_path("third_party/textmate/node_modules");
  AMBERVANE_NEED_ORACLE(test_support::on_path("node") && std::filesystem::exists(modules + "/tm-grammars"),
                        "node with tm-grammars, vscode-textmate and vscode-oniguruma (scripts/setup-deps)");
  Project p;
  p.folder = "/tmp/demo";
  p.assets = {{"assets/ship.png", AssetKind::Image}, {"audio/jump.wav", AssetKind::Audio}};
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"a node script", ScriptTemplate("Player")}, {"a global script", GlobalScriptTemplate("Game")},
      {"a data type", DataTypeTemplate("Stats")},  {"the generated assets file", Scripts_AssetsSource(p)},
      {"a sample of the syntax", kSample},
  };
  // The process id keeps test runs going on at the same time from overwriting each other's file.
  std::string file = (std::filesystem::temp_directory_path() / ("odin_spans_" + std::to_string(getpid()) + ".odin"));
  for (const Case& c : cases) {
    ASSERT_FALSE(c.text.empty()) << c.what;
    writeFile(file, c.text);
    std::string theirs;
    int rc = test_support::run_tool(
        {"node", test_support::source_path("tests/editor/project/odin_spans.js"), modules, file}, theirs, true);
    // A failed run stops here and shows the tool's output, so it is not mistaken for a difference
    // in spans.
    ASSERT_EQ(rc, 0) << theirs;
    EXPECT_EQ(ourSpans(c.text), theirs) << c.what << ":\n" << c.text;
  }
  std::filesystem::remove(file);
}

}  // namespace
