// The animator: clips of keyed tracks that pose other nodes every frame
// (transform, tint, visibility, draw order, sprite animations, label text,
// lights, state machines, shader parameters and script fields), the value
// texts its keys are stored in, and the event keys it sends.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/node.h"

namespace ambervane {

enum class AnimatorValueKind : int32_t { Float, Vector, Color, Bool, Text };
// No value (monostate), then one variant per kind in the kinds' order.
using AnimatorValue = std::variant<std::monostate, float, Vec2, Color, bool, std::string>;

// One animatable property: its key in track data, the kind of its values,
// the label the editor shows, and the node type that has it (empty: any).
struct AnimatorProperty {
  std::string_view key;
  AnimatorValueKind kind;
  std::string_view label;
  std::string_view nodeType;
};
std::span<const AnimatorProperty> Animator_Properties();

struct AnimatorKey {
  float time = 0;
  AnimatorValue value;
  EaseType ease = EaseType::Linear;
};
struct AnimatorTrack {
  std::string path, property;
  AnimatorValueKind kind = AnimatorValueKind::Float;
  bool step = false, stepSet = false, event = false;
  std::vector<AnimatorKey> keys;
  NodeHandle target;     // the node the track drives, once found from its path
  int32_t applied = -2;  // key a stepped track wrote last; -2 none, -1 before the first key
};
struct AnimatorClip {
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<AnimatorTrack> tracks;
};
struct Animator {
  Node node;
  std::vector<AnimatorClip> clips;
  int32_t current = -1;
  float time = 0;
  bool playing = false;
  float speed = 1;
  std::string autoplay;
  bool started = false;
  EventSubject onFinished;
  EventSubject onEvent;
  // Counts starts of a clip, so an update notices a listener that started
  // one while the update was sending event keys.
  uint64_t plays = 0;
  static const TypeInfo Type;
};

// Builder step: the node with its two event subjects and the update.
Animator* CreateAnimator(Scene* scene);
// Builds the clips from stored settings; copies autoplay and speed.
void Animator_SetClips(Animator* animator, const AnimatorSettings& settings);
// Starts (or resumes) the first clip of that name; an unknown name warns.
void Animator_Play(Animator* animator, std::string_view clip);
void animatorUpdate(Node* node, FrameEvents events, double deltaTime);
// Writes every track of the clip at time t.
void applyClip(Animator* animator, AnimatorClip& clip, float t);
// Poses the nodes from clip `clip` at time t from scratch: stepped tracks
// forget the key they wrote last, so every track writes. False when there is
// no such clip.
bool Animator_Pose(Animator* animator, int64_t clip, float t);

// Value texts. ParseValue trims the text; false when it doesn't read as
// `kind` (only Text allocates). FormatValue writes the form ParseValue reads.
bool Animator_ParseValue(AnimatorValueKind kind, std::string_view text, AnimatorValue* out);
std::string Animator_FormatValue(const AnimatorValue& value);
// "%.4f" without trailing zeros or point; "-0" as "0".
std::string formatNumber(float v);

}  // namespace ambervane
