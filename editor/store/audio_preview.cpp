// The audio preview player: one mixer on the audio device, made when a
// sound is first loaded, one track, one loaded sound.
#include "editor/store/audio_preview.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "editor/store/console_log.h"
#include "engine/core/join_path.h"
#include "engine/mixer/audio_bus.h"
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
  std::vector<AudioBus> buses;  // the project's, as the last node preview set them up
  std::string routed;           // the bus of the last node preview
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
  auto effects = [&](std::string_view name) {
    for (const AudioBus& b : p.buses)
      if (b.name == name && b.effects) return b.effects->count;
    return 0;
  };
  st.busEffects = effects(p.routed);
  st.masterEffects = effects("Master");
  return st;
}

namespace {

// The mixer and the track, made on first use. False (with the reason in
// MIX_GetError) when there is no audio device.
bool ensureMixer(Player& p) {
  if (p.mixer) return true;
  p.mixer = MIX_CreateMixerDevice("");
  if (!p.mixer) return false;
  MIX_AudioSpec format;
  if (MIX_GetMixerFormat(p.mixer, &format)) p.freq = format.freq;
  p.track = MIX_CreateTrack(p.mixer);
  // The device's mixing thread must stop before the process tears down.
  static const bool closesAtExit = (std::atexit(AudioPreview_Shutdown), true);
  (void)closesAtExit;
  return true;
}

// Loads the joined path in place of the loaded sound; the reason when it
// can't, else empty.
std::string loadFile(Player& p, const std::string& joined) {
  if (p.audio && p.path == joined) return {};
  unload(p);
  if (!ensureMixer(p)) return fmt::format("no audio device ({})", MIX_GetError());
  p.audio = MIX_LoadAudio(p.mixer, joined.c_str(), true);
  if (!p.audio) return MIX_GetError();
  MIX_AudioSpec format;
  int freq = MIX_GetAudioFormat(p.audio, &format) ? format.freq : p.freq;
  p.lengthMs = freq > 0 ? MIX_GetAudioDuration(p.audio) * 1000 / freq : 0;
  p.path = joined;
  return {};
}

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// The project's buses set up again on the preview's mixer, with their
// volume, pan, mute and effects; the bus of that name (Master when none).
AudioBus* routeBus(Player& p, const State& s, std::string_view name) {
  MIX_SetTrackGroup(p.track, nullptr);
  Audio_ReleaseBuses(p.buses, p.mixer);
  AudioBus* master = Audio_FindBus(p.buses, p.mixer, "Master");
  for (const BusDef& b : s.project.buses) {
    AudioBus* bus = b.name == "Master" ? master : Audio_FindBus(p.buses, p.mixer, b.name);
    if (!bus) bus = Audio_AddBus(p.buses, p.mixer, b.name, b.volume, b.pan, b.mute);
    bus->volume = finiteOr(b.volume, 1);
    bus->pan = std::clamp(finiteOr(b.pan, 0), -1.0f, 1.0f);
    bus->mute = b.mute;
    AudioEffects_Set(bus->effects.get(), b.effects.data(), int(std::clamp<int64_t>(b.effectCount, 0, 8)));
    master = Audio_FindBus(p.buses, p.mixer, "Master");  // the list may have grown
  }
  Audio_UpdateMasterGains(master);
  AudioBus* bus = Audio_FindBus(p.buses, p.mixer, name);
  return bus ? bus : master;
}

}  // namespace

void AudioPreview_Select(State& s, int64_t asset) {
  if (asset < 0 || asset >= int64_t(s.project.assets.size())) return;
  const AssetDef& a = s.project.assets[size_t(asset)];
  if (a.kind != AssetKind::Audio && a.kind != AssetKind::Music) return;
  Player& p = player();
  std::string why = loadFile(p, JoinPath(s.project.folder, a.path));
  if (why.empty()) return;
  if (!p.mixer)
    logLine(s, LogLevel::Error, fmt::format("Sound preview: {}", why));
  else
    logLine(s, LogLevel::Error, fmt::format("Couldn't load {}: {}", a.path, why));
}

void AudioPreview_PlayFile(State& s, const std::string& joined, const AudioPreviewSettings& o) {
  Player& p = player();
  std::string why = loadFile(p, joined);
  if (!why.empty() || !p.track) {
    logLine(s, LogLevel::Warning, fmt::format("Preview: {}", why.empty() ? "no audio track" : why));
    return;
  }
  MIX_StopTrack(p.track, 0);
  AudioBus* bus = routeBus(p, s, o.bus);
  // As a game plays it: a bus other than Master scales and pans the track,
  // Master's gains apply to the whole mix.
  float gain = std::max(finiteOr(o.volume, 1), 0.0f);
  const float pan = std::clamp(finiteOr(o.pan, 0), -1.0f, 1.0f);
  MIX_StereoGains stereo{std::min(1.0f, 1.0f - pan), std::min(1.0f, 1.0f + pan)};
  if (bus && bus->name != "Master") {
    gain *= bus->mute ? 0.0f : std::max(bus->volume, 0.0f);
    stereo.left *= std::min(1.0f, 1.0f - bus->pan);
    stereo.right *= std::min(1.0f, 1.0f + bus->pan);
  }
  p.routed = bus ? bus->name : std::string();
  MIX_SetTrackGroup(p.track, bus ? bus->group : nullptr);
  MIX_SetTrackGain(p.track, gain);
  MIX_SetTrackStereo(p.track, &stereo);
  MIX_SetTrackFrequencyRatio(p.track, std::clamp(finiteOr(o.pitch, 1), 0.01f, 100.0f));
  MIX_SetTrackAudio(p.track, p.audio);
  MIX_PlayTrack(p.track, MIX_PlayOptions{});
}

void AudioPreview_Play(State& s) {
  Player& p = player();
  if (!p.audio || !p.track) {
    logLine(s, LogLevel::Warning, "Play sound preview: select a sound in the browser first");
    return;
  }
  MIX_StopTrack(p.track, 0);
  const MIX_StereoGains centre{1, 1};
  MIX_SetTrackGroup(p.track, nullptr);
  MIX_SetTrackGain(p.track, 1);
  MIX_SetTrackStereo(p.track, &centre);
  MIX_SetTrackFrequencyRatio(p.track, 1);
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
  Audio_ReleaseBuses(p.buses, p.mixer);
  if (p.mixer) MIX_DestroyMixer(p.mixer);
  p = Player{};
}

}  // namespace ambervane_editor
