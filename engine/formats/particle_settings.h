// Setting a particle emitter's settings by field name from text, as the
// `particles` element of scene files stores them.
#pragma once
#include <string_view>

#include "engine/records/scene_records.h"

namespace ambervane {

inline constexpr int kColorRampMaxStops = 8;

// Finds the field by its exact name, trims the value and reads it by the
// field's type. Returns false, leaving the field unchanged, for an unknown
// name or a value that does not read.
bool ParticleSettings_Set(ParticleSettings& s, std::string_view name, std::string_view value);

// 1 to 8 stops "position:colour" separated by white space; positions clamped
// to 0..1, stops sorted by position (stable).
bool ColorRamp_Parse(std::string_view text, ColorRamp& out);

}  // namespace ambervane
