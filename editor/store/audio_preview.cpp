// The audio preview player: one mixer on the audio device, made when a
// sound is first loaded, one track, one loaded sound.
#include "editor/assets/audio_preview.h"

#include <fmt/format.h>

#include <cstdlib>

#include "editor/assets/asset_paths.h"
#include "editor/store/console_log.h"
#include "engine/core/join_path.h"
#include "engine/mixer/mixer.h"

namespace ambervane_editor {

namespace {

using namespace ambervane;

struct Player {
  MIX_Mixer* mixer = nullptr;
  MIX_Track* track = nullptr;
  MIX_Audio* audio = nullptr;
  std::string path;
  int64_t lengthMs = 0;
  int freq = 48000;
};

Player& player() {
  static Player p;
  return p;
}

void unload(Player& p) {
  if (p.track) MIX_StopTrack(p.track, 0);
  if (p.track) MIX_SetTrackAudio(p.track, nullptr);
  if (p.audio) MIX_DestroyAudio(p.audio);
  p.audio = nullptr;
  p.path.clear();
  p.lengthMs = 0;
}

}  // namespace

AudioPreviewStatus AudioPreview_Status() {
  const Player& p = player();
  AudioPreviewStatus st;
  st.loaded = p.audio != nullptr;
  st.path = p.path;
  st.lengthMs = p.lengthMs;
  if (p.track && p.audio && MIX_TrackPlaying(p.track)) {
    st.playing = true;
    int64_t frame = MIX_GetTrackPlaybackPosition(p.track);
    st.positionMs = frame > 0 && p.freq > 0 ? frame * 1000 / p.freq : 0;
  }
  return st;
}

void AudioPreview_Select(State& s, int64_t asset) {
  if (asset < 0 || asset >= int64_t(s.project.assets.size())) return;
  const AssetDef& a = s.project.assets[size_t(asset)];
  if (a.kind != AssetKind::Audio && a.kind != AssetKind::Music) return;
  Player& p = player();
  const std::string joined = JoinPath(s.project.folder, a.path);
  if (p.audio && p.path == joined) return;
  unload(p);
  if (!p.mixer) {
    p.mixer = MIX_CreateMixerDevice("");
    if (!p.mixer) {
      logLine(s, LogLevel::Error, fmt::format("Sound preview: no audio device ({})", MIX_GetError()));
      return;
    }
    MIX_AudioSpec format;
    if (MIX_GetMixerFormat(p.mixer, &format)) p.freq = format.freq;
    p.track = MIX_CreateTrack(p.mixer);
    // The device's mixing thread must stop before the process tears down.
    static const bool closesAtExit = (std::atexit(AudioPreview_Shutdown), true);
    (void)closesAtExit;
  }
  p.audio = MIX_LoadAudio(p.mixer, joined.c_str(), true);
  if (!p.audio) {
    logLine(s, LogLevel::Error, fmt::format("Couldn't load {}: {}", a.path, MIX_GetError()));
    return;
  }
  MIX_AudioSpec format;
  int freq = MIX_GetAudioFormat(p.audio, &format) ? format.freq : p.freq;
  p.lengthMs = freq > 0 ? MIX_GetAudioDuration(p.audio) * 1000 / freq : 0;
  p.path = joined;
}

void AudioPreview_Play(State& s) {
  Player& p = player();
  if (!p.audio || !p.track) {
    logLine(s, LogLevel::Warning, "Play sound preview: select a sound in the browser first");
    return;
  }
  MIX_StopTrack(p.track, 0);
  MIX_SetTrackAudio(p.track, p.audio);
  MIX_PlayTrack(p.track, MIX_PlayOptions{});
}

void AudioPreview_Stop() {
  Player& p = player();
  if (p.track) MIX_StopTrack(p.track, 0);
}

void AudioPreview_Unload(const std::string& path) {
  Player& p = player();
  if (p.audio && p.path == path) unload(p);
}

void AudioPreview_Shutdown() {
  Player& p = player();
  unload(p);
  if (p.track) MIX_DestroyTrack(p.track);
  if (p.mixer) MIX_DestroyMixer(p.mixer);
  p = Player{};
}

}  // namespace ambervane_editor
