// What the plugin host holds of the process: the plugins' open libraries,
// each under an id the records in State name, and the one plugin build the
// host runs at a time (its child and the read end of its output pipe).
// They stay process-wide, outside State: a library handle and a child's
// pipe belong to the process and can't be copied with a value that tests
// copy, and the editor's shutdown hook, which has no State, must close
// them. A copy of State holds ids only, so nothing is closed twice: a
// library closed once is gone for every copy that names it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace ambervane_editor {

// Opens a library (dlopen, every symbol bound now, none shared): its id,
// or 0 with the loader's message in `error`.
int64_t PluginHandles_Open(const std::string& path, std::string* error);
// A symbol of an open library, or null.
void* PluginHandles_Symbol(int64_t library, const char* name);
// Whether the id names a library open now.
bool PluginHandles_IsOpen(int64_t library);
// Closes the library; an id not open (0, or closed before) is left alone.
void PluginHandles_Close(int64_t library);

// Takes the build child started with a non-blocking output pipe.
void PluginHandles_KeepBuild(pid_t process, int pipe);
struct PluginBuildPoll {
  bool ended = false;  // the child has ended, its pipe is closed (or none ran)
  bool ok = false;     // it exited with 0
};
// Appends what the build printed so far to `output` (kept to `most` bytes)
// and, once it ended, its last output, closing its pipe.
PluginBuildPoll PluginHandles_PollBuild(std::string& output, size_t most);
// Kills a running build and waits for it, closing its pipe.
void PluginHandles_StopBuild();

// Stops the build and closes every library (the editor shuts down).
void PluginHandles_CloseAll();

}  // namespace ambervane_editor
