// The particle emitter section: one row per setting of the engine's field
// table, the control chosen by the setting's type (checkbox, slider, X and Y
// sliders with a link toggle, shape select, colour with alpha), group
// headings, the reset button, the texture of the Texture shape and the
// colour ramp editor.
#include <algorithm>
#include <cmath>
#include <string>

#include "editor/inspector/inspector_values.h"
#include "editor/inspector_view/color_alpha_row.h"
#include "editor/inspector_view/kind_section.h"
#include "editor/inspector_view/particle_ramp.h"
#include "engine/formats/particle_settings.h"
#include "engine/formats/text_forms.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widgets/color_picker.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using ambervane::ParticleFieldInfo;
using ambervane::ParticleFieldType;

// Walks the engine's table of particle settings and appends rows for them, in table order. The
// current and default values are both read as text by setting name, then parsed into whatever the
// control for that type needs. Slider steps and decimals are derived from the setting's range.
// Edits leave as messages with the setting's name and its new text, except for X and Y sliders,
// which send an axis and a number. Defaults come from one default-constructed settings object that
// is built on first use and shared.
const ambervane::ParticleSettings& defaults() {
  static const ambervane::ParticleSettings d{};
  return d;
}

std::string settingText(const ambervane::ParticleSettings& p, std::string_view name) {
  std::string t;
  ambervane::ParticleSettings_Get(p, name, &t);
  return t;
}

// Text that does not parse, or parses to infinity or NaN, gives 0, so a slider is never handed a
// value it cannot place.
float numberOr0(std::string_view t) {
  float v = 0;
  return ambervane::Text_ParseF32(t, v) && std::isfinite(v) ? v : 0.0f;
}

// The step is the power of ten at or below a thousandth of the range: 0 to 500 gives 0.5, whose
// log10 is about -0.3, floored to -1, so 0.1. Without a usable range the result is 0, which the
// callers read as no step.
float stepOf(const ParticleFieldInfo& f) {
  if (f.type == ParticleFieldType::Int) return 1;
  if (f.hasRange && f.min < f.max) {
    float l = std::floor(std::log10((f.max - f.min) / 1000.0f));
    return std::pow(10.0f, l);
  }
  return 0;
}

// Decimals needed to write the step: 0.01 gives 2, and 10 gives -1, clamped to 0. The small
// subtraction stops float error from lifting an exact 2 to 3. The step must be above 0 for the
// logarithm, which both callers check first.
int stepDecimals(float step) { return std::clamp(int(std::ceil(-std::log10(step) - 0.0001f)), 0, 4); }

int decimalsOf(const ParticleFieldInfo& f, float step) {
  if (f.type == ParticleFieldType::Int) return 0;
  return step > 0 ? stepDecimals(step) : 2;
}

// The node index is part of the key, so the same setting on two nodes has separate widget
// identities. For the setting "shape" of node 3 the key is "inspector-particle-shape-3".
std::string particleKey(std::string_view name, std::string_view suffix, int64_t index) {
  return "inspector-particle-" + std::string(name) + std::string(suffix) + "-" + std::to_string(index);
}

std::string tipOf(const ParticleFieldInfo& f, const std::string& def) {
  if (f.hasRange)
    return "From " + ambervane::Text_FormatF32(f.min) + " to " + ambervane::Text_FormatF32(f.max) + "; default " + def +
           ".";
  return "Default " + def + ".";
}

// An axis of 0 is X and 1 is Y; -1 means the setting is a single number. The name is only a view,
// and onSlide copies it into the message.
struct SliderPayload {
  std::string_view name;
  int axis = -1;
  bool isInt = false;
  float step = 0;
};

Msg onSlide(const SliderPayload& p, float value) {
  // An axis value leaves as the raw float, because one slider knows only its half of the pair and
  // cannot write the setting's whole text.
  if (p.axis >= 0) return Msg_Make(Particle_Axis_Changed{std::string(p.name), p.axis, value});
  if (p.isInt) {
    double r = std::round(double(value));
    // The clamp keeps the cast inside int64_t, whose limit is about 9.22e18.
    return Msg_Make(Particle_Field_Changed{std::string(p.name), std::to_string(int64_t(std::clamp(r, -9e18, 9e18)))});
  }
  // The text gets one decimal more than the slider shows for its step: a step of 0.1 shows 1 and
  // sends 2. Without a step it is 3.
  int d = p.step > 0 ? stepDecimals(p.step) + 1 : 3;
  return Msg_Make(Particle_Field_Changed{std::string(p.name), formatSliderValue(d, value)});
}

View slider(const KindSection& k, const ParticleFieldInfo& f, const SliderPayload& p, std::string_view key, float value,
            float def, float width) {
  ValueSlider_Options o{.lo = f.min, .hi = f.max, .step = p.step, .decimals = decimalsOf(f, p.step), .width = width};
  o.defaultValue = def;
  return KindSection_Slider(k.ctx, key, value, o, [&](float v) { return onSlide(p, v); });
}

View axisRow(const KindSection& k, std::string_view letter, const View& control) {
  const Theme& th = k.theme();
  View l = col({Inspector_Text(letter, th.fg_muted, th.font_xs)}, 0, 0, 10);
  return row({l, control}, th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
}

// Reads text such as "12, -3" into 12 and -3, trimming spaces only. A failure on the second number
// can leave x already set, so callers must not use either value after false.
bool splitPair(std::string_view t, float& x, float& y) {
  size_t c = t.find(',');
  if (c == std::string_view::npos) return false;
  auto trim = [](std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  };
  return ambervane::Text_ParseF32(trim(t.substr(0, c)), x) && ambervane::Text_ParseF32(trim(t.substr(c + 1)), y);
}

// Appends its row itself instead of using k.row, because the link toggle has to sit under the
// label in the same column.
void pairRow(const KindSection& k, const ParticleFieldInfo& f, size_t position, const std::string& cur,
             const std::string& def, float step, const std::string& tip) {
  const Theme& th = k.theme();
  float x = 0, y = 0, dx = 0, dy = 0;
  if (!splitPair(def, dx, dy)) dx = dy = 0;
  View control;
  // A value that is not a pair is shown as plain text, with no sliders that could overwrite it.
  if (!splitPair(cur, x, y)) {
    control = Inspector_Text(cur, th.fg_muted, th.font_sm);
  } else {
    // Takes off the letter's column and the gap that axisRow adds, so the row ends level with the
    // other controls.
    float w = k.control - 10 - th.spacing_xs;
    bool isInt = false;
    View xs = slider(k, f, {f.name, 0, isInt, step}, particleKey(f.name, "-x", k.index), x, dx, w);
    View ys = slider(k, f, {f.name, 1, isInt, step}, particleKey(f.name, "-y", k.index), y, dy, w);
    control = col({axisRow(k, "X", xs), axisRow(k, "Y", ys)}, 2);
  }
  // A setting's place in the field table is its bit in the link mask: place 5 is linked when the
  // mask has 32 set. Reordering the table therefore changes which pair a bit means. Places from 64
  // up always read as unlinked, as a shift that far is undefined.
  bool linked = position < 64 && ((k.s.inspector.particleLinks >> position) & 1) != 0;
  // The id has no node index, and neither does the link mask: one toggle state serves a setting on
  // whichever node is inspected.
  Button_Options o{.id = widget_id_from_text("inspector-particle-link-" + std::string(f.name)),
                   .bg = linked ? th.primary : th.surface,
                   .fg = linked ? th.on_primary : th.fg_muted,
                   .radius = th.radius_sm,
                   .padding = orvel::Vec2{0, 1},
                   .font_size = th.font_xs,
                   .width = 20};
  View toggle = button(k.ctx, linked ? "\uF0C1" : "\uF127", Msg_Make(Particle_Link_Toggled{int64_t(position)}), o);
  toggle = tooltip(
      k.ctx, toggle,
      linked ? "Unlink: change X and Y separately" : "Link X and Y: changing one changes the other in proportion",
      widget_id_from_text("inspector-particle-link-tip-" + std::string(f.name)));
  View label = tipLabel(k.ctx, f.label, Inspector_Text(f.label, th.fg_muted, th.font_sm), temp_string(tip));
  View labelCol = col({label, toggle}, 2, 0, 82);
  k.rows.push_back(row({labelCol, control}, th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
}

View colorWithAlpha(const KindSection& k, const ParticleFieldInfo& f, const std::string& cur, const std::string& def) {
  ambervane::Color c{0, 0, 0, 0};
  // Text that does not parse shows as transparent black; an unreadable default likewise gives an
  // alpha of 0.
  if (!ambervane::ParseColor(cur, c)) c = {0, 0, 0, 0};
  ambervane::Color dc{0, 0, 0, 0};
  uint8_t defAlpha = ambervane::ParseColor(def, dc) ? dc.a : 0;
  std::string pickerKey = particleKey(f.name, "", k.index), alphaKey = particleKey(f.name, "-alpha", k.index);
  std::string name(f.name);
  return ColorAlphaRow_View(k.ctx, {pickerKey, alphaKey, c, defAlpha, k.control}, [&](std::string text) {
    return Msg_Make(Particle_Field_Changed{name, std::move(text)});
  });
}

// The choices come from the enum's own entries, so a shape added there appears here without a
// change. The chosen name is sent as it stands, the same form in which the current value is read.
View shapeSelect(const KindSection& k, const ParticleFieldInfo& f, const std::string& cur) {
  std::vector<std::string_view> names;
  for (const auto& e : ambervane::EnumTraits<ambervane::ParticleShape>::entries) names.push_back(e.name);
  // The list handed on lives in the temp arena, so it does not end with the local vector.
  std::span<std::string_view> opts(temp_array<std::string_view>(names.size()), names.size());
  std::copy(names.begin(), names.end(), opts.begin());
  std::string name(f.name);
  return KindSection_Choice(k.ctx, particleKey(f.name, "", k.index), temp_string(cur),
                            std::span<const std::string_view>(opts.data(), opts.size()), k.control,
                            [&](std::string_view o) {
                              return Msg_Make(Particle_Field_Changed{name, std::string(o)});
                            });
}

void resetRow(const KindSection& k) {
  const Theme& th = k.theme();
  std::string idx = std::to_string(k.index);
  Button_Options look = Inspector_ButtonLook(th, "inspector-particles-reset-" + idx);
  View b = button(k.ctx, "\uF2EA  Reset to defaults", Msg_Make(Particles_Reset{}), look);
  k.row("", tooltip(k.ctx, b, "Put every particle setting back to its default (undoable)",
                    widget_id_from_text("inspector-particles-reset-tip-" + idx)));
}

}  // namespace

void particleInspectorRows(const KindSection& k) {
  const Theme& th = k.theme();
  const ambervane::ParticleSettings& p = k.n.particles();
  resetRow(k);
  const std::vector<ParticleFieldInfo>& fields = ambervane::ParticleSettings_Fields();
  // The loop needs the index as well as the field, because pairRow uses it as the link bit.
  for (size_t pos = 0; pos < fields.size(); ++pos) {
    const ParticleFieldInfo& f = fields[pos];
    // A group name stands on the field that opens the group. The heading is added before the skips
    // below, so it appears even when that field itself is hidden.
    if (!f.group.empty()) {
      View_Rect gap;
      gap.size = {0, th.spacing_xs};
      k.rows.push_back(gap);
      k.rows.push_back(Inspector_Text(f.group, th.fg, th.font_xs));
    }
    // While the ramp is in use these two colours get no row; the ramp editor takes over when the
    // loop reaches its own field.
    if ((f.name == "particleColor" || f.name == "colorEnd") && p.useColorRamp) continue;
    if (f.name == "colorRamp") {
      if (p.useColorRamp) colorRampEditor(k, p.colorRamp);
      // The ramp never falls through to the controls below, so with the ramp switched off it has
      // no row at all.
      continue;
    }
    std::string cur = settingText(p, f.name), def = settingText(defaults(), f.name);
    float step = stepOf(f);
    std::string tip = tipOf(f, def);
    std::string key = particleKey(f.name, "", k.index);
    View control;
    switch (f.type) {
      case ParticleFieldType::Bool: {
        std::string name(f.name);
        control = KindSection_Check(k.ctx, key, cur == "true", [name](bool v) {
          return Msg_Make(Particle_Field_Changed{name, v ? "true" : "false"});
        });
        break;
      }
      case ParticleFieldType::Int:
      case ParticleFieldType::F32:
        control = slider(k, f, {f.name, -1, f.type == ParticleFieldType::Int, step}, key, numberOr0(cur),
                         numberOr0(def), k.control);
        break;
      // pairRow has already appended the row; leaving the switch with break would add a second one
      // with an empty control.
      case ParticleFieldType::Vec2: pairRow(k, f, pos, cur, def, step, tip); continue;
      case ParticleFieldType::Shape: control = shapeSelect(k, f, cur); break;
      case ParticleFieldType::Color: control = colorWithAlpha(k, f, cur, def); break;
      // A type without a control of its own is shown as read-only text.
      default: control = Inspector_Text(cur, th.fg_muted, th.font_sm); break;
    }
    // The tip string ends with this pass of the loop, so the row is given a copy from the temp
    // arena.
    k.row(f.label, control, temp_string(tip));
    // The texture belongs to the node and not to the particle settings, so the table has no field
    // for it and its row is added here, right under the shape.
    if (f.name == "shape" && p.shape == ambervane::ParticleShape::Texture)
      k.row("Texture", textureSelect(k.ctx, k.s, k.index, k.n.texture, k.control, false));
  }
}

}  // namespace ambervane_editor
