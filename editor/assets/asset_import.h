// Bringing one file into the project: its kind from its name, a copy under
// assets/ when it lies outside the project folder (an LDtk project with the
// images and level files it names), the records the project keeps for some
// kinds, and the asset record itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/project/project.h"

namespace ambervane_editor {

// Which importer takes a file, by its name alone.
enum class ImportRoute { Unsupported, Asset, Yarn, DragonBones };
struct ImportKind {
  ImportRoute route = ImportRoute::Unsupported;
  AssetKind kind = AssetKind::Image;
};
ImportKind Asset_KindForPath(std::string_view path);

// The sound formats that are converted before they are imported.
bool Asset_NeedsConversion(std::string_view path);

struct AssetImportResult {
  int64_t index = -1;                 // the asset's record, -1 on failure
  std::string error;                  // a whole sentence for the console, empty on success
  std::vector<std::string> notes;     // further console lines (files fetched from outside an LDtk project's folder)
  std::vector<std::string> warnings;  // what a Yarn script's or DragonBones export's conversion left out
  bool yarn = false;                  // a Yarn script, converted into a new dialogue
  bool dragonBones = false;           // a DragonBones skeleton, converted into an atlas and a component
};

// Imports the file at `path` (absolute, or relative to the working folder).
// On failure no record is added and every file the call copied is removed
// again.
AssetImportResult Project_ImportAsset(Project& project, const std::string& path);

// The files an LDtk project names: tileset images, then each level's level
// file and background, distinct, as written (those outside the LDtk file's
// folder too). Text that is not JSON, or past the reader's budget, gives
// none.
std::vector<std::string> LDtk_Dependencies(std::string_view text);

// Whether an LDtk dependency, as written, lies outside the LDtk file's folder.
bool LDtk_DependencyOutside(std::string_view dep);

}  // namespace ambervane_editor
