// The script language's own tables: commands and header lines, and the
// reference page written from them and the check tables.
#include "editor/script_driver/script_reference.h"

#include <fmt/format.h>

#include <algorithm>

#include "editor/script_driver/script_check_kit.h"

namespace ambervane_editor {

namespace {

// Keeps the script language's vocabulary as constant rows of plain text and serves them in two
// ways: as spans and a name lookup for callers, and as one Markdown page. Nothing here runs a
// command or reads a header line, so a row only describes what other code does, and its wording
// has to be kept in step with that code by hand. The page is built in one pass, commands first,
// then the check groups fetched through Script_CheckGroups, then header lines, and bars in table
// text go through one escaping helper on the way. The tables are constant and no state is kept
// between calls, so the functions can be called in any order.
constexpr std::string_view kFlow = "Flow";
// These texts serve both as the key that groups the command rows and as the heading printed on the
// page, so rewording one changes the page and nothing else in this file. Two groups must not share
// the same text: if their rows stood next to each other they would merge under one heading.
constexpr std::string_view kPointer = "Pointer on widgets";
constexpr std::string_view kMenus = "Menus, tabs and trees";
constexpr std::string_view kKeys = "Keyboard and text";
constexpr std::string_view kMessages = "Messages, actions and selection";
constexpr std::string_view kViewport = "Viewport and asset browser";
constexpr std::string_view kCanvases = "Tool canvases";
constexpr std::string_view kCode = "Code tabs";
constexpr std::string_view kFiles = "Files, projects and the clipboard";
constexpr std::string_view kPictures = "Pictures and kept copies";
// The order of these constants has no effect; the order of the rows in kCommands decides the order
// of the page. A new group needs a constant here and its rows placed together in the table,
// because the page starts a new heading whenever the group changes from one row to the next.
constexpr std::string_view kOutside = "Outside programs and devices";

// clang-format off
constexpr ScriptCommandRow kCommands[] = {
    {"wait", "wait [FRAMES]", kFlow, "Lets FRAMES frames pass (one without a count)."},
    {"wait_until", "wait_until CHECK EXPECTED [timeout=SECONDS]", kFlow, "Runs the check each frame until it passes; fails after the timeout (10 s by default)."},
    {"expect", "expect CHECK EXPECTED", kFlow, "Runs the check once, now; the line fails with the value read when it doesn't match."},
    {"fails", "fails LINE", kFlow, "LINE must fail: the script fails when it passes."},
    {"real", "real LINE", kFlow, "Sends LINE's input through the X server (XTest), as a keyboard and mouse would."},
    {"quit", "quit", kFlow, "Ends the script here, as if it had reached its end."},

    {"click_widget", "click_widget KEY", kPointer, "A left click in the middle of the widget drawn under KEY last frame."},
    {"double_click_widget", "double_click_widget KEY", kPointer, "A double click in the middle of the widget."},
    {"right_click_widget", "right_click_widget KEY", kPointer, "A right click in the middle of the widget."},
    {"hover_widget", "hover_widget KEY", kPointer, "Rests the pointer over the middle of the widget (no button)."},
    {"click_at", "click_at KEY FX FY", kPointer, "A left click at the fractions FX, FY (0 to 1) of the widget's width and height."},
    {"drag_widget", "drag_widget KEY FX FY TX TY", kPointer, "A drag inside the widget from the fractions FX, FY to TX, TY."},
    {"click_offset", "click_offset KEY X Y [right|shift]", kPointer, "A click X, Y pixels from the widget's corner (right button, or holding Shift)."},
    {"drag_offset", "drag_offset KEY X Y DX DY [shift]", kPointer, "A drag from X, Y pixels inside the widget by DX, DY (holding Shift)."},
    {"wheel_widget", "wheel_widget KEY STEPS", kPointer, "Turns the wheel STEPS steps over the widget (negative: up)."},
    {"scroll_by", "scroll_by KEY PIXELS", kPointer, "Moves the scroll area KEY down by PIXELS (0 or less: back to the top)."},
    {"scroll_into_view", "scroll_into_view SCROLL_KEY KEY", kPointer, "Scrolls the area SCROLL_KEY until the widget KEY is in view."},
    {"print_rect", "print_rect KEY", kPointer, "Prints \"RECT KEY x y w h\", where the widget was drawn, in window pixels."},
    {"click", "click X Y", kPointer, "A left click at the window point X, Y."},
    {"move", "move X Y", kPointer, "Moves the pointer to the window point X, Y."},

    {"click_menu_item", "click_menu_item TITLE/ITEM[/ITEM]", kMenus, "Opens a menu of the menu bar by its title and clicks an item (or a submenu's item) by its label."},
    {"print_menu_rect", "print_menu_rect TITLE[/ITEM[/ITEM]]", kMenus, "Prints \"RECT PATH x y w h\" for the title's cell or an item's row."},
    {"click_context_item", "click_context_item LABEL | SUBMENU/LABEL", kMenus, "Clicks an item of the open context menu by its label."},
    {"wheel_context_menu", "wheel_context_menu STEPS", kMenus, "Turns the wheel over the open context menu (negative steps move its card up)."},
    {"click_overlay_item", "click_overlay_item N", kMenus, "Clicks the N-th button (from 0, top to bottom) of the open popup or dropdown list."},
    {"click_tab", "click_tab TABS_KEY N", kMenus, "Clicks tab N (from 0) of the tab strip drawn under TABS_KEY."},
    {"close_current_tab", "close_current_tab", kMenus, "Clicks the close button of the scene tab in front."},
    {"click_row", "click_row TREE_KEY ROW", kMenus, "Clicks row ROW (from 0) of a tree, such as scene-tree or browser-tree."},
    {"double_click_row", "double_click_row TREE_KEY ROW", kMenus, "Double-clicks a tree row."},
    {"right_click_row", "right_click_row TREE_KEY ROW", kMenus, "Right-clicks a tree row."},
    {"drag_row", "drag_row TREE_KEY ROW TARGET before|inside|after [hold]", kMenus, "Drags a row onto another row of the same tree; with hold the button stays down until release_row."},
    {"release_row", "release_row TREE_KEY TARGET before|inside|after", kMenus, "Moves a held row drag over TARGET and lets go."},
    {"drag_row_to", "drag_row_to TREE_KEY ROW KEY", kMenus, "Drags a tree row onto the middle of another widget (a code tab, the viewport)."},

    {"key", "key CHORD", kKeys, "Presses and releases a key chord: Ctrl+Shift+Z, Escape, F5, Alt+Left."},
    {"type", "type TEXT", kKeys, "Types TEXT into the widget that has the keyboard, one character event each."},
    {"keys_dry_run", "keys_dry_run on|off", kKeys, "While on, keys and chords are noted (for actions_run and code_key_action) but not run."},

    {"send", "send MESSAGE [VALUE]", kMessages, "Sends one of the messages the driver offers (Bottom_Tab Animation, Scene_Tab_Changed 1, ...), as the widget that sends it would."},
    {"action", "action NAME", kMessages, "Runs one of the editor's actions by name (Save, Undo, Play, About, ...), as its menu entry would."},
    {"select_node", "select_node NAME", kMessages, "Picks the node of that name in the current scene, as a click on its row does."},
    {"live_select", "live_select NAME", kMessages, "Picks the running game's node of that name in the Live tab."},
    {"trust_project", "trust_project", kMessages, "Trusts the project as it is now, as the trust bar's answer does."},

    {"click_node", "click_node NAME", kViewport, "Clicks the node's centre in the viewport."},
    {"right_click_node", "right_click_node NAME", kViewport, "Right-clicks the node's centre in the viewport."},
    {"drag_node", "drag_node NAME DX DY [alt]", kViewport, "Drags the node in the viewport by DX, DY pixels (holding Alt)."},
    {"right_click_world", "right_click_world X Y", kViewport, "Right-clicks the viewport where the rulers put the scene point X, Y."},
    {"drag_world", "drag_world X1 Y1 X2 Y2", kViewport, "Drags in the viewport from one scene point to another."},
    {"box_select", "box_select X1 Y1 X2 Y2", kViewport, "Drags a selection box over the scene rectangle."},
    {"scroll", "scroll STEPS [FX FY] [shift|ctrl|sideways]", kViewport, "Turns the wheel over the viewport (its middle, or the fractions FX, FY of it), holding Shift or Ctrl, or sideways."},
    {"drag_guide", "drag_guide left|top POSITION", kViewport, "Drags a new guide out of a ruler to the scene position."},
    {"drag_guide_back", "drag_guide_back INDEX", kViewport, "Drags guide INDEX back onto its ruler, removing it."},
    {"drag_to_viewport", "drag_to_viewport ROW DX DY", kViewport, "Drags row ROW of the asset browser onto the viewport, DX, DY pixels from its middle."},
    {"select_asset", "select_asset PATH", kViewport, "Clicks the browser row of an asset (or a script file) by its project path."},
    {"right_click_asset", "right_click_asset PATH", kViewport, "Right-clicks an asset's browser row."},
    {"double_click_asset", "double_click_asset PATH", kViewport, "Double-clicks an asset's browser row (opens it in its tool)."},
    {"drag_asset_to", "drag_asset_to PATH KEY", kViewport, "Drags an asset's browser row to the middle of a widget (viewport-canvas, a code tab)."},
    {"click_tile", "click_tile N", kViewport, "With the Tiles tab open, clicks tile N of the palette."},
    {"paint_cells", "paint_cells C1 R1 C2 R2 [right]", kViewport, "Drags across the TileMap layer's cells, counted from its grid's corner (right button with right)."},

    {"click_state", "click_state I", kCanvases, "Clicks state I's box in the States graph."},
    {"right_click_state", "right_click_state I", kCanvases, "Right-clicks state I's box."},
    {"drag_state", "drag_state I DX DY", kCanvases, "Drags state I's box by DX, DY."},
    {"right_click_graph", "right_click_graph X Y", kCanvases, "Right-clicks the States graph at the graph point X, Y."},
    {"click_timeline", "click_timeline T [TRACK] [double]", kCanvases, "Clicks the Timeline at time fraction T on track TRACK (-1 or none: the ruler)."},
    {"right_click_timeline", "right_click_timeline T [TRACK]", kCanvases, "Right-clicks the Timeline there."},
    {"drag_timeline_key", "drag_timeline_key TRACK KEY T", kCanvases, "Drags key KEY of track TRACK to the time fraction T."},
    {"click_ldtk_level", "click_ldtk_level NAME", kCanvases, "Clicks level NAME in the browser's LDtk thumbnail."},
    {"click_frame", "click_frame I [right|shift]", kCanvases, "Clicks frame I (from 0) of the Animation tab's strip."},
    {"click_dialogue_node", "click_dialogue_node N", kCanvases, "Clicks node N's box in the Dialogue graph."},
    {"right_click_dialogue_node", "right_click_dialogue_node N", kCanvases, "Right-clicks node N's box."},
    {"drag_dialogue_node", "drag_dialogue_node N DX DY", kCanvases, "Drags node N's box by DX, DY."},

    {"click_code_text", "click_code_text LINE COLUMN [ctrl]", kCode, "Clicks the shown code tab's text cell (both from 1), holding Ctrl with ctrl."},
    {"rest_code_mouse", "rest_code_mouse LINE COLUMN", kCode, "Rests the pointer over a text cell (hover)."},
    {"click_code_row", "click_code_row POPUP ROW", kCode, "Clicks row ROW (from 1) of a popup of the code tab (completion, problems, peek, ...)."},
    {"wheel_code_popup", "wheel_code_popup POPUP STEPS", kCode, "Turns the wheel over one of the code tab's popups."},
    {"code_dialog_pick", "code_dialog_pick PATH", kCode, "Answers the file dialog a code tab asked for with a file of the project."},
    {"code_import_path", "code_import_path SOURCE FILE", kCode, "The keymap import (0 Zed, 1 VS Code) reads FILE of the project instead of its usual place."},
    {"write_code_config", "write_code_config keymap.json|theme.json TEXT", kCode, "Writes the code editor's own file beside the settings file, as a hand edit would."},
    {"set_ols_path", "set_ols_path PATH", kCode, "Stands for the ols_path setting: the language server to start."},
    {"kill_code_server", "kill_code_server", kCode, "Kills the running language server (to see it restarted)."},
    {"save_code_render", "save_code_render FILE.png", kCode, "Saves the shown code tab's last picture."},

    {"import", "import PATH", kFiles, "Imports a file, as the import dialog's answer would."},
    {"import_many", "import_many PATH...", kFiles, "Imports several files at once."},
    {"open_project", "open_project FOLDER", kFiles, "Opens a project folder, as the open dialog's answer would."},
    {"reopen_project", "reopen_project", kFiles, "Opens the project's own folder again, to read files the script wrote."},
    {"archive_project", "archive_project FILE.zentari", kFiles, "Writes the project's archive to FILE, as the archive dialog's answer would."},
    {"open_archive", "open_archive ARCHIVE | FOLDER", kFiles, "Opens a project archive, unpacking it into FOLDER."},
    {"write_project_file", "write_project_file REL TEXT", kFiles, "Writes a project file (\\n and \\t stand for a newline and a tab), as another program would."},
    {"touch_project_file", "touch_project_file REL TEXT", kFiles, "Appends TEXT and a newline to a project file."},
    {"remove_project_file", "remove_project_file REL", kFiles, "Deletes a project file, as the user would outside the editor."},
    {"copy_into_project", "copy_into_project FROM REL", kFiles, "Copies a file (relative to the test's folder) into the project."},
    {"age_project_file", "age_project_file REL DAYS", kFiles, "Dates a project file DAYS days back."},
    {"move_project_folder", "move_project_folder NAME", kFiles, "Renames the open project's folder to NAME beside it."},
    {"write_settings_file", "write_settings_file TEXT", kFiles, "Writes the editor's settings file, as another editor's Settings would."},
    {"set_clipboard", "set_clipboard TEXT", kFiles, "Puts TEXT on the clipboard (\\n, \\t and \\xHH escapes), as another program would."},

    {"save_window_render", "save_window_render FILE.png", kPictures, "Saves the window's frame once it is painted (the path is relative to the test's folder)."},
    {"save_viewport_render", "save_viewport_render FILE.png", kPictures, "Saves the viewport's last picture of the scene."},
    {"save_screen", "save_screen FILE.png", kPictures, "Saves the whole display, a game's own window included (ImageMagick's import)."},
    {"keep_scene_xml", "keep_scene_xml", kPictures, "Keeps the current scene's text, for expect scene_xml kept|changed."},
    {"keep_project_file", "keep_project_file REL", kPictures, "Keeps a project file's bytes, for expect project_file_kept REL kept|changed."},

    {"xdotool", "xdotool ARGS...", kOutside, "Runs xdotool with those words ({centre:KEY} and {bottom:KEY} become a widget's point)."},
    {"outside_git", "outside_git ARGS...", kOutside, "Runs git with those words in the project folder, as a terminal would."},
    {"audio_device_added", "audio_device_added [DRIVER]", kOutside, "Plugs in an audio output device, as SDL reports one."},
};
// clang-format on

// clang-format off
constexpr ScriptHeaderRow kHeaders[] = {
    {"expect-unfinished", "# expect-unfinished", "The editor quits before the script's end, and that passes."},
    {"expect-failures", "# expect-failures: N", "No longer read: the run stops, asking for each line that must fail to be marked with fails."},
    {"runs alone", "# runs alone", "The script has the display to itself (a playing game takes the keyboard focus)."},
    {"input", "# input: real", "Every key, type, click, drag and wheel goes through the X server (XTest); the script runs alone."},
    {"trust", "# trust: project", "The project's code is trusted whatever it holds; without it a project with code starts untrusted."},
    {"program", "# program: probe", "Runs in the script probe (the editor's core under a view of keyed widgets) instead of the editor."},
    {"dialogs", "# dialogs: none", "No file dialog back-end: no zenity on PATH, no session bus for the desktop portal."},
    {"sample", "# sample: FILE TARGET", "Copies FILE of the outside tools' samples (shared/samples) to TARGET in the project."},
    {"fixture", "# fixture: FILE TARGET", "Copies FILE of tests/fixtures to TARGET in the project."},
    {"outside-files", "# outside-files: yes", "A picture, a sound, a font, a data resource and an LDtk project under NAME/outside/, beside the project."},
    {"settings", "# settings: FILE", "A copy of tests/ui_scripts/FILE is the editor's editor.ini."},
    {"recent-spellings", "# recent-spellings: yes", "With settings: recent_projects.txt names the project with a trailing slash, through a link and with ./."},
    {"project-path", "# project-path: relative|longest-name", "The project named relative to the editor's folder, or a project folder whose name is 255 bytes."},
    {"dialogue", "# dialogue: N TARGET", "A dialogue of N nodes at TARGET, each with a line and a jump to the next."},
    {"self-link", "# self-link: PATH", "PATH in the project is a symbolic link to itself."},
    {"yarn-elseif", "# yarn-elseif: N TARGET", "A Yarn script whose node Start holds one if block of N + 1 branches."},
    {"yarn-lines", "# yarn-lines: N TARGET", "A Yarn script whose node Start holds N short lines."},
    {"large-theme", "# large-theme: BYTES TARGET", "A theme file of exactly BYTES bytes (may repeat)."},
    {"long-line", "# long-line: N TARGET", "A script whose third line is a table of N four-digit numbers."},
    {"deep-scene", "# deep-scene: N NAME", "The scene NAME, a chain of N nested Node2D nodes."},
    {"wide-scene", "# wide-scene: N NAME", "The start scene NAME holds N nodes side by side."},
    {"group-scene", "# group-scene: N NAME", "The start scene NAME holds one group of N nodes."},
    {"linked-outside", "# linked-outside: scenes|scripts", "That folder of the project moved beside it, with a link in its place."},
    {"long-sound", "# long-sound: SECONDS TARGET", "A WAV that long, made by sox."},
    {"large-picture", "# large-picture: W H TARGET", "A one-colour PNG of that size."},
    {"zero-aseprite", "# zero-aseprite: SIDE TARGET", "An Aseprite file of one SIDE-square cel of zeros."},
    {"chain-skeleton", "# chain-skeleton: N TARGET", "A DragonBones export whose bones nest N deep."},
    {"curve-skeleton", "# curve-skeleton: N TARGET", "A DragonBones export of one bone moved by N curve-eased frames."},
    {"long-shader", "# long-shader: MB TARGET", "A shader source of about MB megabytes with one parameter."},
    {"long-string-line", "# long-string-line: MB TARGET", "A script of one line whose string holds MB million bytes."},
    {"git", "# git: fixture|fresh", "The project in the fixture repository, or in no repository with commits by a fixed author."},
    {"git-variant", "# git-variant: NAME", "With git: fixture, the repository in a state of tests/fixtures/git/variant.sh."},
    {"git-identity", "# git-identity: none", "No author for commits (HOME is the test's, no system git configuration)."},
    {"odin", "# odin: fake", "The test compiler (tools/fake_odin) first on PATH as odin, recording its calls in odin-calls.txt."},
    {"odin-sleep", "# odin-sleep: SECONDS", "Every run of the test compiler takes that long."},
    {"opener", "# opener: recording|none", "An xdg-open that records each address in opened-urls.txt, or none on PATH."},
    {"aseprite", "# aseprite: recording|failing", "An aseprite first on PATH that writes its arguments and folder to aseprite-args.txt (and, failing, exits with 2)."},
    {"code-editor", "# code-editor: recording", "A zed first on PATH that writes its arguments and folder to editor-args.txt."},
    {"curl", "# curl: offline", "A curl first on PATH that fails as on a machine without a network."},
    {"audio", "# audio: disk|none", "Sound through SDL's disk driver, or no audio driver at all."},
    {"gpu-share", "# gpu-share: off", "EDITOR_GPU_SHARE=0: the preview and the code tabs draw in software."},
    {"start-export", "# start-export: FOLDER PROGRAM", "After a pass, the exported FOLDER is copied elsewhere and PROGRAM runs 60 frames there."},
};
// clang-format on

// Markdown table cells: a bar would end the cell.
std::string cell(std::string_view text) {
  // The text is copied and not edited in place, since the rows view constant strings. Only the bar
  // is treated: a line break in a usage or description would still cut the table row in two, and a
  // backtick in a usage would end the code span around it, so rows must hold neither there.
  std::string out;
  // Going byte by byte is fine for UTF-8 text, because the bar is an ASCII character and its byte
  // value does not occur inside a longer character's bytes.
  for (char c : text) {
    // The backslash goes in before the bar and the bar itself is still copied below, so
    // "keys_dry_run on|off" becomes "keys_dry_run on\|off". Markdown tables split a row at bars
    // even inside a code span, so without this the usage would spill into the description's
    // column. Backslashes already in the text are not doubled, which keeps the \n and \t of the
    // write_project_file row readable as written.
    if (c == '|') out += '\\';
    out += c;
  }
  // The result is longer than the input by one byte for each bar: "# audio: disk|none" goes in as
  // 18 characters and comes out as 19, while "quit" comes back unchanged and an empty text gives
  // an empty cell.
  return out;
}

}  // namespace

// The span views a constant array with static lifetime, so callers may keep it for as long as the
// program runs. Rows come in page order, grouped by subject and not sorted by name, so a binary
// search over them would give wrong answers.
std::span<const ScriptCommandRow> Script_Commands() { return kCommands; }

// Tells whether a word is the name of a command in the table, which makes the table the one place
// where a command has to be listed to be known here. A true answer says nothing about the
// arguments: "click" is a command whether or not an X and a Y follow it. Names of checks and
// header lines are not looked at, so "actions_run" and "input" both give false.
bool Script_IsCommand(std::string_view name) {
  // A linear scan with an exact comparison of the whole name, so the caller must pass the bare
  // first word of a line. "wait" matches, while "Wait", "wait 3" and "wait " do not, and neither
  // does a mere beginning such as "wait_". An empty name gives false because no row has one. The
  // scan compares with name and not usage, as usage also holds the argument words.
  return std::any_of(std::begin(kCommands), std::end(kCommands),
                     [name](const ScriptCommandRow& r) { return r.name == name; });
}

// As with the commands, the span stays valid for the whole run and follows page order. Being
// listed does not mean a line is still accepted: the row for expect-failures is there to tell
// script writers that the run stops on it. A row's name is the bare word, such as "input", while
// its usage holds the full comment line with the hash sign.
std::span<const ScriptHeaderRow> Script_HeaderLines() { return kHeaders; }

// Builds the whole page in memory and returns it; writing it to a file or a stream is up to the
// caller. The text depends only on the literals below and the tables, with no date, path or
// setting mixed in, so the same tables give the same bytes each time. That is what lets a test
// compare the stored page with a fresh one, and it means that any change of wording in a row or in
// the prose here calls for writing the page anew.
std::string Script_Reference() {
  std::string out;
  // The prose is appended as it stands and not passed through fmt::format, because it holds
  // "{selected}", which a format string would take for a replacement field. The literals join
  // without anything between them, so each line carries its own line break, and the closing pair
  // leaves a blank line before the first section heading. The note about how the page is written
  // is an HTML comment, which a Markdown viewer does not display.
  out +=
      "# UI test scripts: reference\n\n"
      "<!-- Written by `ambervane-editor --script-reference` from the driver's own tables;\n"
      "     editor_script_driver.script_reference_test fails when this file differs. -->\n\n"
      "A UI script is a text file of lines, one command a line, that the editor plays in its\n"
      "live window: `ambervane-editor --script FILE PROJECT`. Each line runs in its turn, one step\n"
      "a frame; the driver prints `[script] FILE:N ok  LINE` or `... FAIL ...` for each and then\n"
      "`[script] FILE: PASSED (0 failed)` or `FAILED (N failed)`. The exit code is 0 only when\n"
      "every line passed and the script reached its end; a script runs at most 300 s.\n\n"
      "Lines beginning with `#` are comments, and the header lines below are comments the runner\n"
      "reads. `{selected}` in a line becomes the index of the selected node. Widgets are named by\n"
      "their keys (`scene-tree`, `viewport-canvas`, `inspector-scroll`, ...). Input goes through\n"
      "SDL's event queue as a user's would, or through the X server with `real` and\n"
      "`# input: real`. Pictures are named relative to the test's own folder. The scripts under\n"
      "`tests/ui_scripts/` run in `make test`, each as the ctest test `ui_scripts.NAME`.\n\n";

  // One line break is enough here, since each group heading below begins with one of its own and
  // so supplies the blank line.
  out += "## Commands\n";
  // Holds the group of the row before. It starts empty, so the first row differs from it and opens
  // the first heading; a first row with an empty group would be printed without any table header
  // above it.
  std::string_view group;
  for (const ScriptCommandRow& r : kCommands) {
    // The comparison is by text, not by address. The first six rows, wait to quit, share "Flow"
    // and get one heading; the seventh, click_widget, differs and starts "Pointer on widgets".
    // Only the row just before is remembered, so a "Flow" row added at the end of the table would
    // open a second "Flow" heading there and not join the first.
    if (r.group != group) {
      group = r.group;
      // The leading line break ends the previous group's table with a blank line, without which
      // the heading would follow straight on its last row. The column titles and the dashed line
      // under them are both needed for Markdown to read what follows as a table, and they are
      // repeated because each group is a table of its own.
      out += fmt::format("\n### {}\n\n| Line | What it does |\n|---|---|\n", group);
    }
    // Usage and description are handed over as arguments, so braces in them, as in the
    // {centre:KEY} of the xdotool row, are copied and not read as format fields. Both go through
    // cell, since a bar in either would add a column. Only the usage is set as code; the
    // description is plain Markdown, where characters with a meaning there take effect.
    out += fmt::format("| `{}` | {} |\n", cell(r.usage), cell(r.what));
  }

  // The bars in these examples stand in ordinary paragraphs, outside a table, so they are left
  // unescaped; a backslash inside a code span would show up on the page. The same forms,
  // "open|closed" for a choice and a spaced bar between a check's other forms, do get their
  // backslash in the tables that follow.
  out +=
      "\n## Checks\n\n"
      "`expect CHECK...` and `wait_until CHECK...` run a check. Each entry below is what follows\n"
      "them: the check's name, its arguments and the expected value, in capitals where a script\n"
      "writes its own (`tile LAYER C R INDEX`, as in `expect tile Ground 4 2 7`), as words between\n"
      "bars where it picks one (`bottom open|closed`), and a check's other forms after a spaced bar\n"
      "(`code_caret LINE COLUMN | code_caret LINE:COLUMN`). The check reads a value of the editor\n"
      "and compares it with the expected value, exactly unless its entry says otherwise; a failing\n"
      "line shows the value read. Every check below is used by at least one script under\n"
      "`tests/ui_scripts/` (editor_script_driver.script_checks_coverage_test).\n";
  // The check rows live with the checks themselves and arrive already sorted into titled groups,
  // so no change of group has to be watched for as with the commands. The sections appear in the
  // order in which the groups are handed over, and reordering them there reorders the page.
  for (const CheckGroup& g : Script_CheckGroups()) {
    // A group without rows is left out whole, otherwise the page would show a heading with an
    // empty table under it.
    if (g.rows.empty()) continue;
    // Same layout as a command group, again with a leading line break to part it from the text or
    // table before. The title goes in unescaped, because a bar in a heading does no harm; it does
    // have to fit on one line.
    out += fmt::format("\n### {}\n\n| Check | What it reads |\n|---|---|\n", g.title);
    // A row's usage doubles as the syntax shown to script writers, so it has to name the expected
    // value as well as the check. The keyboard's "actions_run ACTION, ACTION, ...|none" would
    // appear with its one bar escaped, and a check with two forms keeps both in the same cell.
    for (const CheckRow& r : g.rows) out += fmt::format("| `{}` | {} |\n", cell(r.usage), cell(r.what));
  }

  // Unlike the two sections before, this one is a single table, so its column titles are part of
  // the literal and are written once. The text must end right after the dashed line with one line
  // break: a blank line there would part the rows from their header and they would be shown as
  // plain text.
  out +=
      "\n## Header lines\n\n"
      "A script states what its project and its surroundings hold in comment lines at its top;\n"
      "`tests/ui_scripts/run_script.cmake` (and, for `input` and `trust`, the driver) reads them.\n"
      "TARGET and REL are paths inside the project.\n\n"
      "| Line | What it does |\n|---|---|\n";
  // Rows follow table order. The row's name is not printed, so a name and a usage that disagree
  // would not show on the page; only a caller of Script_HeaderLines would notice. A choice such as
  // "# git: fixture|fresh" gets its bar escaped like the others.
  for (const ScriptHeaderRow& h : kHeaders) out += fmt::format("| `{}` | {} |\n", cell(h.usage), cell(h.what));
  // The page ends with the line break of the last header row and no blank line after it. A
  // comparison byte for byte therefore also fails on a stored copy to which an editor has added or
  // from which it has removed a final line break.
  return out;
}

}  // namespace ambervane_editor
