// One code editor widget: a buffer with everything drawn over it or kept
// beside it (scroll position, cell metrics, keymap, theme, find bar, status
// line, mouse state). The host creates one per open script tab, feeds it
// window events, asks it to paint into a pixel surface and destroys it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/cell_width.h"
#include "code_editor/buffer.h"
#include "code_editor/keymap.h"
#include "code_editor/line_columns.h"
#include "code_editor/line_tokens.h"
#include "code_editor/lsp/editor_lsp.h"
#include "code_editor/syntax.h"
#include "code_editor/theme.h"

union SDL_Event;

namespace code_editor {

struct Language {
  std::string name = "odin";
  int (*tokenize)(std::string_view line, int state, std::vector<Token>& out) = tokenize_odin_line;
  // The same tokens kept for colouring again after an edit inside the line
  // (long lines); without them a long line an edit touched is tokenized whole.
  void (*lex_line)(std::string_view line, int state, Line_Lex& out) = odin_lex_line;
  void (*relex_line)(std::string_view line, Line_Lex& lx, int64_t col, int64_t removed,
                     int64_t added) = odin_relex_line;
  std::string line_comment = "//";
};

enum class Drag_Mode : uint8_t { None, Text, Word, Line, Move };

// What takes the editor's surface: the text, or one of the tool windows.
enum class Editor_Window : uint8_t { Text, Keymap, Theme, Utilities };

// The one-shot utilities of the utilities window (and the palette).
enum class Utility : uint8_t {
  Restart_Server,
  Toggle_Server,
  Resync_Document,
  Copy_Server_Info,
  Reset_Keymap,
  Reset_Theme,
  Reload_Settings
};
inline constexpr int kUtilityCount = 7;

struct Editor;

// The language-server side of the utilities window. The language features
// set these; while one is unset the window answers as for an editor without
// a server ("No language server configured" / "No language server").
struct Server_Hooks {
  // Starts a fresh server process for the editor (Restart, and Start while
  // none is attached); true when it started. The window has already cleared
  // the supervisor's gave-up and pending-restart state.
  bool (*respawn)(Editor& e) = nullptr;
  // Stops the attached server and detaches it.
  void (*stop)(Editor& e) = nullptr;
  // Closes the document on the server so the next tick reopens it whole;
  // false when no initialized server holds a document of this editor.
  bool (*resync)(Editor& e) = nullptr;
};

// Where the editor gets and puts clipboard text; the default uses SDL's
// clipboard and falls back to a process-wide string without a video
// subsystem (tests).
struct Clipboard {
  std::string (*get)(void* user) = nullptr;
  void (*set)(void* user, std::string_view text) = nullptr;
  void* user = nullptr;
};

struct Find_Range {
  Pos start, end;
};

// The find bar and the occurrence selection.
struct Find_State {
  bool find_open = false;
  bool find_focused = false;
  bool find_replace_shown = false;
  int find_field = 0;  // 0 query, 1 replacement
  std::string find_query, find_replacement;
  bool find_case = false, find_word = false, find_regex = false;
  std::vector<Find_Range> find_results;
  bool find_more = false;  // the text holds more matches than find_results
  int64_t find_current = -1;
  bool find_bad_regex = false;
  std::string find_cached_query;
  bool cached_case = false, cached_word = false, cached_regex = false;
  int64_t find_cached_version = -1;
  Pos find_origin;
  bool occurrence_word_mode = false;
  Find_Range occurrence_range;
  int64_t occurrence_version = -1;
};

enum class Palette_Entry_Kind : uint8_t { Run_Action, Open_Window, Apply_Theme, Run_Utility };

struct Palette_Entry {
  Palette_Entry_Kind kind = Palette_Entry_Kind::Run_Action;
  std::string label, detail;
  Action action = Action::None;
  Theme_Preset preset = Theme_Preset::Ayu_Dark;
  Editor_Window window = Editor_Window::Text;
  Utility utility = Utility::Restart_Server;
};

struct Palette_Match {
  int64_t entry = 0;
  int64_t score = 0;
  uint8_t positions[8] = {};
  int count = 0;
};

struct Palette_State {
  bool palette_open = false;
  std::string palette_query;
  int64_t palette_selected = 0;
  int64_t palette_scroll = 0;
  std::vector<Action> palette_recent;  // most recent first, at most 8
};

struct Editor {
  Buffer buffer;
  Keymap keymap;
  Platform keymap_platform = Platform::Other;
  Language language;
  Theme theme;
  Theme_Preset theme_base = Theme_Preset::Ayu_Dark;
  Find_State find;
  Palette_State palette;
  std::string status;
  int64_t status_time = 0;
  int64_t scroll_line = 0, scroll_col = 0;
  int64_t tab_width = 4;
  bool use_tabs = false;
  bool auto_pairs = true;
  int64_t visible_rows = 32, visible_cols = 80;
  float char_width = 8, line_height = 16, glyph_height = 0, line_spacing = 1.4f;
  bool show_title_bar = true;
  float font_size = 0, base_font_size = 0;
  bool font_changed = false;
  float text_origin[2] = {0, 0};
  float mouse_pos[2] = {0, 0};
  Drag_Mode drag_mode = Drag_Mode::None;
  Pos drag_origin;
  uint8_t held_mods = 0;
  // The last key down ran a command (or the host took it): the text event
  // SDL sends beside it ("." for Ctrl+.) is not typed. Cleared by the next
  // key event.
  bool drop_next_text = false;
  // What the keyboard did, for tests that drive it: the Action the last
  // bound chord resolved to and the text events typed so far. With
  // keys_dry_run on, a bound chord is noted and not run.
  Action last_key_action = Action::None;
  int64_t texts_typed = 0;
  bool keys_dry_run = false;
  std::string config_dir;
  // What is wrong with keymap.json / theme.json when it is there but doesn't
  // read ("line 3, column 5: key expected"); empty while it reads or is
  // absent. While set, the file is left as it is (see config_files.h).
  std::string keymap_file_problem, theme_file_problem;
  // Lines for the host's console about those files, each with the file it
  // is about; the host takes them.
  struct Config_Notice {
    std::string path, text;
    bool problem = true;  // else the file reads again
  };
  std::vector<Config_Notice> config_notices;
  Clipboard clipboard;
  // Widest line in visual columns, cached for a buffer version.
  int64_t widest = 0, widest_tab = -1;
  std::vector<int32_t> line_widths;  // visual width of every line, kept by the buffer's splices
  int64_t widths_read = 0;           // splices line_widths has followed
  // Column indexes of the long lines asked about (filled by the column
  // functions below, which take the editor as it is).
  mutable Column_Cache columns;
  // The tokens of the long lines shown, until an edit touches them.
  Token_Cache tokens_kept;
  // Tokenizer state at the start of each line, valid up to `states_valid`.
  std::vector<uint8_t> line_states;
  int64_t states_version = -1;
  // The text area's context menu.
  bool menu_open = false;
  float menu_anchor[2] = {0, 0};
  int64_t menu_selected = -1;
  int64_t menu_scroll = 0;
  // The host asked for the Open or Save As dialog through the keymap.
  Action pending_host_action = Action::None;
  // Language features: the server (while this editor holds it), document
  // sync, diagnostics, completion, snippets, signature help, navigation.
  lsp::Editor_Lsp lsp;
  // The lines as the language server gets them while the buffer holds a CR
  // inside a line (see editor_language_view), for this buffer version.
  std::vector<std::string> server_lines;
  int64_t server_lines_version = -1;
  Server_Hooks server_hooks;
  // Where the keymap imports read (0 Zed, 1 VS Code); empty: the usual place.
  std::string import_paths[2];
  // Tool windows (shown instead of the text).
  Editor_Window window = Editor_Window::Text;
  int utilities_selected = 0;
  int64_t utilities_scroll = 0;
  std::string keymap_filter;
  int64_t keymap_selected = 0, keymap_scroll = 0;
  bool keymap_capturing = false, keymap_capture_add = false;
  int theme_selected = 0;
  int64_t theme_scroll = 0, theme_pane_scroll = 0;
  int theme_channel = 0;
  bool theme_editing = false;
  std::string theme_hex;
  int theme_drag = -1;
  // The scrollbar the mouse holds (0 none, 1 vertical, 2 horizontal) and
  // how far into the thumb it was grabbed.
  int scrollbar_drag = 0;
  float scrollbar_grab = 0;
  // A plain press inside the selection: the next motion makes it a
  // drag-move of the selection (drop_pos is where it would land), a release
  // in place a click.
  bool press_pending = false;
  float press_point[2] = {0, 0};
  Pos press_pos, drop_pos;
};

int64_t now_ns();

void editor_init(Editor& e);
bool editor_load_file(Editor& e, const std::string& path);
// Writes the buffer to its path (atomic replacement). 0 or an errno value;
// ENOENT for a buffer without a path.
int editor_save(Editor& e);
std::string editor_display_name(const Editor& e);
void editor_set_status(Editor& e, std::string_view text);
// The status message while it is younger than 2.5 s, else empty.
std::string_view editor_status_text(const Editor& e);
void editor_ensure_cursor_visible(Editor& e);
int64_t editor_gutter_width(const Editor& e);
int64_t editor_text_rows(const Editor& e);

// Visual columns: tabs to the next stop, wide characters 2, combining marks 0.
int64_t editor_visual_col(const Editor& e, int64_t line, int64_t col);
// The same columns for byte columns asked in increasing order: each answer
// goes on from where the last one stopped, so the highlights, selections and
// carets of a row cost one walk over the line rather than one per column.
// A column before the last character walked starts the walk again.
struct Visual_Col_Walk {
  const Editor* editor = nullptr;
  std::string_view text;
  size_t at = 0, last = 0;              // the byte after the last character walked, and its start
  int64_t col = 0, last_col = 0;        // the visual columns at `at` and at `last`
  int64_t walked = 0;                   // bytes walked over, walks started again included
  const Line_Columns* index = nullptr;  // of a long line: walks start near their target
};
Visual_Col_Walk editor_visual_col_walk(const Editor& e, int64_t line);
int64_t editor_visual_col_next(Visual_Col_Walk& w, int64_t col);
int64_t byte_col_at_visual(const Editor& e, int64_t line, int64_t visual);
// byte_col_at_visual on the walk's line for visual columns asked in
// increasing order, going on from where the last answer stopped; a visual
// column before the walk's starts it again.
int64_t editor_byte_col_next(Visual_Col_Walk& w, int64_t visual);
int64_t editor_max_visual_width(Editor& e);
using ambervane::codepoint_width;

// Runs one action at every cursor; false when the action does nothing here.
bool editor_run_action(Editor& e, Action a);
// Typed text (after the key events that produced it).
void editor_type(Editor& e, std::string_view text);
// One window event; true when the editor consumed it.
bool editor_handle_event(Editor& e, const SDL_Event& ev);
// The host ran the chord of the key down it kept from the editor: the text
// event that comes with it is dropped as for the editor's own chords.
void editor_key_taken_elsewhere(Editor& e);
Chord sdl_key_to_chord(int32_t keycode, uint16_t mods);

// The context menu: its fourteen items (separators have an empty label).
struct Menu_Item {
  std::string label;
  Action action = Action::None;
  bool enabled = false;
};
std::vector<Menu_Item> editor_context_menu_items(const Editor& e);
void editor_context_menu_open(Editor& e, float x, float y);
void editor_context_menu_activate(Editor& e, int64_t index);
void editor_context_menu_move(Editor& e, int delta);
// Keys while the menu is open: always consumed.
bool editor_context_menu_key(Editor& e, Key key);

std::string clipboard_get(Editor& e);
void clipboard_set(Editor& e, std::string_view text);

}  // namespace code_editor
