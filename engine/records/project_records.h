// The engine's record of project.xml. An empty record (as returned on a read
// error) is all zero; the reader fills the format's defaults.
#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/records/basic_types.h"
#include "engine/records/enums.h"
#include "engine/records/scene_records.h"

namespace ambervane {

// Equality is defaulted, as in most records here, so it compares member by member and a member
// added later takes part without further work.
struct ProjectSceneData {
  std::string name, path;
  bool operator==(const ProjectSceneData&) const = default;
};

// Since kind stays text, a word the engine has no enumerator for is still kept and compared
// exactly, including its case.
struct ProjectAssetData {
  std::string path;
  std::string kind;  // as written, not converted
  TextureFilter filter = TextureFilter::Default;
  bool msdf = false;
  bool operator==(const ProjectAssetData&) const = default;
};

// A record left empty by a failed read has pixelsPerMeter 0, so a conversion that divides by it
// has to wait until the reader has filled the value or test for 0 first.
struct PhysicsSettings {
  float pixelsPerMeter = 0;
  Vec2 gravity;
  bool debugDraw = false;
  bool smoothing = false;
  bool operator==(const PhysicsSettings&) const = default;
};

// Each kind of binding is a struct of its own so that InputBinding can tell them apart by type;
// the numbers alone would not do, as Key::A and GamepadButton::Back are both 4.
struct KeyBinding {
  Key key = Key::Unknown;
  bool operator==(const KeyBinding&) const = default;
};
// MouseButton has no value for "unset": a default binding already means the left button, unlike
// KeyBinding, which starts at Key::Unknown.
struct MouseBinding {
  MouseButton button = MouseButton::Left;
  bool operator==(const MouseBinding&) const = default;
};
// The default is a real button, South (0). Device numbers start the field at -1 and not 0, so this
// record is not all zero by default; an empty ProjectData still is, because its action list holds
// no bindings.
struct GamepadButtonBinding {
  GamepadButton button = GamepadButton::South;
  int64_t device = -1;  // -1: any gamepad
  bool operator==(const GamepadButtonBinding&) const = default;
};
// One binding covers one direction of an axis. LeftX with direction -1 and LeftX with +1 are two
// different bindings and compare unequal, so using both halves of a stick axis takes two entries.
struct GamepadAxisBinding {
  GamepadAxis axis = GamepadAxis::LeftX;
  float direction = 1;  // -1 or +1
  int64_t device = -1;
  bool operator==(const GamepadAxisBinding&) const = default;
};
using InputBinding = std::variant<KeyBinding, MouseBinding, GamepadButtonBinding, GamepadAxisBinding>;

// A default InputBinding holds the first alternative of the variant, a KeyBinding with
// Key::Unknown, so moving another type to the front would change what an empty entry means.
struct InputActionData {
  std::string name;
  float deadzone = 0;
  // Compared in order, and each pair first by the type held, then by its content. Key A followed
  // by the left mouse button is therefore not equal to the same two bindings in reverse.
  std::vector<InputBinding> bindings;
  bool operator==(const InputActionData&) const = default;
};

// One flat record serves every effect kind. It has to remain an aggregate, without constructors of
// its own, because AUDIO_EFFECT_DEFAULTS below sets it with designated initialisers, and those
// must name the members in the order declared here. A plain AudioEffect{} is not that default: its
// cutoff is 0 where the constant has 1000, so code that makes a new effect with the format's
// values should copy the constant.
struct AudioEffect {
  AudioEffectKind kind = AudioEffectKind::LowPass;
  bool bypass = false;
  // All seven numbers take part in equality whatever the kind is: two LowPass effects that differ
  // just in roomSize count as different.
  float cutoff = 0, resonance = 0, delay = 0, feedback = 0, roomSize = 0, damping = 0, mix = 0;
  bool operator==(const AudioEffect&) const = default;
};

// The value of each effect setting when its attribute is absent: the reader
// fills absent attributes with it and the writer leaves out values equal to it.
inline constexpr AudioEffect AUDIO_EFFECT_DEFAULTS{.kind = AudioEffectKind::LowPass,
                                                   .bypass = false,
                                                   .cutoff = 1000,
                                                   .resonance = 0.707f,
                                                   .delay = 0.3f,
                                                   .feedback = 0.4f,
                                                   .roomSize = 0.5f,
                                                   .damping = 0.5f,
                                                   .mix = 0.3f};

// A bus's ranges: the volume is a linear gain, the pan -1 (left) to 1 (right).
inline constexpr float kBusVolumeMin = 0, kBusVolumeMax = 2;
// These constants describe the range; AudioBusData itself does not apply it, so code that sets a
// pan or volume does the clamping. A pan of 0 lies midway between the limits.
inline constexpr float kBusPanMin = -1, kBusPanMax = 1;

// A default bus has volume 0, which as a linear gain is silence; 1 would leave the signal
// unchanged. Mute is a separate flag, so a bus can be muted and keep its volume. The order of the
// effects counts in comparisons.
struct AudioBusData {
  std::string name;
  float volume = 0;
  float pan = 0;
  bool mute = false;
  std::vector<AudioEffect> effects;
  bool operator==(const AudioBusData&) const = default;
};

// Steam's app ids are unsigned 32-bit numbers, which is why this field is narrower than the
// int64_t used for other whole numbers in these records.
struct SteamSettings {
  uint32_t appId = 0;
  bool cloudSaves = false;
  bool operator==(const SteamSettings&) const = default;
};

struct SteamAchievementData {
  std::string name, title, description;
  bool hidden = false;
  bool operator==(const SteamAchievementData&) const = default;
};

// joinAction is held as text, not as an index or pointer, so reordering the project's action list
// does not change it.
struct PlayerSettings {
  int64_t maxPlayers = 0;
  bool keyboard = false;
  std::string joinAction;
  bool operator==(const PlayerSettings&) const = default;
};

// The three flags start false as part of the empty record; that says nothing about what the reader
// assumes for a project that leaves them out.
struct WindowSettings {
  bool fullscreen = false, vsync = false, highDPI = false;
  bool operator==(const WindowSettings&) const = default;
};

// Duration and color are compared even when kind is None, so two None transitions with durations 0
// and 0.5 are unequal.
struct Transition {
  TransitionKind kind = TransitionKind::None;
  float duration = 0;
  Color color;
  bool operator==(const Transition&) const = default;
};

// The zeros here belong to the empty record. Code that steps or takes a remainder by size or
// majorEvery must rule out 0 first, as integer division by zero is undefined.
struct GridSettings {
  int64_t size[2] = {0, 0};
  int64_t majorEvery = 0, opacity = 0, majorOpacity = 0;
  // Written out by hand, unlike the other records' comparisons: a member added to this struct must
  // be added here too, or records that differ in it alone would still compare equal, and so would
  // the ProjectData holding them. Sizes {16, 16} and {16, 32} differ at the second test, and the
  // rest is skipped.
  bool operator==(const GridSettings& o) const {
    return size[0] == o.size[0] && size[1] == o.size[1] && majorEvery == o.majorEvery && opacity == o.opacity &&
           majorOpacity == o.majorOpacity;
  }
};

// Frequency and channels are 0 in an empty record, so neither can be used as a divisor or buffer
// size before it has been filled.
struct AudioOutputSettings {
  int64_t frequency = 0, channels = 0;
  std::string device;
  bool operator==(const AudioOutputSettings&) const = default;
};

// The record owns its content by value through strings and vectors, so a copy is independent of
// the original and also costs as much as the whole project. The enumerations start at their value
// 0: Letterbox, Auto, Default and, in the transition, None.
struct ProjectData {
  std::string name;
  Vec2 gameSize;
  ScaleMode scaleMode = ScaleMode::Letterbox;
  Color background;
  // The scene is held as text and not as a position in the scenes list, so reordering that list
  // leaves it pointing at the same name.
  std::string startScene;
  std::vector<ProjectSceneData> scenes;
  std::vector<ProjectAssetData> assets;
  PhysicsSettings physics;
  // The element type is the one a scene node uses for moreScripts, so a change to NodeScriptData
  // affects scenes and the project record alike.
  std::vector<NodeScriptData> globals;
  std::vector<InputActionData> actions;
  std::vector<AudioBusData> buses;
  SteamSettings steam;
  std::vector<SteamAchievementData> achievements;
  PlayerSettings players;
  RenderBackend renderer = RenderBackend::Auto;
  bool shaders = false;
  WindowSettings window;
  std::string icon;
  TextureFilter textureFilter = TextureFilter::Default;
  std::string locale;
  std::string uiTheme;
  Transition transition;
  std::string loadingScene;
  GridSettings grid;
  AudioOutputSettings audioOutput;
  // Compares in declaration order and stops at the first difference; lists must match in length
  // and order. Every member type needs its own equality, otherwise this operator is deleted and
  // code that compares projects no longer compiles. A float that is NaN makes a record unequal
  // even to its own copy.
  bool operator==(const ProjectData&) const = default;
};

// Releases everything and leaves the record all zero; safe to repeat.
void ProjectData_Destroy(ProjectData& p);

}  // namespace ambervane
