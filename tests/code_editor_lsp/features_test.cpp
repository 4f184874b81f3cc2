// The language features built on the server's answers: completion matching,
// filtering and acceptance, snippets, the diagnostics overlay and tooltip,
// the problems list, navigation history, references and code-action edits.
#include <gtest/gtest.h>

#include "code_editor/lsp/completion.h"
#include "code_editor/lsp/diagnostics.h"
#include "code_editor/lsp/navigation.h"
#include "code_editor/lsp/popups.h"
#include "code_editor/lsp/snippet.h"
#include "code_editor/lsp/text_doc.h"

using namespace code_editor::lsp;

namespace {

// Sets just the label, so matching, filtering and ordering in the tests below work from the label
// alone.
std::vector<Completion_Item> items(std::initializer_list<const char*> labels) {
  std::vector<Completion_Item> out;
  for (const char* l : labels) out.push_back({.label = l});
  return out;
}

// Popup rows are indices into the server's item list, not copies. Pass the same list that was last
// given to completion_refilter, or the indices name other items.
std::vector<std::string> labelsOf(const Completion_Popup& p, const std::vector<Completion_Item>& it) {
  std::vector<std::string> out;
  for (int i : p.filtered) out.push_back(it[size_t(i)].label);
  return out;
}

TEST(LspCompletion, Matching) {
  struct Case {
    const char* what;
    const char* text;
    const char* prefix;
    int grade;
  };
  // Grade 2 is a prefix match and grade 1 a subsequence that starts with the same letter; 0 drops
  // the item. "get_value" gets 1 for "gv" because g matches at the start and v follows later,
  // while "sprint" gets 0 for "pr" although it contains those letters in order.
  const Case cases[] = {
      {"empty prefix matches all", "anything", "", 2},
      {"prefix ignoring case", "Print", "pr", 2},
      {"prefix ignoring case by Unicode folding", "\xC3\x89t\xC3\xA9", "\xC3\xA9t", 2},
      {"first letter differs", "sprint", "pr", 0},
      {"subsequence with the same first letter", "get_value", "gv", 1},
      {"shorter than the prefix", "g", "gv", 0},
      {"not a subsequence", "gamma", "gz", 0},
  };
  for (const Case& k : cases) EXPECT_EQ(completion_match(k.text, k.prefix), k.grade) << k.what;
}

TEST(LspCompletion, FilterOrderSelectionAndMoves) {
  auto it = items({"Print", "println", "sprint"});
  Completion_Popup p;
  p.active = true;
  completion_refilter(p, it, "pr", 10);
  EXPECT_EQ(labelsOf(p, it), (std::vector<std::string>{"Print", "println"})) << "sprint is left out";
  auto g = items({"get_value", "gv_table"});
  // The list arrives as get_value, gv_table. The prefix grades them 1 and 2, so the higher grade
  // moves gv_table to the top despite its later place in the list.
  completion_refilter(p, g, "gv", 10);
  EXPECT_EQ(labelsOf(p, g), (std::vector<std::string>{"gv_table", "get_value"})) << "prefix matches come first";
  // Row 1 is get_value at this point. With the prefix "g" both labels are prefix matches and fall
  // back to list order, so get_value moves to row 0 and the selection has to follow the label
  // rather than the row number.
  p.selected = 1;
  completion_refilter(p, g, "g", 10);
  EXPECT_EQ(g[size_t(p.filtered[size_t(p.selected)])].label, "get_value") << "the selected label stays selected";
  // The wrap checked next needs the selection on the first row, hence an assertion that stops the
  // test here.
  ASSERT_EQ(p.selected, 0);
  completion_move(p, -1, 10);
  EXPECT_EQ(p.selected, 1) << "Up on the first row wraps to the last";
  // A step of one wraps around, but a page step is clamped: from row 1 of 2, moving by 10 stays on
  // row 1.
  completion_move(p, 10, 10);
  EXPECT_EQ(p.selected, 1) << "PageDown stops at the last row";
  completion_refilter(p, g, "zz", 10);
  EXPECT_FALSE(p.active) << "an empty list closes the popup";
}

// Three rows show at once: Down to the row just below them scrolls it into
// view as the last row; Up above the first scrolls back.
TEST(LspCompletion, TheSelectedRowScrollsIntoView) {
  auto it = items({"a1", "a2", "a3", "a4", "a5", "a6"});
  Completion_Popup p;
  p.active = true;
  completion_refilter(p, it, "a", 3);
  // The steps run in order on one popup, each starting from the selection and scroll position the
  // last one left. With three visible rows, a selection that leaves at the bottom gives top =
  // selected - 2: row 3 gives top 1, row 4 gives top 2, and the wrap to row 5 gives top 3.
  struct Step {
    const char* what;
    int delta;
    int selected, top;
  } steps[] = {
      {"Down within the visible rows", 2, 2, 0},
      {"Down to the row just below them", 1, 3, 1},
      {"Down once more", 1, 4, 2},
      {"PageUp to the first row", -10, 0, 0},
      {"Up on the first row wraps to the last", -1, 5, 3},
  };
  for (const Step& s : steps) {
    completion_move(p, s.delta, 3);
    EXPECT_EQ(p.selected, s.selected) << s.what;
    EXPECT_EQ(p.top, s.top) << s.what;
  }
}

TEST(LspCompletion, PrefixAndAcceptance) {
  std::vector<std::string> lines = {"import \"core:fmt\"", "fmt.pr", "  x"};
  Completion_Popup p;
  // Byte column 4 is just after "fmt.", where the typed word begins. The prefix is the text from
  // the anchor to the caret, so a caret at column 6 gives "pr" and one at column 3 has no valid
  // prefix.
  p.anchor = {1, 4};
  std::string prefix;
  EXPECT_TRUE(completion_prefix(lines, p, {1, 6}, 1, &prefix));
  EXPECT_EQ(prefix, "pr");
  EXPECT_FALSE(completion_prefix(lines, p, {1, 6}, 2, &prefix)) << "a second cursor makes it invalid";
  EXPECT_FALSE(completion_prefix(lines, p, {1, 3}, 1, &prefix)) << "before the anchor";
  EXPECT_EQ(word_start_before("fmt.pr", 6), 4);

  Completion_Item item{.label = "println", .insert_text = "println(${1:args})$0", .is_snippet = true};
  item.has_edit = true;
  item.edit_range = {{1, 3}, {1, 6}};  // also replaces the '.'
  // One extra edit lies above the replaced word and one below it. The plan keeps them apart
  // because the first inserts a whole line, which shifts the position of the completion itself,
  // while the second leaves that position alone.
  item.additional_edits = {{{{0, 0}, {0, 0}}, "import \"core:os\"\n"}, {{{2, 2}, {2, 3}}, "y"}};
  item.command = "editor.action.triggerParameterHints";
  // The item's own edit range wins over the anchor: replacement starts at column 3, taking the
  // '.', and not at the anchor's column 4.
  Accept_Plan plan = completion_accept_plan(item, lines, p.anchor, {1, 6});
  EXPECT_EQ(plan.replace_start, (Byte_Pos{1, 3})) << "an edit starting before the word replaces from there";
  EXPECT_TRUE(plan.snippet);
  EXPECT_EQ(plan.before.size(), 1u);
  EXPECT_EQ(plan.after.size(), 1u);
  EXPECT_TRUE(plan.trigger_signature_help);
  // Column 9 is past the end of the 6-byte line "fmt.pr". Without the clamp to the caret the
  // replacement would start outside the text.
  item.edit_range = {{1, 9}, {1, 9}};
  EXPECT_EQ(completion_accept_plan(item, lines, p.anchor, {1, 6}).replace_start, (Byte_Pos{1, 6}))
      << "an edit starting after the caret is clamped to it";
}

TEST(LspSnippets, Expansion) {
  struct Case {
    const char* what;
    const char* snippet;
    const char* text;
    // Each stop is its number, then start and end as byte offsets in the expanded text, not in the
    // snippet source. In the first case "fmt.println(" is 12 bytes, so msg spans 12 to 15 and the
    // final stop sits after the ')' at 16.
    std::vector<Tab_Stop> stops;
  };
  const Case cases[] = {
      {"placeholder and final stop", "fmt.println(${1:msg})$0", "fmt.println(msg)", {{1, 12, 15}, {0, 16, 16}}},
      {"choice takes the first", "${1|left,right|}", "left", {{1, 0, 4}}},
      {"a number recorded once", "$1 and $1", " and ", {{1, 0, 0}}},
      {"escapes", "\\${1} a\\b", "${1} a\\b", {}},
      {"variable without default", "${TM_FILENAME}", "", {}},
      {"variable with default", "${TM_FILENAME:x}", "x", {}},
      {"nested placeholders: inner stop first", "${1:a ${2:b}}", "a b", {{2, 2, 3}, {1, 0, 3}}},
      {"unterminated placeholder runs to the end", "${1:abc", "abc", {{1, 0, 3}}},
      {"stray dollar", "a$ b$", "a$ b$", {}},
  };
  for (const Case& k : cases) {
    Parsed_Snippet s = parse_snippet(k.snippet);
    EXPECT_EQ(s.text, k.text) << k.what;
    // Fatal on a mismatch, since the loop below indexes the expected stops by the parsed count.
    ASSERT_EQ(s.stops.size(), k.stops.size()) << k.what;
    for (size_t i = 0; i < s.stops.size(); ++i) {
      EXPECT_EQ(s.stops[i].index, k.stops[i].index) << k.what;
      EXPECT_EQ(s.stops[i].start, k.stops[i].start) << k.what;
      EXPECT_EQ(s.stops[i].end, k.stops[i].end) << k.what;
    }
  }
}

TEST(LspSnippets, RunOrderIndentAndEnd) {
  Parsed_Snippet s = parse_snippet("${2:b} ${1:a}");
  // The expansion is "b a", placed at column 4: b covers 4 to 5 and a covers 6 to 7. Stops are
  // visited by number and not by place in the text, so the run starts at a.
  Snippet_Run run = snippet_place(s, {0, 4});
  ASSERT_TRUE(run.active);
  EXPECT_EQ(run.stops[0].start, (Byte_Pos{0, 6})) << "stop 1 (a) first";
  const Snippet_Stop* st = snippet_move(run, -1);
  EXPECT_EQ(st->index, 1) << "Shift+Tab on the first stop keeps it";
  st = snippet_move(run, 1);
  EXPECT_EQ(st->index, 2);
  // The snippet has no $0, so the step after the last numbered stop goes to the end of the
  // inserted text: column 4 plus 3 bytes is 7. The returned stop is still readable although the
  // run has just become inactive.
  st = snippet_move(run, 1);
  EXPECT_EQ(st->start, (Byte_Pos{0, 7})) << "then the end of the text";
  EXPECT_FALSE(run.active) << "the final stop ends the run";

  // The indentation is taken from the line the snippet goes into, here one tab before the x, and
  // is added after each line break of the snippet. "if c {" and its newline are 7 bytes, so the
  // body stop moves from 7 to 8.
  Parsed_Snippet two = reindent_snippet(parse_snippet("if ${1:c} {\n${2:body}\n}"), snippet_indentation("\tx", 1));
  EXPECT_EQ(two.text, "if c {\n\tbody\n\t}");
  EXPECT_EQ(two.stops[1].start, 8) << "a stop on the second line shifts by the tab";
  // The starting column counts for the snippet's first line alone. The body is on the second line,
  // so its column 1 comes from the added tab and not from the caret's column 1.
  Snippet_Run r2 = snippet_place(two, {3, 1});
  EXPECT_EQ(r2.stops[1].start, (Byte_Pos{4, 1}));

  // The text is "f(x)" with stop 1 at columns 2 to 3. The end counts as inside because that is
  // where the caret stands after typing into the placeholder; column 5 is beyond it.
  Snippet_Run r3 = snippet_place(parse_snippet("f(${1:x})"), {0, 0});
  snippet_check_end(r3, {0, 3}, 1);
  EXPECT_TRUE(r3.active) << "the caret at the stop's end is inside";
  snippet_check_end(r3, {0, 5}, 1);
  EXPECT_FALSE(r3.active) << "the caret outside the stop ends the run";
  Snippet_Run r4 = snippet_place(parse_snippet("$0"), {0, 0});
  EXPECT_FALSE(r4.active) << "only a final stop: plain text";
}

TEST(LspDiagnostics, OverlayConversionMovesAndReuse) {
  Client c;
  std::vector<std::string> lines = {"ab\xF0\x9F\x98\x80", "x := 1", "y"};
  // Stands in for a publish arriving: the list for the key is replaced as a whole, and the counter
  // goes up because the overlay records the last one it looked at.
  auto publish = [&](std::vector<Diagnostic> list) {
    c.diagnostics["/k"] = std::move(list);
    ++c.diagnostics_seq;
  };
  // The three are published out of text order with awkward ranges, and the overlay sorts them by
  // position: pair, rev, far. The expectations below index that sorted order.
  Diagnostic far{{{500, 0}, {500, 3}}, 1, "far", "", false, false};
  Diagnostic rev{{{1, 4}, {1, 0}}, 2, "rev", "src", false, false};
  // Server positions count UTF-16 units, overlay positions count bytes. The emoji is units 2 and 3
  // but bytes 2 to 5, so character 3 falls between its two halves and becomes byte 6, the end of
  // the line.
  Diagnostic inpair{{{0, 3}, {0, 3}}, 1, "pair", "", false, false};
  publish({far, rev, inpair});
  Diag_Overlay o;
  Diag_Overlay_Refresh(o, c, true, "/k", 0, lines);
  ASSERT_EQ(o.entries.size(), 3u);
  EXPECT_EQ(o.entries[0].start, (Byte_Pos{0, 6})) << "a character inside a surrogate pair lands after it";
  EXPECT_EQ(o.entries[1].start, (Byte_Pos{1, 0})) << "a reversed range is swapped";
  EXPECT_EQ(o.entries[2].start, (Byte_Pos{2, 0})) << "line 500 of a 3-line text is the last line";
  EXPECT_EQ(Diag_At(o, lines, {1, 2}, false).size(), 1u);
  EXPECT_EQ(Diag_At(o, lines, {0, 6}, false).size(), 1u) << "an empty range at the line end covers one column";

  // Typing before the diagnostic on its line moves it; the same publish keeps
  // the moved position, a changed range takes the new one.
  Text_Doc d;
  d.set_text("ab\xF0\x9F\x98\x80\nx := 1\ny");
  d.replace({1, 0}, {1, 0}, "zz");
  // Each edit has to be mapped onto the overlay in the order it was made. Two bytes inserted
  // exactly at the start of rev push it from column 0 to 2.
  Diag_Overlay_Map(o, d.changes.back());
  EXPECT_EQ(o.entries[1].start, (Byte_Pos{1, 2}));
  // The ranges are the same as in the first publish, which is how the overlay knows the diagnostic
  // again. It compares what the server sent, not the moved position, so column 2 survives although
  // the publish still says 0.
  publish({far, rev, inpair});
  Diag_Overlay_Refresh(o, c, true, "/k", 0, d.lines);
  EXPECT_EQ(o.entries[1].start, (Byte_Pos{1, 2})) << "the same diagnostic stays where it moved to";
  rev.range = {{1, 1}, {1, 2}};
  publish({rev});
  Diag_Overlay_Refresh(o, c, true, "/k", 0, d.lines);
  EXPECT_EQ(o.entries[0].start, (Byte_Pos{1, 1})) << "a changed range is taken as published";
  Diag_Overlay_Refresh(o, c, false, "/k", 0, d.lines);
  EXPECT_TRUE(o.entries.empty()) << "support off empties the overlay";
}

// Diagnostics published for an older version of the text are about other
// text: the overlay keeps its entries, moved with the edits made since,
// until the server publishes about the text shown. A publish with no
// version, or one for the text shown, is taken.
TEST(LspDiagnostics, APublishForAnOlderTextLeavesTheMovedEntries) {
  struct Case {
    const char* what;
    int published;  // -1: no version given
    int text;       // the version of the text shown; -1: unknown
    bool taken;
    Byte_Pos twce;  // where the overlay puts the call's error
  };
  // When the second publish arrives, the overlay holds the error moved from {1, 8} to {3, 8} by
  // two inserted lines. Equal versions take the published place. With either version unknown the
  // list is taken, but the known error keeps its moved place. A known older version, such as 2
  // against 3, changes no entry.
  const Case cases[] = {
      // Published for this very text: the place as the server gives it.
      {"for the text shown", 3, 3, true, {1, 8}},
      // Without a version: the same diagnostic keeps the place it moved to.
      {"no version given", -1, 3, true, {3, 8}},
      {"the text's version unknown", 1, -1, true, {3, 8}},
      {"one version older", 2, 3, false, {3, 8}},
      {"much older", 1, 30, false, {3, 8}},
  };
  for (const Case& k : cases) {
    Client c;
    Text_Doc d;
    d.set_text("int a;\nint r = twce(1);\n");
    c.diagnostics["/k"] = {{{{1, 8}, {1, 12}}, 1, "undeclared twce", "", false, false}};
    c.diagnostics_version["/k"] = 1;
    ++c.diagnostics_seq;
    Diag_Overlay o;
    // The last argument is the version of the text shown. It matches the published version 1, so
    // this first list is taken as it stands.
    Diag_Overlay_Refresh(o, c, true, "/k", 0, d.lines, 1);
    ASSERT_EQ(o.entries.size(), 1u) << k.what;
    // Two lines typed above: the entry moves with them; the server's next
    // publish still names line 1, as the text it looked at had it.
    d.replace({0, 0}, {0, 0}, "// one two three\n// four five six\n");
    Diag_Overlay_Map(o, d.changes.back());
    // The added warning makes the outcome visible in the entry count: two if the list was taken,
    // one if the old entries were kept.
    c.diagnostics["/k"] = {{{{1, 8}, {1, 12}}, 1, "undeclared twce", "", false, false},
                           {{{0, 4}, {0, 5}}, 2, "unused a", "", false, false}};
    c.diagnostics_version["/k"] = k.published;
    ++c.diagnostics_seq;
    Diag_Overlay_Refresh(o, c, true, "/k", 0, d.lines, k.text);
    EXPECT_EQ(o.entries.size(), k.taken ? 2u : 1u) << k.what;
    // The counter is recorded for a refused publish too, so that the same one isn't weighed again
    // on the next refresh.
    EXPECT_EQ(o.seq, c.diagnostics_seq) << k.what << ": looked at once";
    bool found = false;
    for (const Diag& e : o.entries) found = found || (e.message == "undeclared twce" && e.start == k.twce);
    EXPECT_TRUE(found) << k.what;
  }
}

TEST(LspDiagnostics, NextPreviousTooltipAndWrap) {
  Diag_Overlay o;
  // Filled by hand in start order, with a warning ahead of an error at the same position, so that
  // the tooltip has to sort by severity itself.
  o.entries = {{{1, 0}, {1, 1}, 2, "warn", "", false, false, {}},
               {{1, 0}, {1, 1}, 1, "err", "clang", false, false, {}},
               {{5, 0}, {5, 1}, 1, "later", "", false, false, {}}};
  std::vector<std::string> lines(6, "abc");
  EXPECT_EQ(Diag_Next(o, {9, 0}, 1), 0) << "next after the last wraps to the first";
  EXPECT_EQ(Diag_Next(o, {0, 0}, -1), 2) << "previous before the first wraps to the last";
  auto at = Diag_At(o, lines, {1, 0}, false);
  auto tip = Diag_TooltipLines(at, 100);
  ASSERT_EQ(tip.size(), 3u);
  EXPECT_EQ(tip[0].text, "error: err  (clang)") << "the error comes first";
  EXPECT_EQ(tip[1].severity, 0) << "separated by an empty line";
  EXPECT_EQ(tip[2].text, "warning: warn");
  // A text with no spaces is cut hard at the width: 200 bytes at 80 give 80, 80 and 40.
  std::string longText(200, 'x');
  auto w = wrap_text(longText, 80);
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[2].size(), 40u);
  // Breaking at the leading space would give an empty first line, so the cut falls at column 80
  // instead.
  EXPECT_EQ(wrap_text(" " + std::string(100, 'y'), 80)[0].size(), 80u) << "a space at position 0 only is no break";
  // The space chosen as the break is dropped, so neither piece carries it.
  EXPECT_EQ(wrap_text("aaa bbb", 5), (std::vector<std::string>{"aaa", "bbb"}));
}

TEST(LspProblems, OwnDocumentFirstThenOthersInPathOrder) {
  Client c;
  c.diagnostics["/z.cpp"] = {{{{3, 1}, {3, 2}}, 9, "z", "", false, false}};
  c.diagnostics["/a.cpp"] = {{{{7, 0}, {7, 1}}, 2, "a7", "", false, false},
                             {{{2, 5}, {2, 6}}, 1, "a2", "", false, false}};
  // The open document is listed from its overlay, whose positions have moved with unsent edits.
  // Taking the published list as well would show the same problems twice, at old places.
  c.diagnostics["/own.cpp"] = {{{{0, 0}, {0, 1}}, 1, "ignored: the overlay stands for it", "", false, false}};
  c.diagnostics["/empty.cpp"] = {};
  Diag_Overlay own;
  own.entries = {{{4, 2}, {4, 3}, 1, "mine", "", false, false, {}}};
  auto list = Problems_Build(own, c, true, "/own.cpp");
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].message, "mine");
  EXPECT_TRUE(list[0].in_document);
  EXPECT_EQ(list[1].message, "a2");
  EXPECT_EQ(list[2].message, "a7");
  EXPECT_EQ(list[3].severity, 4) << "severity 9 is clamped to 1..4";
  EXPECT_TRUE(Problems_Build(own, c, false, "/own.cpp").empty()) << "support off: no problems";
}

TEST(LspNavigation, HistoryReferencesAndActions) {
  Nav_History h;
  Nav_Entry call{"/a", 10, 4}, def{"/a", 40, 0}, to;
  Nav_Record(h, call);  // jump to def
  // Back is given the current place so that it can be returned to: def is stored for Forward while
  // the recorded call is handed out.
  ASSERT_TRUE(Nav_Back(h, def, &to));
  EXPECT_EQ(to, call) << "Back returns to the call site";
  ASSERT_TRUE(Nav_Forward(h, &to));
  EXPECT_EQ(to, def) << "Forward goes to the definition again";
  // Goes back once more so that a forward entry exists when the new jump is recorded; otherwise
  // the failing Forward below would prove nothing.
  Nav_Back(h, def, &to);
  Nav_Record(h, call);
  EXPECT_FALSE(Nav_Forward(h, &to)) << "a jump after Back drops the forward entries";

  std::vector<std::string> own = {"int  x = 1;", "x++;"};
  std::vector<Location_Item> locs = {
      {"", "/zz/other.cpp", {{0, 0}, {0, 1}}}, {"", "/own.cpp", {{1, 0}, {1, 1}}}, {"", "/own.cpp", {{0, 5}, {0, 6}}}};
  // The open document's lines are passed in, so its previews come from the text in the editor and
  // not from disk.
  auto refs = References_Build(locs, "/own.cpp", own);
  ASSERT_EQ(refs.size(), 3u);
  EXPECT_EQ(refs[0].line, 0) << "own document first, by line";
  EXPECT_EQ(refs[0].preview, "int  x = 1;");
  EXPECT_EQ(refs[2].path, "/zz/other.cpp");
  EXPECT_EQ(refs[2].preview, "") << "an unreadable file gives an empty preview";
  EXPECT_EQ(References_Header(1, "x"), "REFERENCES  1 result for 'x'   (F4 / Shift+F4 to step, Esc to close)");
  EXPECT_EQ(References_RowLabel(refs[1]), "own.cpp:2:1");
  EXPECT_EQ(Identifier_At("foo_bar(1)", 3), "foo_bar");

  Code_Action a{
      "fix",
      "quickfix",
      true,
      {{"/own.cpp", {{0, 3}, {0, 5}}, " "}, {"/other", {{0, 0}, {0, 0}}, "x"}, {"/own.cpp", {{1, 3}, {1, 3}}, ";"}}};
  auto edits = Code_Action_Edits(a, "/own.cpp", own);
  ASSERT_EQ(edits.size(), 2u) << "only the own document's edits";
  EXPECT_EQ(edits[0].start, (Byte_Pos{1, 3})) << "last position first";

  // "int a" is also the beginning of "int ab", so a plain search for a label could land on the
  // wrong parameter. Parameter 1 covers offsets 11 to 17 of the signature label.
  Signature sig{"add(int a, int ab)", {"int a", "int ab"}, -1};
  int s = 0, e = 0;
  ASSERT_TRUE(Signature_ActiveRange(sig, 1, &s, &e));
  EXPECT_EQ(sig.label.substr(size_t(s), size_t(e - s)), "int ab");
}

}  // namespace

namespace {

using code_editor::lsp::Popup_Metrics;

TEST(LspPopups, SidesTextAndDocumentation) {
  Popup_Metrics m{.char_width = 8,
                  .line_height = 16,
                  .text_left = 40,
                  .text_right = 680,
                  .text_top = 0,
                  .text_bottom = 480,
                  .visible_cols = 80};
  // Ten rows of 16 pixels need 160. From the line at 100 the popup starts at 118, which is 100
  // plus the line height and 2 more, and ends well above 480. From 440 it would run past the
  // bottom, so it flips.
  auto below = Popup_ChooseSide(m, 100, 10, false);
  EXPECT_FALSE(below.above) << "the list prefers below when it fits";
  EXPECT_EQ(below.y, 118);
  auto low = Popup_ChooseSide(m, 440, 10, false);
  EXPECT_TRUE(low.above) << "no room below: above";
  auto sig = Popup_ChooseSide(m, 100, 2, true);
  EXPECT_TRUE(sig.above) << "the signature prefers above";
  auto top = Popup_ChooseSide(m, 0, 2, true);
  EXPECT_FALSE(top.above) << "no room above: below";

  // The ellipsis takes one of the four columns, leaving three for the text. "abc" fits without it
  // and stays whole.
  EXPECT_EQ(truncate_cols("abcdef", 4), "abc\xE2\x80\xA6");
  EXPECT_EQ(truncate_cols("abc", 4), "abc");
  EXPECT_EQ(truncate_cols("abc", 0), "");
  EXPECT_STREQ(completion_kind_tag(3), "fn");
  // An unknown kind gives two blanks, as wide as a real tag such as "fn", so the labels stay
  // aligned.
  EXPECT_STREQ(completion_kind_tag(99), "  ");
  auto w = wrap_code("  call(alpha, beta, gamma, delta)", 20);
  ASSERT_GE(w.size(), 2u);
  EXPECT_EQ(w[1].substr(0, 6), "      ") << "continuations keep the indent plus four spaces";
  // Row 0 is the detail, row 2 the heading, row 4 the fenced code and row 5 the last paragraph.
  // The fence marks, the rule and the trailing blank lines produce no rows of their own.
  auto doc =
      completion_doc_lines("int add(int a)", "# Adds\n\n```cpp\nint x;\n```\n---\n**bold** `code`\n\n", true, 40);
  ASSERT_EQ(doc.size(), 6u);
  EXPECT_TRUE(doc[0].code) << "the detail is code";
  EXPECT_EQ(doc[2].text, "Adds") << "heading marks go";
  EXPECT_TRUE(doc[4].code);
  EXPECT_EQ(doc[5].text, "bold code") << "bold and backticks go, the rule is dropped";
}

// At most 400 lines, the 400th "…" when more follow; trailing blank lines
// don't count as more. A documentation of a million lines gives the same
// first lines as one of 401.
TEST(LspPopups, DocumentationKeepsItsFirst400Lines) {
  auto lines = [](int n, std::string_view tail = {}) {
    std::string doc;
    for (int i = 0; i < n; ++i) doc += "line " + std::to_string(i) + "\n";
    return doc + std::string(tail);
  };
  const std::string ellipsis = "\xE2\x80\xA6";
  struct Case {
    const char* what;
    std::string doc;
    size_t size;
    bool cut;
  } cases[] = {
      {"400 lines stay whole", lines(400), 400, false},
      {"399 lines and blank ones after", lines(399, "\n\n  \n\n"), 399, false},
      {"401 lines are cut", lines(401), 400, true},
      {"400 lines, blank lines, then text", lines(400, "\n\n\nlast\n"), 400, true},
      {"a million lines", lines(1000000), 400, true},
  };
  for (const Case& c : cases) {
    auto doc = completion_doc_lines({}, c.doc, false, 40);
    ASSERT_EQ(doc.size(), c.size) << c.what;
    // Row 398 is the last one the ellipsis can never replace, and it exists even in the 399-line
    // case, so one check serves every case.
    EXPECT_EQ(doc[398].text, "line 398") << c.what;
    EXPECT_EQ(doc.back().text, c.cut ? ellipsis : "line " + std::to_string(c.size - 1)) << c.what;
  }
}

TEST(LspPopups, WideCharactersWidenThePopupsByTheirCells) {
  Popup_Metrics m{.char_width = 8,
                  .line_height = 16,
                  .text_left = 40,
                  .text_right = 1240,
                  .text_top = 0,
                  .text_bottom = 480,
                  .visible_cols = 150};
  struct Case {
    const char* what;
    const char* text;
    int cells;
  };
  // Widths are counted in cells, not bytes or characters. The Japanese case has four wide
  // characters and six ASCII ones: 10 characters in 18 bytes, but 4 * 2 + 6 = 14 cells, the same
  // as the ASCII line above it.
  const Case cases[] = {
      {"ASCII, one cell each", "sets the speed", 14},
      {"Japanese, two cells each", "\xE7\xA7\xBB\xE5\x8B\x95\xE9\x80\x9F\xE5\xBA\xA6(px/s)", 14},
      {"an emoji takes two", "\xF0\x9F\x98\x80 ok", 5},
      {"a combining mark takes none", "e\xCC\x81t\xC3\xA9", 3},
      {"fullwidth forms take two", "\xEF\xBC\xA1\xEF\xBC\xA2", 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Editor_Lsp e;
    // No server runs here. The layout functions read the client's stored answers, so filling those
    // fields and the popup flags is enough.
    e.server.lsp_enabled = true;
    e.hover.visible = true;
    e.server.client.hover_text = k.text;
    Rect r;
    std::vector<Doc_Line> lines;
    ASSERT_TRUE(editor_hover_layout(e, m, 100, 200, &r, &lines));
    // For 14 cells this is 15 * 8 + 8 = 128 pixels, far below the 1200 of the text area, so the
    // width isn't limited by the window.
    EXPECT_EQ(r.w, float(k.cells + 1) * m.char_width + 8) << "the hover as wide as its text draws, and one cell";
    // Each popup is hidden before the next is measured, so that they don't affect one another's
    // layout.
    e.hover.visible = false;

    e.server.client.completion_items = {{.label = "speed", .documentation = k.text}};
    e.completion.active = true;
    // Set directly because completion_refilter isn't run; 0 is the index of the single item above.
    e.completion.filtered = {0};
    Popup_Layout l = editor_popup_layout(e, m, 100, 200, 100);
    ASSERT_TRUE(l.completion_shown);
    // The panel is placed from the list's layout, so editor_popup_layout has to come first and
    // must have shown the list.
    ASSERT_TRUE(editor_completion_doc_layout(e, m, l, &r, &lines));
    EXPECT_EQ(r.w, float(k.cells + 1) * m.char_width + 8) << "the documentation panel likewise";
    e.completion = {};

    e.signature.active = true;
    e.server.client.signatures = {{.label = k.text, .parameters = {}}};
    // The earlier layout describes the completion list, which is now closed, so it is computed
    // again from the changed state.
    l = editor_popup_layout(e, m, 100, 200, 100);
    ASSERT_TRUE(l.signature_shown);
    // Unlike the two panels above, the signature gets no spare cell: 14 cells give 14 * 8 + 8 =
    // 120 pixels.
    EXPECT_EQ(l.signature_rect.w, float(k.cells) * m.char_width + 8) << "the signature as wide as its widest line";
  }
}

}  // namespace
