// The test stand-in for `emcc MAIN.c OBJECTS... -o OUT.html FLAGS...` as the
// web export links a game.
//  - Appends its arguments (one a line) and working folder, then a blank
//    line, to the file named by FAKE_EMCC_LOG when that is set.
//  - Checks the link line: the C entry file first, every input file there,
//    "-o" naming an .html file, "-sUSE_SDL=3", a --shell-file that exists and
//    one --preload-file=FOLDER@/data whose folder exists; anything else fails
//    with exit 2.
//  - FAKE_EMCC_ERROR fails as the linker does: "error: undefined symbol:
//    game_main", exit 1.
//  - Writes OUT.html (the shell page with the script tag put in), OUT.js (the
//    packaged files' names and sizes), OUT.wasm (a module header) and
//    OUT.data (the packaged files' bytes, in name order).
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/fake_odin/fake_files.h"

namespace {

int fail(const std::string& why) {
  std::fprintf(stderr, "emcc (fake): %s\n", why.c_str());
  return 2;
}

using fake_tools::readFile;

bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream o(path, std::ios::binary | std::ios::trunc);
  return bool(o.write(bytes.data(), std::streamsize(bytes.size())));
}

bool isFile(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
bool isFolder(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool endsWith(const std::string& s, const std::string& e) {
  return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

// The regular files under `dir`, relative to it, sorted; links are skipped.
void walk(const std::string& dir, const std::string& prefix, std::vector<std::string>& out, int depth) {
  if (depth > 16) return;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    std::string full = dir + "/" + n;
    struct stat st {};
    if (::lstat(full.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode))
      walk(full, prefix + n + "/", out, depth + 1);
    else if (S_ISREG(st.st_mode))
      out.push_back(prefix + n);
  }
  ::closedir(d);
  std::sort(out.begin(), out.end());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  char cwd[4096] = {};
  if (!::getcwd(cwd, sizeof cwd)) cwd[0] = 0;
  if (const char* log = std::getenv("FAKE_EMCC_LOG"); log && *log) {
    std::ofstream f(log, std::ios::app);
    for (const std::string& a : args) f << a << "\n";
    f << "cwd " << cwd << "\n\n";
  }
  if (args.empty() || !endsWith(args[0], ".c")) return fail("expected the C entry file first");
  std::string out, shell, preload;
  bool sdl = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-o" || a == "--js-library" || a == "--pre-js" || a == "--shell-file") {
      if (i + 1 >= args.size()) return fail(a + " needs a value");
      const std::string& v = args[++i];
      if (a == "-o") out = v;
      if (a == "--shell-file") shell = v;
      if (a != "-o" && !isFile(v)) return fail("no file " + v);
    } else if (a.rfind("--preload-file=", 0) == 0) {
      if (!preload.empty()) return fail("one --preload-file only");
      std::string v = a.substr(15);
      size_t at = v.rfind("@/data");
      if (at == std::string::npos || at + 6 != v.size()) return fail("the data goes to @/data: " + a);
      preload = v.substr(0, at);
    } else if (a == "-sUSE_SDL=3") {
      sdl = true;
    } else if (a.rfind("-s", 0) == 0 || a == "-O2") {
    } else if (a.rfind("-", 0) == 0) {
      return fail("unexpected argument " + a);
    } else if (!isFile(a)) {
      return fail("no input file " + a);
    }
  }
  if (!sdl) return fail("-sUSE_SDL=3 missing");
  if (!endsWith(out, ".html")) return fail("-o must name an .html page");
  if (shell.empty()) return fail("--shell-file missing");
  if (preload.empty() || !isFolder(preload)) return fail("no folder to preload: " + preload);
  if (std::getenv("FAKE_EMCC_ERROR")) {
    std::printf("error: undefined symbol: game_main\n");
    return 1;
  }
  std::string base = out.substr(0, out.size() - 5);
  std::string name = base.substr(base.rfind('/') + 1);
  std::string page;
  if (!readFile(shell, page)) return fail("can't read " + shell);
  const std::string tag = "{{{ SCRIPT }}}";
  std::string script = "<script async src=\"" + name + ".js\"></script>";
  if (size_t at = page.find(tag); at != std::string::npos) page.replace(at, tag.size(), script);
  std::vector<std::string> files;
  walk(preload, "", files, 0);
  std::string data, js = "var packaged = [\n";
  for (const std::string& f : files) {
    std::string bytes;
    if (!readFile(preload + "/" + f, bytes)) return fail("can't read " + f);
    js += "  [\"/data/" + f + "\", " + std::to_string(bytes.size()) + "],\n";
    data += bytes;
  }
  js += "];\n";
  static const char kWasm[] = {0, 'a', 's', 'm', 1, 0, 0, 0};
  if (!writeFile(out, page) || !writeFile(base + ".js", js) || !writeFile(base + ".wasm", std::string(kWasm, 8)) ||
      !writeFile(base + ".data", data))
    return fail("can't write " + base + ".*");
  return 0;
}
