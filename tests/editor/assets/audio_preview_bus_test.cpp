// The audio preview through a project bus on a real audio device: SDL's
// disk driver writes what the device plays to a file. A sound made by sox
// plays through a bus with no effect, a low-pass filter, a high-pass filter
// and an echo, one after the other; sox runs its own lowpass, highpass and
// echo on the same file, and each stretch of the device's file must match
// sox's output sample by sample within a small tolerance (the engine works
// in 32-bit floats, sox in doubles over 32-bit integers). The meters of the
// bus and of Master, read while the sound plays, peak where sox's stats say
// the sound peaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include "editor/store/audio_preview.h"
#include "support/editor/core_fixture.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace core_test;
namespace fs = std::filesystem;

namespace {

constexpr double kRate = 48000;

std::vector<float> readFloats(const std::string& path) {
  std::string bytes = test_support::read_file(path);
  std::vector<float> f(bytes.size() / sizeof(float));
  std::memcpy(f.data(), bytes.data(), f.size() * sizeof(float));
  return f;
}

// sox's peak level of a file in dB ("Pk lev dB" of its stats).
double soxPeakDb(const std::string& file) {
  std::string out;
  test_support::run_tool({"/usr/bin/sox", file, "-n", "stats"}, out, true);
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("Pk lev dB", 0) == 0) {
      std::istringstream words(line.substr(9));
      std::string w, last;
      while (words >> w) last = w;
      return std::atof(last.c_str());
    }
  return NAN;
}

// The first frame at or after `from` whose level passes 0.1 % of full scale.
size_t firstLoud(const std::vector<float>& s, size_t from) {
  for (size_t i = from * 2; i < s.size(); ++i)
    if (std::fabs(s[i]) > 0.001f) return i / 2;
  return s.size() / 2;
}

struct Case {
  const char* what;
  std::vector<ambervane::AudioEffect> effects;
  std::vector<std::string> soxEffect;
};

ambervane::AudioEffect effect(ambervane::AudioEffectKind k) {
  ambervane::AudioEffect e = ambervane::AUDIO_EFFECT_DEFAULTS;
  e.kind = k;
  return e;
}

}  // namespace

TEST(AudioPreviewBus, EffectsMatchSoxAndMetersItsPeak) {
  AMBERVANE_NEED_ORACLE(fs::exists("/usr/bin/sox"), "sox");
  test_support::Temp_Dir d("ambervane-preview-bus");
  const std::string raw = d / "device.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  fs::create_directories(d.path / "game");
  const std::string input = d / "game/in.wav";
  std::string log;
  // Half a second: a 300 Hz tone and a 5 kHz tone, each at -12 dB, so that
  // both filters have something to cut.
  ASSERT_EQ(
      test_support::run_tool({"/usr/bin/sox", "-n",   "-r",  "48000", "-c",   "2",     "-b",  "16",  input,  "synth",
                              "0.5",          "sine", "300", "sine",  "5000", "remix", "1,2", "1,2", "gain", "-6"},
                             log, true),
      0)
      << log;

  ambervane::AudioEffect low = effect(ambervane::AudioEffectKind::LowPass);
  ambervane::AudioEffect high = effect(ambervane::AudioEffectKind::HighPass);
  ambervane::AudioEffect echo = effect(ambervane::AudioEffectKind::Echo);
  echo.feedback = 0;  // sox's echo repeats once
  echo.delay = 0.3f;
  echo.mix = 0.3f;
  const Case cases[] = {
      {"no effect", {}, {}},
      {"low-pass 1000 Hz", {low}, {"lowpass", "-2", "1000", "0.707q"}},
      {"high-pass 1000 Hz", {high}, {"highpass", "-2", "1000", "0.707q"}},
      {"echo 0.3 s at 0.3", {echo}, {"echo", "1", "1", "300", "0.3"}},
  };

  State s = makeState(1);
  s.project.folder = d / "game";
  s.project.buses = Buses_FromData({});
  BusDef fx;
  fx.name = "Fx";
  s.project.buses.push_back(fx);
  std::vector<double> meterDb;
  for (const Case& c : cases) {
    BusDef& b = s.project.buses[1];
    b.effects = {};
    b.effectCount = int64_t(c.effects.size());
    std::copy(c.effects.begin(), c.effects.end(), b.effects.begin());
    AudioPreview_TakePeaks();
    AudioPreview_PlayFile(s, input, AudioPreviewSettings{1, 1, 0, "Fx"});
    ASSERT_TRUE(AudioPreview_Status().playing) << c.what << ": " << lastLog(s);
    EXPECT_EQ(AudioPreview_Status().busEffects, int(c.effects.size())) << c.what;
    float bus = 0, master = 0;
    const auto start = std::chrono::steady_clock::now();
    while (AudioPreview_Status().playing && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
      AudioPreviewPeaks p = AudioPreview_TakePeaks();
      bus = std::max({bus, p.bus[0], p.bus[1]});
      master = std::max({master, p.master[0], p.master[1]});
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The echo's repeat and the filters' tails, then silence between cases.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    AudioPreviewPeaks p = AudioPreview_TakePeaks();
    bus = std::max({bus, p.bus[0], p.bus[1]});
    master = std::max({master, p.master[0], p.master[1]});
    EXPECT_GT(bus, 0) << c.what << ": the bus meter moved";
    EXPECT_NEAR(master, bus, 1e-6) << c.what << ": Master at unity peaks where the bus does";
    meterDb.push_back(20 * std::log10(double(master)));
  }
  AudioPreview_Shutdown();

  std::vector<float> device = readFloats(raw);
  size_t from = 0;
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    const std::string want = d / ("sox" + std::to_string(k) + ".raw");
    std::vector<std::string> argv = {"/usr/bin/sox", input, "-t", "raw", "-e", "floating-point", "-b", "32", want};
    argv.insert(argv.end(), c.soxEffect.begin(), c.soxEffect.end());
    ASSERT_EQ(test_support::run_tool(argv, log, true), 0) << c.what << ": " << log;
    std::vector<float> expect = readFloats(want);
    const std::string wantWav = d / ("sox" + std::to_string(k) + ".wav");
    argv[2] = wantWav;
    argv.erase(argv.begin() + 3, argv.begin() + 9);
    ASSERT_EQ(test_support::run_tool(argv, log, true), 0) << c.what << ": " << log;
    EXPECT_NEAR(meterDb[k], soxPeakDb(wantWav), 0.1) << c.what << ": the meter's peak within 0.1 dB of sox's";

    const size_t at = firstLoud(device, from), soxAt = firstLoud(expect, 0);
    ASSERT_LT(at, device.size() / 2) << c.what << ": the device played it";
    ASSERT_GE(at, soxAt) << c.what;
    const size_t base = at - soxAt;
    const size_t frames = expect.size() / 2;
    ASSERT_LE((base + frames) * 2, device.size()) << c.what << ": the device's file holds it whole";
    double worst = 0, diff2 = 0, sig2 = 0;
    for (size_t i = 0; i < frames * 2; ++i) {
      const double e = expect[i], g = device[base * 2 + i];
      worst = std::max(worst, std::fabs(e - g));
      diff2 += (e - g) * (e - g);
      sig2 += e * e;
    }
    // Within -80 dB of the signal and no sample off by more than 0.1 % of
    // full scale.
    EXPECT_LT(worst, 1e-3) << c.what;
    EXPECT_LT(10 * std::log10(diff2 / sig2), -80) << c.what;
    from = base + frames + size_t(0.2 * kRate);
  }
}
