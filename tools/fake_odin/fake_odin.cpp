// The test stand-in for `odin build DIR -collection:engine=E
// [-collection:project=P] [-o:speed] -out:OUT [-extra-linker-flags:F]`.
//  - Appends its arguments (one a line) and working folder, then a blank
//    line, to the file named by FAKE_ODIN_LOG when that is set.
//  - Checks the shape of the arguments and, for a project's package, that
//    DIR/main.odin is the generated entry file; a mismatch fails with exit 2.
//  - A script of the project holding the text FAKE_ODIN_ERROR fails as the
//    compiler does: "scripts/x.odin(L:C) Error: Syntax error", exit 1 (after
//    FAKE_ODIN_SLEEP seconds when that is set).
//  - FAKE_ODIN_SLOW in a script (or FAKE_ODIN_SLEEP=SECONDS) makes it wait
//    before writing, with a second process (the "linker") in its group, so a
//    test can see that Stop ends both.
//  - Writes OUT as a copy of player-test-scripts beside this program; with
//    -target:js_wasm32 -build-mode:obj (the web export) OUT is a stand-in
//    object file instead.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/build_run/player_main_odin.h"
#include "fake_files.h"
#include "shared_mode.h"

namespace {

int fail(const std::string& why) {
  std::fprintf(stderr, "odin (fake): %s\n", why.c_str());
  return 2;
}

using fake_tools::readFile;

bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

std::string selfDir() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string p(buf, size_t(n));
  return p.substr(0, p.rfind('/'));
}

// The project's scripts, by name, sorted.
std::vector<std::string> scriptFiles(const std::string& project) {
  std::vector<std::string> out;
  DIR* d = ::opendir((project + "/scripts").c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n.size() > 5 && n.substr(n.size() - 5) == ".odin") out.push_back(n);
  }
  ::closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

bool copyFile(const std::string& from, const std::string& to) {
  std::string bytes;
  if (!readFile(from, bytes)) return false;
  {
    std::ofstream o(to, std::ios::binary | std::ios::trunc);
    if (!o.write(bytes.data(), std::streamsize(bytes.size()))) return false;
  }
  return ::chmod(to.c_str(), 0755) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  char cwd[4096] = {};
  if (!::getcwd(cwd, sizeof cwd)) cwd[0] = 0;
  if (const char* log = std::getenv("FAKE_ODIN_LOG"); log && *log) {
    std::ofstream f(log, std::ios::app);
    for (const std::string& a : args) f << a << "\n";
    f << "cwd " << cwd << "\n\n";
  }
  for (const std::string& a : args)
    if (a == "-build-mode:shared") return FakeOdin_BuildShared(args);
  if (args.size() < 4 || args[0] != "build") return fail("expected: build DIR -collection:engine=E ... -out:OUT");
  const std::string dir = args[1];
  std::string engine, project, out;
  bool wasm = false, object = false;
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-target:js_wasm32")
      wasm = true;
    else if (a == "-build-mode:obj")
      object = true;
    else if (startsWith(a, "-collection:engine="))
      engine = a.substr(19);
    else if (startsWith(a, "-collection:project="))
      project = a.substr(20);
    else if (startsWith(a, "-out:"))
      out = a.substr(5);
    else if (a != "-o:speed" && !startsWith(a, "-extra-linker-flags:"))
      return fail("unexpected argument " + a);
  }
  if (wasm != object) return fail("-target:js_wasm32 and -build-mode:obj come together");
  // The web line puts the target and the mode between DIR and the collections.
  size_t first = wasm ? 4 : 2;
  if (first >= args.size() || !startsWith(args[first], "-collection:engine="))
    return fail("the engine collection comes right after DIR");
  // The export adds its linker flags after -out:.
  std::string last = args.back();
  if (startsWith(last, "-extra-linker-flags:") && args.size() > 1) last = args[args.size() - 2];
  if (out.empty() || !startsWith(last, "-out:")) return fail("-out: comes last");
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail("no package folder " + dir);
  if (!project.empty()) {
    std::string main;
    if (!readFile(dir + "/main.odin", main) || main != ambervane_editor::kPlayerMainOdin)
      return fail(dir + "/main.odin is not the generated entry file");
  }
  bool slow = false;
  for (const std::string& name : scriptFiles(project)) {
    std::string text;
    if (project.empty() || !readFile(project + "/scripts/" + name, text)) continue;
    if (text.find("FAKE_ODIN_SLOW") != std::string::npos) slow = true;
    size_t at = text.find("FAKE_ODIN_ERROR");
    if (at == std::string::npos) continue;
    size_t line = 1, col = 1;
    for (size_t i = 0; i < at; ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    if (const char* s = std::getenv("FAKE_ODIN_SLEEP")) ::usleep(useconds_t(std::atof(s) * 1e6));
    std::printf("scripts/%s(%zu:%zu) Error: Syntax error\n", name.c_str(), line, col);
    std::fflush(stdout);
    return 1;
  }
  double wait = slow ? 30 : 0;
  if (const char* s = std::getenv("FAKE_ODIN_SLEEP")) wait = std::atof(s);
  if (wait > 0) {
    std::printf("Linking the player...\n");
    std::fflush(stdout);
    // The linker: a second process of the same group.
    if (::fork() == 0) {
      ::usleep(useconds_t(wait * 1e6));
      std::_Exit(0);
    }
    ::usleep(useconds_t(wait * 1e6));
  }
  if (wasm) {
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    if (!(o << "fake wasm32 object of " << dir << "\n")) return fail("can't write " + out);
    return 0;
  }
  if (!copyFile(selfDir() + "/player-test-scripts", out)) return fail("can't write " + out);
  return 0;
}
