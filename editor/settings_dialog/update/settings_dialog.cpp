// The Settings dialog's update: every edit changes the draft; edits of the
// look hand the UI framework a theme built from the draft at once; Apply
// makes the draft the applied settings and writes editor.ini; Cancel puts
// the applied look back.
#include "editor/settings_dialog/update/settings_dialog.h"

#include "editor/settings_dialog/model/settings_tools.h"

#include <algorithm>
#include <cmath>

#include "editor/store/audio_preview.h"
#include "editor/store/console_log.h"
#include "editor/store/open_scripts.h"
#include "editor/store/tool_handlers.h"
#include "editor/store/tool_updates.h"
#include "orvel/core/types.h"
#include "orvel/services/file_commands.h"

namespace ambervane_editor {

namespace {

// Turns the dialog's messages into changes of a draft, which becomes the applied settings only on
// Apply. Opening copies the applied settings into the draft; edits of the look also return a
// command that shows a theme made from it; Cancel returns the theme of the applied settings
// instead. The key capture is a small state of its own: a start names the action and slot, the
// next captured key fills it, and most steps that leave it behind clear it. Tabs filled by tools
// are told when they are shown, applied or cancelled.
void clearCapture(SettingsDialogState& d) {
  d.capturing = false;
  d.captureAction = Action(0);
  d.captureSlot = 0;
}

// Guards the indexing of the keymap by action and slot. A negative action becomes a huge size_t
// and fails the same test as one that is too large.
bool validSlot(Action a, int64_t slot) { return size_t(a) < kActionCount && (slot == 0 || slot == 1); }

// A number from the dialog: NaN changes nothing, the rest is clamped.
bool finiteIn(double v, double lo, double hi, double* out) {
  // NaN has to be caught first, since std::clamp would pass it through. Infinities are fine: plus
  // infinity becomes hi.
  if (std::isnan(v)) return false;
  *out = std::clamp(v, lo, hi);
  return true;
}

// Returns whether the look changed.
bool valueChanged(Settings& d, SettingsField field, double value) {
  // Written by finiteIn and read only after it returned true, so it needs no starting value.
  double v;
  auto f32 = [&](float& to, double lo, double hi) {
    if (finiteIn(value, lo, hi, &v)) to = float(v);
  };
  // Whole numbers: truncated toward zero after clamping, so the conversion
  // never leaves the integer's range.
  auto whole = [&](int64_t& to, double lo, double hi) {
    // For undo_limit, 0.5 is first raised to 1 and 250.9 becomes 250.
    if (finiteIn(value, lo, hi, &v)) to = int64_t(std::trunc(v));
  };
  // True asks the caller to send a new theme. The fields of the look return it even when NaN
  // changed nothing, which merely sends the same theme again.
  switch (field) {
    case SettingsField::Font_Size: f32(d.font_size, 9, 24); return true;
    case SettingsField::Spacing: f32(d.spacing, 25, 200); return true;
    case SettingsField::Row_Height: f32(d.row_height, 18, 48); return false;
    case SettingsField::Undo_Merge_Ms: whole(d.undo_merge_ms, 0, 10000); return false;
    case SettingsField::Undo_Group_Max_Ms: whole(d.undo_group_max_ms, 0, 10000); return false;
    case SettingsField::Undo_Limit: whole(d.undo_limit, 1, 10000); return false;
    case SettingsField::Rotate_Snap: f32(d.rotate_snap, 1, 90); return false;
    case SettingsField::Scale_Snap: f32(d.scale_snap, 0.01, 1); return false;
    case SettingsField::Corner_Radius: f32(d.corner_radius, 0, 300); return true;
    case SettingsField::Selection_Opacity: {
      if (!finiteIn(value, 0, 100, &v)) return false;
      // Starts from the colour in force, override or base, so only the opacity changes: a value of
      // 40 keeps red, green and blue and sets alpha to 0.4.
      Float4 c = Settings_Color(d, ThemeColor::Selection);
      c[3] = float(v / 100);
      size_t i = size_t(ThemeColor::Selection);
      d.theme_colors[i] = c;
      // The override takes effect through its bit. From here on the selection colour is fixed in
      // the draft and no longer follows a change between dark and light until it is reset.
      d.theme_color_set = uint16_t(d.theme_color_set | (1u << i));
      return true;
    }
  }
  return false;
}

// Control characters go before the text is cut to the 256 bytes of room, so they don't use up any
// of it.
void setText(FixedText& t, std::string_view v) { t.set(Settings_CleanText(v)); }

void resetTab(SettingsDialogState& dlg) {
  // A fresh record holds the built-in defaults, not the settings last applied, so a reset can go
  // further back than Cancel does.
  Settings def;
  Settings& d = dlg.draft;
  switch (dlg.tab) {
    case SettingsTab::Appearance:
      d.theme = def.theme;
      d.font_size = def.font_size;
      d.spacing = def.spacing;
      d.row_height = def.row_height;
      d.theme_colors = def.theme_colors;
      // The bits go back together with the colours, because a bit left set would keep its override
      // in force.
      d.theme_color_set = def.theme_color_set;
      d.corner_radius = def.corner_radius;
      break;
    case SettingsTab::Editor:
      d.undo_merge_ms = def.undo_merge_ms;
      d.undo_group_max_ms = def.undo_group_max_ms;
      d.undo_limit = def.undo_limit;
      d.code_editor_path = def.code_editor_path;
      d.code_editor_args = def.code_editor_args;
      d.optimized_play = def.optimized_play;
      d.hot_reload = def.hot_reload;
      d.viewport_wheel_pans = def.viewport_wheel_pans;
      d.code_editor_auto_close = def.code_editor_auto_close;
      d.audio_device = def.audio_device;
      d.ldtk_path = def.ldtk_path;
      d.aseprite_path = def.aseprite_path;
      break;
    case SettingsTab::Keyboard: d.keymap = def.keymap; break;
    case SettingsTab::Toolchain: d.odin_path = def.odin_path; break;
    // This tab has no fields of the settings record to put back.
    case SettingsTab::Project: break;
  }
  // A capture begun before the reset must not write its key over the restored keymap.
  clearCapture(dlg);
}

// Turns the file dialog's answer into a message, so the chosen path comes back through
// SettingsDialog_Update like other edits.
Msg codeEditorPicked(orvel::File_Dialog_Result r) {
  return Msg_Make(Settings_Code_Editor_Picked{r.path, r.cancelled, r.paths});
}

// Puts the draft in force first and saves it second, so a failed save costs only the file: the new
// settings still hold for this run and the log says why. With close false the dialog stays open
// and its draft equals the applied settings.
Command applied(State& s, bool close) {
  SettingsDialogState& dlg = s.settingsDialog;
  // A full copy, taken before the next line overwrites the record. The save needs it to tell which
  // settings changed here, and the open scripts get it to compare with.
  Settings before = s.settings;
  s.settings = dlg.draft;
  // An empty name stands for the system's default device.
  AudioPreview_SetDevice(std::string(s.settings.audio_device.view()));
  clearCapture(dlg);
  if (close) dlg.open = false;
  // A file changed since the editor read it keeps those changes: only what
  // was changed here is written into it. The editor goes on with the
  // settings applied here; the file's other changes show at the next start.
  bool merged = false;
  std::string err = Settings_SaveApplied(before, s.settings, s.settingsPath, &merged);
  if (!err.empty())
    logLine(s, LogLevel::Warning, "Settings applied but not saved: " + err);
  else if (merged)
    logLine(s, LogLevel::Info,
            "Saved the settings changed here to " + s.settingsPath +
                ", which had changed since the editor read it: its other changes are kept there");
  else
    logLine(s, LogLevel::Info, "Saved settings to " + s.settingsPath);
  // The open scripts follow (a new language-server path takes effect at once).
  Scripts_SettingsApplied(s, before);
  // The theme command is the base of the result; commands from the tools' tabs are added to it
  // below.
  Command out = Settings_LiveTheme(s.settings);
  // The tabs the tools fill apply what they hold too.
  for (const ToolUpdate* tool : Tool_Updates()) {
    if (!tool->settingsTab) continue;
    Command tab = tool->settingsTab->applied(s, close);
    // Only real commands are batched. Each batch wraps the previous result, so the theme command
    // is kept however many tools add theirs.
    if (tab.kind != orvel::Command_Kind::None) out = orvel::cmd_batch(out, tab);
  }
  return out;
}

// The draft is left as it is, since the next opening overwrites it. Only what already reached the
// screen has to be undone, which is the theme.
Command cancelled(State& s) {
  SettingsDialogState& dlg = s.settingsDialog;
  dlg.open = false;
  clearCapture(dlg);
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->settingsTab) tool->settingsTab->cancelled(s);
  // Sent even if no colour was touched, because nothing records whether an edit changed the live
  // look.
  return Settings_LiveTheme(s.settings);
}

// The tab the dialog shows, when a tool fills it: the tool opens what it
// shows there.
void tabShown(State& s) {
  for (const ToolUpdate* tool : Tool_Updates())
    if (tool->settingsTab && tool->settingsTab->tab == s.settingsDialog.tab) tool->settingsTab->shown(s);
}

}  // namespace

// Builds the command only; the theme changes once the caller returns it to the framework.
Command Settings_LiveTheme(const Settings& st) { return orvel::cmd_set_theme<Msg>(Settings_Theme(st)); }

// Starts each visit from the applied settings, so edits dropped by an earlier Cancel don't come
// back. The tab is not reset and stays the one last shown.
void SettingsDialog_Open(State& s) {
  SettingsDialogState& dlg = s.settingsDialog;
  dlg.search.clear();
  clearCapture(dlg);
  dlg.open = true;
  dlg.draft = s.settings;
  // Tools and sound devices may have come or gone since it was last open.
  SettingsTools_Refresh();
  // Comes last, so the tool that fills the tab finds the dialog open with its new draft.
  tabShown(s);
}

// Runs the one handler that fits the message's type and returns the command to carry out, an empty
// one when there is nothing to do. Messages with an index or number out of range are dropped
// before they touch the draft.
Command SettingsDialog_Update(State& s, const SettingsDialogFamily& m) {
  SettingsDialogState& dlg = s.settingsDialog;
  Settings& d = dlg.draft;
  // Reads the draft at the moment of the call, so a handler must make its change first and call
  // this after.
  auto live = [&] { return Settings_LiveTheme(d); };
  return Msg_Visit<Command>(m, overloaded{
                                   [&](const Settings_Tab_Changed& x) -> Command {
                                     // The number is checked before it becomes a tab; Project must
                                     // therefore stay the last value of SettingsTab, or the tabs
                                     // after it can't be chosen.
                                     if (x.value < 0 || x.value > int64_t(SettingsTab::Project)) return {};
                                     dlg.tab = SettingsTab(x.value);
                                     // The captured key belongs to the Keyboard tab's view, so
                                     // leaving a capture running would let a later key press
                                     // change a binding out of sight.
                                     clearCapture(dlg);
                                     tabShown(s);
                                     return {};
                                   },
                                   [&](const Settings_Theme_Changed& x) {
                                     // Every text but "Light" selects the dark theme. Overrides
                                     // stay in force on top of the new base.
                                     d.theme = x.value == "Light" ? ThemeChoice::Light : ThemeChoice::Dark;
                                     return live();
                                   },
                                   [&](const Settings_Value_Changed& x) -> Command {
                                     // Ten fields, 0 to 9, are accepted; a field numbered higher
                                     // is ignored until this bound is raised with it.
                                     if (int64_t(x.field) < 0 || int64_t(x.field) > 9) return {};
                                     return valueChanged(d, x.field, x.value) ? live() : Command{};
                                   },
                                   [&](const Settings_Theme_Color_Changed& x) -> Command {
                                     size_t i = size_t(x.color);
                                     if (i >= kThemeColorCount) return {};
                                     for (float v : x.value)
                                       if (!std::isfinite(v)) return {};
                                     Float4 c = Settings_Color(d, x.color);
                                     // Only red, green and blue are taken. Alpha stays that of the
                                     // colour in force, so picking a new selection colour keeps
                                     // the opacity set for it.
                                     for (size_t k = 0; k < 3; ++k) c[k] = std::clamp(x.value[k], 0.f, 1.f);
                                     d.theme_colors[i] = c;
                                     d.theme_color_set = uint16_t(d.theme_color_set | (1u << i));
                                     return live();
                                   },
                                   [&](const Settings_Theme_Color_Reset& x) -> Command {
                                     size_t i = size_t(x.value);
                                     if (i >= kThemeColorCount) return {};
                                     // Clears one bit and leaves the others: with index 3 the mask
                                     // is 8, and 0b1010 becomes 0b0010. The stored colour stays in
                                     // the array but is not in force without its bit.
                                     d.theme_color_set = uint16_t(d.theme_color_set & ~(1u << i));
                                     return live();
                                   },
                                   [&](const Settings_Theme_Preset_Chosen& x) {
                                     // An unknown name leaves the draft as it was, and the same
                                     // look is sent again.
                                     Settings_ApplyPreset(d, x.value);
                                     return live();
                                   },
                                   [&](const Settings_Search_Changed& x) -> Command {
                                     dlg.search = x.value;
                                     return {};
                                   },
                                   [&](const Settings_Code_Editor_Path_Changed& x) -> Command {
                                     setText(d.code_editor_path, x.value);
                                     return {};
                                   },
                                   [&](const Settings_Code_Editor_Args_Changed& x) -> Command {
                                     setText(d.code_editor_args, x.value);
                                     return {};
                                   },
                                   [&](const Settings_OLS_Path_Changed& x) -> Command {
                                     setText(d.ols_path, x.value);
                                     return {};
                                   },
                                   [&](const Settings_LDtk_Path_Changed& x) -> Command {
                                     setText(d.ldtk_path, x.value);
                                     return {};
                                   },
                                   [&](const Settings_Aseprite_Path_Changed& x) -> Command {
                                     setText(d.aseprite_path, x.value);
                                     return {};
                                   },
                                   [&](const Settings_Odin_Path_Changed& x) -> Command {
                                     setText(d.odin_path, x.value);
                                     return {};
                                   },
                                   [&](const Settings_Audio_Device_Changed& x) -> Command {
                                     // The list's entry for the default is stored as an empty
                                     // text, the form in which the record means it.
                                     setText(d.audio_device,
                                             x.value == "System default" ? std::string_view() : x.value);
                                     return {};
                                   },
                                   [&](const Settings_Code_Editor_Browse&) -> Command {
                                     return orvel::cmd_open_file_dialog<Msg>({}, codeEditorPicked);
                                   },
                                   [&](const Settings_Code_Editor_Picked& x) -> Command {
                                     // A cancelled file dialog or an empty answer keeps the path
                                     // already in the draft.
                                     if (!x.cancelled && !x.path.empty()) setText(d.code_editor_path, x.path);
                                     return {};
                                   },
                                   [&](const Settings_Optimized_Play_Changed& x) -> Command {
                                     d.optimized_play = x.value;
                                     return {};
                                   },
                                   [&](const Settings_Hot_Reload_Changed& x) -> Command {
                                     d.hot_reload = x.value;
                                     return {};
                                   },
                                   [&](const Settings_Wheel_Pans_Changed& x) -> Command {
                                     d.viewport_wheel_pans = x.value;
                                     return {};
                                   },
                                   [&](const Settings_Builtin_Editor_Changed& x) -> Command {
                                     d.code_editor_builtin = x.value;
                                     return {};
                                   },
                                   [&](const Settings_Auto_Close_Changed& x) -> Command {
                                     d.code_editor_auto_close = x.value;
                                     return {};
                                   },
                                   [&](const Settings_Capture_Started& x) -> Command {
                                     // A refused request leaves a capture that is already running
                                     // untouched.
                                     if (!validSlot(x.action, x.slot)) return {};
                                     dlg.capturing = true;
                                     dlg.captureAction = x.action;
                                     dlg.captureSlot = x.slot;
                                     return {};
                                   },
                                   [&](const Settings_Key_Captured& x) -> Command {
                                     // A key that arrives with no capture running changes nothing.
                                     // The stored action and slot are checked again because they
                                     // index the keymap directly below.
                                     if (dlg.capturing && validSlot(dlg.captureAction, dlg.captureSlot)) {
                                       Chord c{x.key, x.mods};
                                       // An empty chord is not stored here; unbinding goes through
                                       // the message that clears a key. The capture ends even when
                                       // the key is refused.
                                       if (!c.empty() && size_t(x.key) < size_t(orvel::KEY_COUNT))
                                         d.keymap[size_t(dlg.captureAction)].slot[dlg.captureSlot] = c;
                                     }
                                     clearCapture(dlg);
                                     return {};
                                   },
                                   [&](const Settings_Capture_Cancelled&) -> Command {
                                     clearCapture(dlg);
                                     return {};
                                   },
                                   [&](const Settings_Key_Cleared& x) -> Command {
                                     if (!validSlot(x.action, x.slot)) return {};
                                     // Empties this slot alone, so the action's other chord goes
                                     // on working.
                                     d.keymap[size_t(x.action)].slot[x.slot] = Chord{};
                                     clearCapture(dlg);
                                     return {};
                                   },
                                   [&](const Settings_Key_Reset& x) -> Command {
                                     if (size_t(x.value) >= kActionCount) return {};
                                     // Replaces the action's whole entry, both slots at once: Redo
                                     // gets back Ctrl+Shift+Z and Ctrl+Y.
                                     d.keymap[size_t(x.value)] = Keymap_Default()[size_t(x.value)];
                                     clearCapture(dlg);
                                     return {};
                                   },
                                   [&](const Settings_Tab_Reset&) -> Command {
                                     resetTab(dlg);
                                     // Of the tabs, only Appearance holds settings of the look, so
                                     // the others need no new theme.
                                     return dlg.tab == SettingsTab::Appearance ? live() : Command{};
                                   },
                                   [&](const Settings_Applied& x) { return applied(s, x.close); },
                                   [&](const Settings_Cancelled&) { return cancelled(s); },
                                   // Keyboard Shortcuts in the menus: the dialog on its Keyboard tab.
                                   [&](const Open_Keyboard_Settings&) -> Command {
                                     SettingsDialog_Open(s);
                                     dlg.tab = SettingsTab::Keyboard;
                                     return {};
                                   },
                               });
}

}  // namespace ambervane_editor
