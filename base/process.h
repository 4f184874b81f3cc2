// Starting outside programs, in one place: an argument vector and never a
// shell, a working folder, an environment, where each standard stream goes,
// a process group of its own on request, and no descriptor of ours leaking
// into the child (our pipe ends are close-on-exec, and the child closes
// every descriptor past standard error before it runs the program).
//
// Process_Start starts a program and hands back the pipe ends, for a caller
// that reads a long-running child as it goes (the game, a language server,
// a build read once per tick). Process_Run starts one, feeds its input,
// collects both outputs, enforces a time limit and waits for its end.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace ambervane {

// Where one of the child's standard streams goes.
enum class ProcessStream : uint8_t {
  Inherit,  // the caller's own
  Null,     // /dev/null
  Pipe,     // a pipe whose other end the caller (or Process_Run) holds
  Merge,    // standard error only: wherever standard output goes
};

struct ProcessSpec {
  std::vector<std::string> argv = {};  // argv[0] names the program
  std::string dir = {};                // working folder; empty: the caller's
  // The child's whole environment ("NAME=value" each); null: the caller's.
  const std::vector<std::string>* env = nullptr;
  ProcessStream input = ProcessStream::Null;
  ProcessStream output = ProcessStream::Pipe;
  ProcessStream errors = ProcessStream::Pipe;
  // A bare argv[0] (no '/') is looked up on PATH; false: it names a file of
  // the working folder, as a path does.
  bool lookUp = true;
  // The child leads a process group of its own (its id is the child's), so
  // a signal to the group reaches everything it starts.
  bool newGroup = false;

  // Process_Start only: our pipe ends don't block; the room asked for the
  // output pipe (0: the system's default, also when the system refuses).
  bool nonBlocking = false;
  int outputPipeSize = 0;

  // Process_Run only.
  std::string_view stdinBytes = {};                       // with input Pipe: written, then the pipe closed
  int64_t timeoutMs = 0;                                  // 0: none; past it the child (its group) is killed
  size_t outputCap = std::numeric_limits<size_t>::max();  // bytes of each output kept
  size_t errorsCap = std::numeric_limits<size_t>::max();
  // Looked at every 100 ms: once set, the child gets `cancelSignal`, its
  // outputs are no longer read, and it is waited for.
  const std::atomic<bool>* cancel = nullptr;
  int cancelSignal = 15;  // SIGTERM
};

// A started child: its id (also its group's with newGroup) and our ends of
// the pipes asked for (-1 where a stream is not a pipe).
struct Process {
  pid_t pid = -1;
  int input = -1;   // write end of its standard input
  int output = -1;  // read end of its standard output (and error, merged)
  int errors = -1;  // read end of its standard error
  bool group = false;
  bool valid() const { return pid > 0; }
};

// Starts the program. Returns 0, or an errno value with `p` left empty:
// EINVAL for an empty argv or a word holding a NUL byte (it would be cut
// there), else the failing call's (ENOENT for a program that isn't there or
// an empty name, EACCES for one that can't be run, the working folder's
// error when it can't be entered).
int Process_Start(Process& p, const ProcessSpec& asked);

// How a child ended.
struct ProcessEnd {
  bool ended = false;   // its status was read
  bool exited = false;  // it called exit (else a signal ended it)
  int code = -1;        // its exit code when it exited
  int signal = 0;       // the signal that ended it
  int sysError = 0;     // errno when the wait itself failed
  // The exit code, or 128 + the signal, as a shell reports it.
  int status() const { return exited ? code : signal ? 128 + signal : 1; }
};
// Waits for the child (with `block` false, returns at once, `ended` false
// while it runs). Retries a wait that a signal interrupted.
ProcessEnd Process_Wait(pid_t pid, bool block);
// Sends `sig` to the child, or to its whole group when it leads one.
bool Process_Signal(const Process& p, int sig);
// Closes our pipe ends and forgets the child (wait for it first).
void Process_Close(Process& p);

struct ProcessResult {
  bool started = false;
  int sysError = 0;   // errno of the start, or of the wait, that failed
  std::string error;  // the same in the system's words
  ProcessEnd end;     // end.ended false: see `error`
  bool timedOut = false;
  bool cancelled = false;
  std::string out, err;                 // each kept to its cap
  uint64_t outBytes = 0, errBytes = 0;  // written, counted past the caps too
  bool ok() const { return end.ended && end.exited && end.code == 0; }
};

// Runs the program to its end. Both outputs are read together, so a child
// that fills one never blocks; with a time limit the wait after them is
// bounded too. A signal that interrupts a system call never ends the run.
ProcessResult Process_Run(const ProcessSpec& asked);

}  // namespace ambervane
