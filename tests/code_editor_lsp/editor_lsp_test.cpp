// One editor's language features driven tick by tick against clangd, as the
// code tab drives them: typing '.' opens completion that filters as more is
// typed, '(' opens signature help with its overloads, F8 walks the
// diagnostics, the server moves between two editors without a second
// process, and the in-call test skips strings and comments.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "code_editor/lsp/editor_lsp.h"
#include "code_editor/lsp/text_doc.h"
#include "lsp_test_util.h"
#include "support/files.h"
#include "support/oracle.h"

using namespace code_editor::lsp;

namespace {

struct Ed {
  Editor_Lsp lsp;
  Text_Doc doc;
  Byte_Pos caret;
  Lsp_Doc_View view() {
    return {.lines = &doc.lines,
            .caret = caret,
            .cursors = 1,
            .version = doc.version,
            .changes = doc.changes,
            .overflowed = doc.overflowed};
  }
  void tick() {
    Editor_Lsp_Tick(lsp, view(), Lsp_NowNanos());
    doc.changes.clear();
    doc.overflowed = false;
    if (lsp.moved_caret) {
      caret = lsp.caret_to;
      lsp.moved_caret = false;
    }
  }
  void type(std::string_view s) {
    caret = doc.replace(caret, caret, s);
    Editor_Lsp_AfterTextInput(lsp, view(), s);
    doc.changes.clear();  // taken by the sync the request made (or the next tick)
  }
  bool until(const std::function<bool()>& f, int ms = 20000) {
    return lsp_test::step_until([this] { tick(); }, f, ms, 3);
  }
};

// a.cpp, whose main calls twce (undeclared) on line 2, open in clangd.
void openCallOfAMissingFunction(Ed& a, const test_support::Temp_Dir& tmp, const std::string& clangd) {
  const std::string text = "int twice(int v) { return v * 2; }\nint main() {\n  int r = twce(1);\n  return r;\n}\n";
  test_support::write_file(tmp / "compile_flags.txt", "-std=c++17\n");
  test_support::write_file(tmp / "a.cpp", text);
  std::string log;
  ASSERT_TRUE(Lsp_Attach(a.lsp.server, clangd, tmp.str(), &log)) << log;
  a.doc.set_text(text);
  Editor_Lsp_Load(a.lsp, tmp / "a.cpp");
  ASSERT_TRUE(a.until([&] { return a.lsp.sync.doc_open; }));
}

TEST(LspEditor, InCallSkipsStringsAndComments) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    Byte_Pos caret;
    bool in;
  };
  std::vector<std::string> far(60, "x");
  far[0] = "f(";
  const Case cases[] = {
      {"open call", {"f(a, "}, {0, 5}, true},
      {"closed call", {"f(a)"}, {0, 4}, false},
      {"paren in a string", {"s := \"(\" "}, {0, 9}, false},
      {"paren in a comment", {"x // (", "y"}, {1, 1}, false},
      {"paren in a block comment", {"/* ( */ y"}, {0, 9}, false},
      {"call over two lines", {"f(a,", "  b"}, {1, 3}, true},
      {"call opened more than 50 lines above", far, {59, 1}, false},
  };
  for (const Case& k : cases) EXPECT_EQ(Editor_Lsp_InCall(k.lines, k.caret), k.in) << k.what;
}

TEST(LspEditor, ClangdCompletionSignatureDiagnosticsAndTwoEditors) {
  std::string clangd = Code_FindOLS("clangd");
  AMBERVANE_NEED_ORACLE(!clangd.empty(), "clangd");
  test_support::Temp_Dir tmp("lsp_editor");
  test_support::write_file(tmp / "compile_flags.txt", "-std=c++17\n");
  test_support::write_file(tmp / "a.cpp",
                           "struct Point { int xpos; int ypos; int xtra; };\n"
                           "int add(int a, int b) { return a + b; }\n"
                           "int add(int a, int b, int c) { return a + b + c; }\n"
                           "int main() {\n  Point p{};\n  \n  return 0;\n}\n");
  test_support::write_file(tmp / "b.cpp", "int other() { return 1; }\n");
  Ed a;
  std::string log;
  ASSERT_TRUE(Lsp_Attach(a.lsp.server, clangd, tmp.str(), &log)) << log;
  a.doc.set_text(test_support::read_file(tmp / "a.cpp"));
  Editor_Lsp_Load(a.lsp, tmp / "a.cpp");
  ASSERT_TRUE(a.until([&] { return a.lsp.sync.doc_open; }));
  pid_t server = a.lsp.server.client.process;

  a.caret = {5, 2};
  a.type("p");
  a.type(".");
  ASSERT_TRUE(a.until([&] { return a.lsp.completion.shown(); })) << "'.' opens completion";
  size_t all = a.lsp.completion.filtered.size();
  EXPECT_GE(all, 3u);
  a.type("x");
  // Filtering is local; a server that marked its list incomplete is asked
  // again, so wait for the list to settle.
  a.tick();
  ASSERT_TRUE(a.until([&] { return a.lsp.completion.shown() && !a.lsp.completion.waiting; }));
  EXPECT_EQ(a.lsp.completion.filtered.size(), 2u) << "xpos and xtra stay while typing";
  Accept_Plan plan;
  ASSERT_TRUE(Editor_Lsp_AcceptCompletion(a.lsp, a.view(), &plan));
  EXPECT_EQ(plan.replace_start, (Byte_Pos{5, 4}));
  a.caret = a.doc.replace(plan.replace_start, plan.replace_end, plan.text);
  EXPECT_EQ(a.doc.lines[5].substr(0, 8), "  p.xpos") << a.doc.lines[5];

  a.type(" + add(");
  ASSERT_TRUE(a.until([&] {
    Signature_Parts parts;
    return Editor_Lsp_SignatureParts(a.lsp, &parts) && parts.count == 2;
  })) << "'(' opens signature help with both overloads";
  Signature_Parts parts;
  Editor_Lsp_SignatureParts(a.lsp, &parts);
  int first = parts.index;
  Editor_Lsp_CycleSignature(a.lsp, 1);
  Editor_Lsp_SignatureParts(a.lsp, &parts);
  EXPECT_NE(parts.index, first) << "Down shows the other overload";
  a.type("1, 2)");
  a.tick();
  EXPECT_FALSE(a.lsp.signature.active) << "')' closes the call and the popup";

  // The line now lacks its ';': F8 walks to the error.
  // Publishes made while the call was half typed may come first; wait for
  // the one about the finished line.
  ASSERT_TRUE(a.until([&] {
    const auto& list = a.lsp.overlay.entries;
    return !list.empty() && std::all_of(list.begin(), list.end(), [](const Diag& d) { return d.start.line >= 5; });
  }));
  a.caret = {0, 0};
  Editor_Lsp_GotoDiagnostic(a.lsp, a.view(), 1);
  ASSERT_TRUE(a.lsp.moved_caret);
  a.caret = a.lsp.caret_to;
  a.lsp.moved_caret = false;
  EXPECT_TRUE(a.caret.line == 5 || a.caret.line == 6)
      << "F8 goes to the missing semicolon: " << a.caret.line << " " << a.lsp.overlay.entries[0].message;
  a.tick();
  EXPECT_EQ(a.lsp.tip_source, Tip_Source::Keyboard);
  EXPECT_FALSE(Editor_Lsp_TipDiagnostics(a.lsp, a.doc.lines).empty()) << "the tooltip shows at the diagnostic";

  // A second editor takes the one server: no second process, its document
  // opens on it; back in the first, only a whole-text resync.
  Ed b;
  b.doc.set_text(test_support::read_file(tmp / "b.cpp"));
  Editor_Lsp_Load(b.lsp, tmp / "b.cpp");
  Editor_Lsp_TakeServer(a.lsp, b.lsp);
  EXPECT_FALSE(a.lsp.server.lsp_enabled);
  ASSERT_TRUE(b.until([&] { return b.lsp.sync.doc_open; }));
  EXPECT_EQ(b.lsp.server.client.process, server) << "the same process serves the second editor";
  Editor_Lsp_TakeServer(b.lsp, a.lsp);
  EXPECT_TRUE(a.lsp.sync.doc_open) << "same process: the document stays open";
  EXPECT_TRUE(a.lsp.sync.full_resync);
  Lsp_Stop(a.lsp.server);
}

// clangd's diagnostics for a text the user has typed past: edit A is sent,
// and while clangd answers about it, edit B (two lines above the error) is
// made. The answer about A arrives in the tick that sends B; its line
// numbers are about A's text, so the underline stays where B moved it until
// clangd answers about B.
TEST(LspEditor, ClangdDiagnosticsForAnOlderTextStayWhereTheEditsMovedThem) {
  std::string clangd = Code_FindOLS("clangd");
  AMBERVANE_NEED_ORACLE(!clangd.empty(), "clangd");
  test_support::Temp_Dir tmp("lsp_old_publish");
  Ed a;
  ASSERT_NO_FATAL_FAILURE(openCallOfAMissingFunction(a, tmp, clangd));
  // An error (not clangd's note beside it, which quotes the error) on the
  // line, its message naming the word.
  auto errorOnLine = [&](int line, std::string_view word) {
    for (const Diag& d : a.lsp.overlay.entries)
      if (d.severity == 1 && d.start.line == line && d.message.find(word) != std::string::npos) return true;
    return false;
  };
  ASSERT_TRUE(a.until([&] { return errorOnLine(2, "twce"); })) << "twce is undeclared";
  // Edit A: the call names another missing function; sent by the tick.
  a.doc.replace({2, 12}, {2, 14}, "wx");  // twce -> twwx
  a.tick();
  const int sentA = a.lsp.sync.lsp_version;
  // Wait for clangd's answer to reach the pipe, without reading it.
  pollfd p{a.lsp.server.client.stdout_fd, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 20000), 1) << "clangd answers about edit A";
  // Edit B, then the tick that reads the answer about A and sends B.
  a.doc.replace({0, 0}, {0, 0}, "// one\n// two\n");
  const int seq = a.lsp.server.client.diagnostics_seq;
  ASSERT_TRUE(a.until([&] { return a.lsp.server.client.diagnostics_seq != seq; }));
  ASSERT_EQ(a.lsp.server.client.diagnostics_version[a.lsp.sync.doc_key], sentA) << "the answer is about edit A";
  ASSERT_GT(a.lsp.sync.lsp_version, sentA) << "edit B was sent since";
  EXPECT_TRUE(errorOnLine(4, "undeclared")) << "the underline stays on the call, two lines down";
  EXPECT_FALSE(errorOnLine(2, "undeclared")) << "not on the line clangd named for the text before the two lines";
  // clangd's answer about B names the call's new line.
  ASSERT_TRUE(a.until([&] { return errorOnLine(4, "twwx"); }));
  EXPECT_FALSE(errorOnLine(2, "undeclared"));
  Lsp_Stop(a.lsp.server);
}

// A fix is made for the text it was asked about. Delete removes text after
// the caret without moving it: the fix's range then covers other text, so
// the popup closes and nothing is applied, whether the edit came before or
// after the answer.
TEST(LspEditor, ClangdFixIsNotAppliedToTextChangedSinceTheRequest) {
  std::string clangd = Code_FindOLS("clangd");
  AMBERVANE_NEED_ORACLE(!clangd.empty(), "clangd");
  test_support::Temp_Dir tmp("lsp_stale_fix");
  Ed a;
  ASSERT_NO_FATAL_FAILURE(openCallOfAMissingFunction(a, tmp, clangd));
  ASSERT_TRUE(a.until([&] { return !a.lsp.overlay.entries.empty(); })) << "twce is undeclared";
  const Byte_Pos caret{2, 2};  // before "int r"
  int seq = 0;
  auto ask = [&] {
    a.caret = caret;
    Editor_Lsp_RequestCodeActions(a.lsp, a.view(), caret, caret);
    a.doc.changes.clear();
    seq = a.lsp.server.client.code_actions_seq;
  };
  auto answered = [&] { return a.until([&] { return a.lsp.server.client.code_actions_seq != seq; }); };
  auto deleteAfterCaret = [&] {
    a.doc.replace(caret, {caret.line, caret.col + 4}, "");  // "int " goes, the caret stays
  };

  struct Case {
    const char* what;
    bool edit_while_pending;
  };
  const Case cases[] = {{"an edit after the answer", false}, {"an edit while the request is pending", true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ask();
    if (k.edit_while_pending) deleteAfterCaret();
    ASSERT_TRUE(answered());
    if (!k.edit_while_pending) {
      ASSERT_TRUE(a.lsp.actions.open);
      ASSERT_FALSE(a.lsp.server.client.code_actions.empty()) << "clangd offers to change twce to twice";
      deleteAfterCaret();
    }
    std::vector<Byte_Edit> edits;
    EXPECT_FALSE(Editor_Lsp_ApplyCodeAction(a.lsp, a.view(), &edits)) << "the fix was made for other text";
    EXPECT_TRUE(edits.empty());
    a.tick();
    EXPECT_FALSE(a.lsp.actions.open) << "the popup closes after the edit";
    a.doc.replace(caret, caret, "int ");  // as before, for the next case
    a.tick();
  }

  // Asked about the text as it is, the fix applies where clangd said (once
  // its diagnostics are about that text again).
  ASSERT_TRUE(a.until([&] {
    for (const Diagnostic& d : a.lsp.server.client.diagnostics[a.lsp.sync.doc_key])
      if (d.range.start.line == 2 && d.range.start.character == 10 && d.range.end.character == 14) return true;
    return false;
  }));
  ask();
  ASSERT_TRUE(answered());
  std::vector<Byte_Edit> edits;
  ASSERT_TRUE(Editor_Lsp_ApplyCodeAction(a.lsp, a.view(), &edits));
  for (const Byte_Edit& e : edits) a.doc.replace(e.start, e.end, e.text);
  EXPECT_EQ(a.doc.lines[2], "  int r = twice(1);");
  Lsp_Stop(a.lsp.server);
}

}  // namespace
