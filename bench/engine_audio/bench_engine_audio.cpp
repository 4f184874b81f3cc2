// The full mix of a busy game: 8 buses, each with a chain of 4 effects, and
// 32 playing tracks, rendered in 1,024-frame stereo blocks at 48 kHz. Prints
// the time per block against the block's real time.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/mixer/audio_bus.h"

using namespace ambervane;

int main() {
  const int rate = 48000, block = 1024, blocks = 2000;
  MIX_Mixer* mixer = MIX_CreateMixer(MIX_AudioSpec{rate, 2});
  std::vector<AudioBus> buses;
  Audio_FindBus(buses, mixer, "");
  for (int b = 1; b < 8; ++b) Audio_AddBus(buses, mixer, "Bus" + std::to_string(b), 0.8f, 0.0f, false);
  for (AudioBus& b : buses) {
    AudioEffect chain[4] = {AUDIO_EFFECT_DEFAULTS, AUDIO_EFFECT_DEFAULTS, AUDIO_EFFECT_DEFAULTS, AUDIO_EFFECT_DEFAULTS};
    chain[0].kind = AudioEffectKind::LowPass;
    chain[0].cutoff = 4000;
    chain[1].kind = AudioEffectKind::HighPass;
    chain[1].cutoff = 80;
    chain[2].kind = AudioEffectKind::Echo;
    chain[3].kind = AudioEffectKind::Reverb;
    AudioEffects_Set(b.effects.get(), chain, 4);
  }
  std::vector<float> tone(static_cast<size_t>(rate) * 2 * 3);
  for (size_t i = 0; i < tone.size() / 2; ++i) tone[2 * i] = tone[2 * i + 1] = 0.1f * std::sin(i * 0.05f);
  MIX_Audio* audio = MIX_CreateAudioFromFrames(tone.data(), rate * 3, 2, rate);
  for (int t = 0; t < 32; ++t) {
    MIX_Track* track = MIX_CreateTrack(mixer);
    MIX_SetTrackAudio(track, audio);
    MIX_SetTrackFrequencyRatio(track, 0.9f + 0.01f * t);
    MIX_SetTrackGroup(track, buses[t % 8].group);
    MIX_PlayTrack(track, MIX_PlayOptions{-1, 0, 0});
  }
  std::vector<float> out(static_cast<size_t>(block) * 2);
  std::vector<double> times;
  for (int i = 0; i < blocks; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    MIX_Generate(mixer, out.data(), block);
    auto t1 = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  std::sort(times.begin(), times.end());
  const double realUs = 1e6 * block / rate;
  const double median = times[times.size() / 2], p95 = times[times.size() * 95 / 100];
  std::printf("full mix, 8 buses x 4 effects, 32 tracks, %d-frame stereo block at %d Hz\n", block, rate);
  std::printf("  median %.1f us, p95 %.1f us per block; block real time %.1f us\n", median, p95, realUs);
  std::printf("  ratio: median %.2f %%, p95 %.2f %% of real time (goal < 5 %%)\n", 100 * median / realUs,
              100 * p95 / realUs);
  Audio_ReleaseBuses(buses, mixer);
  MIX_DestroyAudio(audio);
  MIX_DestroyMixer(mixer);
  return 0;
}
