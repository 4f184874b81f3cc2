// Add Node entries: built-in kinds by category, then the project's node types.
#include "editor/project/add_node_entries.h"

#include <algorithm>

namespace ambervane_editor {

using ambervane::SceneNodeKind;

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

}  // namespace

bool AddNode_Matches(std::string_view haystack, std::string_view needle) {
  if (needle.empty()) return true;
  auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                        [](char a, char b) { return lower(a) == lower(b); });
  return it != haystack.end();
}

std::vector<AddNodeEntry> AddNode_Entries(std::string_view search, const ScriptCatalog& catalog) {
  std::vector<AddNodeEntry> out;
  for (int64_t c = 0; c < 5; ++c) {
    bool category = AddNode_Matches(ambervane::SCENE_NODE_CATEGORY_NAMES[c], search);
    for (int64_t k = 0; k < int64_t(ambervane::kSceneNodeKindCount); ++k) {
      const ambervane::SceneNodeKindInfo& info = ambervane::SCENE_NODE_KINDS[k];
      if (int64_t(info.category) != c) continue;
      SceneNodeKind kind = SceneNodeKind(k);
      std::string_view name = ambervane::Enum_Name(kind);
      if (category || AddNode_Matches(name, search) || AddNode_Matches(info.description, search))
        out.push_back({kind, {}, std::string(info.description)});
    }
  }
  bool group = AddNode_Matches(kAddNodeOwnTypes, search);
  for (const ScriptDesc& t : catalog.nodeTypes) {
    std::string_view base = ambervane::Enum_Name(t.base);
    if (group || AddNode_Matches(t.name, search) || AddNode_Matches(base, search))
      out.push_back({t.base, t.name, "Your node type: a " + std::string(base) + " with its own code (" + t.file + ")"});
  }
  return out;
}

}  // namespace ambervane_editor
