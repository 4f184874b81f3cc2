// The sound preview when the output can't be opened, goes away or comes
// back. Failures are injected through SDL's audio driver (a driver name SDL
// doesn't have fails the opening; the disk driver opens); SDL's device
// added and removed events are pushed as SDL sends them on a plug or unplug.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/store/audio_preview.h"
#include "support/editor/core_fixture.h"
#include "support/engine/core_test_util.h"
#include "support/files.h"

using namespace core_test;

namespace {

// A tenth of a second of a quiet square wave, 48 kHz stereo 16-bit.
std::string wavBytes() {
  const uint32_t frames = 4800, bytes = frames * 4;
  std::string w;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(char((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](uint16_t v) {
    w.push_back(char(v & 0xff));
    w.push_back(char(v >> 8));
  };
  w += "RIFF";
  u32(36 + bytes);
  w += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(2);
  u32(48000);
  u32(48000 * 4);
  u16(4);
  u16(16);
  w += "data";
  u32(bytes);
  for (uint32_t i = 0; i < frames; ++i) {
    const uint16_t v = (i / 50) % 2 ? 3000 : uint16_t(-3000);
    u16(v);
    u16(v);
  }
  return w;
}

void pushDeviceEvent(uint32_t type, bool capture) {
  SDL_Event e{};
  e.type = type;
  e.adevice.iscapture = capture ? 1 : 0;
  SDL_PushEvent(&e);
}

void driver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }

}  // namespace

TEST(AudioPreviewLatch, AFailedOutputIsNotTriedAgainUntilTheSettingOrTheDevicesChange) {
  test_support::Temp_Dir d("ambervane-preview-latch");
  const std::string wav = d / "tone.wav";
  ASSERT_TRUE(test_support::write_file(wav, wavBytes()));
  setenv("SDL_DISKAUDIOFILE", (d / "device.raw").c_str(), 1);
  SDL_InitSubSystem(SDL_INIT_EVENTS);
  ambervane_test::LogCapture log;
  State s = makeState(1);
  const char* unavailable = "Preview: No audio device available";

  struct Step {
    const char* what;
    const char* driver;  // SDL_AUDIODRIVER from now on
    void (*before)();    // what happens to the devices or settings first
    bool plays;          // the preview then plays the sound
    int attempts;        // openings tried so far
    int warnings;        // "Audio preview unavailable" lines in the process log so far
  } steps[] = {
      {"no driver: the load fails and says why", "no-such-driver", [] {}, false, 1, 1},
      {"again: failed at once, not tried again", "no-such-driver", [] {}, false, 1, 1},
      {"the driver is back but nothing said so: still not tried", "disk", [] {}, false, 1, 1},
      {"settings applied with the same device: still not tried", "disk", [] { AudioPreview_SetDevice(""); }, false, 1,
       1},
      {"a capture device added: not ours, still not tried", "disk", [] { pushDeviceEvent(SDL_AUDIODEVICEADDED, true); },
       false, 1, 1},
      {"an output device added: tried again and plays", "disk", [] { pushDeviceEvent(SDL_AUDIODEVICEADDED, false); },
       true, 2, 1},
      {"the output goes away, and so does the driver: closed, the next load tries and fails", "no-such-driver",
       [] {
         pushDeviceEvent(SDL_AUDIODEVICEREMOVED, false);
         EXPECT_FALSE(AudioPreview_Status().open) << "closed as soon as the preview hears of it";
         while (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
       },
       false, 3, 2},
      {"another device named in the settings: tried again", "no-such-driver",
       [] { AudioPreview_SetDevice("Speakers"); }, false, 4, 3},
      {"a device that isn't there named, with a driver: the default plays", "disk",
       [] { AudioPreview_SetDevice("No Such Speakers"); }, true, 5, 3},
      {"the default again, with a driver: plays", "disk", [] { AudioPreview_SetDevice(""); }, true, 6, 3},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    driver(st.driver);
    st.before();
    const size_t lines = s.log.size();
    AudioPreview_PlayFile(s, wav, AudioPreviewSettings{});
    AudioPreviewStatus status = AudioPreview_Status();
    EXPECT_EQ(status.playing || (status.loaded && status.open), st.plays);
    EXPECT_EQ(status.unavailable, !st.plays);
    EXPECT_EQ(status.openAttempts, st.attempts);
    EXPECT_EQ(log.count("Audio preview unavailable: "), st.warnings);
    if (st.plays) {
      EXPECT_EQ(s.log.size(), lines) << lastLog(s);
    } else {
      ASSERT_EQ(s.log.size(), lines + 1);
      EXPECT_EQ(lastLog(s), unavailable);
    }
  }
  EXPECT_EQ(log.count("Audio preview: the output device went away"), 1);
  EXPECT_EQ(log.count("Audio preview: an output device was added"), 1);
  EXPECT_EQ(
      log.count("Audio: no device named 'No Such Speakers'; using the default (Audio_PlaybackDevices lists them)"), 1);
  EXPECT_GE(log.count("Audio: the default device, "), 1) << "the device opened is named in the process log";
  AudioPreview_Shutdown();
}
