// The Project Settings working copy, message by message: every number is
// finite and inside its field's range before it is stored, every index is
// checked, names are checked before they are taken. Apply writes the copy
// into the project as one undo step; Cancel drops it.
#include "editor/project_settings/update/project_settings_update.h"

#include <algorithm>
#include <cmath>

#include "editor/build_run/export_destination.h"
#include "editor/project/export_settings.h"
#include "editor/project/new_project.h"
#include "editor/settings/settings.h"
#include "editor/store/console_log.h"
#include "editor/store/export_cancel.h"
#include "editor/project_settings/update/project_settings_work.h"
#include "editor/store/tool_handlers.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace {

// Applies the Project Settings messages to the working copy in the editor state, and writes that
// copy into the project when the user applies it or runs an export. ProjectSettings_Update gives a
// message to one of six small handler structs, which hold references to the state they edit.
// Handlers that validate a value leave the old one in place when it is refused. Opening fills the
// copy from the project, so it has to come before Apply, which writes the copy's fields back. The
// classify function at the end names the messages that change the project, for undo.
constexpr std::string_view kDefaultJoin = "(South / Start, Enter / Space)";

// A number from a field: NaN is refused, the rest clamped into [lo, hi].
bool clampedInto(double v, double lo, double hi, double* out) {
  // std::clamp would hand NaN straight back because its comparisons are false, so it is refused
  // first and *out stays untouched. Infinities are fine: they end at lo or hi.
  if (std::isnan(v)) return false;
  *out = std::clamp(v, lo, hi);
  return true;
}

template <class T>
bool inRange(const std::vector<T>& v, int64_t i) {
  // The sign is tested before anything casts the index to size_t, where a negative value would
  // become huge. An empty list has no valid index.
  return i >= 0 && i < int64_t(v.size());
}

template <class T>
void moveItem(std::vector<T>& v, int64_t index, int64_t delta, int64_t* selected) {
  // delta is bounded by the list's size before it is added, so index + delta can't overflow. In a
  // list of 3, index 2 with delta 1 gives 3 and nothing moves.
  if (!inRange(v, index) || delta < -int64_t(v.size()) || delta > int64_t(v.size()) || !inRange(v, index + delta))
    return;
  // The two items trade places and those between stay put: {A, B, C} with index 0 and delta 2
  // becomes {C, B, A}. The selection follows the moved item to 2.
  std::swap(v[size_t(index)], v[size_t(index + delta)]);
  *selected = index + delta;
}

// An empty list gives 0 without calling std::clamp, whose upper bound would be -1, below the lower
// one. With 3 items left, a selection of 3 becomes 2.
void clampSelection(int64_t* selected, size_t count) {
  *selected = count == 0 ? 0 : std::clamp<int64_t>(*selected, 0, int64_t(count) - 1);
}

bool sameBinding(const ambervane::InputBinding& a, const ambervane::InputBinding& b) { return a == b; }

// Just a key binding can be empty, when its key is Unknown; the other kinds of binding count as
// filled.
bool bindingEmpty(const ambervane::InputBinding& b) {
  if (const auto* k = std::get_if<ambervane::KeyBinding>(&b)) return k->key == ambervane::Key::Unknown;
  return false;
}

std::string trimmed(std::string_view v) { return std::string(ambervane::Text_Trim(v)); }

void steamChanged(ProjectSettingsWork& w, const Steam_Setting_Changed& x) {
  switch (x.field) {
    case SteamField::App_ID: {
      // Clearing the field sets the id to 0. Text made of spaces is not empty here; it is refused
      // below and the old id stays.
      if (x.text.empty()) {
        w.steam.appId = 0;
        break;
      }
      std::string t = trimmed(x.text);
      int64_t v;
      // Parsing into 64 bits lets the range test see values too big for the id: 4294967295 is
      // taken, 4294967296 is refused instead of wrapping to 0. Testing for '-' also refuses "-0".
      if (t.empty() || t[0] == '-' || !ambervane::Text_ParseInt(t, v) || v < 0 || v > int64_t(UINT32_MAX)) break;
      w.steam.appId = uint32_t(v);
      break;
    }
    case SteamField::Cloud_Saves: w.steam.cloudSaves = x.flag; break;
    default: {
      // The remaining fields belong to one achievement, so the index is checked once for them. The
      // name loses its outer spaces; title and description are kept as typed.
      if (!inRange(w.achievements, x.index)) break;
      ambervane::SteamAchievementData& a = w.achievements[size_t(x.index)];
      if (x.field == SteamField::Name) a.name = trimmed(x.text);
      if (x.field == SteamField::Title) a.title = x.text;
      if (x.field == SteamField::Description) a.description = x.text;
      if (x.field == SteamField::Hidden) a.hidden = x.flag;
      break;
    }
  }
}

void achievementAdded(ProjectSettingsWork& w) {
  // Counting starts one past the list's size and goes up to the first free name. If the one
  // achievement is ACHIEVEMENT_2, n = 2 is taken and the new one is ACHIEVEMENT_3.
  for (size_t n = w.achievements.size() + 1;; ++n) {
    std::string name = "ACHIEVEMENT_" + std::to_string(n);
    bool taken = std::any_of(w.achievements.begin(), w.achievements.end(),
                             [&](const ambervane::SteamAchievementData& a) { return a.name == name; });
    if (taken) continue;
    w.achievements.push_back({name, "", "", false});
    return;
  }
}

void playersChanged(ProjectSettingsWork& w, const Players_Setting_Changed& x) {
  switch (x.field) {
    case PlayersField::Max_Players: {
      int64_t v;
      // Text that isn't a number keeps the old count; a number is pulled into 1 to 8, so "12"
      // gives 8 and "0" gives 1.
      if (ambervane::Text_ParseInt(trimmed(x.text), v)) w.players.maxPlayers = std::clamp<int64_t>(v, 1, 8);
      break;
    }
    case PlayersField::Keyboard: w.players.keyboard = x.flag; break;
    // The default choice's display text is stored as an empty joinAction, so that label doesn't
    // end up in the project as an action's name.
    case PlayersField::Join_Action: w.players.joinAction = x.text == kDefaultJoin ? std::string() : x.text; break;
  }
}

void exportText(ProjectSettingsWork& w, const Export_Text_Changed& x) {
  size_t t = size_t(x.target);
  // One comparison is enough: a negative target cast to size_t is far above the size.
  if (t >= w.exports.size()) return;
  ExportTargetSettings& e = w.exports[t];
  std::string v = ExportText_Cut(Settings_CleanText(x.text));
  switch (x.field) {
    case ExportField::Output_Folder:
      e.outputFolder = v;
      // Records the typed folder as bit t, so target 2 sets the value 4. ProjectSettings_Apply
      // reads these bits to confirm the folders.
      w.exportFoldersTyped |= ExportTargetSet(1) << t;
      break;
    // Fields that differ by target share storage: the executable name and page title both live in
    // name, the bundle identifier and Steam app id both in identifier.
    case ExportField::Executable_Name:
    case ExportField::Page_Title: e.name = v; break;
    case ExportField::Bundle_Identifier:
    case ExportField::Steam_App_ID: e.identifier = v; break;
    case ExportField::Steam_Depot_ID: e.steamDepot = v; break;
    default: break;
  }
}

void exportFlag(ProjectSettingsWork& w, const Export_Flag_Changed& x) {
  size_t t = size_t(x.target);
  if (t >= w.exports.size()) return;
  ExportTargetSettings& e = w.exports[t];
  switch (x.field) {
    case ExportField::Optimize: e.optimize = x.value; break;
    case ExportField::Bundle_Libraries: e.bundleLibraries = x.value; break;
    case ExportField::Single_File: e.singleFile = x.value; break;
    case ExportField::Hide_Console: e.hideConsole = x.value; break;
    case ExportField::Archive: e.archive = x.value; break;
    default: break;
  }
}

void actionRenamed(ProjectSettingsWork& w, const std::string& text) {
  // The typed text is kept even when it is refused below, so the field can pass through invalid
  // states. With "Jump " the action keeps its last accepted name while renameText holds the space.
  w.renameText = text;
  if (!inRange(w.actions, w.selectedAction)) return;
  // The action's own index is skipped, or its current name would count as a duplicate.
  if (!ActionNameProblem(w.actions, w.selectedAction, text).empty()) return;
  ActionDef& a = w.actions[size_t(w.selectedAction)];
  // Players refer to the join action by name, so the reference moves along with it. The comparison
  // needs the old name and must run before a.name is overwritten.
  if (w.players.joinAction == a.name) w.players.joinAction = text;
  a.name = text;
}

void bindingAdded(ProjectSettingsWork& w, const ambervane::InputBinding& b) {
  // The capture ends first, so a refused, duplicate or surplus binding doesn't leave the dialog
  // waiting for input.
  w.capturing = false;
  if (!inRange(w.actions, w.selectedAction) || bindingEmpty(b)) return;
  std::vector<ambervane::InputBinding>& list = w.actions[size_t(w.selectedAction)].bindings;
  for (const ambervane::InputBinding& have : list)
    if (sameBinding(have, b)) return;
  if (list.size() >= 64) return;  // far more than any action needs
  list.push_back(b);
}

}  // namespace

// An embedded copy that is already open is left alone, which keeps its unapplied edits. Otherwise
// the copy is built anew on the tab last shown.
void ProjectSettings_OpenEmbedded(State& s) {
  if (s.projectSettingsWork.open && s.projectSettingsWork.embedded) return;
  ProjectSettings_Open(s, s.projectSettingsWork.tab);
  // ProjectSettings_Open sets embedded to false, so the mark has to come after it.
  s.projectSettingsWork.embedded = true;
}

void ProjectSettings_ProjectOpened(State& s) {
  if (!s.projectSettingsWork.open) return;
  // A copy embedded in the Settings dialog (which is open while it holds
  // one) is made again from the project read.
  bool embedded = s.projectSettingsWork.embedded;
  // Closing clears the embedded flag, which is why it was saved above. It also has to come first
  // because ProjectSettings_OpenEmbedded returns early for a copy still open and embedded.
  ProjectSettings_Close(s);
  if (embedded) ProjectSettings_OpenEmbedded(s);
}

std::string ActionNameProblem(const std::vector<ActionDef>& actions, int64_t skip, std::string_view name) {
  std::string_view t = ambervane::Text_Trim(name);
  if (t.empty()) return "Give it a name";
  // Trimming shortens the text exactly when it has space at an end, so comparing the lengths is
  // enough.
  if (t.size() != name.size()) return "No spaces at the ends";
  // Names are compared exactly, so case counts. A skip of -1 matches no index, and a new name is
  // checked against the whole list.
  for (size_t i = 0; i < actions.size(); ++i)
    if (int64_t(i) != skip && actions[i].name == name) return "There's already an action with that name";
  return {};
}

// Doesn't test whether the copy is open; the handlers that call it do so first. The copy is left
// as it is, since running an export keeps the dialog open.
void ProjectSettings_Apply(State& s) {
  ProjectSettingsWork& w = s.projectSettingsWork;
  Project& p = s.project;
  std::string name = trimmed(w.name);
  // A name that is blank after trimming leaves the project's old name in place.
  if (!name.empty()) p.name = name;
  p.gameSize = w.gameSize;
  p.scaleMode = w.scaleMode;
  p.renderer = w.renderer;
  p.textureFilter = w.textureFilter;
  p.window = w.window;
  p.audioOutput = w.audioOutput;
  p.grid = w.grid;
  p.transition = w.transition;
  p.steam = w.steam;
  p.physics = w.physics;
  p.icon = w.icon;
  p.loadingScene = w.loadingScene;
  p.players = w.players;
  p.achievements = w.achievements;
  p.locale = trimmed(w.locale);
  // The background goes through its 8-bit text form, opaque.
  std::string hex = ThemeColor_Format(Float4{w.background[0], w.background[1], w.background[2], 1});
  ambervane::Color c;
  // If the text can't be parsed, the project keeps its background. Alpha is written as 255, so an
  // alpha edited in the working copy doesn't reach the project.
  if (ambervane::ParseColor(hex, c)) p.background = {c.r, c.g, c.b, 255};
  // The start scene changes just when the name matches a scene whose component is empty; otherwise
  // the project keeps the one it has.
  for (const SceneDef& sc : p.scenes)
    if (sc.name == w.startScene && sc.component.empty()) p.startScene = w.startScene;
  // A folder the user typed is the user's choice, wherever it lies: the
  // export asks no more about it.
  for (int t = 0; t < kExportTargetCount; ++t) {
    if (!(w.exportFoldersTyped & (ExportTargetSet(1) << t))) continue;
    // A non-empty result is an error text. It is logged as a warning and the rest of the settings
    // are still applied.
    if (std::string e = Export_ConfirmOutputFolder(p.folder, ExportTarget(t), w.exports[size_t(t)]); !e.empty())
      logLine(s, LogLevel::Warning, "Couldn't remember the export folder you chose: " + e);
  }
  // Cleared so that a second Apply of the same copy, as after running an export, confirms just the
  // folders typed since.
  w.exportFoldersTyped = 0;
  p.exports = w.exports;
  p.globals = w.globals;
  p.actions = w.actions;
}

namespace {

// The working copy's own fields: each takes the typed value within its
// bounds, or keeps what it had.
struct WorkingCopyEdits {
  // The handlers are const, yet they can change the copy: constness covers the reference, not the
  // object it refers to.
  ProjectSettingsWork& w;
  Command operator()(const Project_Settings_Name_Changed& x) const {
    w.name = Settings_CleanText(x.value);
    return {};
  }
  Command operator()(const Project_Settings_Scale_Changed& x) const {
    ambervane::ScaleMode mode{};
    // An unknown name leaves mode unused and the old scale mode in place.
    if (ambervane::Enum_FromName(x.value, mode)) w.scaleMode = mode;
    return {};
  }
  Command operator()(const Project_Settings_Renderer_Changed& x) const {
    w.renderer = x.value;
    return {};
  }
  Command operator()(const Project_Settings_Texture_Filter_Changed& x) const {
    w.textureFilter = x.value;
    return {};
  }
  Command operator()(const Project_Settings_Background_Changed& x) const {
    // Channels are judged one by one: a non-finite one keeps its old value while the others are
    // still taken.
    for (size_t i = 0; i < 4; ++i)
      if (std::isfinite(x.value[i])) w.background[i] = std::clamp(x.value[i], 0.f, 1.f);
    return {};
  }
  Command operator()(const Project_Settings_Start_Changed& x) const {
    w.startScene = x.value;
    return {};
  }
  Command operator()(const Project_Settings_Locale_Changed& x) const {
    w.locale = Settings_CleanText(x.value);
    return {};
  }
  Command operator()(const Project_Settings_Icon_Changed& x) const {
    w.icon = x.value == "(None)" ? std::string() : x.value;
    return {};
  }
  Command operator()(const Project_Settings_Size_Changed& x) const {
    // Axis 0 or below means width, anything above means height. A typed 8 becomes 16, the smallest
    // size; NaN changes nothing.
    if (double v = 0; clampedInto(x.value, 16, 16384, &v)) (x.axis <= 0 ? w.gameSize.x : w.gameSize.y) = float(v);
    return {};
  }
  Command operator()(const Project_Settings_Physics_Changed& x) const {
    // The lower bound of 1 for pixels per meter keeps that scale above zero; gravity may have
    // either sign.
    double v = 0;
    // Gravity has no natural bounds, but it stays finite and far
    // inside what a float and the physics world can take.
    if (x.field == PhysicsTarget::Pixels_Per_Meter && clampedInto(x.value, 1, 10000, &v))
      w.physics.pixelsPerMeter = float(v);
    if (x.field == PhysicsTarget::Gravity_X && clampedInto(x.value, -1e6, 1e6, &v)) w.physics.gravity.x = float(v);
    if (x.field == PhysicsTarget::Gravity_Y && clampedInto(x.value, -1e6, 1e6, &v)) w.physics.gravity.y = float(v);
    return {};
  }
  Command operator()(const Project_Settings_Physics_Debug_Changed& x) const {
    w.physics.debugDraw = x.value;
    return {};
  }
  Command operator()(const Project_Settings_Physics_Smoothing_Changed& x) const {
    w.physics.smoothing = x.value;
    return {};
  }
  Command operator()(const Project_Settings_Window_Changed& x) const {
    if (x.field == WindowField::Fullscreen) w.window.fullscreen = x.value;
    if (x.field == WindowField::VSync) w.window.vsync = x.value;
    if (x.field == WindowField::High_DPI) w.window.highDPI = x.value;
    return {};
  }
  Command operator()(const Project_Settings_Grid_Changed& x) const {
    // Clamps first and then drops the fraction, which stays in range because the bounds are whole:
    // a width of 33.9 becomes 33, and 1.9 is raised to 2.
    auto whole = [&](int64_t& to, double lo, double hi) {
      if (double v = 0; clampedInto(x.value, lo, hi, &v)) to = int64_t(std::trunc(v));
    };
    switch (x.field) {
      case GridTarget::Width: whole(w.grid.size[0], 2, 1024); break;
      case GridTarget::Height: whole(w.grid.size[1], 2, 1024); break;
      case GridTarget::Major_Every: whole(w.grid.majorEvery, 0, 64); break;
      case GridTarget::Opacity: whole(w.grid.opacity, 0, 100); break;
      case GridTarget::Major_Opacity: whole(w.grid.majorOpacity, 0, 100); break;
      default: break;
    }
    return {};
  }
  Command operator()(const Project_Settings_Audio_Changed& x) const {
    // The flag picks which of the two settings the value is for; 0 is accepted for both.
    if (x.channels)
      w.audioOutput.channels = std::clamp<int64_t>(x.value, 0, 8);
    else
      w.audioOutput.frequency = std::clamp<int64_t>(x.value, 0, 384000);
    return {};
  }
  Command operator()(const Project_Settings_Tab_Changed& x) const {
    // Steam serves as the last tab in this test, so a tab added after it in the enum needs the
    // bound moved.
    if (int64_t(x.value) >= 0 && int64_t(x.value) <= int64_t(ProjectSettingsTab::Steam)) w.tab = x.value;
    return {};
  }
};

// The dialog's Apply and Cancel, and its opening on the Grid tab.
struct DialogEdits {
  State& s;
  ProjectSettingsWork& w;
  Command operator()(const Project_Settings_Applied& x) const {
    // A closed copy may be another project's: it is never applied.
    if (!w.open) return {};
    // Read before closing, which clears the flag.
    bool embedded = w.embedded;
    ProjectSettings_Apply(s);
    ProjectSettings_Close(s);
    logLine(s, LogLevel::Info, "Project settings changed");
    // An embedded copy whose Settings dialog stays open is made again from
    // the project applied.
    if (embedded && x.reopen) ProjectSettings_OpenEmbedded(s);
    return {};
  }
  Command operator()(const Project_Settings_Cancelled&) const {
    // The project was not touched by the edits, so there is nothing to restore; the next opening
    // overwrites the copy.
    ProjectSettings_Close(s);
    return {};
  }
  // The View menu's Grid Settings... opens the dialog on its Grid tab.
  Command operator()(const Open_Grid_Settings&) const {
    ProjectSettings_Open(s, ProjectSettingsTab::Grid);
    return {};
  }
};

// The list of globals.
struct GlobalsEdits {
  ProjectSettingsWork& w;
  Command operator()(const Global_Added& x) const {
    std::string name = trimmed(x.value);
    if (name.empty() || name == "(None)") return {};
    // A script can be listed once; adding it again changes neither the list nor the selection.
    for (const GlobalDef& g : w.globals)
      if (g.script == name) return {};
    w.globals.push_back(GlobalDef{name, {}});
    w.selectedGlobal = int64_t(w.globals.size()) - 1;
    return {};
  }
  Command operator()(const Global_Removed& x) const {
    if (!inRange(w.globals, x.value)) return {};
    w.globals.erase(w.globals.begin() + x.value);
    // Runs after the erase, with the new count: removing the last of 3 globals while index 2 is
    // selected moves the selection to 1.
    clampSelection(&w.selectedGlobal, w.globals.size());
    return {};
  }
  Command operator()(const Global_Selected& x) const {
    w.selectedGlobal = x.value;
    return {};
  }
  Command operator()(const Global_Moved& x) const {
    moveItem(w.globals, x.index, x.delta, &w.selectedGlobal);
    return {};
  }
};

// The Steam and players settings.
struct StoreEdits {
  ProjectSettingsWork& w;
  Command operator()(const Steam_Setting_Changed& x) const {
    steamChanged(w, x);
    return {};
  }
  Command operator()(const Steam_Achievement_Added&) const {
    achievementAdded(w);
    return {};
  }
  Command operator()(const Steam_Achievement_Removed& x) const {
    if (inRange(w.achievements, x.value)) w.achievements.erase(w.achievements.begin() + x.value);
    return {};
  }
  Command operator()(const Players_Setting_Changed& x) const {
    playersChanged(w, x);
    return {};
  }
};

// The export targets' settings, and running one target's export.
struct ExportEdits {
  State& s;
  ProjectSettingsWork& w;
  Command operator()(const Export_Target_Selected& x) const {
    if (size_t(x.value) < w.exports.size()) w.exportTarget = x.value;
    return {};
  }
  Command operator()(const Export_Target_Enabled& x) const {
    if (size_t(x.target) < w.exports.size()) w.exports[size_t(x.target)].enabled = x.value;
    return {};
  }
  Command operator()(const Export_Text_Changed& x) const {
    exportText(w, x);
    return {};
  }
  Command operator()(const Export_Flag_Changed& x) const {
    exportFlag(w, x);
    return {};
  }
  Command operator()(const Export_Target_Run& x) const {
    // A closed copy may belong to another project, so it is not applied and no export starts.
    if (!w.open || size_t(x.value) >= w.exports.size()) return {};
    // Applied before the request is made, so the export works from the settings just edited. The
    // dialog stays open.
    ProjectSettings_Apply(s);
    // The target becomes a set with one bit, so target 3 gives 8. The export itself starts from
    // the message returned here, not inside this handler.
    return orvel::cmd_msg(Msg_Make(Export_Requested{ExportTargetSet(1u << size_t(x.value))}));
  }
  Command operator()(const Export_Cancel_Requested&) const {
    Export_Cancel(s);
    return {};
  }
};

// The input actions and their bindings.
struct InputEdits {
  ProjectSettingsWork& w;
  Command operator()(const Input_New_Name_Changed& x) const {
    w.newActionName = x.value;
    return {};
  }
  Command operator()(const Input_Action_Added&) const {
    // A refused name stays in the field for correction; it is cleared below once the action is
    // added.
    if (!ActionNameProblem(w.actions, -1, w.newActionName).empty()) return {};
    w.actions.push_back(ActionDef{w.newActionName, 0.5f, {}});
    w.selectedAction = int64_t(w.actions.size()) - 1;
    w.newActionName.clear();
    return {};
  }
  Command operator()(const Input_Defaults_Added&) const {
    for (ActionDef& a : DefaultActions()) {
      // Matching goes by name alone, so an action the user already has keeps its own bindings and
      // deadzone, and repeating the command adds no duplicates.
      bool have = std::any_of(w.actions.begin(), w.actions.end(), [&](const ActionDef& b) { return b.name == a.name; });
      if (!have) w.actions.push_back(std::move(a));
    }
    return {};
  }
  Command operator()(const Input_Action_Selected& x) const {
    w.selectedAction = x.value;
    // A captured binding goes to the action selected when it arrives, so a capture left running
    // would land on the newly selected one.
    w.capturing = false;
    w.renameText.clear();
    return {};
  }
  Command operator()(const Input_Action_Removed& x) const {
    if (!inRange(w.actions, x.value)) return {};
    // The name is read before the erase destroys it. Clearing joinAction returns it to the default
    // instead of naming an action that is gone.
    if (w.players.joinAction == w.actions[size_t(x.value)].name) w.players.joinAction.clear();
    w.actions.erase(w.actions.begin() + x.value);
    clampSelection(&w.selectedAction, w.actions.size());
    return {};
  }
  Command operator()(const Input_Action_Moved& x) const {
    moveItem(w.actions, x.index, x.delta, &w.selectedAction);
    return {};
  }
  Command operator()(const Input_Action_Renamed& x) const {
    actionRenamed(w, x.value);
    return {};
  }
  Command operator()(const Input_Deadzone_Changed& x) const {
    // NaN is refused because std::clamp would let it through. The top of 0.99 keeps the deadzone
    // below the full range: 1.0 becomes 0.99.
    if (inRange(w.actions, w.selectedAction) && !std::isnan(x.value))
      w.actions[size_t(w.selectedAction)].deadzone = std::clamp(x.value, 0.f, 0.99f);
    return {};
  }
  Command operator()(const Input_Binding_Added& x) const {
    bindingAdded(w, x.binding);
    return {};
  }
  Command operator()(const Input_Binding_Removed& x) const {
    if (!inRange(w.actions, w.selectedAction)) return {};
    std::vector<ambervane::InputBinding>& list = w.actions[size_t(w.selectedAction)].bindings;
    if (inRange(list, x.value)) list.erase(list.begin() + x.value);
    return {};
  }
  Command operator()(const Input_Capture_Started& x) const {
    // Without a selected action there is nowhere to put the binding, so no capture starts.
    if (!inRange(w.actions, w.selectedAction)) return {};
    w.capturing = true;
    w.captureMods = x.value;
    return {};
  }
  Command operator()(const Input_Capture_Cancelled&) const {
    w.capturing = false;
    return {};
  }
  Command operator()(const Input_Device_Changed& x) const {
    // -1 stands for any gamepad and 0 to 3 for a single one; a 7 becomes 3.
    w.gamepadFilter = std::clamp<int64_t>(x.value, -1, 3);
    return {};
  }
};

}  // namespace

Command ProjectSettings_Update(State& s, const ProjectSettingsFamily& m) {
  ProjectSettingsWork& w = s.projectSettingsWork;
  // The structs' call operators are merged into one overload set, so a message type should be
  // handled in just one of them or the call is ambiguous.
  return Msg_Visit<Command>(m, overloaded{WorkingCopyEdits{w}, DialogEdits{s, w}, GlobalsEdits{w}, StoreEdits{w},
                                          ExportEdits{s, w}, InputEdits{w}});
}

// Apply and running one target's export write the working copy into the
// project: one undo step.
ChangeClass ProjectSettings_Classify(const UndoFrame& f, const ProjectSettingsFamily& m) {
  // These are the two messages whose handlers call ProjectSettings_Apply. A new message that
  // writes to the project needs a case here too, or its change gets no undo step from this
  // function.
  return Undo_Visit(m, overloaded{
                           [&](const Project_Settings_Applied&) { return f.project("Change project settings"); },
                           [&](const Export_Target_Run&) { return f.project("Change project settings"); },
                       });
}

}  // namespace ambervane_editor
