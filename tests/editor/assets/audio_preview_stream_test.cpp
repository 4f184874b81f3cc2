// Selecting a long WAV loads it for the preview without decoding it: the
// player reads it from its file while it plays, so selecting it holds the
// editor up for no time and its length costs no memory; a short sound is
// decoded as before. SDL's disk driver stands for the device, so what the
// device played can be set against the position the preview shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "editor/store/audio_preview.h"
#include "engine/mixer/mixer.h"
#include "support/editor/core_fixture.h"
#include "support/editor/tone_wav.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace core_test;
namespace fs = std::filesystem;

TEST(AudioPreviewStream, ALongWavPlaysFromItsFileAndAShortOneIsDecoded) {
  test_support::Temp_Dir d("ambervane-preview-stream");
  const std::string device = d / "device.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", device.c_str(), 1);
  struct Row {
    const char* what;
    const char* file;
    double seconds;
    bool streamed;
  } rows[] = {
      {"a quarter second is decoded", "assets/jump.wav", 0.25, false},
      {"a minute is still decoded", "assets/minute.wav", 60, false},
      {"two minutes play from the file", "assets/stem.wav", 120, true},
      {"two minutes of Ogg Vorbis play from the file", "assets/stem.ogg", 120, true},
      {"twenty minutes play from the file", "assets/long.wav", 1200, true},
  };
  AMBERVANE_NEED_ORACLE(fs::exists("/usr/bin/sox"), "sox");
  State s = makeState(1);
  s.project.folder = d.str();
  for (const Row& r : rows) {
    const bool ogg = std::string(r.file).ends_with(".ogg");
    writeFile(ogg ? d.path / "made.wav" : d.path / r.file, toneWav(r.seconds));
    std::string out;
    if (ogg) { ASSERT_EQ(test_support::run_tool({"/usr/bin/sox", d / "made.wav", d / r.file}, out), 0) << out; }
    s.project.assets = {{r.file, AssetKind::Audio}};
    AudioPreview_Unload(AudioPreview_Status().path);
    const int64_t held = ambervane::MIX_HeldSampleBytes();
    AudioPreview_Select(s, 0);
    AudioPreviewStatus st = AudioPreview_Status();
    ASSERT_TRUE(st.loaded) << r.what << ": " << lastLog(s);
    EXPECT_EQ(st.streamed, r.streamed) << r.what;
    EXPECT_NEAR(double(st.lengthMs), r.seconds * 1000, 5) << r.what;
    const int64_t grew = ambervane::MIX_HeldSampleBytes() - held;
    if (r.streamed)
      EXPECT_LE(grew, 16) << r.what << ": no decoded copy is held";
    else
      EXPECT_NEAR(double(grew), r.seconds * 48000 * 2 * 4, 48000 * 8) << r.what << ": decoded at 48 kHz stereo";
  }

  // The long WAV plays: the position counts the file's 8 kHz frames, so it
  // keeps pace with what the device has played, and the meters move.
  const auto deviceBytes = [&] { return fs::exists(device) ? double(fs::file_size(device)) : 0.0; };
  const double before = deviceBytes();
  AudioPreview_TakePeaks();
  AudioPreview_Play(s);
  ASSERT_TRUE(AudioPreview_Status().playing) << lastLog(s);
  const auto start = std::chrono::steady_clock::now();
  float master = 0, bus = 0;
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1200)) {
    AudioPreviewPeaks p = AudioPreview_TakePeaks();
    master = std::max({master, p.master[0], p.master[1]});
    bus = std::max({bus, p.bus[0], p.bus[1]});
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  AudioPreviewStatus st = AudioPreview_Status();
  AudioPreview_Stop();
  ASSERT_TRUE(st.playing);
  const double playedMs = (deviceBytes() - before) / (48000 * 2 * sizeof(float)) * 1000;
  EXPECT_GT(playedMs, 300) << "the device played";
  EXPECT_NEAR(double(st.positionMs), playedMs, 400) << "the position shown keeps pace with the device";
  EXPECT_GT(master, 0.01f) << "Master's meter moves";
  EXPECT_GT(bus, 0.01f) << "the routed bus's meter moves";
  AudioPreview_Shutdown();
}
