// The text field, driven frame by frame with the application feeding each
// new value back in (as its update would).
#include <gtest/gtest.h>

#include "orvel/widgets/text_input.h"
#include "orvel/widgets/undo.h"
#include "widget_rig.h"

using namespace orvel;

namespace {

const Widget_ID FIELD = 0x4242;
const Rect AT{0, 0, 200, 30};

struct Field {
  rig::Rig r;
  std::string value;
  bool escape_clears = false, clear_button = false;
  Text_Input_Result last;
  int changes = 0;

  // One frame: the field is built, "painted" and its change applied.
  Text_Input_Result frame() {
    r.begin();
    last = _text_input_impl(
        &r.ctx, value, FIELD,
        {.placeholder = "hint", .width = 200, .clear_button = clear_button, .escape_clears = escape_clears});
    r.paint(FIELD, AT);
    if (last.edited) {
      value = std::string(last.new_value);
      changes++;
    }
    Text_Input_Result out = last;
    r.end();
    return out;
  }
  void focus() {
    frame();
    r.move(5, 5);
    r.press();
    frame();
    r.release();
    frame();
  }
  void type(const char* s) {
    r.type(s);
    frame();
  }
  void key(Key k, Modifiers m = 0) {
    r.key(k, m);
    frame();
    r.input.modifiers = 0;
  }
  const View_Text_Input& view() { return *last.view.as<View_Text_Input>(); }
  Widget_State state() { return r.store.states[FIELD]; }
};

const Modifiers CTRL = mod_bit(Modifier::Ctrl), SHIFT = mod_bit(Modifier::Shift);

TEST(TextInput, LineBreaksInTheValueAreRemovedAndReported) {
  Field f;
  f.value = "a\r\nb";
  Text_Input_Result res = f.frame();
  EXPECT_EQ(res.new_value, "ab");
  EXPECT_TRUE(res.changed);
  f.value = "x\ry\nz";
  EXPECT_EQ(f.frame().new_value, "xyz");
}

// A value with line breaks is shown without them and reported as changed,
// but only the user's own edits count as edited: showing it is no edit, even
// while the field has the focus; typing, deleting or undoing in it is.
TEST(TextInput, ShowingAValueWithLineBreaksIsNoEdit) {
  struct Case {
    const char* what;
    const char* value;
    bool focused;
    const char* shown;
  } cases[] = {
      {"line feed", "a\nb", false, "ab"},
      {"carriage return and line feed", "a\r\nb", false, "ab"},
      {"lone carriage return", "a\rb", false, "ab"},
      {"line feeds only", "\n\n", false, ""},
      {"focused with a line feed", "first\nsecond", true, "firstsecond"},
      {"no line break", "ab", false, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig::Rig r;
    r.move(5, 5);
    bool focused = false;
    for (int frame = 0; frame < 4; ++frame) {
      // A click into the field in the second frame gives it the focus.
      if (c.focused && frame == 1) r.press();
      if (c.focused && frame == 2) r.release();
      r.begin();
      Text_Input_Result res = _text_input_impl(&r.ctx, c.value, FIELD, {.width = 200});
      r.paint(FIELD, AT);
      EXPECT_EQ(res.new_value, c.shown) << "frame " << frame;
      EXPECT_EQ(res.changed, std::string_view(c.shown) != c.value) << "frame " << frame;
      EXPECT_FALSE(res.edited) << "frame " << frame;
      focused = res.view.as<View_Text_Input>()->focused;
      r.end();
    }
    EXPECT_EQ(focused, c.focused);
  }
}

TEST(TextInput, EditsOfAValueWithLineBreaksAreEdited) {
  struct Case {
    const char* what;
    void (*edit)(Field&);
    const char* want;
  } cases[] = {
      {"typing", [](Field& f) { f.type("c"); }, "abc"},
      {"backspace", [](Field& f) { f.key(Key::Backspace); }, "a"},
      {"select all and delete",
       [](Field& f) {
         f.key(Key::A, CTRL);
         f.key(Key::Delete);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Field f;
    f.value = "a\r\nb";
    f.focus();
    f.key(Key::End);
    EXPECT_EQ(f.changes, 0) << "focusing and moving the caret edit nothing";
    EXPECT_EQ(f.value, "a\r\nb");
    c.edit(f);
    EXPECT_TRUE(f.last.edited);
    EXPECT_EQ(f.value, c.want);
    // The next frame shows the new value as it is: no edit.
    f.frame();
    EXPECT_FALSE(f.last.edited);
    // Undo within the field is an edit too.
    f.key(Key::Z, CTRL);
    EXPECT_TRUE(f.last.edited);
    EXPECT_EQ(f.last.new_value, "ab");
  }
}

// Styles are clamped to the value as passed in (bounds moved back off UTF-8
// continuation bytes), then once more to the text without its line breaks, so
// no style reaches past the text.
TEST(TextInput, StylesClampToTheValueThenToTheSingleLineText) {
  struct Case {
    const char* value;
    int start, end;
    int want_start, want_end;  // -1: the style is dropped
  } cases[] = {
      {"abc", -5, 100, 0, 3},      {"abc", 2, 2, -1, -1},
      {"x\n\xC3\xA9", 3, 4, 1, 3},                            // inside the é of the value, then of "xé"
      {"a\r\nb", 0, 100, 0, 2},    {"a\r\nb", 2, 4, -1, -1},  // lies past the end of "ab"
      {"\xC3\xA9z", 1, 3, 0, 3},
  };
  for (const Case& c : cases) {
    rig::Rig r;
    r.begin();
    Text_Style style{};
    style.start = c.start;
    style.end = c.end;
    Text_Style styles[] = {style};
    Text_Input_Result res = _text_input_impl(&r.ctx, c.value, FIELD, {.width = 200, .styles = styles});
    const View_Text_Input* v = res.view.as<View_Text_Input>();
    ASSERT_NE(v, nullptr);
    SCOPED_TRACE(testing::Message() << c.value << " [" << c.start << "," << c.end << ")");
    if (c.want_start < 0) {
      EXPECT_TRUE(v->styles.empty());
    } else {
      ASSERT_EQ(v->styles.size(), 1u);
      EXPECT_EQ(v->styles[0].start, c.want_start);
      EXPECT_EQ(v->styles[0].end, c.want_end);
      EXPECT_LE(size_t(v->styles[0].end), v->text.size());
      EXPECT_EQ(v->styles[0].color, r.theme.fg) << "alpha 0 takes the foreground";
    }
    r.end();
  }
}

TEST(TextInput, TypingReplacesTheSelectionAsOneStep) {
  Field f;
  f.value = "abc";
  f.focus();
  f.key(Key::End);
  f.key(Key::Left, SHIFT);
  f.key(Key::Left, SHIFT);
  f.type("x");
  EXPECT_EQ(f.value, "ax");
  EXPECT_EQ(f.view().cursor_pos, 2);
  auto st = f.state();
  ASSERT_TRUE(widget_memory<Text_Input_Memory>(st).undo);
  EXPECT_EQ(widget_memory<Text_Input_Memory>(st).undo->undo.size(), 1u);
  EXPECT_EQ(widget_memory<Text_Input_Memory>(st).undo->last_kind, Edit_Kind::Other);
}

TEST(TextInput, TypingRunsMergeAndCaretMovesSplitThem) {
  Field f;
  f.focus();
  for (const char* c : {"h", "e", "l", "l", "o"}) f.type(c);
  EXPECT_EQ(f.value, "hello");
  EXPECT_EQ(widget_memory<Text_Input_Memory>(f.state()).undo->undo.size(), 1u);
  f.key(Key::Z, CTRL);
  EXPECT_EQ(f.value, "");
  f.key(Key::Y, CTRL);
  EXPECT_EQ(f.value, "hello");
  EXPECT_EQ(f.view().cursor_pos, 5);

  Field g;
  g.focus();
  g.type("a");
  g.key(Key::Left);
  g.key(Key::Right);
  g.type("b");
  EXPECT_EQ(widget_memory<Text_Input_Memory>(g.state()).undo->undo.size(), 2u);
  g.key(Key::Z, CTRL);
  EXPECT_EQ(g.value, "a");
}

TEST(TextInput, BackspaceAndDeleteStepsByKind) {
  Field f;
  f.value = "abcdef";
  f.focus();
  f.key(Key::End);
  f.key(Key::Backspace);
  f.key(Key::Backspace);
  EXPECT_EQ(f.value, "abcd");
  EXPECT_EQ(widget_memory<Text_Input_Memory>(f.state()).undo->undo.size(), 1u) << "two Backspaces are one step";
  f.key(Key::Home);
  f.key(Key::Delete);
  EXPECT_EQ(f.value, "bcd");
  EXPECT_EQ(widget_memory<Text_Input_Memory>(f.state()).undo->undo.size(), 2u)
      << "Delete after Backspace is a new step";
  // A new edit after undo empties the redo list.
  f.key(Key::Z, CTRL);
  EXPECT_EQ(f.value, "abcd");
  EXPECT_EQ(widget_memory<Text_Input_Memory>(f.state()).undo->redo.size(), 1u);
  f.type("z");
  EXPECT_TRUE(widget_memory<Text_Input_Memory>(f.state()).undo->redo.empty());
  f.key(Key::Y, CTRL);
  EXPECT_EQ(f.value, "zabcd") << "nothing to redo";
}

TEST(TextInput, EditingGoesByGraphemeClusters) {
  struct Case {
    const char* what;
    std::string text;
    std::string after_backspace;
    std::string after_delete;  // of the cluster after "x"
  } cases[] = {
      {"e + combining acute", "xe\xCC\x81", "x", "x"},
      {"flag (two regional indicators)", "x\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", "x", "x"},
      {"family emoji sequence", "x\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", "x", "x"},
      {"plain", "xab", "xa", "xb"},
      {"two-byte letter", "x\xC3\xA9", "x", "x"},
  };
  for (auto& c : cases) {
    Field f;
    f.value = c.text;
    f.focus();
    f.key(Key::End);
    f.key(Key::Backspace);
    EXPECT_EQ(f.value, c.after_backspace) << c.what;
    // Delete from the front of the same cluster removes it whole as well.
    Field g;
    g.value = c.text;
    g.focus();
    g.key(Key::Home);
    g.key(Key::Right);
    g.key(Key::Delete);
    EXPECT_EQ(g.value, c.after_delete) << c.what;
    // Left from the end lands on the cluster's start.
    Field h;
    h.value = c.text;
    h.focus();
    h.key(Key::End);
    h.key(Key::Left);
    EXPECT_EQ(h.view().cursor_pos, int(c.after_backspace.size())) << c.what;
  }
}

std::string g_clipboard;
std::string clip_get() { return g_clipboard; }
void clip_set(const std::string& s) { g_clipboard = s; }

TEST(TextInput, ClipboardCopyCutPasteNeverInsertsALineFeed) {
  text_input_set_clipboard({clip_get, clip_set});
  Field f;
  f.value = "hello world";
  f.focus();
  f.key(Key::A, CTRL);
  f.key(Key::C, CTRL);
  EXPECT_EQ(g_clipboard, "hello world");
  f.key(Key::End);
  f.key(Key::Left, SHIFT);
  f.key(Key::Left, SHIFT);
  f.key(Key::X, CTRL);
  EXPECT_EQ(g_clipboard, "ld");
  EXPECT_EQ(f.value, "hello wor");
  g_clipboard = "one\r\ntwo\nthree\rfour";
  f.key(Key::V, CTRL);
  EXPECT_EQ(f.value, "hello woronetwothreefour");
  EXPECT_EQ(f.value.find('\n'), std::string::npos);
  g_clipboard = "";
  f.key(Key::V, CTRL);
  EXPECT_EQ(f.value, "hello woronetwothreefour");
  text_input_set_clipboard({});
}

// A chord pressed and released within one pass: by the pass's end no
// modifier is held, but each key went down with its own. Select all, paste
// and the shifted caret keys still act as chords.
TEST(TextInput, AQuickChordWithinOnePassStillCounts) {
  text_input_set_clipboard({clip_get, clip_set});
  Field f;
  f.value = "Title";
  f.focus();
  auto quick = [&](Key k, Modifiers m) {
    f.r.input.keys_pressed.add(k);
    f.r.input.pressed_mods[size_t(k)] = m;
    f.r.input.modifiers = 0;
    f.frame();
  };
  quick(Key::A, CTRL);
  f.type("Heading");
  EXPECT_EQ(f.value, "Heading") << "the quick Ctrl+A selected the whole text";
  g_clipboard = " One";
  quick(Key::V, CTRL);
  EXPECT_EQ(f.value, "Heading One");
  quick(Key::Left, SHIFT);
  quick(Key::Left, SHIFT);
  quick(Key::C, CTRL);
  EXPECT_EQ(g_clipboard, "ne");
  quick(Key::Z, CTRL);
  EXPECT_EQ(f.value, "Heading") << "the quick Ctrl+Z undid the paste";
  text_input_set_clipboard({});
}

TEST(TextInput, AllocationFailureKeepsTheValue) {
  Field f;
  f.value = "keep";
  f.focus();
  f.key(Key::End);
  int before = f.changes;
  text_input_fail_allocations(1);
  f.type("x");
  EXPECT_EQ(f.value, "keep");
  EXPECT_FALSE(f.last.changed);
  EXPECT_EQ(f.changes, before);
  text_input_fail_allocations(1);
  f.key(Key::Backspace);
  EXPECT_EQ(f.value, "keep");
  f.type("!");
  EXPECT_EQ(f.value, "keep!") << "works again once memory is back";
  text_input_fail_allocations(0);
}

TEST(TextInput, EscapeClearsThenUnfocuses) {
  Field f;
  f.escape_clears = true;
  f.value = "abc";
  f.focus();
  f.key(Key::Escape);
  EXPECT_EQ(f.value, "");
  EXPECT_TRUE(f.view().focused);
  f.key(Key::Escape);
  EXPECT_FALSE(f.view().focused);
  EXPECT_EQ(f.r.store.focused_id, 0u);

  Field g;
  g.value = "abc";
  g.focus();
  g.key(Key::Escape);
  EXPECT_EQ(g.value, "abc");
  EXPECT_FALSE(g.view().focused);
}

TEST(TextInput, ClearButtonEmptiesWithoutFocusing) {
  Field f;
  f.clear_button = true;
  f.value = "abc";
  f.frame();
  EXPECT_TRUE(f.view().show_clear);
  f.r.move(195, 15);
  f.frame();
  EXPECT_TRUE(f.view().clear_hovered);
  f.r.press();
  f.frame();
  EXPECT_EQ(f.value, "");
  EXPECT_EQ(f.r.store.focused_id, 0u);
  EXPECT_FALSE(f.view().show_clear);
}

TEST(TextInput, FocusTextInputRequestAndClickOutside) {
  Field f;
  f.value = "abc";
  f.focus();
  EXPECT_TRUE(f.view().focused);
  EXPECT_TRUE(f.r.store.wants_text_input);
  f.r.move(500, 500);
  f.r.press();
  f.frame();
  EXPECT_FALSE(f.view().focused);
  f.r.release();
  f.r.type("z");
  f.frame();
  EXPECT_EQ(f.value, "abc") << "an unfocused field ignores typing";
}

TEST(TextInput, InvalidWithErrorIsAColumn) {
  rig::Rig r;
  Text_Input_Result a = _text_input_impl(&r.ctx, "x", FIELD, {.width = 120, .invalid = true, .error = "Name taken"});
  ASSERT_EQ(a.view.kind(), View_Kind::Stack);
  EXPECT_EQ(a.view.as<View_Stack>()->children.size(), 2u);
  Text_Input_Result b = _text_input_impl(&r.ctx, "x", FIELD, {.width = 120, .invalid = true, .error = ""});
  ASSERT_EQ(b.view.kind(), View_Kind::Text_Input);
  EXPECT_EQ(b.view.as<View_Text_Input>()->color_border, r.theme.danger);
  EXPECT_EQ(b.view.as<View_Text_Input>()->height, 8 * 2 + 14 + 6);
  orvel::temp_reset();
}

TEST(TextInput, DoubleAndTripleClickSelect) {
  Field f;
  f.value = "foo_bar baz";
  f.frame();
  f.r.move(1, 5);  // index 0 without a renderer
  f.r.press(2);
  f.frame();
  EXPECT_EQ(f.view().selection_anchor, 0);
  EXPECT_EQ(f.view().cursor_pos, 7) << "the underscore joins the identifier";
  f.r.release();
  f.frame();
  f.r.press(3);
  f.frame();
  EXPECT_EQ(f.view().selection_anchor, 0);
  EXPECT_EQ(f.view().cursor_pos, 11);
}

TEST(TextInput, StringHelpers) {
  EXPECT_EQ(string_insert_at("abc", 1, "XY").value(), "aXYbc");
  EXPECT_EQ(string_insert_at("abc", 3, "!").value(), "abc!");
  EXPECT_EQ(string_remove_range("abcdef", 1, 3).value(), "adef");
  EXPECT_EQ(single_line("a\r\nb\rc\nd"), "abcd");
  EXPECT_EQ(resolve_click_idx(nullptr, "abc", 14, 30), 0);
}

}  // namespace
