// What each action does: cursor motions with their column memory, edits,
// the clipboard, extra cursors, zoom and the popups actions open.
#include <SDL2/SDL.h>

#include <algorithm>

#include "code_editor/editor.h"
#include "code_editor/keymap_import.h"
#include "code_editor/tool_windows.h"
#include "code_editor/find.h"

namespace code_editor {

namespace {

constexpr int64_t kPageLines = 20;

std::string& fallbackClipboard() {
  static std::string text;
  return text;
}

bool isVertical(Action a) {
  switch (a) {
    case Action::MoveUp:
    case Action::MoveDown:
    case Action::MovePageUp:
    case Action::MovePageDown:
    case Action::ExtendUp:
    case Action::ExtendDown:
    case Action::ExtendPageUp:
    case Action::ExtendPageDown: return true;
    default: return false;
  }
}

bool isMovement(Action a) { return a >= Action::MoveLeft && a <= Action::ExtendPageDown; }

void applyMovement(Editor& e, Cursor& c, Action a) {
  const Buffer& b = e.buffer;
  bool extend = a >= Action::ExtendLeft;
  Action m = extend ? Action(int(a) - int(Action::ExtendLeft) + int(Action::MoveLeft)) : a;
  if (m == Action::MoveWordLeft) return cursor_move_word_left(b, c, extend);
  if (m == Action::MoveWordRight) return cursor_move_word_right(b, c, extend);
  if (m == Action::MoveLeft) return cursor_move_left(b, c, extend);
  if (m == Action::MoveRight) return cursor_move_right(b, c, extend);
  if (extend && !c.has_selection) {
    c.anchor = c.caret;
    c.has_selection = true;
  }
  Pos p = buffer_clamp(b, c.caret);
  int64_t last = buffer_line_count(b) - 1;
  auto lineLen = [&](int64_t l) { return int64_t(buffer_line(b, l).size()); };
  switch (m) {
    case Action::MoveUp: p = p.line == 0 ? Pos{0, 0} : Pos{p.line - 1, std::min(p.col, lineLen(p.line - 1))}; break;
    case Action::MoveDown:
      p = p.line == last ? Pos{last, lineLen(last)} : Pos{p.line + 1, std::min(p.col, lineLen(p.line + 1))};
      break;
    case Action::MoveLineStart: {
      std::string_view l = buffer_line(b, p.line);
      int64_t ind = 0;
      while (ind < int64_t(l.size()) && (l[size_t(ind)] == ' ' || l[size_t(ind)] == '\t')) ++ind;
      p.col = p.col == ind ? 0 : ind;
      break;
    }
    case Action::MoveLineEnd: p.col = lineLen(p.line); break;
    case Action::MoveDocStart: p = {0, 0}; break;
    case Action::MoveDocEnd: p = {last, lineLen(last)}; break;
    case Action::MovePageUp:
    case Action::MovePageDown: {
      int64_t l = std::clamp<int64_t>(p.line + (m == Action::MovePageUp ? -kPageLines : kPageLines), 0, last);
      p = {l, std::min(p.col, lineLen(l))};
      break;
    }
    default: break;
  }
  c.caret = p;
  if (!extend) c.has_selection = false;
}

// Walks the line of each cursor of `order` (sorted by line, then by the
// column `step` asks for) once for all the cursors on it.
template <class Step>
void walkLinesOf(Editor& e, const std::vector<size_t>& order, Step step) {
  std::vector<Cursor>& cursors = e.buffer.cursors;
  Visual_Col_Walk w;
  for (size_t k = 0; k < order.size(); ++k) {
    if (k == 0 || cursors[order[k]].caret.line != cursors[order[k - 1]].caret.line) {
      e.buffer.work.visual_bytes += w.walked;
      w = editor_visual_col_walk(e, cursors[order[k]].caret.line);
    }
    step(w, cursors[order[k]]);
  }
  e.buffer.work.visual_bytes += w.walked;
}

// A vertical move at every cursor: each caret moved since its last vertical
// move remembers its visual column as the goal, and each caret that changed
// lines lands on its goal there. The columns are counted in column order one
// walk a line, so that many cursors on one long line cost about one pass over
// it rather than one each.
void moveVertically(Editor& e, Action a) {
  std::vector<Cursor>& cursors = e.buffer.cursors;
  std::vector<size_t> order;
  for (size_t i = 0; i < cursors.size(); ++i)
    if (!cursors[i].has_goal || cursors[i].caret != cursors[i].goal_caret) order.push_back(i);
  std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return cursors[x].caret < cursors[y].caret; });
  walkLinesOf(e, order, [&](Visual_Col_Walk& w, Cursor& c) {
    c.goal_col = editor_visual_col_next(w, c.caret.col);
    c.has_goal = true;
  });
  order.clear();
  for (size_t i = 0; i < cursors.size(); ++i) {
    int64_t before = cursors[i].caret.line;
    applyMovement(e, cursors[i], a);
    if (cursors[i].caret.line != before) order.push_back(i);
  }
  std::sort(order.begin(), order.end(), [&](size_t x, size_t y) {
    const Cursor &p = cursors[x], &q = cursors[y];
    return p.caret.line != q.caret.line ? p.caret.line < q.caret.line : p.goal_col < q.goal_col;
  });
  walkLinesOf(e, order, [](Visual_Col_Walk& w, Cursor& c) { c.caret.col = editor_byte_col_next(w, c.goal_col); });
  for (Cursor& c : cursors) c.goal_caret = c.caret;
}

std::string selectedText(const Editor& e) {
  std::string out;
  for (size_t i = 0; i < e.buffer.cursors.size(); ++i) {
    const Cursor& c = e.buffer.cursors[i];
    if (!cursor_has_range(c)) continue;
    if (i > 0) out.push_back('\n');
    out += buffer_text_range(e.buffer, c.anchor, c.caret);
  }
  return out;
}

void addCursor(Editor& e, int64_t dir) {
  const Cursor last = e.buffer.cursors.back();
  int64_t l = last.caret.line + dir;
  if (l < 0 || l >= buffer_line_count(e.buffer)) return;
  Cursor c;
  c.caret = c.anchor = {l, std::min(last.caret.col, int64_t(buffer_line(e.buffer, l).size()))};
  e.buffer.cursors.push_back(c);
}

void zoom(Editor& e, float delta) {
  if (e.base_font_size <= 0) return;
  float n = std::clamp(e.font_size + delta, 8.0f, 48.0f);
  if (n != e.font_size) {
    e.font_size = n;
    e.font_changed = true;
  }
}

}  // namespace

std::string clipboard_get(Editor& e) {
  if (e.clipboard.get) return e.clipboard.get(e.clipboard.user);
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    if (!SDL_HasClipboardText()) return {};
    char* t = SDL_GetClipboardText();
    std::string out = t ? t : "";
    SDL_free(t);
    return out;
  }
  return fallbackClipboard();
}

void clipboard_set(Editor& e, std::string_view text) {
  if (e.clipboard.set) return e.clipboard.set(e.clipboard.user, text);
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_SetClipboardText(std::string(text).c_str());
    return;
  }
  fallbackClipboard() = std::string(text);
}

void editor_type(Editor& e, std::string_view text) {
  if (text.empty()) return;
  if (!(e.auto_pairs && text.size() == 1 &&
        buffer_type_paired(e.buffer, uint8_t(text[0]), buffer_is_markup_path(e.buffer.path))))
    buffer_type_text(e.buffer, text);
  buffer_end_group(e.buffer);
  editor_ensure_cursor_visible(e);
}

namespace {

bool runAction(Editor& e, Action a) {
  Buffer& b = e.buffer;
  bool scroll = true;
  if (isMovement(a)) {
    if (isVertical(a))
      moveVertically(e, a);
    else
      for (Cursor& c : b.cursors) applyMovement(e, c, a);
    editor_ensure_cursor_visible(e);
    return true;
  }
  switch (a) {
    case Action::None: return true;
    case Action::SelectAll: {
      Cursor c;
      c.anchor = {0, 0};
      int64_t last = buffer_line_count(b) - 1;
      c.caret = {last, int64_t(buffer_line(b, last).size())};
      c.has_selection = true;
      b.cursors.assign(1, c);
      break;
    }
    case Action::SelectLine:
      for (Cursor& c : b.cursors) {
        int64_t l = buffer_clamp(b, c.caret).line;
        c.anchor = {l, 0};
        c.caret = l + 1 < buffer_line_count(b) ? Pos{l + 1, 0} : Pos{l, int64_t(buffer_line(b, l).size())};
        c.has_selection = true;
      }
      break;
    case Action::SelectWord:
      for (Cursor& c : b.cursors) cursor_select_word(b, c);
      break;
    case Action::Backspace:
      if (!(e.auto_pairs && buffer_backspace_pair(b))) buffer_backspace(b, false);
      break;
    case Action::BackspaceWord: buffer_backspace(b, true); break;
    case Action::DeleteForward: buffer_delete_forward(b, false); break;
    case Action::DeleteForwardWord: buffer_delete_forward(b, true); break;
    case Action::Newline:
      if (e.auto_pairs)
        buffer_newline_paired(b, e.use_tabs);
      else
        buffer_newline(b);
      break;
    case Action::IndentOrTab: buffer_indent(b, e.use_tabs); break;
    case Action::Outdent: buffer_outdent(b); break;
    case Action::DuplicateLineUp: buffer_duplicate_lines(b, true); break;
    case Action::DuplicateLineDown: buffer_duplicate_lines(b, false); break;
    case Action::MoveLineUp: buffer_move_lines(b, true); break;
    case Action::MoveLineDown: buffer_move_lines(b, false); break;
    case Action::ToggleLineComment: buffer_toggle_line_comment(b, e.language.line_comment); break;
    case Action::DeleteLine: buffer_delete_lines(b); break;
    case Action::InsertLineBelow: buffer_insert_line(b, false); break;
    case Action::InsertLineAbove: buffer_insert_line(b, true); break;
    case Action::Copy: {
      std::string t = selectedText(e);
      if (!t.empty()) clipboard_set(e, t);
      return true;
    }
    case Action::Cut: {
      std::string t = selectedText(e);
      if (!t.empty()) clipboard_set(e, t);
      int64_t group = buffer_new_group(b);
      buffer_edit_each_cursor(b, [&](Cursor& c) {
        if (!cursor_has_range(c)) return;
        Pos s = std::min(c.anchor, c.caret), z = std::max(c.anchor, c.caret);
        buffer_delete_range(b, s, z, group);
        c.caret = s;
        c.has_selection = false;
      });
      return true;
    }
    case Action::Paste: {
      std::string t = clipboard_get(e);
      if (!t.empty()) buffer_type_text(b, t);
      scroll = false;
      break;
    }
    case Action::Undo: buffer_undo(b); break;
    case Action::Redo: buffer_redo(b); break;
    case Action::Save:
    case Action::SaveAs:
    case Action::Open: return false;
    case Action::AddCursorAbove: addCursor(e, -1); break;
    case Action::AddCursorBelow: addCursor(e, +1); break;
    case Action::Find: editor_open_find(e, false); break;
    case Action::Replace: editor_open_find(e, true); break;
    case Action::FindNext: editor_find_step(e, +1); break;
    case Action::FindPrev: editor_find_step(e, -1); break;
    case Action::SelectNextOccurrence: editor_select_next_occurrence(e); break;
    case Action::SelectAllOccurrences: editor_select_all_occurrences(e); break;
    case Action::ZoomIn: zoom(e, 1); break;
    case Action::ZoomOut: zoom(e, -1); break;
    case Action::ZoomReset:
      if (e.base_font_size > 0 && e.base_font_size != e.font_size) {
        e.font_size = e.base_font_size;
        e.font_changed = true;
      }
      break;
    case Action::CommandPalette: editor_open_palette(e); break;
    case Action::Escape:
      if (e.palette.palette_open) {
        e.palette.palette_open = false;
        return true;
      }
      if (e.find.find_open) {
        e.find.find_open = e.find.find_focused = e.find.find_replace_shown = false;
        return true;
      }
      for (Cursor& c : b.cursors) c.has_selection = false;
      if (b.cursors.size() > 1) b.cursors.resize(1);
      break;
    case Action::OpenKeymapEditor: editor_open_window(e, Editor_Window::Keymap); return true;
    case Action::ImportZedKeymap: editor_import_keymap(e, 0); return true;
    case Action::ImportVSCodeKeymap: editor_import_keymap(e, 1); return true;
    default:
      // The language-server and tool-window actions belong to parts of the
      // editor not built yet; say so rather than doing nothing silently.
      editor_set_status(e, std::string(keymap_action_title(a)) + " is not built yet");
      return true;
  }
  if (scroll) editor_ensure_cursor_visible(e);
  return true;
}

}  // namespace

bool editor_run_action(Editor& e, Action a) {
  bool ran = runAction(e, a);
  buffer_end_group(e.buffer);
  return ran;
}

}  // namespace code_editor
