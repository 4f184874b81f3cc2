// The Project Settings dialog: its frame, tab strip and the six tabs, each
// an editor of the working copy; the Input tab's binding capture reads the
// frame's raw input before anything is built.
#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include "editor/inspector_view/field_control.h"
#include "editor/inspector_view/inspector_rows.h"
#include "editor/inspector_view/number_field.h"
#include "editor/main_view/dialog_layer.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "editor/main_view/panel_chrome.h"
#include "editor/project_settings/view/project_settings_export.h"
#include "editor/project_settings/view/project_settings_general.h"
#include "editor/project_settings/view/project_settings_input.h"
#include "editor/project_settings/view/project_settings_view.h"
#include "editor/project_settings/update/project_settings_update.h"
#include "editor/settings/keymap.h"
#include "editor/store/state.h"
#include "engine/core/input.h"
#include "engine/records/enum_names.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/scroll.h"
#include "orvel/widgets/select.h"
#include "orvel/widgets/text_input.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using orvel::Color;
using orvel::Vec2;

constexpr std::string_view kUp = "\xEF\x81\xB7";
constexpr std::string_view kDown = "\xEF\x81\xB8";
constexpr std::string_view kTrash = "\xEF\x87\xB8";
constexpr std::string_view kPlus = "\xEF\x81\xA7";
// scrolled() makes its body this much narrower than the area it scrolls in, so rows stretched to
// the body's width end short of the area's right edge.
constexpr float kBarRoom = 12;

using project_settings_view::key;
using project_settings_view::text;
View help(const Theme& th, std::string_view s) { return ProjectSettings_Help(th, s); }

// The look shared by the minor buttons: the arrows and trash buttons of the lists and a few text
// buttons. The string k becomes the widget id, so callers put the row index into it to keep the
// buttons of different rows apart.
Button_Options small(const Theme& th, std::string_view k, bool disabled = false) {
  Button_Options o;
  o.id = key(k);
  o.bg = th.surface;
  o.fg = th.fg_muted;
  o.radius = th.radius_sm;
  o.padding = {th.spacing_xs, 1};
  o.font_size = th.font_xs;
  o.disabled = disabled;
  return o;
}

// Stacks the children in a column and scrolls it inside the area under the id k. A spacing of 0
// means "not given" and selects the theme's small gap, so a caller that wants a tight list has to
// pass a small positive value, as the export target list does with 2.
View scrolled(Ctx<Msg>* ctx, std::string_view k, Vec2 area, std::span<const View> children, float spacing = 0) {
  const Theme& th = *ctx->theme;
  View body = col(children, spacing ? spacing : th.spacing_sm, th.spacing_xs, area.x - kBarRoom, 0, Main_Align::Start,
                  Cross_Align::Stretch);
  return scroll(ctx, area, body, key(k), 40, {}, {}, false, true);
}

// A number field of fixed width for one value of the working copy. The target travels with the
// field and tells which value an edit is for, while lo, hi and step bound and pace it. The callers
// here leave decimals at 0, so they show whole numbers.
View number(Ctx<Msg>* ctx, const State& s, std::string_view k, const NumberTarget& target, double value, double step,
            double lo, double hi, int decimals = 0) {
  NumberField_Options o;
  o.step = step;
  o.width = 120;
  o.lo = lo;
  o.hi = hi;
  o.decimals = decimals;
  return numberField(ctx, s, k, target, value, o);
}

Text_Input_Options width(float w, std::string_view placeholder = {}) {
  Text_Input_Options o;
  o.width = w;
  o.placeholder = placeholder;
  return o;
}

// Callbacks that turn a widget's new value into a message. The tabs read the working copy through
// a const State, so these messages are how an edit gets back to it. They are plain functions
// without captures; whatever else a message needs, such as which window flag changed, has to come
// in as the payload argument.
Msg nameChanged(std::string_view v) { return Msg_Make(Project_Settings_Name_Changed{std::string(v)}); }
Msg scaleChanged(std::string_view v) { return Msg_Make(Project_Settings_Scale_Changed{std::string(v)}); }
Msg startChanged(std::string_view v) { return Msg_Make(Project_Settings_Start_Changed{std::string(v)}); }
Msg localeChanged(std::string_view v) { return Msg_Make(Project_Settings_Locale_Changed{std::string(v)}); }
Msg debugChanged(bool v) { return Msg_Make(Project_Settings_Physics_Debug_Changed{v}); }
Msg smoothingChanged(bool v) { return Msg_Make(Project_Settings_Physics_Smoothing_Changed{v}); }
Msg windowChanged(WindowField f, bool v) { return Msg_Make(Project_Settings_Window_Changed{f, v}); }
Msg globalAdded(std::string_view v) { return Msg_Make(Global_Added{std::string(v)}); }
Msg newNameChanged(std::string_view v) { return Msg_Make(Input_New_Name_Changed{std::string(v)}); }
Msg renamed(std::string_view v) { return Msg_Make(Input_Action_Renamed{std::string(v)}); }
// Passes the text on as typed; nothing here checks that it is a number. The -1 stands where the
// achievement messages carry their index.
Msg appIdChanged(std::string_view v) {
  return Msg_Make(Steam_Setting_Changed{SteamField::App_ID, -1, std::string(v), false});
}
Msg cloudChanged(bool v) { return Msg_Make(Steam_Setting_Changed{SteamField::Cloud_Saves, -1, {}, v}); }
// Unpacks what steamTab packs: the low three bits are the SteamField and the bits above them the
// achievement's index. A payload of 17 is field value 1 of the achievement at index 2 (17 & 7 = 1,
// 17 >> 3 = 2). A field sent this way must therefore have an enum value below 8.
Msg achievementText(int64_t packed, std::string_view v) {
  return Msg_Make(Steam_Setting_Changed{SteamField(packed & 7), packed >> 3, std::string(v), false});
}
Msg achievementHidden(int64_t i, bool v) { return Msg_Make(Steam_Setting_Changed{SteamField::Hidden, i, {}, v}); }
Msg cancelled() { return Msg_Make(Project_Settings_Cancelled{}); }
// Fills the callback slot of the closed dialog with an empty message.
Msg noMessage() { return Msg{}; }

// Rows appear in the order they are pushed, and the ProjectSettings_...Rows helpers append to the
// same vector, so the place of each call is the place of its rows in the tab. Values come from the
// working copy; the scene names come from the project itself.
View generalTab(const State& s, Ctx<Msg>* ctx, Vec2 area) {
  const Theme& th = *ctx->theme;
  const ProjectSettingsWork& w = s.projectSettingsWork;
  std::vector<View> k;
  k.push_back(
      settingRow(ctx, "Name", text_input_simple(ctx, w.name, nameChanged, key("project-settings-name"), width(260))));
  // The index in GameSizeTarget picks the side: 0 is the width and 1 the height. Both run from 16
  // to 16384 in steps of 16.
  k.push_back(
      settingRow(ctx, "Resolution",
                 row({number(ctx, s, "project-settings-width", GameSizeTarget{0}, w.gameSize.x, 16, 16, 16384),
                      text("x", th.fg_muted, th.font_sm),
                      number(ctx, s, "project-settings-height", GameSizeTarget{1}, w.gameSize.y, 16, 16, 16384)},
                     th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center)));
  // These must be spelled as Enum_Name gives them: the current mode is handed to the select as
  // that name, and the picked text goes into the message unchanged.
  static constexpr std::string_view kScales[] = {"Letterbox", "Stretch", "IntegerScale", "Overscan", "None"};
  k.push_back(settingRow(ctx, "Scaling",
                         select_simple(ctx, ambervane::Enum_Name(w.scaleMode), kScales, scaleChanged,
                                       key("project-settings-scale"), 160)));
  ProjectSettings_RendererRows(s, ctx, k);
  // kFlags, kFlagLabels and values are parallel: entry i of each describes the same checkbox. A
  // new flag needs an entry at the same place in all three and a higher loop bound.
  static constexpr WindowField kFlags[] = {WindowField::Fullscreen, WindowField::VSync, WindowField::High_DPI};
  static constexpr std::string_view kFlagLabels[] = {"Fullscreen", "VSync", "High DPI"};
  const bool values[] = {w.window.fullscreen, w.window.vsync, w.window.highDPI};
  std::vector<View> flags;
  for (size_t i = 0; i < 3; ++i)
    flags.push_back(checkbox_payload(ctx, values[i], kFlagLabels[i], kFlags[i], windowChanged,
                                     key("project-settings-window-" + std::string(ambervane::Enum_Name(kFlags[i])))));
  k.push_back(settingRow(ctx, "Window", row(std::span<const View>(flags), th.spacing_md)));
  k.push_back(help(th,
                   "How the game's window starts: fullscreen at the desktop's resolution, frames in step with the "
                   "display (vsync), at the display's full pixel density (sharper on high-DPI screens). Games can "
                   "change fullscreen and vsync while running."));
  ProjectSettings_SoundAndBackgroundRows(s, ctx, k);
  std::vector<std::string_view> scenes;
  // Scenes that have a component set are not offered as the start scene.
  for (const SceneDef& sc : s.project.scenes)
    if (sc.component.empty()) scenes.push_back(temp_string(sc.name));
  k.push_back(settingRow(ctx, "Start scene",
                         select_simple(ctx, w.startScene, scenes, startChanged, key("project-settings-start"), 200)));
  // There is no space before the placeholder, so the sentence still reads well when keyParen gives
  // nothing, and a shortcut has to bring its own leading space.
  k.push_back(help(th, fmt::format("The scene the game starts in (Play, and exports). Play Scene{} starts in the open "
                                   "scene instead.",
                                   keyParen(s, Action::Play_Scene))));
  ProjectSettings_IconAndSceneFlowRows(s, ctx, k);
  k.push_back(settingRow(ctx, "Language",
                         text_input_simple(ctx, w.locale, localeChanged, key("project-settings-locale"), width(120))));
  k.push_back(help(th, ProjectSettings_LanguageHelp(s)));
  k.push_back(View_Rect{{0, 1}, th.border});
  // The range starts at 1, which keeps zero out of the scale between pixels and meters. With 100
  // here, a gravity of 980 pixels per second squared comes to 9.8 meters per second squared.
  k.push_back(settingRow(
      ctx, "Pixels per meter",
      number(ctx, s, "project-settings-ppm", PhysicsTarget::Pixels_Per_Meter, w.physics.pixelsPerMeter, 10, 1, 10000)));
  // The range is symmetric around zero, so gravity can be turned off or made to pull up or
  // sideways. A positive y pulls down.
  k.push_back(settingRow(
      ctx, "Gravity",
      row({number(ctx, s, "project-settings-gravity-x", PhysicsTarget::Gravity_X, w.physics.gravity.x, 10, -1e6, 1e6),
           number(ctx, s, "project-settings-gravity-y", PhysicsTarget::Gravity_Y, w.physics.gravity.y, 10, -1e6, 1e6)},
          th.spacing_xs)));
  k.push_back(settingRow(ctx, "Show shapes",
                         checkbox_simple(ctx, w.physics.debugDraw, "Draw collision shapes in the game while developing",
                                         debugChanged, key("project-settings-physics-debug"))));
  k.push_back(help(th,
                   "For Play only: exports never draw them. While playing, F9 shows and hides them. Also in the "
                   "Scene menu."));
  k.push_back(settingRow(ctx, "Smooth motion",
                         checkbox_simple(ctx, w.physics.smoothing, "Draw bodies between physics steps",
                                         smoothingChanged, key("project-settings-physics-smoothing"))));
  k.push_back(help(th,
                   "Physics steps 60 times a second whatever the frame rate; smoothing draws moving bodies in "
                   "between, so they glide on fast screens (they're drawn up to one step behind)."));
  k.push_back(help(th,
                   "Physics works in meters: a body of 1 m is this many pixels (Box2D does best with things 0.1 to 10 "
                   "m). Gravity is in pixels per second\xC2\xB2, y down: 980 is Earth's at 100 px per meter."));
  return scrolled(ctx, "project-settings-general-scroll", area, k);
}

View gridTab(const State& s, Ctx<Msg>* ctx, Vec2 area) {
  const Theme& th = *ctx->theme;
  const ambervane::GridSettings& g = s.projectSettingsWork.grid;
  // Builds one number field with its unit behind it. The target does double duty: its enum name
  // completes the widget id, which keeps the five fields apart, and it tells which grid setting an
  // edit belongs to.
  auto field = [&](GridTarget t, int64_t value, double lo, double hi, std::string_view unit) {
    std::string k = "project-settings-grid-" + std::string(ambervane::Enum_Name(t));
    return row({number(ctx, s, k, t, double(value), 1, lo, hi), text(unit, th.fg_muted, th.font_sm)}, th.spacing_xs, 0,
               0, 0, Main_Align::Start, Cross_Align::Center);
  };
  std::vector<View> k;
  k.push_back(settingRow(ctx, "Grid width", field(GridTarget::Width, g.size[0], 2, 1024, "px")));
  k.push_back(settingRow(ctx, "Grid height", field(GridTarget::Height, g.size[1], 2, 1024, "px")));
  k.push_back(help(th,
                   "The viewport grid's cell, in world units. G shows the grid; Shift+G snaps moves to it (and "
                   "rotation to 15\xC2\xB0, scale to 0.1)."));
  // Zero is allowed here, unlike for the cell size, because it means that no major lines are
  // drawn.
  k.push_back(settingRow(ctx, "Major lines every", field(GridTarget::Major_Every, g.majorEvery, 0, 64, "cells")));
  k.push_back(settingRow(ctx, "Line opacity", field(GridTarget::Opacity, g.opacity, 0, 100, "%")));
  k.push_back(settingRow(ctx, "Major line opacity", field(GridTarget::Major_Opacity, g.majorOpacity, 0, 100, "%")));
  k.push_back(help(th,
                   "Major lines divide the grid into blocks of cells (0: none). The grid is saved with the project "
                   "(project.xml), so everyone working on it sees the same one; the game doesn't use it."));
  return scrolled(ctx, "project-settings-grid-scroll", area, k);
}

// Two columns side by side: the list of globals with the select that adds one, and the fields of
// the selected global. The buttons' ids and messages use the position in the list, so after a move
// or a removal the same id stands for whichever global now has that position.
View globalsTab(const State& s, Ctx<Msg>* ctx, Vec2 area) {
  const Theme& th = *ctx->theme;
  const ProjectSettingsWork& w = s.projectSettingsWork;
  std::vector<View> list;
  // Signed, so it compares directly with selectedGlobal, which may be negative, and so that n - 1
  // is -1 rather than a huge number for an empty list.
  int64_t n = int64_t(w.globals.size());
  for (int64_t i = 0; i < n; ++i) {
    bool sel = i == w.selectedGlobal;
    Button_Options o;
    o.id = key(fmt::format("global-{}", i));
    o.bg = sel ? th.primary : th.bg;
    o.fg = sel ? th.on_primary : th.fg;
    o.font_size = th.font_sm;
    o.width = 150;
    // The up arrow is disabled on the first row and the down arrow on the last, where there is no
    // neighbour to swap with. A single global has both disabled.
    list.push_back(
        row({button(ctx, w.globals[size_t(i)].script, Msg_Make(Global_Selected{i}), o),
             button(ctx, kUp, Msg_Make(Global_Moved{i, -1}), small(th, fmt::format("global-up-{}", i), i == 0)),
             button(ctx, kDown, Msg_Make(Global_Moved{i, 1}), small(th, fmt::format("global-down-{}", i), i == n - 1)),
             button(ctx, kTrash, Msg_Make(Global_Removed{i}), small(th, fmt::format("global-remove-{}", i)))},
            th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
  }
  if (n == 0) list.push_back(text("No globals yet.", th.fg_muted, th.font_sm));
  list.push_back(View_Spacer{th.spacing_sm});
  list.push_back(text("Add a script as a global:", th.fg_muted, th.font_xs));
  // The select below is given "(None)" as its value on each build, so it works as an "add" menu
  // and does not keep the last script picked.
  std::vector<std::string_view> options{"(None)"};
  for (const std::string& f : s.scriptFiles) {
    // Cuts a file path down to the form in which a global stores its script: "scripts/ui/hud.odin"
    // loses 8 characters in front and 5 at the end and becomes "ui/hud". The comparison with
    // g.script below depends on both forms being the same.
    std::string_view name = f;
    if (name.starts_with("scripts/")) name.remove_prefix(8);
    if (name.ends_with(".odin")) name.remove_suffix(5);
    // Scripts that are already globals are left out, so the menu can't offer the same one twice.
    bool taken = std::any_of(w.globals.begin(), w.globals.end(), [&](const GlobalDef& g) { return g.script == name; });
    if (!taken) options.push_back(temp_string(name));
  }
  list.push_back(select_simple(ctx, "(None)", options, globalAdded, key("global-add"), 220, "Choose a script"));
  if (s.scriptCatalog.status != ScriptCatalogStatus::Ready)
    list.push_back(text(fmt::format("Build the scripts{} to list them here.", keyParen(s, Action::Build_Scripts)),
                        th.fg_muted, th.font_xs, 230));
  // The 270 here is taken off again, together with the gap, in the width of the fields column
  // below; change both together.
  View left = scrolled(ctx, "globals-list-scroll", {270, area.y}, list, th.spacing_xs);
  std::vector<View> right;
  right.push_back(
      text("Globals run for the whole game, across scenes, in this order: game state, settings, a HUD. "
           "Every Play starts them from these values. Scripts reach one with e.Global(Type), and "
           "e.Save_Game / e.Load_Game save and restore their fields as JSON.",
           th.fg_muted, th.font_xs, 400));
  right.push_back(View_Spacer{th.spacing_xs});
  // The selection can be negative or lie past the end of the list. In that case the right column
  // holds just the introduction.
  if (w.selectedGlobal >= 0 && w.selectedGlobal < n) {
    const GlobalDef& g = w.globals[size_t(w.selectedGlobal)];
    right.push_back(text(g.script, th.fg, th.font_base));
    // The first catalog entry with the script's name wins, since the loop stops assigning once
    // desc is set. The pointer refers into the const state and is used within this call alone. It
    // stays null when the catalog doesn't know the script, which selects the read-only branch
    // further down.
    const ScriptDesc* desc = nullptr;
    for (const ScriptDesc& d : s.scriptCatalog.scripts)
      if (!desc && d.name == g.script) desc = &d;
    if (desc && desc->fields.empty()) {
      right.push_back(
          text("No exported fields (tag a field with export:\"\" to set it here).", th.fg_muted, th.font_xs, 440));
    } else if (desc) {
      // The global's position goes into the fields' ids, so two globals whose scripts both export
      // a field of the same name don't share a widget id.
      std::string idKey = fmt::format("global{}", w.selectedGlobal);
      // The catalog decides which fields are shown and in what order, while g.props holds the
      // values set for this global. DraftGlobalTarget carries the position that an edit is
      // addressed to.
      for (const ScriptFieldDesc& f : desc->fields)
        right.push_back(
            settingRow(ctx, temp_string(f.name),
                       FieldControl(ctx, s, g.props, f, {260, 120}, idKey, DraftGlobalTarget{w.selectedGlobal})));
    } else {
      right.push_back(
          text(fmt::format("Build the scripts{} to edit {}'s fields.", keyParen(s, Action::Build_Scripts), g.script),
               th.fg_muted, th.font_xs, 440));
      // Without a description from the catalog the field types aren't known, so the stored values
      // are listed as plain text: visible, but not editable.
      for (const auto& p : g.props)
        right.push_back(settingRow(ctx, temp_string(p.name), text(p.value, th.fg_muted, th.font_sm)));
    }
  }
  View fields = scrolled(ctx, "globals-fields-scroll", {area.x - 270 - th.spacing_md, area.y}, right);
  return row({left, fields}, th.spacing_md);
}

// While capturing: the first key, new modifier, mouse button or wheel turn
// of the frame becomes a binding of the selected action.
void captureBinding(const State& s, Ctx<Msg>* ctx) {
  const ProjectSettingsWork& w = s.projectSettingsWork;
  Input* in = ctx->input;
  // Without raw input there is nothing to capture, and the tab is built as usual.
  if (!in) return;
  // Escape on its own ends the capture. With a modifier held it falls through to the key loop
  // below and is treated like other keys. Clearing the presses keeps widgets built later in this
  // frame from reacting to the same Escape.
  if (in->keys_pressed.has(Key::Escape) && in->modifiers == 0) {
    in->keys_pressed.clear();
    send(ctx, Msg_Make(Input_Capture_Cancelled{}));
    return;
  }
  auto bound = [&](ambervane::InputBinding b) { send(ctx, Msg_Make(Input_Binding_Added{std::move(b)})); };
  // Keys are looked at before modifiers, so if Ctrl and S go down in the same frame, S is bound.
  // If several keys go down at once, the one with the lowest number that the engine also knows
  // wins.
  for (int k = 0; k < KEY_COUNT; ++k) {
    if (!in->keys_pressed.has(Key(k))) continue;
    std::string name(Key_EnumName(Key(k)));
    // The editor's and the engine's key enums are matched by name, so the editor's spelling is
    // adapted first. A digit key named "N5" becomes "Num5", and the next line drops underscores,
    // so a name like "Page_Up" would become "PageUp".
    if (name.size() == 2 && name[0] == 'N' && name[1] >= '0' && name[1] <= '9') name = std::string("Num") + name[1];
    name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
    ambervane::Key ek{};
    // A key with no counterpart in the engine is passed over with its press left in place, and the
    // search goes on.
    if (!ambervane::Enum_FromName(name, ek) || ek == ambervane::Key::Unknown) continue;
    // Taking the press and the typed text out of the frame keeps the captured key from also
    // triggering a shortcut or typing a character in widgets built after this.
    in->keys_pressed.clear();
    in->text = {};
    return bound(ambervane::KeyBinding{ek});
  }
  // A modifier bit doesn't tell which side of the keyboard was pressed, so each one is recorded as
  // the left key.
  static constexpr std::pair<Modifier, ambervane::Key> kMods[] = {{Modifier::Shift, ambervane::Key::LeftShift},
                                                                  {Modifier::Ctrl, ambervane::Key::LeftCtrl},
                                                                  {Modifier::Alt, ambervane::Key::LeftAlt},
                                                                  {Modifier::Super, ambervane::Key::LeftSuper}};
  // captureMods holds the modifiers that were down when the capture began; those don't count as
  // new. If Shift was held while the capture button was clicked and Ctrl is pressed next, Ctrl is
  // bound and Shift is not.
  for (const auto& [m, ek] : kMods)
    if ((in->modifiers & mod_bit(m)) && !(w.captureMods & mod_bit(m))) return bound(ambervane::KeyBinding{ek});
  static constexpr ambervane::MouseButton kButtons[] = {ambervane::MouseButton::Left, ambervane::MouseButton::Middle,
                                                        ambervane::MouseButton::Right};
  // The index into mouse_pressed follows the order of kButtons: left, middle, right. Both the
  // press and the release are cleared so that the click isn't taken by a widget under the pointer
  // as well. That includes the capture button, which would otherwise cancel.
  for (int b = 0; b < 3; ++b) {
    if (!in->mouse_pressed[b]) continue;
    in->mouse_pressed[b] = false;
    in->mouse_released[b] = false;
    return bound(ambervane::MouseBinding{kButtons[b]});
  }
  // One wheel turn gives one binding, and the vertical direction goes first: a scroll of x = 0.5,
  // y = -1 becomes WheelDown. Sideways turns count when y is exactly 0. The scroll is zeroed so
  // the columns below don't move with it.
  if (in->scroll[0] != 0 || in->scroll[1] != 0) {
    float x = in->scroll[0], y = in->scroll[1];
    in->scroll[0] = in->scroll[1] = 0;
    ambervane::MouseButton b = y > 0   ? ambervane::MouseButton::WheelUp
                               : y < 0 ? ambervane::MouseButton::WheelDown
                               : x < 0 ? ambervane::MouseButton::WheelLeft
                                       : ambervane::MouseButton::WheelRight;
    return bound(ambervane::MouseBinding{b});
  }
}

View inputTab(const State& s, Ctx<Msg>* ctx, Vec2 area) {
  const Theme& th = *ctx->theme;
  const ProjectSettingsWork& w = s.projectSettingsWork;
  // Has to run before any widget is built: it removes the captured key, click or scroll from the
  // frame's input, which the widgets below would otherwise act on too.
  if (w.capturing) captureBinding(s, ctx);
  std::vector<View> left;
  int64_t n = int64_t(w.actions.size());
  for (int64_t i = 0; i < n; ++i) {
    const ActionDef& a = w.actions[size_t(i)];
    bool sel = i == w.selectedAction;
    Button_Options o;
    o.id = key(fmt::format("input-action-{}", i));
    o.bg = sel ? th.primary : th.bg;
    o.fg = sel ? th.on_primary : th.fg;
    o.font_size = th.font_sm;
    o.width = 140;
    o.text_align = Cross_Align::Start;
    o.padding = {th.spacing_sm, 2};
    // The number in brackets is how many bindings the action has, so an action that nothing
    // triggers shows (0).
    left.push_back(row(
        {button(ctx, fmt::format("{}  ({})", a.name, a.bindings.size()), Msg_Make(Input_Action_Selected{i}), o),
         button(ctx, kUp, Msg_Make(Input_Action_Moved{i, -1}), small(th, fmt::format("input-up-{}", i), i == 0)),
         button(ctx, kDown, Msg_Make(Input_Action_Moved{i, 1}), small(th, fmt::format("input-down-{}", i), i == n - 1)),
         button(ctx, kTrash, Msg_Make(Input_Action_Removed{i}), small(th, fmt::format("input-remove-{}", i)))},
        th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
  }
  if (n == 0) left.push_back(text("No actions yet.", th.fg_muted, th.font_sm));
  left.push_back(View_Spacer{th.spacing_sm});
  left.push_back(text("New action:", th.fg_muted, th.font_xs));
  // An empty name isn't reported as a problem, so the field starts without an error, but it still
  // disables the Add button below. The index is -1 because the new name doesn't belong to an
  // action in the list yet; the rename further down passes the action's own index.
  std::string problem = w.newActionName.empty() ? std::string() : ActionNameProblem(w.actions, -1, w.newActionName);
  Button_Options add;
  add.id = key("input-add");
  add.font_size = th.font_sm;
  add.padding = {th.spacing_sm, 2};
  add.disabled = w.newActionName.empty() || !problem.empty();
  left.push_back(
      row({text_input_simple(ctx, w.newActionName, newNameChanged, key("input-new-name"), width(140, "jump")),
           button(ctx, std::string(kPlus) + " Add", Msg_Make(Input_Action_Added{}), add)},
          th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
  // Pushed even when there is no problem, so the number of rows in the column doesn't change while
  // a name is typed.
  left.push_back(text(problem, th.danger, th.font_xs));
  left.push_back(
      button(ctx, "Add the default ui_ actions", Msg_Make(Input_Defaults_Added{}), small(th, "input-defaults")));
  ProjectSettings_PlayersRows(s, ctx, left);
  // The 230 comes off the detail column's width below, along with the gap between the columns.
  View leftCol = scrolled(ctx, "input-list-scroll", {230, area.y}, left, th.spacing_xs);

  std::vector<View> right;
  right.push_back(
      text("Actions are named inputs that keys, mouse buttons and gamepads trigger. Scripts ask about "
           "them: e.Input_IsActionPressed(\"jump\"), e.Input_IsActionJustPressed, "
           "e.Input_GetVector(\"ui_left\", \"ui_right\", \"ui_up\", \"ui_down\").",
           th.fg_muted, th.font_xs, 320));
  // Without a valid selection the right column stops after the introduction, and there is no
  // capture button to start a capture with.
  if (w.selectedAction >= 0 && w.selectedAction < n) {
    const ActionDef& a = w.actions[size_t(w.selectedAction)];
    // While the name field has the focus it shows the text being typed, even if that can't serve
    // as a name, so the user can go on correcting it. Without focus, or with nothing pending, it
    // shows the action's actual name. The id tested here must be the one given to the text input
    // below.
    bool focused = ctx->widgets && ctx->widgets->focused_id == key("input-name");
    std::string shown = focused && !w.renameText.empty() ? w.renameText : a.name;
    // The check runs only when the shown text differs from the current name, so an unchanged name
    // gives no message.
    std::string renameProblem = shown != a.name ? ActionNameProblem(w.actions, w.selectedAction, shown) : std::string();
    right.push_back(settingRow(ctx, "Name", text_input_simple(ctx, shown, renamed, key("input-name"), width(170))));
    right.push_back(text(renameProblem, th.danger, th.font_xs));
    ProjectSettings_DeadzoneRows(s, ctx, a, right);
    right.push_back(text("Triggered by", th.fg, th.font_sm));
    for (size_t i = 0; i < a.bindings.size(); ++i)
      right.push_back(row({col({text(ambervane::InputBinding_Describe(a.bindings[i]), th.fg, th.font_sm)}, 0, 0, 200),
                           button(ctx, kTrash, Msg_Make(Input_Binding_Removed{int64_t(i)}),
                                  small(th, fmt::format("input-binding-remove-{}", i)))},
                          th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
    if (a.bindings.empty()) right.push_back(text("Nothing yet: add a key or button below.", th.fg_muted, th.font_xs));
    // One button with one id serves both states: it starts a capture, or cancels the one that is
    // running, and its colors show which.
    Button_Options cap;
    cap.id = key("input-capture");
    cap.font_size = th.font_sm;
    cap.padding = {th.spacing_sm, 3};
    cap.bg = w.capturing ? th.primary : th.surface;
    cap.fg = w.capturing ? th.on_primary : th.fg;
    // Goes into the start message as the modifiers already held at the click. captureBinding needs
    // them to tell a newly pressed modifier from one that was down all along.
    Modifiers now = ctx->input ? ctx->input->modifiers : 0;
    right.push_back(w.capturing ? button(ctx, "Press a key, mouse button or wheel... (Escape cancels)",
                                         Msg_Make(Input_Capture_Cancelled{}), cap)
                                : button(ctx, std::string(kPlus).append("  Press a key or button"),
                                         Msg_Make(Input_Capture_Started{now}), cap));
    ProjectSettings_AddBindingRows(s, ctx, right);
  }
  View rightCol = scrolled(ctx, "input-detail-scroll", {area.x - 230 - th.spacing_md, area.y}, right);
  return row({leftCol, rightCol}, th.spacing_md);
}

View steamTab(const State& s, Ctx<Msg>* ctx, Vec2 area) {
  const Theme& th = *ctx->theme;
  const ProjectSettingsWork& w = s.projectSettingsWork;
  std::vector<View> k;
  // An App ID of 0 means none is set and shows as an empty field rather than "0".
  std::string appId = w.steam.appId ? std::to_string(w.steam.appId) : std::string();
  k.push_back(settingRow(
      ctx, "App ID",
      text_input_simple(ctx, temp_string(appId), appIdChanged, key("project-settings-steam-app-id"), width(160))));
  k.push_back(settingRow(ctx, "Cloud saves",
                         checkbox_simple(ctx, w.steam.cloudSaves, "Keep saves in Steam Cloud", cloudChanged,
                                         key("project-settings-steam-cloud"))));
  for (size_t i = 0; i < w.achievements.size(); ++i) {
    const ambervane::SteamAchievementData& a = w.achievements[i];
    // Shifting by three leaves the low bits free for the SteamField that each text input adds with
    // |, so one callback can serve both the name and the title. achievementText takes the two
    // apart again. The Hidden checkbox has a callback of its own and passes the plain index.
    int64_t base = int64_t(i) << 3;
    // The label counts from 1, while the ids and messages count from 0: "Achievement 1" is index
    // 0.
    k.push_back(settingRow(ctx, temp_string(fmt::format("Achievement {}", i + 1)),
                           row({text_input_payload(ctx, a.name, base | int64_t(SteamField::Name), achievementText,
                                                   key(fmt::format("steam-achievement-{}-name", i)), width(150)),
                                text_input_payload(ctx, a.title, base | int64_t(SteamField::Title), achievementText,
                                                   key(fmt::format("steam-achievement-{}-title", i)), width(150)),
                                checkbox_payload(ctx, a.hidden, "Hidden", int64_t(i), achievementHidden,
                                                 key(fmt::format("steam-achievement-{}-hidden", i))),
                                button(ctx, kTrash, Msg_Make(Steam_Achievement_Removed{int64_t(i)}),
                                       small(th, fmt::format("steam-achievement-{}-remove", i)))},
                               th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center)));
  }
  k.push_back(button(ctx, std::string(kPlus).append(" Add achievement"), Msg_Make(Steam_Achievement_Added{}),
                     small(th, "steam-achievement-add")));
  return scrolled(ctx, "project-settings-steam-scroll", area, k);
}

// "Export" runs the selected target alone; while any export runs it is off
// and "Cancel Export" stops that export, whichever target is selected.
View exportRunRow(const State& s, Ctx<Msg>* ctx) {
  const Theme& th = *ctx->theme;
  const ProjectSettingsWork& w = s.projectSettingsWork;
  // A job for another target counts too, so Export is disabled for all targets until the list of
  // jobs is empty.
  bool running = !s.exporting.jobs.empty();
  Button_Options run;
  run.id = key("export-run");
  run.font_size = th.font_sm;
  run.disabled = running;
  std::vector<View> items{button(ctx, "Export", Msg_Make(Export_Target_Run{w.exportTarget}), run)};
  if (running) {
    Button_Options cancel;
    cancel.id = key("export-cancel");
    cancel.bg = th.surface;
    cancel.fg = th.fg;
    cancel.font_size = th.font_sm;
    items.push_back(button(ctx, "Cancel Export", Msg_Make(Export_Cancel_Requested{}), cancel));
  }
  View buttons = row(std::span<const View>(items), th.spacing_md, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
  // How it goes, or went, for this target: the step running, where the
  // game is, or the step that failed and why; the Output tab has the rest.
  std::string note;
  Color color = th.fg_muted;
  // The front job is the one reported on. The pointer is borrowed from the state's list and is not
  // kept beyond this call.
  const ExportJob* job = running ? s.exporting.jobs.front().get() : nullptr;
  // When the running job belongs to another target, the row falls back to the selected target's
  // own last outcome, so a different target's progress is never shown as this one's.
  if (job && job->plan.target == w.exportTarget) {
    // step can equal the number of steps once the last one is done; the plain "Exporting..."
    // covers that case and keeps the index inside the list.
    note = job->step < job->plan.steps.size() ? "Exporting: " + job->plan.steps[job->step].label : "Exporting...";
  } else if (const ExportOutcome& o = s.exporting.outcomes[size_t(w.exportTarget)]; !o.text.empty()) {
    // The outcome's text has two meanings, chosen by failed: the reason for the failure, or where
    // the export went. An empty text means there is nothing to report, and the note stays empty.
    note = o.failed ? "Export failed: " + o.text : "Exported to " + o.text;
    color = o.failed ? th.danger : th.success;
  }
  if (note.empty()) return buttons;
  return col({buttons, Panel_Text(note, color, th.font_xs, 460)}, th.spacing_xs);
}

View exportTab(const State& s, Ctx<Msg>* ctx, Vec2 area) {
  const Theme& th = *ctx->theme;
  const ProjectSettingsWork& w = s.projectSettingsWork;
  std::vector<View> list;
  ProjectSettings_ExportTargetRows(s, ctx, list);
  View left = scrolled(ctx, "export-targets-scroll", {250, area.y}, list, 2);
  std::vector<View> right{exportRunRow(s, ctx)};
  ProjectSettings_ExportFieldRows(s, ctx, right);
  // The target's name is part of the scroll id, so each target's fields scroll under an id of
  // their own instead of sharing one position.
  std::string sk = "export-settings-scroll-" + std::string(ExportTarget_Name(w.exportTarget));
  View fields = scrolled(ctx, sk, {area.x - 250 - th.spacing_md, area.y}, right);
  return row({left, fields}, th.spacing_md);
}

}  // namespace

// Builds one button per tab, labelled with the enum's own name, and wraps them onto more rows when
// the width is too small. Its height therefore depends on the width, which is why both callers
// measure the strip before they size the body.
View ProjectSettings_TabStrip(const State& s, Ctx<Msg>* ctx, float width) {
  const Theme& th = *ctx->theme;
  const ProjectSettingsWork& w = s.projectSettingsWork;
  std::vector<View> tabs;
  // Relies on the tab values running from 0 without gaps and on Steam being the last one. A tab
  // added after Steam would get no button until this bound is moved.
  for (int64_t t = 0; t <= int64_t(ProjectSettingsTab::Steam); ++t) {
    ProjectSettingsTab tab = ProjectSettingsTab(t);
    std::string name(ambervane::Enum_Name(tab));
    bool current = w.tab == tab;
    Button_Options o;
    o.id = key("project-settings-tab-" + name);
    o.bg = current ? th.primary : th.surface;
    o.fg = current ? th.on_primary : th.fg;
    o.font_size = th.font_sm;
    tabs.push_back(button(ctx, name, Msg_Make(Project_Settings_Tab_Changed{tab}), o));
  }
  // In a very narrow window the width passed in can be zero or negative; the row gets at least 1.
  return wrap_row(std::span<const View>(tabs), th.spacing_xs, th.spacing_xs, 0, std::max(width, 1.f));
}

// Builds the current tab and no other. Input capture therefore runs only while the Input tab is
// showing, since inputTab is what calls it.
View ProjectSettings_TabBody(const State& s, Ctx<Msg>* ctx, orvel::Vec2 area) {
  switch (s.projectSettingsWork.tab) {
    case ProjectSettingsTab::General: return generalTab(s, ctx, area);
    case ProjectSettingsTab::Input: return inputTab(s, ctx, area);
    case ProjectSettingsTab::Globals: return globalsTab(s, ctx, area);
    case ProjectSettingsTab::Export: return exportTab(s, ctx, area);
    case ProjectSettingsTab::Grid: return gridTab(s, ctx, area);
    case ProjectSettingsTab::Steam: return steamTab(s, ctx, area);
    default: return View_Spacer{0};
  }
}

// The settings laid out inside a given area, with neither the dialog's frame nor its Cancel and
// Apply row. It is empty while no working copy is open.
View ProjectSettings_SettingsTab(const State& s, Ctx<Msg>* ctx, orvel::Vec2 area) {
  const Theme& th = *ctx->theme;
  if (!s.projectSettingsWork.open) return View_Spacer{0};
  // The strip (one row or more) and the gap above the body take their
  // share of the area.
  View strip = ProjectSettings_TabStrip(s, ctx, area.x);
  // The strip may have wrapped, so its real height is measured. Without a renderer that isn't
  // possible, and the height of a single row is estimated from the font size and spacing.
  float stripH = ctx->renderer ? view_size(ctx->renderer, &strip).y : th.font_sm + 2 * th.spacing_md;
  // In an area 600 high, a strip of 30 and a gap of 8 leave 562 for the body. An area too short
  // for the strip gives 0, not a negative height.
  View body = ProjectSettings_TabBody(s, ctx, {area.x, std::max(area.y - stripH - th.spacing_sm, 0.f)});
  return col({strip, flex(body)}, th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

View ProjectSettings_DialogView(const State& s, Ctx<Msg>* ctx, DialogLayer layer) {
  // Lives until the function returns, so it spans the building of the whole dialog, the closed
  // case included.
  DialogKeys keys(ctx, s, layer);
  static const Widget_ID id = key("project-settings-dialog");
  const ProjectSettingsWork& w = s.projectSettingsWork;
  // A closed dialog is still handed to dialog() under the same id, with the open flag false,
  // instead of being skipped. With embedded set the dialog stays closed although a working copy is
  // open; ProjectSettings_SettingsTab looks at open alone.
  if (!w.open || w.embedded) return dialog(ctx, false, View_Spacer{}, noMessage, id, 0, 0, 480);
  const Theme& th = *ctx->theme;
  bool general = w.tab == ProjectSettingsTab::General;
  // General is narrow and tall (460 wide, body up to 560); the other tabs are wide and lower (760
  // and 400), since several of them hold two columns.
  float dialogW = general ? 460 : 760;
  float winW = 0, winH = 0;
  // winW and winH count only when this succeeds; otherwise the preferred sizes are used as they
  // are. In a window 700 wide, the Input tab's 760 is cut to 684 before the padding on both sides
  // comes off.
  const bool sized = window_logical_size(ctx, &winW, &winH);
  // The framework cuts a card wider than the window to its width less 16:
  // the strip and the body fit what is left.
  const float inner = (sized ? std::min(dialogW, winW - 16) : dialogW) - 2 * th.spacing_lg;
  View title = text("Project Settings", th.fg, th.font_lg);
  View strip = ProjectSettings_TabStrip(s, ctx, inner);
  // The body is as tall as the tab wants where the window has room; in a
  // shorter window (or at large text sizes, which make the title, the
  // strip and the footer taller) it gives way, so Cancel and Apply stay in
  // the window.
  float bodyH = general ? 560 : 400;
  if (sized) {
    // A first limit from the window's height, never below 160: with 500 the body gets 280, with
    // 300 it gets 160 instead of 80. Dialog_BodyHeight below then has the last word, based on the
    // measured parts.
    bodyH = std::min(bodyH, std::max(160.f, winH - 220));
    float stripH = view_size(ctx->renderer, &strip).y;
    float footerH = line_height(ctx, th.font_sm, th.font_sm) + 2 * th.spacing_sm;
    // The height of everything around the body. The 2 is the two dividing lines of 1 each, and the
    // 5 gaps lie between the six children of the content column below. Adding or removing a child
    // there means adjusting this sum.
    float beside = line_height(ctx, th.font_lg, th.font_lg) + stripH + footerH + 2 + 5 * th.spacing_sm;
    bodyH = Dialog_BodyHeight(ctx, beside, bodyH, 0);
  }
  // Built after bodyH is settled, because the tabs give their scroll areas a fixed size from the
  // area passed in.
  View body = ProjectSettings_TabBody(s, ctx, {inner, bodyH});
  Button_Options cancel;
  cancel.id = key("project-settings-cancel");
  cancel.bg = th.surface;
  cancel.fg = th.fg;
  cancel.font_size = th.font_sm;
  Button_Options apply;
  apply.id = key("project-settings-apply");
  apply.font_size = th.font_sm;
  // The body sits in a column of fixed height bodyH and fills it, so a tab with little content
  // doesn't shrink the dialog. In the last row the flexible spacer takes the free width and pushes
  // Cancel and Apply to the right.
  View content =
      col({title, strip, View_Rect{{0, 1}, th.border},
           col({flex(body)}, 0, 0, 0, bodyH, Main_Align::Start, Cross_Align::Stretch), View_Rect{{0, 1}, th.border},
           row({flex(View_Spacer{}), button(ctx, "Cancel", cancelled(), cancel),
                button(ctx, "Apply", Msg_Make(Project_Settings_Applied{}), apply)},
               th.spacing_sm)},
          th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
  // Closing the dialog through its own callback sends the same message as the Cancel button.
  return dialog(ctx, true, content, cancelled, id, 0, dialogW, dialogW);
}

}  // namespace ambervane_editor
