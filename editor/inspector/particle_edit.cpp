// Particle emitter settings applied to the primary selected emitter.
#include "editor/inspector/particle_edit.h"

#include <cmath>
#include <limits>

#include "editor/inspector/inspector_values.h"
#include "editor/store/console_log.h"
#include "editor/store/selection.h"
#include "engine/formats/particle_settings.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace {

// Applies inspector edits to the particle settings of the primary selected node. Its public
// setters all resolve that node through selectedEmitter first and do nothing when there is no
// current scene, the index is out of range or the node is of another kind. Numeric text passes
// Particle_NumbersFit before ParticleSettings_Set stores it, and a refused number leaves the
// settings untouched with a console warning. A change of one axis becomes a whole "x,y" text in
// Particle_AxisText and is then checked and stored the same way.
ambervane::ParticleSettings* selectedEmitter(State& s) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene || s.primaryNode < 0 || s.primaryNode >= int64_t(scene->nodes.size())) return nullptr;
  NodeDef& n = scene->nodes[size_t(s.primaryNode)];
  return n.kind == ambervane::SceneNodeKind::ParticleEmitter ? &n.particlesMut() : nullptr;
}

// The comparison is made in double: 1e300 is finite there but past the float maximum of about
// 3.4e38, so it is refused before any narrowing.
bool fits(double v) { return std::isfinite(v) && std::fabs(v) <= double(std::numeric_limits<float>::max()); }

const ambervane::ParticleFieldInfo* fieldNamed(std::string_view name) {
  for (const ambervane::ParticleFieldInfo& f : ambervane::ParticleSettings_Fields())
    if (f.name == name) return &f;
  return nullptr;
}

void refuse(State& s, std::string_view name, std::string_view text) {
  logLine(s, LogLevel::Warning,
          "The particle setting " + std::string(name) + " keeps its value: " + std::string(text) +
              " isn't a number it can hold");
}

}  // namespace

bool Particle_NumbersFit(std::string_view text) {
  size_t start = 0;
  // The test is <= so that an empty text, or the end after a trailing comma, still counts as one
  // empty part; substr at size() is valid and the loop then breaks.
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    std::string_view part = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    double v = 0;
    // A part that doesn't parse as a number is not refused here; "1,2e39" fails on its second
    // part.
    if (ambervane::Text_ParseF64(part, v) && !fits(v)) return false;
    std::string lower;
    for (char c : part) lower += char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    // A substring test on the lowered text, so "-INF" and "Infinity" are refused whether or not
    // the parser reads them as numbers.
    if (lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos) return false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

std::string Particle_AxisText(float x, float y, int axis, float t, bool linked) {
  float& c = axis == 0 ? x : y;
  float& o = axis == 0 ? y : x;
  if (linked) {
    // With x = 2, y = 3 linked and x set to 4, y becomes 3 * (4 / 2) = 6; with x = 0 and x set to
    // 0.5, y becomes 3 + 0.5 = 3.5, which avoids dividing by zero.
    float moved = std::fabs(c) < 0.000001f || std::fabs(o) < 0.000001f ? o + (t - c) : o * (t / c);
    if (std::isfinite(moved)) o = moved;
  }
  // Written last, because the ratio above needs the old value.
  c = t;
  return formatSliderValue(4, x) + "," + formatSliderValue(4, y);
}

void Particle_SetField(State& s, const Particle_Field_Changed& m) {
  ambervane::ParticleSettings* p = selectedEmitter(s);
  if (!p) return;
  const ambervane::ParticleFieldInfo* f = fieldNamed(m.name);
  if (!f) return;
  bool numeric = f->type == ambervane::ParticleFieldType::Int || f->type == ambervane::ParticleFieldType::F32 ||
                 f->type == ambervane::ParticleFieldType::Vec2;
  if (numeric && !Particle_NumbersFit(m.value)) {
    refuse(s, m.name, m.value);
    return;
  }
  ambervane::ParticleSettings_Set(*p, m.name, m.value);
}

void Particle_SetAxis(State& s, const Particle_Axis_Changed& m) {
  ambervane::ParticleSettings* p = selectedEmitter(s);
  if (!p || (m.axis != 0 && m.axis != 1)) return;
  if (!fits(m.value)) {
    refuse(s, m.name, ambervane::Text_FormatF32(m.value));
    return;
  }
  const std::vector<ambervane::ParticleFieldInfo>& fields = ambervane::ParticleSettings_Fields();
  size_t pos = 0;
  while (pos < fields.size() && fields[pos].name != m.name) ++pos;
  if (pos >= fields.size() || fields[pos].type != ambervane::ParticleFieldType::Vec2) return;
  std::string cur;
  ambervane::ParticleSettings_Get(*p, m.name, &cur);
  size_t comma = cur.find(',');
  float x = 0, y = 0;
  if (comma == std::string::npos || !ambervane::Text_ParseF32(cur.substr(0, comma), x) ||
      !ambervane::Text_ParseF32(cur.substr(comma + 1), y))
    return;
  // The link bit is the field's position in ParticleSettings_Fields, so reordering that list
  // changes which pairs are linked. Positions from 64 on count as unlinked, which also bounds the
  // shift.
  bool linked = pos < 64 && ((s.inspector.particleLinks >> pos) & 1) != 0;
  std::string text = Particle_AxisText(x, y, int(m.axis), m.value, linked);
  if (!Particle_NumbersFit(text)) {
    refuse(s, m.name, text);
    return;
  }
  ambervane::ParticleSettings_Set(*p, m.name, text);
}

void Particle_Reset(State& s) {
  ambervane::ParticleSettings* p = selectedEmitter(s);
  if (!p) return;
  *p = ambervane::ParticleSettings{};
  SceneDef* scene = State_CurrentScene(s);
  // The texture is held by the node and not by its ParticleSettings, so the assignment above
  // doesn't reset it.
  scene->nodes[size_t(s.primaryNode)].texture.clear();
}

void Particle_SetRamp(State& s, const Ramp_Edited& m) {
  ambervane::ParticleSettings* p = selectedEmitter(s);
  if (!p) return;
  // The selected stop follows only an accepted ramp; after a refused one it would index stops that
  // were never stored.
  if (ambervane::ParticleSettings_Set(*p, "colorRamp", m.text)) s.inspector.rampStop = m.selected;
}

}  // namespace ambervane_editor
