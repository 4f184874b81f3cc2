// The sound preview on a real audio device: SDL's disk driver writes what
// the device plays to a file (48 kHz stereo 32-bit float, as the engine's
// mixer opens it). A tone made by sox plays through the preview player, and
// sox measures both: the written sound, with the device's silence before and
// after it cut off, lasts as long as the tone and has its peak and RMS
// levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdlib>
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

// The lines of sox's `stats` effect that name one value for the whole file
// ("Pk lev dB", "RMS lev dB", "Length s"), by name: the last column.
std::map<std::string, double> soxStats(std::vector<std::string> argv, const std::vector<std::string>& effects = {},
                                       std::string* said = nullptr) {
  argv.push_back("-n");
  argv.insert(argv.end(), effects.begin(), effects.end());
  argv.push_back("stats");
  std::string out;
  std::map<std::string, double> m;
  int rc = test_support::run_tool(argv, out, true);
  if (said) *said = out;
  if (rc != 0) return m;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    for (const char* name : {"Pk lev dB", "RMS lev dB", "Length s"})
      if (line.rfind(name, 0) == 0) {
        std::istringstream words(line.substr(std::string(name).size()));
        std::string w, last;
        while (words >> w) last = w;
        m[name] = std::atof(last.c_str());
      }
  }
  return m;
}

}  // namespace

TEST(AudioPreviewDevice, TheDeviceGetsTheSoundAsSoxMeasuresIt) {
  AMBERVANE_NEED_ORACLE(fs::exists("/usr/bin/sox"), "sox");
  test_support::Temp_Dir d("ambervane-preview-device");
  const std::string raw = d / "device.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  fs::create_directories(d.path / "game/sounds");
  const std::string tone = d / "game/sounds/tone.wav";
  std::string log;
  // Half a second of 440 Hz at -6 dB, a quarter second of 880 Hz at -12 dB.
  ASSERT_EQ(test_support::run_tool(
                {"/usr/bin/sox", "-n",  "-r",   "48000", "-c", "2",     "-b",   "16",   tone,  "synth", "0.5",
                 "sine",         "440", "gain", "-6",    ":",  "synth", "0.25", "sine", "880", "gain",  "-12"},
                log, true),
            0)
      << log;

  State s = makeState(1);
  s.project.folder = d / "game";
  s.project.assets = {{"sounds/tone.wav", AssetKind::Audio}};
  AudioPreview_Select(s, 0);
  ASSERT_TRUE(AudioPreview_Status().loaded) << lastLog(s);
  EXPECT_EQ(AudioPreview_Status().lengthMs, 750);
  AudioPreview_Play(s);
  const auto start = std::chrono::steady_clock::now();
  bool started = false;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    bool playing = AudioPreview_Status().playing;
    started = started || playing;
    if (started && !playing) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(started);
  EXPECT_FALSE(AudioPreview_Status().playing) << "finished within 5 s";
  // A little silence after it, then the device closes and the file is whole.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  AudioPreview_Shutdown();
  ASSERT_GT(fs::file_size(raw), 0u);

  std::map<std::string, double> want = soxStats({"/usr/bin/sox", tone});
  // The device's silence before and after the sound is cut off: the frames
  // from the first to the last whose level passes 0.1 % of full scale.
  std::string bytes = test_support::read_file(raw);
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  size_t first = samples.size(), last = 0;
  for (size_t i = 0; i < samples.size(); ++i)
    if (std::fabs(samples[i]) > 0.001f) first = std::min(first, i / 2), last = i / 2;
  ASSERT_LT(first, samples.size()) << "the device played something";
  const std::string sound = d / "sound.raw";
  test_support::write_file(sound, std::string_view(bytes).substr(first * 8, (last + 1 - first) * 8));
  std::string said;
  std::map<std::string, double> got = soxStats(
      {"/usr/bin/sox", "-t", "raw", "-e", "floating-point", "-b", "32", "-r", "48000", "-c", "2", sound}, {}, &said);
  ASSERT_EQ(want.size(), 3u);
  ASSERT_EQ(got.size(), 3u) << "sox read the device's file (" << fs::file_size(raw) << " bytes): " << said;
  EXPECT_NEAR(got["Length s"], want["Length s"], 0.005) << "within 5 ms of the tone's length";
  EXPECT_NEAR(got["Pk lev dB"], want["Pk lev dB"], 0.1) << "peak within 0.1 dB";
  EXPECT_NEAR(got["RMS lev dB"], want["RMS lev dB"], 0.1) << "RMS within 0.1 dB";
}
