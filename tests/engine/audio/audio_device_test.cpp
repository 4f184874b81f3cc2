// Players on a real audio device: SDL's disk driver writes what the device
// plays to a file, which the test reads back. A short sound and a positional
// sound play first; when both have finished, layered music starts. Every
// player sits in the middle, and the music's layers mirror each other (main
// track on the left, layer on the right), so every frame written has equal
// channels unless a layer slips against the main track.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/audio/audio_player.h"
#include "engine/core/camera_nodes.h"
#include "support/engine/wav_util.h"
#include "support/engine/core_test_util.h"
#include "support/files.h"

namespace ambervane {
namespace {

using ambervane_test::Frame;
using ambervane_test::TestScene;

struct Counter {
  int calls = 0;
};
void count(EventSubject*, void*, const EventData&, void* u) { ++static_cast<Counter*>(u)->calls; }

TEST(AudioDevice, DiskDriverRecordsSoundsThenAlignedMusic) {
  test_support::Temp_Dir tmp("ambervane-audio");
  const std::string dir = tmp.str();
  const std::string out = dir + "/device.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  std::vector<float> dc, left, right;
  for (int i = 0; i < 2400; ++i) dc.insert(dc.end(), {0.5f, 0.5f});
  for (int i = 0; i < 96000; ++i) {
    left.insert(left.end(), {(i % 1000) / 1000.0f * 0.4f, 0.0f});
    right.insert(right.end(), {0.0f, (i % 1000) / 1000.0f * 0.4f});
  }
  test::writeFloatWav(dir + "/dc.wav", dc, 2, 48000);
  test::writeFloatWav(dir + "/left.wav", left, 2, 48000);
  test::writeFloatWav(dir + "/right.wav", right, 2, 48000);

  Game game;
  game.mixer = MIX_CreateMixerDevice("");
  ASSERT_NE(game.mixer, nullptr) << MIX_GetError();
  game.size = {800, 600};
  game.projectDir = dir;
  {
    TestScene s;
    s->game = &game;
    CreateCamera2D(s.get());
    AudioSettings play;
    play.autostart = true;
    AudioPlayer* sound = CreateAudioPlayer(s.get(), AudioPlayerKind::Sound, play);
    AudioPlayer_SetSound(sound, "dc.wav");
    AudioPlayer* positional = CreateAudioPlayer(s.get(), AudioPlayerKind::Positional, play);
    AudioPlayer_SetSound(positional, "dc.wav");
    AudioPlayer* music = CreateAudioPlayer(s.get(), AudioPlayerKind::Music, AudioSettings{});
    AudioPlayer_SetSound(music, "left.wav");
    MusicPlayer_AddLayer(music, "mirror", "right.wav", 1.0f);
    Counter soundDone, positionalDone;
    Event_Subscribe(&sound->onFinished, count, &soundDone);
    Event_Subscribe(&positional->onFinished, count, &positionalDone);

    const auto start = std::chrono::steady_clock::now();
    bool musicStarted = false;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(900)) {
      Frame(s.get(), 1.0 / 60);
      if (!musicStarted && soundDone.calls && positionalDone.calls) {
        AudioPlayer_Play(music);
        musicStarted = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    EXPECT_EQ(soundDone.calls, 1);
    EXPECT_EQ(positionalDone.calls, 1);
    EXPECT_TRUE(musicStarted);
    AudioBus* master = Audio_GetBus("", &game);
    EXPECT_NEAR(AudioMeter_TakePeak(master->meter->peakLeft), 1.0f, 1e-3) << "two 0.5 sounds together";
    Scene_Destroy(s.get());
    Scene_Init(s.get());
  }
  Audio_ReleaseBuses(game.buses, game.mixer);
  MIX_DestroyMixer(game.mixer);

  auto frames = test::readFloats(out, true);
  ASSERT_GT(frames.size() / 2, 24000u) << "half a second or more was written";
  size_t music = 0, loud = 0;
  for (size_t i = 0; i + 1 < frames.size(); i += 2) {
    ASSERT_EQ(frames[i], frames[i + 1]) << "frame " << i / 2;
    if (frames[i] > 0.99f) ++loud;
    if (frames[i] > 0.0f && frames[i] < 0.41f) ++music;
  }
  EXPECT_GE(loud, 1000u) << "the two sounds played together";
  EXPECT_GT(music, 4800u) << "the music played for a while";
}

}  // namespace
}  // namespace ambervane
