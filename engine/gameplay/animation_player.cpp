// Sprite-sheet animations and their player: adding, starting, and stepping
// frames by play mode, counting repeats and sending the frame events.
#include "engine/gameplay/animation_player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/formats/text_forms.h"

namespace ambervane {

// Keeps a list of sprite-sheet animations and plays one at a time by its index. Adding fills the
// list and the name map together, and a play call picks an animation, resets its clock and sets
// its first frame and direction. Advancing then spends elapsed time frame by frame, turning,
// wrapping or ending by play mode. Listeners called along the way may change the player, so the
// code checks `current` before it goes back to an animation.
void AnimationPlayer_Init(AnimationPlayer* p, std::pmr::memory_resource* arena) {
  p->allocator = arena;
  for (EventSubject* e : {&p->onFrameChanged, &p->onAnimationChanged, &p->onAnimationStarted, &p->onAnimationEnded,
                          &p->onAnimationLooped, &p->onAnimationStopped, &p->onFrameEvent})
    EventSubject_Init(e, arena);
  AnimationPlayer_Clear(p);
}

void AnimationPlayer_Clear(AnimationPlayer* p) {
  p->animations.clear();
  p->names.clear();
  p->current = -1;
  p->previous = -1;
  p->frame = 0;
  p->playing = false;
  p->finished = false;
  p->elapsed = 0;
  p->direction = 1;
  p->cycles = 0;
}

bool AnimationPlayer_Add(AnimationPlayer* p, Animation a) {
  if (p->names.count(a.name)) {
    Log_Warn("AnimationPlayer already has an animation named '{}'", a.name);
    return false;
  }
  // The index is the list's size before the push, so the first animation gets 0. The name must be
  // copied here, before `a` is moved from.
  p->names.emplace(a.name, static_cast<int32_t>(p->animations.size()));
  p->animations.push_back(std::move(a));
  return true;
}

// Splits the current frame's text at commas and sends the trimmed, non-empty pieces: "step, ,dust"
// sends "step" and "dust". `frame` counts from 0 within the animation's range, not from the
// sheet's first frame.
void sendFrameEvents(AnimationPlayer* p, const Animation& a) {
  if (p->frame < 0 || static_cast<size_t>(p->frame) >= a.events.size()) return;
  // A handler may replace the animations; keep the text.
  std::string text = a.events[static_cast<size_t>(p->frame)];
  int32_t current = p->current;
  std::string_view rest = text;
  while (true) {
    size_t comma = rest.find(',');
    std::string_view name = Text_Trim(rest.substr(0, comma));
    if (!name.empty()) {
      Event_Notify(&p->onFrameEvent, p, EventData{name});
      if (p->current != current) return;
    }
    if (comma == std::string_view::npos) return;
    rest.remove_prefix(comma + 1);
  }
}

bool AnimationPlayer_PlayByIndex(AnimationPlayer* p, int64_t index, bool restart) {
  if (index < 0 || static_cast<size_t>(index) >= p->animations.size()) {
    Log_Warn("AnimationPlayer has no animation at index {}", index);
    return false;
  }
  auto i = static_cast<int32_t>(index);
  // Asking again for the running animation succeeds and leaves its frame and clock alone.
  if (p->current == i && p->playing && !restart) return true;
  // Replaying the current index keeps the animation that came before it.
  bool changed = p->current != i;
  if (changed) {
    p->previous = p->current;
    p->current = i;
  }
  p->playing = true;
  p->finished = false;
  p->elapsed = 0;
  p->cycles = 0;
  const Animation& a = p->animations[static_cast<size_t>(i)];
  bool fromEnd = a.playMode == AnimationPlayMode::Reverse || a.playMode == AnimationPlayMode::PingPongReverse;
  p->frame = fromEnd ? std::max<int64_t>(a.totalFrames() - 1, 0) : 0;
  p->direction = fromEnd ? -1 : 1;
  // The new state is complete before the first notification, so listeners see it. The last step
  // looks the animation up again instead of using `a`, because a listener may have changed the
  // list.
  if (changed) Event_Notify(&p->onAnimationChanged, p, EventData{int64_t{i}});
  Event_Notify(&p->onAnimationStarted, p, EventData{int64_t{i}});
  Event_Notify(&p->onFrameChanged, p, EventData{p->frame});
  if (p->current == i) sendFrameEvents(p, p->animations[static_cast<size_t>(i)]);
  return true;
}

bool AnimationPlayer_PlayByName(AnimationPlayer* p, std::string_view name, bool restart) {
  auto it = p->names.find(std::string(name));
  if (it == p->names.end()) {
    Log_Warn("AnimationPlayer has no animation named '{}'", name);
    return false;
  }
  return AnimationPlayer_PlayByIndex(p, it->second, restart);
}

Animation CreateSpriteSheetAnimation(std::string_view name, Texture* texture, int64_t columns, int64_t rows, bool loop,
                                     float fps, float margin, float spacing, int64_t first, int64_t last,
                                     AnimationPlayMode mode) {
  Animation a;
  a.name = name;
  a.texture = texture;
  a.columns = std::max<int64_t>(columns, 1);
  a.rows = std::max<int64_t>(rows, 1);
  a.loop = loop;
  a.fps = fps;
  a.margin = margin;
  a.spacing = spacing;
  a.playMode = mode;
  // Columns and rows come from files; the product is bounded before use.
  int64_t available = a.columns > (int64_t{1} << 31) / a.rows ? int64_t{1} << 31 : a.columns * a.rows;
  int64_t from = first, to = last < 0 ? available - 1 : last;
  if (from < 0 || from >= available || to < from || to >= available) {
    // `f` is settled first and bounds `t` from below, so at least one frame remains. With 8
    // available, 6..20 becomes 6..7 and 5..2 becomes 5..5.
    int64_t f = std::clamp<int64_t>(from, 0, available - 1);
    int64_t t = std::clamp<int64_t>(to, f, available - 1);
    Log_Warn("Animation '{}': frames {}..{} don't fit the {} available, using {}..{}", name, first, last, available, f,
             t);
    from = f;
    to = t;
  }
  a.startFrame = from;
  a.endFrame = to;
  return a;
}

void Animation_SetDurations(Animation* a, const std::vector<float>& seconds) { a->durations = seconds; }
void Animation_SetEvents(Animation* a, const std::vector<std::string>& events) { a->events = events; }

namespace {

// A positive entry for the frame wins over fps; 8 fps gives 0.125 seconds. A result of 0 means the
// frame has no time limit, and callers stay on it.
float frameDuration(const Animation& a, int64_t f) {
  if (f >= 0 && static_cast<size_t>(f) < a.durations.size() && a.durations[static_cast<size_t>(f)] > 0)
    return a.durations[static_cast<size_t>(f)];
  if (a.fps > 0) return 1.0f / a.fps;
  return 0;
}

// Frames one update may pass; a frame time far beyond any hitch would
// otherwise spin here for a very long time.
constexpr int kMaxFramesPerUpdate = 1 << 16;

// WrapUncounted is a ping-pong back at its starting end without `loop`. Its cycle is counted only
// once that frame has had its time, so a loop is announced only if another cycle will follow.
enum class Outcome { Step, Wrap, WrapUncounted, Finished };

}  // namespace

// A 0.125 second frame with 0.025 spent at speed 2 has 0.05 seconds to go. An overdue frame gives
// 0.
double AnimationPlayer_NextFrameIn(const AnimationPlayer* p) {
  if (!p->playing || p->current < 0 || static_cast<size_t>(p->current) >= p->animations.size()) return -1;
  float d = frameDuration(p->animations[static_cast<size_t>(p->current)], p->frame);
  if (!(d > 0) || !(p->speed > 0)) return -1;
  return std::max(0.0, double(d) - double(p->elapsed)) / double(p->speed);
}

void AnimationPlayer_Advance(AnimationPlayer* p, double seconds) {
  if (!p->playing || p->current < 0 || static_cast<size_t>(p->current) >= p->animations.size()) return;
  const int32_t index = p->current;
  {
    const Animation& a = p->animations[static_cast<size_t>(index)];
    float d = frameDuration(a, p->frame);
    // Returning before `elapsed` grows keeps time from piling up on a frame that has no duration.
    if (!(d > 0)) return;
  }
  if (!std::isfinite(seconds)) return;
  p->elapsed += static_cast<float>(std::max<double>(p->speed, 0) * seconds);
  for (int passes = 0; p->playing && p->current == index; ++passes) {
    if (passes >= kMaxFramesPerUpdate) {
      p->elapsed = 0;
      return;
    }
    const Animation& a = p->animations[static_cast<size_t>(index)];
    float d = frameDuration(a, p->frame);
    if (!(d > 0) || d > p->elapsed) return;
    // Each pass pays for one frame and keeps the rest: from 0, at speed 1 with 0.125 second
    // frames, 0.3 seconds passes two frames and leaves 0.05.
    p->elapsed -= d;
    const int64_t total = a.totalFrames(), last = total - 1, next = p->frame + p->direction;
    const int64_t reps = std::max<int64_t>(a.repeat, 1);
    const bool loops = a.loop;
    // Counting a cycle may finish the animation.
    auto count = [&]() {
      p->cycles++;
      if (p->cycles < reps) return false;
      // The state is final before the event goes out, so a listener can start an animation without
      // having it overwritten. After a true result the caller must return at once.
      p->playing = false;
      p->finished = true;
      p->elapsed = 0;
      Event_Notify(&p->onAnimationEnded, p, EventData{int64_t{index}});
      return true;
    };
    if (total == 1) {
      if (!loops && count()) return;
      Event_Notify(&p->onAnimationLooped, p, EventData{int64_t{index}});
      continue;
    }
    Outcome out = Outcome::Step;
    int64_t to = next;
    auto wrapIfLoops = [&](int64_t n) {
      to = n;
      out = loops ? Outcome::Wrap : Outcome::WrapUncounted;
    };
    switch (a.playMode) {
      case AnimationPlayMode::Forward:
        if (next > last) {
          if (!loops && count()) return;
          to = 0;
          out = Outcome::Wrap;
        }
        break;
      case AnimationPlayMode::Reverse:
        if (next < 0) {
          if (!loops && count()) return;
          to = last;
          out = Outcome::Wrap;
        }
        break;
      // Three frames run 0, 1, 2, 1, 0, and the next cycle goes on at 1, so frame 0 isn't shown
      // twice. With two frames the turn lands directly on 0, so the wrap is handled there.
      case AnimationPlayMode::PingPong:
        if (next > last) {
          p->direction = -1;
          if (total > 2)
            to = total - 2;
          else
            wrapIfLoops(0);
        } else if (next < 0) {
          if (!loops && count()) return;
          p->direction = 1;
          to = 1;
        } else if (next == 0 && p->direction == -1) {
          wrapIfLoops(0);
        }
        break;
      case AnimationPlayMode::PingPongReverse:
        if (next < 0) {
          p->direction = 1;
          if (total == 2)
            wrapIfLoops(1);
          else
            to = 1;
        } else if (next > last) {
          if (!loops && count()) return;
          p->direction = -1;
          to = total - 2;
        } else if (next == last && p->direction == 1) {
          wrapIfLoops(last);
        }
        break;
    }
    const int64_t before = p->frame;
    p->frame = to;
    // With repeat 2, the first return to the start has 0 + 1 < 2 and sends a loop; the second has
    // 1 + 1 < 2, which is false, and stays silent because the end follows.
    if (out == Outcome::Wrap || (out == Outcome::WrapUncounted && p->cycles + 1 < reps))
      Event_Notify(&p->onAnimationLooped, p, EventData{int64_t{index}});
    if (p->frame != before && p->playing && p->current == index)
      Event_Notify(&p->onFrameChanged, p, EventData{p->frame});
    if (p->playing && p->current == index) sendFrameEvents(p, p->animations[static_cast<size_t>(index)]);
  }
}

}  // namespace ambervane
