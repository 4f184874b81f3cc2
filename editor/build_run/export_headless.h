// `ambervane-editor --export TARGET PROJECT`: one target exported without a
// window, its progress on standard output and its problems on standard
// error; the result is the process's exit code.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace ambervane_editor {

// The command-line switch that lets the headless export write to an output
// folder (or archive) outside the project that File > Export was never told
// to use for it: a received project names its own destination in its
// export.ini, so without the switch such a destination is refused.
inline constexpr std::string_view kAllowOutsideDestinationSwitch = "--allow-outside-destination";

// 0 when the export succeeded, 1 otherwise. An empty project path (the
// command line named none) is an error. The project's load warnings go to
// `err` first. `out` and `err` stand for the standard streams (tests pass
// files). A destination outside the project folder that the user never
// confirmed for it is refused unless `allowOutside` (the switch) is set.
int Export_Headless(const std::string& projectPath, const std::string& targetName, const std::string& settingsPath,
                    bool allowOutside = false, std::FILE* out = stdout, std::FILE* err = stderr);

}  // namespace ambervane_editor
