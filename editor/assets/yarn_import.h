// Importing a Yarn script: converted by the engine's Yarn converter and
// written as a new dialogue under "dialogues/"; the script itself is not
// copied or kept track of.
#pragma once

#include <string>
#include <vector>

#include "editor/project/project.h"

namespace ambervane_editor {

struct YarnImportResult {
  std::string problem;                // empty on success
  int64_t assetIndex = -1;            // the new dialogue's asset record
  std::vector<std::string> warnings;  // the converter's, in source order
};

YarnImportResult Yarn_Import(Project& project, const std::string& path);

}  // namespace ambervane_editor
