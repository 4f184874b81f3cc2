// Sound settings and the sound preview of the primary selected player.
#include "editor/inspector/audio_edit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "editor/store/audio_preview.h"
#include "editor/store/console_log.h"
#include "editor/store/selection.h"
#include "engine/core/join_path.h"

namespace ambervane_editor {

namespace {

using K = ambervane::SceneNodeKind;

// Null without a current scene or when the index is negative or past the end. The pointer goes
// into scene->nodes, so it must not be kept across a change of that list.
NodeDef* primary(State& s) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene || s.primaryNode < 0 || s.primaryNode >= int64_t(scene->nodes.size())) return nullptr;
  return &scene->nodes[size_t(s.primaryNode)];
}

bool playsSound(const NodeDef& n) {
  return n.kind == K::AudioPlayer || n.kind == K::AudioPlayer2D || n.kind == K::MusicPlayer;
}

// As an upper bound this leaves every finite float as it is.
constexpr float kUnbounded = std::numeric_limits<float>::max();

}  // namespace

// Returns a reference so that one switch serves both reading and writing; AudioField_Value passes
// its own copy of the settings.
float& AudioField_Ref(ambervane::AudioSettings& a, AudioField f) {
  switch (f) {
    case AudioField::Volume: return a.volume;
    case AudioField::Pitch: return a.pitch;
    case AudioField::Pan: return a.pan;
    case AudioField::Max_Distance: return a.maxDistance;
    case AudioField::Attenuation: return a.attenuation;
    case AudioField::Fade_In: return a.fadeIn;
    case AudioField::Fade_Out: return a.fadeOut;
  }
  // Reached only by a value outside the enumerators.
  return a.volume;
}

void Audio_SetField(State& s, const Audio_Field_Changed& m) {
  NodeDef* n = primary(s);
  if (!n || !playsSound(*n)) return;
  // Tested before the clamp, because NaN compares false with both bounds and would pass through
  // std::clamp into the settings, while infinity would silently become the upper bound.
  if (!std::isfinite(m.value)) {
    logLine(s, LogLevel::Warning,
            "The sound setting " + std::string(ambervane::Enum_Name(m.field)) +
                " keeps its value: it takes a number, not " + std::to_string(m.value));
    return;
  }
  // The fades keep these defaults; the other cases replace just the bounds that differ. A pitch of
  // 9 is stored as 4, a pan of -3 as -1, and a maximum distance of 0 as 1.
  float lo = 0, hi = kUnbounded;
  switch (m.field) {
    case AudioField::Volume: hi = 2; break;
    case AudioField::Pitch: lo = 0.1f, hi = 4; break;
    case AudioField::Pan: lo = -1, hi = 1; break;
    case AudioField::Max_Distance: lo = 1; break;
    case AudioField::Attenuation: lo = 0.1f, hi = 8; break;
    case AudioField::Fade_In:
    case AudioField::Fade_Out: break;
  }
  AudioField_Ref(n->audioMut(), m.field) = std::clamp(m.value, lo, hi);
}

void Audio_SetFlag(State& s, const Audio_Flag_Changed& m) {
  NodeDef* n = primary(s);
  if (!n || !playsSound(*n)) return;
  (m.flag == AudioFlag::Loop ? n->audioMut().loop : n->audioMut().autostart) = m.value;
}

void Audio_Preview(State& s, const Audio_Preview_Requested& m) {
  NodeDef* n = primary(s);
  // Every request that can't play also stops what is playing, so a preview doesn't outlive a
  // switch to a node without a sound once a request arrives.
  if (!m.value || !n || n->sound().empty()) {
    AudioPreview_Stop();
    return;
  }
  AudioPreviewSettings o{n->audio().volume, n->audio().pitch, n->audio().pan, n->bus()};
  // The node stores its sound relative to the project folder, so the path is joined here.
  AudioPreview_PlayFile(s, ambervane::JoinPath(s.project.folder, n->sound()), o);
}

}  // namespace ambervane_editor
