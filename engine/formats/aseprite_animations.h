// Animation sets from Aseprite tags: one animation per tag over a sheet of
// all frames, with the file's frame durations, directions and repeat
// counts, and frame events from the cels' user data.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/formats/animation_set_reader.h"
#include "engine/formats/aseprite.h"

namespace ambervane {

// The set for the file at `path` (its sheet texture key is path#sheet).
AnimationSetData AnimationSet_FromAseprite(const Aseprite& ase, std::string_view path);

// The frame's event names joined with ",": per layer (lowest first) the
// first cel's user-data text, trimmed, then its "event" property.
std::string Aseprite_FrameEvents(const Aseprite& ase, int64_t frame);

}  // namespace ambervane
