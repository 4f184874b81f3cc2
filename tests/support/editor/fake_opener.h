// A recording xdg-open (or none) first on PATH for a test's life: what the
// editor hands the system's URL opener is appended to a file, one address a
// line, instead of opening a browser or a file manager.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/editor/core_fixture.h"

namespace core_test {

struct FakeOpener {
  Temp_Dir dir;
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  std::filesystem::path record = dir.path / "opened.txt";
  explicit FakeOpener(bool installed) {
    if (installed) {
      std::filesystem::path bin = dir.path / "xdg-open";
      writeFile(bin, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record.string() + "'\n");
      ::chmod(bin.c_str(), 0755);
    }
    ::setenv("PATH", dir.path.c_str(), 1);
  }
  ~FakeOpener() { ::setenv("PATH", oldPath.c_str(), 1); }
  FakeOpener(const FakeOpener&) = delete;
  FakeOpener& operator=(const FakeOpener&) = delete;
  // What was opened; waits a while, since the opener runs in a child SDL
  // does not wait for. The shell makes the record before printf fills it,
  // so a record counts once it holds a whole line.
  std::string opened() {
    std::string text;
    for (int i = 0; i < 200; ++i) {
      if (std::filesystem::exists(record)) text = readFile(record);
      if (!text.empty() && text.back() == '\n') break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return text;
  }
};

}  // namespace core_test
