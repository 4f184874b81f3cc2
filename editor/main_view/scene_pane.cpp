// The scene pane of the preview: a scene's summary (file, nodes by kind,
// camera, scripts, components), Open / Play Scene / Set as Start, and the
// scene's own settings: screen layers, background, lighting and gravity.
// Every change is a message the scene settings (and light) updates apply
// as an undoable step.
#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "editor/assets/asset_paths.h"
#include "editor/inspector_view/inspector_rows.h"
#include "editor/inspector_view/number_field.h"
#include "editor/main_view/preview_pane.h"
#include "editor/project/project_paths.h"
#include "engine/formats/text_forms.h"
#include "engine/records/enum_names.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/color.h"
#include "orvel/widgets/color_picker.h"
#include "orvel/widgets/scroll.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using ambervane::SceneNodeKind;

// The message makers of the checkboxes and pickers take no user data: the
// pane stores its scene and what the messages carry along here first.
int64_t paneScene = 0;
// A copy of the settings of the scene last built by scenePreview. The messages for background and
// lighting carry several values at once, so a callback that changes one takes the rest from here;
// a stale copy would overwrite them with old values.
ambervane::SceneSettings paneSettings;

// Goes from the widget's colour type to the engine's by way of hex text. The zeros are set again
// after a failed parse, so that a half-filled result can't get out.
ambervane::Color pickedColor(orvel::Color c) {
  ambervane::Color out{0, 0, 0, 0};
  std::string hex = "#" + color_to_hex(c);
  if (!ambervane::ParseColor(hex, out)) out = {0, 0, 0, 0};
  return out;
}

// An ambient colour with alpha 0 counts as not set and is shown as 40, 42, 60, 255. Any other
// alpha returns the stored colour untouched. The lighting and shadow checkboxes send this shown
// colour, so the first toggle puts the default into the message as a real value.
ambervane::Color shownAmbient(const ambervane::SceneSettings& st) {
  return st.ambient.a == 0 ? ambervane::Color{40, 42, 60, 255} : st.ambient;
}

Msg onBackgroundToggled(bool on) {
  // Switching off still sends the stored background colour along. The last field is true only when
  // the box is switched on; picking a colour sends false there.
  return Msg_Make(Scene_Background_Changed{paneScene, on, paneSettings.background, on});
}
Msg onBackgroundPicked(orvel::Color c) {
  // The picker is on the pane only while the scene has its own background, so the flag is sent as
  // true.
  return Msg_Make(Scene_Background_Changed{paneScene, true, pickedColor(c), false});
}
Msg onLightingToggled(bool on) {
  return Msg_Make(Scene_Lighting_Changed{paneScene, on, shownAmbient(paneSettings), paneSettings.bodyShadows});
}
Msg onAmbientPicked(orvel::Color c) {
  return Msg_Make(Scene_Lighting_Changed{paneScene, paneSettings.lighting, pickedColor(c), paneSettings.bodyShadows});
}
Msg onShadowsToggled(bool on) {
  return Msg_Make(Scene_Lighting_Changed{paneScene, paneSettings.lighting, shownAmbient(paneSettings), on});
}
Msg onGravityToggled(bool on) { return Msg_Make(Scene_Gravity_Toggled{paneScene, on}); }

// `msg` is a plain function pointer and can't capture the scene, so whatever it needs must already
// be in paneScene and paneSettings. The label is recorded in the pane's texts like those of the
// buttons.
View checkbox(Ctx<Msg>* ctx, bool on, std::string_view label, Msg (*msg)(bool), std::string_view key) {
  Preview_Frame().texts.emplace_back(label);
  return checkbox_simple(ctx, on, label, msg, widget_id_from_text(key));
}

View paneButton(Ctx<Msg>* ctx, std::string_view label, const Msg& msg, std::string_view key) {
  const Theme& th = *ctx->theme;
  Preview_Frame().texts.emplace_back(label);
  Button_Options o;
  o.id = widget_id_from_text(key);
  o.font_size = th.font_xs;
  o.padding = {th.spacing_sm, 2};
  return button(ctx, label, msg, o);
}

}  // namespace

std::string ScenePane_NodeLine(const SceneDef& scene) {
  if (scene.nodes.empty()) return "No nodes";
  constexpr size_t kinds = ambervane::Enum_Count<SceneNodeKind>();
  std::array<int64_t, kinds> count{};
  // A kind outside the enum's range is left out of the counts, which keeps the array access in
  // bounds, but its node is still part of the total at the front of the line.
  for (const NodeDef& n : scene.nodes)
    if (size_t(n.kind) < kinds) ++count[size_t(n.kind)];
  std::vector<size_t> order;
  for (size_t k = 0; k < kinds; ++k)
    if (count[k] > 0) order.push_back(k);
  // The sort must be stable: `order` starts in enum order, and kinds with equal counts keep it.
  // Counts of 1, 3 and 1 come out as 3, then the first 1, then the second.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return count[a] > count[b]; });
  std::string list;
  for (size_t k : order)
    list += fmt::format("{}{} {}", list.empty() ? "" : ", ", count[k], ambervane::Enum_Name(SceneNodeKind(k)));
  size_t n = scene.nodes.size();
  return fmt::format("{} node{}: {}", n, n == 1 ? "" : "s", list);
}

std::vector<std::string> ScenePane_Scripts(const SceneDef& scene) {
  std::vector<std::string> out;
  // Drops empty names and those already listed, so a name stays at the place where it first
  // occurred. The search is linear.
  auto add = [&](const std::string& name) {
    if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
  };
  for (const NodeDef& n : scene.nodes) {
    // A node can name scripts in three places: its main script, its further ones and its custom
    // kind. They are added in that order, node by node.
    add(n.script());
    for (const NodeScriptDef& m : n.moreScripts()) add(m.name);
    add(n.customKind());
  }
  return out;
}

std::vector<std::string> ScenePane_Components(const SceneDef& scene) {
  std::vector<std::string> out;
  for (const NodeDef& n : scene.nodes) {
    if (n.kind != SceneNodeKind::Component || n.component().empty()) continue;
    std::string file(Asset_FileName(n.component()));
    constexpr std::string_view end = ".component.xml";
    std::string name;
    // The size test has to come first, since the subtraction is unsigned and would wrap for a
    // shorter name. "Coin.component.xml" gives "Coin". Any other name loses just its last
    // extension, so "Coin.xml" gives "Coin" as well; with no dot, rfind gives the largest size_t
    // and std::min keeps the whole name.
    if (file.size() >= end.size() && file.compare(file.size() - end.size(), end.size(), end) == 0)
      name = file.substr(0, file.size() - end.size());
    else
      name = file.substr(0, std::min(file.size(), file.rfind('.')));
    if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
  }
  return out;
}

// `index` must be a valid scene, which Preview_Body checks before calling. The rows are built from
// top to bottom, which is also the order of their texts in the frame.
View scenePreview(Ctx<Msg>* ctx, const State& s, int64_t index) {
  const Theme& th = *ctx->theme;
  const SceneDef& scene = s.project.scenes[size_t(index)];
  const ambervane::SceneSettings& st = scene.settings;
  // Both are stored on every build, ahead of the widgets whose callbacks read them, so a click
  // acts on the scene that is on screen.
  paneScene = index;
  paneSettings = st;
  // The start scene is known by name, not by index. It gets the note in the title and no "Set as
  // Start" button.
  const bool start = scene.name == s.project.startScene;
  std::vector<View> rows;
  rows.push_back(Preview_Title(ctx, fmt::format("\uF008  {}{}", scene.name, start ? "  (start scene)" : "")));
  rows.push_back(Preview_Detail(ctx, Scene_FileForName(scene.name)));
  rows.push_back(Preview_Detail(ctx, ScenePane_NodeLine(scene)));
  std::string camera;
  for (const NodeDef& n : scene.nodes)
    if (n.kind == SceneNodeKind::Camera) {
      camera = n.name;
      // The first camera in node order is the one named; later ones are not mentioned.
      break;
    }
  rows.push_back(
      Preview_Detail(ctx, camera.empty() ? "No camera: the game shows the game area as it is" : "Camera: " + camera));
  auto joined = [](const std::vector<std::string>& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + v[i];
    return out;
  };
  if (auto v = ScenePane_Scripts(scene); !v.empty()) rows.push_back(Preview_Detail(ctx, "Scripts: " + joined(v)));
  if (auto v = ScenePane_Components(scene); !v.empty()) rows.push_back(Preview_Detail(ctx, "Components: " + joined(v)));

  std::vector<View> buttons{
      paneButton(ctx, "Open", Msg_Make(Scene_Action{SceneOp::Open, index}), "scene-pane-open"),
      paneButton(ctx, "Play Scene", Msg_Make(Scene_Action{SceneOp::Play, index}), "scene-pane-play")};
  if (!start)
    buttons.push_back(
        paneButton(ctx, "Set as Start", Msg_Make(Scene_Action{SceneOp::Set_Start, index}), "scene-pane-start"));
  rows.push_back(row(std::span<const View>(buttons), th.spacing_xs));
  rows.push_back(View_Spacer{th.spacing_xs});
  rows.push_back(Preview_Title(ctx, "Scene settings"));
  rows.push_back(Preview_Detail(ctx, "Screen layers: drawn without the camera (HUDs, menus)"));

  std::vector<View> layers;
  for (int l = 0; l < 8; ++l) {
    // Bit l stands for the button labelled l + 1. A mask of 5, binary 101, highlights the buttons
    // 1 and 3. The message carries the layer counted from 0.
    bool on = (st.screenLayers >> l) & 1;
    Button_Options o;
    o.id = widget_id_from_text(fmt::format("scene-settings-layer-{}", l + 1));
    o.bg = on ? th.primary : th.surface;
    o.fg = on ? th.on_primary : th.fg_muted;
    o.font_size = th.font_xs;
    layers.push_back(
        button(ctx, std::to_string(l + 1), Msg_Make(Scene_Screen_Layer_Toggled{index, ambervane::RenderLayer(l)}), o));
  }
  rows.push_back(row(std::span<const View>(layers), 2));

  std::vector<View> background{
      checkbox(ctx, st.hasBackground, "Own background", onBackgroundToggled, "scene-settings-background")};
  // The colour picker is added only while the scene has a background of its own; without one the
  // row is just the checkbox.
  if (st.hasBackground)
    background.push_back(color_picker(ctx, Color_ToLinear(st.background), onBackgroundPicked,
                                      widget_id_from_text("scene-settings-background-color"), 90));
  rows.push_back(
      row(std::span<const View>(background), th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center));

  rows.push_back(
      checkbox(ctx, st.lighting, "Lit (dark outside its lights)", onLightingToggled, "scene-settings-lighting"));
  // The ambient colour and the shadow checkbox are on the pane only for a lit scene. The picker
  // starts from the shown ambient, so an unset one appears as the default colour and not as
  // transparent.
  if (st.lighting) {
    rows.push_back(row({Preview_Text(ctx, "Ambient", th.fg_muted, th.font_xs, 0),
                        color_picker(ctx, Color_ToLinear(shownAmbient(st)), onAmbientPicked,
                                     widget_id_from_text("scene-settings-ambient"), 90)},
                       th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
    rows.push_back(
        checkbox(ctx, st.bodyShadows, "Static bodies cast shadows", onShadowsToggled, "scene-settings-shadows"));
    rows.push_back(Preview_Detail(ctx, "Add Light2D nodes to light it, LightOccluder nodes for shadows."));
  }

  rows.push_back(checkbox(ctx, st.hasGravity, "Own gravity", onGravityToggled, "scene-settings-gravity"));
  // With gravity of its own the scene gets two editable fields, where the target's second value, 0
  // or 1, tells x from y. Without it the project's gravity is shown as plain text and can't be
  // edited here.
  if (st.hasGravity) {
    NumberField_Options o;
    o.step = 10;
    o.width = 80;
    o.decimals = 0;
    rows.push_back(row({numberField(ctx, s, "scene-settings-gravity-x", SceneGravityTarget{index, 0}, st.gravity.x, o),
                        numberField(ctx, s, "scene-settings-gravity-y", SceneGravityTarget{index, 1}, st.gravity.y, o),
                        Preview_Text(ctx, "px/s\u00B2", th.fg_muted, th.font_xs, 0)},
                       th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
  } else {
    const ambervane::Vec2 g = s.project.physics.gravity;
    rows.push_back(Preview_Detail(ctx, fmt::format("The project's: {}, {} px/s\u00B2", g.x, g.y)));
  }
  View list = col(std::span<const View>(rows), 3, 0, 0, 0, Main_Align::Start, Cross_Align::Start);
  // The rows can be taller than the pane, so the whole list scrolls. The scroll area has one id
  // for every scene.
  return scroll(ctx, {0, 0}, list, widget_id_from_text("scene-pane-scroll"), 40);
}

}  // namespace ambervane_editor
