// Sound files made by sox decode, through the mixer's loader, to the samples
// ffmpeg decodes from the same files (exactly for lossless formats; for lossy
// ones within what two decoders of one stream differ by, once aligned).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/mixer/mixer.h"
#include "support/engine/wav_util.h"
#include "support/files.h"

namespace ambervane {
namespace {

// Result of lining up two interleaved stereo buffers. Shift and error are measured in separate
// passes, so the errors describe only the winning shift.
struct Compared {
  int offset = 0;     // frames ours lags ffmpeg's
  double rms = 0;     // over the overlap
  double peak = 0;    // largest difference over the overlap
  size_t frames = 0;  // overlap
};

// Best alignment within ±maxShift frames by the mean absolute difference.
Compared compare(const std::vector<float>& ours, const std::vector<float>& ref, int maxShift) {
  Compared best;
  double bestMean = 1e30;
  // Both buffers hold left and right samples in turn, so half the size is the frame count; the
  // shorter buffer bounds both indexes.
  const long n = static_cast<long>(std::min(ours.size(), ref.size()) / 2);
  for (int shift = -maxShift; shift <= maxShift; ++shift) {
    double sum = 0;
    long count = 0;
    // A negative shift starts i at -shift, so i + shift never drops below 0: with shift -3 the
    // first pair is ours[0] against reference frame 3. The search reads the left channel of every
    // seventh frame only, which keeps thousands of candidate shifts cheap.
    for (long i = std::max(0L, -static_cast<long>(shift)); i + shift < n && i < n; i += 7) {
      sum += std::fabs(ours[2 * (i + shift)] - ref[2 * i]);
      ++count;
    }
    // The count check avoids dividing by zero when a shift leaves no overlap. On a tie the
    // earlier, more negative shift stays.
    if (count && sum / count < bestMean) {
      bestMean = sum / count;
      best.offset = shift;
    }
  }
  // The second pass takes every frame and both channels at the chosen shift, so a fault in the
  // right channel, which the search never reads, still raises the errors.
  double sq = 0;
  size_t count = 0;
  for (long i = std::max(0L, -static_cast<long>(best.offset)); i + best.offset < n && i < n; ++i) {
    for (int c = 0; c < 2; ++c) {
      const double d = ours[2 * (i + best.offset) + c] - ref[2 * i + c];
      sq += d * d;
      best.peak = std::max(best.peak, std::fabs(d));
    }
    ++count;
  }
  best.frames = count;
  // Each frame adds two squared differences, hence the 2. With no overlap the result is huge
  // rather than 0, so it can't pass as a perfect match.
  best.rms = count ? std::sqrt(sq / (2.0 * count)) : 1e30;
  return best;
}

TEST(SoundDecoding, AgreesWithFfmpeg) {
  AMBERVANE_REQUIRE_PROGRAM("sox");
  AMBERVANE_REQUIRE_PROGRAM("ffmpeg");
  test_support::Temp_Dir tmp("ambervane-audio");
  const std::string dir = tmp.str();
  // Two tones, one per channel, so a swapped or mono-mixed decode shows.
  ASSERT_TRUE(test::runProgram({"sox", "-n", "-r", "48000", "-c", "2", "-b", "16", dir + "/tone.wav", "synth", "1",
                                "sine", "440", "sine", "660", "vol", "0.5"}));
  struct Row {
    const char* what;
    const char* ext;
    std::vector<std::string> make;  // empty: the WAV itself
    double maxRms, maxPeak;
    // A limit of 0 makes the lossless rows match from their very first frame; the lossy rows may
    // start at a different frame in each decoder.
    int maxShift;
  } rows[] = {
      {"16-bit WAV", "wav", {}, 1e-6, 1e-6, 0},
      {"FLAC", "flac", {"sox", dir + "/tone.wav", dir + "/tone.flac"}, 1e-6, 1e-6, 0},
      {"Ogg Vorbis", "ogg", {"sox", dir + "/tone.wav", "-C", "6", dir + "/tone.ogg"}, 1e-4, 1e-3, 2048},
      {"MP3",
       "mp3",
       {"ffmpeg", "-v", "error", "-y", "-i", dir + "/tone.wav", "-b:a", "192k", dir + "/tone.mp3"},
       1e-4,
       1e-3,
       2400},
  };
  MIX_Mixer* mixer = MIX_CreateMixer(MIX_AudioSpec{48000, 2});
  for (const Row& r : rows) {
    const std::string file = dir + "/tone." + r.ext;
    // The WAV row has no command because tone.wav already exists; the other rows encode that same
    // file.
    if (!r.make.empty()) { ASSERT_TRUE(test::runProgram(r.make)) << r.what; }
    const std::string raw = dir + "/ref.raw";
    ASSERT_TRUE(
        test::runProgram({"ffmpeg", "-v", "error", "-y", "-i", file, "-f", "f32le", "-ac", "2", "-ar", "48000", raw}))
        << r.what;
    auto ref = test::readFloats(raw, true);
    MIX_Audio* a = MIX_LoadAudio(mixer, file.c_str(), true);
    ASSERT_NE(a, nullptr) << r.what << ": " << MIX_GetError();
    int64_t frames = 0;
    const float* s = MIX_GetAudioSamples(a, &frames);
    // The loader reports frames, and each frame is two floats here.
    std::vector<float> ours(s, s + frames * 2);
    MIX_AudioSpec audioFormat;
    MIX_GetAudioFormat(a, &audioFormat);
    EXPECT_EQ(audioFormat.freq, 48000) << r.what;
    EXPECT_EQ(audioFormat.channels, 2) << r.what;
    Compared c = compare(ours, ref, r.maxShift);
    std::printf("%-10s offset %d rms %.2e peak %.2e over %zu frames\n", r.what, c.offset, c.rms, c.peak, c.frames);
    EXPECT_LT(c.rms, r.maxRms) << r.what << " (offset " << c.offset << ")";
    EXPECT_LT(c.peak, r.maxPeak) << r.what;
    // The tone lasts one second, 48000 frames. Without this floor a decode that stopped early
    // could pass on a short overlap that happens to agree.
    EXPECT_GT(c.frames, 40000u) << r.what << ": ours " << frames << " frames, ffmpeg " << ref.size() / 2;
    MIX_DestroyAudio(a);
  }
  MIX_DestroyMixer(mixer);
}

TEST(SoundDecoding, BrokenFilesAreRefusedWithAReason) {
  test_support::Temp_Dir tmp("ambervane-audio");
  const std::string dir = tmp.str();
  const std::string path = dir + "/broken.wav";
  {
    // The inner scope closes the stream, so the bytes are on disk before the loader opens the
    // file.
    std::ofstream f(path, std::ios::binary);
    f << "RIFF\x10\0\0\0WAVEfmt garbage";
  }
  MIX_Mixer* mixer = MIX_CreateMixer(MIX_AudioSpec{48000, 2});
  EXPECT_EQ(MIX_LoadAudio(mixer, path.c_str(), true), nullptr);
  EXPECT_STRNE(MIX_GetError(), "");
  EXPECT_EQ(MIX_LoadAudio(mixer, dir.c_str(), true), nullptr) << "a folder is not a sound";
  MIX_DestroyMixer(mixer);
}

}  // namespace
}  // namespace ambervane
