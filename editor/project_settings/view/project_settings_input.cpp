// The Input tab's players section, deadzone slider and binding selects.
// Every pick edits the working copy; the selects that add a binding show
// no value, only what they are for.
#include "editor/project_settings/view/project_settings_input.h"

#include <fmt/format.h>

#include <string>

#include "editor/inspector_view/inspector_rows.h"
#include "editor/inspector_view/value_slider.h"
#include "editor/project_settings/view/project_settings_view.h"
#include "editor/store/state.h"
#include "engine/records/enum_names.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/select.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using project_settings_view::key;
using project_settings_view::text;

// Used both to write the axis options and to read them back. It is not the ASCII hyphen: an option
// ending in "-" would be read as the positive direction.
constexpr std::string_view kMinus = "\xE2\x88\x92";  // U+2212
// Shown when no join action is set. joinPicked sends it on as picked, so this text, not an empty
// one, is what arrives for the default.
constexpr std::string_view kDefaultJoin = "(South / Start, Enter / Space)";
// The order is the numbering: a device is its index here minus one, so "Any gamepad" is -1,
// "Gamepad 1" is 0 and "Gamepad 4" is 3.
constexpr std::string_view kDevices[] = {"Any gamepad", "Gamepad 1", "Gamepad 2", "Gamepad 3", "Gamepad 4"};

// Lists an enumeration's names in the order of its entries, without the one equal to `skip`. The
// views refer to the entries' own names, and the binding rows keep them in static lists.
template <class E>
std::vector<std::string_view> names(std::string_view skip = {}) {
  std::vector<std::string_view> out;
  for (const auto& e : ambervane::EnumTraits<E>::entries)
    if (e.name != skip) out.push_back(e.name);
  return out;
}

// A name the enumeration doesn't have gives an empty message, so no binding is added; the mouse
// and gamepad callbacks do the same.
Msg keyPicked(std::string_view v) {
  ambervane::Key k{};
  if (!ambervane::Enum_FromName(v, k)) return Msg{};
  return Msg_Make(Input_Binding_Added{ambervane::KeyBinding{k}});
}
Msg mousePicked(std::string_view v) {
  ambervane::MouseButton b{};
  if (!ambervane::Enum_FromName(v, b)) return Msg{};
  return Msg_Make(Input_Binding_Added{ambervane::MouseBinding{b}});
}
// The device is the payload the select was built with, -1 for any gamepad, and becomes part of the
// new binding.
Msg gamepadPicked(int64_t device, std::string_view v) {
  ambervane::GamepadButton b{};
  if (!ambervane::Enum_FromName(v, b)) return Msg{};
  return Msg_Make(Input_Binding_Added{ambervane::GamepadButtonBinding{b, device}});
}
// Unlike the other binding callbacks this has no failing case, since ProjectSettings_AxisOption
// falls back to a valid axis for an unknown name.
Msg axisPicked(int64_t device, std::string_view v) {
  return Msg_Make(Input_Binding_Added{ProjectSettings_AxisOption(v, device)});
}
Msg devicePicked(std::string_view v) {
  int64_t d = 0;
  if (!ProjectSettings_DeviceOption(v, &d)) return Msg{};
  return Msg_Make(Input_Device_Changed{d});
}
// The count is sent as text, and this function does no parsing or range check. The flag has a
// meaning only for the keyboard setting.
Msg maxPlayersPicked(std::string_view v) {
  return Msg_Make(Players_Setting_Changed{PlayersField::Max_Players, std::string(v), false});
}
Msg keyboardPlayer(bool v) { return Msg_Make(Players_Setting_Changed{PlayersField::Keyboard, {}, v}); }
Msg joinPicked(std::string_view v) {
  return Msg_Make(Players_Setting_Changed{PlayersField::Join_Action, std::string(v), false});
}
// The slider's payload is a fixed 0 and is ignored. The message carries the new value alone and
// doesn't say which action it is for.
Msg deadzoneChanged(int64_t, float v) { return Msg_Make(Input_Deadzone_Changed{v}); }

View label(Ctx<Msg>* ctx, std::string_view l) {
  const Theme& th = *ctx->theme;
  return tipLabel(ctx, l, text(l, th.fg, th.font_sm), {});
}

}  // namespace

// Splits an option at its first blank. "LeftX +" gives the axis LeftX and the sign +1; with the
// minus sign of kMinus it gives -1. An option without a blank is all axis name and counts as
// positive.
ambervane::GamepadAxisBinding ProjectSettings_AxisOption(std::string_view option, int64_t device) {
  size_t blank = option.find(' ');
  std::string_view axisName = option.substr(0, blank);
  std::string_view sign = blank == std::string_view::npos ? std::string_view() : option.substr(blank + 1);
  ambervane::GamepadAxis axis = ambervane::GamepadAxis::LeftX;
  // LeftX is set again after a failed lookup, so the result doesn't depend on what the lookup left
  // in `axis`.
  if (!ambervane::Enum_FromName(axisName, axis)) axis = ambervane::GamepadAxis::LeftX;
  return {axis, sign == kMinus ? -1.0f : 1.0f, device};
}

// Only the exact texts of kDevices match. On false `*device` keeps its old value.
bool ProjectSettings_DeviceOption(std::string_view option, int64_t* device) {
  for (size_t i = 0; i < std::size(kDevices); ++i)
    if (option == kDevices[i]) {
      *device = int64_t(i) - 1;
      return true;
    }
  return false;
}

void ProjectSettings_PlayersRows(const State& s, Ctx<Msg>* ctx, std::vector<View>& k) {
  const Theme& th = *ctx->theme;
  const ProjectSettingsWork& w = s.projectSettingsWork;
  k.push_back(View_Spacer{th.spacing_sm});
  k.push_back(View_Rect{{0, 1}, th.border});
  k.push_back(text("Local players", th.fg, th.font_sm));
  static constexpr std::string_view kCounts[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
  k.push_back(row({label(ctx, "Most players"), select_simple(ctx, temp_string(std::to_string(w.players.maxPlayers)),
                                                             kCounts, maxPlayersPicked, key("input-players-max"), 70)},
                  th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
  k.push_back(row({label(ctx, "Keyboard player"),
                   checkbox_simple(ctx, w.players.keyboard, "", keyboardPlayer, key("input-players-keyboard"))},
                  th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
  k.push_back(label(ctx, "Join with"));
  std::vector<std::string_view> joins{kDefaultJoin};
  // The actions come from the working copy, so one added in the dialog can be chosen before Apply.
  for (const ActionDef& a : w.actions) joins.push_back(temp_string(a.name));
  std::string_view join = w.players.joinAction.empty() ? kDefaultJoin : temp_string(w.players.joinAction);
  k.push_back(select_simple(ctx, join, joins, joinPicked, key("input-players-join"), 210));
  k.push_back(
      text("While a game is joining (e.Players_StartJoining), a press of this on a free gamepad or the keyboard adds a "
           "player. Each player's actions: e.Player_IsActionPressed(player, \"jump\").",
           th.fg_muted, th.font_xs, 210));
}

void ProjectSettings_DeadzoneRows(const State&, Ctx<Msg>* ctx, const ActionDef& a, std::vector<View>& k) {
  const Theme& th = *ctx->theme;
  // The upper end stays just below 1, so the slider can't ask for a stick's whole travel as its
  // deadzone.
  ValueSlider_Options o{.lo = 0, .hi = 0.99f, .step = 0.01f, .decimals = 2, .defaultValue = 0.5f, .width = 200};
  k.push_back(
      settingRow(ctx, "Deadzone", valueSlider(ctx, "input-deadzone", a.deadzone, int64_t(0), deadzoneChanged, o)));
  k.push_back(text("How far a stick or trigger must move to count.", th.fg_muted, th.font_xs));
}

void ProjectSettings_AddBindingRows(const State& s, Ctx<Msg>* ctx, std::vector<View>& k) {
  const Theme& th = *ctx->theme;
  int64_t device = s.projectSettingsWork.gamepadFilter;
  // These lists depend only on the enumerations, so they are built once, at the first call, and
  // kept. "Unknown" is left out so that it can't be picked as a key.
  static const std::vector<std::string_view> keys = names<ambervane::Key>("Unknown");
  static const std::vector<std::string_view> mice = names<ambervane::MouseButton>();
  static const std::vector<std::string_view> pads = names<ambervane::GamepadButton>();
  // Two options per axis, minus before plus. The form must stay name, one blank, sign, because
  // ProjectSettings_AxisOption takes it apart again.
  static const std::vector<std::string> axisTexts = [] {
    std::vector<std::string> out;
    for (std::string_view a : names<ambervane::GamepadAxis>()) {
      out.push_back(fmt::format("{} {}", a, kMinus));
      out.push_back(fmt::format("{} +", a));
    }
    return out;
  }();
  // Holds views into axisTexts, so it must come after that list, and the strings there must not
  // change or move once it is built.
  static const std::vector<std::string_view> axes(axisTexts.begin(), axisTexts.end());
  // The empty current value lets the hint show in its place; after a pick the select goes back to
  // the hint, as it holds no state of its own choice here.
  k.push_back(settingRow(ctx, "Key", select_simple(ctx, "", keys, keyPicked, key("input-add-key"), 170, "Add a key")));
  k.push_back(settingRow(ctx, "Mouse",
                         select_simple(ctx, "", mice, mousePicked, key("input-add-mouse"), 170, "Add a mouse button")));
  k.push_back(settingRow(ctx, "Gamepad",
                         select_payload(ctx, "", std::span<const std::string_view>(pads), device, gamepadPicked,
                                        key("input-add-gamepad"), 170, "Add a gamepad button")));
  k.push_back(settingRow(ctx, "Stick, trigger",
                         select_payload(ctx, "", std::span<const std::string_view>(axes), device, axisPicked,
                                        key("input-add-axis"), 170, "Add a stick direction")));
  // A negative device shows as "Any gamepad", and device 1 as kDevices[2], "Gamepad 2". The cap at
  // 3 keeps the index within the five entries: device 6 shows "Gamepad 4", though new bindings
  // still get 6.
  std::string_view shown = device < 0 ? kDevices[0] : kDevices[std::min<int64_t>(device, 3) + 1];
  k.push_back(settingRow(ctx, "For", select_simple(ctx, shown, kDevices, devicePicked, key("input-device"), 170)));
  k.push_back(text(
      "The gamepad new gamepad bindings are for: Any (most games), or one, for local multiplayer. Sticks: \xE2\x88\x92 "
      "is left or up, + right or down.",
      th.fg_muted, th.font_xs, 320));
}

}  // namespace ambervane_editor
