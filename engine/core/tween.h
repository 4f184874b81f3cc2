// Tweens: timed changes of node values run by the scene update, in groups of
// steps that play together, with eases, callbacks and repeats.
#pragma once
#include <array>
#include <variant>
#include <vector>

#include "engine/core/ease.h"
#include "engine/core/node.h"

namespace ambervane {

// What a step writes: one f32, two f32, a colour, or nothing (a pause or a
// callback).
using TweenValue = std::variant<std::monostate, float*, Vec2*, Color*>;

struct TweenStep {
  TweenValue target;
  std::array<float, 4> from{}, to{};
  bool fromGiven = false;
  bool started = false;
  float duration = 0;  // seconds
  EaseType ease = EaseType::Linear;
  void (*callback)(void* user) = nullptr;
  void* user = nullptr;
  bool parallel = false;  // runs together with the step before it
};

struct Tween {
  Node* owner = nullptr;
  Scene* scene = nullptr;
  std::vector<TweenStep> steps;
  int current = 0;
  float elapsed = 0;
  int loops = 0;  // 0: once; negative: forever; positive: repeats left
  float speed = 1;
  bool paused = false, done = false, parallelNext = false;
};

inline constexpr int kTweenPassesPerFrame = 1024;

// A new tween on the scene, run from the next tween step on.
Tween* Tween_Create(Scene* scene, Node* owner);
// Appends a step that moves `target` to `to`; after Tween_Parallel the step
// plays together with the one before it.
TweenStep& Tween_To(Tween* tween, TweenValue target, std::array<float, 4> to, float duration,
                    EaseType ease = EaseType::Linear);
TweenStep& Tween_Callback(Tween* tween, void (*callback)(void*), void* user);
TweenStep& Tween_Wait(Tween* tween, float duration);
void Tween_Parallel(Tween* tween);

// The scene's tween step of one frame; frees the tweens that finished.
void Scene_UpdateTweens(Scene* scene, float dtf);
// Frees every tween of the scene and empties the list.
void destroyTweens(Scene* scene);

}  // namespace ambervane
