// Audio buses: setup and lookup, effect chains, the filters against sox's
// biquads, echo and reverb against their formulas on an impulse, meters and
// Master's gains.
#include "engine/mixer/audio_bus.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "support/engine/wav_util.h"
#include "support/files.h"

namespace ambervane {
namespace {

using test::readFloats;
using test::runProgram;
using test::writeFloatWav;

// A list of buses and the mixer they play on, as a game holds them.
struct Buses {
  // The buses sit by value in a vector, so adding one may move the others: a pointer from getBus
  // is good only until the next Audio_AddBus.
  std::vector<AudioBus> list;
  MIX_Mixer* mixer = nullptr;
};
// Looking up the empty name in a fresh list also sets Master up; any other name that is not in the
// list gives null and adds nothing.
AudioBus* getBus(std::string_view name, Buses* b) { return Audio_FindBus(b->list, b->mixer, name); }

MIX_AudioSpec stereo(int rate) { return MIX_AudioSpec{rate, 2}; }

AudioEffect effect(AudioEffectKind k) {
  AudioEffect e = AUDIO_EFFECT_DEFAULTS;
  e.kind = k;
  return e;
}

TEST(AudioBus, LookupAndFirstSetup) {
  Buses buses;  // no mixer
  AudioBus* master = getBus("", &buses);
  ASSERT_NE(master, nullptr) << "an empty name is Master";
  EXPECT_EQ(master->name, "Master");
  EXPECT_EQ(master->volume, 1.0f);
  EXPECT_EQ(master->pan, 0.0f);
  EXPECT_FALSE(master->mute);
  ASSERT_TRUE(master->meter && master->effects) << "meter and chain without a mixer";
  EXPECT_EQ(master->meter->effects, master->effects.get());
  EXPECT_TRUE(master->meter->applyGains);
  EXPECT_EQ(master->group, nullptr) << "no mixer, no group";
  EXPECT_EQ(getBus("Music", &buses), nullptr);
  Audio_AddBus(buses.list, buses.mixer, "Music", 0.5f, 0.0f, false);
  ASSERT_NE(getBus("Music", &buses), nullptr);
  EXPECT_EQ(getBus("music", &buses), nullptr) << "names compare case-sensitively";
}

TEST(AudioBus, WithAMixerEveryBusGetsAGroupAndMasterTheFinalCallback) {
  Buses buses;
  buses.mixer = MIX_CreateMixer(stereo(48000));
  AudioBus* master = getBus("", &buses);
  EXPECT_NE(master->group, nullptr);
  AudioBus* sfx = Audio_AddBus(buses.list, buses.mixer, "Sfx", 1.0f, 0.0f, false);
  EXPECT_NE(sfx->group, nullptr);
  // The groups were made on this mixer, so the buses let go of them while it still exists; the
  // mixer goes last.
  Audio_ReleaseBuses(buses.list, buses.mixer);
  MIX_DestroyMixer(buses.mixer);
}

// Pan is a balance: it lowers the side it moves away from and leaves the other at full volume.
// Above 0 the left gain is volume * (1 - pan), below 0 the right gain is volume * (1 + pan). Pan
// is limited to -1..1 first: 3 taken as it stands would make the left gain -2, an inverted signal.
TEST(AudioBus, MasterGainsTable) {
  struct Row {
    const char* what;
    float volume, pan;
    bool mute;
    float left, right;
  } rows[] = {
      {"centre", 0.8f, 0.0f, false, 0.8f, 0.8f},
      {"muted gives 0 on both sides", 0.8f, 0.0f, true, 0.0f, 0.0f},
      {"pan 1: left 0, right the volume", 0.7f, 1.0f, false, 0.0f, 0.7f},
      {"pan -0.5: right halved", 1.0f, -0.5f, false, 1.0f, 0.5f},
      {"negative volume is 0", -2.0f, 0.0f, false, 0.0f, 0.0f},
      {"pan beyond 1 is clamped", 1.0f, 3.0f, false, 0.0f, 1.0f},
  };
  for (const Row& r : rows) {
    Buses buses;
    AudioBus* m = getBus("", &buses);
    m->volume = r.volume;
    m->pan = r.pan;
    m->mute = r.mute;
    Audio_UpdateMasterGains(m);
    EXPECT_FLOAT_EQ(AudioMeter_Load(m->meter->gainLeft), r.left) << r.what;
    EXPECT_FLOAT_EQ(AudioMeter_Load(m->meter->gainRight), r.right) << r.what;
  }
}

TEST(AudioEffects, SetKeepsEightAndClampsEveryValue) {
  AudioEffectChain chain;
  std::vector<AudioEffect> ten(10, effect(AudioEffectKind::LowPass));
  AudioEffects_Set(&chain, ten.data(), 10);
  EXPECT_EQ(chain.count, 8);
  for (int i = 0; i < 8; ++i) EXPECT_NE(chain.states[i], nullptr);

  struct Row {
    const char* what;
    AudioEffect in;
    float AudioEffect::*field;
    float expected;
  };
  AudioEffect lowCutoff = effect(AudioEffectKind::LowPass);
  lowCutoff.cutoff = 5;
  AudioEffect highFeedback = effect(AudioEffectKind::Echo);
  highFeedback.feedback = 1.5f;
  AudioEffect nanMix = effect(AudioEffectKind::Reverb);
  // NaN fails every ordering comparison, so std::clamp alone would hand it back unchanged; the
  // rows with NaN need a case of their own.
  nanMix.mix = NAN;
  AudioEffect nanRoom = effect(AudioEffectKind::Reverb);
  nanRoom.roomSize = NAN;
  AudioEffect bigDelay = effect(AudioEffectKind::Echo);
  bigDelay.delay = 9;
  const Row rows[] = {
      {"cutoff 5 is stored as 20", lowCutoff, &AudioEffect::cutoff, 20.0f},
      {"feedback 1.5 is stored as 0.95", highFeedback, &AudioEffect::feedback, 0.95f},
      {"a mix that is not a number is 0", nanMix, &AudioEffect::mix, 0.0f},
      {"a room size that is not a number is 0", nanRoom, &AudioEffect::roomSize, 0.0f},
      {"delay 9 is stored as 2", bigDelay, &AudioEffect::delay, 2.0f},
  };
  for (const Row& r : rows) {
    AudioEffects_Set(&chain, &r.in, 1);
    EXPECT_EQ(chain.effects[0].*r.field, r.expected) << r.what;
  }
  AudioEffects_Set(nullptr, ten.data(), 1);  // a chain of none is ignored
}

TEST(AudioEffects, SetOneKeepsStateForTheSameKindAndRebuildsOtherwise) {
  AudioEffectChain chain;
  AudioEffect two[2] = {effect(AudioEffectKind::Echo), effect(AudioEffectKind::LowPass)};
  AudioEffects_Set(&chain, two, 2);
  EffectState* echoState = chain.states[0];
  EffectState* filterState = chain.states[1];
  // A mark in channel 0's delay line. It stays through a change that keeps the state, while a
  // state zeroed in place would lose it although its address is the same.
  echoState->echo[0][5] = 0.25f;

  AudioEffect longer = two[0];
  longer.delay = 1.0f;
  AudioEffects_SetOne(&chain, 0, longer);
  EXPECT_EQ(chain.states[0], echoState) << "same kind keeps the state";
  EXPECT_EQ(chain.states[0]->echo[0][5], 0.25f) << "and the delay line's contents";
  EXPECT_EQ(chain.effects[0].delay, 1.0f);

  AudioEffects_SetOne(&chain, 5, longer);
  EXPECT_EQ(chain.count, 2) << "an index past count changes nothing";

  AudioEffects_SetOne(&chain, 0, effect(AudioEffectKind::Reverb));
  EXPECT_EQ(chain.effects[0].kind, AudioEffectKind::Reverb);
  EXPECT_NE(chain.states[0], echoState);
  EXPECT_NE(chain.states[1], filterState) << "another kind rebuilds every state of the chain";
  EXPECT_NE(chain.states[0]->reverb, nullptr);
}

// Runs one chain over a block through a meter, as the mixing thread does.
void runChain(AudioEffectChain& chain, std::vector<float>& block, int rate, bool final = false) {
  // The meter is new for every call, so whatever carries over from one block to the next (delay
  // lines, filter history, cursors) is in the chain.
  AudioMeter meter;
  meter.effects = &chain;
  MIX_AudioSpec audioFormat = stereo(rate);
  // The block is changed in place, and its length is passed in samples, not frames: 2500 stereo
  // frames go in as 5000.
  audioMeterMeasure(&meter, &audioFormat, block.data(), static_cast<int>(block.size()), final);
}

std::vector<float> impulse(int frames) {
  std::vector<float> v(static_cast<size_t>(frames) * 2, 0.0f);
  v[0] = v[1] = 1.0f;
  return v;
}

TEST(AudioEffects, EchoOnAnImpulse) {
  AudioEffectChain chain;
  AudioEffect e = effect(AudioEffectKind::Echo);
  e.delay = 0.015625f;  // 750 frames at 48 kHz (exact in binary)
  e.feedback = 0.5f;
  e.mix = 0.8f;
  AudioEffects_Set(&chain, &e, 1);
  auto block = impulse(2500);
  runChain(chain, block, 48000);
  const int n = 750;
  for (int i = 0; i < 2500; ++i) {
    // The dry sound passes at full level, not at 1 - mix. Repeat k has the level mix *
    // feedback^(k-1): 0.8 at frame 750, 0.4 at 1500, 0.2 at 2250. The fourth would fall on frame
    // 3000, past the block's end.
    float expected = i == 0 ? 1.0f : i == n ? 0.8f : i == 2 * n ? 0.8f * 0.5f : i == 3 * n ? 0.8f * 0.25f : 0.0f;
    ASSERT_NEAR(block[2 * i], expected, 1e-7) << "frame " << i;
    ASSERT_EQ(block[2 * i], block[2 * i + 1]);
  }
}

// Reverb written straight from its description, in double precision.
std::vector<double> referenceReverb(const std::vector<double>& x, double room, double damping, double mix, int rate,
                                    int channel) {
  // Room 0.6 gives a feedback of 0.6 * 0.28 + 0.7 = 0.868, and damping 0.3 gives 0.12. For rooms
  // from 0 to 1 the feedback stays within 0.7 to 0.98, below 1, so the tail dies away.
  const double fb = room * 0.28 + 0.7, damp = damping * 0.4;
  const int combs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
  const int aps[4] = {556, 441, 341, 225};
  std::vector<std::vector<double>> cb(8), ab(4);
  std::vector<int> cl(8), al(4), cp(8, 0), ap(4, 0);
  std::vector<double> store(8, 0);
  for (int k = 0; k < 8; ++k) {
    // Lengths scale with the rate and are cut to whole frames: 1116 becomes 1214 at 48000 Hz, and
    // 1239 on the right, whose 23 extra frames make the channels differ. The lower bound of 1
    // keeps the modulo below from dividing by zero at a very low rate; neither bound is reached at
    // the rates tested.
    cl[k] = std::clamp(static_cast<int>((combs[k] + 23 * channel) * static_cast<double>(rate) / 44100.0), 1, 4922);
    cb[k].assign(cl[k], 0.0);
  }
  for (int k = 0; k < 4; ++k) {
    al[k] = std::clamp(static_cast<int>((aps[k] + 23 * channel) * static_cast<double>(rate) / 44100.0), 1, 1737);
    ab[k].assign(al[k], 0.0);
  }
  std::vector<double> y(x.size());
  for (size_t i = 0; i < x.size(); ++i) {
    double sum = 0;
    for (int k = 0; k < 8; ++k) {
      // The oldest sample is read before its slot is overwritten, which makes the delay exactly
      // cl[k] frames.
      double out = cb[k][cp[k]];
      // A one-pole low-pass inside the feedback loop: each trip round the comb loses more treble,
      // the more so the higher damp is. The sum below takes the sample as read, before this
      // smoothing.
      store[k] = store[k] * damp + out * (1 - damp);
      cb[k][cp[k]] = store[k] * fb + x[i] * 0.015;
      cp[k] = (cp[k] + 1) % cl[k];
      sum += out;
    }
    double a = sum;
    for (int k = 0; k < 4; ++k) {
      double b = ab[k][ap[k]];
      // The slot needs the all-pass's input, so it is written before the next line turns a into
      // the output.
      ab[k][ap[k]] = b * 0.5 + a;
      a = b - a;
      ap[k] = (ap[k] + 1) % al[k];
    }
    // With mix 0.5, frame 0 holds just the dry half. The first wet sample on the left at 44100 Hz
    // comes at frame 1116: 0.015 from the shortest comb, its sign turned four times by the
    // all-passes, times 0.5 * 3, so 0.0225.
    y[i] = a * mix * 3 + x[i] * (1 - mix);
  }
  return y;
}

TEST(AudioEffects, ReverbOnAnImpulseFollowsTheNetwork) {
  for (int rate : {44100, 48000}) {
    AudioEffectChain chain;
    AudioEffect e = effect(AudioEffectKind::Reverb);
    e.roomSize = 0.6f;
    e.damping = 0.3f;
    e.mix = 0.5f;
    AudioEffects_Set(&chain, &e, 1);
    const int frames = 6000;
    auto block = impulse(frames);
    runChain(chain, block, rate);
    std::vector<double> x(frames, 0.0);
    x[0] = 1.0;
    for (int ch = 0; ch < 2; ++ch) {
      auto ref = referenceReverb(x, 0.6, 0.3, 0.5, rate, ch);
      double worst = 0;
      for (int i = 0; i < frames; ++i) worst = std::max(worst, std::fabs(ref[i] - block[2 * i + ch]));
      EXPECT_LT(worst, 1e-5) << "rate " << rate << " channel " << ch;
    }
  }
}

TEST(AudioEffects, FilterCutoffAboveTheLimitOrNaNActsAtTheLimit) {
  struct Row {
    const char* what;
    AudioEffectKind kind;
    float cutoff;
    int rate;
  } rows[] = {
      {"20000 is above 0.45 x 8000", AudioEffectKind::LowPass, 20000, 8000},
      {"a NaN low-pass cutoff counts as 0.45 x the rate", AudioEffectKind::LowPass, NAN, 8000},
      {"a NaN high-pass cutoff counts as 0.45 x the rate", AudioEffectKind::HighPass, NAN, 8000},
      {"a NaN cutoff at 44.1 kHz", AudioEffectKind::LowPass, NAN, 44100},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    AudioEffectChain a, b;
    AudioEffect given = effect(r.kind);
    given.cutoff = r.cutoff;
    AudioEffect limit = given;
    // AudioEffects_Set is not told the rate, so this limit can only be applied when a block is
    // mixed: 3600 Hz at 8000 and 19845 Hz at 44100.
    limit.cutoff = 0.45f * float(r.rate);
    AudioEffects_Set(&a, &given, 1);
    AudioEffects_Set(&b, &limit, 1);
    auto x = impulse(64), y = impulse(64);
    runChain(a, x, r.rate);
    runChain(b, y, r.rate);
    EXPECT_EQ(x, y);
    EXPECT_NE(x, impulse(64)) << "the filter ran";
    // The coefficients are kept while nothing changes, a NaN cutoff too:
    // a marked coefficient survives the next block.
    a.states[0]->filter.b0 = 1234;
    // NaN differs even from itself, so a plain comparison of the last cutoff with the current one
    // would see a change in every block.
    auto z = impulse(4);
    runChain(a, z, r.rate);
    EXPECT_EQ(a.states[0]->filter.b0, 1234) << "recomputed although nothing changed";
  }
}

// A bypassed effect leaves the sound as it is; the same low-pass without the
// bypass takes the top off a tone.
TEST(AudioEffects, ABypassedLowPassLeavesAToneUnchanged) {
  // These are 256 stereo frames. A cycle of 6000 Hz takes 8 of them, and the whole-number i / 2
  // gives both channels of a frame the same phase.
  std::vector<float> tone(512);
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = 0.5f * std::sin(2 * std::numbers::pi_v<float> * 6000.0f * float(i / 2) / 48000.0f);
  struct Row {
    const char* what;
    bool bypass;
    bool unchanged;
  } rows[] = {{"bypassed", true, true}, {"not bypassed", false, false}};
  for (const Row& r : rows) {
    AudioEffectChain chain;
    AudioEffect e = effect(AudioEffectKind::LowPass);
    e.cutoff = 200;
    e.bypass = r.bypass;
    AudioEffects_Set(&chain, &e, 1);
    std::vector<float> block = tone;
    runChain(chain, block, 48000);
    EXPECT_EQ(block == tone, r.unchanged) << r.what;
  }
}

TEST(AudioEffects, ARateChangeResetsEveryState) {
  AudioEffectChain chain;
  AudioEffect e = effect(AudioEffectKind::Echo);
  AudioEffects_Set(&chain, &e, 1);
  auto block = impulse(16);
  runChain(chain, block, 48000);
  EXPECT_NE(chain.states[0]->cursor, 0);
  EXPECT_EQ(chain.states[0]->echo[0][0], 1.0f);
  // Silence, because another impulse would write 1 into slot 0 again and hide a missing reset.
  // Without the reset the cursor would also go on from 16 to 32.
  std::vector<float> silence(32, 0.0f);
  runChain(chain, silence, 44100);
  EXPECT_EQ(chain.rate, 44100.0f);
  EXPECT_EQ(chain.states[0]->echo[0][0], 0.0f) << "delay line zeroed on the switch";
  EXPECT_EQ(chain.states[0]->cursor, 16) << "cursor restarted, then advanced over the block";
}

TEST(AudioEffects, ABusyChainLetsTheBlockPassButStillMeters) {
  AudioEffectChain chain;
  AudioEffect e = effect(AudioEffectKind::LowPass);
  e.cutoff = 100;
  AudioEffects_Set(&chain, &e, 1);
  AudioMeter meter;
  meter.effects = &chain;
  // The mixing side only tries this lock and goes on without the effects when it is taken. Both
  // sides run on one thread here, so waiting for it would hang the test.
  chain.lock.test_and_set();  // the UI thread holds it
  std::vector<float> block = {0.5f, -0.75f, 0.25f, 0.1f};
  const auto before = block;
  MIX_AudioSpec audioFormat = stereo(48000);
  audioMeterMeasure(&meter, &audioFormat, block.data(), 4, false);
  EXPECT_EQ(block, before) << "no effects this block";
  EXPECT_FLOAT_EQ(AudioMeter_TakePeak(meter.peakLeft), 0.5f);
  EXPECT_FLOAT_EQ(AudioMeter_TakePeak(meter.peakRight), 0.75f);
  EXPECT_EQ(AudioMeter_TakePeak(meter.peakLeft), 0.0f) << "taking a peak restarts it";
  chain.lock.clear();
}

TEST(AudioMeter, FinalMixAppliesMasterGainsBeforeMeasuring) {
  Buses buses;
  AudioBus* m = getBus("", &buses);
  m->volume = 0.5f;
  m->pan = 1.0f;
  Audio_UpdateMasterGains(m);
  // Two frames, left and right in turn. Volume 0.5 with pan 1 gives the gains 0 and 0.5, so the
  // right channel becomes 0.5 and -0.4, and its peak is the larger size, 0.5.
  std::vector<float> block = {1.0f, 1.0f, -0.5f, -0.8f};
  MIX_AudioSpec audioFormat = stereo(48000);
  mixerMixed(m->meter.get(), nullptr, &audioFormat, block.data(), 4);
  EXPECT_EQ(block[0], 0.0f);
  EXPECT_FLOAT_EQ(block[1], 0.5f);
  EXPECT_FLOAT_EQ(block[3], -0.4f);
  EXPECT_EQ(AudioMeter_TakePeak(m->meter->peakLeft), 0.0f);
  // Taking the peaks also clears them; a right peak left at 0.5 would hide the 0.25 that the mono
  // block measures next.
  EXPECT_FLOAT_EQ(AudioMeter_TakePeak(m->meter->peakRight), 0.5f);

  MIX_AudioSpec mono{48000, 1};
  std::vector<float> one = {1.0f};
  // The gains are still 0 and 0.5, so the sample is scaled by (0 + 0.5) / 2, and the single
  // channel counts for both peaks.
  mixerMixed(m->meter.get(), nullptr, &mono, one.data(), 1);
  EXPECT_FLOAT_EQ(one[0], 0.25f) << "mono takes the average of the two gains";
  EXPECT_FLOAT_EQ(AudioMeter_TakePeak(m->meter->peakLeft), 0.25f);
  EXPECT_FLOAT_EQ(AudioMeter_TakePeak(m->meter->peakRight), 0.25f);
  groupMixed(nullptr, nullptr, &audioFormat, block.data(), 4);  // no meter: nothing happens
}

TEST(AudioEffects, FiltersEqualSoxBiquads) {
  AMBERVANE_REQUIRE_PROGRAM("sox");
  test_support::Temp_Dir tmp("ambervane-audio");
  const std::string dir = tmp.str();
  const int rate = 48000, frames = 48000;
  std::vector<float> noise(static_cast<size_t>(frames) * 2);
  uint32_t seed = 12345;
  for (float& v : noise) {
    seed = seed * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly. The values run from -0.25 to just under 0.25, which
    // leaves headroom for the boost near the cutoff at Q 3.
    v = (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f) * 0.5f;
  }
  ASSERT_TRUE(writeFloatWav(dir + "/in.wav", noise, 2, rate));
  struct Row {
    const char* what;
    AudioEffectKind kind;
    float cutoff, q;
    const char* soxEffect;
  } rows[] = {
      {"low-pass 1 kHz, Q 0.707", AudioEffectKind::LowPass, 1000, 0.707f, "lowpass"},
      {"low-pass 5 kHz, Q 3", AudioEffectKind::LowPass, 5000, 3.0f, "lowpass"},
      {"high-pass 300 Hz, Q 0.5", AudioEffectKind::HighPass, 300, 0.5f, "highpass"},
      {"high-pass 8 kHz, Q 1.2", AudioEffectKind::HighPass, 8000, 1.2f, "highpass"},
  };
  for (const Row& r : rows) {
    char width[32];
    // sox reads a width ending in q as a Q factor, so 0.707 is passed as 0.707q.
    std::snprintf(width, sizeof width, "%gq", r.q);
    const std::string out = dir + "/out.wav";
    ASSERT_TRUE(runProgram({"sox", "-D", dir + "/in.wav", "-e", "floating-point", "-b", "32", out, r.soxEffect,
                            std::to_string(static_cast<int>(r.cutoff)), width}))
        << r.what;
    auto expected = readFloats(out, false);
    ASSERT_EQ(expected.size(), noise.size()) << r.what;
    AudioEffectChain chain;
    AudioEffect e = effect(r.kind);
    e.cutoff = r.cutoff;
    e.resonance = r.q;
    AudioEffects_Set(&chain, &e, 1);
    auto ours = noise;
    // Blocks of the mixer's size, so the filter's history carries across them.
    for (size_t at = 0; at < ours.size(); at += 2048) {
      // 2048 samples are 1024 stereo frames, so a block never splits a frame. The 96000 samples
      // make 46 full blocks and a last one of 1792, which std::min cuts to size.
      std::vector<float> block(ours.begin() + at, ours.begin() + std::min(at + 2048, ours.size()));
      runChain(chain, block, rate);
      std::copy(block.begin(), block.end(), ours.begin() + at);
    }
    double worst = 0;
    for (size_t i = 0; i < ours.size(); ++i) worst = std::max(worst, std::fabs(double(ours[i]) - expected[i]));
    EXPECT_LT(worst, 1e-4) << r.what;
  }
}

TEST(MusicTag, NamesThePlayer) { EXPECT_EQ(musicTag("3f2a"), "music-3f2a"); }

}  // namespace
}  // namespace ambervane
