// Importing a Yarn script: converted by the engine's Yarn converter and
// written as a new dialogue under "dialogues/"; the script itself is not
// copied or kept track of. Reading and converting touch nothing of the
// project, so they can run on a worker thread; adding the dialogue is the
// UI thread's.
#pragma once

#include <string>
#include <vector>

#include "editor/project/project.h"
#include "engine/dialogue/dialogue_data.h"

namespace ambervane_editor {

struct YarnImportResult {
  std::string problem;                // empty on success
  int64_t assetIndex = -1;            // the new dialogue's asset record
  std::vector<std::string> warnings;  // the converter's, in source order (a refused script's too)
};

// A script read and converted, not yet added to any project.
struct YarnConverted {
  std::string problem;  // empty when there is a dialogue to add
  ambervane::DialogueData data;
  std::vector<std::string> warnings;
};

YarnConverted Yarn_ReadAndConvert(const std::string& path);
// Adds what Yarn_ReadAndConvert made of `path` as a new dialogue.
YarnImportResult Yarn_AddConverted(Project& project, const std::string& path, YarnConverted converted);

// Both at once.
YarnImportResult Yarn_Import(Project& project, const std::string& path);

}  // namespace ambervane_editor
