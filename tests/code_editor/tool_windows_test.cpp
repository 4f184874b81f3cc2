// The tool windows: the utilities window's selection and utilities without
// a server, the keymap editor's rows, recording, removing and resetting
// (with what keymap.json then holds), the theme editor's channel keys, typed
// values and presets, and the palette's window and utility entries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "code_editor/config_files.h"
#include "code_editor/find.h"
#include "code_editor/tool_windows.h"

#include <SDL2/SDL.h>

namespace code_editor {
namespace {

// A scratch config folder that lives as long as the object. The process id in the name keeps test
// processes running at the same time apart; within one process each test needs its own name,
// because both the constructor and the destructor delete the whole tree.
struct Folder {
  std::filesystem::path path;
  explicit Folder(const char* name) {
    path = std::filesystem::temp_directory_path() / (std::string(name) + "_" + std::to_string(getpid()));
    // A run that ended without its destructor may have left files under the same process id, and
    // an old keymap.json or theme.json would spoil the checks on what was written.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~Folder() { std::filesystem::remove_all(path); }
  // Returns the whole file, or an empty string when it cannot be opened. A check that some text is
  // absent therefore also holds before the file has been written.
  std::string read(const char* file) const {
    std::ifstream in(path / file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

// EXPECT and not ASSERT, because ASSERT needs a function returning void. After a bad chord text
// the test goes on with whatever chord_parse left in c, so look at this failure first.
Chord chord(const char* text) {
  Chord c;
  EXPECT_TRUE(chord_parse(text, &c)) << text;
  return c;
}

// An editor ready for key input without a window or a font. The platform is pinned to Other so
// that the expected chords are the same on every host, and with no config given the folder name is
// empty, which the reload case relies on.
Editor makeEditor(const std::string& config = {}) {
  Editor e;
  editor_init(e);
  e.config_dir = config;
  e.keymap_platform = Platform::Other;
  e.keymap = keymap_default(Platform::Other);
  e.visible_rows = 30;
  e.visible_cols = 100;
  buffer_set_text(e.buffer, "x := 1\n");
  return e;
}

// Puts the selection on the row with this title by its index in the list as it stands now. An
// unknown title leaves the selection where it was, so a misspelt one makes the following keys act
// on another row.
void selectRow(Editor& e, std::string_view title) {
  std::vector<Keymap_Row> rows = editor_keymap_rows(e);
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].title == title) e.keymap_selected = int64_t(i);
}

// keep owns the rows and the result points into it. The next call with the same keep replaces
// them, so a row has to be fetched again after each change to the keymap and an earlier pointer
// must not be used any more.
const Keymap_Row* row(const Editor& e, std::string_view title, std::vector<Keymap_Row>& keep) {
  keep = editor_keymap_rows(e);
  for (const Keymap_Row& r : keep)
    if (r.title == title) return &r;
  return nullptr;
}

TEST(ToolWindows, UtilitiesSelectionWrapsAndServerUtilitiesNeedAServer) {
  Editor e = makeEditor();
  editor_open_window(e, Editor_Window::Utilities);
  // A new editor has the first utility selected, so one step up has to land on the last value of
  // the list. A utility added at either end changes the two values expected here.
  tool_window_key(e, chord("up"));
  EXPECT_EQ(e.utilities_selected, int(Utility::Reload_Settings)) << "up on the first wraps to the last";
  tool_window_key(e, chord("down"));
  EXPECT_EQ(e.utilities_selected, int(Utility::Restart_Server)) << "down on the last wraps to the first";
  struct Case {
    const char* what;
    Utility u;
    const char* status;
  } cases[] = {
      {"restart without a command", Utility::Restart_Server, "No language server configured"},
      {"start without a command", Utility::Toggle_Server, "No language server configured"},
      {"resync without a server", Utility::Resync_Document, "No language server"},
      {"reload without a folder", Utility::Reload_Settings, "Settings reloaded from defaults (no config folder)"},
      {"copy the information", Utility::Copy_Server_Info, "Server info copied"},
      {"reset the bindings", Utility::Reset_Keymap, "Key bindings reset to defaults"},
  };
  for (const Case& c : cases) {
    editor_run_utility(e, c.u);
    EXPECT_EQ(e.status, c.status) << c.what;
  }
  EXPECT_EQ(utility_title(e, Utility::Toggle_Server), "Language Server: Start");
  std::vector<std::string> info = editor_lsp_info(e);
  // ASSERT, since the lines below index into the list. Without a server the information still has
  // all six lines, with placeholders such as "(none)" and "-" for what is unknown.
  ASSERT_EQ(info.size(), 6u);
  EXPECT_EQ(info[0], "Status: Off");
  EXPECT_EQ(info[1], "Command: (none)");
  EXPECT_EQ(info[2], "Root: -");
  EXPECT_EQ(info[4], "Diagnostics: 0 errors, 0 warnings, 0 other");
  EXPECT_EQ(info[5], "Crashes: 0 total, 0 restarts in the last minute");
  tool_window_key(e, chord("escape"));
  EXPECT_EQ(e.window, Editor_Window::Text);
}

TEST(ToolWindows, RestartGoesThroughTheServerHook) {
  Editor e = makeEditor();
  // A command has to be present, or the restart would stop at "No language server configured" as
  // in the test above. The hook set below decides how the start turns out.
  e.lsp.server.supervisor.args = {"/bin/false"};
  e.lsp.server.supervisor.failed = true;
  // A static can be used in the lambda without a capture. The counter makes the first respawn
  // succeed and the second fail, which gives both status texts from one hook.
  static int calls = 0;
  e.server_hooks.respawn = [](Editor&) { return ++calls == 1; };
  editor_run_utility(e, Utility::Restart_Server);
  EXPECT_EQ(e.status, "Language server restarted");
  EXPECT_FALSE(e.lsp.server.supervisor.failed) << "a restart clears the gave-up flag";
  editor_run_utility(e, Utility::Restart_Server);
  EXPECT_EQ(e.status, "Language server failed to start");
}

TEST(ToolWindows, KeymapEditorRemovesRecordsAndResets) {
  Folder dir("keymap_window");
  Editor e = makeEditor(dir.path.string());
  editor_open_window(e, Editor_Window::Keymap);
  std::vector<Keymap_Row> keep;
  const Keymap_Row* redo = row(e, "Redo", keep);
  ASSERT_TRUE(redo);
  // Both default chords are checked before anything is removed, so that the later checks on an
  // empty list and on the file have a known start.
  ASSERT_EQ(redo->chords.size(), 2u);
  EXPECT_EQ(chord_text(redo->chords[0]), "Ctrl+Y");
  EXPECT_EQ(chord_text(redo->chords[1]), "Ctrl+Shift+Z");
  EXPECT_FALSE(redo->modified);
  selectRow(e, "Redo");
  tool_window_key(e, chord("delete"));
  redo = row(e, "Redo", keep);
  EXPECT_TRUE(redo->chords.empty());
  EXPECT_TRUE(redo->modified);
  EXPECT_EQ(e.status, "Removed bindings of Redo");
  // The file still names both chords after they are gone from the row: it records the removal
  // itself, not merely the bindings that are left.
  std::string json = dir.read("keymap.json");
  EXPECT_NE(json.find("\"ctrl+y\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"ctrl+shift+z\""), std::string::npos) << json;

  // Adding ctrl+d to Copy takes it from the occurrence action and says so.
  selectRow(e, "Copy");
  // Shift+Enter starts a recording that adds a chord, plain Enter one that replaces the row's
  // chords. While recording, the next chord is taken as data and not run as a command.
  tool_window_key(e, chord("shift+enter"));
  EXPECT_TRUE(e.keymap_capturing);
  EXPECT_TRUE(e.keymap_capture_add);
  tool_window_key(e, chord("ctrl+d"));
  EXPECT_EQ(e.status, "Ctrl+D now runs Copy (was Add Selection to Next Find Match)");
  // A chord runs one action, so taking Ctrl+D moves it away from its old owner, while Copy now
  // answers to two chords.
  EXPECT_EQ(keymap_resolve(e.keymap, chord("ctrl+c")), Action::Copy) << "adding keeps the old chord";
  EXPECT_EQ(keymap_resolve(e.keymap, chord("ctrl+d")), Action::Copy);

  // Replacing on Delete Line with a free chord.
  selectRow(e, "Delete Line");
  tool_window_key(e, chord("enter"));
  tool_window_key(e, chord("ctrl+k"));
  EXPECT_EQ(e.status, "Ctrl+K now runs Delete Line");
  // The resolved action alone does not tell whether the chord was bound, so the separate flag is
  // what gets checked.
  bool found = false;
  keymap_resolve(e.keymap, chord("ctrl+shift+k"), &found);
  EXPECT_FALSE(found) << "replacing removes the old chord";

  // Escape with Shift is a binding (added here), plain Escape cancels.
  tool_window_key(e, chord("shift+enter"));
  tool_window_key(e, chord("shift+escape"));
  EXPECT_EQ(keymap_resolve(e.keymap, chord("shift+escape")), Action::DeleteLine);
  // This recording would replace the chords of Delete Line. Cancelling must leave them alone, and
  // the reload at the end of the test still finds Ctrl+K there.
  tool_window_key(e, chord("enter"));
  tool_window_key(e, chord("escape"));
  EXPECT_EQ(e.status, "Recording cancelled");

  // Reset of Find Next after its chords were removed.
  selectRow(e, "Find Next");
  // The chords are deleted first so that the reset has something to undo; on an untouched row the
  // two chords and the cleared modified mark would prove nothing.
  tool_window_key(e, chord("delete"));
  tool_window_key(e, chord("ctrl+r"));
  const Keymap_Row* next = row(e, "Find Next", keep);
  ASSERT_EQ(next->chords.size(), 2u);
  EXPECT_EQ(e.status, "Reset Find Next");
  EXPECT_FALSE(next->modified);

  // The filter finds by chord text; Escape clears it first, then closes.
  tool_window_text(e, "f1");
  std::vector<Keymap_Row> rows = editor_keymap_rows(e);
  bool palette = false;
  // The title does not contain "f1", so finding this row shows that the filter looks at the chords
  // as well.
  for (const Keymap_Row& r : rows) palette |= r.title == "View: Command Palette";
  EXPECT_TRUE(palette);
  tool_window_key(e, chord("escape"));
  EXPECT_TRUE(e.keymap_filter.empty());
  EXPECT_EQ(e.window, Editor_Window::Keymap);
  tool_window_key(e, chord("escape"));
  EXPECT_EQ(e.window, Editor_Window::Text);

  // What was saved reads back.
  Editor again = makeEditor(dir.path.string());
  // The new editor starts from the default keymap, where these two chords do not run these
  // actions, so the bindings checked below must come from the file.
  editor_load_keymap(again);
  EXPECT_EQ(keymap_resolve(again.keymap, chord("ctrl+k")), Action::DeleteLine);
  EXPECT_EQ(keymap_resolve(again.keymap, chord("ctrl+d")), Action::Copy);
}

TEST(ToolWindows, ThemeEditorChannelsValuesAndPresets) {
  Folder dir("theme_window");
  Editor e = makeEditor(dir.path.string());
  editor_open_window(e, Editor_Window::Theme);
  // A reference into the editor's own theme, so the checks below see each key's effect at once.
  // Field 0 is the one the status line calls Background.
  Color& bg = *theme_field(e.theme, 0);
  // Red sits at its upper limit, green closer to 0 than one big step, and blue at 0, so the first
  // two cases have to clamp: 255 + 1 stays 255 and 10 - 16 gives 0 instead of wrapping round in
  // the byte.
  bg = {255, 10, 0, 255};
  struct Case {
    const char* what;
    int channel;
    const char* key;
    // A pointer to member, so that each case reads back the one channel its key should change.
    uint8_t Color::*field;
    uint8_t want;
  } cases[] = {
      {"right on a red of 255 stays", 0, "right", &Color::r, 255},
      {"shift+left on 10 gives 0", 1, "shift+left", &Color::g, 0},
      {"right raises by one", 2, "right", &Color::b, 1},
      {"shift+right raises by 16", 2, "shift+right", &Color::b, 17},
  };
  // The cases build on each other and must stay in order: blue goes from 0 to 1 with right, and
  // from there to 17 with shift+right.
  for (const Case& c : cases) {
    e.theme_channel = c.channel;
    tool_window_key(e, chord(c.key));
    EXPECT_EQ(bg.*c.field, c.want) << c.what;
  }
  // The arrow keys save as they go; unlike a typed value they need no Enter.
  EXPECT_NE(dir.read("theme.json").find("\"background\""), std::string::npos);
  // Typing a value: six digits show at once, Enter keeps them.
  tool_window_key(e, chord("enter"));
  EXPECT_TRUE(e.theme_editing);
  // The field is emptied so that the text below is all it holds. Dropping the g from "12345g6"
  // leaves the six digits 123456, and the alpha is filled in as ff.
  e.theme_hex.clear();
  tool_window_text(e, "12345g6");
  EXPECT_EQ(color_hex(bg), "#123456ff") << "non-hex characters are dropped and the colour shows before Enter";
  tool_window_key(e, chord("enter"));
  EXPECT_EQ(e.status, "Background = #123456ff");
  tool_window_key(e, chord("enter"));
  e.theme_hex.clear();
  // Two digits fit none of the accepted lengths of 3, 6 and 8. Enter then reports it, and the
  // colour set before stays.
  tool_window_text(e, "12");
  tool_window_key(e, chord("enter"));
  EXPECT_EQ(e.status, "Not a colour (use rgb, rrggbb or rrggbbaa)");
  EXPECT_EQ(color_hex(bg), "#123456ff");
  tool_window_key(e, chord("enter"));
  e.theme_hex.clear();
  // In the short form each digit stands for a doubled one, so f gives ff, which is 255, and the
  // alpha again becomes 255.
  tool_window_text(e, "fff");
  tool_window_key(e, chord("enter"));
  EXPECT_EQ(bg, (Color{255, 255, 255, 255}));
  // The count is of colours that differ from the preset, not of key presses: many edits to
  // Background count once, and this second field makes two.
  e.theme_selected = 1;
  tool_window_key(e, chord("right"));
  EXPECT_EQ(theme_edited_count(e), 2);
  // P three times comes back to the first preset; each writes no colours.
  for (int i = 0; i < 3; ++i) {
    // The search is for the exact text with one space after the colon, so a change in how the file
    // is laid out fails here too. Empty braces mean that the edits made above are gone from the
    // file.
    tool_window_key(e, chord("p"));
    EXPECT_NE(dir.read("theme.json").find("\"colors\": {}"), std::string::npos) << i;
  }
  EXPECT_EQ(e.theme_base, Theme_Preset::Ayu_Dark);
  EXPECT_EQ(theme_edited_count(e), 0);
  tool_window_key(e, chord("escape"));
  EXPECT_EQ(e.window, Editor_Window::Text);
}

TEST(ToolWindows, PaletteListsWindowsAndUtilities) {
  Editor e = makeEditor();
  std::vector<Palette_Entry> entries = editor_palette_entries(e);
  int windows = 0, utilities = 0;
  for (const Palette_Entry& en : entries) {
    // The comparison adds 1 for an entry of that kind and 0 otherwise.
    windows += en.kind == Palette_Entry_Kind::Open_Window;
    utilities += en.kind == Palette_Entry_Kind::Run_Utility;
  }
  // These totals have to be raised when a window or a utility is added to the palette.
  EXPECT_EQ(windows, 5);
  EXPECT_EQ(utilities, 7);
  editor_open_palette(e);
  editor_palette_text_input(e, "Theme Editor");
  // Enter runs the entry that the typed text brings to the top, so the text must be close enough
  // to one title to beat the others.
  editor_palette_handle_key(e, Key::Enter, 0);
  EXPECT_EQ(e.window, Editor_Window::Theme);
  editor_open_palette(e);
  editor_palette_text_input(e, "Find / Replace");
  // The Theme window is still open from the step before. This entry has to bring the text back as
  // well as open the find bar, because the bar belongs to the text window.
  editor_palette_handle_key(e, Key::Enter, 0);
  EXPECT_EQ(e.window, Editor_Window::Text);
  EXPECT_TRUE(e.find.find_open);
}

}  // namespace
}  // namespace code_editor

namespace code_editor {
namespace {

TEST(ToolWindows, MouseOnSlidersListsAndUtilityRows) {
  Folder dir("tool_window_mouse");
  Editor e = makeEditor(dir.path.string());
  // Fixed cell sizes in pixels, as no font is measured here. The row and slider positions used
  // below are worked out from the editor, so these numbers can change without touching the clicks.
  e.char_width = 8;
  e.line_height = 16;
  editor_open_window(e, Editor_Window::Theme);
  // A press on the green slider takes the channel and sets it from the
  // pointer; the colour is saved at the release.
  Rect g = editor_theme_slider_rect(e, 1);
  // One pixel inside the right edge, hence the bound of 253 below and not exactly 255: how much
  // the missing pixel costs depends on the track's width.
  tool_window_mouse_down(e, g.x + g.w - 1, g.y + 2, SDL_BUTTON_LEFT, 1);
  EXPECT_EQ(e.theme_channel, 1);
  EXPECT_EQ(e.theme_drag, 1);
  EXPECT_GE(theme_field(e.theme, 0)->g, 253) << "the right end of the track";
  // The pointer is 40 pixels outside the track. The drag has to stay with the slider it began on
  // and clamp the value, not let go.
  tool_window_mouse_move(e, g.x - 40, g.y + 2);
  EXPECT_EQ(theme_field(e.theme, 0)->g, 0) << "left of the track is 0";
  EXPECT_EQ(dir.read("theme.json").find("\"background\""), std::string::npos) << "not saved while dragging";
  tool_window_mouse_up(e, SDL_BUTTON_LEFT);
  EXPECT_EQ(e.theme_drag, -1);
  EXPECT_NE(dir.read("theme.json").find("\"background\""), std::string::npos) << "saved at the release";
  // A press on a list row selects that colour and stops typing.
  e.theme_editing = true;
  // Two pixels into the row with index 3, counted from an unscrolled list. The sizes come from the
  // window's own geometry, so the click follows the layout.
  Tool_Geometry geo = tool_window_geometry(e);
  tool_window_mouse_down(e, geo.x0 + 10, geo.content_top + 3 * geo.lh + 2, SDL_BUTTON_LEFT, 1);
  EXPECT_EQ(e.theme_selected, 3);
  EXPECT_FALSE(e.theme_editing);
  // The wheel over the list scrolls it, clamped.
  e.mouse_pos[0] = geo.x0 + 10;
  // Far more than the list is long, to reach the end. The last position leaves a full page in
  // view; when all fields fit, the difference is not positive and the scroll stays 0.
  tool_window_wheel(e, -100);
  EXPECT_EQ(e.theme_scroll, std::max<int64_t>(kThemeFieldCount - geo.rows, 0));
  // Utilities: a press on a row runs it; below the rows nothing.
  editor_open_window(e, Editor_Window::Utilities);
  // Walks down one pixel at a time until the wanted row answers, so that the test need not know
  // how the rows are spaced. If no row matches, y stays 0 and the ASSERT stops before a click in
  // the wrong place.
  float y = 0;
  for (float t = geo.content_top; t < geo.y0 + geo.h; t += 1)
    if (editor_utilities_row_at(e, t) == int(Utility::Reset_Theme)) {
      y = t;
      break;
    }
  ASSERT_GT(y, 0);
  tool_window_mouse_down(e, geo.x0 + 20, y, SDL_BUTTON_LEFT, 1);
  EXPECT_EQ(e.utilities_selected, int(Utility::Reset_Theme));
  // The drag above had left green at 0, so equality with the preset shows that the press really
  // ran the utility and did not just select it.
  EXPECT_EQ(e.theme, preset_theme(Theme_Preset::Ayu_Dark));
  EXPECT_EQ(editor_utilities_row_at(e, geo.y0 + geo.h + 5), -1);
}

}  // namespace
}  // namespace code_editor
