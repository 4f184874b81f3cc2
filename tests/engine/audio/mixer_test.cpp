// The mixer's tracks and groups, rendered to memory: each row plays a short
// sound and checks the frames that come out.
#include "engine/mixer/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ambervane {
namespace {

// One frame also lasts exactly 1 ms, so fade times in milliseconds read directly as frame counts.
constexpr int kRate = 1000;  // a low rate keeps the expected frames readable

// A stereo sound whose frame i is (i + 1, -(i + 1)) / 100.
MIX_Audio* rampSound(int frames) {
  std::vector<float> s;
  for (int i = 0; i < frames; ++i) {
    s.push_back((i + 1) / 100.0f);
    // The right side mirrors the left with the opposite sign, so swapped or merged sides give a
    // wrong value.
    s.push_back(-(i + 1) / 100.0f);
  }
  return MIX_CreateAudioFromFrames(s.data(), frames, 2, kRate);
}

// The buffer starts at 123, a value the expected frames don't contain, so a frame the mixer fails
// to write can't be mistaken for silence.
std::vector<float> render(MIX_Mixer* m, int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2, 123.0f);
  EXPECT_TRUE(MIX_Generate(m, out.data(), frames));
  return out;
}

// A mixer with one track holding the ten-frame ramp. Members initialise in declaration order, so
// mixer must stay above track, which is created from it.
struct Rig {
  MIX_Mixer* mixer = MIX_CreateMixer(MIX_AudioSpec{kRate, 2});
  MIX_Audio* audio = rampSound(10);
  MIX_Track* track = MIX_CreateTrack(mixer);
  Rig() { MIX_SetTrackAudio(track, audio); }
  ~Rig() {
    MIX_DestroyAudio(audio);
    MIX_DestroyMixer(mixer);
  }
};

TEST(Mixer, PlaysOnceThenFallsSilentAndReportsStopped) {
  Rig r;
  ASSERT_TRUE(MIX_PlayTrack(r.track, {}));
  // Two frames more than the sound has, so the render itself runs past the end.
  auto out = render(r.mixer, 12);
  for (int i = 0; i < 10; ++i) {
    EXPECT_FLOAT_EQ(out[2 * i], (i + 1) / 100.0f) << "frame " << i;
    EXPECT_FLOAT_EQ(out[2 * i + 1], -(i + 1) / 100.0f) << "frame " << i;
  }
  // Index 20 is the left sample of frame 10, the first one after the sound.
  EXPECT_EQ(out[20], 0.0f) << "nothing after the end";
  EXPECT_FALSE(MIX_TrackPlaying(r.track));
}

TEST(Mixer, OptionsTable) {
  struct Row {
    const char* what;
    // The three values are, in order, the number of extra repeats, the fade-in in milliseconds and
    // the start frame.
    MIX_PlayOptions opt;
    float gain, left, right, ratio;
    // Its length also sets how many frames are rendered, so a trailing 0 checks that the sound has
    // ended.
    std::vector<float> leftFrames;  // expected left channel, first frames
  };
  // In the first row gain 2 times left 0.5 leaves the ramp unchanged, so dropping either factor
  // shows. The loop row starts at frame 8, plays 0.09 and 0.10, then wraps to 0.01: a repeat
  // begins at the sound's first frame, not at the start frame. The fade multiplies the frames by
  // 0, 1/4, 2/4 and 3/4 before reaching full level.
  const Row rows[] = {
      {"gain and stereo scale each side", {}, 2.0f, 0.5f, 0.0f, 1.0f, {0.01f, 0.02f, 0.03f}},
      {"start frame skips the head", {0, 0, 7}, 1.0f, 1.0f, 1.0f, 1.0f, {0.08f, 0.09f, 0.10f, 0.0f}},
      {"one loop repeats once", {1, 0, 8}, 1.0f, 1.0f, 1.0f, 1.0f, {0.09f, 0.10f, 0.01f, 0.02f}},
      {"fade-in ramps from 0 over 4 ms (4 frames)",
       {0, 4, 0},
       1.0f,
       1.0f,
       1.0f,
       1.0f,
       {0.0f, 0.02f * 0.25f, 0.03f * 0.5f, 0.04f * 0.75f, 0.05f}},
      {"ratio 2 plays every second frame", {}, 1.0f, 1.0f, 1.0f, 2.0f, {0.01f, 0.03f, 0.05f, 0.07f, 0.09f, 0.0f}},
      {"ratio 0.5 interpolates linearly", {}, 1.0f, 1.0f, 1.0f, 0.5f, {0.01f, 0.015f, 0.02f, 0.025f}},
      {"NaN gain is silence, NaN ratio plays at 1", {}, NAN, 1.0f, 1.0f, NAN, {0.0f, 0.0f}},
      // Past its last frame a sound that doesn't loop blends toward silence,
      // never toward its first sample (0.055 instead of 0.05).
      {"ratio 0.5 played to the end: the last half frame fades to silence",
       {},
       1.0f,
       1.0f,
       1.0f,
       0.5f,
       {0.010f, 0.015f, 0.020f, 0.025f, 0.030f, 0.035f, 0.040f, 0.045f, 0.050f, 0.055f, 0.060f,
        0.065f, 0.070f, 0.075f, 0.080f, 0.085f, 0.090f, 0.095f, 0.100f, 0.050f, 0.0f}},
  };
  for (const Row& row : rows) {
    // A fresh rig for each row keeps gain, ratio and position from carrying over.
    Rig r;
    MIX_SetTrackGain(r.track, row.gain);
    MIX_StereoGains g{row.left, row.right};
    MIX_SetTrackStereo(r.track, &g);
    MIX_SetTrackFrequencyRatio(r.track, row.ratio);
    ASSERT_TRUE(MIX_PlayTrack(r.track, row.opt)) << row.what;
    auto out = render(r.mixer, static_cast<int>(row.leftFrames.size()));
    for (size_t i = 0; i < row.leftFrames.size(); ++i)
      EXPECT_NEAR(out[2 * i], row.leftFrames[i], 1e-6) << row.what << ", frame " << i;
    // Just the first row mutes the right side; its sample must be exactly 0 while the left still
    // plays.
    if (row.right == 0.0f) { EXPECT_EQ(out[1], 0.0f) << row.what; }
  }
}

// A mono device hears the mean of the two sides, through the public API:
// left and right summed without halving would play twice as loud.
TEST(Mixer, MonoOutputIsTheMeanOfBothSides) {
  struct Row {
    const char* what;
    std::vector<float> frames;  // the sound's samples
    int channels;
    float left, right;  // stereo gains
    // The mean after the gains: (0.2 + 0.4) / 2 = 0.3 for the stereo sound, and (0.2 * 1 + 0.4 *
    // 0) / 2 = 0.1 with the right side muted. The mono sound counts on both sides, so (0.2 + 0.2)
    // / 2 stays 0.2.
    float want;
  } rows[] = {
      {"a stereo sound of 0.2 and 0.4", {0.2f, 0.4f, 0.2f, 0.4f}, 2, 1.0f, 1.0f, 0.3f},
      {"a mono sound plays at its level", {0.2f, 0.2f}, 1, 1.0f, 1.0f, 0.2f},
      {"the left side only", {0.2f, 0.4f, 0.2f, 0.4f}, 2, 1.0f, 0.0f, 0.1f},
  };
  for (const Row& r : rows) {
    MIX_Mixer* mixer = MIX_CreateMixer(MIX_AudioSpec{kRate, 1});
    // The call wants frames, so the sample count is divided by the channels: two frames in every
    // row.
    MIX_Audio* audio = MIX_CreateAudioFromFrames(r.frames.data(), static_cast<int64_t>(r.frames.size()) / r.channels,
                                                 r.channels, kRate);
    MIX_Track* track = MIX_CreateTrack(mixer);
    MIX_SetTrackAudio(track, audio);
    MIX_StereoGains g{r.left, r.right};
    MIX_SetTrackStereo(track, &g);
    ASSERT_TRUE(MIX_PlayTrack(track, {})) << r.what;
    // One float per frame for a mono mixer, so two floats hold the two frames; render() would size
    // its buffer for stereo.
    std::vector<float> out(2, 123.0f);
    ASSERT_TRUE(MIX_Generate(mixer, out.data(), 2)) << r.what;
    EXPECT_NEAR(out[0], r.want, 1e-6) << r.what;
    EXPECT_NEAR(out[1], r.want, 1e-6) << r.what;
    MIX_DestroyAudio(audio);
    MIX_DestroyMixer(mixer);
  }
}

TEST(Mixer, StopPauseResumeAndFadeOut) {
  Rig r;
  // The test consumes at most six of the ten frames, so the stop seen at the end comes from the
  // fade and not from the sound running out.
  MIX_PlayTrack(r.track, {-1, 0, 0});
  // Uses up 0.01 and 0.02, which makes 0.03 the next frame due after the pause.
  render(r.mixer, 2);
  MIX_PauseTrack(r.track);
  EXPECT_TRUE(MIX_TrackPaused(r.track));
  EXPECT_FALSE(MIX_TrackPlaying(r.track));
  auto paused = render(r.mixer, 3);
  EXPECT_EQ(paused[0], 0.0f) << "a paused track is silent";
  MIX_ResumeTrack(r.track);
  auto resumed = render(r.mixer, 1);
  EXPECT_FLOAT_EQ(resumed[0], 0.03f) << "resumes where it paused";
  // The fade covers two frames at gains 1 and 1/2, so the next frames 0.04 and 0.05 come out as
  // 0.04 and 0.025, followed by silence.
  MIX_StopTrack(r.track, 2);
  auto fading = render(r.mixer, 3);
  EXPECT_FLOAT_EQ(fading[0], 0.04f) << "fade starts at full level";
  EXPECT_FLOAT_EQ(fading[2], 0.05f * 0.5f);
  EXPECT_EQ(fading[4], 0.0f) << "stopped after the fade";
  EXPECT_FALSE(MIX_TrackPlaying(r.track));
}

TEST(Mixer, TaggedTracksStartTogetherAndStaySampleAligned) {
  MIX_Mixer* m = MIX_CreateMixer(MIX_AudioSpec{kRate, 2});
  // Longer than the 2500 frames rendered, so neither track ends during the comparison.
  MIX_Audio* a = rampSound(3000);
  MIX_Track* main = MIX_CreateTrack(m);
  MIX_Track* layer = MIX_CreateTrack(m);
  MIX_SetTrackAudio(main, a);
  MIX_SetTrackAudio(layer, a);
  // With each track confined to one side, the left output comes from main alone and the right from
  // layer alone. The ramp's sides are exact opposites, so left equals minus right only while both
  // tracks are on the same frame; a layer starting one frame late would give 0.01 against 0 at
  // once.
  MIX_StereoGains leftOnly{1, 0}, rightOnly{0, 1};
  MIX_SetTrackStereo(main, &leftOnly);
  MIX_SetTrackStereo(layer, &rightOnly);
  MIX_TagTrack(main, "music-1");
  MIX_TagTrack(layer, "music-1");
  ASSERT_TRUE(MIX_PlayTag(m, "music-1", {}));
  auto out = render(m, 2500);
  for (int i = 0; i < 2500; ++i) ASSERT_EQ(out[2 * i], -out[2 * i + 1]) << "frame " << i;
  EXPECT_EQ(MIX_GetTrackPlaybackPosition(main), MIX_GetTrackPlaybackPosition(layer));
  // A tag that no track carries is reported as a failure, not as a start of zero tracks.
  EXPECT_FALSE(MIX_PlayTag(m, "nobody", {}));
  MIX_DestroyAudio(a);
  MIX_DestroyMixer(m);
}

// What a mix callback saw, filled in through the user pointer because lambdas without captures
// can't reach the test's locals.
struct Seen {
  int calls = 0;
  float first = 0;
  int samples = 0;
};

TEST(Mixer, GroupCallbackSeesOnlyItsTracksAndFinalSeesTheSum) {
  MIX_Mixer* m = MIX_CreateMixer(MIX_AudioSpec{kRate, 2});
  MIX_Audio* a = rampSound(10);
  MIX_Track* grouped = MIX_CreateTrack(m);
  MIX_Track* loose = MIX_CreateTrack(m);
  MIX_SetTrackAudio(grouped, a);
  MIX_SetTrackAudio(loose, a);
  // The loose track opens at 0.1 against the grouped track's 0.01, so any leak into the group mix
  // would be plain.
  MIX_SetTrackGain(loose, 10.0f);
  MIX_Group* g = MIX_CreateGroup(m);
  MIX_SetTrackGroup(grouped, g);
  Seen group, final;
  MIX_SetGroupPostMixCallback(
      g,
      [](void* u, MIX_Group*, const MIX_AudioSpec*, float* pcm, int n) {
        auto* s = static_cast<Seen*>(u);
        ++s->calls;
        s->first = pcm[0];
        s->samples = n;
        // Turns the group's first sample from 0.01 into 0.02. The final mix then starts at 0.02 +
        // 0.1 = 0.12, which shows the group callback runs before the group is summed.
        pcm[0] *= 2;  // a callback may change what goes on
      },
      &group);
  MIX_SetPostMixCallback(
      m,
      [](void* u, MIX_Mixer*, const MIX_AudioSpec*, float* pcm, int n) {
        auto* s = static_cast<Seen*>(u);
        ++s->calls;
        s->first = pcm[0];
        s->samples = n;
      },
      &final);
  MIX_PlayTrack(grouped, {});
  MIX_PlayTrack(loose, {});
  auto out = render(m, 4);
  EXPECT_EQ(group.calls, 1);
  // The callback's count is in floats, not frames: 4 frames of 2 channels make 8.
  EXPECT_EQ(group.samples, 8);
  EXPECT_FLOAT_EQ(group.first, 0.01f) << "the group mix holds only its own track";
  EXPECT_FLOAT_EQ(final.first, 0.02f + 0.1f) << "the final mix is the changed group plus the loose track";
  // The final callback changes nothing, so what it saw must be what the caller receives.
  EXPECT_FLOAT_EQ(out[0], final.first);
  MIX_DestroyGroup(g);
  MIX_DestroyAudio(a);
  MIX_DestroyMixer(m);
}

TEST(Mixer, SoundOutlivesItsHandleWhileATrackHoldsIt) {
  // The counters belong to no single mixer, so the test compares with their starting values
  // instead of assuming zero.
  const int tracks0 = MIX_LiveTrackCount(), audio0 = MIX_LiveAudioCount();
  MIX_Mixer* m = MIX_CreateMixer(MIX_AudioSpec{kRate, 2});
  MIX_Audio* a = rampSound(10);
  MIX_Track* t = MIX_CreateTrack(m);
  MIX_SetTrackAudio(t, a);
  MIX_PlayTrack(t, {});
  // Gives up the test's handle in mid-play; the track's own hold must keep the samples alive for
  // the render below.
  MIX_DestroyAudio(a);
  auto out = render(m, 2);
  EXPECT_FLOAT_EQ(out[2], 0.02f);
  // Dropping the track releases the last hold. The counts are checked before the mixer goes, so
  // the release can't be credited to the mixer's destruction.
  MIX_DestroyTrack(t);
  EXPECT_EQ(MIX_LiveTrackCount(), tracks0);
  EXPECT_EQ(MIX_LiveAudioCount(), audio0);
  MIX_DestroyMixer(m);
}

TEST(Mixer, RefusesBadArguments) {
  EXPECT_EQ(MIX_CreateMixer(MIX_AudioSpec{0, 2}), nullptr);
  EXPECT_EQ(MIX_CreateMixer(MIX_AudioSpec{48000, 6}), nullptr);
  EXPECT_FALSE(MIX_PlayTrack(nullptr, {}));
  MIX_Mixer* m = MIX_CreateMixer(MIX_AudioSpec{kRate, 2});
  MIX_Track* t = MIX_CreateTrack(m);
  EXPECT_FALSE(MIX_PlayTrack(t, {})) << "a track without audio does not play";
  // Reading /dev/zero never reaches an end, so the refusal has to come from the kind of file, not
  // from its contents.
  EXPECT_EQ(MIX_LoadAudio(m, "/dev/zero", true), nullptr) << "devices are refused";
  EXPECT_NE(std::string(MIX_GetError()).find("regular file"), std::string::npos);
  EXPECT_EQ(MIX_LoadAudio(m, "/nonexistent/x.wav", true), nullptr);
  MIX_DestroyMixer(m);
}

}  // namespace
}  // namespace ambervane
