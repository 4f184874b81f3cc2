// The files an LDtk project names, read from its JSON text by the engine's
// LDtk reader (whose tree has a budget), those outside its folder included.
#include "editor/assets/asset_import.h"
#include "engine/core/join_path.h"
#include "engine/formats/ldtk_reader.h"

namespace ambervane_editor {

std::vector<std::string> LDtk_Dependencies(std::string_view text) { return ambervane::LDtk_NamedFiles(text); }

bool LDtk_DependencyOutside(std::string_view dep) {
  if (dep.starts_with('/') || dep.starts_with("../") || dep.starts_with("..\\")) return true;
  std::string clean = ambervane::Path_Clean(dep);
  return clean == ".." || clean.starts_with("../") || clean.starts_with('/');
}

}  // namespace ambervane_editor
