// -build-mode:shared of the fake compiler: g++ -shared -fPIC over the plugin
// folder's C++ sources, exit code and messages passed through.
#include "shared_mode.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/process.h"

namespace fs = std::filesystem;

namespace {

// Turns a plugin folder into a shared library by running g++ and handing back its exit code.
// FakeOdin_BuildShared reads the arguments, collects the folder's .cpp files and gives the command
// to run. Without such files it compiles the template plugin, named by packageName: the rest of
// the first line found starting with "package " in an .odin file, or the folder's own name when
// there is none.
std::string packageName(const fs::path& folder) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (e.path().extension() != ".odin") continue;
    std::ifstream in(e.path());
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("package ", 0) == 0) return line.substr(8);
  }
  return folder.filename().string();
}

int run(std::vector<std::string> argv) {
  std::string program = argv.empty() ? std::string() : argv[0];
  ambervane::ProcessResult r = ambervane::Process_Run({.argv = std::move(argv),
                                                       .input = ambervane::ProcessStream::Inherit,
                                                       .output = ambervane::ProcessStream::Inherit,
                                                       .errors = ambervane::ProcessStream::Inherit});
  if (!r.started) {
    std::fprintf(stderr, "odin: couldn't run %s\n", program.c_str());
    return 1;
  }
  // A compiler that did not exit normally, for example one killed by a signal, counts as a failure
  // with code 1.
  return r.end.exited ? r.end.code : 1;
}

}  // namespace

int FakeOdin_BuildShared(const std::vector<std::string>& args) {
  std::string folder, out, api;
  // Order does not matter here: the first bare word other than "build" is the folder, and unknown
  // options are ignored.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("-out:", 0) == 0)
      out = a.substr(5);
    else if (a.rfind("-collection:plugin_api=", 0) == 0)
      api = a.substr(23);
    else if (a[0] != '-' && a != "build" && folder.empty())
      folder = a;
  }
  if (folder.empty() || out.empty() || api.empty()) {
    std::fprintf(stderr, "odin: build needs a folder, -out: and -collection:plugin_api=\n");
    return 2;
  }
  // A slowed build (tests of quitting while one runs).
  if (fs::exists(fs::path(folder) / "SLOW_BUILD")) sleep(30);
  std::vector<std::string> sources;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".cpp") sources.push_back(e.path().string());
  // Directory order is unspecified; sorting keeps the command the same from run to run.
  std::sort(sources.begin(), sources.end());
  std::vector<std::string> cmd = {"g++", "-shared", "-fPIC", "-std=c++20", "-O1", "-I" + api, "-o", out};
  if (sources.empty()) {
    // The quotes belong to the macro's value, so PLUGIN_NAME expands to a string literal: package
    // demo gives "demo".
    cmd.push_back("-DPLUGIN_NAME=\"" + packageName(folder) + "\"");
    cmd.push_back(FAKE_ODIN_TEMPLATE_PLUGIN);
  } else {
    cmd.insert(cmd.end(), sources.begin(), sources.end());
  }
  return run(cmd);
}
