// The game's sound output: the mixer opened for the game reaches its audio
// players and its resource manager, and closes again; the project's buses
// shape what the players sound; and the player program itself plays a
// scene's looping sound on the audio device, through its bus (SDL's disk
// driver records what the device was given).
#include "support/oracle.h"
#include "engine/player/game_audio.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/process.h"
#include "engine/audio/audio_player.h"
#include "support/engine/wav_util.h"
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
  // The samples are interleaved: 48000 of them make 24000 stereo frames, half a second at 48000
  // Hz. Since the level is constant, a test can read the applied volume from a sample at whatever
  // position it likes.
  std::vector<float> v(48000, 0.5f);
  ASSERT_TRUE(test::writeFloatWav(path, v, 2, 48000));
}

// Follows one mixer through its life: opened for the game, shared with the resource manager, used
// by a player in a scene, then closed. The teardown runs the other way round: scene first, then
// the loaded sounds, then the mixer.
TEST(GameAudio, TheGameAndItsSoundsGetTheDevicesMixerUntilItCloses) {
  test_support::Temp_Dir tmp("ambervane-game-audio");
  const std::string dir = tmp.str();
  // SDL picks its driver when the audio subsystem starts, so both variables have to be set before
  // Game_OpenAudio.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", (dir + "/device.raw").c_str(), 1);
  writeHum(dir + "/hum.wav");
  Game game;
  game.projectDir = dir;
  ResourceManager rm;
  // The manager loads sounds through this function pointer, which must be in place before the
  // player is given its sound.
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
    // The sound is loaded as soon as it is set, but the track is looked at after one frame,
    // because autostart acts in the player's update.
    Frame(s.get());
    ASSERT_NE(p->track, nullptr);
    EXPECT_TRUE(MIX_TrackPlaying(p->track)) << "the player started on its first update";
    Scene_Destroy(s.get());
    // Leaves the wrapper with a fresh, empty scene to hold when it goes out of scope, in place of
    // the one just destroyed.
    Scene_Init(s.get());
  }
  // The sounds are freed while their mixer is still open, and the map is cleared so that no freed
  // pointer stays in it.
  for (auto& [key, audio] : rm.audio) MIX_DestroyAudio(audio);
  rm.audio.clear();
  Game_CloseAudio(&game, &rm);
  EXPECT_EQ(game.mixer, nullptr);
  EXPECT_EQ(rm.mixer, nullptr);
  EXPECT_TRUE(game.buses.empty());
  Game_CloseAudio(&game, &rm);  // twice is harmless
  // The recording file goes with the folder: the next test picks its driver.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Asks for a rate and a channel count, then reads back the format the mixer really opened with. A
// zero leaves that one value to the device, independently of the other: 32000 with 0 channels
// gives 32000 Hz in stereo. Requests out of range are brought down, not refused: 6 channels become
// 2, and 5000000 Hz becomes 768000.
TEST(GameAudio, TheDeviceOpensAtTheProjectsSoundOutput) {
  struct Row {
    const char* what;
    int64_t frequency, channels;
    int freq, chans;
  };
  const Row rows[] = {
      {"the device's own", 0, 0, 48000, 2},
      {"a lower rate in mono", 22050, 1, 22050, 1},
      {"44.1 kHz stereo", 44100, 2, 44100, 2},
      {"a rate with the device's channels", 32000, 0, 32000, 2},
      {"more channels than the mixer makes", 48000, 6, 48000, 2},
      {"a rate past what the mixer takes", 5000000, 2, 768000, 2},
  };
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Game game;
    AudioOutputSettings out;
    out.frequency = r.frequency;
    out.channels = r.channels;
    ASSERT_TRUE(Game_OpenAudio(&game, nullptr, "", out)) << MIX_GetError();
    MIX_AudioSpec opened;
    ASSERT_TRUE(MIX_GetMixerFormat(game.mixer, &opened));
    EXPECT_EQ(opened.freq, r.freq);
    EXPECT_EQ(opened.channels, r.chans);
    // Closed in each round, so that the next row opens the device anew with its own settings.
    Game_CloseAudio(&game, nullptr);
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Drives the mixer by hand, without opening a device through Game_OpenAudio, and compares one
// mixed sample with the product of the volumes. On Music that is 0.5 * 0.25 * 0.5 = 0.0625; a bus
// name the project lacks leaves Master alone, 0.5 * 0.5 = 0.25.
TEST(GameAudio, TheProjectsBusesShapeWhatThePlayersSound) {
  struct Row {
    const char* what;
    const char* bus;
    float want;  // the 0.5 hum after its bus and Master (at 0.5)
  } rows[] = {
      {"on Master alone", "", 0.25f},
      {"on a bus at a quarter", "Music", 0.0625f},
      {"on a muted bus", "Sfx", 0.0f},
      {"on a bus the project lacks: nothing of it applies", "Nowhere", 0.25f},
  };
  // Were the second Music, at full volume, to replace the first, the Music row would come out at
  // 0.25 and not at 0.0625.
  const std::vector<AudioBusData> buses = {
      {"Master", 0.5f, 0, false, {}},
      {"Music", 0.25f, 0, false, {}},
      {"Sfx", 1, 0, true, {}},
      {"Music", 1, 0, false, {}},  // a second bus of a name changes nothing
  };
  // Sounds decode through the audio device, which need not record anything.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (const Row& r : rows) {
    test_support::Temp_Dir tmp("ambervane-game-buses");
    writeHum(tmp.str() + "/hum.wav");
    Game game;
    game.projectDir = tmp.str();
    game.mixer = MIX_CreateMixer(MIX_AudioSpec{48000, 2});
    Game_SetBuses(&game, buses);
    {
      TestScene s;
      s->game = &game;
      AudioSettings st;
      st.autostart = true;
      AudioPlayer* p = CreateAudioPlayer(s.get(), AudioPlayerKind::Sound, st, r.bus);
      AudioPlayer_SetSound(p, "hum.wav");
      Frame(s.get());
      std::vector<float> out(2 * 1024);
      MIX_Generate(game.mixer, out.data(), 1024);
      // The buffer is interleaved stereo, so index 2 * 512 is the first channel of frame 512, half
      // way through it.
      EXPECT_NEAR(out[2 * 512], r.want, 1e-4) << r.what;
      Scene_Destroy(s.get());
      Scene_Init(s.get());
    }
    Game_CloseAudio(&game, nullptr);
  }
}

// Plays a one-scene project whose looping hum is routed to `bus`, with
// `busXml` among the project's settings and `attrs` on its element, on SDL's
// disk driver; the samples the device was given.
std::vector<float> playHum(const std::string& bus, const std::string& busXml, std::string* log,
                           const std::string& attrs = "") {
  // The folder holds both the project and the recording, and is removed on return; the samples are
  // read into the result before that.
  test_support::Temp_Dir tmp("ambervane-player-audio");
  const std::string dir = tmp.str();
  const std::string project = dir + "/game";
  std::filesystem::create_directories(project + "/scenes");
  std::filesystem::create_directories(project + "/sounds");
  // The two extra pieces are pasted in as they are: attrs needs a leading blank to stand apart
  // from startScene, and busXml brings its own indentation and line end.
  test_support::write_file(project + "/project.xml",
                           "<project formatVersion=\"13\" name=\"Hum\" width=\"320\" height=\"180\" "
                           "startScene=\"Main\"" +
                               attrs +
                               ">\n"
                               "  <scene name=\"Main\" path=\"scenes/Main.scene.xml\"/>\n"
                               "  <asset path=\"sounds/hum.wav\" kind=\"Audio\"/>\n" +
                               busXml + "</project>\n");
  test_support::write_file(project + "/scenes/Main.scene.xml",
                           "<scene formatVersion=\"13\" name=\"Main\">\n"
                           "  <node kind=\"AudioPlayer\" name=\"Hum\" sound=\"sounds/hum.wav\" bus=\"" +
                               bus +
                               "\" loop=\"true\" autostart=\"true\"/>\n"
                               "</scene>\n");
  writeHum(project + "/sounds/hum.wav");
  const std::string raw = dir + "/device.raw";
  std::vector<std::string> env = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw};
  // The inherited environment is passed on without these two variables; otherwise each name could
  // appear twice and the caller's value might win.
  for (char** e = environ; *e; ++e)
    if (!std::string_view(*e).starts_with("SDL_AUDIODRIVER=") &&
        !std::string_view(*e).starts_with("SDL_DISKAUDIOFILE="))
      env.emplace_back(*e);
  // The frame count makes the player end by itself, and the time limit catches one that hangs. Its
  // error output is merged into the log, which the tests search and print.
  ambervane::ProcessResult r =
      ambervane::Process_Run({.argv = {PLAYER_PROGRAM, project, "--software", "--frames", "90"},
                              .env = &env,
                              .errors = ambervane::ProcessStream::Merge,
                              .timeoutMs = 60000});
  *log = r.out;
  // An EXPECT, since gtest's fatal ASSERT forms cannot be used in a function that returns a value.
  EXPECT_TRUE(r.ok()) << r.error << *log;
  return test::readFloats(raw, true);
}

// Counts single samples, not frames, that lie within 0.01 of v. The windows around 0.5, 0.25 and
// silence do not overlap, so a count tells at which level the hum was played.
size_t samplesNear(const std::vector<float>& samples, float v) {
  size_t n = 0;
  for (float s : samples)
    if (s > v - 0.01f && s < v + 0.01f) ++n;
  return n;
}

TEST(GameAudio, ThePlayerPlaysTheScenesSoundOnTheDevice) {
  AMBERVANE_NEED_DISPLAY();
  std::string log;
  const std::vector<float> samples = playHum("", "", &log);
  EXPECT_NE(log.find("Audio: "), std::string::npos) << "the log says which device plays\n" << log;
  // In stereo at 48000 Hz, 9600 samples are 4800 frames, a tenth of a second. The project names no
  // bus, so the hum must arrive at its own level of 0.5.
  EXPECT_GT(samplesNear(samples, 0.5f), 9600u)
      << "a tenth of a second or more of the looping sound reached the device (" << samples.size()
      << " samples written)\n"
      << log;
}

TEST(GameAudio, ThePlayerPlaysThroughTheProjectsBuses) {
  AMBERVANE_NEED_DISPLAY();
  std::string log;
  const std::vector<float> samples = playHum("Sfx", "  <bus name=\"Sfx\" volume=\"0.5\"/>\n", &log);
  EXPECT_GT(samplesNear(samples, 0.25f), 9600u)
      << "the hum at its bus's half volume (" << samples.size() << " samples written)\n"
      << log;
  // Catches sound that reaches the device around the bus, which the count at 0.25 alone would not
  // reveal.
  EXPECT_EQ(samplesNear(samples, 0.5f), 0u) << "never at full volume\n" << log;
}

TEST(GameAudio, ThePlayerOpensTheDeviceAtTheProjectsSoundOutput) {
  AMBERVANE_NEED_DISPLAY();
  std::string log;
  const std::vector<float> samples = playHum("", "", &log, " audioFrequency=\"24000\" audioChannels=\"1\"");
  // The line end in the pattern pins the singular "channel" as the end of the message.
  EXPECT_NE(log.find("24000 Hz, 1 channel\n"), std::string::npos) << "the project's rate and channels\n" << log;
  // One channel at 24000 Hz makes 2400 samples a tenth of a second. Both source channels hold 0.5,
  // so their average is 0.5 too, while a plain sum would give 1.
  EXPECT_GT(samplesNear(samples, 0.5f), 2400u) << "the hum, mixed down to one channel\n" << log;
}

}  // namespace
}  // namespace ambervane
