// What the inspector looks up in the project to build its rows: asset
// display names, atlases and their regions, animation sets, component
// scenes by path, and how many bodies use a physics material. Pure reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/project/asset_names.h"
#include "editor/project/component_edit.h"
#include "editor/project/project.h"

namespace ambervane_editor {

// One display name per path; "(None)" stays as it is.
std::vector<std::string> Asset_DisplayNames(const std::vector<std::string>& paths);

// The paths of the project's assets of a kind, in asset-list order.
std::vector<std::string> Project_AssetsOf(const Project& p, AssetKind kind);

// The path names an atlas of the project.
bool Asset_IsAtlas(const Project& p, std::string_view path);
// The region names of an atlas, in order. Atlases carry no regions until the
// atlas editor packs them, so this is empty for now.
std::vector<std::string> Atlas_RegionNames(const Project& p, std::string_view path);

// The material's name: the file name with its last two extensions cut.
std::string Material_Name(std::string_view path);

// The path ends in ".aseprite" or ".ase", whatever the case.
bool Path_IsAseprite(std::string_view path);

}  // namespace ambervane_editor
