// Sprite-sheet animations and the player that steps through them: frame
// ranges, per-frame durations and events, play modes, repeats, and the
// events a player sends as frames change and animations end or loop.
#pragma once
#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/events.h"
#include "engine/records/scene_records.h"

namespace ambervane {

struct Texture;  // engine/render

struct Animation {
  std::string name;
  int64_t startFrame = 0, endFrame = 0;  // sheet frames, inclusive
  float fps = 8;
  bool loop = false;
  int64_t repeat = 0;
  AnimationPlayMode playMode = AnimationPlayMode::Forward;
  std::vector<float> durations;  // seconds per frame
  std::vector<std::string> events;
  // The sheet the frames come from.
  Texture* texture = nullptr;
  int64_t columns = 1, rows = 1;
  float margin = 0, spacing = 0;

  int64_t totalFrames() const { return endFrame - startFrame + 1; }
};

struct AnimationPlayer {
  std::vector<Animation> animations;
  std::unordered_map<std::string, int32_t> names;
  int32_t current = -1, previous = -1;
  int64_t frame = 0;
  bool playing = false, finished = false;
  float speed = 1;
  float elapsed = 0;
  int32_t direction = 1;
  int64_t cycles = 0;
  EventSubject onFrameChanged;
  EventSubject onAnimationChanged;
  EventSubject onAnimationStarted;
  EventSubject onAnimationEnded;
  EventSubject onAnimationLooped;
  EventSubject onAnimationStopped;
  EventSubject onFrameEvent;
  std::pmr::memory_resource* allocator = nullptr;
};

void AnimationPlayer_Init(AnimationPlayer* player, std::pmr::memory_resource* arena);
// Releases every animation: no current one, frame 0, not playing.
void AnimationPlayer_Clear(AnimationPlayer* player);
// False (with a warning) when the player already has an animation of that name.
bool AnimationPlayer_Add(AnimationPlayer* player, Animation animation);
bool AnimationPlayer_PlayByIndex(AnimationPlayer* player, int64_t index, bool restart);
bool AnimationPlayer_PlayByName(AnimationPlayer* player, std::string_view name, bool restart);
// Notifies onFrameEvent with each name of the current frame's event text.
void sendFrameEvents(AnimationPlayer* player, const Animation& animation);

// A frame range of a sheet of columns x rows frames (each at least 1);
// `last` -1 is the sheet's last frame. A range that doesn't fit is clamped
// with a warning.
Animation CreateSpriteSheetAnimation(std::string_view name, Texture* texture, int64_t columns, int64_t rows, bool loop,
                                     float fps, float margin, float spacing, int64_t first, int64_t last,
                                     AnimationPlayMode mode);
void Animation_SetDurations(Animation* animation, const std::vector<float>& seconds);
void Animation_SetEvents(Animation* animation, const std::vector<std::string>& events);

// Advances the player by `seconds` (the animated sprite's update).
void AnimationPlayer_Advance(AnimationPlayer* player, double seconds);
// Seconds of play until the current frame changes (the frame's duration
// left at the player's speed); negative when the frame won't change.
double AnimationPlayer_NextFrameIn(const AnimationPlayer* player);

}  // namespace ambervane
