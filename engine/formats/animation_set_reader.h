// Animation sets (".anim.xml"): a sprite sheet's grid and its named
// animations.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/refused_values.h"
#include "engine/records/scene_records.h"

namespace ambervane {

struct AnimationSetData {
  std::string texture;
  int64_t columns = 0;
  int64_t rows = 0;
  float margin = 0;
  float spacing = 0;
  std::string autoplay;
  std::vector<AnimationData> animations;
  bool operator==(const AnimationSetData&) const = default;
};

// On any error the record is empty (all zero). `refused`, when given, gets
// the values whose text the reader could not use (they keep the default);
// it is empty on an error.
ProjectError ParseAnimationSet(std::string_view text, AnimationSetData& out, RefusedValues* refused = nullptr);

}  // namespace ambervane
