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

const std::string MARK(kLineBreakMark);

// A value with line breaks is returned as it is and shown with a mark for
// each break, so nothing is changed or edited by showing it, even while the
// field has the focus; typing, deleting or undoing in it is an edit.
TEST(TextInput, ShowingAValueWithLineBreaksKeepsThemAsMarks) {
  struct Case {
    const char* what;
    const char* value;
    bool focused;
    std::string shown;
  } cases[] = {
      {"line feed", "a\nb", false, "a" + MARK + "b"},
      {"carriage return and line feed: one break, one mark", "a\r\nb", false, "a" + MARK + "b"},
      {"lone carriage return", "a\rb", false, "a" + MARK + "b"},
      {"line feeds only", "\n\n", false, MARK + MARK},
      {"focused with a line feed", "first\nsecond", true, "first" + MARK + "second"},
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
      EXPECT_EQ(res.new_value, c.value) << "frame " << frame;
      EXPECT_FALSE(res.changed) << "frame " << frame;
      EXPECT_FALSE(res.edited) << "frame " << frame;
      const View_Text_Input* v = res.view.as<View_Text_Input>();
      EXPECT_EQ(v->text, c.shown) << "frame " << frame;
      ASSERT_EQ(v->visual_lines.size(), 1u);
      EXPECT_EQ(v->visual_lines[0].end, int(c.shown.size())) << "one painted line";
      focused = v->focused;
      r.end();
    }
    EXPECT_EQ(focused, c.focused);
  }
}

// Each mark is drawn in the muted colour; text around it keeps the field's.
TEST(TextInput, LineBreakMarksAreMuted) {
  rig::Rig r;
  r.begin();
  Text_Input_Result res = _text_input_impl(&r.ctx, "a\nb\r\n", FIELD, {.width = 200});
  const View_Text_Input* v = res.view.as<View_Text_Input>();
  ASSERT_EQ(v->styles.size(), 2u);
  const int m = int(MARK.size());
  EXPECT_EQ(v->styles[0].start, 1);
  EXPECT_EQ(v->styles[0].end, 1 + m);
  EXPECT_EQ(v->styles[1].start, 2 + m);
  EXPECT_EQ(v->styles[1].end, 2 + 2 * m);
  EXPECT_EQ(v->styles[0].color, r.theme.fg_muted);
  r.end();
}

// A keystroke elsewhere in the text keeps its line breaks; a break goes only
// when the user deletes its mark.
TEST(TextInput, EditsOfAValueWithLineBreaksKeepThem) {
  struct Case {
    const char* what;
    void (*edit)(Field&);
    const char* want;
  } cases[] = {
      {"typing at the end", [](Field& f) { f.type("c"); }, "a\r\nbc"},
      {"backspace at the end", [](Field& f) { f.key(Key::Backspace); }, "a\r\n"},
      {"backspace right after the mark takes the whole break",
       [](Field& f) {
         f.key(Key::Left);
         f.key(Key::Backspace);
       },
       "ab"},
      {"delete before the mark takes the whole break",
       [](Field& f) {
         f.key(Key::Home);
         f.key(Key::Right);
         f.key(Key::Delete);
       },
       "ab"},
      {"typing before the mark",
       [](Field& f) {
         f.key(Key::Home);
         f.key(Key::Right);
         f.type("!");
       },
       "a!\r\nb"},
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
    // Undo within the field is an edit too, and brings the break back.
    f.key(Key::Z, CTRL);
    EXPECT_TRUE(f.last.edited);
    EXPECT_EQ(f.last.new_value, "a\r\nb");
  }
}

// The caret and selection are offsets in the text; the view carries them on
// the shown text, past each mark.
TEST(TextInput, CaretAndSelectionShowAfterTheMarks) {
  Field f;
  f.value = "ab\ncd";
  f.focus();
  f.key(Key::End);
  EXPECT_EQ(f.view().cursor_pos, int(4 + MARK.size()));
  f.key(Key::Left, SHIFT);
  f.key(Key::Left, SHIFT);
  f.key(Key::Left, SHIFT);
  EXPECT_EQ(widget_memory<Text_Input_Memory>(f.state()).cursor_pos, 2) << "the line feed is one step";
  EXPECT_EQ(f.view().cursor_pos, 2);
  EXPECT_EQ(f.view().selection_anchor, int(4 + MARK.size()));
}

TEST(TextInput, ShownOffsets) {
  struct Case {
    const char* what;
    const char* text;
    int pos, shown;
  } cases[] = {
      {"no break", "abc", 2, 2},
      {"before a line feed", "a\nb", 1, 1},
      {"after a line feed", "a\nb", 2, 1 + int(MARK.size())},
      {"between a carriage return and its line feed: before the mark", "a\r\nb", 2, 1},
      {"after the pair", "a\r\nb", 3, 1 + int(MARK.size())},
      {"past the end clamps", "a\n", 9, 1 + int(MARK.size())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(text_input_shown_offset(c.text, c.pos), c.shown);
  }
  EXPECT_EQ(text_input_shown("a\r\nb\rc\nd"), "a" + MARK + "b" + MARK + "c" + MARK + "d");
  // Back from the shown text: a mark's end is after the break, a byte inside
  // the mark goes to the break's start.
  EXPECT_EQ(text_input_text_offset("a\r\nb", 1 + int(MARK.size())), 3);
  EXPECT_EQ(text_input_text_offset("a\r\nb", 2), 1);
  EXPECT_EQ(text_input_text_offset("a\r\nb", 99), 4);
  EXPECT_EQ(text_input_text_offset("ab", 1), 1);
}

// Styles are clamped to the value (bounds moved back off UTF-8 continuation
// bytes) and follow it onto the shown text, after the marks' own styles.
TEST(TextInput, StylesClampToTheValueAndFollowItPastTheMarks) {
  const int M = int(MARK.size());
  struct Case {
    const char* value;
    int start, end;
    int want_start, want_end;  // on the shown text; -1: the style is dropped
    size_t marks;
  } cases[] = {
      {"abc", -5, 100, 0, 3, 0},
      {"abc", 2, 2, -1, -1, 0},
      {"x\n\xC3\xA9", 3, 4, 1 + M, 3 + M, 1},  // inside the é: from the é's start
      {"a\r\nb", 0, 100, 0, 2 + M, 1},
      {"a\r\nb", 2, 4, 1, 2 + M, 1},  // from within the pair: the mark's start
      {"\xC3\xA9z", 1, 3, 0, 3, 0},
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
      EXPECT_EQ(v->styles.size(), c.marks);
    } else {
      ASSERT_EQ(v->styles.size(), c.marks + 1);
      const Text_Style& got = v->styles.back();
      EXPECT_EQ(got.start, c.want_start);
      EXPECT_EQ(got.end, c.want_end);
      EXPECT_LE(size_t(got.end), v->text.size());
      EXPECT_EQ(got.color, r.theme.fg) << "alpha 0 takes the foreground";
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
  // The typing after it, a character a frame as a keyboard sends it, joins
  // that step: one undo gives the old value back.
  f.type("y");
  f.type("z");
  EXPECT_EQ(f.value, "axyz");
  EXPECT_EQ(widget_memory<Text_Input_Memory>(f.state()).undo->undo.size(), 1u);
  f.key(Key::Z, CTRL);
  EXPECT_EQ(f.value, "abc");
  // After a typing run, typing over a selection is a step of its own.
  f.key(Key::End);
  f.type("d");
  f.key(Key::Left, SHIFT);
  f.type("e");
  f.key(Key::Z, CTRL);
  EXPECT_EQ(f.value, "abcd");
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

// Ctrl+Shift+Z redoes like Ctrl+Y; with nothing to redo it does not undo
// either, so the chord never takes the text further back.
TEST(TextInput, CtrlShiftZRedoes) {
  Field f;
  f.value = "mid";
  f.focus();
  f.key(Key::End);
  f.type("z");
  f.key(Key::Home);
  f.type("a");
  EXPECT_EQ(f.value, "amidz");
  f.key(Key::Z, CTRL);
  EXPECT_EQ(f.value, "midz");
  f.key(Key::Z, CTRL | SHIFT);
  EXPECT_EQ(f.value, "amidz");
  f.key(Key::Z, CTRL | SHIFT);
  EXPECT_EQ(f.value, "amidz") << "nothing to redo";
  f.key(Key::Z, CTRL);
  f.key(Key::Z, CTRL);
  EXPECT_EQ(f.value, "mid");
  f.key(Key::Y, CTRL);
  f.key(Key::Z, CTRL | SHIFT);
  EXPECT_EQ(f.value, "amidz");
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

// Text pasted from another program may hold control characters: they show
// as nothing and a saved scene can't hold them, so the field keeps what
// shows (a tab included) and drops the rest.
TEST(TextInput, PasteDropsControlCharactersButTheTab) {
  text_input_set_clipboard({clip_get, clip_set});
  struct Case {
    const char* what;
    std::string clip, want;
  } cases[] = {
      {"bell, start of heading, escape and delete", "A\aB\001C\033D\177E", "ABCDE"},
      {"line breaks with a tab and a bell", "Line1\nLine2\tTab\aBell\r\nEnd", "Line1Line2\tTabBellEnd"},
      {"a NUL inside", std::string("a\0b", 3), "ab"},
      {"C1 controls (U+0085, U+009B)", "x\xc2\x85y\xc2\x9bz", "xyz"},
      {"no-break space and accents stay", "caf\xc3\xa9\xc2\xa0!", "caf\xc3\xa9\xc2\xa0!"},
      {"a byte that is no UTF-8 stays", "a\377b", "a\377b"},
      {"only controls: nothing pasted", "\x01\x02", ""},
  };
  for (const Case& c : cases) {
    Field f;
    f.value = "";
    f.focus();
    g_clipboard = c.clip;
    f.key(Key::V, CTRL);
    EXPECT_EQ(f.value, c.want) << c.what;
  }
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
  EXPECT_EQ(single_line("a\tb\033c"), "a\tbc") << "typed text keeps the tab, loses escape";
  EXPECT_EQ(resolve_click_idx(nullptr, "abc", 14, 30), 0);
}

}  // namespace
