// Particle emitter settings by field name: the field table with its display
// tags (what the inspector lists), the text of each field both ways (the
// `particles` element of scene files stores only what differs from the
// defaults), and the colour ramp: its text, its evaluation and its stops.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/records/scene_records.h"

namespace ambervane {

inline constexpr int kColorRampMaxStops = 8;
inline constexpr int kParticleFieldCount = 40;

enum class ParticleFieldType : uint8_t { Bool, Int, F32, Vec2, Shape, Color, Ramp };

// One field of the settings with its display tags, in field order.
struct ParticleFieldInfo {
  std::string_view name;
  ParticleFieldType type;
  std::string_view label;  // the label tag, or the name when there is none
  std::string_view group;  // empty when none
  float min = 0, max = 0;  // 0 when absent
  bool hasRange = false;   // exactly when the field has a max tag
};
const std::vector<ParticleFieldInfo>& ParticleSettings_Fields();

// The field's text ("2", "0.5,1", "#ff000080", "Circle", the ramp text);
// false, with empty text, for a name that is no field.
bool ParticleSettings_Get(const ParticleSettings& s, std::string_view name, std::string* out);
// Finds the field by its exact name, trims the value and reads it by the
// field's type. Returns false, leaving the field unchanged, for an unknown
// name or a value that does not read. A blank ramp text is a ramp with no
// stops, so such a ramp reads back as it was written.
bool ParticleSettings_Set(ParticleSettings& s, std::string_view name, std::string_view value);
// The attributes of a `particles` element: every field whose text differs
// from the defaults' text, in field order; empty when none does.
std::vector<std::pair<std::string_view, std::string>> FormatParticleSettings(const ParticleSettings& s);

// 1 to 8 stops "position:colour" separated by white space; positions clamped
// to 0..1, stops sorted by position (stable). No stop at all fails.
bool ColorRamp_Parse(std::string_view text, ColorRamp& out);
// The stops as "position:#colour" joined by single spaces; empty for none.
std::string FormatColorRamp(const ColorRamp& ramp);
// The colour at t: opaque white without stops, the first or last colour
// outside them, else the blend of the two stops around t rounded half up.
Color ColorRamp_Evaluate(const ColorRamp& ramp, float t);
// Inserts a stop after those of the same position; its index, or -1 when
// the ramp is full.
int ColorRamp_AddStop(ColorRamp* ramp, float position, Color color);

}  // namespace ambervane
