// Add Node entries: built-in kinds by category, then the project's node types.
#include "editor/project/add_node_entries.h"

#include "base/case_fold.h"

namespace ambervane_editor {

using ambervane::SceneNodeKind;

// Builds the list of node choices for a search text by testing names, descriptions and headings
// with one case-folded matcher. Built-in kinds come first, grouped by category, then the catalog's
// node types in catalog order. Nothing is kept between calls.
bool AddNode_Matches(std::string_view haystack, std::string_view needle) {
  return ambervane::FoldedSearch(needle).matches(haystack);
}

std::vector<AddNodeEntry> AddNode_Entries(std::string_view search, const ScriptCatalog& catalog) {
  std::vector<AddNodeEntry> out;
  ambervane::FoldedSearch match(search);
  for (int64_t c = 0; c < 5; ++c) {
    // A matching category name admits all its kinds, whatever their own names; otherwise a kind
    // needs a match in its name or description.
    bool category = match.matches(ambervane::SCENE_NODE_CATEGORY_NAMES[c]);
    for (int64_t k = 0; k < int64_t(ambervane::kSceneNodeKindCount); ++k) {
      const ambervane::SceneNodeKindInfo& info = ambervane::SCENE_NODE_KINDS[k];
      if (int64_t(info.category) != c) continue;
      SceneNodeKind kind = SceneNodeKind(k);
      std::string_view name = ambervane::Enum_Name(kind);
      if (category || match.matches(name) || match.matches(info.description))
        out.push_back({kind, {}, std::string(info.description)});
    }
  }
  bool group = match.matches(kAddNodeOwnTypes);
  for (const ScriptDesc& t : catalog.nodeTypes) {
    std::string_view base = ambervane::Enum_Name(t.base);
    // The base kind's name counts too, so searching for a built-in kind also finds the project's
    // types built on it.
    if (group || match.matches(t.name) || match.matches(base))
      out.push_back({t.base, t.name, "Your node type: a " + std::string(base) + " with its own code (" + t.file + ")"});
  }
  return out;
}

}  // namespace ambervane_editor
