// The game's sound output: the mixer opened for the game reaches its audio
// players and its resource manager, and closes again; and the player program
// itself plays a scene's looping sound on the audio device (SDL's disk
// driver records what the device was given).
#include "engine/player/game_audio.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_player.h"
#include "../audio/wav_util.h"
#include "engine/core/game.h"
#include "engine/mixer/mixer.h"
#include "engine/resources/resource_manager.h"
#include "support/engine/core_test_util.h"
#include "support/files.h"

namespace ambervane {
namespace {

using ambervane_test::Frame;
using ambervane_test::TestScene;

// Half a second of a constant 0.5 on both channels.
void writeHum(const std::string& path) {
  std::vector<float> v(48000, 0.5f);
  ASSERT_TRUE(test::writeFloatWav(path, v, 2, 48000));
}

TEST(GameAudio, TheGameAndItsSoundsGetTheDevicesMixerUntilItCloses) {
  test_support::Temp_Dir tmp("ambervane-game-audio");
  const std::string dir = tmp.str();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", (dir + "/device.raw").c_str(), 1);
  writeHum(dir + "/hum.wav");
  Game game;
  game.projectDir = dir;
  ResourceManager rm;
  rm.loadAudio = ResourceManager_loadAudio;
  game.resourceManager = &rm;
  ASSERT_TRUE(Game_OpenAudio(&game, &rm, "")) << MIX_GetError();
  ASSERT_NE(game.mixer, nullptr);
  EXPECT_EQ(rm.mixer, game.mixer) << "the sounds are loaded for the game's mixer";
  {
    TestScene s;
    s->game = &game;
    AudioSettings st;
    st.autostart = true;
    st.loop = true;
    AudioPlayer* p = CreateAudioPlayer(s.get(), AudioPlayerKind::Sound, st);
    AudioPlayer_SetSound(p, "hum.wav");
    EXPECT_NE(p->audio, nullptr) << "the sound loaded";
    Frame(s.get());
    ASSERT_NE(p->track, nullptr);
    EXPECT_TRUE(MIX_TrackPlaying(p->track)) << "the player started on its first update";
    Scene_Destroy(s.get());
    Scene_Init(s.get());
  }
  for (auto& [key, audio] : rm.audio) MIX_DestroyAudio(audio);
  rm.audio.clear();
  Game_CloseAudio(&game, &rm);
  EXPECT_EQ(game.mixer, nullptr);
  EXPECT_EQ(rm.mixer, nullptr);
  EXPECT_TRUE(game.buses.empty());
  Game_CloseAudio(&game, &rm);  // twice is harmless
}

TEST(GameAudio, ThePlayerPlaysTheScenesSoundOnTheDevice) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display for the game's window";
  test_support::Temp_Dir tmp("ambervane-player-audio");
  const std::string dir = tmp.str();
  const std::string project = dir + "/game";
  std::filesystem::create_directories(project + "/scenes");
  std::filesystem::create_directories(project + "/sounds");
  ASSERT_TRUE(test_support::write_file(
      project + "/project.xml",
      "<project formatVersion=\"13\" name=\"Hum\" width=\"320\" height=\"180\" startScene=\"Main\">\n"
      "  <scene name=\"Main\" path=\"scenes/Main.scene.xml\"/>\n"
      "  <asset path=\"sounds/hum.wav\" kind=\"Audio\"/>\n"
      "</project>\n"));
  ASSERT_TRUE(test_support::write_file(
      project + "/scenes/Main.scene.xml",
      "<scene formatVersion=\"13\" name=\"Main\">\n"
      "  <node kind=\"AudioPlayer\" name=\"Hum\" sound=\"sounds/hum.wav\" loop=\"true\" autostart=\"true\"/>\n"
      "</scene>\n"));
  writeHum(project + "/sounds/hum.wav");
  const std::string raw = dir + "/device.raw", log = dir + "/player.log";
  const std::string cmd = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + raw + "' timeout 60 '" PLAYER_PROGRAM "' '" +
                          project + "' --software --frames 90 > '" + log + "' 2>&1";
  const int status = std::system(cmd.c_str());
  const std::string out = test_support::read_file(log);
  ASSERT_TRUE(WIFEXITED(status)) << out;
  ASSERT_EQ(WEXITSTATUS(status), 0) << out;
  EXPECT_NE(out.find("Audio: "), std::string::npos) << "the log says which device plays\n" << out;
  const std::vector<float> samples = test::readFloats(raw, true);
  size_t hum = 0;
  for (float v : samples)
    if (v > 0.49f && v < 0.51f) ++hum;
  EXPECT_GT(hum, 9600u) << "a tenth of a second or more of the looping sound reached the device (" << samples.size()
                        << " samples written)\n"
                        << out;
}

}  // namespace
}  // namespace ambervane
