// Script checks on the project's resources and settings (assets, animation
// sets, data resources, themes, materials, buses, input actions, players,
// Steam, exports, the grid, guides), the applied editor settings and keymap,
// the dialogs and the jobs that run in the background.
#include <algorithm>
#include <filesystem>

#include "base/whole_file.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "editor/main_view/dialog_layer.h"
#include "editor/project/buses.h"
#include "editor/project/data_resources.h"
#include "editor/script_driver/script_check_kit.h"
#include "editor/settings/keymap.h"
#include "editor/settings/recent_projects.h"
#include "engine/core/input.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace {

// Each check reads editor state through CheckCtx and answers with an Outcome: the text it found
// and whether the check passed. Checks that take a field split c.expected into words, pick the
// matching state value and turn it into text; Check_FieldValue or Check_Exact then usually
// compares the two, while a few build the pass flag themselves. A selection or index is tested
// against its list before it is used. The functions keep nothing between calls, so they can run in
// any order, and the table at the end is what makes them reachable.
std::string count(size_t n) { return std::to_string(n); }

// "material FIELD VALUE": a value of the physics material the inspector
// shows, with two decimals.
Outcome material(const CheckCtx& c) {
  const auto& mats = c.s.project.materials;
  // The selection is an index into the project's list and can be out of range. With two materials,
  // 0 and 1 go on, while -1 and 2 stop here before the list is indexed.
  if (c.s.material.selection < 0 || c.s.material.selection >= int64_t(mats.size()))
    return Check_Fail("no material shown");
  auto [field, rest] = Check_FieldAndValue(c.expected);
  const MaterialDef& m = mats[size_t(c.s.material.selection)];
  std::string v;
  // The numbers are compared as text with two decimals, so 0.501 and 0.502 read the same to a
  // script.
  if (field == "friction")
    v = Check_Fixed(m.material.friction, 2);
  else if (field == "restitution")
    v = Check_Fixed(m.material.restitution, 2);
  else if (field == "density")
    v = Check_Fixed(m.material.density, 2);
  else if (field == "path")
    v = m.path;
  else
    return Check_Fail("unknown material field '" + field + "'");
  return Check_FieldValue(rest, v);
}

// "theme FIELD VALUE": a value of the UI theme the inspector shows, as the
// theme file writes it; also its "path" and "font".
Outcome theme(const CheckCtx& c) {
  const auto& themes = c.s.project.themes;
  // The size is cast to a signed type so a selection of -1 is compared as a negative number, not
  // as a huge unsigned one.
  if (c.s.theme.selection < 0 || c.s.theme.selection >= int64_t(themes.size()))
    return Check_Fail("the inspector shows no theme");
  auto [field, rest] = Check_FieldAndValue(c.expected);
  const ThemeDef& t = themes[size_t(c.s.theme.selection)];
  std::string v;
  // path and font sit beside the theme in ThemeDef, so they are answered before UITheme_Get sees
  // the name. Any other name goes to UITheme_Get, and its false result marks the field as unknown.
  if (field == "path")
    v = t.path;
  else if (field == "font")
    v = Check_OrNone(t.font);
  else if (!ambervane::UITheme_Get(t.theme, field, &v))
    return Check_Fail("no theme field '" + field + "'");
  return Check_FieldValue(rest, v);
}

// "PATH FIELD VALUE": an asset of the project's list (the last with that path).
Outcome asset(const CheckCtx& c) {
  std::vector<std::string> w = Check_Words(c.expected);
  // Missing words become empty strings, so a short line never reads past the end of the list. With
  // only a path given, the field is empty and the check fails further down, as an unknown field if
  // the asset is listed.
  std::string path = w.size() > 0 ? w[0] : std::string(), field = w.size() > 1 ? w[1] : std::string();
  const AssetDef* a = nullptr;
  for (const AssetDef& x : c.s.project.assets)
    if (x.path == path) a = &x;
  // This text is reported for both exists and missing, so the outcome shows what was found
  // whichever of the two was asked.
  std::string listed = a ? "listed" : "not listed";
  // These two must be answered before the null test below, because missing passes exactly when no
  // asset was found. With the null test first, a missing asset would always fail.
  if (field == "exists") return {listed, a != nullptr};
  if (field == "missing") return {listed, a == nullptr};
  if (!a) return Check_Fail("not listed");
  std::string v;
  if (field == "filter")
    v = Check_Name(a->filter);
  else if (field == "msdf")
    v = Check_Bool(a->msdf);
  else
    return Check_Fail("unknown asset field '" + field + "'");
  return Check_FieldValue(Check_Join(w, 2), v);
}

// "INDEX FIELD VALUE...": a bus of the mixer.
Outcome bus(const CheckCtx& c) {
  std::vector<std::string> w = Check_Words(c.expected);
  // The words w[0] and w[1] are read below without another size test, so this count must come
  // first.
  if (w.size() < 3) return Check_Fail("expected an index, a field and a value");
  const auto& buses = c.s.project.buses;
  int64_t i = -1;
  // The word must parse as an index before the range is tested, and i is used only after both
  // hold. With three buses, 0 to 2 are accepted.
  if (!Check_Index(w[0], &i) || i < 0 || i >= int64_t(buses.size()))
    return Check_Fail("no bus " + Check_IndexText(w[0]));
  const BusDef& b = buses[size_t(i)];
  std::string v;
  // For nodes, bus 0 is always counted under the name Master, whatever its own name field holds;
  // every other bus is counted under its own name.
  if (w[1] == "name")
    v = b.name;
  else if (w[1] == "volume")
    v = Check_Fixed(b.volume, 2);
  else if (w[1] == "pan")
    v = Check_Fixed(b.pan, 2);
  else if (w[1] == "mute")
    v = Check_Bool(b.mute);
  else if (w[1] == "nodes")
    v = std::to_string(Bus_NodeCount(c.s.project, i == 0 ? std::string_view("Master") : b.name));
  else if (w[1] == "effects")
    v = std::to_string(b.effectCount);
  else
    return Check_Fail("unknown bus field '" + w[1] + "'");
  // Everything from the third word on is joined again, so a bus name of several words can be
  // checked: "1 name Sound Effects" compares against "Sound Effects".
  return Check_FieldValue(Check_Join(w, 2), v);
}

// "BUS INDEX FIELD VALUE": an effect of a bus.
Outcome busEffect(const CheckCtx& c) {
  std::vector<std::string> w = Check_Words(c.expected);
  if (w.size() < 4) return Check_Fail("expected a bus, an index, a field and a value");
  const auto& buses = c.s.project.buses;
  int64_t bi = -1, ei = -1;
  // The bus is settled first, because the valid range of the effect index depends on it.
  if (!Check_Index(w[0], &bi) || bi < 0 || bi >= int64_t(buses.size()))
    return Check_Fail("no bus " + Check_IndexText(w[0]));
  const BusDef& b = buses[size_t(bi)];
  // The stored count is held between 0 and the size of the effects container. A negative count
  // then means no effects, and one that is too large can't lead the index past the end. With room
  // for 8 and a count of 3, indexes 0 to 2 are accepted.
  int64_t effects = std::clamp<int64_t>(b.effectCount, 0, int64_t(b.effects.size()));
  if (!Check_Index(w[1], &ei) || ei < 0 || ei >= effects)
    return Check_Fail("bus " + std::to_string(bi) + " has " + std::to_string(effects) + " effects");
  const ambervane::AudioEffect& e = b.effects[size_t(ei)];
  const std::string& f = w[2];
  std::string v;
  // The cutoff is written without decimals and the other numbers with two. In the shared branch
  // mix is the last arm of the conditional, reached because the test around it admits only six
  // names. A new name added to that test alone would silently print the mix value, so it needs its
  // own arm too.
  if (f == "kind")
    v = Check_Name(e.kind);
  else if (f == "bypass")
    v = Check_Bool(e.bypass);
  else if (f == "cutoff")
    v = Check_Fixed(e.cutoff, 0);
  else if (f == "resonance" || f == "delay" || f == "feedback" || f == "roomSize" || f == "damping" || f == "mix")
    v = Check_Fixed(f == "resonance"  ? e.resonance
                    : f == "delay"    ? e.delay
                    : f == "feedback" ? e.feedback
                    : f == "roomSize" ? e.roomSize
                    : f == "damping"  ? e.damping
                                      : e.mix,
                    2);
  else
    return Check_Fail("unknown effect field '" + f + "'");
  return Check_FieldValue(w[3], v);
}

// Looks the action up by its enum name and uses its value as the position in the keymap.
Outcome chord(const CheckCtx& c) {
  auto [field, rest] = Check_FieldAndValue(c.expected);
  Action a;
  // The action has no starting value, so it may be read only after the lookup has succeeded.
  if (!ambervane::Enum_FromName(field, a)) return Check_Fail("unknown action '" + field + "'");
  std::string v = Keymap_FormatChords(c.s.settings.keymap[size_t(a)]);
  // An action without chords is shown as "-", which gives a script something to write when it
  // expects none.
  return Check_FieldValue(rest, v.empty() ? "-" : v);
}

// "NAME FIELD VALUE...": a field of the first data resource of that name.
Outcome dataValue(const CheckCtx& c) {
  std::vector<std::string> w = Check_Words(c.expected);
  if (w.size() < 3) return Check_Fail("expected <name> <field> <value>");
  // The search returns at the first match, so a later resource with the same name is not looked
  // at. A field without a value yields "(default)", and that text is what the script has to
  // expect.
  for (const DataDef& d : c.s.project.data)
    if (DataName(d.path) == w[0])
      return Check_FieldValue(Check_Join(w, 2), std::string(Props_Value(d.values, w[1], "(default)")));
  return Check_Fail("no such data resource");
}

// "INDEX x|y VALUE": a guide of the current scene.
Outcome guide(const CheckCtx& c) {
  std::vector<std::string> w = Check_Words(c.expected);
  if (w.size() < 3) return Check_Fail("expected an index, x or y, and a value");
  const auto& guides = c.scene->guides;
  int64_t i = -1;
  // The failure text gives the number of guides rather than the bad index, so a script's log shows
  // which range was possible.
  if (!Check_Index(w[0], &i) || i < 0 || i >= int64_t(guides.size()))
    return Check_Fail(count(guides.size()) + " guides");
  const Guide& g = guides[size_t(i)];
  // A vertical guide is placed along x and a horizontal one along y, so the axis letter comes from
  // the flag. A vertical guide at 120 gives "x 120".
  std::string v = std::string(g.vertical ? "x" : "y") + " " + Check_Rounded(g.at);
  // Axis and position are compared as one text, so the right position on the wrong axis doesn't
  // pass.
  return {v, v == w[1] + " " + w[2]};
}

// Describes the bindings of the named action in their stored order, so a script must list them in
// that same order. If two actions share the name, the last one is used.
Outcome inputBindings(const CheckCtx& c) {
  auto [name, rest] = Check_FieldAndValue(c.expected);
  const ActionDef* action = nullptr;
  for (const ActionDef& a : c.s.project.actions)
    if (a.name == name) action = &a;
  if (!action) return Check_Fail("no such action");
  std::string v;
  // The separator goes before each binding but the first, giving "Space, Gamepad East" for two. An
  // action without bindings leaves the text empty.
  for (const ambervane::InputBinding& b : action->bindings)
    v += (v.empty() ? "" : ", ") + ambervane::InputBinding_Describe(b);
  return Check_FieldValue(rest, v);
}

// Reads the player settings stored in the project. An empty join action is shown as "default", so
// the unset case can be checked by name.
Outcome players(const CheckCtx& c) {
  auto [field, rest] = Check_FieldAndValue(c.expected);
  const ambervane::PlayerSettings& p = c.s.project.players;
  std::string v;
  if (field == "max")
    v = std::to_string(p.maxPlayers);
  else if (field == "keyboard")
    v = Check_Bool(p.keyboard);
  else if (field == "join")
    v = p.joinAction.empty() ? "default" : p.joinAction;
  else
    return Check_Fail("unknown players field '" + field + "'");
  return Check_FieldValue(rest, v);
}

// Walks the export targets by number until a name matches. The same number indexes the project's
// exports, so the list there has to follow the order of ExportTarget.
Outcome exportEnabled(const CheckCtx& c) {
  auto [field, rest] = Check_FieldAndValue(c.expected);
  for (int i = 0; i < kExportTargetCount; ++i)
    if (ExportTarget_Name(ExportTarget(i)) == field)
      return Check_FieldValue(rest, Check_Bool(c.s.project.exports[size_t(i)].enabled));
  return Check_Fail("unknown export target '" + field + "'");
}

// Recent_Shown gives positions in the stored paths, not the paths themselves, so a menu index
// takes two steps. If it returns 0 and 2, menu entry 1 is stored path 2.
Outcome recentMenu(const CheckCtx& c) {
  auto [first, rest] = Check_FieldAndValue(c.expected);
  std::vector<size_t> shown = Recent_Shown(c.s.recentProjects, c.s.project.folder);
  int64_t i = -1;
  std::string v = "none";
  // A word that is no index, a negative index or one past the end leaves "none" rather than
  // failing, so a script can check that the menu stops at a given entry.
  if (Check_Index(first, &i) && i >= 0 && i < int64_t(shown.size())) {
    const std::string& path = c.s.recentProjects.paths[shown[size_t(i)]];
    // Only the last part of the path is compared, so "games/demo" gives "demo". An empty path is
    // shown as ".".
    v = path.empty() ? "." : std::filesystem::path(path).filename().string();
  }
  return Check_FieldValue(rest, v);
}

// Reads the settings held in memory, while settingsFileContains looks at the saved file. A script
// can use both to tell an applied value from a written one.
Outcome setting(const CheckCtx& c) {
  auto [field, rest] = Check_FieldAndValue(c.expected);
  const Settings& st = c.s.settings;
  std::string v;
  if (field == "row_height")
    v = Check_Float(st.row_height);
  else if (field == "theme")
    v = st.theme == ThemeChoice::Light ? "Light" : "Dark";
  else if (field == "undo_merge_ms")
    v = std::to_string(st.undo_merge_ms);
  else if (field == "undo_limit")
    v = std::to_string(st.undo_limit);
  else if (field == "font_size")
    v = Check_Float(st.font_size);
  else if (field == "spacing")
    v = Check_Float(st.spacing);
  else
    return Check_Fail("unknown setting '" + field + "'");
  return Check_FieldValue(rest, v);
}

// Reads the file again on each call, so it sees what is on disk at that moment.
Outcome settingsFileContains(const CheckCtx& c) {
  std::string text;
  // An empty path is tested first, so no read is tried without one.
  if (c.s.settingsPath.empty() || !ambervane::File_ReadWhole(c.s.settingsPath, text, uint64_t{16} << 20))
    return Check_Fail("can't read '" + c.s.settingsPath + "'");
  // This is a plain, case-sensitive text search for the whole expected text, spaces included. It
  // doesn't parse the settings, so a match in any part of the file passes.
  return {"not found", text.find(c.expected) != std::string::npos};
}

// Only a copy of the setting has its backslashes turned into slashes, and the outcome reports the
// folder as it is stored. A setting of C:\art\in passes for "art/in", but an expected text that
// holds a backslash can't match.
Outcome importFolder(const CheckCtx& c) {
  std::string v(c.s.settings.import_folder.view());
  std::string slashed = v;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  return {v, slashed.ends_with(c.expected)};
}

// Each row holds the check's name, its usage, a help text and the function to run. Checks that
// need only one value are written in place, and the others name a function above. The usage and
// help texts repeat field names and formats, so change them together with the function.
const CheckRow kProjectChecks[] = {
    {"animation_sets", "animation_sets N", "How many animation sets the project has.",
     [](const CheckCtx& c) { return Check_Exact(c, count(c.s.project.animationSets.size())); }},
    {"archive", "archive busy|idle", "Whether a project archive is being written or unpacked.",
     [](const CheckCtx& c) { return Check_Exact(c, c.s.archive.busy ? "busy" : "idle"); }},
    {"asset", "asset PATH exists|missing | asset PATH filter|msdf VALUE",
     "Whether the project lists the asset PATH, or its filter or msdf setting.", asset},
    {"buses", "buses N", "How many audio buses the project has.",
     [](const CheckCtx& c) { return Check_Exact(c, count(c.s.project.buses.size())); }},
    {"bus", "bus INDEX FIELD VALUE",
     "Bus INDEX's name, volume, pan (2 decimals), mute, nodes (those playing through it) or effects.", bus},
    {"bus_effect", "bus_effect BUS INDEX FIELD VALUE",
     "An effect of a bus: its kind, bypass, cutoff, resonance, delay, feedback, roomSize, damping or mix.", busEffect},
    {"chord", "chord ACTION CHORDS|-", "The keymap's chords for the editor's Action (Save_Project, ...).", chord},
    {"data_count", "data_count N", "How many data resources the project has.",
     [](const CheckCtx& c) { return Check_Exact(c, count(c.s.project.data.size())); }},
    {"inspector_data", "inspector_data NAME|none", "The data resource the inspector shows.",
     [](const CheckCtx& c) {
       // No valid selection gives "none" here instead of a failure, unlike the material and theme
       // checks, so a script can check that no data resource is shown.
       int64_t i = c.s.dataEdit.selection;
       bool shown = i >= 0 && i < int64_t(c.s.project.data.size());
       return Check_Exact(c, shown ? std::string(DataName(c.s.project.data[size_t(i)].path)) : std::string("none"));
     }},
    {"data_value", "data_value NAME FIELD VALUE", "A field of the data resource NAME; (default) when unset.",
     dataValue},
    {"dialog", "dialog open|closed", "Whether any dialog is open.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(DialogLayer_Topmost(c.s) != DialogLayer::None)); }},
    {"new_script_dialog", "new_script_dialog open|closed", "The New Script dialog.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(c.s.newScript.open)); }},
    {"new_data_dialog", "new_data_dialog open|closed", "The New Data Resource dialog.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(c.s.newData.open)); }},
    {"new_event_dialog", "new_event_dialog open|closed", "The New Event dialog.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(c.s.newEvent.open)); }},
    {"listener_dialog", "listener_dialog open|closed", "The Listen dialog, which connects a node's event.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(c.s.listenerDialog.open)); }},
    {"export_enabled", "export_enabled TARGET true|false", "Whether the export target (Linux_x64, ...) is on.",
     exportEnabled},
    {"globals", "globals NAME,NAME,...|none", "The scripts of the project's global objects.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_GlobalNames(c.s.project.globals)); }},
    {"guides", "guides N", "How many guides the current scene has.",
     [](const CheckCtx& c) { return Check_Exact(c, count(c.scene->guides.size())); }},
    {"guide", "guide INDEX x|y POSITION", "Guide INDEX's axis and place, rounded.", guide},
    {"import_folder", "import_folder END", "Passes when the import folder setting ends with END (\\ read as /).",
     importFolder},
    {"input_actions", "input_actions N", "How many input actions the project has.",
     [](const CheckCtx& c) { return Check_Exact(c, count(c.s.project.actions.size())); }},
    {"input_bindings", "input_bindings ACTION BINDING, BINDING, ...",
     "The bindings of the input action ACTION, each described (Space, Gamepad East, ...).", inputBindings},
    {"material", "material friction|restitution|density|path VALUE",
     "The physics material the inspector shows, with 2 decimals.", material},
    {"players", "players max|keyboard|join VALUE", "The project's player settings (join: default when unset).",
     players},
    {"project_grid", "project_grid W H MAJOR OPACITY MAJOR_OPACITY",
     "The project's grid: its size (two numbers), major lines every N, the lines' opacity and the major lines'.",
     [](const CheckCtx& c) {
       // All five values go into one text with single spaces between them, so the whole grid is
       // compared at once and a script must give them in this order.
       const ambervane::GridSettings& g = c.s.project.grid;
       return Check_Exact(c, std::to_string(g.size[0]) + " " + std::to_string(g.size[1]) + " " +
                                 std::to_string(g.majorEvery) + " " + std::to_string(g.opacity) + " " +
                                 std::to_string(g.majorOpacity));
     }},
    {"recent_menu", "recent_menu INDEX NAME|none", "Entry INDEX of the recent projects menu, by folder name.",
     recentMenu},
    {"saved_scene", "saved_scene REL",
     "Passes when the scene file reads back through the engine's reader equal to the editor's scene and xmllint finds "
     "it well formed.",
     Check_SavedScene},
    {"scripts", "scripts STATUS", "The script catalogue's status (Ready, Failed, ...).",
     [](const CheckCtx& c) { return Check_Exact(c, Check_Name(c.s.scriptCatalog.status)); }},
    {"setting", "setting FIELD VALUE",
     "An applied editor setting: row_height, theme (Light or Dark), undo_merge_ms, undo_limit, font_size or spacing.",
     setting},
    {"settings_file_contains", "settings_file_contains TEXT", "Passes when the editor's settings file holds TEXT.",
     settingsFileContains},
    {"theme", "theme FIELD VALUE",
     "A value of the UI theme the inspector shows, as its file writes it; also path and font.", theme},
    {"themes", "themes N", "How many UI themes the project has.",
     [](const CheckCtx& c) { return Check_Exact(c, count(c.s.project.themes.size())); }},
    {"ui_theme", "ui_theme PATH|none", "The project's UI theme.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OrNone(c.s.project.uiTheme)); }},
};

}  // namespace

// The span points at the table itself and copies nothing. The table has static storage, so the
// span stays valid after the call.
std::span<const CheckRow> Script_ProjectChecks() { return kProjectChecks; }

}  // namespace ambervane_editor
