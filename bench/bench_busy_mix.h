// The mix of a busy game, shared by the engine's and the editor's audio
// benches: 8 buses, each with a chain of 4 effects (low-pass, high-pass,
// echo, reverb), and 32 looping tracks spread over them, on a memory mixer
// at 48 kHz stereo.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "engine/mixer/audio_bus.h"

namespace bench {

struct BusyMix {
  static constexpr int kRate = 48000;
  ambervane::MIX_Mixer* mixer = nullptr;
  ambervane::MIX_Audio* audio = nullptr;
  std::vector<ambervane::AudioBus> buses;

  BusyMix() {
    using namespace ambervane;
    mixer = MIX_CreateMixer(MIX_AudioSpec{kRate, 2});
    Audio_FindBus(buses, mixer, "");
    for (int b = 1; b < 8; ++b) Audio_AddBus(buses, mixer, "Bus" + std::to_string(b), 0.8f, 0.0f, false);
    for (AudioBus& b : buses) {
      AudioEffect chain[4] = {AUDIO_EFFECT_DEFAULTS, AUDIO_EFFECT_DEFAULTS, AUDIO_EFFECT_DEFAULTS,
                              AUDIO_EFFECT_DEFAULTS};
      chain[0].kind = AudioEffectKind::LowPass;
      chain[0].cutoff = 4000;
      chain[1].kind = AudioEffectKind::HighPass;
      chain[1].cutoff = 80;
      chain[2].kind = AudioEffectKind::Echo;
      chain[3].kind = AudioEffectKind::Reverb;
      AudioEffects_Set(b.effects.get(), chain, 4);
    }
    std::vector<float> tone(size_t(kRate) * 2 * 3);
    for (size_t i = 0; i < tone.size() / 2; ++i) tone[2 * i] = tone[2 * i + 1] = 0.1f * std::sin(float(i) * 0.05f);
    audio = MIX_CreateAudioFromFrames(tone.data(), kRate * 3, 2, kRate);
    for (int t = 0; t < 32; ++t) {
      MIX_Track* track = MIX_CreateTrack(mixer);
      MIX_SetTrackAudio(track, audio);
      MIX_SetTrackFrequencyRatio(track, 0.9f + 0.01f * float(t));
      MIX_SetTrackGroup(track, buses[size_t(t % 8)].group);
      MIX_PlayTrack(track, MIX_PlayOptions{-1, 0, 0});
    }
  }
  ~BusyMix() {
    ambervane::Audio_ReleaseBuses(buses, mixer);
    ambervane::MIX_DestroyAudio(audio);
    ambervane::MIX_DestroyMixer(mixer);
  }
  BusyMix(const BusyMix&) = delete;
  BusyMix& operator=(const BusyMix&) = delete;
};

}  // namespace bench
