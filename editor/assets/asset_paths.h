// The small path helpers every asset operation shares: the name an asset is
// listed under, its file on disk, a free file name in a folder and forward
// slashes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/project/asset_names.h"
#include "editor/project/project.h"

namespace ambervane_editor {

// The project folder joined with the asset's path.
std::string AssetFilePath(const Project& project, const AssetDef& asset);
// `name` when nothing named so exists in `folder`, else the first free
// "stem_N.ext" (N = 1, 2, ...).
std::string uniqueFileName(std::string_view folder, std::string_view name);
// Every backslash turned into '/'.
std::string toSlashes(std::string_view path);

}  // namespace ambervane_editor
