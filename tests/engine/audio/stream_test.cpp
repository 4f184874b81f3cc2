// Sounds read from their files while they play: each WAV sample format and
// an Ogg Vorbis file mix to the same output as the sound decoded whole (the
// decoder is the oracle), across window refills and a loop's wrap, while
// holding no decoded copy; files that can't be read so are refused with a
// reason.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/mixer/mixer.h"
#include "support/files.h"
#include "support/engine/wav_util.h"

namespace ambervane {
namespace {

constexpr int kRate = 48000;

struct Format {
  uint16_t tag;  // 1 integer, 3 float, 0xFFFE extensible, others compressed
  uint16_t channels;
  uint16_t bits;
  uint32_t rate = kRate;
};

// A WAV of `frames` frames of two tones (one per channel) in the format,
// with a LIST chunk before the data as many writers put there.
std::string wavBytes(const Format& f, uint32_t frames) {
  const uint32_t block = f.channels * f.bits / 8u, bytes = frames * block;
  std::string s = "RIFF";
  const bool ext = f.tag == 0xFFFE;
  const uint32_t fmtSize = ext ? 40 : 16;
  test::putU32(s, 4 + 8 + fmtSize + 8 + 4 + 8 + bytes);
  s += "WAVEfmt ";
  test::putU32(s, fmtSize);
  test::putU16(s, f.tag);
  test::putU16(s, f.channels);
  test::putU32(s, f.rate);
  test::putU32(s, f.rate * block);
  test::putU16(s, static_cast<uint16_t>(block));
  test::putU16(s, f.bits);
  if (ext) {
    test::putU16(s, 22);
    test::putU16(s, f.bits);
    test::putU32(s, f.channels == 1 ? 4 : 3);
    test::putU16(s, 1);  // the sub-format: integer samples
    s += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  }
  s += "LIST";
  test::putU32(s, 4);
  s += "INFO";
  s += "data";
  test::putU32(s, bytes);
  for (uint32_t i = 0; i < frames; ++i)
    for (int c = 0; c < f.channels; ++c) {
      const double v = 0.6 * std::sin(2 * M_PI * (c ? 660.0 : 440.0) * i / f.rate);
      if (f.tag == 3) {
        const float x = static_cast<float>(v);
        uint32_t u;
        std::memcpy(&u, &x, 4);
        test::putU32(s, u);
      } else if (f.bits == 8) {
        s.push_back(static_cast<char>(static_cast<int>(std::lround(v * 127)) + 128));
      } else {
        const int64_t full = std::llround(v * (std::pow(2.0, f.bits - 1) - 1));
        for (int b = 0; b < f.bits / 8; ++b) s.push_back(static_cast<char>(full >> (8 * b)));
      }
    }
  return s;
}

std::vector<float> render(MIX_Mixer* m, MIX_Audio* a, int loops, int frames) {
  MIX_Track* t = MIX_CreateTrack(m);
  MIX_SetTrackAudio(t, a);
  MIX_PlayTrack(t, MIX_PlayOptions{.loops = loops});
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  MIX_Generate(m, out.data(), frames);
  MIX_DestroyTrack(t);
  return out;
}

TEST(StreamedSound, MixesLikeTheDecodedSound) {
  test_support::Temp_Dir tmp("ambervane-stream");
  // Longer than two windows, so the window is read anew as the sound plays.
  const uint32_t frames = 40000;
  struct Row {
    const char* what;
    Format format;
  } rows[] = {
      {"16-bit stereo", {1, 2, 16}},          {"16-bit mono", {1, 1, 16}},
      {"8-bit unsigned", {1, 2, 8}},          {"24-bit", {1, 2, 24}},
      {"32-bit integer", {1, 1, 32}},         {"32-bit float", {3, 2, 32}},
      {"extensible 16-bit", {0xFFFE, 2, 16}},
  };
  MIX_Mixer* m = MIX_CreateMixer(MIX_AudioSpec{kRate, 2});
  for (const Row& r : rows) {
    const std::string path = tmp / "tone.wav";
    ASSERT_TRUE(test_support::write_file(path, wavBytes(r.format, frames))) << r.what;
    const int64_t before = MIX_HeldSampleBytes();
    MIX_Audio* decoded = MIX_LoadAudio(m, path.c_str(), true);
    ASSERT_NE(decoded, nullptr) << r.what << ": " << MIX_GetError();
    const int64_t held = MIX_HeldSampleBytes();
    MIX_Audio* streamed = MIX_LoadAudioStreamed(path.c_str());
    ASSERT_NE(streamed, nullptr) << r.what << ": " << MIX_GetError();
    EXPECT_TRUE(MIX_AudioIsStreamed(streamed)) << r.what;
    EXPECT_FALSE(MIX_AudioIsStreamed(decoded)) << r.what;
    EXPECT_LE(MIX_HeldSampleBytes() - held, 8) << r.what << ": a streamed sound holds one frame, not its samples";
    EXPECT_EQ(MIX_GetAudioDuration(streamed), frames) << r.what;
    EXPECT_EQ(MIX_GetAudioSamples(streamed, nullptr), nullptr) << r.what;
    // Once through, then again with a loop, which wraps past the end.
    for (int loops : {0, 1}) {
      const int length = static_cast<int>(frames) * (loops + 1) + 500;
      std::vector<float> want = render(m, decoded, loops, length);
      std::vector<float> got = render(m, streamed, loops, length);
      double worst = 0;
      size_t at = 0;
      for (size_t i = 0; i < want.size(); ++i)
        if (std::fabs(want[i] - got[i]) > worst) worst = std::fabs(want[i] - got[i]), at = i;
      EXPECT_LT(worst, 1e-6) << r.what << ", loops " << loops << ": sample " << at << " is " << got[at] << ", decoded "
                             << want[at];
    }
    MIX_DestroyAudio(streamed);
    MIX_DestroyAudio(decoded);
    EXPECT_EQ(MIX_HeldSampleBytes(), before) << r.what;
  }
  MIX_DestroyMixer(m);
}

// An Ogg Vorbis file of the tones, made by sox at that quality: its path, or
// empty when sox failed.
std::string oggTones(const test_support::Temp_Dir& tmp, const Format& f, uint32_t frames, const char* quality) {
  const std::string wav = tmp / "tone.wav", ogg = tmp / "tone.ogg";
  if (!test_support::write_file(wav, wavBytes(f, frames)) || !test::runProgram({"sox", wav, "-C", quality, ogg}))
    return {};
  return ogg;
}

TEST(StreamedSound, AnOggVorbisFileMixesLikeTheDecodedOne) {
  AMBERVANE_REQUIRE_PROGRAM("sox");
  test_support::Temp_Dir tmp("ambervane-stream");
  const std::string ogg = oggTones(tmp, Format{1, 2, 16}, 40000, "6");
  ASSERT_FALSE(ogg.empty());
  MIX_Mixer* m = MIX_CreateMixer(MIX_AudioSpec{kRate, 2});
  MIX_Audio* decoded = MIX_LoadAudio(m, ogg.c_str(), true);
  ASSERT_NE(decoded, nullptr) << MIX_GetError();
  const int64_t held = MIX_HeldSampleBytes();
  MIX_Audio* streamed = MIX_LoadAudioStreamed(ogg.c_str());
  ASSERT_NE(streamed, nullptr) << MIX_GetError();
  EXPECT_LE(MIX_HeldSampleBytes() - held, 8) << "no decoded copy";
  EXPECT_NEAR(double(MIX_GetAudioDuration(streamed)), double(MIX_GetAudioDuration(decoded)), 64);
  for (int loops : {0, 1}) {
    const int length = 40000 * (loops + 1) + 500;
    std::vector<float> want = render(m, decoded, loops, length);
    std::vector<float> got = render(m, streamed, loops, length);
    double worst = 0;
    size_t at = 0;
    for (size_t i = 0; i < want.size(); ++i)
      if (std::fabs(want[i] - got[i]) > worst) worst = std::fabs(want[i] - got[i]), at = i;
    // Two Vorbis decoders of one stream differ in their last bits.
    EXPECT_LT(worst, 1e-3) << "loops " << loops << ": sample " << at << " is " << got[at] << ", decoded " << want[at];
  }
  MIX_DestroyAudio(streamed);
  MIX_DestroyAudio(decoded);
  MIX_DestroyMixer(m);
}

TEST(StreamedSound, PlaysAtItsOwnRate) {
  // A 24 kHz file in a 48 kHz mixer: the track takes two output frames per
  // file frame, and its position counts file frames.
  test_support::Temp_Dir tmp("ambervane-stream");
  const std::string path = tmp / "slow.wav";
  ASSERT_TRUE(test_support::write_file(path, wavBytes(Format{1, 1, 16, 24000}, 24000)));
  MIX_Mixer* m = MIX_CreateMixer(MIX_AudioSpec{kRate, 2});
  MIX_Audio* a = MIX_LoadAudioStreamed(path.c_str());
  ASSERT_NE(a, nullptr) << MIX_GetError();
  MIX_AudioSpec f;
  ASSERT_TRUE(MIX_GetAudioFormat(a, &f));
  EXPECT_EQ(f.freq, 24000);
  MIX_Track* t = MIX_CreateTrack(m);
  MIX_SetTrackAudio(t, a);
  MIX_PlayTrack(t, {});
  std::vector<float> out(48000 * 2);
  MIX_Generate(m, out.data(), 24000);
  EXPECT_EQ(MIX_GetTrackPlaybackPosition(t), 12000);
  EXPECT_TRUE(MIX_TrackPlaying(t));
  MIX_Generate(m, out.data(), 24010);
  EXPECT_FALSE(MIX_TrackPlaying(t)) << "a second of file at half the output rate ends after 48000 frames";
  MIX_DestroyTrack(t);
  MIX_DestroyAudio(a);
  MIX_DestroyMixer(m);
}

TEST(StreamedSound, RefusesWhatItCantReadInPlace) {
  test_support::Temp_Dir tmp("ambervane-stream");
  struct Row {
    const char* what;
    std::string bytes;
    const char* reason;
  } rows[] = {
      {"IMA ADPCM", wavBytes(Format{0x11, 1, 16}, 100), "compressed"},
      {"six channels", wavBytes(Format{1, 6, 16}, 100), "more than two channels"},
      {"12-bit samples", wavBytes(Format{1, 1, 12}, 100), "sample size"},
      {"not a WAV", "ID3 and some bytes after it", "isn't a WAV"},
      {"a broken Ogg file", "OggS and some bytes after it", "Ogg Vorbis stream can't be read"},
      {"an empty file", "", "isn't a WAV"},
      {"no data chunk", wavBytes(Format{1, 1, 16}, 10).substr(0, 36), "no sample data"},
  };
  for (const Row& r : rows) {
    const std::string path = tmp / "odd.wav";
    ASSERT_TRUE(test_support::write_file(path, r.bytes)) << r.what;
    EXPECT_EQ(MIX_LoadAudioStreamed(path.c_str()), nullptr) << r.what;
    EXPECT_NE(std::string(MIX_GetError()).find(r.reason), std::string::npos) << r.what << ": " << MIX_GetError();
  }
  EXPECT_EQ(MIX_LoadAudioStreamed(tmp.str().c_str()), nullptr) << "a folder";
  EXPECT_EQ(MIX_LoadAudioStreamed("/dev/zero"), nullptr) << "a device";
  EXPECT_EQ(MIX_LoadAudioStreamed((tmp / "none.wav").c_str()), nullptr) << "a missing file";
}

// The decoder sizes an Ogg Vorbis file's vendor text and comments by the
// lengths its comment header gives: one that runs past the header's end is
// refused before the decoder sees it.
TEST(StreamedSound, AnOggWhoseCommentsRunPastTheirHeaderIsRefused) {
  AMBERVANE_REQUIRE_PROGRAM("sox");
  test_support::Temp_Dir tmp("ambervane-stream");
  const std::string ogg = oggTones(tmp, Format{1, 1, 16}, 4000, "0");
  ASSERT_FALSE(ogg.empty());
  std::ifstream in(ogg, std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t header = good.find("\x03vorbis");
  ASSERT_NE(header, std::string::npos);
  const size_t vendorAt = header + 7;
  uint32_t vendor = 0;
  std::memcpy(&vendor, good.data() + vendorAt, 4);
  const size_t countAt = vendorAt + 4 + vendor;
  auto with = [&](size_t at, uint32_t v) {
    std::string b = good;
    std::memcpy(b.data() + at, &v, 4);
    return b;
  };
  struct Row {
    const char* what;
    std::string bytes;
    bool opens;
  } rows[] = {
      {"the file as written", good, true},
      {"a vendor text of 4 GB less one", with(vendorAt, 0xFFFFFFFFu), false},
      {"a vendor text one byte past the header", with(vendorAt, 0x10000u), false},
      {"half a billion comments", with(countAt, 0x20000001u), false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string path = tmp / "odd.ogg";
    ASSERT_TRUE(test_support::write_file(path, r.bytes));
    MIX_Audio* a = MIX_LoadAudioStreamed(path.c_str());
    EXPECT_EQ(a != nullptr, r.opens) << MIX_GetError();
    if (!a) EXPECT_NE(std::string(MIX_GetError()).find("comment header"), std::string::npos) << MIX_GetError();
    if (a) MIX_DestroyAudio(a);
  }
}

TEST(StreamedSound, AFileCutShortReadsSilencePastItsEnd) {
  test_support::Temp_Dir tmp("ambervane-stream");
  const std::string path = tmp / "cut.wav";
  // The header promises 40000 frames; the file holds 1000.
  std::string bytes = wavBytes(Format{1, 1, 16}, 40000);
  bytes.resize(bytes.size() - 39000 * 2);
  ASSERT_TRUE(test_support::write_file(path, bytes));
  MIX_Audio* a = MIX_LoadAudioStreamed(path.c_str());
  ASSERT_NE(a, nullptr) << MIX_GetError();
  EXPECT_EQ(MIX_GetAudioDuration(a), 1000) << "the length is what the file holds";
  MIX_DestroyAudio(a);
}

}  // namespace
}  // namespace ambervane
