// Running an outside program the assets tools use (ffmpeg, msdf-atlas-gen):
// an argument vector, no shell, standard input from /dev/null, both outputs
// collected, and a time limit after which the program is killed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ambervane_editor {

struct ToolProcessResult {
  bool started = false;   // false: `error` says why it could not start
  bool exited = false;    // ended by itself (not killed, not a signal)
  int code = -1;          // its exit code when exited
  bool timedOut = false;  // killed at the time limit
  std::string out, err;   // what it wrote, each kept to its first 1 MB
  std::string error;      // the system's error when it could not start
};

// Starts words[0] (a bare name is looked up on PATH) with the rest as its
// arguments and waits at most `limitMs` milliseconds for it; a program still
// running then is killed (SIGKILL) and waited for.
ToolProcessResult ToolProcess_Run(const std::vector<std::string>& words, int64_t limitMs);

// Leading and trailing white space removed.
std::string ToolProcess_Trim(std::string_view text);

}  // namespace ambervane_editor
