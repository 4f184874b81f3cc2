// Taking an asset out of the project: its record, every record loaded from
// the same file, and, when asked, the file itself (only a file that resolves
// inside the project folder is ever deleted).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/project/project.h"

namespace ambervane_editor {

// Empty on full success; "No such asset" for an index outside the list
// (nothing changes); otherwise the asset is removed and the text says why
// its file was not deleted.
std::string Project_RemoveAsset(Project& project, int64_t index, bool deleteFile);

// What the Remove dialog says of the asset's users before it goes: how many
// nodes name it and what becomes of them. A UI theme's users keep drawing:
// removed from the project, its file stays and is still read; deleted, they
// take their parent's theme, the project's or the default look. The
// project's own theme says so, as the project keeps naming it.
std::string AssetRemove_UsageText(const Project& project, std::string_view path);

}  // namespace ambervane_editor
