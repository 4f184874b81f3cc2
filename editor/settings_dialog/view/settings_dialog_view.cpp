// The Settings dialog's view: it reads the dialog's draft and queues
// messages; everything it shows follows the live theme of the frame.
#include "editor/settings_dialog/view/settings_dialog_view.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "editor/build_run/toolchain.h"
#include "editor/inspector_view/inspector_rows.h"
#include "editor/inspector_view/number_field.h"
#include "editor/main_view/panel_chrome.h"
#include "editor/main_view/tool_views.h"
#include "editor/project/outside_editor.h"
#include "editor/settings_dialog/model/settings_tools.h"
#include "editor/store/state.h"
#include "engine/records/enum_names.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/color_picker.h"
#include "orvel/widgets/scroll.h"
#include "orvel/widgets/select.h"
#include "orvel/widgets/text_input.h"
#include "orvel/widgets/tooltip_dialog_split.h"
#include "orvel/widgets/widget_common.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using orvel::Color;
using orvel::Vec2;

// The help text of the Colors section spells out the same three bytes, so a change of this glyph
// needs the same change there.
constexpr std::string_view kResetGlyph = "\xEF\x8B\xAA";
constexpr std::string_view kCheckGlyph = "\xEF\x80\x8C";
constexpr std::string_view kCrossGlyph = "\xEF\x80\x8D";
constexpr std::string_view kDownloadGlyph = "\xEF\x80\x99";

// The id comes from the text alone, so two widgets built with the same string would share one id.
// The strings here therefore start with "settings-", and repeated widgets add a color key, an
// action name or a slot.
Widget_ID key(std::string_view k) { return widget_id_from_text(k); }
View text(std::string_view str, Color color, float size, float wrap = 0) { return Panel_Text(str, color, size, wrap); }
View heading(const Theme& th, std::string_view s) { return text(s, th.fg, th.font_base); }
View help(const Theme& th, std::string_view s) { return text(s, th.fg_muted, th.font_xs, 560); }
View gap(const Theme& th) { return View_Spacer{th.spacing_sm}; }
View rule(const Theme& th) { return View_Rect{{0, 1}, th.border}; }

// Fills in what the dialog's small buttons have in common. Padding and the disabled flag keep
// their defaults; a caller that needs others sets them on the result before it builds the button.
Button_Options look(const Theme& th, std::string_view k, Color bg, Color fg, float width = 0) {
  Button_Options o;
  o.id = key(k);
  o.bg = bg;
  o.fg = fg;
  o.font_size = th.font_sm;
  o.width = width;
  return o;
}

// A setting row: the label in a 170-pixel column (with the help tooltip
// inspector labels have), then the control.
View settingRow170(Ctx<Msg>* ctx, std::string_view label, const View& control) {
  const Theme& th = *ctx->theme;
  View labelView = tipLabel(ctx, label, text(label, th.fg, th.font_sm), {});
  return row({col({labelView}, 0, 0, 170), control}, th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
}

// Ties a number field to a SettingsField. The field goes into the NumberTarget, and numberMsg in
// tool_update.cpp unpacks it again to make Settings_Value_Changed. The widget id is built from the
// enumerator's name, so two rows for the same field would collide.
View numberSetting(Ctx<Msg>* ctx, const State& s, SettingsField field, std::string_view unit, double value, double step,
                   float lo, float hi, int decimals) {
  const Theme& th = *ctx->theme;
  std::string k = "settings-" + std::string(ambervane::Enum_Name(field));
  NumberField_Options o;
  o.step = step;
  o.width = 130;
  o.lo = lo;
  o.hi = hi;
  o.decimals = decimals;
  return row({numberField(ctx, s, k, NumberTarget{field}, value, o), text(unit, th.fg_muted, th.font_sm)},
             th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
}

// The content area's height: 380, lowered in a window too short for the
// card so that the footer stays inside it (a dialog's card is cut to the
// window's height less 16), but not below 160. Beside the content the card
// holds its padding, the title, the tab strip and the footer (buttons of
// the small font), two rules and five gaps.
float contentHeight(Ctx<Msg>* ctx) {
  // The sum follows the body column of SettingsDialog_View: six parts, hence five gaps, and two
  // rules of one pixel. With spacing_sm 8 and line heights of 20 (small) and 28 (large), a button
  // is 20 + 16 = 36 high and the others take 28 + 72 + 2 + 40 = 142.
  const Theme& th = *ctx->theme;
  float buttonH = line_height(ctx, th.font_sm, th.font_sm) + 2 * th.spacing_sm;
  float others = line_height(ctx, th.font_lg, th.font_lg) + 2 * buttonH + 2 + 5 * th.spacing_sm;
  return Dialog_BodyHeight(ctx, others, 380, 160);
}

// The content area's size this frame. Scroll areas get a fixed size: one
// that fills its place is built at paint time, too late for a dialog, which
// is painted after the frame's context is gone.
Vec2 g_area;
// Width kept free at the right of scrolled content for the scroll bar. Both tabBody and
// keyboardTab take it off the content's width, while the scroll area itself keeps its full width.
constexpr float kBarRoom = 12;

// Wraps a tab's rows in a scroll area of the fixed size in g_area, which SettingsDialog_View has
// to set first. The callers pass different keys, so the tabs' scroll areas are separate widgets.
View tabBody(Ctx<Msg>* ctx, std::string_view k, std::span<const View> children) {
  const Theme& th = *ctx->theme;
  View body =
      col(children, th.spacing_sm, th.spacing_sm, g_area.x - kBarRoom, 0, Main_Align::Start, Cross_Align::Stretch);
  return scroll(ctx, g_area, body, key(k), 40, {}, {}, false, true);
}

// These small functions are the callbacks the widgets take: each turns a new value into a message.
// Text is copied into a std::string, so the message doesn't depend on the buffer the string_view
// points into.
Msg presetChosen(std::string_view v) { return Msg_Make(Settings_Theme_Preset_Chosen{std::string(v)}); }
Msg themeChosen(std::string_view v) { return Msg_Make(Settings_Theme_Changed{std::string(v)}); }
// Not a widget callback like its neighbors: it also needs to know which color changed, so
// appearanceTab calls it itself once the picker reports a change.
Msg colorChanged(ThemeColor c, Color v) {
  return Msg_Make(Settings_Theme_Color_Changed{c, Float4{v.r, v.g, v.b, v.a}});
}
Msg olsChanged(std::string_view v) { return Msg_Make(Settings_OLS_Path_Changed{std::string(v)}); }
Msg ldtkChanged(std::string_view v) { return Msg_Make(Settings_LDtk_Path_Changed{std::string(v)}); }
Msg asepriteChanged(std::string_view v) { return Msg_Make(Settings_Aseprite_Path_Changed{std::string(v)}); }
Msg codePathChanged(std::string_view v) { return Msg_Make(Settings_Code_Editor_Path_Changed{std::string(v)}); }
Msg codeArgsChanged(std::string_view v) { return Msg_Make(Settings_Code_Editor_Args_Changed{std::string(v)}); }
Msg odinChanged(std::string_view v) { return Msg_Make(Settings_Odin_Path_Changed{std::string(v)}); }
Msg deviceChosen(std::string_view v) { return Msg_Make(Settings_Audio_Device_Changed{std::string(v)}); }
Msg searchChanged(std::string_view v) { return Msg_Make(Settings_Search_Changed{std::string(v)}); }
Msg builtinChanged(bool v) { return Msg_Make(Settings_Builtin_Editor_Changed{v}); }
Msg autoCloseChanged(bool v) { return Msg_Make(Settings_Auto_Close_Changed{v}); }
Msg optimizedChanged(bool v) { return Msg_Make(Settings_Optimized_Play_Changed{v}); }
Msg hotReloadChanged(bool v) { return Msg_Make(Settings_Hot_Reload_Changed{v}); }
Msg wheelPansChanged(bool v) { return Msg_Make(Settings_Wheel_Pans_Changed{v}); }
// The open dialog's own callback. It makes the same message as the Cancel button, so dismissing
// the dialog and pressing Cancel take one path through the update.
Msg dismissed() { return Msg_Make(Settings_Cancelled{}); }
// Stands in as the callback while the dialog is closed and has nothing to report.
Msg noMessage() { return Msg{}; }

Text_Input_Options inputWidth(float w, std::string_view placeholder) {
  Text_Input_Options o;
  o.width = w;
  o.placeholder = placeholder;
  return o;
}

View appearanceTab(const State& s, Ctx<Msg>* ctx) {
  const Theme& th = *ctx->theme;
  // The draft is read through a const reference and not edited here. A control sends a message,
  // the update changes the draft, and a later build of the view shows the result.
  const Settings& d = s.settingsDialog.draft;
  std::vector<View> k;
  std::vector<std::string_view> presets;
  for (const ThemePreset& p : THEME_PRESETS) presets.push_back(p.name);
  k.push_back(settingRow170(
      ctx, "Preset", select_simple(ctx, Settings_PresetName(d), presets, presetChosen, key("settings-preset"), 160)));
  k.push_back(help(th, "A look to start from. Choosing one replaces the colors below; change any of them after."));
  static constexpr std::string_view kThemes[] = {"Dark", "Light"};
  // The option texts double as values: themeChosen sends the chosen string itself. A renamed label
  // therefore also changes what the message carries, and the text for the current value must stay
  // equal to an entry of kThemes.
  k.push_back(settingRow170(ctx, "Theme",
                            select_simple(ctx, d.theme == ThemeChoice::Light ? "Light" : "Dark", kThemes, themeChosen,
                                          key("settings-theme"), 140)));
  k.push_back(help(th, "The base: the colors you haven't set are its."));
  k.push_back(
      settingRow170(ctx, "Text size", numberSetting(ctx, s, SettingsField::Font_Size, "px", d.font_size, 1, 9, 24, 0)));
  k.push_back(help(th, "Body text, in pixels. Headings and small text scale with it."));
  k.push_back(
      settingRow170(ctx, "Spacing", numberSetting(ctx, s, SettingsField::Spacing, "%", d.spacing, 5, 25, 200, 0)));
  k.push_back(help(th, "Padding and gaps between controls, as a percentage of the standard spacing."));
  k.push_back(settingRow170(ctx, "Row height",
                            numberSetting(ctx, s, SettingsField::Row_Height, "px", d.row_height, 1, 18, 48, 0)));
  k.push_back(help(th, "Rows in the project browser and scene tree (shows when you press Apply or Save)."));
  k.push_back(settingRow170(ctx, "Corners",
                            numberSetting(ctx, s, SettingsField::Corner_Radius, "%", d.corner_radius, 25, 0, 300, 0)));
  k.push_back(
      help(th, "How round the corners of buttons, fields and panels are: 0 is square, 100 the standard roundness."));
  k.push_back(rule(th));
  k.push_back(heading(th, "Colors"));
  k.push_back(
      help(th,
           "Click a color to change it; the editor shows it at once. The \xEF\x8B\xAA beside a color you've set "
           "puts the theme's back."));
  // One index serves four purposes: the ThemeColor value, the place in THEME_COLOR_KEYS, the place
  // in THEME_COLOR_LABELS and the bit in theme_color_set. Index 3, for example, is tested with the
  // mask 1 << 3 = 8. Enum and tables must keep the same order, and the 32-bit mask has room for 32
  // colors.
  for (size_t i = 0; i < kThemeColorCount; ++i) {
    ThemeColor c = ThemeColor(i);
    std::string ck(THEME_COLOR_KEYS[i]);
    Float4 v = Settings_Color(d, c);
    // The picker returns its result instead of taking a callback, so the message can be made here,
    // where c is known. Its view is placed in the row further down.
    Color_Picker_Result r = _color_picker_impl(ctx, Color{v[0], v[1], v[2], v[3]}, key("settings-color-" + ck), 150);
    if (r.changed) send(ctx, colorChanged(c, r.new_value));
    // Without a color of its own the row gets an empty spacer in place of the button, so its
    // second child exists in both cases.
    View reset = View_Spacer{0};
    if (d.theme_color_set & (1u << i)) {
      View b = button(ctx, kResetGlyph, Msg_Make(Settings_Theme_Color_Reset{c}),
                      look(th, "settings-color-reset-" + ck, th.surface, th.fg_muted, 28));
      reset = tooltip(ctx, b, "Back to the theme's color", key("settings-color-reset-tip-" + ck));
    }
    k.push_back(settingRow170(ctx, THEME_COLOR_LABELS[i],
                              row({r.view, reset}, th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center)));
  }
  // Selection opacity is no separate value of the draft but the alpha of the Selection color,
  // shown as a percentage. Rounding hides the float's error: an alpha of 0.35 is stored slightly
  // low, gives 34.9999994 and shows as 35. A change of alpha in the picker above shows up here as
  // well.
  double opacity = std::round(100.0 * Settings_Color(d, ThemeColor::Selection)[3]);
  k.push_back(settingRow170(ctx, "Selection opacity",
                            numberSetting(ctx, s, SettingsField::Selection_Opacity, "%", opacity, 5, 0, 100, 0)));
  k.push_back(gap(th));
  k.push_back(
      help(th, "Changes show at once. Apply or Save keeps them (in editor.ini); Cancel puts the old look back."));
  return tabBody(ctx, "settings-appearance-scroll", k);
}

View audioDeviceSelect(const State& s, Ctx<Msg>* ctx) {
  const Settings& d = s.settingsDialog.draft;
  const std::vector<std::string>& devices = SettingsTools_AudioDevices();
  // The options are views into the device list, which is held by reference; the strings must stay
  // in place until the select is built. The first entry is the label for "no device set".
  std::vector<std::string_view> options{"System default"};
  for (const std::string& n : devices) options.push_back(n);
  // An empty name in the draft is shown as the first option. In the other direction deviceChosen
  // passes on the text picked, so the update receives the label "System default" and not an empty
  // string. A stored device that is not connected is still shown by name, though no option equals
  // it.
  std::string_view value = d.audio_device.view().empty() ? std::string_view("System default") : d.audio_device.view();
  return select_simple(ctx, value, options, deviceChosen, key("settings-audio-device"), 300);
}

View editorTab(const State& s, Ctx<Msg>* ctx) {
  const Theme& th = *ctx->theme;
  const Settings& d = s.settingsDialog.draft;
  std::vector<View> k;
  k.push_back(heading(th, "Undo"));
  k.push_back(settingRow170(
      ctx, "Merge edits within",
      numberSetting(ctx, s, SettingsField::Undo_Merge_Ms, "ms", double(d.undo_merge_ms), 50, 0, 10000, 0)));
  k.push_back(help(th,
                   "Edits to the same thing closer together than this undo as one step: typing a name, dragging a "
                   "number, nudging with the arrow keys."));
  k.push_back(settingRow170(
      ctx, "Longest merged edit",
      numberSetting(ctx, s, SettingsField::Undo_Group_Max_Ms, "ms", double(d.undo_group_max_ms), 250, 0, 10000, 0)));
  k.push_back(help(th,
                   "A long run of merged edits is still cut into steps this long. 0 never cuts. Dragging in the "
                   "viewport is always one step."));
  // The lower bound is 1 here, not 0 as in the two rows above, so the range leaves room for at
  // least one undo step.
  k.push_back(
      settingRow170(ctx, "Undo steps kept",
                    numberSetting(ctx, s, SettingsField::Undo_Limit, "", double(d.undo_limit), 10, 1, 10000, 0)));
  k.push_back(gap(th));
  k.push_back(heading(th, "Viewport"));
  k.push_back(help(th, "The grid is the project's: Project Settings > Grid (View > Grid Settings)."));
  k.push_back(gap(th));
  k.push_back(heading(th, "Scripts"));
  k.push_back(settingRow170(ctx, "Code editor",
                            checkbox_simple(ctx, d.code_editor_builtin, "Use the built-in code editor", builtinChanged,
                                            key("settings-builtin-editor"))));
  k.push_back(help(th,
                   "Scripts open in a tab next to the scenes, with Odin highlighting and, with the Odin language "
                   "server, completion and diagnostics. Off: they open in the program below."));
  k.push_back(settingRow170(ctx, "Auto-close",
                            checkbox_simple(ctx, d.code_editor_auto_close, "Close brackets and quotes as you type",
                                            autoCloseChanged, key("settings-auto-close"))));
  k.push_back(help(th,
                   "( [ { \" ' ` get their closer after the caret; typing the closer steps over it; Backspace "
                   "removes an empty pair; Enter between brackets opens an indented line. < closes after a name "
                   "(Map<), as it's \"less than\" elsewhere."));
  k.push_back(settingRow170(ctx, "Language server",
                            text_input_simple(ctx, d.ols_path.view(), olsChanged, key("settings-ols-path"),
                                              inputWidth(300, "found automatically"))));
  // The code editor's own server search belongs to the code editor; the
  // status names what a PATH lookup finds.
  const std::vector<ToolCheck>& tools = SettingsTools_Check(d);
  // The server is found by its display name, so this text must equal the one SettingsTools_Check
  // gives it. If they differ, the pointer stays null and the status below reads as if no server
  // had been found.
  const ToolCheck* ols = nullptr;
  for (const ToolCheck& t : tools)
    if (t.name == "Odin language server") ols = &t;
  // Three cases in order: a found server is named by its location ("Uses /usr/bin/ols"); a path
  // that was set but led nowhere is named as typed ("/opt/ols wasn't found."); an empty path gets
  // the general text. The null test comes first because the list may hold no such entry.
  std::string olsStatus = ols && ols->found ? fmt::format("Uses {}", ols->location)
                          : !d.ols_path.view().empty()
                              ? fmt::format("{} wasn't found.", d.ols_path.view())
                              : std::string(
                                    "No ols found (in PATH, beside the editor or in Zed's Odin extension): the "
                                    "editor works without completion and diagnostics.");
  k.push_back(help(th, olsStatus));
  k.push_back(settingRow170(ctx, "LDtk program",
                            text_input_simple(ctx, d.ldtk_path.view(), ldtkChanged, key("settings-ldtk-path"),
                                              inputWidth(300, "ldtk in PATH"))));
  k.push_back(help(th, "The level editor (ldtk.io) that an LDtkLevel node's Open in LDtk starts."));
  k.push_back(settingRow170(ctx, "Aseprite program",
                            text_input_simple(ctx, d.aseprite_path.view(), asepriteChanged,
                                              key("settings-aseprite-path"), inputWidth(300, "aseprite in PATH"))));
  k.push_back(help(th,
                   "The pixel art editor (aseprite.org) that Open in Aseprite starts on .aseprite files. Steam's copy "
                   "works: point this at its aseprite program."));
  Button_Options browse = look(th, "settings-code-editor-browse", th.surface, th.fg);
  browse.padding = {th.spacing_sm, 2};
  k.push_back(settingRow170(ctx, "External program",
                            row({text_input_simple(ctx, d.code_editor_path.view(), codePathChanged,
                                                   key("settings-code-editor-path"), inputWidth(230, "zed")),
                                 button(ctx, "Browse...", Msg_Make(Settings_Code_Editor_Browse{}), browse)},
                                th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center)));
  {
    // The program search is a PATH lookup too: kept with the tool checks'.
    static std::string lastKey;
    static ProgramLookup lastLookup;
    static ZedLookup lastZed;
    // The key joins the path with the lookup count, such as "zed\n3", so either a new path or a
    // raised count brings a new search. The line break also keeps the key from ever being empty:
    // it differs from the initial lastKey, and the first build does the lookup even with no path
    // set.
    std::string k2 = std::string(d.code_editor_path.view()) + '\n' + std::to_string(SettingsTools_Lookups());
    // The view is built again frame after frame, so the search of PATH must not run unless the key
    // has changed. Both results live in statics beside the key and are replaced together.
    if (k2 != lastKey) {
      lastKey = k2;
      lastLookup = Script_FindEditorProgram(d.code_editor_path.view());
      // When the program isn't found, the Zed result is set back to empty, so nothing from the
      // previous path lingers.
      lastZed = lastLookup.found ? Script_ZedCLIFor(lastLookup.path) : ZedLookup{};
    }
    // Used for the "Not found" text alone: an empty path is reported as "zed", the same name the
    // field shows as its placeholder. The lookup above gets the path as it is, empty or not.
    std::string_view shown = d.code_editor_path.view().empty() ? std::string_view("zed") : d.code_editor_path.view();
    std::string status;
    Color color = th.fg_muted;
    // The order matters: the path is worth showing once something was found, and the command-line
    // tool is of interest once the program is known to be Zed's app. An ordinary program that was
    // found is the one case that keeps the muted color.
    if (!lastLookup.found) {
      status = fmt::format("Not found: {}", shown);
      color = th.warning;
    } else if (!lastZed.isZedApp) {
      status = fmt::format("Runs {}", lastLookup.path);
    } else if (!lastZed.cli.empty()) {
      status = fmt::format(
          "{} is Zed's app, which can't open files in a running Zed: Open uses {} (Zed's command-line tool) instead. "
          "Set that here to make it explicit.",
          lastLookup.path, lastZed.cli);
      color = th.warning;
    } else {
      status = fmt::format(
          "{} is Zed's app, which can't open files in a running Zed. Use Zed's command-line tool (zed, or zeditor "
          "on Arch).",
          lastLookup.path);
      color = th.warning;
    }
    k.push_back(text(status, color, th.font_xs, 560));
  }
  k.push_back(settingRow170(ctx, "Arguments",
                            text_input_simple(ctx, d.code_editor_args.view(), codeArgsChanged,
                                              key("settings-code-editor-args"), inputWidth(300, "{file}:{line}"))));
  k.push_back(help(th,
                   "{file}, {line} and {folder} (the scripts folder) are replaced; without {file}, the file is added "
                   "at the end. Opening {folder} as the workspace lets the Odin language server use scripts/ols.json "
                   "for code completion. Zed: {folder} {file}:{line}. VS Code: {folder} --goto {file}:{line}."));
  k.push_back(settingRow170(
      ctx, "Optimized Play",
      checkbox_simple(ctx, d.optimized_play, "Build with -o:speed", optimizedChanged, key("settings-optimized-play"))));
  k.push_back(help(th,
                   "Faster games, but each build takes about 50 s instead of 4. Exports have their own Optimize "
                   "setting (Project Settings > Export)."));
  k.push_back(settingRow170(ctx, "Hot reload",
                            checkbox_simple(ctx, d.hot_reload, "Restart the game where it was when scripts change",
                                            hotReloadChanged, key("settings-hot-reload"))));
  k.push_back(help(th,
                   "Saving a script while the game plays builds it again in the background (the game goes on; build "
                   "errors go to the Output tab), then restarts it in the same scene with its globals and every "
                   "node's properties carried over. Things made while playing (bullets, spawned enemies) start over."));
  k.push_back(
      settingRow170(ctx, "Wheel pans",
                    checkbox_simple(ctx, d.viewport_wheel_pans, "The wheel pans the viewport; Ctrl + wheel zooms",
                                    wheelPansChanged, key("settings-wheel-pans"))));
  k.push_back(settingRow170(ctx, "Rotation snap",
                            numberSetting(ctx, s, SettingsField::Rotate_Snap, "\xC2\xB0", d.rotate_snap, 1, 1, 90, 0)));
  // This row needs two decimals because its step is 0.05 and its lower bound 0.01; with none, as
  // in the row above, 0.05 would show as 0. Both snap rows have a lower bound above 0, which keeps
  // a step of zero out of their range.
  k.push_back(settingRow170(ctx, "Scale snap",
                            numberSetting(ctx, s, SettingsField::Scale_Snap, "", d.scale_snap, 0.05, 0.01f, 1, 2)));
  k.push_back(help(th,
                   "The steps the viewport's Rotate and Scale drags snap to while snapping is on (the magnet, "
                   "Shift+G) or Shift is held."));
  k.push_back(settingRow170(ctx, "Audio device", audioDeviceSelect(s, ctx)));
  k.push_back(help(th,
                   "Where Play's game and the editor's sound previews play: a device of this computer (exported "
                   "games use the system's default; players can pick one with --audio-device). If it's missing, the "
                   "default is used."));
  k.push_back(help(th,
                   "For touchpads (two-finger scrolling pans). Off: the wheel zooms, Shift + wheel pans sideways, "
                   "Ctrl + wheel up and down. Sideways scrolling always pans; so do the Pan tool (H), a middle or "
                   "right drag, and Space + drag."));
  return tabBody(ctx, "settings-editor-scroll", k);
}

// While a capture waits: the first key pressed this frame becomes the
// chord; the keys are taken out of the frame's input so no widget built
// after this sees them.
void captureStep(Ctx<Msg>* ctx) {
  Input* in = ctx->input;
  // Without a key press the capture simply goes on waiting; the dialog calls this again the next
  // time it is built.
  if (!in || in->keys_pressed.empty()) return;
  // The set is copied before it is cleared, since the checks below still read it.
  Key_Set pressed = in->keys_pressed;
  in->keys_pressed.clear();
  // The typed text is dropped along with the keys. Otherwise capturing a plain letter could also
  // type it into a focused text field, such as the search field above the list.
  in->text = {};
  // Each key with the modifiers it went down with: a chord typed fast has
  // its modifier released again by the time the frame reads the keyboard.
  if (pressed.has(Key::Escape) && key_press_mods(*in, Key::Escape) == 0) {
    // Escape cancels when pressed without modifiers. Ctrl + Escape, for example, falls through to
    // the loop and can be captured like another chord.
    send(ctx, Msg_Make(Settings_Capture_Cancelled{}));
    return;
  }
  // If several keys went down in the same frame, the one with the lowest Key number wins. The
  // return after sending keeps it to one message, so a second key can't overwrite the chord just
  // captured.
  for (int k = 0; k < KEY_COUNT; ++k) {
    if (!pressed.has(Key(k))) continue;
    Modifiers mods = key_press_mods(*in, Key(k));
    Chord c{Key(k), mods};
    // A key that makes an empty chord is passed over and the scan goes on. If no key gives a
    // usable chord, nothing is sent and the capture keeps waiting, though the keys have been taken
    // from the input.
    if (c.empty()) continue;
    send(ctx, Msg_Make(Settings_Key_Captured{Key(k), mods}));
    return;
  }
}

// Lowers the ASCII letters A to Z and nothing else. The bytes of longer UTF-8 characters lie
// outside that range and pass unchanged, so accented letters match only in the same case.
std::string lowered(std::string_view v) {
  std::string out(v);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

View keyboardTab(const State& s, Ctx<Msg>* ctx) {
  const Theme& th = *ctx->theme;
  const SettingsDialogState& dlg = s.settingsDialog;
  const Keymap& km = dlg.draft.keymap;
  std::string search = lowered(dlg.search);
  std::vector<View> rows;
  // The index is both the Action and its place in the keymap, so the keymap must have an entry for
  // each action, in the enum's order.
  for (size_t i = 0; i < kActionCount; ++i) {
    Action a = Action(i);
    std::string_view label = Action_Label(a);
    std::string chords = Keymap_FormatChords(km[i]);
    // A row stays if the search text occurs in its label or in its formatted shortcuts; both sides
    // are lowered, so "CTRL" finds "Ctrl+S". An empty search keeps all rows. A row left out here
    // also loses its conflict lines.
    if (!search.empty() && lowered(label).find(search) == std::string::npos &&
        lowered(chords).find(search) == std::string::npos)
      continue;
    std::string name(ambervane::Enum_Name(a));
    std::vector<View> r;
    r.push_back(col({text(label, th.fg, th.font_sm)}, 0, 0, 210));
    for (int64_t slot = 0; slot < 2; ++slot) {
      Chord c = km[i].slot[slot];
      // Action and slot must both match the running capture, so a single button in the list shows
      // as waiting.
      bool waiting = dlg.capturing && dlg.captureAction == a && dlg.captureSlot == slot;
      std::string k = fmt::format("settings-key-{}-{}", name, slot);
      // Waiting is tested before empty: a slot without a shortcut still gets the highlight while
      // it is being captured. The label below follows the same order and must stay in step with
      // it.
      Button_Options o = waiting     ? look(th, k, th.primary, th.on_primary, 120)
                         : c.empty() ? look(th, k, th.surface, th.fg_muted, 120)
                                     : look(th, k, th.surface, th.fg, 120);
      std::string lbl = waiting ? "Press keys..." : c.empty() ? "-" : Chord_Format(c);
      r.push_back(button(ctx, lbl, Msg_Make(Settings_Capture_Started{a, slot}), o));
    }
    // The message names the action but no slot: the reset concerns the whole row.
    r.push_back(button(ctx, kResetGlyph, Msg_Make(Settings_Key_Reset{a}),
                       look(th, "settings-reset-" + name, th.surface, th.fg_muted, 28)));
    rows.push_back(row(std::span<const View>(r), th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
    // Conflicts are listed right under the row, slot by slot. The search covers the whole keymap,
    // so a clash with an action the filter has hidden is still reported.
    for (int64_t slot = 0; slot < 2; ++slot) {
      Chord c = km[i].slot[slot];
      if (c.empty()) continue;
      for (size_t j = 0; j < kActionCount; ++j) {
        // The action itself is skipped, so the same shortcut in both of its slots counts as no
        // conflict. Another action clashes if either of its slots holds the chord.
        if (j == i || !(km[j].slot[0] == c || km[j].slot[1] == c)) continue;
        rows.push_back(
            text(fmt::format("    {} is also {}", Chord_Format(c), Action_Label(Action(j))), th.warning, th.font_xs));
        // One line per slot is enough, so the first match ends the search. If actions 2, 5 and 9
        // share a chord, row 2 names 5, while rows 5 and 9 both name 2; each row involved shows a
        // warning.
        break;
      }
    }
  }
  if (rows.empty()) rows.push_back(text(fmt::format("No shortcuts match '{}'", dlg.search), th.fg_muted, th.font_sm));
  // The search field and the line under the list take their share of the area.
  float listH = std::max(60.f, g_area.y - 4 * th.spacing_sm - 2 * (th.font_base + 2 * th.spacing_sm + 4));
  // The column's own padding and the room for the scroll bar come off the width. With an area 608
  // wide and spacing_sm 8, the scroll area is 608 - 16 = 592 wide and the list in it 580.
  View list = col(std::span<const View>(rows), 2, 0, g_area.x - 2 * th.spacing_sm - kBarRoom, 0, Main_Align::Start,
                  Cross_Align::Stretch);
  View searchRow = row({flex(text_input_simple(ctx, dlg.search, searchChanged, key("settings-search"),
                                               inputWidth(0, "Search actions and shortcuts")))});
  // During a capture the hint makes way for a Clear button aimed at the waiting slot. It can be
  // clicked although keys are being captured, because captureStep takes just the keys and the
  // typed text out of the input.
  View bottom =
      dlg.capturing
          ? row({flex(text("Press the new shortcut, or Escape to cancel.", th.fg_muted, th.font_xs, g_area.x - 80)),
                 button(ctx, "Clear", Msg_Make(Settings_Key_Cleared{dlg.captureAction, dlg.captureSlot}),
                        look(th, "settings-key-clear", th.surface, th.fg))},
                th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center)
          : text(
                "Click a shortcut, then press the new keys. The arrow resets a row; a shortcut can be cleared while "
                "it waits for keys.",
                th.fg_muted, th.font_xs, g_area.x - 2 * th.spacing_sm);
  // The four spacings in listH are this column's two gaps and its padding above and below; the
  // rest is an estimate for the search field and the bottom line. With an area 380 high,
  // spacing_sm 8 and font_base 14, the list gets 380 - 32 - 2 * 34 = 280, and in a low window at
  // least 60.
  return col(
      {searchRow,
       scroll(ctx, {g_area.x - 2 * th.spacing_sm, listH}, list, key("settings-keys-scroll"), 40, {}, {}, false, true),
       bottom},
      th.spacing_sm, th.spacing_sm, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

View toolchainTab(const State& s, Ctx<Msg>* ctx) {
  const Theme& th = *ctx->theme;
  const Settings& d = s.settingsDialog.draft;
  std::vector<View> k;
  k.push_back(heading(th, "Building games"));
  k.push_back(help(th,
                   "Play and Export compile your game with Odin. A project without scripts needs no compiler when the "
                   "editor has a prebuilt player for it."));
  for (const ToolCheck& t : SettingsTools_Check(d)) {
    std::vector<View> lines{text(t.name, th.fg, th.font_sm)};
    if (!t.location.empty()) lines.push_back(text(t.location, th.fg_muted, th.font_xs, 420));
    if (!t.note.empty()) lines.push_back(text(t.note, th.fg_muted, th.font_xs, 420));
    // The mark has a column of fixed width, so the tools' names line up whichever of the two
    // glyphs is shown.
    View glyph =
        col({text(t.found ? kCheckGlyph : kCrossGlyph, t.found ? th.success : th.danger, th.font_base)}, 0, 0, 22);
    k.push_back(row({glyph, col(std::span<const View>(lines), 1)}, th.spacing_sm));
  }
  k.push_back(gap(th));
  k.push_back(heading(th, "Odin"));
  k.push_back(settingRow170(ctx, "Odin program",
                            text_input_simple(ctx, d.odin_path.view(), odinChanged, key("settings-odin-path"),
                                              inputWidth(300, "odin in PATH, else the installed one"))));
  std::string data = Toolchain_DataDir();
  // Builds an install button in one of three states. Running is tested before installed, so a
  // running install shows "Installing..." in either case, and both states disable the button,
  // which keeps a second install from being started from here.
  auto installButton = [&](std::string_view k2, bool running, bool installed, std::string_view tool,
                           std::string_view version, Msg m) {
    Button_Options o = look(th, k2, th.surface, th.fg);
    o.padding = {th.spacing_sm, 2};
    o.disabled = running || installed;
    std::string label = running     ? std::string("Installing...")
                        : installed ? fmt::format("{} {} is installed", tool, version)
                                    : fmt::format("{}  Install {} {}", kDownloadGlyph, tool, version);
    return button(ctx, label, m, o);
  };
  const std::vector<ToolCheck>& tools = SettingsTools_Check(d);
  // Relies on the first entry of the tool list being the Odin compiler, unlike the language
  // server, which is looked up by name. It counts as installed when its path lies under the data
  // folder's odin directory: a compiler found at /usr/bin/odin leaves the install button usable.
  // The slash at the end of the prefix keeps a sibling such as "odin-old" from matching.
  bool odinInstalled = !tools.empty() && tools[0].found && tools[0].location.starts_with(data + "/odin/");
  k.push_back(settingRow170(ctx, "",
                            installButton("settings-install-odin", s.toolchain.odinInstalling, odinInstalled, "Odin",
                                          kOdinVersion, Msg_Make(Toolchain_Install_Requested{}))));
  if (!s.toolchain.odinProblem.empty())
    k.push_back(text("Installing Odin failed: " + s.toolchain.odinProblem, th.danger, th.font_xs, 420));
  k.push_back(help(th, fmt::format("Downloads the Odin release the engine uses (about 70 MB, from GitHub) into {}. It "
                                   "still needs the linker above.",
                                   data)));
  k.push_back(gap(th));
  k.push_back(heading(th, "Web exports"));
  // Installed is passed as a fixed false, so this button is disabled during a running install but
  // doesn't turn into the "is installed" label.
  k.push_back(
      settingRow170(ctx, "",
                    installButton("settings-install-emscripten", s.toolchain.emscriptenInstalling, false, "Emscripten",
                                  kEmscriptenVersion, Msg_Make(Toolchain_Emscripten_Requested{}))));
  if (!s.toolchain.emscriptenProblem.empty())
    k.push_back(text("Installing Emscripten failed: " + s.toolchain.emscriptenProblem, th.danger, th.font_xs, 420));
  k.push_back(
      help(th, fmt::format("Downloads Emscripten (about 1 GB; it needs Python) and SDL_mixer's sources into {}. "
                           "The first web export does it too.",
                           data)));
  return tabBody(ctx, "settings-toolchain-scroll", k);
}

// A tab a tool fills (the project settings fill the Project tab), or
// nothing while none does.
View toolTab(const State& s, Ctx<Msg>* ctx, SettingsTab tab) {
  // A tool without a tab body is skipped before its tab is compared. The first tool that has one
  // for this tab fills the area, and it is handed g_area because its content must keep to the same
  // fixed size.
  for (const ToolView* tool : Tool_Views())
    if (tool->settingsTabBody && tool->settingsTab == tab) return tool->settingsTabBody(s, ctx, g_area);
  return View_Spacer{0};
}

}  // namespace

View SettingsDialog_View(const State& s, Ctx<Msg>* ctx, DialogLayer layer) {
  // A named local, so it lives until the function returns, on the closed path as well as the open
  // one.
  DialogKeys keys(ctx, s, layer);
  static const Widget_ID id = key("settings-dialog");
  const SettingsDialogState& dlg = s.settingsDialog;
  // A closed dialog is still passed to dialog(), under the same id. Returning here leaves the tabs
  // unbuilt, so their tool checks and program lookups don't run while the dialog is closed.
  if (!dlg.open) return dialog(ctx, false, View_Spacer{}, noMessage, id, 0, 0, 480);
  // Must come before the tab's content is built: the widgets made below read the same input and
  // would otherwise react to the keys meant for the shortcut.
  if (dlg.capturing) captureStep(ctx);
  const Theme& th = *ctx->theme;
  bool project = dlg.tab == SettingsTab::Project;
  float width = 640;
  for (const ToolView* tool : Tool_Views())
    if (tool->settingsTabWidth && tool->settingsTab == dlg.tab) width = tool->settingsTabWidth(s);
  // The tab functions, tools included, read this global, so it has to be set before the switch.
  // The dialog's side padding comes off the width: 640 with spacing_lg 16 leaves 608.
  g_area = {width - 2 * th.spacing_lg, contentHeight(ctx)};
  View content;
  switch (dlg.tab) {
    case SettingsTab::Appearance: content = appearanceTab(s, ctx); break;
    case SettingsTab::Editor: content = editorTab(s, ctx); break;
    case SettingsTab::Keyboard: content = keyboardTab(s, ctx); break;
    case SettingsTab::Toolchain: content = toolchainTab(s, ctx); break;
    // Takes the Project tab and whatever tab has no case of its own; if no tool fills it, the
    // content is an empty spacer.
    default: content = toolTab(s, ctx, dlg.tab); break;
  }
  std::vector<View> tabs;
  // Counts on the enum running without holes from 0 to Project as its last value. A tab added
  // after Project would get no button here. The message carries the tab as a number.
  for (int64_t t = 0; t <= int64_t(SettingsTab::Project); ++t) {
    std::string name(ambervane::Enum_Name(SettingsTab(t)));
    bool current = int64_t(dlg.tab) == t;
    tabs.push_back(
        button(ctx, name, Msg_Make(Settings_Tab_Changed{t}),
               look(th, "settings-tab-" + name, current ? th.primary : th.surface, current ? th.on_primary : th.fg)));
  }
  // The Project tab has no reset. The empty spacer takes the button's place, and the flexible
  // spacer next to it still pushes the other buttons to the right.
  View reset = project ? View(View_Spacer{0})
                       : button(ctx, "Reset to Defaults", Msg_Make(Settings_Tab_Reset{}),
                                look(th, "settings-reset-tab", th.surface, th.fg));
  // Made without look(), so Save keeps the default button colors and stands out from its
  // neighbors; the font size is set to match theirs.
  Button_Options save;
  save.id = key("settings-save");
  save.font_size = th.font_sm;
  // Apply and Save send the same message; the flag, false for Apply and true for Save, is what
  // tells them apart.
  View footer =
      row({reset, flex(View_Spacer{}),
           button(ctx, "Cancel", Msg_Make(Settings_Cancelled{}), look(th, "settings-cancel", th.surface, th.fg)),
           button(ctx, "Apply", Msg_Make(Settings_Applied{false}), look(th, "settings-apply", th.surface, th.fg)),
           button(ctx, "Save", Msg_Make(Settings_Applied{true}), save)},
          th.spacing_sm);
  // The content sits in a column of fixed height, so the footer stays in place when the tab
  // changes. The parts listed here are the ones contentHeight adds up: a part added or removed
  // needs the same change there, or the card no longer fits a low window.
  View body = col({text("Settings", th.fg, th.font_lg), row(std::span<const View>(tabs), th.spacing_xs), rule(th),
                   col({flex(content)}, 0, 0, 0, g_area.y, Main_Align::Start, Cross_Align::Stretch), rule(th), footer},
                  th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
  return dialog(ctx, true, body, dismissed, id, 0, width, width);
}

}  // namespace ambervane_editor
