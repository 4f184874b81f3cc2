// The choices of the Add Node / New Component dialog: the engine's node kinds
// by category, then the node types the project's scripts declare, filtered
// by the search text. Computed on demand (the view and the handler get the
// same list from the same inputs); never stored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/project/script_catalog.h"
#include "engine/records/enum_names.h"
#include "engine/records/scene_records.h"

namespace ambervane_editor {

struct AddNodeEntry {
  ambervane::SceneNodeKind kind = ambervane::SceneNodeKind::Node2D;
  std::string typeName;  // empty for a built-in kind
  std::string description;
};

// The heading of the project's node types in the dialog.
inline constexpr std::string_view kAddNodeOwnTypes = "Your node types";

// Case-insensitive substring match (every code point simply case-folded; an
// empty needle matches).
bool AddNode_Matches(std::string_view haystack, std::string_view needle);

std::vector<AddNodeEntry> AddNode_Entries(std::string_view search, const ScriptCatalog& catalog);

}  // namespace ambervane_editor
