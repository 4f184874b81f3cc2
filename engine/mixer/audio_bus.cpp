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

float clampField(float v, float lo, float hi, float nanValue) {
  if (std::isnan(v)) return nanValue;
  return std::clamp(v, lo, hi);
}

void storeF32(std::atomic<uint32_t>& word, float v) { word.store(std::bit_cast<uint32_t>(v)); }

void lockChain(AudioEffectChain* c) {
  while (c->lock.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
}
void unlockChain(AudioEffectChain* c) { c->lock.clear(std::memory_order_release); }

EffectState* newState(AudioEffectKind kind) {
  auto* s = new EffectState;
  if (kind == AudioEffectKind::Echo) {
    s->echo[0].assign(kEchoLineSamples, 0.0f);
    s->echo[1].assign(kEchoLineSamples, 0.0f);
  } else if (kind == AudioEffectKind::Reverb) {
    s->reverb = std::make_unique<ReverbTanks>();
    std::memset(s->reverb.get(), 0, sizeof(ReverbTanks));
  }
  return s;
}

void resetState(EffectState* s) {
  s->filter = Biquad{};
  s->coefficientsFor = {};
  for (auto& line : s->echo) std::fill(line.begin(), line.end(), 0.0f);
  s->cursor = 0;
  if (s->reverb) std::memset(s->reverb.get(), 0, sizeof(ReverbTanks));
}

void setupGroup(MIX_Mixer* mixer, AudioBus& bus) {
  if (!mixer || bus.group) return;
  bus.group = MIX_CreateGroup(mixer);
  if (bus.group) MIX_SetGroupPostMixCallback(bus.group, groupMixed, bus.meter.get());
}

// --- effects ------------------------------------------------------------------

void runFilter(const AudioEffect& e, EffectState* s, float rate, float* x, int frames, int channels, int used) {
  auto& cf = s->coefficientsFor;
  // Compared as bits: a NaN cutoff is a value like any other here, and NaN
  // never equals itself, so it would recompute the coefficients every block.
  if (std::bit_cast<uint32_t>(cf.cutoff) != std::bit_cast<uint32_t>(e.cutoff) || cf.resonance != e.resonance ||
      cf.rate != rate || cf.kind != e.kind) {
    const float limit = 0.45f * rate;
    const float f = std::isnan(e.cutoff) ? limit : std::min(e.cutoff, limit);
    const double w = 2.0 * std::numbers::pi * f / rate;
    const double alpha = std::sin(w) / (2.0 * e.resonance);
    const double c = std::cos(w);
    double b0, b1, b2;
    if (e.kind == AudioEffectKind::LowPass) {
      b0 = b2 = (1 - c) / 2;
      b1 = 1 - c;
    } else {
      b0 = b2 = (1 + c) / 2;
      b1 = -(1 + c);
    }
    const double a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
    Biquad& q = s->filter;
    q.b0 = static_cast<float>(b0 / a0);
    q.b1 = static_cast<float>(b1 / a0);
    q.b2 = static_cast<float>(b2 / a0);
    q.a1 = static_cast<float>(a1 / a0);
    q.a2 = static_cast<float>(a2 / a0);
    cf.cutoff = e.cutoff;
    cf.resonance = e.resonance;
    cf.rate = rate;
    cf.kind = e.kind;
  }
  Biquad& q = s->filter;
  for (int ch = 0; ch < used; ++ch) {
    float x1 = q.x1[ch], x2 = q.x2[ch], y1 = q.y1[ch], y2 = q.y2[ch];
    for (int i = 0; i < frames; ++i) {
      float& v = x[i * channels + ch];
      const float y = q.b0 * v + q.b1 * x1 + q.b2 * x2 - q.a1 * y1 - q.a2 * y2;
      x2 = x1;
      x1 = v;
      y2 = y1;
      y1 = y;
      v = y;
    }
    q.x1[ch] = x1;
    q.x2[ch] = x2;
    q.y1[ch] = y1;
    q.y2[ch] = y2;
  }
}

void runEcho(const AudioEffect& e, EffectState* s, float rate, float* x, int frames, int channels, int used) {
  if (s->echo[0].empty()) return;
  const int len = static_cast<int>(s->echo[0].size());
  const double nd = std::trunc(static_cast<double>(e.delay) * rate);
  const int n = static_cast<int>(std::clamp(nd, 1.0, static_cast<double>(len - 1)));
  for (int i = 0; i < frames; ++i) {
    const int read = (s->cursor + len - n) % len;
    for (int ch = 0; ch < used; ++ch) {
      float& v = x[i * channels + ch];
      const float d = s->echo[ch][read];
      s->echo[ch][s->cursor] = v + e.feedback * d;
      v = v + e.mix * d;
    }
    s->cursor = (s->cursor + 1) % len;
  }
}

constexpr int kCombBase[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllpassBase[4] = {556, 441, 341, 225};

int scaledLength(int base, float rate, int maxLen) {
  const double v = std::trunc(static_cast<double>(base) * rate / 44100.0);
  return static_cast<int>(std::clamp(v, 1.0, static_cast<double>(maxLen)));
}

void runReverb(const AudioEffect& e, EffectState* s, float rate, float* x, int frames, int channels, int used) {
  ReverbTanks* t = s->reverb.get();
  if (!t) return;
  const float feedback = e.roomSize * 0.28f + 0.7f;
  const float damp = e.damping * 0.4f;
  // Combs are independent of each other given the input, so each runs over a
  // piece of the block at a time (same arithmetic, in the same order per
  // sample, as running them sample by sample).
  constexpr int kPiece = 256;
  float input[kPiece], acc[kPiece];
  for (int ch = 0; ch < used; ++ch) {
    const int spread = ch == 1 ? 23 : 0;
    int combLen[8], apLen[4];
    for (int k = 0; k < 8; ++k) combLen[k] = scaledLength(kCombBase[k] + spread, rate, kCombLength - 1);
    for (int k = 0; k < 4; ++k) apLen[k] = scaledLength(kAllpassBase[k] + spread, rate, kAllpassLength - 1);
    for (int at = 0; at < frames; at += kPiece) {
      const int n = std::min(kPiece, frames - at);
      for (int i = 0; i < n; ++i) {
        input[i] = x[(at + i) * channels + ch];
        acc[i] = 0.0f;
      }
      for (int k = 0; k < 8; ++k) {
        int pos = t->combAt[ch][k];
        if (pos >= combLen[k]) pos = 0;
        float* buf = t->comb[ch][k];
        float store = t->combStore[ch][k];
        for (int i = 0; i < n; ++i) {
          const float out = buf[pos];
          store = store * damp + out * (1.0f - damp);
          buf[pos] = store * feedback + input[i] * 0.015f;
          if (++pos >= combLen[k]) pos = 0;
          acc[i] += out;
        }
        t->combAt[ch][k] = pos;
        t->combStore[ch][k] = store;
      }
      for (int k = 0; k < 4; ++k) {
        int pos = t->allpassAt[ch][k];
        if (pos >= apLen[k]) pos = 0;
        float* buf = t->allpass[ch][k];
        for (int i = 0; i < n; ++i) {
          const float b = buf[pos];
          buf[pos] = b * 0.5f + acc[i];
          acc[i] = b - acc[i];
          if (++pos >= apLen[k]) pos = 0;
        }
        t->allpassAt[ch][k] = pos;
      }
      for (int i = 0; i < n; ++i) x[(at + i) * channels + ch] = acc[i] * e.mix * 3.0f + input[i] * (1.0f - e.mix);
    }
  }
}

}  // namespace

AudioEffect AudioEffect_Clamped(const AudioEffect& e) {
  AudioEffect c = e;
  // A NaN cutoff is kept: the filter takes it as its highest frequency.
  c.cutoff = clampField(e.cutoff, 20.0f, 20000.0f, NAN);
  c.resonance = clampField(e.resonance, 0.3f, 10.0f, 0.3f);
  c.delay = clampField(e.delay, 0.01f, 2.0f, 0.01f);
  c.feedback = clampField(e.feedback, 0.0f, 0.95f, 0.0f);
  c.roomSize = clampField(e.roomSize, 0.0f, 1.0f, 0.0f);
  c.damping = clampField(e.damping, 0.0f, 1.0f, 0.0f);
  c.mix = clampField(e.mix, 0.0f, 1.0f, 0.0f);
  return c;
}

AudioEffectChain::~AudioEffectChain() {
  for (EffectState*& s : states) {
    delete s;
    s = nullptr;
  }
}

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
  for (EffectState* s : old) delete s;
}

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
  unlockChain(chain);
  copy[index] = effect;
  AudioEffects_Set(chain, copy, count);
}

void audioMeterMeasure(AudioMeter* meter, const MIX_AudioSpec* audioFormat, float* samples, int count, bool final) {
  if (!meter || !samples || count <= 0 || !audioFormat) return;
  const int channels = std::max(audioFormat->channels, 1);
  const int frames = count / channels;
  AudioEffectChain* chain = meter->effects;
  if (chain && audioFormat->freq > 0 && !chain->lock.test_and_set(std::memory_order_acquire)) {
    const float rate = static_cast<float>(audioFormat->freq);
    if (chain->rate != rate && chain->rate != 0.0f) {
      for (int i = 0; i < chain->count; ++i)
        if (chain->states[i]) resetState(chain->states[i]);
    }
    chain->rate = rate;
    const int used = std::min(channels, 2);
    for (int i = 0; i < chain->count; ++i) {
      const AudioEffect& e = chain->effects[i];
      EffectState* s = chain->states[i];
      if (e.bypass || !s) continue;
      switch (e.kind) {
        case AudioEffectKind::LowPass:
        case AudioEffectKind::HighPass: runFilter(e, s, rate, samples, frames, channels, used); break;
        case AudioEffectKind::Echo: runEcho(e, s, rate, samples, frames, channels, used); break;
        case AudioEffectKind::Reverb: runReverb(e, s, rate, samples, frames, channels, used); break;
      }
    }
    unlockChain(chain);
  }
  if (final) {
    const float gl = AudioMeter_Load(meter->gainLeft), gr = AudioMeter_Load(meter->gainRight);
    if (channels == 1) {
      const float g = 0.5f * (gl + gr);
      for (int i = 0; i < count; ++i) samples[i] *= g;
    } else {
      for (int i = 0; i < count; ++i) samples[i] *= (i % channels) % 2 == 0 ? gl : gr;
    }
  }
  float peakL = 0.0f, peakR = 0.0f;
  for (int i = 0; i < count; ++i) {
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
  auto raise = [](std::atomic<uint32_t>& word, float v) {
    uint32_t cur = word.load();
    while (std::bit_cast<float>(cur) < v && !word.compare_exchange_weak(cur, std::bit_cast<uint32_t>(v))) {}
  };
  raise(meter->peakLeft, peakL);
  raise(meter->peakRight, peakR);
}

void groupMixed(void* userdata, MIX_Group*, const MIX_AudioSpec* audioFormat, float* pcm, int samples) {
  audioMeterMeasure(static_cast<AudioMeter*>(userdata), audioFormat, pcm, samples, false);
}

void mixerMixed(void* userdata, MIX_Mixer*, const MIX_AudioSpec* audioFormat, float* pcm, int samples) {
  audioMeterMeasure(static_cast<AudioMeter*>(userdata), audioFormat, pcm, samples, true);
}

float AudioMeter_TakePeak(std::atomic<uint32_t>& peak) { return std::bit_cast<float>(peak.exchange(0)); }
float AudioMeter_Load(const std::atomic<uint32_t>& word) { return std::bit_cast<float>(word.load()); }

void Audio_UpdateMasterGains(AudioBus* master) {
  if (!master || !master->meter) return;
  const float g = master->mute ? 0.0f : std::max(master->volume, 0.0f);
  const float p = clampField(master->pan, -1.0f, 1.0f, 0.0f);
  const float gl = g * std::min(1.0f, 1.0f - p), gr = g * std::min(1.0f, 1.0f + p);
  storeF32(master->meter->gainLeft, std::isfinite(gl) ? std::max(gl, 0.0f) : 0.0f);
  storeF32(master->meter->gainRight, std::isfinite(gr) ? std::max(gr, 0.0f) : 0.0f);
}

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
  setupGroup(mixer, b);
  return &b;
}

void Audio_SetBuses(std::vector<AudioBus>& buses, MIX_Mixer* mixer) {
  buses.reserve(8);
  AudioBus* master = Audio_AddBus(buses, mixer, "Master", 1.0f, 0.0f, false);
  master->meter->applyGains = true;
  // Master's group only sums its tracks into the final mix; its chain and
  // meter run once, in the final callback, over everything.
  if (master->group) MIX_SetGroupPostMixCallback(master->group, nullptr, nullptr);
  if (mixer) MIX_SetPostMixCallback(mixer, mixerMixed, master->meter.get());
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
  if (mixer) MIX_SetPostMixCallback(mixer, nullptr, nullptr);
  for (AudioBus& b : buses) {
    MIX_DestroyGroup(b.group);
    b.group = nullptr;
  }
  buses.clear();
}

std::string musicTag(std::string_view playerId) {
  std::string tag = "music-";
  tag.append(playerId);
  return tag;
}

}  // namespace ambervane
