// `ambervane-editor --export TARGET PROJECT`: one target exported without a
// window, its progress on standard output and its problems on standard
// error; the result is the process's exit code.
#pragma once

#include <cstdio>
#include <string>

namespace ambervane_editor {

// 0 when the export succeeded, 1 otherwise. An empty project path (the
// command line named none) is an error. The project's load warnings go to
// `err` first. `out` and `err` stand for the standard streams (tests pass
// files).
int Export_Headless(const std::string& projectPath, const std::string& targetName, const std::string& settingsPath,
                    std::FILE* out = stdout, std::FILE* err = stderr);

}  // namespace ambervane_editor
