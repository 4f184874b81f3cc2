// Outside programs the editor runs while it builds and plays a game: started
// with an argument vector in a process group of their own (so Stop ends the
// compiler and every linker it started), with close-on-exec pipes, read
// without ever blocking and in bounded portions per tick.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ambervane_editor {

struct ChildProcess {
  pid_t pid = 0;    // also the process group's id; 0 when none runs
  int output = -1;  // read end of the pipe carrying standard output and error
  int input = -1;   // write end of the standard-input pipe, -1 without one
  bool valid() const { return pid > 0; }
};

struct ChildStart {
  bool ok = false;
  std::string error;  // the reason, in the system's words
};

// Starts argv[0] (a path, or a name looked up on PATH) with `dir` as its
// working folder (empty: the editor's own) and the editor's environment.
// The child leads a new process group; standard output and standard error
// share one pipe; with `withInput` its standard input is a pipe too (without,
// it reads an empty file). Every descriptor the editor keeps is close-on-exec
// and non-blocking.
ChildStart Child_Start(ChildProcess& c, const std::vector<std::string>& argv, const std::string& dir, bool withInput);

// How much one drain may take: bytes read, the longest line kept (a longer
// one is cut there and its rest dropped up to its '\n'), and lines handed out.
struct DrainLimits {
  size_t maxBytes = 256 * 1024;
  size_t maxLine = 64 * 1024;
  size_t maxLines = 4096;
};
// The longest line the play children's drains assemble. A node takes some
// 70 bytes of the game's live tree message, so this holds the tree of a
// scene of about 900,000 nodes: it bounds what one line may hold in memory,
// never a message a real game sends.
inline constexpr size_t kMaxChildLine = size_t(64) << 20;

// The bytes of a child not yet ending in '\n', and whether the line being
// assembled has already been cut (while the line callback runs, whether the
// line it was handed was).
struct LineBuffer {
  std::string pending;
  bool cut = false;
  // Bytes a drain read past its line bound, handed out first by the next
  // drain (from `unreadAt` on).
  std::string unread;
  size_t unreadAt = 0;
};

// Reads what the child has written so far, at most 64 KiB per read and
// `limits.maxBytes` per call, and hands out at most `limits.maxLines` lines
// (what a read brought past them waits in the buffer for the next call); `fd` must not block (Child_Start's output does
// not), so a read with nothing waiting ends the call at once. Hands every complete line (without '\n') to `line`. With `final` a trailing
// partial line is handed out too. Returns true while more bytes may be
// waiting (the call stopped at a limit).
template <class F>
bool Child_Drain(int fd, LineBuffer& buf, bool final, const DrainLimits& limits, F&& line);

// Splits bytes into lines into the buffer; the same rules as Child_Drain.
// Stops after `most` lines, taking from `bytes` what it used. Returns the
// number of lines handed out.
template <class F>
size_t LineBuffer_Feed(LineBuffer& buf, std::string_view& bytes, const DrainLimits& limits, size_t most, F&& line);

// Sends a signal to the child's whole group; false when none runs or the
// signal could not be sent.
bool Child_Signal(const ChildProcess& c, int sig);
// Writes the bytes in one non-blocking write; false when there is no input
// pipe, the write failed (a closed pipe included: SIGPIPE is ignored) or
// wrote nothing.
bool Child_Write(const ChildProcess& c, std::string_view bytes);

struct ChildWait {
  bool exited = false;  // the child has ended (its exit code or signal below)
  bool failed = false;  // the wait itself failed
  int code = 0;         // exit code; 128 + the signal for a killed child
  std::string error;
};
// Waits for the child: with `block` false returns at once.
ChildWait Child_Wait(ChildProcess& c, bool block);
// SIGCONT then SIGKILL to the whole group, then the blocking wait for the
// child; the pipes stay open for a last drain.
ChildWait Child_Kill(ChildProcess& c);
// Closes both pipe ends and forgets the child (it must have been waited for).
void Child_Close(ChildProcess& c);

// Ignores SIGPIPE for the editor: a write to a game that has closed its input
// fails with EPIPE instead of ending the editor.
void Child_IgnoreSigpipe();
// Whether a process of the group still runs (zombies left to a parent that
// does not reap them do not count).
bool Child_GroupAlive(pid_t group);
// Ends every group started and not yet waited for (the editor is quitting).
void Child_KillAll();

}  // namespace ambervane_editor

#include "editor/build_run/child_process_drain.h"
