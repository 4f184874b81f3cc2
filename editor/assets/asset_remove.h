// Taking an asset out of the project: its record, every record loaded from
// the same file, and, when asked, the file itself (only a file that resolves
// inside the project folder is ever deleted).
#pragma once

#include <cstdint>
#include <string>

#include "editor/project/project.h"

namespace ambervane_editor {

// Empty on full success; "No such asset" for an index outside the list
// (nothing changes); otherwise the asset is removed and the text says why
// its file was not deleted.
std::string Project_RemoveAsset(Project& project, int64_t index, bool deleteFile);

}  // namespace ambervane_editor
