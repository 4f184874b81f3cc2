// Easing curves.
#include "engine/core/ease.h"

#include <cmath>

namespace ambervane {

// Turns a progress value into an eased one with one formula per curve, each running from 0 to 1,
// though the back and elastic curves leave that range on the way.
float Ease(EaseType type, float t) {
  // NaN is tested first because it fails both comparisons and would otherwise reach the result.
  float x = std::isnan(t) ? 0.0f : (t < 0 ? 0.0f : (t > 1 ? 1.0f : t));
  constexpr float pi = 3.14159265358979f;
  switch (type) {
    case EaseType::Linear: return x;
    case EaseType::InQuad: return x * x;
    case EaseType::OutQuad: return 1 - (1 - x) * (1 - x);
    // The second half mirrors the first: 0.25 gives 0.125 and 0.75 gives 0.875.
    case EaseType::InOutQuad: return x < 0.5f ? 2 * x * x : 1 - (2 - 2 * x) * (2 - 2 * x) / 2;
    case EaseType::InCubic: return x * x * x;
    case EaseType::OutCubic: return 1 - (1 - x) * (1 - x) * (1 - x);
    case EaseType::InOutCubic: {
      float g = 2 - 2 * x;
      return x < 0.5f ? 4 * x * x * x : 1 - g * g * g / 2;
    }
    case EaseType::InSine: return 1 - std::cos(x * pi / 2);
    case EaseType::OutSine: return std::sin(x * pi / 2);
    case EaseType::InOutSine: return -(std::cos(pi * x) - 1) / 2;
    // exp2(-10) is about 0.001, not 0, so the start needs its own case; OutExpo has the same need
    // at its end.
    case EaseType::InExpo: return x == 0 ? 0.0f : std::exp2(10 * x - 10);
    case EaseType::OutExpo: return x == 1 ? 1.0f : 1 - std::exp2(-10 * x);
    case EaseType::InOutExpo:
      if (x == 0 || x == 1) return x;
      return x < 0.5f ? std::exp2(20 * x - 10) / 2 : (2 - std::exp2(10 - 20 * x)) / 2;
    case EaseType::InBack: return 2.70158f * x * x * x - 1.70158f * x * x;
    case EaseType::OutBack: {
      float g = x - 1;
      return 1 + 2.70158f * g * g * g + 1.70158f * g * g;
    }
    case EaseType::InOutBack: {
      if (x < 0.5f) return (2 * x) * (2 * x) * (7.189819f * x - 2.5949094f) / 2;
      float g = 2 * x - 2;
      return (g * g * (3.5949094f * g + 2.5949094f) + 2) / 2;
    }
    case EaseType::OutElastic:
      if (x == 0 || x == 1) return x;
      return std::exp2(-10 * x) * std::sin((10 * x - 0.75f) * 2 * pi / 3) + 1;
    case EaseType::OutBounce: {
      constexpr float n = 7.5625f, d = 2.75f;
      // Four parabolas that meet at height 1: at x = 1/d this piece and the next both give 1.
      if (x < 1 / d) return n * x * x;
      if (x < 2 / d) {
        float g = x - 1.5f / d;
        return n * g * g + 0.75f;
      }
      if (x < 2.5f / d) {
        float g = x - 2.25f / d;
        return n * g * g + 0.9375f;
      }
      float g = x - 2.625f / d;
      return n * g * g + 0.984375f;
    }
  }
  // Reached for a type that has no case above.
  return x;
}

}  // namespace ambervane
