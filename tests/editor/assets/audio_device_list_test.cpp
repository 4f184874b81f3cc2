// The sound devices the Settings dialog lists and the one the preview plays
// on, against a private pulseaudio server with two null sinks, through
// SDL's pulseaudio back-end: the list holds the sinks' names, and the
// preview's stream lands on the sink the settings name, then on the other
// one after a switch.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "editor/settings_dialog/model/settings_tools.h"
#include "editor/store/audio_preview.h"
#include "support/editor/core_fixture.h"
#include "support/editor/tone_wav.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace core_test;

namespace {

// A pulseaudio server of its own (no user session, no cookie) with the null
// sinks Amber_One and Amber_Two, stopped by its process id.
class PulseServer {
 public:
  explicit PulseServer(const test_support::Temp_Dir& dir) : socket_(dir / "native") {
    std::string home = dir.str();
    pid_ = fork();
    if (pid_ == 0) {
      setenv("HOME", home.c_str(), 1);
      setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
      std::string proto = "module-native-protocol-unix auth-anonymous=1 socket=" + socket_;
      const char* one = "module-null-sink sink_name=amber_one sink_properties=device.description=Amber_One";
      const char* two = "module-null-sink sink_name=amber_two sink_properties=device.description=Amber_Two";
      std::string a1 = "--load=" + proto, a2 = std::string("--load=") + one, a3 = std::string("--load=") + two;
      execl("/usr/bin/pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
            "--disallow-exit", "--log-target=stderr", "--log-level=0", a1.c_str(), a2.c_str(), a3.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~PulseServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  std::string server() const { return "unix:" + socket_; }
  // Sink names by sink index, once the server answers (empty when it never does).
  std::vector<std::string> waitForSinks() const {
    for (int i = 0; i < 100; ++i) {
      std::string out;
      if (pactl({"list", "short", "sinks"}, out) == 0 && out.find("amber_two") != std::string::npos) {
        std::vector<std::string> sinks;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
          std::istringstream words(line);
          std::string index, name;
          words >> index >> name;
          sinks.push_back(name);
        }
        return sinks;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
  }
  // The names of the sinks that have a stream playing on them.
  std::string playingOn() const {
    std::string inputs, sinks;
    pactl({"list", "short", "sink-inputs"}, inputs);
    pactl({"list", "short", "sinks"}, sinks);
    std::string names;
    std::istringstream lines(inputs);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string input, sink;
      words >> input >> sink;
      std::istringstream all(sinks);
      for (std::string s; std::getline(all, s);) {
        std::istringstream w(s);
        std::string index, name;
        w >> index >> name;
        if (index == sink) names += (names.empty() ? "" : ",") + name;
      }
    }
    return names;
  }

 private:
  int pactl(std::vector<std::string> args, std::string& out) const {
    args.insert(args.begin(), {"/usr/bin/pactl", "--server=" + server()});
    return test_support::run_tool(args, out);
  }
  std::string socket_;
  pid_t pid_ = -1;
};

std::string waitForStreamOn(const PulseServer& pulse, const std::string& sink) {
  std::string on;
  for (int i = 0; i < 50 && on != sink; ++i) {
    on = pulse.playingOn();
    if (on != sink) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return on;
}

}  // namespace

TEST(AudioDeviceList, NullSinksListedAndThePreviewPlaysOnTheChosenOne) {
  AMBERVANE_NEED_ORACLE(test_support::is_executable("/usr/bin/pulseaudio"), "pulseaudio");
  AMBERVANE_NEED_ORACLE(test_support::is_executable("/usr/bin/pactl"), "pactl (pulseaudio-utils)");
  test_support::Temp_Dir d("ambervane-pulse");
  PulseServer pulse(d);
  ASSERT_EQ(pulse.waitForSinks(), (std::vector<std::string>{"amber_one", "amber_two"}));
  setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  setenv("PULSE_SERVER", pulse.server().c_str(), 1);

  SettingsTools_Refresh();
  EXPECT_EQ(SettingsTools_AudioDevices(), (std::vector<std::string>{"Amber_One", "Amber_Two"}));

  State s = makeState(1);
  s.project.folder = d / "game";
  writeFile(d.path / "game/sounds/tone.wav", toneWav(2));
  const std::string tone = d / "game/sounds/tone.wav";
  struct Case {
    const char* what;
    const char* device;
    const char* sink;
  } cases[] = {
      {"the second sink", "Amber_Two", "amber_two"},
      {"switched to the first", "Amber_One", "amber_one"},
      {"and back", "Amber_Two", "amber_two"},
  };
  for (const Case& c : cases) {
    AudioPreview_SetDevice(c.device);
    AudioPreview_PlayFile(s, tone, {});
    ASSERT_TRUE(AudioPreview_Status().playing) << c.what << ": " << lastLog(s);
    EXPECT_EQ(waitForStreamOn(pulse, c.sink), c.sink) << c.what;
  }
  AudioPreview_Shutdown();
}
