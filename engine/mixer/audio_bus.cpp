// Audio buses: setup and lookup, effect chains swapped from the UI thread,
// and the post-mix callbacks that run effects, apply Master's gains and
// measure peaks on the mixing thread.
#include "engine/mixer/audio_bus.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <thread>

namespace ambervane {
namespace {

// NaN is tested first because std::clamp would hand it back unchanged; an infinity simply ends at
// lo or hi. nanValue is returned as given, so a caller may pass NAN through.
float clampField(float v, float lo, float hi, float nanValue) {
  if (std::isnan(v)) return nanValue;
  return std::clamp(v, lo, hi);
}

// Floats travel between the threads as their bits in a 32-bit atomic; AudioMeter_Load is the
// reverse.
void storeF32(std::atomic<uint32_t>& word, float v) { word.store(std::bit_cast<uint32_t>(v)); }

// Waits until the flag was clear. The acquire here pairs with the release in unlockChain, so the
// holder sees everything the previous holder wrote to the chain.
void lockChain(AudioEffectChain* c) {
  while (c->lock.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
}
void unlockChain(AudioEffectChain* c) { c->lock.clear(std::memory_order_release); }

// Gives an effect only the memory its kind needs. A filter's state keeps empty echo lines and no
// tanks, which runEcho and runReverb test for. It allocates, so it is called before the chain is
// locked.
EffectState* newState(AudioEffectKind kind) {
  auto* s = new EffectState;
  if (kind == AudioEffectKind::Echo) {
    // Lines are made at full length whatever the delay, so a later change of delay needs no
    // allocation: 192000 samples hold 2 s at 96 kHz.
    s->echo[0].assign(kEchoLineSamples, 0.0f);
    s->echo[1].assign(kEchoLineSamples, 0.0f);
  } else if (kind == AudioEffectKind::Reverb) {
    s->reverb = std::make_unique<ReverbTanks>();
    std::memset(s->reverb.get(), 0, sizeof(ReverbTanks));
  }
  return s;
}

// Silences an effect in place, without allocating, since audioMeterMeasure calls it while mixing.
void resetState(EffectState* s) {
  s->filter = Biquad{};
  // Back to -1, which no clamped cutoff or real rate equals, so filterReady recomputes the
  // coefficients just zeroed above; with zeros the filter would output silence.
  s->coefficientsFor = {};
  for (auto& line : s->echo) std::fill(line.begin(), line.end(), 0.0f);
  s->cursor = 0;
  if (s->reverb) std::memset(s->reverb.get(), 0, sizeof(ReverbTanks));
}

void setupGroup(MIX_Mixer* mixer, AudioBus& bus) {
  if (!mixer || bus.group) return;
  bus.group = MIX_CreateGroup(mixer);
  // The callback keeps a raw pointer to the meter. The meter is on the heap, so its address holds
  // when the vector moves its buses.
  if (bus.group) MIX_SetGroupPostMixCallback(bus.group, groupMixed, bus.meter.get());
}

// --- effects ------------------------------------------------------------------

// Works out the filter's coefficients again when its effect or the rate
// changed.
void filterReady(const AudioEffect& e, EffectState* s, float rate) {
  auto& cf = s->coefficientsFor;
  // Compared as bits: a NaN cutoff is a value like any other here, and NaN
  // never equals itself, so it would recompute the coefficients every block.
  if (std::bit_cast<uint32_t>(cf.cutoff) != std::bit_cast<uint32_t>(e.cutoff) || cf.resonance != e.resonance ||
      cf.rate != rate || cf.kind != e.kind) {
    // Keeps the cutoff below half the sample rate: at 44100 Hz the limit is 19845, so a cutoff of
    // 20000 runs at 19845; at 48000 Hz it is 21600 and 20000 passes.
    const float limit = 0.45f * rate;
    // std::min(NaN, limit) would give NaN, hence the separate test.
    const float f = std::isnan(e.cutoff) ? limit : std::min(e.cutoff, limit);
    // Worked in double because 1 - cos(w) is tiny at low cutoffs: 20 Hz at 48000 Hz gives about
    // 3.4e-6.
    const double w = 2.0 * std::numbers::pi * f / rate;
    const double alpha = std::sin(w) / (2.0 * e.resonance);
    const double c = std::cos(w);
    double b0, b1, b2;
    if (e.kind == AudioEffectKind::LowPass) {
      // The b terms sum to 2(1 - c), as do the a terms, so a constant signal passes at gain 1. In
      // the high-pass below they sum to 0, which removes it.
      b0 = b2 = (1 - c) / 2;
      b1 = 1 - c;
    } else {
      b0 = b2 = (1 + c) / 2;
      b1 = -(1 + c);
    }
    const double a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
    Biquad& q = s->filter;
    // Everything is divided by a0, so the recurrence needs no division per sample. Only
    // coefficients are replaced: the filter's past samples stay, and a moving cutoff doesn't
    // restart it.
    q.b0 = static_cast<float>(b0 / a0);
    q.b1 = static_cast<float>(b1 / a0);
    q.b2 = static_cast<float>(b2 / a0);
    q.a1 = static_cast<float>(a1 / a0);
    q.a2 = static_cast<float>(a2 / a0);
    // Records the cutoff asked for, not the limited f, since that is what the next block compares.
    cf.cutoff = e.cutoff;
    cf.resonance = e.resonance;
    cf.rate = rate;
    cf.kind = e.kind;
  }
}

// One filter's recurrence on one channel, its coefficients and state in
// locals: the samples written could otherwise be them, for all the compiler
// knows, and each would be read again per sample.
struct FilterRun {
  float b0, b1, b2, a1, a2, x1, x2, y1, y2;
  FilterRun(const Biquad& q, int ch)
      : b0(q.b0), b1(q.b1), b2(q.b2), a1(q.a1), a2(q.a2), x1(q.x1[ch]), x2(q.x2[ch]), y1(q.y1[ch]), y2(q.y2[ch]) {}
  float step(float v) {
    const float y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    // The older sample is shifted before the newer one is overwritten; the other order would lose
    // it.
    x2 = x1;
    x1 = v;
    y2 = y1;
    y1 = y;
    return y;
  }
  // Writes back the history alone. Without it the next block would continue from old samples and
  // break the waveform at the block's edge.
  void save(Biquad& q, int ch) const {
    q.x1[ch] = x1;
    q.x2[ch] = x2;
    q.y1[ch] = y1;
    q.y2[ch] = y2;
  }
};

// One filter, or two in a row (the second fed the first's output), over the
// block in one pass: both channels and both filters are chains of the
// recurrence that overlap, each with the arithmetic it has alone.
void runFilters(EffectState* const* states, int count, float* x, int frames, int channels, int used) {
  if (used == 2) {
    // With count 1 the second entry is a copy of the same filter; it is neither stepped nor saved.
    FilterRun left[2] = {{states[0]->filter, 0}, {states[count - 1]->filter, 0}};
    FilterRun right[2] = {{states[0]->filter, 1}, {states[count - 1]->filter, 1}};
    for (int i = 0; i < frames; ++i) {
      // Steps by all the channels though two are filtered, so channels past the second pass
      // unchanged.
      float* f = x + static_cast<size_t>(i) * channels;
      float l = left[0].step(f[0]), r = right[0].step(f[1]);
      if (count == 2) {
        l = left[1].step(l);
        r = right[1].step(r);
      }
      f[0] = l;
      f[1] = r;
    }
    for (int k = 0; k < count; ++k) {
      left[k].save(states[k]->filter, 0);
      right[k].save(states[k]->filter, 1);
    }
    return;
  }
  // Reached with one channel in use, as the caller passes at most 2.
  for (int ch = 0; ch < used; ++ch) {
    FilterRun run[2] = {{states[0]->filter, ch}, {states[count - 1]->filter, ch}};
    for (int i = 0; i < frames; ++i) {
      float& v = x[static_cast<size_t>(i) * channels + ch];
      float y = run[0].step(v);
      if (count == 2) y = run[1].step(y);
      v = y;
    }
    for (int k = 0; k < count; ++k) run[k].save(states[k]->filter, ch);
  }
}

void runEcho(const AudioEffect& e, EffectState* s, float rate, float* x, int frames, int channels, int used) {
  // Empty lines mean the state was made for another kind.
  if (s->echo[0].empty()) return;
  const int len = static_cast<int>(s->echo[0].size());
  // The delay in whole samples: 0.25 s at 48000 Hz is 12000. At 192000 Hz, 2 s would be 384000 and
  // is held to len - 1.
  const double nd = std::trunc(static_cast<double>(e.delay) * rate);
  const int n = static_cast<int>(std::clamp(nd, 1.0, static_cast<double>(len - 1)));
  // The cursor stays in [0, len) and 1 <= n < len, so the read position is
  // the cursor less n, wrapped once: no division per sample.
  const float feedback = e.feedback, mix = e.mix;
  float* line[2] = {s->echo[0].data(), s->echo[1].data()};
  int cursor = s->cursor;
  for (int i = 0; i < frames; ++i) {
    int read = cursor - n;
    if (read < 0) read += len;
    // Both channels share one cursor, so it moves on only after each has been read and written.
    for (int ch = 0; ch < used; ++ch) {
      float& v = x[i * channels + ch];
      const float d = line[ch][read];
      // The line stores the input plus the fed-back echo, while the output keeps the dry signal at
      // full level. With feedback and mix at 0.5, a single 1 comes out as 1, then 0.5 after n
      // samples, then 0.25 after 2n.
      line[ch][cursor] = v + feedback * d;
      v = v + mix * d;
    }
    if (++cursor == len) cursor = 0;
  }
  s->cursor = cursor;
}

// Delay lengths in samples at 44100 Hz, converted to the running rate by scaledLength.
constexpr int kCombBase[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllpassBase[4] = {556, 441, 341, 225};

// 1116 at 48000 Hz gives 1214. The upper bound keeps indexes inside the fixed arrays; up to 132300
// Hz it changes nothing, the longest allpass being (556 + 23) * 3 = 1737.
int scaledLength(int base, float rate, int maxLen) {
  const double v = std::trunc(static_cast<double>(base) * rate / 44100.0);
  return static_cast<int>(std::clamp(v, 1.0, static_cast<double>(maxLen)));
}

void runReverb(const AudioEffect& e, EffectState* s, float rate, float* x, int frames, int channels, int used) {
  ReverbTanks* t = s->reverb.get();
  if (!t) return;
  // Room size 0 to 1 maps to a feedback of 0.7 to 0.98, below 1 so the tail dies away.
  const float feedback = e.roomSize * 0.28f + 0.7f;
  const float damp = e.damping * 0.4f;
  // Each sample runs through the eight combs side by side (they are
  // independent of each other given the input, so their recurrences overlap
  // instead of waiting on each other), then the four allpasses in turn:
  // the same arithmetic, in the same order per sample and per comb, as
  // running each stage over the whole block.
  const float mix = e.mix, keep = 1.0f - damp;
  for (int ch = 0; ch < used; ++ch) {
    // The second channel's lines are slightly longer, so the two tails differ even for equal
    // input.
    const int spread = ch == 1 ? 23 : 0;
    int combLen[8], apLen[4], combPos[8], apPos[4];
    float store[8];
    float* comb[8];
    float* allpass[4];
    for (int k = 0; k < 8; ++k) {
      combLen[k] = scaledLength(kCombBase[k] + spread, rate, kCombLength - 1);
      // A saved position outside the current length restarts at 0, keeping the accesses below in
      // range.
      combPos[k] = t->combAt[ch][k] >= combLen[k] ? 0 : t->combAt[ch][k];
      store[k] = t->combStore[ch][k];
      comb[k] = t->comb[ch][k];
    }
    for (int k = 0; k < 4; ++k) {
      apLen[k] = scaledLength(kAllpassBase[k] + spread, rate, kAllpassLength - 1);
      apPos[k] = t->allpassAt[ch][k] >= apLen[k] ? 0 : t->allpassAt[ch][k];
      allpass[k] = t->allpass[ch][k];
    }
    for (int i = 0; i < frames; ++i) {
      float& v = x[static_cast<size_t>(i) * channels + ch];
      // The input is scaled down because the combs build it up: at feedback 0.98 a steady signal
      // grows 1 / (1 - 0.98) = 50 times in each.
      const float input = v, fed = input * 0.015f;
      float acc = 0.0f;
#pragma GCC unroll 8
      for (int k = 0; k < 8; ++k) {
        const float out = comb[k][combPos[k]];
        // A weighted average of the last value and the new one: more damping dulls each pass round
        // the comb without adding gain.
        store[k] = store[k] * damp + out * keep;
        comb[k][combPos[k]] = store[k] * feedback + fed;
        if (++combPos[k] >= combLen[k]) combPos[k] = 0;
        acc += out;
      }
#pragma GCC unroll 4
      for (int k = 0; k < 4; ++k) {
        const float b = allpass[k][apPos[k]];
        // Stores with the incoming acc, so this must come before acc becomes the stage's output.
        allpass[k][apPos[k]] = b * 0.5f + acc;
        acc = b - acc;
        if (++apPos[k] >= apLen[k]) apPos[k] = 0;
      }
      // A crossfade, unlike the echo: mix 0 returns the input, mix 1 leaves the reverb alone.
      v = acc * mix * 3.0f + input * (1.0f - mix);
    }
    for (int k = 0; k < 8; ++k) {
      t->combAt[ch][k] = combPos[k];
      t->combStore[ch][k] = store[k];
    }
    for (int k = 0; k < 4; ++k) t->allpassAt[ch][k] = apPos[k];
  }
}

}  // namespace

AudioEffect AudioEffect_Clamped(const AudioEffect& e) {
  AudioEffect c = e;
  // A NaN cutoff is kept: the filter takes it as its highest frequency.
  c.cutoff = clampField(e.cutoff, 20.0f, 20000.0f, NAN);
  // The lower limit must stay above 0, as filterReady divides by the resonance.
  c.resonance = clampField(e.resonance, 0.3f, 10.0f, 0.3f);
  c.delay = clampField(e.delay, 0.01f, 2.0f, 0.01f);
  // Held under 1 so that the echo's repeats fade instead of growing.
  c.feedback = clampField(e.feedback, 0.0f, 0.95f, 0.0f);
  c.roomSize = clampField(e.roomSize, 0.0f, 1.0f, 0.0f);
  c.damping = clampField(e.damping, 0.0f, 1.0f, 0.0f);
  c.mix = clampField(e.mix, 0.0f, 1.0f, 0.0f);
  return c;
}

// Takes no lock, so the callbacks that use the chain must be gone first, as Audio_ReleaseBuses
// arranges.
AudioEffectChain::~AudioEffectChain() {
  for (EffectState*& s : states) {
    delete s;
    s = nullptr;
  }
}

// Replaces the whole chain. Every state is new, so echoes and reverb tails stop even for effects
// that didn't change. Effects past the eighth are dropped, and a count of 0 or less empties the
// chain.
void AudioEffects_Set(AudioEffectChain* chain, const AudioEffect* effects, int count) {
  if (!chain) return;
  count = std::clamp(count, 0, kMaxBusEffects);
  EffectState* fresh[kMaxBusEffects] = {};
  for (int i = 0; i < count; ++i) fresh[i] = newState(effects[i].kind);
  EffectState* old[kMaxBusEffects];
  lockChain(chain);
  std::copy(std::begin(chain->states), std::end(chain->states), old);
  for (int i = 0; i < kMaxBusEffects; ++i) {
    chain->effects[i] = i < count ? AudioEffect_Clamped(effects[i]) : AudioEffect{};
    chain->states[i] = fresh[i];
  }
  chain->count = count;
  unlockChain(chain);
  // Freed after unlocking: the mixing thread touches states only while it holds the lock, so none
  // of these is still in use.
  for (EffectState* s : old) delete s;
}

// A change within the same kind keeps the running state, so tails carry on; another kind needs a
// different state and goes through AudioEffects_Set. An index outside the chain is ignored.
void AudioEffects_SetOne(AudioEffectChain* chain, int index, const AudioEffect& effect) {
  if (!chain) return;
  lockChain(chain);
  if (index < 0 || index >= chain->count) {
    unlockChain(chain);
    return;
  }
  if (chain->effects[index].kind == effect.kind) {
    chain->effects[index] = AudioEffect_Clamped(effect);
    unlockChain(chain);
    return;
  }
  AudioEffect copy[kMaxBusEffects];
  const int count = chain->count;
  std::copy(chain->effects, chain->effects + count, copy);
  // Must come before AudioEffects_Set, which takes the same lock and would spin forever. Chains
  // are expected to be edited from one thread: an edit made between the two locks would be
  // overwritten.
  unlockChain(chain);
  copy[index] = effect;
  AudioEffects_Set(chain, copy, count);
}

// Runs the effects, then the gains if final, then measures, so peaks show the signal as it leaves.
// `count` is samples over all channels, not frames.
void audioMeterMeasure(AudioMeter* meter, const MIX_AudioSpec* audioFormat, float* samples, int count, bool final) {
  if (!meter || !samples || count <= 0 || !audioFormat) return;
  const int channels = std::max(audioFormat->channels, 1);
  const int frames = count / channels;
  AudioEffectChain* chain = meter->effects;
  // Tries the lock once and never waits. When it is taken the effects are skipped for this block,
  // but gains and peaks still run.
  if (chain && audioFormat->freq > 0 && !chain->lock.test_and_set(std::memory_order_acquire)) {
    const float rate = static_cast<float>(audioFormat->freq);
    // Delay contents from another rate would play at the wrong time and pitch. A rate of 0 means
    // the chain hasn't run yet, so there is nothing to clear.
    if (chain->rate != rate && chain->rate != 0.0f) {
      for (int i = 0; i < chain->count; ++i)
        if (chain->states[i]) resetState(chain->states[i]);
    }
    chain->rate = rate;
    const int used = std::min(channels, 2);
    for (int i = 0; i < chain->count; ++i) {
      const AudioEffect& e = chain->effects[i];
      EffectState* s = chain->states[i];
      // A bypassed effect's state stands still, so its old tail resumes when it is switched back
      // on.
      if (e.bypass || !s) continue;
      switch (e.kind) {
        case AudioEffectKind::LowPass:
        case AudioEffectKind::HighPass: {
          // A filter that runs right after this one (a low-pass and a
          // high-pass make a band) goes in the same pass.
          filterReady(e, s, rate);
          EffectState* pair[2] = {s, nullptr};
          int count = 1;
          // Only the direct neighbour can join: a bypassed effect between two filters keeps them
          // in separate passes, and three filters run as two and then one.
          if (i + 1 < chain->count) {
            const AudioEffect& next = chain->effects[i + 1];
            EffectState* ns = chain->states[i + 1];
            if (!next.bypass && ns &&
                (next.kind == AudioEffectKind::LowPass || next.kind == AudioEffectKind::HighPass)) {
              filterReady(next, ns, rate);
              pair[1] = ns;
              count = 2;
              // Skips the filter just paired, which would otherwise run twice.
              ++i;
            }
          }
          runFilters(pair, count, samples, frames, channels, used);
          break;
        }
        case AudioEffectKind::Echo: runEcho(e, s, rate, samples, frames, channels, used); break;
        case AudioEffectKind::Reverb: runReverb(e, s, rate, samples, frames, channels, used); break;
      }
    }
    unlockChain(chain);
  }
  if (final) {
    const float gl = AudioMeter_Load(meter->gainLeft), gr = AudioMeter_Load(meter->gainRight);
    if (channels == 1) {
      // One channel takes the mean of both gains: panned fully left at volume 1 they are 1 and 0,
      // giving 0.5.
      const float g = 0.5f * (gl + gr);
      for (int i = 0; i < count; ++i) samples[i] *= g;
    } else if (channels == 2) {
      for (int i = 0; i + 1 < count; i += 2) {
        samples[i] *= gl;
        samples[i + 1] *= gr;
      }
      if (count % 2) samples[count - 1] *= gl;
    } else {
      // Within a frame, even channels take the left gain and odd ones the right; the peaks below
      // use the same split.
      for (int i = 0; i < count; ++i) samples[i] *= (i % channels) % 2 == 0 ? gl : gr;
    }
  }
  float peakL = 0.0f, peakR = 0.0f;
  // Stereo, the usual case, by frames: no division per sample.
  const int pairs = channels == 2 ? count / 2 : 0;
  for (int f = 0; f < pairs; ++f) {
    // The running peak comes first because std::max then keeps it when the sample is NaN.
    peakL = std::max(peakL, std::fabs(samples[2 * f]));
    peakR = std::max(peakR, std::fabs(samples[2 * f + 1]));
  }
  // Covers a stereo block's odd last sample, or the whole block for other channel counts.
  for (int i = 2 * pairs; i < count; ++i) {
    const float a = std::fabs(samples[i]);
    if (channels == 1) {
      peakL = std::max(peakL, a);
    } else if ((i % channels) % 2 == 0) {
      peakL = std::max(peakL, a);
    } else {
      peakR = std::max(peakR, a);
    }
  }
  if (channels == 1) peakR = peakL;
  // Raises the word but never lowers it. If a reader zeroes the peak meanwhile, the exchange
  // fails, reloads `cur` as 0 and tries again, so this block's level isn't lost.
  auto raise = [](std::atomic<uint32_t>& word, float v) {
    uint32_t cur = word.load();
    while (std::bit_cast<float>(cur) < v && !word.compare_exchange_weak(cur, std::bit_cast<uint32_t>(v))) {}
  };
  raise(meter->peakLeft, peakL);
  raise(meter->peakRight, peakR);
}

// Passes false: a group's gains are not applied here, so its meter shows the level after effects
// alone.
void groupMixed(void* userdata, MIX_Group*, const MIX_AudioSpec* audioFormat, float* pcm, int samples) {
  audioMeterMeasure(static_cast<AudioMeter*>(userdata), audioFormat, pcm, samples, false);
}

void mixerMixed(void* userdata, MIX_Mixer*, const MIX_AudioSpec* audioFormat, float* pcm, int samples) {
  audioMeterMeasure(static_cast<AudioMeter*>(userdata), audioFormat, pcm, samples, true);
}

float AudioMeter_TakePeak(std::atomic<uint32_t>& peak) { return std::bit_cast<float>(peak.exchange(0)); }
float AudioMeter_Load(const std::atomic<uint32_t>& word) { return std::bit_cast<float>(word.load()); }

// Must run after any change to Master's volume, pan or mute, since the mixing thread reads only
// the stored gains.
void Audio_UpdateMasterGains(AudioBus* master) {
  if (!master || !master->meter) return;
  const float g = master->mute ? 0.0f : std::max(master->volume, 0.0f);
  const float p = clampField(master->pan, -1.0f, 1.0f, 0.0f);
  // Panning lowers the far side and leaves the near one: volume 0.8 with pan 0.5 gives 0.4 left
  // and 0.8 right.
  const float gl = g * std::min(1.0f, 1.0f - p), gr = g * std::min(1.0f, 1.0f + p);
  // A NaN or infinite volume ends here as silence.
  storeF32(master->meter->gainLeft, std::isfinite(gl) ? std::max(gl, 0.0f) : 0.0f);
  storeF32(master->meter->gainRight, std::isfinite(gr) ? std::max(gr, 0.0f) : 0.0f);
}

// The returned pointer holds until the vector next reallocates. Names aren't checked for
// duplicates; Audio_FindBus returns the first match.
AudioBus* Audio_AddBus(std::vector<AudioBus>& buses, MIX_Mixer* mixer, std::string_view name, float volume, float pan,
                       bool mute) {
  AudioBus bus;
  bus.name = std::string(name);
  bus.volume = std::isfinite(volume) ? volume : 1.0f;
  bus.pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
  bus.mute = mute;
  bus.meter = std::make_unique<AudioMeter>();
  bus.effects = std::make_unique<AudioEffectChain>();
  bus.meter->effects = bus.effects.get();
  buses.push_back(std::move(bus));
  AudioBus& b = buses.back();
  // Called on the stored element, so the group is recorded in the bus the list keeps.
  setupGroup(mixer, b);
  return &b;
}

void Audio_SetBuses(std::vector<AudioBus>& buses, MIX_Mixer* mixer) {
  // Room for eight buses, so adding up to that many to an empty list leaves earlier pointers
  // valid.
  buses.reserve(8);
  AudioBus* master = Audio_AddBus(buses, mixer, "Master", 1.0f, 0.0f, false);
  master->meter->applyGains = true;
  // Master's group only sums its tracks into the final mix; its chain and
  // meter run once, in the final callback, over everything.
  if (master->group) MIX_SetGroupPostMixCallback(master->group, nullptr, nullptr);
  if (mixer) MIX_SetPostMixCallback(mixer, mixerMixed, master->meter.get());
  // Needed at setup: a new meter's gains are 0, and the final mix would stay silent.
  Audio_UpdateMasterGains(master);
}

AudioBus* Audio_FindBus(std::vector<AudioBus>& buses, MIX_Mixer* mixer, std::string_view name) {
  if (buses.empty()) Audio_SetBuses(buses, mixer);
  if (name.empty()) name = "Master";
  for (AudioBus& b : buses)
    if (b.name == name) return &b;
  return nullptr;
}

void Audio_ReleaseBuses(std::vector<AudioBus>& buses, MIX_Mixer* mixer) {
  // Callbacks go before the meters they point to. Setting one takes the mixer's lock, held while a
  // block is mixed, so no block is still using Master's meter on return.
  if (mixer) MIX_SetPostMixCallback(mixer, nullptr, nullptr);
  for (AudioBus& b : buses) {
    MIX_DestroyGroup(b.group);
    b.group = nullptr;
  }
  // Last, because it frees the meters and chains that the groups' callbacks were using.
  buses.clear();
}

std::string musicTag(std::string_view playerId) {
  std::string tag = "music-";
  tag.append(playerId);
  return tag;
}

}  // namespace ambervane
