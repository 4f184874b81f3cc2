// Easing curves used by tweens, camera moves and animator keys.
#pragma once
#include "engine/records/enums.h"

namespace ambervane {

// The eased value of t (clamped to 0..1, NaN as 0); unknown types act as Linear.
float Ease(EaseType type, float t);

}  // namespace ambervane
