// What the pointer reaches of the language features: the row of the bottom
// panel under a point, opening a problem, the peek view, jumps, the hit
// test over the popups, wheel scrolling of lists and popups (the offset
// going back to the top for new content), and a field's type after its
// label in the completion list.
#include <gtest/gtest.h>

#include "code_editor/lsp/editor_lsp.h"
#include "code_editor/lsp/popups.h"

using namespace code_editor::lsp;

namespace {

// The view keeps a pointer to the lines and no copy, so the vector must outlive the view. The
// tests pass named vectors and use the view within one call.
Lsp_Doc_View viewOf(const std::vector<std::string>& lines, Byte_Pos caret) {
  Lsp_Doc_View v;
  v.lines = &lines;
  v.caret = caret;
  return v;
}

Completion_Item item(std::string label, int kind = 0, std::string detail = {}, std::string doc = {}) {
  Completion_Item it;
  it.label = std::move(label);
  it.kind = kind;
  it.detail = std::move(detail);
  it.documentation = std::move(doc);
  return it;
}

// A screen of 80 columns of 8 pixels and 20 rows of 16: the text spans x 40 to 680 and y 0 to 320.
// The pixel sums in the tests below rest on these numbers.
Popup_Metrics screen() {
  Popup_Metrics m;
  m.char_width = 8;
  m.line_height = 16;
  m.text_left = 40;
  m.text_right = 40 + 80 * 8;
  m.text_top = 0;
  m.text_bottom = 20 * 16;
  m.visible_cols = 80;
  return m;
}

TEST(LspPanel, RowUnderAPoint) {
  struct Case {
    const char* what;
    float y;
    int scroll;
    int row;
  };
  // The panel starts at y 100 with rows of 16, and its title takes the first one, so the list
  // starts at 116. At y 163 the point is 47 pixels into the list, which is row 2. The scroll
  // offset is added only for list rows; the title and anything above give -1.
  const Case cases[] = {
      {"the title row", 100 + 5, 0, -1},
      {"above the panel", 90, 0, -1},
      {"the first list row", 100 + 16 + 1, 0, 0},
      {"the third list row", 100 + 3 * 16 + 15, 0, 2},
      {"the first row shown after scrolling", 100 + 16, 4, 4},
  };
  for (const Case& k : cases) EXPECT_EQ(problems_row_at(100, 16, k.y, k.scroll), k.row) << k.what;
}

TEST(LspPanel, PanelRowsFromVisibleRows) {
  Editor_Lsp e;
  EXPECT_EQ(Editor_Lsp_PanelRows(e, 30), 0) << "no panel open";
  e.problems_open = true;
  struct Case {
    const char* what;
    int64_t visible;
    int panel;
  };
  // The panel does not grow in step with the window: 10 visible rows give it 7, but 32 give it
  // only 8.
  const Case cases[] = {
      {"one row", 1, 1}, {"three rows", 3, 2}, {"four rows", 4, 2}, {"ten rows", 10, 7}, {"many rows", 32, 8},
  };
  for (const Case& k : cases) EXPECT_EQ(Editor_Lsp_PanelRows(e, k.visible), k.panel) << k.what;
  // Taking the title row off a one-row panel would leave no room at all, so the list has a lower
  // bound of one.
  EXPECT_EQ(Editor_Lsp_PanelListRows(e, 1), 1) << "a one-row panel still lists one row";
}

TEST(LspProblems, OpeningAProblem) {
  std::vector<std::string> lines = {"int a;", "int bb;"};
  Editor_Lsp e;
  e.server.lsp_enabled = true;
  e.sync.doc_key = "/p/own.cpp";
  // The range lies far outside the two lines of the document, as happens when text was deleted
  // after the server reported. The jump must clamp it before it becomes a caret position.
  e.overlay.entries = {{{9, 40}, {9, 41}, 1, "past the end since the text shrank", "", false, false, {}}};
  e.server.client.diagnostics["/p/other.cpp"] = {{{{3, 7}, {3, 8}}, 2, "elsewhere", "", false, false}};
  e.completion.active = true;
  e.completion.filtered = {0};

  // Two problems are listed, the document's own at index 0 and the other file's at index 1, so 5
  // is out of range.
  Editor_Lsp_OpenProblem(e, viewOf(lines, {0, 0}), 5);
  EXPECT_FALSE(e.moved_caret) << "an index outside the list does nothing";

  Editor_Lsp_OpenProblem(e, viewOf(lines, {0, 0}), 0);
  ASSERT_TRUE(e.moved_caret);
  EXPECT_EQ(e.caret_to, (Byte_Pos{1, 7})) << "clamped to the last line and its end";
  EXPECT_EQ(e.select_from, e.caret_to) << "no selection";
  EXPECT_EQ(e.tip_source, Tip_Source::Keyboard) << "the tooltip shows there";
  EXPECT_FALSE(e.completion.active) << "the completion list closes";
  EXPECT_FALSE(e.nav.jump_pending);

  // Cleared by hand, so that the check after the next call shows what that call did and not what
  // is left from this one.
  e.moved_caret = false;
  Editor_Lsp_OpenProblem(e, viewOf(lines, {0, 0}), 1);
  EXPECT_FALSE(e.moved_caret) << "another document's problem does not move this caret";
  ASSERT_TRUE(e.nav.jump_pending);
  EXPECT_EQ(e.nav.jump_target, (Nav_Entry{"/p/other.cpp", 3, 7}));
}

TEST(LspNavigation, PeekAndJumps) {
  std::vector<std::string> lines;
  for (int i = 0; i < 30; ++i) lines.push_back("line " + std::to_string(i + 1));
  Editor_Lsp e;
  e.sync.doc_key = "/p/own.cpp";
  Location_Item at2{"file:///p/own.cpp", "/p/own.cpp", {{1, 0}, {1, 4}}};
  Editor_Lsp_OpenPeek(e, viewOf(lines, {20, 0}), at2);
  ASSERT_TRUE(e.nav.peek.open);
  EXPECT_EQ(e.nav.peek.first_line, 0) << "from the first line when the definition is near the top";
  ASSERT_EQ(e.nav.peek.lines.size(), 12u);
  EXPECT_EQ(e.nav.peek.lines[1], "line 2");
  EXPECT_FALSE(e.moved_caret) << "peeking does not move the caret";

  Location_Item at20{"file:///p/own.cpp", "/p/own.cpp", {{19, 2}, {19, 4}}};
  Editor_Lsp_OpenPeek(e, viewOf(lines, {0, 0}), at20);
  EXPECT_EQ(e.nav.peek.first_line, 16) << "three lines above the definition";

  Location_Item gone{"file:///p/missing.cpp", "/p/definitely-missing-file.cpp", {{1, 0}, {1, 1}}};
  // The peek from the call before is still open here. A source that cannot be read must close it,
  // or it would go on showing the wrong definition.
  Editor_Lsp_OpenPeek(e, viewOf(lines, {0, 0}), gone);
  EXPECT_FALSE(e.nav.peek.open);
  EXPECT_EQ(e.status, "Definition source unavailable");

  // Opened again only so that the jump below has a peek to close.
  Editor_Lsp_OpenPeek(e, viewOf(lines, {0, 0}), at20);
  Editor_Lsp_JumpTo(e, viewOf(lines, {4, 3}), {"/p/own.cpp", 19, 2}, true);
  EXPECT_FALSE(e.nav.peek.open) << "a jump closes the peek";
  EXPECT_TRUE(e.moved_caret);
  EXPECT_EQ(e.caret_to, (Byte_Pos{19, 2}));
  EXPECT_TRUE(e.jumped) << "the editor shows a jump's line a third of the way down when it was off screen";
  ASSERT_EQ(e.nav.history.entries.size(), 1u);
  // The history holds the caret before the jump, taken from the view, and not the target.
  EXPECT_EQ(e.nav.history.entries[0], (Nav_Entry{"/p/own.cpp", 4, 3})) << "where the jump started";

  e.moved_caret = false;
  // The last argument decides whether the start is recorded. It is false here, so the history
  // keeps its single entry.
  Editor_Lsp_JumpTo(e, viewOf(lines, {19, 2}), {"/p/other.cpp", 7, 1}, false);
  EXPECT_FALSE(e.moved_caret);
  EXPECT_TRUE(e.nav.jump_pending) << "another document is the host's to open";
  EXPECT_EQ(e.nav.history.entries.size(), 1u) << "not recorded";
}

TEST(LspPopups, HitTestAndWheel) {
  Popup_Metrics m = screen();
  std::vector<std::string> lines(40, "x");
  Editor_Lsp e;
  e.server.lsp_enabled = true;
  for (int i = 0; i < 30; ++i) e.server.client.completion_items.push_back(item("item" + std::to_string(i)));
  e.completion.active = true;
  for (int i = 0; i < 30; ++i) e.completion.filtered.push_back(i);
  Popup_Anchors a;
  a.caret_x = a.anchor_x = 100;
  a.caret_y = 32;  // line 2: the list goes below
  Popup_Layout l = editor_popup_layout(e, m, a.caret_x, a.caret_y, a.anchor_x);
  ASSERT_TRUE(l.completion_shown);
  // 4 pixels of padding, two full rows and half a row more: the point is in the middle of the
  // third row, index 2.
  float rowY = l.completion_rect.y + 4 + 2 * 16 + 8;
  Lsp_Hit hit = Lsp_HitTest(e, lines, m, a, 20 * 16, l.completion_rect.x + 10, rowY);
  EXPECT_EQ(hit.zone, Lsp_Zone::Completion);
  EXPECT_EQ(hit.index, 2);

  // The wheel scrolls the list by whole rows, keeping fractions; the
  // selection stays.
  EXPECT_TRUE(Lsp_Wheel(e, lines, m, a, 20 * 16, 1, l.completion_rect.x + 10, rowY, -0.5f));
  EXPECT_EQ(e.completion.top, 0) << "half a step moves nothing yet";
  EXPECT_TRUE(Lsp_Wheel(e, lines, m, a, 20 * 16, 1, l.completion_rect.x + 10, rowY, -1.5f));
  // The half step kept from the first call and the 1.5 of this one add up to 2 whole rows.
  // Dropping the fraction would give 1 and make slow scrolling lose movement.
  EXPECT_EQ(e.completion.top, 2);
  EXPECT_EQ(e.completion.selected, 0);
  for (int i = 0; i < 10; ++i) Lsp_Wheel(e, lines, m, a, 20 * 16, 1, l.completion_rect.x + 10, rowY, -5);
  // Ten turns of 5 ask for 50 more rows, but with 30 items and 10 rows shown the last possible
  // first row is 20.
  EXPECT_EQ(e.completion.top, 20) << "stops with the last row at the bottom";
  hit = Lsp_HitTest(e, lines, m, a, 20 * 16, l.completion_rect.x + 10, rowY);
  EXPECT_EQ(hit.index, 22) << "rows count from the first shown";
  EXPECT_FALSE(Lsp_Wheel(e, lines, m, a, 20 * 16, 1, 600, 300, -1)) << "over the text: not the popups' wheel";

  // The documentation panel keeps its offset for one item only.
  e.completion.top = 0;
  std::string doc;
  for (int i = 0; i < 60; ++i) doc += "line " + std::to_string(i) + "\n\n";
  e.server.client.completion_items[0].documentation = doc;
  // Both items get the same text on purpose: the offset must depend on which item is selected, not
  // on what its documentation says.
  e.server.client.completion_items[1].documentation = doc;
  l = editor_popup_layout(e, m, a.caret_x, a.caret_y, a.anchor_x);
  Rect r;
  std::vector<Doc_Line> docLines;
  ASSERT_TRUE(editor_completion_doc_layout(e, m, l, &r, &docLines));
  EXPECT_EQ(Lsp_HitTest(e, lines, m, a, 20 * 16, r.x + 4, r.y + 20).zone, Lsp_Zone::Completion_Docs);
  Lsp_Wheel(e, lines, m, a, 20 * 16, 1, r.x + 4, r.y + 20, -3);
  EXPECT_EQ(Popup_ScrollOffset(e.doc_scroll, Popup_DocKey(e)), 3);
  e.completion.selected = 1;
  // Nothing resets the stored 3. It belongs to the first item's key, and asking with the second
  // item's key gives 0.
  EXPECT_EQ(Popup_ScrollOffset(e.doc_scroll, Popup_DocKey(e)), 0) << "another item shows the top again";
}

// The diagnostic tooltip and the lists that open at the caret: the
// completion list and the fixes list each take the place, and the tooltip
// is not drawn under them; once they close it shows again.
TEST(LspPopups, TheTooltipWaitsUnderTheListsAtTheCaret) {
  Popup_Metrics m = screen();
  std::vector<std::string> lines = {"int a;", "int r = twce(1);"};
  struct Case {
    const char* what;
    Tip_Source source;
    bool completion, fixes, fixesWaiting;
    bool tooltip;
  };
  // The fixes list counts as open while its answer is still awaited, so the tooltip gives way at
  // once and does not flicker between the request and the answer.
  const Case cases[] = {
      {"F8 alone", Tip_Source::Keyboard, false, false, false, true},
      {"the mouse alone", Tip_Source::Mouse, false, false, false, true},
      {"F8, then the fixes list", Tip_Source::Keyboard, false, true, false, false},
      {"F8, then the fixes list still asking", Tip_Source::Keyboard, false, true, true, false},
      {"the mouse over the fixes list", Tip_Source::Mouse, false, true, false, false},
      {"F8, then completion", Tip_Source::Keyboard, true, false, false, false},
  };
  for (const Case& k : cases) {
    Editor_Lsp e;
    e.server.lsp_enabled = true;
    e.overlay.entries = {{{1, 8}, {1, 12}, 1, "use of undeclared identifier 'twce'", "", false, false, {}}};
    e.tip_source = k.source;
    // Column 8 is the t of twce, the first byte of the problem's range 8 to 12, so the tooltip has
    // a problem to show unless a list hides it.
    e.tip_pos = {1, 8};
    if (k.completion) {
      e.server.client.completion_items.push_back(item("twice"));
      e.completion.active = true;
      e.completion.filtered = {0};
    }
    e.actions.open = k.fixes;
    e.actions.waiting = k.fixesWaiting;
    // The waiting case gets no actions, yet the fixes layout below must still report that it is
    // shown.
    if (k.fixes && !k.fixesWaiting) e.server.client.code_actions.push_back({"change 'twce' to 'twice'", "", true, {}});
    Rect r;
    std::vector<Tip_Line> tip;
    EXPECT_EQ(editor_diag_tooltip_layout(e, lines, m, 100, 16, &r, &tip), k.tooltip) << k.what;
    std::vector<std::string> rows;
    EXPECT_EQ(editor_code_action_layout(e, m, 100, 16, &r, &rows), k.fixes) << k.what;
  }
}

TEST(LspPopups, PanelAndPeekUnderThePointer) {
  Popup_Metrics m = screen();
  // The text ends at 192 and the hit test gets 320 as the lower bound. The 128 pixels between are
  // the panel's 8 rows: one title and 7 list rows.
  m.text_bottom = 12 * 16;  // 8 panel rows below
  std::vector<std::string> lines(40, "x");
  Editor_Lsp e;
  e.server.lsp_enabled = true;
  e.sync.doc_key = "/own";
  for (int i = 0; i < 20; ++i)
    e.server.client.diagnostics["/f" + std::to_string(100 + i)] = {{{{0, 0}, {0, 1}}, 1, "m", "", false, false}};
  e.problems_open = true;
  Popup_Anchors a;
  // The point is 35 pixels below the panel's top: 16 for the title and 16 for the first problem
  // put it 3 pixels into the second one.
  Lsp_Hit hit = Lsp_HitTest(e, lines, m, a, 20 * 16, 30, 12 * 16 + 16 * 2 + 3);
  EXPECT_EQ(hit.zone, Lsp_Zone::Problems);
  EXPECT_EQ(hit.index, 1);
  Lsp_Wheel(e, lines, m, a, 20 * 16, 7, 30, 12 * 16 + 40, -100);
  // Scrolling by 100 stops at 20 - 7 = 13, where the last problem stands in the last row.
  EXPECT_EQ(e.problems_scroll, 13) << "20 problems, 7 list rows";
  EXPECT_EQ(Lsp_HitTest(e, lines, m, a, 20 * 16, 30, 12 * 16 + 5).index, -1) << "the title row";

  e.nav.peek.open = true;
  e.nav.peek.lines.assign(12, "code");
  a.caret_y = 16;
  Rect r;
  ASSERT_TRUE(editor_peek_layout(e, m, a.caret_y, &r));
  EXPECT_EQ(r.x, m.text_left);
  EXPECT_EQ(r.w, 80 * 8) << "the whole text width";
  EXPECT_EQ(Lsp_HitTest(e, lines, m, a, 20 * 16, r.x + 5, r.y + 4 + 2).index, -1) << "its title row";
  // After 4 pixels of padding and the title row, 34 pixels remain, which is 2 pixels into the
  // third code row, index 2.
  hit = Lsp_HitTest(e, lines, m, a, 20 * 16, r.x + 5, r.y + 4 + 16 * 3 + 2);
  EXPECT_EQ(hit.zone, Lsp_Zone::Peek);
  EXPECT_EQ(hit.index, 2);
}

TEST(LspPopups, FieldTypeAfterTheLabel) {
  struct Case {
    const char* what;
    Completion_Item it;
    const char* tag;
    const char* suffix;
    const char* detail;
  };
  // The type moves behind the label only when the code block declares exactly that name, with or
  // without an owner before the dot. "Foo.barn" starts with "bar" but is another name, so that row
  // keeps its tag and detail. When the type is shown, the tag is empty and the comment, if there
  // is one, replaces the detail.
  const Case cases[] = {
      {"a field with its type in a code block and a comment",
       item("bar", 5, "int", "```odin\nFoo.bar: int\n```\n---\nThe bar.\n"), "", ": int", "The bar."},
      {"a property without a comment keeps the detail", item("size", 10, "from Box", "```\nsize: [2]f32\n```"), "",
       ": [2]f32", "from Box"},
      {"another name in the code block", item("bar", 5, "d", "```\nFoo.barn: int\n```"), "field", "", "d"},
      {"no code block", item("bar", 5, "d", "bar: int"), "field", "", "d"},
      {"a function keeps its detail", item("run", 3, "proc()", "```\nrun: proc()\n```"), "fn", "", "proc()"},
  };
  for (const Case& k : cases) {
    Row_Parts p = completion_row_parts(k.it);
    EXPECT_EQ(p.tag, k.tag) << k.what;
    EXPECT_EQ(p.suffix, k.suffix) << k.what;
    EXPECT_EQ(p.detail, k.detail) << k.what;
  }
}

}  // namespace
