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

NodeDef* primary(State& s) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene || s.primaryNode < 0 || s.primaryNode >= int64_t(scene->nodes.size())) return nullptr;
  return &scene->nodes[size_t(s.primaryNode)];
}

bool playsSound(const NodeDef& n) {
  return n.kind == K::AudioPlayer || n.kind == K::AudioPlayer2D || n.kind == K::MusicPlayer;
}

constexpr float kUnbounded = std::numeric_limits<float>::max();

}  // namespace

void Audio_SetField(State& s, const Audio_Field_Changed& m) {
  NodeDef* n = primary(s);
  if (!n || !playsSound(*n)) return;
  if (!std::isfinite(m.value)) {
    logLine(s, LogLevel::Warning,
            "The sound setting " + std::string(ambervane::Enum_Name(m.field)) +
                " keeps its value: it takes a number, not " + std::to_string(m.value));
    return;
  }
  ambervane::AudioSettings& a = n->audio;
  auto set = [&](float& field, float lo, float hi) { field = std::clamp(m.value, lo, hi); };
  switch (m.field) {
    case AudioField::Volume: set(a.volume, 0, 2); break;
    case AudioField::Pitch: set(a.pitch, 0.1f, 4); break;
    case AudioField::Pan: set(a.pan, -1, 1); break;
    case AudioField::Max_Distance: set(a.maxDistance, 1, kUnbounded); break;
    case AudioField::Attenuation: set(a.attenuation, 0.1f, 8); break;
    case AudioField::Fade_In: set(a.fadeIn, 0, kUnbounded); break;
    case AudioField::Fade_Out: set(a.fadeOut, 0, kUnbounded); break;
  }
}

void Audio_SetFlag(State& s, const Audio_Flag_Changed& m) {
  NodeDef* n = primary(s);
  if (!n || !playsSound(*n)) return;
  (m.flag == AudioFlag::Loop ? n->audio.loop : n->audio.autostart) = m.value;
}

void Audio_Preview(State& s, const Audio_Preview_Requested& m) {
  NodeDef* n = primary(s);
  if (!m.value || !n || n->sound.empty()) {
    AudioPreview_Stop();
    return;
  }
  AudioPreviewSettings o{n->audio.volume, n->audio.pitch, n->audio.pan, n->bus};
  AudioPreview_PlayFile(s, ambervane::JoinPath(s.project.folder, n->sound), o);
}

}  // namespace ambervane_editor
