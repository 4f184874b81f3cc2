// Tween groups, their timing and the values they write.
#include "engine/core/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.h"
#include "engine/core/scene_update.h"

namespace ambervane {

// Plays queued steps over time by writing interpolated values straight through the pointers held
// in each step. Steps are appended to a tween, and neighbours flagged parallel form a group that
// starts and ends together. Each frame Scene_UpdateTweens gives every running tween its time
// budget, and runTween spends it group by group. The scene's list owns the tweens, which are
// deleted once done, so targets must outlive their tween and callers must not keep finished ones.
Tween* Tween_Create(Scene* scene, Node* owner) {
  auto* t = new Tween;
  t->scene = scene;
  t->owner = owner;
  scene->tweens.push_back(t);
  return t;
}

namespace {
// Uses up the pending parallel flag, so one Tween_Parallel call affects one step. The returned
// reference lasts only until another step is added, as the vector may then reallocate.
TweenStep& addStep(Tween* t, TweenStep s) {
  s.parallel = t->parallelNext;
  t->parallelNext = false;
  t->steps.push_back(s);
  return t->steps.back();
}

std::array<float, 4> readValue(const TweenValue& v) {
  std::array<float, 4> out{};
  if (auto* f = std::get_if<float*>(&v)) {
    out[0] = **f;
  } else if (auto* p = std::get_if<Vec2*>(&v)) {
    out[0] = (*p)->x;
    out[1] = (*p)->y;
  } else if (auto* c = std::get_if<Color*>(&v)) {
    out = {float((*c)->r), float((*c)->g), float((*c)->b), float((*c)->a)};
  }
  return out;
}

uint8_t channel(float v) {
  // Clamped before the conversion: NaN and far-out values stay defined.
  float x = v + 0.5f;
  if (!(x > 0)) return 0;
  if (x >= 255) return 255;
  // Here x lies between 0 and 255, so truncation after the added half rounds to nearest: 99.6
  // becomes 100.
  return static_cast<uint8_t>(x);
}

void writeValue(const TweenValue& v, const std::array<float, 4>& x) {
  if (auto* f = std::get_if<float*>(&v)) {
    **f = x[0];
  } else if (auto* p = std::get_if<Vec2*>(&v)) {
    **p = {x[0], x[1]};
  } else if (auto* c = std::get_if<Color*>(&v)) {
    **c = {channel(x[0]), channel(x[1]), channel(x[2]), channel(x[3])};
  }
}

// One frame of one tween with budget b.
void runTween(Tween* t, float b) {
  // The cap stops an endlessly repeating tween of zero-length steps from hanging the frame; it
  // resumes in the next one.
  for (int pass = 0; pass < kTweenPassesPerFrame; ++pass) {
    int count = static_cast<int>(t->steps.size());
    if (t->current >= count) {
      if (t->loops == 0) {
        t->done = true;
        return;
      }
      // Counts repeats, not plays: loops = 2 plays the steps three times.
      if (t->loops > 0) t->loops -= 1;
      t->current = 0;
      for (TweenStep& s : t->steps) s.started = false;
      if (count == 0) {
        t->done = true;
        return;
      }
    }
    // The first step's own parallel flag is not looked at, so setting it on a tween's first step
    // changes nothing.
    int end = t->current + 1;
    while (end < count && t->steps[end].parallel) ++end;
    float D = 0;
    for (int i = t->current; i < end; ++i) {
      TweenStep& s = t->steps[i];
      if (!s.started) {
        s.started = true;
        if (s.callback) {
          s.callback(s.user);
        } else if (!s.fromGiven) {
          // Read when the group starts, not when the step is added, so it picks up what earlier
          // groups wrote. Repeats read it again.
          s.from = readValue(s.target);
        }
      }
      D = std::max(D, s.duration);
    }
    if (t->done) return;  // a callback ended it
    t->elapsed += b;
    for (int i = t->current; i < end && i < static_cast<int>(t->steps.size()); ++i) {
      TweenStep& s = t->steps[i];
      if (std::holds_alternative<std::monostate>(s.target)) continue;
      // A step shorter than its group stays at u = 1 and keeps writing until the longest one ends.
      float u = s.duration > 0 ? std::clamp(t->elapsed / s.duration, 0.0f, 1.0f) : 1.0f;
      float e = Ease(s.ease, u);
      std::array<float, 4> x;
      for (int k = 0; k < 4; ++k) x[k] = s.from[k] + e * (s.to[k] - s.from[k]);
      writeValue(s.target, x);
    }
    if (t->elapsed < D || t->done) return;
    // Unused time carries over: a 0.5 s group at 0.53 s starts the next group 0.03 s in, so frame
    // length adds no drift.
    float left = t->elapsed - D;
    t->elapsed = 0;
    t->current = end;
    bool remain = end < static_cast<int>(t->steps.size());
    b = left > 0 ? left : (remain ? 0.0f : left);
  }
}

}  // namespace

TweenStep& Tween_To(Tween* t, TweenValue target, std::array<float, 4> to, float duration, EaseType ease) {
  TweenStep s;
  s.target = target;
  s.to = to;
  s.duration = duration;
  s.ease = ease;
  return addStep(t, s);
}

TweenStep& Tween_Callback(Tween* t, void (*callback)(void*), void* user) {
  TweenStep s;
  s.callback = callback;
  s.user = user;
  return addStep(t, s);
}

TweenStep& Tween_Wait(Tween* t, float duration) {
  TweenStep s;
  s.duration = duration;
  return addStep(t, s);
}

void Tween_Parallel(Tween* t) { t->parallelNext = true; }

void Scene_UpdateTweens(Scene* scene, float dtf) {
  // Tweens started during this step are appended and reached by the index.
  for (size_t i = 0; i < scene->tweens.size(); ++i) {
    Tween* t = scene->tweens[i];
    if (t->done || t->paused) continue;
    // An owned tween follows its node's processing state; one without an owner stops with the
    // scene's pause.
    bool runs = t->owner ? Node_CanProcess(t->owner) : !scene->paused;
    if (!runs) continue;
    runTween(t, t->speed * dtf);
  }
  auto& list = scene->tweens;
  // Deletion waits until the loop is over so that indices stay valid. The partition keeps the
  // finished pointers intact at the tail, where remove_if would not.
  auto keepEnd = std::stable_partition(list.begin(), list.end(), [](Tween* t) { return !t->done; });
  for (auto it = keepEnd; it != list.end(); ++it) delete *it;
  list.erase(keepEnd, list.end());
}

void destroyTweens(Scene* scene) {
  for (Tween* t : scene->tweens) delete t;
  scene->tweens = {};
}

}  // namespace ambervane
