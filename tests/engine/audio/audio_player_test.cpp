// Audio players in a live scene on a memory mixer: what reaches the output
// for plain, positional and layered music players, bus routing, the finished
// event, layer fades, and release of every track and sound on destroy.
#include "engine/audio/audio_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/core/camera_nodes.h"
#include "engine/resources/resource_manager.h"
#include "support/engine/wav_util.h"
#include "support/engine/core_test_util.h"
#include "support/files.h"

namespace ambervane {
namespace {

using ambervane_test::Frame;
using ambervane_test::LogCapture;
using ambervane_test::TestScene;

// The mixer and all generated files share this rate, so at pitch 1 a rendered frame is one frame
// of the file, with no resampling to blur a comparison.
constexpr int kRate = 48000;

// A game with a memory mixer and a project folder of generated sounds:
// dc.wav (0.5 on both channels, 1 s), short.wav (0.5 for 100 frames),
// left.wav and right.wav (a ramp on one channel, 2 s).
struct World {
  test_support::Temp_Dir tmp{"ambervane-audio"};
  std::string dir = tmp.str();
  Game game;
  TestScene s;
  Camera2D* cam = nullptr;
  // Taken before the constructor's body runs, so nothing this World plays is counted; a test for
  // leaks compares with these numbers and not with 0.
  int tracks0 = MIX_LiveTrackCount(), audio0 = MIX_LiveAudioCount();
  World() {
    game.mixer = MIX_CreateMixer(MIX_AudioSpec{kRate, 2});
    game.size = {800, 600};
    game.projectDir = dir;
    s->game = &game;
    writeSound("dc.wav", kRate, [](int) { return std::pair{0.5f, 0.5f}; });
    writeSound("short.wav", 100, [](int) { return std::pair{0.5f, 0.5f}; });
    writeSound("left.wav", 2 * kRate, [](int i) { return std::pair{(i % 1000) / 1000.0f, 0.0f}; });
    writeSound("right.wav", 2 * kRate, [](int i) { return std::pair{0.0f, (i % 1000) / 1000.0f}; });
  }
  // The order matters: the scene goes first because its players hold tracks on the mixer, then the
  // buses with their groups, and the mixer last. Scene_Init leaves the scene initialised for the
  // end of s itself.
  ~World() {
    s->game = &game;
    Scene_Destroy(s.get());
    Scene_Init(s.get());
    Audio_ReleaseBuses(game.buses, game.mixer);
    MIX_DestroyMixer(game.mixer);
  }
  template <class F>
  void writeSound(const std::string& name, int frames, F f) {
    std::vector<float> v;
    for (int i = 0; i < frames; ++i) {
      auto [l, r] = f(i);
      v.push_back(l);
      v.push_back(r);
    }
    test::writeFloatWav(dir + "/" + name, v, 2, kRate);
  }
  // Autostart is forced on, so the player starts in the next Frame, and a test sets position and
  // events before that. The node takes the file's name, which a load warning then begins with.
  AudioPlayer* player(AudioPlayerKind kind, const char* sound, AudioSettings st = {}, const char* bus = "") {
    st.autostart = true;
    AudioPlayer* p = CreateAudioPlayer(s.get(), kind, st, bus);
    p->node.name = sound;
    AudioPlayer_SetSound(p, sound);
    return p;
  }
  // No device pulls on this mixer: sound time moves on only here, by the given number of frames,
  // while Frame moves game time. The result is interleaved, so out[2 * i] is the left side of
  // frame i.
  std::vector<float> render(int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    MIX_Generate(game.mixer, out.data(), frames);
    return out;
  }
};

// The gain is (1 - distance / maxDistance) ^ attenuation, and the pan is x over half the game's
// width, 400. At x 200 that is gain 0.8 and pan 0.5: 0.5 * 0.8 = 0.4 on the right, half of it on
// the left. Attenuation 0 used as it stands would give 0.5 in place of about 0.4965, a gap the
// tolerance of 0.002 still shows.
TEST(AudioPlayer, PositionalFalloffAndPanTable) {
  struct Row {
    const char* what;
    Vec2 at;
    float attenuation, pan;
    float left, right;  // output of a 0.5 DC sound
  } rows[] = {
      {"at the listener: full volume with its own pan", {0, 0}, 1, 0.5f, 0.25f, 0.5f},
      {"exactly at maxDistance: silent", {0, 1000}, 1, 0, 0, 0},
      {"beyond maxDistance: silent", {0, 5000}, 1, 0, 0, 0},
      {"half way, attenuation 2: a quarter", {0, 500}, 2, 0, 0.125f, 0.125f},
      {"attenuation 0 counts as 0.01", {0, 500}, 0, 0, 0.5f * std::pow(0.5f, 0.01f), 0.5f * std::pow(0.5f, 0.01f)},
      {"right of the listener pans right (x / half width)", {200, 0}, 1, 0, 0.5f * 0.8f * 0.5f, 0.5f * 0.8f},
      {"far left pans fully left", {-399.99f, 0}, 1, 0, 0.5f * 0.6f, 0.0f},
  };
  for (const Row& r : rows) {
    World w;
    w.cam = CreateCamera2D(w.s.get());
    AudioSettings st;
    st.maxDistance = 1000;
    st.attenuation = r.attenuation;
    st.pan = r.pan;
    AudioPlayer* p = w.player(AudioPlayerKind::Positional, "dc.wav", st);
    p->node.position = r.at;
    Frame(w.s.get());
    auto out = w.render(4);
    EXPECT_NEAR(out[2], r.left, 2e-3) << r.what;
    EXPECT_NEAR(out[3], r.right, 2e-3) << r.what;
  }
}

TEST(AudioPlayer, WithoutACameraTheListenerIsTheMiddleOfTheGame) {
  World w;
  AudioSettings st;
  // Small enough to tell the two places apart: measured from the origin, the player would be 500
  // away and silent.
  st.maxDistance = 100;
  AudioPlayer* p = w.player(AudioPlayerKind::Positional, "dc.wav", st);
  p->node.position = {400, 300};
  Frame(w.s.get());
  EXPECT_NEAR(w.render(2)[2], 0.5f, 1e-4);
}

// The sound is constant, so its level is the same at any speed and the ratio can be checked apart
// from the gains. In the Sfx row the right side is 0.5 * 0.5 = 0.25, and pan 0.5 halves the left
// to 0.125.
TEST(AudioPlayer, PitchAndBusTable) {
  struct Row {
    const char* what;
    float pitch;
    const char* bus;
    float busVolume, busPan;
    bool busMute;
    float ratio, left, right;
  } rows[] = {
      {"pitch 0 plays at 0.01", 0, "", 1, 0, false, 0.01f, 0.5f, 0.5f},
      {"pitch 1000 plays at 100", 1000, "", 1, 0, false, 100, 0.5f, 0.5f},
      {"a bus scales by its volume and pan", 1, "Sfx", 0.5f, 0.5f, false, 1, 0.125f, 0.25f},
      {"a muted bus is silent", 1, "Sfx", 1, 0, true, 1, 0, 0},
      {"an unknown bus mixes straight into the final mix", 1, "Nope", 1, 0, false, 1, 0.5f, 0.5f},
  };
  for (const Row& r : rows) {
    World w;
    Audio_FindBus(w.game.buses, w.game.mixer, "");
    AudioBus* sfx = Audio_AddBus(w.game.buses, w.game.mixer, "Sfx", r.busVolume, r.busPan, r.busMute);
    (void)sfx;
    AudioSettings st;
    st.pitch = r.pitch;
    AudioPlayer* p = w.player(AudioPlayerKind::Sound, "dc.wav", st, r.bus);
    Frame(w.s.get());
    EXPECT_FLOAT_EQ(MIX_GetTrackFrequencyRatio(p->track), r.ratio) << r.what;
    auto out = w.render(2);
    EXPECT_NEAR(out[0], r.left, 1e-4) << r.what;
    EXPECT_NEAR(out[1], r.right, 1e-4) << r.what;
  }
}

TEST(AudioPlayer, MasterActsOnTheFinalMixAndMetersPeaks) {
  World w;
  AudioBus* master = Audio_GetBus("", &w.game);
  master->volume = 0.5f;
  Audio_UpdateMasterGains(master);
  w.player(AudioPlayerKind::Sound, "dc.wav");
  Frame(w.s.get());
  auto out = w.render(256);
  EXPECT_NEAR(out[10], 0.25f, 1e-5);
  EXPECT_NEAR(AudioMeter_TakePeak(master->meter->peakLeft), 0.25f, 1e-5);
  EXPECT_NEAR(AudioMeter_TakePeak(master->meter->peakRight), 0.25f, 1e-5);
}

struct Counter {
  int calls = 0;
};

TEST(AudioPlayer, FinishedFiresOnceForASoundThatEndsAndNeverForALoop) {
  for (bool loop : {false, true}) {
    World w;
    AudioSettings st;
    st.loop = loop;
    AudioPlayer* p = w.player(AudioPlayerKind::Sound, "short.wav", st);
    Counter c;
    Event_Subscribe(
        &p->onFinished, [](EventSubject*, void*, const EventData&, void* u) { ++static_cast<Counter*>(u)->calls; }, &c);
    // The 100 frames end inside the first block; the later rounds let the player notice the end
    // and would show a second event. The looping sound passes its end 25 times in these 2560
    // frames.
    for (int i = 0; i < 5; ++i) {
      Frame(w.s.get());
      w.render(512);
    }
    EXPECT_EQ(c.calls, loop ? 0 : 1) << (loop ? "looping" : "once");
    EXPECT_EQ(p->playing, loop);
  }
}

TEST(AudioPlayer, MusicLayersStaySampleAlignedAndFade) {
  World w;
  AudioPlayer* m = w.player(AudioPlayerKind::Music, "left.wav");
  MusicPlayer_AddLayer(m, "drums", "right.wav", 1.0f);
  MusicPlayer_AddLayer(m, "drums", "right.wav", 1.0f);  // same name replaces
  ASSERT_EQ(m->layers.size(), 1u);
  Frame(w.s.get());
  auto out = w.render(5000);
  // The two ramps are equal but on opposite sides, so a layer one frame late would make left and
  // right differ.
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(out[2 * i], out[2 * i + 1]) << "frame " << i;

  // The main track is 5000 frames in by now, so the new layer has to join there and not at its own
  // beginning.
  MusicPlayer_AddLayer(m, "bass", "right.wav", 1.0f);  // joins while playing
  Frame(w.s.get());
  EXPECT_EQ(MIX_GetTrackPlaybackPosition(m->layers[1].track), MIX_GetTrackPlaybackPosition(m->track));

  m->layers[0].volume = 0;
  // The last argument is a speed in volume per second: 60 steps of 1/60 s add 0.5, and 90 more
  // would reach 1.25 without the stop at the target. The fade follows Frame's time, so no
  // rendering is needed.
  MusicPlayer_FadeLayer(m, "drums", 1.0f, 0.5f);
  for (int i = 0; i < 60; ++i) Frame(w.s.get(), 1.0 / 60);
  EXPECT_NEAR(m->layers[0].volume, 0.5f, 1e-4) << "half way after one second";
  for (int i = 0; i < 90; ++i) Frame(w.s.get(), 1.0 / 60);
  EXPECT_EQ(m->layers[0].volume, 1.0f) << "reaches the target after two seconds, no overshoot";
}

TEST(AudioPlayer, LoadFailuresAreWarnedAndThePlayerGoesOnSilently) {
  World w;
  LogCapture log;
  AudioPlayer* m = w.player(AudioPlayerKind::Music, "missing.ogg");
  MusicPlayer_AddLayer(m, "x", "gone.ogg", 1.0f);
  Frame(w.s.get());
  EXPECT_EQ(log.count("missing.ogg: couldn't open music missing.ogg"), 1);
  EXPECT_EQ(log.count("couldn't open the layer gone.ogg"), 1);
  // A player can be playing and have no track, so code that uses the track has to allow for null.
  EXPECT_TRUE(m->playing);
  EXPECT_EQ(m->track, nullptr);
}

TEST(AudioPlayer, DestroyReleasesEveryTrackAndSoundEvenMidFade) {
  World w;
  AudioSettings st;
  st.fadeOut = 1.0f;
  AudioPlayer* m = w.player(AudioPlayerKind::Music, "left.wav", st);
  MusicPlayer_AddLayer(m, "a", "right.wav", 1.0f);
  AudioPlayer* p = w.player(AudioPlayerKind::Sound, "dc.wav");
  Frame(w.s.get());
  w.render(256);
  AudioPlayer_Stop(m);  // fading out
  ASSERT_EQ(m->fading.size(), 1u);
  // 256 frames are about 5 ms of a one-second fade, so the music is still fading when its player
  // is removed.
  w.render(256);
  EXPECT_EQ(w.game.audioPlayers.size(), 2u);
  Scene_RemoveNode(w.s.get(), m->node.id);
  Scene_RemoveNode(w.s.get(), p->node.id);
  Frame(w.s.get());
  EXPECT_TRUE(w.game.audioPlayers.empty()) << "removed players leave the game's list";
  EXPECT_EQ(MIX_LiveTrackCount(), w.tracks0);
  EXPECT_EQ(MIX_LiveAudioCount(), w.audio0);
  w.render(256);  // the mixer has nothing left that points at them
}

TEST(AudioPlayer, SoundsComeSharedFromTheResourceManagerAndMusicIsOwned) {
  World w;
  ResourceManager rm;
  rm.mixer = w.game.mixer;
  rm.loadAudio = ResourceManager_loadAudio;
  w.game.resourceManager = &rm;
  AudioPlayer* a = w.player(AudioPlayerKind::Sound, "dc.wav");
  AudioPlayer* b = w.player(AudioPlayerKind::Positional, "dc.wav");
  AudioPlayer* m = w.player(AudioPlayerKind::Music, "dc.wav");
  EXPECT_EQ(a->audio, b->audio) << "one sound for both";
  EXPECT_FALSE(a->ownsAudio);
  EXPECT_TRUE(m->ownsAudio);
  EXPECT_NE(m->audio, a->audio);
  EXPECT_EQ(rm.audio.size(), 1u);
  Scene_RemoveNode(w.s.get(), a->node.id);
  Frame(w.s.get());
  EXPECT_EQ(rm.audio.size(), 1u) << "a destroyed player leaves the shared sound alone";
  for (auto& [k, audio] : rm.audio) MIX_DestroyAudio(audio);
  rm.audio.clear();
}

TEST(AudioPlayer, NonFiniteSettingsNeverReachTheOutput) {
  World w;
  AudioSettings st;
  st.volume = NAN;
  st.pan = INFINITY;
  st.pitch = NAN;
  AudioPlayer* p = w.player(AudioPlayerKind::Positional, "dc.wav", st);
  p->node.position = {NAN, 0};
  Frame(w.s.get());
  // A NaN from one player would make the whole sum NaN, and with it the sound of all others on the
  // mix.
  for (float v : w.render(64)) ASSERT_TRUE(std::isfinite(v));
}

}  // namespace
}  // namespace ambervane
