// Audio buses: volume, pan, mute, a level meter and a chain of up to eight
// effects (low-pass, high-pass, echo, reverb) run on each bus's mixed signal
// by the mixing thread. The UI thread changes chains and gains; the mixing
// thread never waits for it (see AudioEffectChain).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/mixer/mixer.h"
#include "engine/records/project_records.h"

namespace ambervane {

// AudioEffect and AudioEffectKind are the project's records: what a bus's
// chain runs is what the project file holds.
struct AudioEffectLimit {
  const char* field;
  float lo, hi;
};
inline constexpr AudioEffectLimit AUDIO_EFFECT_LIMITS[] = {
    {"cutoff", 20.0f, 20000.0f}, {"resonance", 0.3f, 10.0f}, {"delay", 0.01f, 2.0f}, {"feedback", 0.0f, 0.95f},
    {"roomSize", 0.0f, 1.0f},    {"damping", 0.0f, 1.0f},    {"mix", 0.0f, 1.0f},
};

// The effect with every parameter inside its limits (a NaN roomSize, damping
// or mix becomes 0; a NaN cutoff stays NaN, which the filter runs at 0.45 of
// the sample rate; other NaNs take the lower limit).
AudioEffect AudioEffect_Clamped(const AudioEffect& e);

inline constexpr int kMaxBusEffects = 8;
inline constexpr int kEchoLineSamples = 192000;
inline constexpr int kCombLength = 4923;
inline constexpr int kAllpassLength = 1738;

struct Biquad {
  float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  float x1[2] = {0, 0}, x2[2] = {0, 0}, y1[2] = {0, 0}, y2[2] = {0, 0};
};

struct ReverbTanks {
  float comb[2][8][kCombLength];
  int combAt[2][8];
  float combStore[2][8];
  float allpass[2][4][kAllpassLength];
  int allpassAt[2][4];
};

struct EffectState {
  Biquad filter;
  struct {
    float cutoff = -1, resonance = -1, rate = -1;
    AudioEffectKind kind = AudioEffectKind::LowPass;
  } coefficientsFor;
  std::vector<float> echo[2];
  int cursor = 0;
  std::unique_ptr<ReverbTanks> reverb;
};

// The chain's lock is a flag both threads share: the UI thread spins on it
// only to copy effects and swap state pointers (it allocates and frees
// outside); the mixing thread only tries it and passes a block through
// unprocessed when it is taken.
struct AudioEffectChain {
  std::atomic_flag lock = ATOMIC_FLAG_INIT;
  AudioEffect effects[kMaxBusEffects];
  int count = 0;
  EffectState* states[kMaxBusEffects] = {};
  float rate = 0.0f;
  ~AudioEffectChain();
};

struct AudioMeter {
  std::atomic<uint32_t> peakLeft{0}, peakRight{0};  // f32 bits
  std::atomic<uint32_t> gainLeft{0}, gainRight{0};  // f32 bits, applied by the final mix
  bool applyGains = false;
  AudioEffectChain* effects = nullptr;
};

struct AudioBus {
  std::string name;
  float volume = 1.0f;
  float pan = 0.0f;
  bool mute = false;
  MIX_Group* group = nullptr;
  std::unique_ptr<AudioMeter> meter;
  std::unique_ptr<AudioEffectChain> effects;
};

// A list of buses and the mixer they play on: a game's (Audio_GetBus with the
// game) or the editor preview's.
//
// The bus of that name, Master for an empty name, null when none has it. The
// first call on an empty list sets up Master (and its groups and callbacks
// when there is a mixer).
AudioBus* Audio_FindBus(std::vector<AudioBus>& buses, MIX_Mixer* mixer, std::string_view name);
void Audio_SetBuses(std::vector<AudioBus>& buses, MIX_Mixer* mixer);
// Adds a bus (meter, chain and, with a mixer, its group and callback).
AudioBus* Audio_AddBus(std::vector<AudioBus>& buses, MIX_Mixer* mixer, std::string_view name, float volume, float pan,
                       bool mute);
// Stores Master's gains in its meter from its volume, pan and mute.
void Audio_UpdateMasterGains(AudioBus* master);
// Releases the groups and callbacks of every bus (before the mixer goes).
void Audio_ReleaseBuses(std::vector<AudioBus>& buses, MIX_Mixer* mixer);

void AudioEffects_Set(AudioEffectChain* chain, const AudioEffect* effects, int count);
void AudioEffects_SetOne(AudioEffectChain* chain, int index, const AudioEffect& effect);

void audioMeterMeasure(AudioMeter* meter, const MIX_AudioSpec* audioFormat, float* samples, int count, bool final);
void groupMixed(void* userdata, MIX_Group* group, const MIX_AudioSpec* audioFormat, float* pcm, int samples);
void mixerMixed(void* userdata, MIX_Mixer* mixer, const MIX_AudioSpec* audioFormat, float* pcm, int samples);

// Takes a peak with an exchange against 0: the largest level since last read.
float AudioMeter_TakePeak(std::atomic<uint32_t>& peak);
float AudioMeter_Load(const std::atomic<uint32_t>& word);

// The tag that ties one music player's tracks together.
std::string musicTag(std::string_view playerId);

}  // namespace ambervane
