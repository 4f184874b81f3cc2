// The shader section of the node inspector: the shader choice (none, the
// built-ins suited to the node first, the project's shaders), New Shader and
// Edit, the built-in's description, the screen-layers switch of screen
// effects, and one row per parameter of the shader's Params block.
#include "editor/shader/view/shader_rows.h"

#include <filesystem>
#include <fmt/format.h>

#include "editor/inspector/inspector_lookups.h"
#include "editor/inspector_view/kind_section.h"
#include "editor/settings/keymap.h"
#include "editor/shader/update/shader_edit.h"
#include "editor/build_run/toolchain.h"
#include "engine/core/join_path.h"
#include "engine/records/enum_names.h"
#include "engine/shader/shader_bundle.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/color.h"
#include "orvel/widgets/color_picker.h"
#include "orvel/widgets/text_input.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using K = ambervane::SceneNodeKind;
using ambervane::BuiltinShader;
using ambervane::ShaderParam;
using ambervane::ShaderParamType;

// Builds the inspector rows that pick a node's shader and edit its parameters. The node is only
// read here: each control answers with a message that carries the new choice or value.
// shaderInspectorRows lays out the choice list, the buttons and the hints, and stops there while
// no shader is set. Otherwise it takes the parameters parsed from the shader, gives those that
// aren't built in to paramRow, and ends with warnings about what keeps the shader from running.
constexpr const char* kBuiltinLabels[ambervane::kBuiltinShaderCount] = {
    "Hit flash", "Outline", "Dissolve", "Palette swap", "CRT (screen)", "Bloom (screen)", "Color grading"};

// Two parallel lists: the option shown as labels[i] stands for values[i], so an entry must go into
// both at once.
struct Choices {
  std::vector<std::string> labels, values;
};

Choices shaderChoices(const State& s, bool screen) {
  Choices c;
  c.labels.push_back("(none)");
  c.values.push_back("");
  // The first pass takes the built-ins whose screen flag matches the node, the second takes the
  // rest. For an ordinary node, a screen effect has suited == false: pass 0 skips it (false !=
  // true) and pass 1 keeps it (false == false). Each built-in is thus listed once.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < ambervane::kBuiltinShaderCount; ++i) {
      const bool suited = ambervane::BUILTIN_SHADER_INFO[i].screen == screen;
      if (suited != (pass == 0)) continue;
      // Labels and BUILTIN_SHADER_INFO are read with the same index, so kBuiltinLabels has to keep
      // that table's order.
      c.labels.push_back(fmt::format("Built-in: {}", kBuiltinLabels[i]));
      c.values.push_back(fmt::format("builtin:{}", ambervane::BUILTIN_SHADER_INFO[i].name));
    }
  for (const AssetDef& a : s.project.assets)
    if (a.kind == AssetKind::Shader) {
      c.labels.push_back(a.path);
      c.values.push_back(a.path);
    }
  return c;
}

// Spells the label as shaderChoices does. A project path, or a built-in name that isn't known,
// shows as its raw text, even when the list has no such entry.
std::string currentLabel(std::string_view shader) {
  if (shader.empty()) return "(none)";
  BuiltinShader b;
  if (ambervane::Shader_BuiltinOf(shader, &b)) return fmt::format("Built-in: {}", kBuiltinLabels[int(b)]);
  return std::string(shader);
}

// Falls back to the joined path when the absolute one can't be worked out.
std::string absoluteIn(const State& s, std::string_view rel) {
  const std::string joined = ambervane::JoinPath(s.project.folder, rel);
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(joined, ec);
  return ec ? joined : abs.string();
}

// The value a parameter shows: the first stored text that reads, else its
// default.
ambervane::ParamValue currentValue(const NodeDef& n, const ShaderParam& p) {
  for (const auto& e : n.shaderParams()) {
    ambervane::ParamValue v;
    // An entry whose text doesn't parse is passed over, so a later entry of the same name can
    // still supply the value.
    if (e.name == p.name && ambervane::ShaderParam_Parse(e.value, &v)) return v;
  }
  return p.value;
}

Msg paramMsg(const std::string& name, std::string value) {
  return Msg_Make(Node_Shader_Param_Changed{name, std::move(value)});
}

// Adds one row: a slider for a float, a picker for a colour, a text field for the other types. The
// widget key holds both the parameter's name and the node's index, which keeps the rows' widgets
// apart.
void paramRow(const KindSection& k, const ShaderParam& p) {
  const Theme& th = k.theme();
  const std::string key = fmt::format("inspector-shader-param-{}-{}", p.name, k.index);
  const ambervane::ParamValue v = currentValue(k.n, p);
  View control;
  switch (p.type) {
    case ShaderParamType::Float: {
      // A step is a hundredth of the range: from 0 to 2 it is 0.02.
      ValueSlider_Options o{.lo = p.min,
                            .hi = p.max,
                            .step = (p.max - p.min) / 100,
                            .decimals = 2,
                            .defaultValue = p.value[0],
                            .width = k.control};
      // The callback holds its own copy of the name, so it doesn't depend on `p` staying alive.
      const std::string name = p.name;
      control = KindSection_Slider(k.ctx, key, v[0], o, [name](float x) {
        return paramMsg(name, ambervane::ShaderParam_Format(ShaderParamType::Float, {x, 0, 0, 0}));
      });
      break;
    }
    case ShaderParamType::Color: {
      // Clamped first, because a float outside the byte's range has no defined conversion. Adding
      // 0.5 rounds to the nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to 255.
      ambervane::Color c{
          uint8_t(std::clamp(v[0], 0.0f, 1.0f) * 255 + 0.5f), uint8_t(std::clamp(v[1], 0.0f, 1.0f) * 255 + 0.5f),
          uint8_t(std::clamp(v[2], 0.0f, 1.0f) * 255 + 0.5f), uint8_t(std::clamp(v[3], 0.0f, 1.0f) * 255 + 0.5f)};
      // The stored alpha goes in too, so the field shows it (the picker keeps
      // it in every colour it sends).
      orvel::Color shown = Color_ToLinear(c);
      shown.a = float(c.a) / 255.0f;
      Color_Picker_Result r = _color_picker_impl(k.ctx, shown, widget_id_from_text(key), k.control);
      if (r.changed) send(k.ctx, paramMsg(p.name, KindSection_ColorText(KindSection_PickedColor(r.new_value, c.a))));
      control = r.view;
      break;
    }
    default: {
      Text_Input_Options o{.width = k.control, .padding = orvel::Vec2{th.spacing_sm, 2}};
      Text_Input_Result r =
          _text_input_impl(k.ctx, temp_string(ambervane::ShaderParam_Format(p.type, v)), widget_id_from_text(key), o);
      // The text is sent as typed, with no parsing here; currentValue deals with stored text that
      // doesn't read.
      if (r.edited) send(k.ctx, paramMsg(p.name, std::string(r.new_value)));
      control = r.view;
      break;
    }
  }
  k.rows.push_back(row({Inspector_Text(temp_string(ShaderEdit_Label(p)), th.fg_muted, th.font_sm, 82), control},
                       th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
}

}  // namespace

// ScreenEffect is left out because kToolInspector already gives it these rows as its own section.
// A kind not listed here gets no shader rows.
bool ShaderRows_After(K kind) {
  switch (kind) {
    case K::Node2D:
    case K::Sprite:
    case K::AnimatedSprite:
    case K::Label:
    case K::Menu:
    case K::StaticBody:
    case K::DynamicBody:
    case K::CharacterMover:
    case K::Area:
    case K::ParticleEmitter:
    case K::Component:
    case K::LDtkLevel:
    case K::TileMap:
    case K::ParallaxLayer:
    case K::Panel:
    case K::Button:
    case K::ProgressBar:
    case K::TextField:
    case K::ScrollBox:
    case K::RichText:
    case K::VirtualJoystick:
    case K::TouchButton: return true;
    default: return false;
  }
}

void shaderInspectorRows(const KindSection& k) {
  const Theme& th = k.theme();
  const NodeDef& n = k.n;
  const bool screen = n.kind == K::ScreenEffect;
  // Hints and warnings span the whole row: the control plus the 82 of the label column that
  // paramRow uses.
  const float wrap = k.control + 82;
  const std::string idx = std::to_string(k.index);
  if (!screen) k.heading("Shader");
  Choices c = shaderChoices(k.s, screen);
  const std::string shown = currentLabel(n.shader());
  std::span<const std::string_view> labels = KindSection_TempOptions(c.labels);
  std::vector<std::string>* values = temp_new(std::move(c.values));
  View choice = lazySelect(
      k.ctx, temp_string(shown), labels, widget_id_from_text("inspector-shader-" + idx), k.control, {}, [&](size_t i) {
        // Choosing no shader sends the text "(none)", so the message never carries an empty
        // string.
        return Msg_Make(Node_Shader_Changed{(*values)[i].empty() ? std::string("(none)") : (*values)[i]});
      });
  k.row(screen ? "Effect" : "Shader", choice);
  // New Shader, and Edit for a project shader.
  Button_Options look{.bg = th.surface,
                      .fg = th.fg,
                      .radius = th.radius_sm,
                      .padding = orvel::Vec2{th.spacing_sm, 2},
                      .font_size = th.font_xs};
  look.id = widget_id_from_text("inspector-shader-new-" + idx);
  std::vector<View> buttons{button(k.ctx, "\uF067  New Shader", Msg_Make(Shader_New_Requested{true}), look)};
  BuiltinShader builtin{};
  const bool isBuiltin = ambervane::Shader_BuiltinOf(n.shader(), &builtin);
  // Tests the prefix alone. A "builtin:" name that isn't known is therefore neither a built-in nor
  // a project shader: it gets no description, no Edit and no compile warnings.
  const bool project = !n.shader().empty() && n.shader().rfind("builtin:", 0) != 0;
  if (project) {
    // `look` is reused for the second button, so its id must change first or both buttons would
    // share one.
    look.id = widget_id_from_text("inspector-shader-edit-" + idx);
    buttons.push_back(button(k.ctx, "\uF121  Edit", Msg_Make(Script_Open_File{absoluteIn(k.s, n.shader()), 1}), look));
  }
  k.row("", row(std::span<const View>(buttons), th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
  if (isBuiltin) k.hint(ambervane::BUILTIN_SHADER_INFO[int(builtin)].description, wrap);
  if (screen) {
    // The text goes beside the box, under the controls: it is longer than
    // the label column, and there the box was drawn over its end.
    Checkbox_Result r = _checkbox_impl(k.ctx, n.effectScreenLayers(), "Covers screen layers",
                                       widget_id_from_text("inspector-effect-screen-layers-" + idx), th.font_sm);
    if (r.changed) send(k.ctx, Msg_Make(Node_Flag_Changed{NodeFlag::Effect_Screen_Layers, r.new_value}));
    k.row("", r.view);
  }
  if (n.shader().empty()) {
    k.hint(screen ? "Choose an effect: it draws over the whole scene."
                  : "A shader changes how this node and its children are drawn: hit flashes, outlines, dissolves, "
                    "your own GLSL.",
           wrap);
    // Without a shader there are no parameters to show and nothing to warn about.
    return;
  }
  const ShaderParamsResult& params = ShaderEdit_Params(k.s, n.shader());
  if (!params.error.empty()) k.warning(fmt::format("{}: {}", n.shader(), params.error), wrap);
  // Runs after an error too, so whatever parameters the result still holds stay editable.
  for (const ShaderParam& p : params.params)
    if (!p.builtin) paramRow(k, p);
  const auto backend = k.s.project.renderer;
  if (backend != ambervane::RenderBackend::Auto && backend != ambervane::RenderBackend::GPU)
    k.warning(fmt::format("The project draws with {}: shaders run only with the GPU renderer (Project Settings > "
                          "General > Renderer: Auto or GPU).",
                          ambervane::Enum_Name(backend)),
              wrap);
  if (project) {
    // The missing compiler is reported first, since advice to save would be no use without one. A
    // failed file check counts as no bundle and shows the second warning.
    if (!Toolchain_ShaderTools().found)
      k.warning("No shader compiler (Settings > Toolchain): this shader can't be compiled.", wrap);
    else if (std::error_code ec;
             !std::filesystem::exists(ambervane::JoinPath(k.s.project.folder, n.shader()) + ".shader", ec))
      k.warning(fmt::format("Not compiled yet: save{} to compile it; errors show in the Console.",
                            Keymap_Paren(k.s.settings.keymap, Action::Save_Project)),
                wrap);
  }
}

}  // namespace ambervane_editor
