// What the three tool windows share (geometry, title bar, footer, routing
// of keys, text and mouse) and the utilities window.
#include "code_editor/tool_windows.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "code_editor/config_files.h"
#include "code_editor/find.h"

namespace code_editor {

namespace {

constexpr int kInfoLines = 6;

// Output longer than 511 characters is cut by snprintf. Arguments go through C varargs, so strings
// must be passed as c_str().
std::string format(const char* fmt, auto... args) {
  char buf[512];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

// The error_code overload doesn't throw, so a missing or unreadable path just gives false.
bool isFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

bool tool_window_mouse_over(const Editor& e) {
  Tool_Geometry g = tool_window_geometry(e);
  return Rect{g.x0, g.y0, g.w, g.h}.contains(e.mouse_pos[0], e.mouse_pos[1]);
}

void render_window_title(const Editor& e, Paint_Surface& s, Code_Font* font, std::string_view title) {
  Tool_Geometry g = tool_window_geometry(e);
  const Theme& t = e.theme;
  // The bar is 1.5 lines high while the content starts 2 lines down, which leaves half a line of
  // background between them.
  float bar = 1.5f * g.lh;
  fill_rect(s, int(g.x0), int(g.y0), int(g.w), int(bar), t.header_bg);
  if (!font) return;
  float ty = g.y0 + (bar - font->height) / 2;
  draw_text(s, *font, g.x0 + g.cw, ty, title, t.header_text);
  // The hint has 19 characters, so starting 21 columns from the right edge leaves two columns
  // free.
  draw_text(s, *font, g.x0 + g.w - 21 * g.cw, ty, "Esc: back to editor", t.popup_text_dim);
}

void render_window_footer(const Editor& e, Paint_Surface& s, Code_Font* font, std::string_view hint) {
  Tool_Geometry g = tool_window_geometry(e);
  const Theme& t = e.theme;
  // The two lines taken here are the ones tool_window_geometry leaves out of the content rows: the
  // hint goes on the first, the editor's status on the second.
  float top = g.y0 + g.h - 2 * g.lh;
  fill_rect(s, int(g.x0), int(top), int(g.w), int(2 * g.lh), t.header_bg);
  draw_line_text(s, font, e, g.x0 + g.cw, top, hint, t.popup_text_dim);
  std::string_view status = editor_status_text(e);
  if (!status.empty()) draw_line_text(s, font, e, g.x0 + g.cw, top + g.lh, status, t.header_text);
}

namespace {

// Utilities window --------------------------------------------------------

int64_t utilitiesMaxScroll(const Editor& e) {
  return std::max<int64_t>(0, kInfoLines + 14 - tool_window_geometry(e).rows);
}

// Scrolls just far enough to show the selected action, then keeps the offset in range. With 12
// visible rows and action 6 selected, the row is 6 + 3 + 6 = 15, so an offset of 0 becomes 15 - 12
// + 1 = 4.
void utilitiesClamp(Editor& e) {
  int64_t rows = tool_window_geometry(e).rows;
  int64_t row = kInfoLines + 3 + e.utilities_selected;
  if (row < e.utilities_scroll) e.utilities_scroll = row;
  if (row >= e.utilities_scroll + rows) e.utilities_scroll = row - rows + 1;
  e.utilities_scroll = std::clamp<int64_t>(e.utilities_scroll, 0, utilitiesMaxScroll(e));
}

// Tests the states in the same order as the status text in editor_lsp_info, so colour and word
// agree: a failure outranks a pending restart, which outranks on or off.
Color statusColor(const Editor& e) {
  const lsp::Lsp_Server& sv = e.lsp.server;
  const Theme& t = e.theme;
  if (sv.supervisor.failed) return t.diag_error;
  if (sv.supervisor.restart_pending) return t.diag_warning;
  if (sv.lsp_enabled) return sv.client.initialized ? t.text_string : t.diag_warning;
  return t.popup_text_dim;
}

void renderUtilities(Editor& e, Paint_Surface& s, Code_Font* font) {
  Tool_Geometry g = tool_window_geometry(e);
  const Theme& t = e.theme;
  render_window_title(e, s, font, "Utilities");
  float bottom = g.content_top + float(g.rows) * g.lh;
  // Partly scrolled rows would otherwise paint over the title bar and footer. The clip has to be
  // lifted again before the footer is drawn.
  surface_clip(s, int(g.x0), int(g.content_top), int(g.w), int(bottom - g.content_top));
  // Takes a float so that a heading can sit between rows, as "Actions" does at 7.5.
  auto rowY = [&](float row) { return g.content_top + (row - float(e.utilities_scroll)) * g.lh; };
  draw_line_text(s, font, e, g.x0 + g.cw, rowY(0), "Language server (OLS)", t.header_text);
  std::vector<std::string> info = editor_lsp_info(e);
  for (int i = 0; i < int(info.size()); ++i) {
    // Splits at the first ": " only, so a value may hold further colons. "Status: Running" gives
    // the label "Status:" and the value "Running"; a line without the separator becomes all value.
    size_t colon = info[size_t(i)].find(": ");
    std::string label = info[size_t(i)].substr(0, colon == std::string::npos ? 0 : colon + 1);
    std::string value = colon == std::string::npos ? info[size_t(i)] : info[size_t(i)].substr(colon + 2);
    // Values start at column 15, and one more column stays free at the right: a width of 812 with
    // 8 wide cells gives 684 / 8 = 85. The lower bound matters because converting a negative float
    // to size_t is undefined.
    size_t cols = size_t(std::max((g.w - 16 * g.cw) / g.cw, 0.0f));
    if (value.size() > cols) value.resize(cols);
    float y = rowY(float(i + 1));
    draw_line_text(s, font, e, g.x0 + 2 * g.cw, y, label, t.popup_text_dim);
    draw_line_text(s, font, e, g.x0 + 15 * g.cw, y, value, i == 0 ? statusColor(e) : t.text_default);
  }
  draw_line_text(s, font, e, g.x0 + g.cw, rowY(kInfoLines + 1.5f), "Actions", t.header_text);
  bool hover = tool_window_mouse_over(e);
  for (int u = 0; u < kUtilityCount; ++u) {
    float y = rowY(float(kInfoLines + 3 + u));
    // Selection is tested first, so the selected row keeps its highlight under the mouse.
    if (u == e.utilities_selected)
      fill_rect(s, int(g.x0), int(y), int(g.w), int(g.lh), t.popup_selected);
    else if (hover && e.mouse_pos[1] >= y && e.mouse_pos[1] < y + g.lh)
      fill_rect(s, int(g.x0), int(y), int(g.w), int(g.lh), t.current_line);
    draw_line_text(s, font, e, g.x0 + 2 * g.cw, y, utility_title(e, Utility(u)), t.text_default);
  }
  draw_line_text(s, font, e, g.x0 + g.cw, rowY(kInfoLines + 11), "Settings", t.header_text);
  draw_line_text(s, font, e, g.x0 + 2 * g.cw, rowY(kInfoLines + 12), "Folder:", t.popup_text_dim);
  draw_line_text(s, font, e, g.x0 + 15 * g.cw, rowY(kInfoLines + 12),
                 e.config_dir.empty() ? "(not persisted: the host set no config folder)" : e.config_dir,
                 t.text_default);
  std::string files;
  if (!e.config_dir.empty())
    for (const char* name : {"keymap.json", "theme.json"})
      if (isFile(e.config_dir + "/" + name)) files += (files.empty() ? "" : ", ") + std::string(name);
  draw_line_text(s, font, e, g.x0 + 2 * g.cw, rowY(kInfoLines + 13), "Files:", t.popup_text_dim);
  draw_line_text(s, font, e, g.x0 + 15 * g.cw, rowY(kInfoLines + 13), files.empty() ? "none yet" : files,
                 t.text_default);
  surface_unclip(s);
  // The total must match the one in utilitiesMaxScroll, or the thumb would not reach the end of
  // its track at the last offset.
  draw_overlay_scrollbar(e, s, {g.x0, g.content_top, g.w, bottom - g.content_top}, kInfoLines + 14, g.rows,
                         e.utilities_scroll);
  render_window_footer(e, s, font, "Up/Down choose \u00b7 Enter or click run \u00b7 Esc close");
}

bool utilitiesKey(Editor& e, Chord c) {
  switch (c.key) {
    // Adding the count before subtracting keeps the remainder from going negative: with seven
    // utilities, Up from 0 gives (0 + 6) % 7 = 6.
    case Key::Up: e.utilities_selected = (e.utilities_selected + kUtilityCount - 1) % kUtilityCount; break;
    case Key::Down: e.utilities_selected = (e.utilities_selected + 1) % kUtilityCount; break;
    case Key::Enter: editor_run_utility(e, Utility(e.utilities_selected)); break;
    case Key::Escape: e.window = Editor_Window::Text; break;
    default: break;
  }
  // The selection may have moved out of view, so the scroll follows it. Returning true for
  // unhandled keys too keeps them from acting on the text behind the window.
  utilitiesClamp(e);
  return true;
}

void stopServer(Editor& e) {
  // A host that sets this hook takes over the whole stop; none of the steps below run then.
  if (e.server_hooks.stop) return e.server_hooks.stop(e);
  lsp::Editor_Lsp_ClosePopups(e.lsp);
  // A copy, not a reference: the command, root and init options are put back after Lsp_Stop, so a
  // later start still finds them whatever the stop does to the supervisor. restartServer refuses
  // to run with empty args.
  lsp::Lsp_Supervisor keep = e.lsp.server.supervisor;
  lsp::Lsp_Stop(e.lsp.server);
  e.lsp.server.supervisor.args = keep.args;
  e.lsp.server.supervisor.root = keep.root;
  e.lsp.server.supervisor.init_options = keep.init_options;
  e.lsp.sync.doc_open = false;
  e.lsp.server.lsp_enabled = false;
}

// Also serves as Start in the toggle utility. Success depends on editor_lsp_respawn, which is
// false when the host set no respawn hook.
void restartServer(Editor& e) {
  lsp::Lsp_Supervisor& sup = e.lsp.server.supervisor;
  if (sup.args.empty()) return editor_set_status(e, "No language server configured");
  // A manual restart forgets an earlier give-up and the recent restart count, before the respawn.
  // The crash total is left alone and keeps showing in the info lines.
  sup.failed = false;
  sup.restart_pending = false;
  sup.restarts = 0;
  editor_set_status(e, editor_lsp_respawn(e) ? "Language server restarted" : "Language server failed to start");
}

}  // namespace

Tool_Geometry tool_window_geometry(const Editor& e) {
  Tool_Geometry g;
  g.cw = e.char_width;
  g.lh = e.line_height;
  // The text origin lies below the title bar, so the window starts one title bar height higher and
  // covers that bar as well.
  float T = editor_title_bar_height(e);
  g.x0 = e.text_origin[0];
  g.y0 = e.text_origin[1] - T;
  g.w = float(editor_gutter_width(e)) + float(e.visible_cols) * g.cw + 12;
  g.h = float(e.visible_rows) * g.lh + T + 12;
  g.content_top = g.y0 + 2 * g.lh;
  // Two lines go to the title area and two to the footer. With lines of 16, a title bar of 24 and
  // 30 visible rows, h is 480 + 24 + 12 = 516, which leaves 452 and so 28 whole rows.
  float ch = std::max(g.h - 4 * g.lh, g.lh);
  // At least one row is reported, even for a tiny editor or a line height of 0, so callers need no
  // check for an empty list.
  g.rows = std::max<int64_t>(g.lh > 0 ? int64_t(ch / g.lh) : 1, 1);
  return g;
}

std::string_view editor_window_name(Editor_Window w) {
  switch (w) {
    case Editor_Window::Text: return "text";
    case Editor_Window::Keymap: return "keymap";
    case Editor_Window::Theme: return "theme";
    case Editor_Window::Utilities: return "utilities";
  }
  return "text";
}

void editor_open_window(Editor& e, Editor_Window w) {
  if (w == Editor_Window::Text) {
    e.window = w;
    return;
  }
  // Popups, menu and find focus belong to the text view and are dropped before the window takes
  // the input.
  lsp::Editor_Lsp_ClosePopups(e.lsp);
  e.menu_open = false;
  e.find.find_focused = false;
  e.window = w;
  if (w == Editor_Window::Theme) {
    // A window reopens out of its editing or capture mode; otherwise tool_window_key would send
    // the first keys straight to it, past the keymap. The scroll is clamped because the editor may
    // have changed size since the window was last open.
    e.theme_editing = false;
    theme_editor_clamp_scroll(e);
  } else if (w == Editor_Window::Keymap) {
    e.keymap_capturing = false;
    keymap_editor_clamp_scroll(e);
  } else {
    utilitiesClamp(e);
  }
}

void draw_line_text(Paint_Surface& s, Code_Font* font, const Editor& e, float x, float y, std::string_view text,
                    Color c) {
  if (!font || text.empty()) return;
  // Centres the text in its line: a line height of 20 and a font height of 16 move it down by 2.
  draw_text(s, *font, x, y + (e.line_height - font->height) / 2, text, c);
}

void draw_overlay_scrollbar(const Editor& e, Paint_Surface& s, Rect area, int64_t total, int64_t shown, int64_t first) {
  // Draws nothing when the whole list fits, which also keeps the divisions below away from a zero
  // total.
  if (total <= shown || total <= 0 || area.h <= 0) return;
  const Theme& t = e.theme;
  float x = area.x + area.w - 8;
  fill_rect(s, int(x), int(area.y), 8, int(area.h), t.scrollbar_track);
  // The thumb's share of the track, but at least 12 pixels. For 20 rows with 12 shown on a track
  // of 192 it is 115.2 high; at the last offset, 8, it starts 76.8 down and ends flush with the
  // track.
  float th = std::max(area.h * float(shown) / float(total), 12.0f);
  float ty = area.y + (area.h - th) * float(first) / float(std::max<int64_t>(total - shown, 1));
  fill_rect(s, int(x + 1), int(ty), 6, int(th), t.scrollbar_thumb);
}

std::string utility_title(const Editor& e, Utility u) {
  switch (u) {
    case Utility::Restart_Server: return "Language Server: Restart";
    // Follows the same flag that editor_run_utility branches on, so the title names what a click
    // will do.
    case Utility::Toggle_Server: return e.lsp.server.lsp_enabled ? "Language Server: Stop" : "Language Server: Start";
    case Utility::Resync_Document: return "Language Server: Resync Document";
    case Utility::Copy_Server_Info: return "Language Server: Copy Status Info";
    case Utility::Reset_Keymap: return "Preferences: Reset Key Bindings to Defaults";
    case Utility::Reset_Theme: return "Preferences: Reset Theme to Ayu Dark";
    case Utility::Reload_Settings: return "Preferences: Reload Settings from Disk";
  }
  return {};
}

// Feeds both the utilities window and the clipboard copy. Each line needs the "Label: value" form
// that renderUtilities splits, and the status must stay first to get its colour.
std::vector<std::string> editor_lsp_info(const Editor& e) {
  const lsp::Lsp_Server& sv = e.lsp.server;
  const lsp::Lsp_Supervisor& sup = sv.supervisor;
  std::string status = sup.failed              ? "Failed"
                       : sup.restart_pending   ? "Restarting"
                       : !sv.lsp_enabled       ? "Off"
                       : sv.client.initialized ? "Running"
                                               : "Starting";
  if (sv.lsp_enabled && sv.client.running && sv.client.process > 0)
    status = format("%s (pid %d)", status.c_str(), int(sv.client.process));
  std::string command;
  for (const std::string& a : sup.args) command += (command.empty() ? "" : " ") + a;
  // Edits are pending while the buffer's version differs from the one last synced.
  const lsp::Doc_Sync& d = e.lsp.sync;
  std::string doc = d.doc_open ? format("open, version %d%s", d.lsp_version,
                                        uint64_t(e.buffer.version) != d.synced_version ? " (edits pending)" : "")
                               : "not open";
  int errors = 0, warnings = 0, other = 0;
  // Severity 1 counts as an error and 2 as a warning; other values go to the third counter.
  for (const lsp::Diag& g : e.lsp.overlay.entries) (g.severity == 1 ? errors : g.severity == 2 ? warnings : other)++;
  return {"Status: " + status,
          "Command: " + (command.empty() ? std::string("(none)") : command),
          "Root: " + (sup.root.empty() ? std::string("-") : sup.root),
          "Document: " + editor_display_name(e) + " (" + doc + ")",
          format("Diagnostics: %d errors, %d warnings, %d other", errors, warnings, other),
          format("Crashes: %d total, %d restarts in the last minute%s", sup.crashes, sup.restarts,
                 sup.failed ? " (gave up)" : "")};
}

// Starting is left to the host's hook. False means no command, no hook, or a hook that reported
// failure.
bool editor_lsp_respawn(Editor& e) {
  if (e.lsp.server.supervisor.args.empty()) return false;
  return e.server_hooks.respawn && e.server_hooks.respawn(e);
}

void editor_run_utility(Editor& e, Utility u) {
  switch (u) {
    case Utility::Restart_Server: return restartServer(e);
    case Utility::Toggle_Server:
      if (!e.lsp.server.lsp_enabled) return restartServer(e);
      stopServer(e);
      return editor_set_status(e, "Language server stopped");
    case Utility::Resync_Document:
      if (e.lsp.server.lsp_enabled && e.server_hooks.resync && e.server_hooks.resync(e))
        return editor_set_status(e, "Document resynced with the language server");
      return editor_set_status(e, "No language server");
    case Utility::Copy_Server_Info: {
      std::string text;
      for (const std::string& l : editor_lsp_info(e)) text += (text.empty() ? "" : "\n") + l;
      clipboard_set(e, text);
      return editor_set_status(e, "Server info copied");
    }
    case Utility::Reset_Keymap: {
      // The defaults take effect in memory before the save, so they apply even when writing fails;
      // the status line tells how the save went.
      e.keymap = keymap_default(e.keymap_platform);
      return editor_set_status(e, config_save_status(editor_save_keymap(e), "Key bindings reset to defaults"));
    }
    case Utility::Reset_Theme: return editor_apply_preset(e, Theme_Preset::Ayu_Dark);
    case Utility::Reload_Settings:
      editor_load_keymap(e);
      // Without a file the base preset holds; a file that doesn't read keeps
      // the colours changed in memory.
      if (!editor_load_theme(e) && e.theme_file_problem.empty()) e.theme = preset_theme(e.theme_base);
      return editor_set_status(e,
                               "Settings reloaded from " +
                                   (e.config_dir.empty() ? std::string("defaults (no config folder)") : e.config_dir));
  }
}

// Inverse of the row placement in renderUtilities, returning an action index or -1. With
// content_top 100, lines of 16 and an offset of 2, the first action starts at 100 + 7 * 16 = 212,
// so y = 230 gives row 1.
int editor_utilities_row_at(const Editor& e, float y) {
  Tool_Geometry g = tool_window_geometry(e);
  float first = g.content_top + float(kInfoLines - e.utilities_scroll + 3) * g.lh;
  float bottom = g.content_top + float(g.rows) * g.lh;
  // The conversion to int rounds toward zero, so without the first test a point just above the
  // list would hit row 0. The other two reject actions scrolled under the title or footer.
  if (y < first || y < g.content_top || y >= bottom) return -1;
  int row = int((y - first) / g.lh);
  return row < kUtilityCount ? row : -1;
}

void render_tool_window(Editor& e, Paint_Surface& s, Code_Font* font) {
  Tool_Geometry g = tool_window_geometry(e);
  // Drops any clip left by earlier painting, which could cut off the background fill.
  surface_unclip(s);
  fill_rect(s, int(g.x0), int(g.y0), int(g.w), int(g.h), e.theme.background);
  switch (e.window) {
    case Editor_Window::Utilities: renderUtilities(e, s, font); break;
    case Editor_Window::Keymap: render_keymap_editor(e, s, font); break;
    case Editor_Window::Theme: render_theme_editor(e, s, font); break;
    case Editor_Window::Text: break;
  }
}

bool tool_window_key(Editor& e, Chord c) {
  if (c.key == Key::Unknown) return true;
  // While a chord is being captured or a theme value edited, keys skip the keymap, so that a bound
  // chord such as Save reaches the window instead of running.
  bool raw = (e.window == Editor_Window::Keymap && e.keymap_capturing) ||
             (e.window == Editor_Window::Theme && e.theme_editing);
  if (!raw) {
    bool found = false;
    Action a = keymap_resolve(e.keymap, c, &found);
    if (found) {
      if (a == Action::Save) {
        // The action is left for the host to pick up, and false tells the caller that the key was
        // not consumed here.
        e.pending_host_action = a;
        return false;
      }
      if (a == Action::ZoomIn || a == Action::ZoomOut || a == Action::ZoomReset || a == Action::CommandPalette)
        return editor_run_action(e, a);
      // The same chord opens the keymap window and, when that is already showing, returns to the
      // text. Other bound actions fall through to the window's own key handler.
      if (a == Action::OpenKeymapEditor) {
        if (e.window == Editor_Window::Keymap)
          e.window = Editor_Window::Text;
        else
          editor_run_action(e, a);
        return true;
      }
    }
  }
  switch (e.window) {
    case Editor_Window::Utilities: return utilitiesKey(e, c);
    case Editor_Window::Keymap: return keymap_editor_key(e, c);
    case Editor_Window::Theme: return theme_editor_key(e, c);
    case Editor_Window::Text: return false;
  }
  return true;
}

void tool_window_text(Editor& e, std::string_view text) {
  if (e.window == Editor_Window::Keymap) return keymap_editor_text(e, text);
  if (e.window == Editor_Window::Theme) return theme_editor_text(e, text);
}

void tool_window_mouse_down(Editor& e, float x, float y, uint8_t button, int clicks) {
  // Recorded for other buttons too, since hover painting reads this position.
  e.mouse_pos[0] = x, e.mouse_pos[1] = y;
  if (button != SDL_BUTTON_LEFT) return;
  if (e.window == Editor_Window::Utilities) {
    int row = editor_utilities_row_at(e, y);
    if (row < 0) return;
    e.utilities_selected = row;
    // A single click both selects and runs the action. The hit test looks at y only, so the whole
    // width of the row counts.
    editor_run_utility(e, Utility(row));
  } else if (e.window == Editor_Window::Keymap) {
    keymap_editor_mouse_down(e, y, clicks);
  } else if (e.window == Editor_Window::Theme) {
    theme_editor_mouse_down(e, x, y);
  }
}

void tool_window_mouse_move(Editor& e, float x, float y) {
  e.mouse_pos[0] = x, e.mouse_pos[1] = y;
  if (e.window == Editor_Window::Theme) theme_editor_mouse_move(e, x);
}

void tool_window_mouse_up(Editor& e, uint8_t button) {
  if (e.window == Editor_Window::Theme && button == SDL_BUTTON_LEFT) theme_editor_mouse_up(e);
}

void tool_window_wheel(Editor& e, int dy) {
  // Three rows per wheel notch, positive meaning up: from offset 5, a dy of 1 gives 2. The sign is
  // flipped here for the utilities window, while the other two receive the step as rows up.
  int64_t step = int64_t(dy) * 3;
  if (e.window == Editor_Window::Utilities)
    e.utilities_scroll = std::clamp<int64_t>(e.utilities_scroll - step, 0, utilitiesMaxScroll(e));
  else if (e.window == Editor_Window::Keymap)
    keymap_editor_wheel(e, step);
  else if (e.window == Editor_Window::Theme)
    theme_editor_wheel(e, step);
}

}  // namespace code_editor
