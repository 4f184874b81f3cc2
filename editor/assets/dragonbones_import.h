// Importing a DragonBones export (NAME_ske.json, NAME_tex.json and the
// atlas picture beside them) as project content: an atlas file with a copy
// of the picture under atlases/, and a component scene of the converted
// skeleton under components/. The exported files are only read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/project/project.h"

namespace ambervane_editor {

// Whether a path names a DragonBones skeleton: it ends with "_ske.json",
// compared in lower case.
bool DragonBones_IsSkeleton(std::string_view path);

struct DragonBonesImport {
  std::string problem;                // empty on success
  int64_t asset = -1;                 // the new component asset, -1 on failure
  std::vector<std::string> warnings;  // what the converter left out; empty on failure
};

// Imports the export whose skeleton file is `skeletonPath`. What a failing
// step's earlier steps wrote stays (the picture copy, the atlas and its
// records), as a repeated import never overwrites: each takes free names.
DragonBonesImport DragonBones_Import(Project& project, const std::string& skeletonPath);

}  // namespace ambervane_editor
