// The plugin host's libraries and build child, owned by the process.
#include "editor/plugins/model/plugin_handles.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>

namespace ambervane_editor {

namespace {

// Holds the open libraries by id and a single build child with its pipe in g_handles, shared by
// all the functions here without a lock, so calls must not overlap. PluginHandles_KeepBuild stores
// a child, then polls drain and reap it, or a stop kills it; both reset the fields to -1. Keeping
// a build overwrites those fields, so the previous one must have ended or been stopped.
struct Handles {
  std::map<int64_t, void*> libraries;
  int64_t lastId = 0;
  pid_t process = -1;
  int pipe = -1;
};
Handles g_handles;

// Reading goes on after output is full, as a child facing a full pipe would block and never end.
void readPipe(std::string& output, size_t most) {
  char buf[4096];
  for (;;) {
    ssize_t n = read(g_handles.pipe, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // Covers end of file and a non-blocking pipe that is empty for now.
    if (n <= 0) return;
    // A compiler that prints without end is kept to its first bytes.
    if (output.size() < most) output.append(buf, size_t(n));
  }
}

}  // namespace

int64_t PluginHandles_Open(const std::string& path, std::string* error) {
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* e = dlerror();
    if (error) *error = e ? e : "unknown";
    return 0;
  }
  // Ids start at 1 and aren't reused, so a stale id can't reach a later library.
  int64_t id = ++g_handles.lastId;
  g_handles.libraries[id] = lib;
  return id;
}

void* PluginHandles_Symbol(int64_t library, const char* name) {
  auto it = g_handles.libraries.find(library);
  return it == g_handles.libraries.end() ? nullptr : dlsym(it->second, name);
}

bool PluginHandles_IsOpen(int64_t library) { return g_handles.libraries.count(library) != 0; }

void PluginHandles_Close(int64_t library) {
  auto it = g_handles.libraries.find(library);
  if (it == g_handles.libraries.end()) return;
  dlclose(it->second);
  g_handles.libraries.erase(it);
}

void PluginHandles_KeepBuild(pid_t process, int pipe) {
  g_handles.process = process;
  g_handles.pipe = pipe;
}

PluginBuildPoll PluginHandles_PollBuild(std::string& output, size_t most) {
  if (g_handles.process <= 0) return {true, false};
  readPipe(output, most);
  int status = 0;
  pid_t w = waitpid(g_handles.process, &status, WNOHANG);
  if (w == 0) return {};
  // With blocking reads the last pass runs to end of file instead of stopping at a momentarily
  // empty pipe.
  fcntl(g_handles.pipe, F_SETFL, fcntl(g_handles.pipe, F_GETFL) & ~O_NONBLOCK);
  readPipe(output, most);
  close(g_handles.pipe);
  g_handles.pipe = -1;
  g_handles.process = -1;
  // A child ended by a signal, or a failed waitpid, counts as not ok.
  return {true, w > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

void PluginHandles_StopBuild() {
  if (g_handles.process > 0) {
    kill(g_handles.process, SIGKILL);
    while (waitpid(g_handles.process, nullptr, 0) < 0 && errno == EINTR) {}
  }
  if (g_handles.pipe >= 0) close(g_handles.pipe);
  g_handles.process = -1;
  g_handles.pipe = -1;
}

void PluginHandles_CloseAll() {
  PluginHandles_StopBuild();
  for (auto& [id, lib] : g_handles.libraries) dlclose(lib);
  g_handles.libraries.clear();
}

}  // namespace ambervane_editor
