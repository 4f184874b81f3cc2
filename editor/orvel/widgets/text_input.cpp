// The single-line text field: pointer and keyboard editing, clipboard,
// undo history, and the view record the painter draws.
#include "orvel/widgets/text_input.h"

#include "base/utf8.h"

#include <SDL.h>

#include <algorithm>
#include <new>

#include "orvel/core/temp_arena.h"
#include "orvel/text/text.h"
#include "orvel/widgets/undo.h"
#include "vexa/vexa.h"

namespace orvel {

namespace {

Clipboard_Hooks g_clip;
thread_local int g_fail_allocs = 0;

std::string sdl_clip_get() {
  std::string out;
  if (char* c = SDL_GetClipboardText()) {
    out = c;
    SDL_free(c);
  }
  return out;
}
void sdl_clip_set(const std::string& s) { SDL_SetClipboardText(s.c_str()); }

std::string clip_get() { return g_clip.get ? g_clip.get() : sdl_clip_get(); }
void clip_set(const std::string& s) { g_clip.set ? g_clip.set(s) : sdl_clip_set(s); }

bool alloc_should_fail() {
  if (g_fail_allocs > 0) {
    --g_fail_allocs;
    return true;
  }
  return false;
}

bool is_word_byte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

}  // namespace

void text_input_focus_select_all(Widget_Store& store, Widget_ID id, std::string_view text) {
  store.focused_id = id;
  Text_Input_Memory& mem = widget_memory<Text_Input_Memory>(widget_use(store, id, Widget_Kind::Text_Input));
  mem.selection_anchor = 0;
  mem.cursor_pos = int(text.size());
}

void text_input_set_clipboard(Clipboard_Hooks hooks) { g_clip = hooks; }
std::string text_input_clipboard_text() { return clip_get(); }
void text_input_fail_allocations(int n) { g_fail_allocs = n; }

std::optional<std::string> string_insert_at(std::string_view text, size_t pos, std::string_view ins) {
  if (pos > text.size()) pos = text.size();
  try {
    if (alloc_should_fail()) throw std::bad_alloc();
    std::string out;
    out.reserve(text.size() + ins.size());
    out.append(text.substr(0, pos));
    out.append(ins);
    out.append(text.substr(pos));
    return out;
  } catch (const std::bad_alloc&) { return std::nullopt; } catch (const std::length_error&) {
    return std::nullopt;
  }
}

std::optional<std::string> string_remove_range(std::string_view text, size_t from, size_t to) {
  to = std::min(to, text.size());
  from = std::min(from, to);
  try {
    if (alloc_should_fail()) throw std::bad_alloc();
    std::string out;
    out.reserve(text.size() - (to - from));
    out.append(text.substr(0, from));
    out.append(text.substr(to));
    return out;
  } catch (const std::bad_alloc&) { return std::nullopt; }
}

std::string single_line(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const ambervane::Utf8_Decoded d = ambervane::utf8_decode(text, i);
    if (d.cp == '\t' || !ambervane::utf8_is_control(d.cp)) out.append(text.substr(i, size_t(d.width)));
    i += size_t(d.width);
  }
  return out;
}

namespace {

// Bytes of the line break at text[i]: 2 for a carriage return and line feed,
// 1 for either alone, 0 for any other byte.
size_t break_at(std::string_view text, size_t i) {
  if (text[i] == '\n') return 1;
  if (text[i] == '\r') return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
  return 0;
}

}  // namespace

std::string text_input_shown(std::string_view text) {
  if (text.find_first_of("\r\n") == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size();) {
    size_t b = break_at(text, i);
    if (b == 0) {
      out += text[i++];
    } else {
      out += kLineBreakMark;
      i += b;
    }
  }
  return out;
}

int text_input_shown_offset(std::string_view text, int pos) {
  size_t end = size_t(std::clamp(pos, 0, int(text.size())));
  int shown = 0;
  for (size_t i = 0; i < end;) {
    size_t b = break_at(text, i);
    if (b == 0) {
      shown++;
      i++;
      continue;
    }
    if (i + b > end) break;  // between a carriage return and its line feed
    shown += int(kLineBreakMark.size());
    i += b;
  }
  return shown;
}

int text_input_text_offset(std::string_view text, int shown_pos) {
  int shown = 0;
  size_t i = 0;
  while (i < text.size() && shown < shown_pos) {
    size_t b = break_at(text, i);
    if (b == 0) {
      shown++;
      i++;
      continue;
    }
    if (shown + int(kLineBreakMark.size()) > shown_pos) break;  // inside the mark
    shown += int(kLineBreakMark.size());
    i += b;
  }
  return int(i);
}

int grapheme_prev(std::string_view text, int pos) {
  if (pos <= 0) return 0;
  pos = std::min(pos, int(text.size()));
  vexa::Grapheme_Iterator it{text, 0};
  size_t s = 0, e = 0;
  int best = 0;
  while (vexa::grapheme_iter_next(it, s, e)) {
    if (int(s) >= pos) break;
    best = int(s);
  }
  return std::min(best, pos - 1);
}

int grapheme_next(std::string_view text, int pos) {
  int n = int(text.size());
  if (pos >= n) return n;
  pos = std::max(pos, 0);
  vexa::Grapheme_Iterator it{text, 0};
  size_t s = 0, e = 0;
  while (vexa::grapheme_iter_next(it, s, e)) {
    if (int(e) > pos) return std::max(int(e), pos + 1);
  }
  return std::min(pos + 1, n);
}

int resolve_click_idx(Renderer* r, std::string_view text, float font_size, float x, std::span<const Text_Style> styles,
                      float* width) {
  if (width) *width = 0;
  if (x <= 0 || text.empty() || !r) return 0;
  float prev_w = 0;
  int prev = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t b = vexa::utf8_next(text, i);
    float w = styles.empty() ? measure_text(r, text.substr(0, b), font_size, 0).w
                             : styled_width(r, text, 0, int(b), styles, 0, font_size);
    if (width) *width = w;
    if (w >= x) return (w - x) > (x - prev_w) ? prev : int(b);
    prev = int(b);
    prev_w = w;
    i = b;
  }
  return int(text.size());
}

namespace {

// One frame of a field: the call's options with the theme's defaults
// applied, the working text, caret and selection, and what the steps found.
// The steps below run in order over it; only write_back touches the store.
struct Text_Input_Frame {
  Ctx_Base* ctx = nullptr;
  Widget_Store* store = nullptr;
  const Theme* t = nullptr;
  Renderer* r = nullptr;
  Input* in = nullptr;
  const Text_Input_Options* o = nullptr;
  std::string_view value;
  Widget_ID id = 0;
  Widget_State* st = nullptr;
  Text_Input_Memory* mem = nullptr;
  // Defaults.
  float fs = 0, h = 0, lh = 0;
  Vec2 pad;
  Color c_bg, c_fg, c_border;
  std::span<const Text_Style> styles;
  // The working text, line breaks included; base is the value (the reference
  // of undo and of "edited").
  std::string text, base;
  int caret = 0, anchor = 0, caret0 = 0, anchor0 = 0;
  Edit_Kind kind = Edit_Kind::None;
  bool focused = false;
  Vec2 m;
  bool clear_hovered = false;
  bool press_consumed = false;
  bool skip_keys = false;
  bool undo_step = false;
};

void apply_defaults(Text_Input_Frame& f) {
  const Theme& t = *f.t;
  const Text_Input_Options& o = *f.o;
  f.fs = or_num(o.font_size, t.font_base);
  f.pad = Vec2{or_num(o.padding.x, t.spacing_md), or_num(o.padding.y, t.spacing_sm)};
  f.c_bg = or_alpha(o.bg, t.surface);
  f.c_fg = or_alpha(o.fg, t.fg);
  f.c_border = o.border.a != 0 ? o.border : (o.invalid ? t.danger : t.primary);
  f.h = or_num(o.height, 2 * f.pad.y + f.fs + 6);
}

// Styles clamped to txt and to its code point boundaries; unset colours take
// the text colour.
std::span<const Text_Style> clamp_styles(const Text_Input_Frame& f, std::span<const Text_Style> in,
                                         std::string_view txt) {
  Text_Style* arr = temp_array<Text_Style>(in.size());
  size_t n = 0;
  int len = int(txt.size());
  for (const Text_Style& s : in) {
    Text_Style o = s;
    o.start = std::clamp(o.start, 0, len);
    o.end = std::clamp(o.end, 0, len);
    o.start = int(vexa::utf8_floor(txt, size_t(o.start)));
    o.end = int(vexa::utf8_floor(txt, size_t(o.end)));
    if (o.start >= o.end) continue;
    if (o.color.a == 0) o.color = f.c_fg;
    arr[n++] = o;
  }
  return std::span<const Text_Style>{arr, n};
}

// The styles, clamped to the value, and the value as the working text. The
// value is kept whole: a line break in it is part of the text (a dialogue
// line or a label on two lines), shown as a mark, never removed unasked.
void load_value(Text_Input_Frame& f) {
  if (!f.o->styles.empty()) f.styles = clamp_styles(f, f.o->styles, f.value);
  f.text = std::string(f.value);
  f.base = f.text;
}

// The working text as the field shows it, with the styles moved onto it; each
// line break mark gets a muted style of its own, listed first so that it wins
// over a caller's style on the same bytes. Without a line break (nearly every
// field, every frame) it is the working text itself, copied nowhere; with one,
// the shown text lives for the frame.
struct Shown_Text {
  std::string_view text;
  std::span<const Text_Style> styles;
};

Shown_Text shown_text(const Text_Input_Frame& f) {
  if (f.text.find_first_of("\r\n") == std::string::npos) return {f.text, f.styles};
  Shown_Text out{temp_string(text_input_shown(f.text)), f.styles};
  size_t breaks = 0;  // line feeds, and carriage returns without one after them
  for (size_t i = 0; i < f.text.size(); i++)
    if (f.text[i] == '\n' || (f.text[i] == '\r' && break_at(f.text, i) == 1)) breaks++;
  Text_Style* arr = temp_array<Text_Style>(breaks + f.styles.size());
  size_t n = 0;
  const int mark = int(kLineBreakMark.size());
  int shown = 0;
  for (size_t i = 0; i < f.text.size();) {
    size_t b = break_at(f.text, i);
    if (b == 0) {
      shown++;
      i++;
      continue;
    }
    Text_Style m{};
    m.start = shown;
    m.end = shown + mark;
    m.color = f.t->fg_muted;
    arr[n++] = m;
    shown += mark;
    i += b;
  }
  for (const Text_Style& s : f.styles) {
    Text_Style m = s;
    m.start = text_input_shown_offset(f.text, s.start);
    m.end = text_input_shown_offset(f.text, s.end);
    if (m.start < m.end) arr[n++] = m;
  }
  out.styles = {arr, n};
  return out;
}

// Focus registration and the remembered caret and selection.
void load_state(Text_Input_Frame& f) {
  widget_make_focusable(*f.store, f.id, 0);
  f.st = &widget_use(*f.store, f.id, Widget_Kind::Text_Input);
  f.mem = &widget_memory<Text_Input_Memory>(*f.st);
  f.focused = f.store->focused_id == f.id;
  int len = int(f.text.size());
  f.caret = f.caret0 = std::clamp(f.mem->cursor_pos, 0, len);
  f.anchor = f.anchor0 = std::clamp(f.mem->selection_anchor, 0, len);
  f.m = mouse_of(f.ctx);
}

// An edit: text[lo:hi] replaced by ins. A failed allocation keeps the text as
// it was and reports nothing.
bool replace_range(Text_Input_Frame& f, int lo, int hi, std::string_view ins, Edit_Kind k) {
  std::optional<std::string> cut = string_remove_range(f.text, size_t(lo), size_t(hi));
  if (!cut) return false;
  std::optional<std::string> next = string_insert_at(*cut, size_t(lo), ins);
  if (!next) return false;
  f.text = std::move(*next);
  f.caret = f.anchor = lo + int(ins.size());
  f.kind = k;
  return true;
}

// The clear button at the right end: a press over it empties the field and
// is not a press in the text.
void clear_button_step(Text_Input_Frame& f) {
  const Widget_State& st = *f.st;
  if (!(f.o->clear_button && !f.text.empty()) || !rect_positive(st.last_rect)) return;
  Rect lr = st.last_rect;
  float zone_w = f.t->spacing_sm + f.fs;
  Rect zone{lr.x + lr.w - zone_w - 0.5f * f.pad.x, lr.y, zone_w + 0.5f * f.pad.x, lr.h};
  bool inside = rect_contains(zone, f.m);
  if (inside && rect_positive(st.clip_rect)) inside = rect_contains(st.clip_rect, f.m);
  f.clear_hovered = inside;
  if (inside && left_pressed(f.ctx)) {
    if (replace_range(f, 0, int(f.text.size()), {}, Edit_Kind::Other)) f.caret = f.anchor = 0;
    f.press_consumed = true;
  }
}

void measure_line(Text_Input_Frame& f) {
  f.lh = f.r ? measure_text(f.r, "Ag", f.fs, 0).h : f.fs;
  if (f.lh <= 0) f.lh = f.fs;
}

// The word (or the run of non-word bytes) under byte i becomes the selection.
void select_word_at(Text_Input_Frame& f, int i) {
  int n = int(f.text.size());
  if (n <= 0) return;
  bool cls = is_word_byte((unsigned char)f.text[std::min(i, n - 1)]);
  int a = std::min(i, n);
  while (a > 0 && is_word_byte((unsigned char)f.text[a - 1]) == cls) a--;
  int b = a;
  while (b < n && is_word_byte((unsigned char)f.text[b]) == cls) b++;
  f.anchor = a;
  f.caret = b;
}

// The offset in the working text nearest to x, measured on the text as shown.
int click_index(const Text_Input_Frame& f, float x) {
  Shown_Text sh = shown_text(f);
  return text_input_text_offset(f.text, resolve_click_idx(f.r, sh.text, f.fs, x, sh.styles));
}

// Presses place the caret (one click), select a word (two) or everything
// (three); a held press drags the selection; a press elsewhere unfocuses.
void pointer_step(Text_Input_Frame& f) {
  Text_Input_Memory& mem = *f.mem;
  float click_x = f.m.x - (f.st->last_rect.x + f.pad.x);
  if (left_pressed(f.ctx) && !f.press_consumed && !f.o->disabled) {
    if (widget_hovered(*f.store, f.id)) {
      f.store->focused_id = f.id;
      f.focused = true;
      int i = click_index(f, click_x);
      int clicks = f.in ? f.in->mouse_click_count[0] : 1;
      if (clicks > 2) {
        f.anchor = 0;
        f.caret = int(f.text.size());
        mem.mouse_selecting = false;
      } else if (clicks == 2) {
        select_word_at(f, i);
        mem.mouse_selecting = false;
      } else {
        f.caret = i;
        if (!mod_held(f.ctx, Modifier::Shift)) f.anchor = i;
        mem.mouse_selecting = true;
      }
    } else if (f.focused) {
      f.store->focused_id = 0;
      f.focused = false;
      f.skip_keys = true;
    }
  }
  if (mem.mouse_selecting && left_held(f.ctx) && !left_pressed(f.ctx)) f.caret = click_index(f, click_x);
  if (left_released(f.ctx)) mem.mouse_selecting = false;
}

// Undo and redo: true when the history had a step to take. Ctrl+Shift+Z is
// the other common redo chord (the one menus show beside Ctrl+Y), so it
// redoes rather than taking one more step back.
bool history_step(Text_Input_Frame& f) {
  bool ctrlZ = key_pressed_with(f.ctx, Key::Z, Modifier::Ctrl);
  bool shiftZ = key_pressed_with(f.ctx, Key::Z, Modifier::Shift);
  bool undo = ctrlZ && !shiftZ;
  bool redo = key_pressed_with(f.ctx, Key::Y, Modifier::Ctrl) || (ctrlZ && shiftZ);
  if (!undo && !redo) return false;
  Undo_Entry cur{f.text, f.caret, f.anchor};
  if (!(undo ? undo_undo(*f.mem->undo, cur) : undo_redo(*f.mem->undo, cur))) return false;
  f.text = std::move(cur.text);
  f.caret = cur.cursor;
  f.anchor = cur.anchor;
  return f.undo_step = true;
}

// Typing, the clipboard, deletion, caret keys and Escape, for a focused field.
void keyboard_step(Text_Input_Frame& f) {
  Ctx_Base* ctx = f.ctx;
  if (!f.focused || f.skip_keys || f.o->disabled || !f.in) return;
  f.store->wants_text_input = true;
  if (!f.mem->undo) f.mem->undo = undo_stack_new();
  if (history_step(f)) return;
  // Each key with the modifiers it went down with: a quick chord may be
  // released within the pass.
  auto withCtrl = [ctx](Key k) { return key_pressed_with(ctx, k, Modifier::Ctrl); };
  auto withShift = [ctx](Key k) { return key_pressed_with(ctx, k, Modifier::Shift); };
  const bool ctrl =
      mod_held(ctx, Modifier::Ctrl) || withCtrl(Key::A) || withCtrl(Key::C) || withCtrl(Key::X) || withCtrl(Key::V);
  int& caret = f.caret;
  int& anchor = f.anchor;
  std::string& text = f.text;
  auto lo = [&] { return std::min(caret, anchor); };
  auto hi = [&] { return std::max(caret, anchor); };
  if (withCtrl(Key::A)) {
    anchor = 0;
    caret = int(text.size());
  }
  if (ctrl) {
    if ((withCtrl(Key::C) || withCtrl(Key::X)) && lo() != hi()) {
      clip_set(text.substr(size_t(lo()), size_t(hi() - lo())));
      if (withCtrl(Key::X)) replace_range(f, lo(), hi(), {}, Edit_Kind::Other);
    }
    if (withCtrl(Key::V)) {
      // A single-line field takes no new line break, pasted or typed (those
      // its value holds stay).
      std::string paste = single_line(clip_get());
      if (!paste.empty()) replace_range(f, lo(), hi(), paste, Edit_Kind::Other);
    }
  } else if (!f.in->text.empty()) {
    std::string typed = single_line(f.in->text);
    bool had_sel = lo() != hi();
    if (!typed.empty())
      replace_range(f, lo(), hi(), typed, had_sel ? Edit_Kind::Type_Over : Edit_Kind::Type);
    else if (had_sel)
      replace_range(f, lo(), hi(), {}, Edit_Kind::Other);
  }
  if (key_pressed(ctx, Key::Backspace)) {
    if (lo() != hi())
      replace_range(f, lo(), hi(), {}, Edit_Kind::Other);
    else if (caret > 0)
      replace_range(f, grapheme_prev(text, caret), caret, {}, Edit_Kind::Back);
  }
  if (key_pressed(ctx, Key::Delete)) {
    if (lo() != hi())
      replace_range(f, lo(), hi(), {}, Edit_Kind::Other);
    else if (caret < int(text.size()))
      replace_range(f, caret, grapheme_next(text, caret), {}, Edit_Kind::Del);
  }
  if (key_pressed(ctx, Key::Left)) {
    const bool shift = withShift(Key::Left);
    if (!shift && lo() != hi())
      caret = lo();
    else if (caret > 0)
      caret = grapheme_prev(text, caret);
    if (!shift) anchor = caret;
  }
  if (key_pressed(ctx, Key::Right)) {
    const bool shift = withShift(Key::Right);
    if (shift || lo() == hi()) {
      if (caret < int(text.size())) caret = grapheme_next(text, caret);
    } else {
      caret = hi();
    }
    if (!shift) anchor = caret;
  }
  if (key_pressed(ctx, Key::Home) || key_pressed(ctx, Key::End)) {
    const Key k = key_pressed(ctx, Key::End) ? Key::End : Key::Home;
    caret = k == Key::End ? int(text.size()) : 0;
    if (!withShift(k)) anchor = caret;
  }
  if (key_pressed(ctx, Key::Escape)) {
    if (f.o->escape_clears && !text.empty()) {
      if (replace_range(f, 0, int(text.size()), {}, Edit_Kind::Other)) caret = anchor = 0;
    } else {
      f.store->focused_id = 0;
      f.focused = false;
      anchor = caret;
    }
  }
}

// A changed text pushes the state before it; a moved caret alone ends the
// current typing run.
void record_undo(Text_Input_Frame& f) {
  if (!f.mem->undo || f.undo_step) return;
  if (f.text != f.base) {
    undo_push(*f.mem->undo, Undo_Entry{f.base, f.caret0, f.anchor0},
              f.kind == Edit_Kind::None ? Edit_Kind::Other : f.kind);
  } else if (f.caret != f.caret0 || f.anchor != f.anchor0) {
    f.mem->undo->last_kind = Edit_Kind::Other;
  }
}

void write_back(Text_Input_Frame& f) {
  int len = int(f.text.size());
  f.caret = std::clamp(f.caret, 0, len);
  f.anchor = std::clamp(f.anchor, 0, len);
  Text_Input_Memory& mem = *f.mem;
  mem.cursor_pos = f.caret;
  mem.selection_anchor = f.anchor;
  mem.scroll_y = 0;
  mem.content_h = 0;
  mem.tg_text = f.text;
  mem.tg_fs = f.fs;
  mem.tg_font = 0;
  mem.tg_pad = f.pad;
  mem.tg_line_h = f.lh;
  mem.tg_stride = f.lh + f.o->line_spacing;
  mem.tg_multiline = false;
}

Text_Input_Result build_view(const Text_Input_Frame& f) {
  const Theme& t = *f.t;
  const Text_Input_Options& o = *f.o;
  std::string_view out_text = temp_string(f.text);
  Shown_Text sh = shown_text(f);
  const bool breaks = sh.text.size() != f.text.size();
  std::string_view shown = breaks ? sh.text : out_text;
  auto at = [&](int pos) { return breaks ? text_input_shown_offset(f.text, pos) : pos; };
  std::span<const Text_Mark> out_marks;
  if (!o.marks.empty()) {
    Text_Mark* arr = temp_array<Text_Mark>(o.marks.size());
    for (size_t i = 0; i < o.marks.size(); i++) {
      arr[i] = o.marks[i];
      if (breaks) {
        arr[i].start = at(arr[i].start);
        arr[i].end = at(arr[i].end);
      }
      if (arr[i].color.a == 0)
        arr[i].color =
            arr[i].style == Mark_Style::Highlight ? Color{t.primary.r, t.primary.g, t.primary.b, 0.25f} : t.danger;
    }
    out_marks = {arr, o.marks.size()};
  }
  int len = int(shown.size());
  Visual_Line* vl = temp_array<Visual_Line>(1);
  vl[0] = Visual_Line{0, len, false};

  View_Text_Input v;
  v.id = f.id;
  v.text = shown;
  v.placeholder = o.placeholder;
  v.color_bg = f.c_bg;
  v.color_fg = f.c_fg;
  v.color_placeholder = t.fg_muted;
  v.color_border = f.c_border;
  v.color_border_idle = t.border;
  v.color_caret = f.c_fg;
  v.color_selection = t.selection;
  v.color_track = t.surface;
  v.color_thumb = t.fg_muted;
  v.radius = t.radius_sm;
  v.padding = f.pad;
  v.font_size = f.fs;
  v.font = 0;
  v.width = o.width;
  v.height = f.h;
  v.focused = f.focused;
  v.cursor_pos = at(f.caret);
  v.selection_anchor = at(f.anchor);
  v.multiline = false;
  v.content_h = f.lh;
  v.visual_lines = {vl, 1};
  v.marks = out_marks;
  v.styles = sh.styles;
  v.invalid = o.invalid;
  v.sb_dragging = f.st->pressed;
  v.show_clear = o.clear_button && !f.text.empty();
  v.clear_hovered = f.clear_hovered;

  Text_Input_Result res;
  res.new_value = out_text;
  res.changed = out_text != f.value;
  res.edited = f.text != f.base;
  if (o.invalid && !o.error.empty()) {
    View_Text e;
    e.str = o.error;
    e.color = t.danger;
    e.size = t.font_sm;
    e.max_width = o.width - 4;
    res.view = col({View(v), View(e)}, 4);
  } else {
    res.view = v;
  }
  return res;
}

}  // namespace

// Font, multiline, wrap, password, max_chars, min_lines and max_lines are
// accepted for the multi-line field; this single-line field does not use them.
Text_Input_Result _text_input_impl(Ctx_Base* ctx, std::string_view value, Widget_ID id, const Text_Input_Options& o) {
  Text_Input_Frame f;
  f.ctx = ctx;
  f.store = ctx->widgets;
  f.t = ctx->theme;
  f.r = ctx->renderer;
  f.in = ctx->input;
  f.o = &o;
  f.value = value;
  f.id = id;
  apply_defaults(f);
  load_value(f);
  load_state(f);
  clear_button_step(f);
  measure_line(f);
  pointer_step(f);
  keyboard_step(f);
  record_undo(f);
  write_back(f);
  return build_view(f);
}

}  // namespace orvel
