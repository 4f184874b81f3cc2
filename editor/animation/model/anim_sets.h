// Animation records and animation sets: the frame an animation shows at a
// time, the names a list may hold, and the making of set files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/project/project.h"
#include "editor/project/records.h"

namespace ambervane_editor {

// The frame range an animation covers on a sheet of `frames` frames.
struct AnimRange {
  int64_t first = 0, final = 0, last = 0;
};
AnimRange Animation_Range(const AnimationDef& a, int64_t frames);

// The most steps the frame rule counts through durations, whatever the time.
inline constexpr int64_t kAnimStepCap = 100000;

// The frame shown after `seconds` of play: per-frame durations, fps, loop
// and play mode honoured; the repeat count plays no part.
int64_t AnimationDef_FrameAt(const AnimationDef& a, int64_t frames, double seconds);

// A name no animation of the list has: the base itself, else the base
// without its trailing digits followed by 2, 3, ...
std::string AnimEdit_UniqueName(const std::vector<AnimationDef>& list, std::string_view base);

// Empty when the animation at `index` may take the name, else the sentence
// to show.
std::string AnimEdit_NameProblem(const std::vector<AnimationDef>& list, int64_t index, std::string_view name);

// The path a new set made from `name` gets: "animations/<base>.anim.xml",
// or with _2, _3, ... when an asset (any case) or a file has it.
std::string AnimationSet_CandidatePath(const Project& p, std::string_view name);

// Writes a new set file (a copy of `source`, with one default animation
// when it has none) and adds its asset and record. The index of the new set,
// or -1 with the problem in `problem`.
int64_t Project_CreateAnimationSet(Project& p, std::string_view name, const AnimationSetDef& source,
                                   std::string& problem);

}  // namespace ambervane_editor
