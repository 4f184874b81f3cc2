// What a script file registers with the engine, found by its text alone:
// the names after each "Script_Register(" or "Data_Register(", and the
// nodes that run a script.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "editor/project/project.h"

namespace ambervane_editor {

// The names right after each occurrence of `marker` (a run of ASCII
// letters, digits and '_'), each once, in order of first appearance. The
// search knows no language: comments and strings count.
std::vector<std::string_view> ScriptFile_FindRegistrations(std::string_view text, std::string_view marker);

// A node that runs a script: its main script or one of its extra scripts.
struct ScriptUsage {
  int64_t scene = 0, node = 0;
};
std::vector<ScriptUsage> Script_Usages(const Project& project, std::string_view script);

}  // namespace ambervane_editor
