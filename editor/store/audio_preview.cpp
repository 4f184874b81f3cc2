// The audio preview player: one mixer on the audio device, made when a
// sound is first loaded, one track in one group standing for the bus the
// sound is routed to, and Master's chain on the whole mix.
#include "editor/store/audio_preview.h"

#include <fmt/format.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "editor/store/console_log.h"
#include "engine/core/join_path.h"
#include "engine/core/log.h"
#include "engine/mixer/audio_bus.h"
#include "engine/mixer/mixer.h"

namespace ambervane_editor {

namespace {

using namespace ambervane;

// An effect list last given to a chain.
struct Applied {
  AudioEffect effects[kMaxBusEffects] = {};
  int count = 0;
};

// The routing asked for: kept while no mixer is open, so the first load
// sets the chains up as the project has them.
struct Routing {
  std::string bus;
  float busGain = 1;
  float busPan[2] = {1, 1};
  float masterGain = 1, masterPan = 0;
  bool masterMute = false;
  Applied busEffects, masterEffects;
};

struct Player {
  MIX_Mixer* mixer = nullptr;
  MIX_Track* track = nullptr;
  MIX_Audio* audio = nullptr;
  std::string path;
  int64_t lengthMs = 0;
  int freq = 48000;
  // Frames per second of the loaded sound: the mixer's for a decoded one,
  // the file's own for a streamed one.
  int audioFreq = 48000;
  float soundGain = 1, soundPan = 0, pitch = 1;
  // [0] Master: its chain, meter and gains run on the whole mix; [1] the
  // routed bus: the track's group, its chain and meter.
  std::vector<AudioBus> buses;
  Routing routing;
  Applied busApplied, masterApplied;
  // Opening the device failed; loads fail at once until the device setting
  // changes or an output device is added.
  bool unavailable = false;
  int openAttempts = 0;
};

// Set from whatever thread SDL reports output devices on; the UI thread
// takes them before it uses the device.
std::atomic<bool> outputAdded{false}, outputRemoved{false};

// A sound whose decoded copy would take more than this (about 87 s of
// 48 kHz stereo) plays from its file instead, when its file can be read in
// place, so selecting a long recording neither holds the editor up while it
// decodes nor fills its memory.
constexpr double kWholeDecodeLimitBytes = 32.0 * 1024 * 1024;

int watchDevices(void*, SDL_Event* e) {
  if (e->type == SDL_AUDIODEVICEADDED && !e->adevice.iscapture) outputAdded = true;
  if (e->type == SDL_AUDIODEVICEREMOVED && !e->adevice.iscapture) outputRemoved = true;
  return 1;
}

void watchOnce() {
  static const bool added = (SDL_AddEventWatch(watchDevices, nullptr), true);
  (void)added;
}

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

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

bool sameEffect(const AudioEffect& a, const AudioEffect& b) {
  return a.kind == b.kind && a.bypass == b.bypass && a.cutoff == b.cutoff && a.resonance == b.resonance &&
         a.delay == b.delay && a.feedback == b.feedback && a.roomSize == b.roomSize && a.damping == b.damping &&
         a.mix == b.mix;
}

// Brings one chain up to an effect list: nothing when equal; parameters
// changed in place when the kinds stay; otherwise a fresh chain.
void setEffects(AudioEffectChain* chain, Applied& applied, const Applied& want) {
  const int count = std::clamp(want.count, 0, kMaxBusEffects);
  bool equal = count == applied.count, sameKinds = count == applied.count && count > 0;
  for (int i = 0; i < count && (equal || sameKinds); ++i) {
    equal = equal && sameEffect(want.effects[i], applied.effects[i]);
    sameKinds = sameKinds && want.effects[i].kind == applied.effects[i].kind;
  }
  if (equal) return;
  if (sameKinds) {
    for (int i = 0; i < count; ++i) AudioEffects_SetOne(chain, i, want.effects[i]);
  } else {
    AudioEffects_Set(chain, want.effects, count);
  }
  applied = Applied{};
  std::copy(want.effects, want.effects + count, applied.effects);
  applied.count = count;
}

void applyTrack(Player& p) {
  if (!p.track) return;
  float sound[2];
  Audio_PanGains(p.soundPan, sound);
  const MIX_StereoGains stereo{p.routing.busPan[0] * sound[0], p.routing.busPan[1] * sound[1]};
  MIX_SetTrackGain(p.track, p.soundGain * p.routing.busGain);
  MIX_SetTrackStereo(p.track, &stereo);
  MIX_SetTrackFrequencyRatio(p.track, p.pitch);
}

// The asked routing on the open mixer's chains and gains.
void applyRouting(Player& p) {
  applyTrack(p);
  if (p.buses.size() < 2) return;
  AudioBus& master = p.buses[0];
  master.volume = p.routing.masterGain;
  master.pan = p.routing.masterPan;
  master.mute = p.routing.masterMute;
  Audio_UpdateMasterGains(&master);
  setEffects(p.buses[1].effects.get(), p.busApplied, p.routing.busEffects);
  setEffects(master.effects.get(), p.masterApplied, p.routing.masterEffects);
}

// The output device the settings name (empty: the system's default).
std::string& previewDevice() {
  static std::string name;
  return name;
}

void closeMixer(Player& p) {
  unload(p);
  if (p.track) MIX_DestroyTrack(p.track);
  Audio_ReleaseBuses(p.buses, p.mixer);
  if (p.mixer) MIX_DestroyMixer(p.mixer);
  p.track = nullptr;
  p.mixer = nullptr;
  p.buses.clear();
}

// What SDL said about output devices since the last look: the open one
// gone closes the preview; one added lets a failed opening be tried again.
void takeDeviceNews(Player& p) {
  if (outputRemoved.exchange(false) && p.mixer) {
    Log_Warn("Audio preview: the output device went away; the next sound opens the output there is then");
    closeMixer(p);
    MIX_DeviceLost();
  }
  if (outputAdded.exchange(false) && p.unavailable) {
    Log_Info("Audio preview: an output device was added; the next sound tries it");
    p.unavailable = false;
  }
}

// The mixer, the track and the two buses, made on first use. False when
// there is no audio device; a failed opening is remembered.
bool ensureMixer(Player& p) {
  watchOnce();
  takeDeviceNews(p);
  if (p.mixer) return true;
  if (p.unavailable) return false;
  ++p.openAttempts;
  p.mixer = MIX_CreateMixerDevice(previewDevice());
  for (const MIX_OpenNote& note : MIX_TakeOpenNotes()) {
    if (note.warning)
      Log_Warn("{}", note.text);
    else
      Log_Info("{}", note.text);
  }
  if (!p.mixer) {
    Log_Warn("Audio preview unavailable: {}", MIX_GetError());
    p.unavailable = true;
    return false;
  }
  MIX_AudioSpec format;
  if (MIX_GetMixerFormat(p.mixer, &format)) p.freq = format.freq;
  p.track = MIX_CreateTrack(p.mixer);
  Audio_SetBuses(p.buses, p.mixer);
  AudioBus* bus = Audio_AddBus(p.buses, p.mixer, "", 1, 0, false);
  MIX_SetTrackGroup(p.track, bus->group);
  p.busApplied = p.masterApplied = Applied{};
  applyRouting(p);
  // The device's mixing thread must stop before the process tears down.
  static const bool closesAtExit = (std::atexit(AudioPreview_Shutdown), true);
  (void)closesAtExit;
  return true;
}

// The file as a sound read while it plays, when it can be read in place and
// is too long to decode whole; else null.
MIX_Audio* streamedWhenLong(const Player& p, const std::string& joined) {
  MIX_Audio* a = MIX_LoadAudioStreamed(joined.c_str());
  MIX_AudioSpec format;
  if (!a || !MIX_GetAudioFormat(a, &format)) return nullptr;
  const double decodedBytes =
      double(MIX_GetAudioDuration(a)) * p.freq / format.freq * MIX_AudioSpec{}.channels * sizeof(float);
  if (decodedBytes > kWholeDecodeLimitBytes) return a;
  MIX_DestroyAudio(a);
  return nullptr;
}

// Loads the joined path in place of the loaded sound; the reason when it
// can't, else empty.
std::string loadFile(Player& p, const std::string& joined) {
  if (p.audio && p.path == joined) return {};
  unload(p);
  if (!ensureMixer(p)) return "No audio device available";
  p.audio = streamedWhenLong(p, joined);
  if (!p.audio) p.audio = MIX_LoadAudio(p.mixer, joined.c_str(), true);
  if (!p.audio) return MIX_GetError();
  MIX_AudioSpec format;
  p.audioFreq = MIX_GetAudioFormat(p.audio, &format) ? format.freq : p.freq;
  p.lengthMs = p.audioFreq > 0 ? MIX_GetAudioDuration(p.audio) * 1000 / p.audioFreq : 0;
  p.path = joined;
  return {};
}

void setSettings(Player& p, float gain, float pitch, float pan) {
  p.soundGain = std::max(finiteOr(gain, 1), 0.0f);
  p.soundPan = std::clamp(finiteOr(pan, 0), -1.0f, 1.0f);
  p.pitch = std::clamp(finiteOr(pitch, 1), 0.01f, 100.0f);
  applyTrack(p);
}

void playLoaded(Player& p) {
  MIX_StopTrack(p.track, 0);
  MIX_SetTrackAudio(p.track, p.audio);
  MIX_PlayTrack(p.track, MIX_PlayOptions{});
}

Applied effectsOf(const BusDef& b) {
  Applied a;
  a.count = int(std::clamp<int64_t>(b.effectCount, 0, kMaxBusEffects));
  std::copy(b.effects.begin(), b.effects.begin() + a.count, a.effects);
  return a;
}

}  // namespace

void Audio_PanGains(float pan, float out[2]) {
  if (std::isnan(pan)) {
    out[0] = out[1] = 1;
    return;
  }
  const float p = std::clamp(pan, -1.0f, 1.0f);
  out[0] = std::min(1.0f, 1.0f - p);
  out[1] = std::min(1.0f, 1.0f + p);
}

AudioPreviewStatus AudioPreview_Status() {
  Player& p = player();
  takeDeviceNews(p);
  AudioPreviewStatus st;
  st.loaded = p.audio != nullptr;
  st.streamed = MIX_AudioIsStreamed(p.audio);
  st.path = p.path;
  st.lengthMs = p.lengthMs;
  if (p.track && p.audio && MIX_TrackPlaying(p.track)) {
    st.playing = true;
    int64_t frame = MIX_GetTrackPlaybackPosition(p.track);
    st.positionMs = frame > 0 && p.audioFreq > 0 ? frame * 1000 / p.audioFreq : 0;
  }
  st.busEffects = p.busApplied.count;
  st.masterEffects = p.masterApplied.count;
  st.routedBus = p.routing.bus;
  st.open = p.mixer != nullptr;
  st.unavailable = p.unavailable;
  st.openAttempts = p.openAttempts;
  return st;
}

std::string AudioPreview_RoutedBus() { return player().routing.bus; }

AudioPreviewPeaks AudioPreview_TakePeaks() {
  Player& p = player();
  AudioPreviewPeaks r;
  if (p.buses.size() < 2) return r;
  AudioMeter* master = p.buses[0].meter.get();
  AudioMeter* bus = p.buses[1].meter.get();
  r.master[0] = AudioMeter_TakePeak(master->peakLeft);
  r.master[1] = AudioMeter_TakePeak(master->peakRight);
  r.bus[0] = AudioMeter_TakePeak(bus->peakLeft);
  r.bus[1] = AudioMeter_TakePeak(bus->peakRight);
  return r;
}

void Mixer_RoutePreview(const State& s, std::string_view name) {
  Player& p = player();
  const std::vector<BusDef>& buses = s.project.buses;
  Routing r;
  if (!buses.empty()) {
    const BusDef& m = buses[0];
    r.masterMute = m.mute;
    r.masterGain = std::max(finiteOr(m.volume, 1), 0.0f);
    r.masterPan = finiteOr(m.pan, 0);
    r.masterEffects = effectsOf(m);
  }
  // Among the buses after Master, the last of that name byte for byte; an
  // empty, "Master" or unknown name plays through Master alone.
  const BusDef* found = nullptr;
  for (size_t i = 1; i < buses.size(); ++i)
    if (!name.empty() && buses[i].name == name) found = &buses[i];
  if (found) {
    r.bus = found->name;
    r.busGain = found->mute ? 0.0f : std::max(finiteOr(found->volume, 1), 0.0f);
    Audio_PanGains(finiteOr(found->pan, 0), r.busPan);
    r.busEffects = effectsOf(*found);
  }
  p.routing = std::move(r);
  applyRouting(p);
}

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
  setSettings(p, o.volume, o.pitch, o.pan);
  Mixer_RoutePreview(s, o.bus);
  playLoaded(p);
}

void AudioPreview_Play(State& s) {
  Player& p = player();
  if (!p.audio || !p.track) {
    logLine(s, LogLevel::Warning, "Play sound preview: select a sound in the browser first");
    return;
  }
  setSettings(p, 1, 1, 0);
  Mixer_RoutePreview(s, "");
  playLoaded(p);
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
  closeMixer(p);
  const int attempts = p.openAttempts;
  p = Player{};
  p.openAttempts = attempts;
}

void AudioPreview_SetDevice(const std::string& name) {
  if (previewDevice() == name) return;
  previewDevice() = name;
  // The next sound opens the mixer on the new device, which is tried even
  // when the last one failed.
  AudioPreview_Shutdown();
}

}  // namespace ambervane_editor
