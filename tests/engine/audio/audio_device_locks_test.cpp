// The audio device opened and closed while its thread mixes (SDL's disk
// driver with no delay between buffers). The device's thread calls the
// mixing hook holding SDL's audio lock, and the hook takes the mixer's lock;
// opening and closing take SDL's lock too, through SDL_mixer, so they must
// not hold the mixer's lock when they do, or each side waits for the other
// for ever. To make that show every time rather than once in a thousand
// closings, this program puts itself in front of SDL_LockAudioDevice (the
// program's own definition is the one SDL_mixer's calls reach) and waits a
// few milliseconds before taking the lock: long enough for the device's thread
// to start a mix and reach the hook. Its own program: the device must not be
// open yet when the test forks.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/mixer/mixer.h"
#include "support/run.h"

extern "C" void SDL_LockAudioDevice(SDL_AudioDeviceID dev) {
  static const auto real = reinterpret_cast<void (*)(SDL_AudioDeviceID)>(dlsym(RTLD_NEXT, "SDL_LockAudioDevice"));
  usleep(5000);
  real(dev);
}

namespace ambervane {
namespace {

TEST(AudioDeviceLocks, OpeningAndClosingWhileTheDeviceMixesNeverWaitsForEver) {
  const int status = test_support::run_in_child([] {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    // A wait for ever ends the child here.
    alarm(20);
    for (int i = 0; i < 5; ++i) {
      MIX_Mixer* m = MIX_CreateMixerDevice("");
      if (!m) return 2;
      MIX_DestroyMixer(m);
      // No mixer plays on it any more: the device closes.
      MIX_DeviceLost();
    }
    return 0;
  });
  EXPECT_EQ(status, 0) << "2: the device did not open; -1: the child hung (ended by its alarm) or crashed";
}

}  // namespace
}  // namespace ambervane
