// The single-line text field: pointer and keyboard editing, clipboard,
// undo history, and the view record the painter draws.
#include "orvel/widgets/text_input.h"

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

void text_input_set_clipboard(Clipboard_Hooks hooks) { g_clip = hooks; }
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
  for (size_t i = 0; i < text.size(); i++) {
    char c = text[i];
    if (c == '\r' || c == '\n') continue;  // "\r\n" and lone "\r" become "\n", then go
    out += c;
  }
  return out;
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

Text_Input_Result _text_input_impl(Ctx_Base* ctx, std::string_view value, Widget_ID id, std::string_view placeholder,
                                   float width, float height, float font_size, Font font, Vec2 padding, Color bg,
                                   Color fg, Color border, bool disabled, bool multiline, bool wrap, bool password,
                                   bool clear_button, bool escape_clears, bool invalid, std::string_view error,
                                   int max_chars, std::span<const Text_Mark> marks, std::span<const Text_Style> styles,
                                   float line_spacing, int min_lines, int max_lines) {
  Widget_Store& store = *ctx->widgets;
  const Theme& t = *ctx->theme;
  Renderer* r = ctx->renderer;
  Input* in = ctx->input;

  // 1. Defaults.
  float fs = or_num(font_size, t.font_base);
  Vec2 pad{or_num(padding.x, t.spacing_md), or_num(padding.y, t.spacing_sm)};
  Color c_bg = or_alpha(bg, t.surface);
  Color c_fg = or_alpha(fg, t.fg);
  Color c_border = border.a != 0 ? border : (invalid ? t.danger : t.primary);
  float h = or_num(height, 2 * pad.y + fs + 6);

  // 2. Styles, clamped to the value as passed in and to code point boundaries.
  auto clamp_styles = [&](std::span<const Text_Style> in, std::string_view txt) {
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
      if (o.color.a == 0) o.color = c_fg;
      arr[n++] = o;
    }
    return std::span<const Text_Style>{arr, n};
  };
  std::span<const Text_Style> norm_styles;
  if (!styles.empty()) norm_styles = clamp_styles(styles, value);

  // 4 (first half). The value as a single line; the reference for "changed" is
  // the value as passed in, for undo the normalised one.
  std::string text = value.find_first_of("\r\n") != std::string_view::npos ? single_line(value) : std::string(value);
  const std::string base = text;
  // Removing line breaks shortens the text: the styles are clamped once more so
  // that none reaches past its end (or into a code point).
  if (!norm_styles.empty() && text.size() != value.size()) norm_styles = clamp_styles(norm_styles, text);

  // 3. Focus registration and state.
  widget_make_focusable(store, id, 0);
  Widget_State st = widget_get(store, id, Widget_Kind::Text_Input);
  bool focused = store.focused_id == id;

  int len = int(text.size());
  int caret = std::clamp(st.cursor_pos, 0, len);
  int anchor = std::clamp(st.selection_anchor, 0, len);
  const int caret0 = caret, anchor0 = anchor;
  Edit_Kind kind = Edit_Kind::None;

  // Applies an edit: text[lo:hi] replaced by ins. A failed allocation keeps
  // the text as it was and reports nothing.
  auto replace = [&](int lo, int hi, std::string_view ins, Edit_Kind k) -> bool {
    std::optional<std::string> cut = string_remove_range(text, size_t(lo), size_t(hi));
    if (!cut) return false;
    std::optional<std::string> next = string_insert_at(*cut, size_t(lo), ins);
    if (!next) return false;
    text = std::move(*next);
    caret = anchor = lo + int(ins.size());
    kind = k;
    return true;
  };

  // 5. Clear button.
  bool show_clear = clear_button && !text.empty();
  bool clear_hovered = false;
  bool press_consumed = false;
  Vec2 m = mouse_of(ctx);
  if (show_clear && rect_positive(st.last_rect)) {
    Rect lr = st.last_rect;
    float zone_w = t.spacing_sm + fs;
    Rect zone{lr.x + lr.w - zone_w - 0.5f * pad.x, lr.y, zone_w + 0.5f * pad.x, lr.h};
    bool inside = rect_contains(zone, m);
    if (inside && rect_positive(st.clip_rect)) inside = rect_contains(st.clip_rect, m);
    clear_hovered = inside;
    if (inside && left_pressed(ctx)) {
      if (replace(0, int(text.size()), {}, Edit_Kind::Other)) { caret = anchor = 0; }
      press_consumed = true;
    }
  }

  // 6. Line height.
  float lh = r ? measure_text(r, "Ag", fs, 0).h : fs;
  if (lh <= 0) lh = fs;

  // 7. Pointer.
  bool skip_keys = false;
  float click_x = m.x - (st.last_rect.x + pad.x);
  if (left_pressed(ctx) && !press_consumed && !disabled) {
    if (widget_hovered(store, id)) {
      store.focused_id = id;
      focused = true;
      int i = resolve_click_idx(r, text, fs, click_x, norm_styles);
      int clicks = in ? in->mouse_click_count[0] : 1;
      if (clicks > 2) {
        anchor = 0;
        caret = int(text.size());
        st.mouse_selecting = false;
      } else if (clicks == 2) {
        // 8. The word (or the run of non-word bytes) under the click.
        int n = int(text.size());
        if (n > 0) {
          bool cls = is_word_byte((unsigned char)text[std::min(i, n - 1)]);
          int a = std::min(i, n);
          while (a > 0 && is_word_byte((unsigned char)text[a - 1]) == cls) a--;
          int b = a;
          while (b < n && is_word_byte((unsigned char)text[b]) == cls) b++;
          anchor = a;
          caret = b;
        }
        st.mouse_selecting = false;
      } else {
        caret = i;
        if (!mod_held(ctx, Modifier::Shift)) anchor = i;
        st.mouse_selecting = true;
      }
    } else if (focused) {
      store.focused_id = 0;
      focused = false;
      skip_keys = true;
    }
  }
  if (st.mouse_selecting && left_held(ctx) && !left_pressed(ctx)) {
    caret = resolve_click_idx(r, text, fs, click_x, norm_styles);
  }
  if (left_released(ctx)) st.mouse_selecting = false;

  // 9. Keyboard.
  bool undo_step = false;
  if (focused && !skip_keys && !disabled && in) {
    store.wants_text_input = true;
    if (!st.undo) st.undo = undo_stack_new();
    bool ctrl = mod_held(ctx, Modifier::Ctrl);
    bool shift = mod_held(ctx, Modifier::Shift);
    bool handled = false;
    if (ctrl && key_pressed(ctx, Key::Z)) {
      Undo_Entry cur{text, caret, anchor};
      if (undo_undo(*st.undo, cur)) {
        text = std::move(cur.text);
        caret = cur.cursor;
        anchor = cur.anchor;
        handled = undo_step = true;
      }
    } else if (ctrl && key_pressed(ctx, Key::Y)) {
      Undo_Entry cur{text, caret, anchor};
      if (undo_redo(*st.undo, cur)) {
        text = std::move(cur.text);
        caret = cur.cursor;
        anchor = cur.anchor;
        handled = undo_step = true;
      }
    }
    if (!handled) {
      auto lo = [&] { return std::min(caret, anchor); };
      auto hi = [&] { return std::max(caret, anchor); };
      if (ctrl && key_pressed(ctx, Key::A)) {
        anchor = 0;
        caret = int(text.size());
      }
      if (ctrl) {
        if ((key_pressed(ctx, Key::C) || key_pressed(ctx, Key::X)) && lo() != hi()) {
          clip_set(text.substr(size_t(lo()), size_t(hi() - lo())));
          if (key_pressed(ctx, Key::X)) replace(lo(), hi(), {}, Edit_Kind::Other);
        }
        if (key_pressed(ctx, Key::V)) {
          // A single-line field never takes a line break, pasted or typed.
          std::string paste = single_line(clip_get());
          if (!paste.empty()) replace(lo(), hi(), paste, Edit_Kind::Other);
        }
      } else if (!in->text.empty()) {
        std::string typed = single_line(in->text);
        bool had_sel = lo() != hi();
        if (!typed.empty())
          replace(lo(), hi(), typed, had_sel ? Edit_Kind::Other : Edit_Kind::Type);
        else if (had_sel)
          replace(lo(), hi(), {}, Edit_Kind::Other);
      }
      if (key_pressed(ctx, Key::Backspace)) {
        if (lo() != hi())
          replace(lo(), hi(), {}, Edit_Kind::Other);
        else if (caret > 0)
          replace(grapheme_prev(text, caret), caret, {}, Edit_Kind::Back);
      }
      if (key_pressed(ctx, Key::Delete)) {
        if (lo() != hi())
          replace(lo(), hi(), {}, Edit_Kind::Other);
        else if (caret < int(text.size()))
          replace(caret, grapheme_next(text, caret), {}, Edit_Kind::Del);
      }
      if (key_pressed(ctx, Key::Left)) {
        if (!shift && lo() != hi())
          caret = lo();
        else if (caret > 0)
          caret = grapheme_prev(text, caret);
        if (!shift) anchor = caret;
      }
      if (key_pressed(ctx, Key::Right)) {
        if (shift || lo() == hi()) {
          if (caret < int(text.size())) caret = grapheme_next(text, caret);
        } else {
          caret = hi();
        }
        if (!shift) anchor = caret;
      }
      if (key_pressed(ctx, Key::Home) || key_pressed(ctx, Key::End)) {
        caret = key_pressed(ctx, Key::End) ? int(text.size()) : 0;
        if (!shift) anchor = caret;
      }
      if (key_pressed(ctx, Key::Escape)) {
        if (escape_clears && !text.empty()) {
          if (replace(0, int(text.size()), {}, Edit_Kind::Other)) caret = anchor = 0;
        } else {
          store.focused_id = 0;
          focused = false;
          anchor = caret;
        }
      }
    }
  }

  // 10. Undo recording.
  if (st.undo && !undo_step) {
    if (text != base) {
      undo_push(*st.undo, Undo_Entry{base, caret0, anchor0}, kind == Edit_Kind::None ? Edit_Kind::Other : kind);
    } else if (caret != caret0 || anchor != anchor0) {
      st.undo->last_kind = Edit_Kind::Other;
    }
  }

  len = int(text.size());
  caret = std::clamp(caret, 0, len);
  anchor = std::clamp(anchor, 0, len);
  std::string_view out_text = temp_string(text);

  // 12. Write back.
  st.cursor_pos = caret;
  st.selection_anchor = anchor;
  st.scroll_y = 0;
  st.content_h = 0;
  st.tg_text = text;
  st.tg_fs = fs;
  st.tg_font = 0;
  st.tg_pad = pad;
  st.tg_line_h = lh;
  st.tg_stride = lh + line_spacing;
  st.tg_multiline = false;
  bool sb_dragging = st.pressed;
  widget_set(store, id, std::move(st));

  // 13. The view.
  std::span<const Text_Mark> out_marks;
  if (!marks.empty()) {
    Text_Mark* arr = temp_array<Text_Mark>(marks.size());
    for (size_t i = 0; i < marks.size(); i++) {
      arr[i] = marks[i];
      if (arr[i].color.a == 0)
        arr[i].color =
            arr[i].style == Mark_Style::Highlight ? Color{t.primary.r, t.primary.g, t.primary.b, 0.25f} : t.danger;
    }
    out_marks = {arr, marks.size()};
  }
  Visual_Line* vl = temp_array<Visual_Line>(1);
  vl[0] = Visual_Line{0, len, false};

  View_Text_Input v;
  v.id = id;
  v.text = out_text;
  v.placeholder = placeholder;
  v.color_bg = c_bg;
  v.color_fg = c_fg;
  v.color_placeholder = t.fg_muted;
  v.color_border = c_border;
  v.color_border_idle = t.border;
  v.color_caret = c_fg;
  v.color_selection = t.selection;
  v.color_track = t.surface;
  v.color_thumb = t.fg_muted;
  v.radius = t.radius_sm;
  v.padding = pad;
  v.font_size = fs;
  v.font = 0;
  v.width = width;
  v.height = h;
  v.focused = focused;
  v.cursor_pos = caret;
  v.selection_anchor = anchor;
  v.multiline = false;
  v.content_h = lh;
  v.visual_lines = {vl, 1};
  v.marks = out_marks;
  v.styles = norm_styles;
  v.invalid = invalid;
  v.sb_dragging = sb_dragging;
  v.show_clear = clear_button && !text.empty();
  v.clear_hovered = clear_hovered;

  Text_Input_Result res;
  res.new_value = out_text;
  res.changed = out_text != value;
  if (invalid && !error.empty()) {
    View_Text e;
    e.str = error;
    e.color = t.danger;
    e.size = t.font_sm;
    e.max_width = width - 4;
    res.view = col({View(v), View(e)}, 4);
  } else {
    res.view = v;
  }
  (void)font;
  (void)multiline;
  (void)wrap;
  (void)password;
  (void)max_chars;
  (void)min_lines;
  (void)max_lines;
  return res;
}

}  // namespace orvel
