// The registration search over a script file's text, and the nodes that
// run a script.
#include "editor/assets/script_registrations.h"

#include <algorithm>

namespace ambervane_editor {

// Two plain linear searches: one over a script's text for registered names, one over the project's
// nodes for a script's users. The names returned are views into `text`, so the caller must keep
// that text alive while using them.
std::vector<std::string_view> ScriptFile_FindRegistrations(std::string_view text, std::string_view marker) {
  std::vector<std::string_view> out;
  // An empty marker matches everywhere and would never move the search forward.
  if (marker.empty()) return out;
  auto word = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  for (size_t at = text.find(marker); at != std::string_view::npos; at = text.find(marker, at + marker.size())) {
    size_t b = at + marker.size(), e = b;
    while (e < text.size() && word(text[e])) ++e;
    std::string_view name = text.substr(b, e - b);
    // A quote or space right after the marker leaves an empty name, which is skipped.
    if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
  }
  return out;
}

std::vector<ScriptUsage> Script_Usages(const Project& p, std::string_view script) {
  std::vector<ScriptUsage> out;
  for (size_t si = 0; si < p.scenes.size(); ++si) {
    const NodeList& nodes = p.scenes[si].nodes;
    for (size_t ni = 0; ni < nodes.size(); ++ni) {
      const NodeDef& n = nodes[ni];
      bool runs = !script.empty() && n.script() == script;
      // Folding the matches into one flag lists a node once, even when several of its slots name
      // the script.
      for (const NodeScriptDef& m : n.moreScripts()) runs = runs || m.name == script;
      if (runs) out.push_back({int64_t(si), int64_t(ni)});
    }
  }
  return out;
}

}  // namespace ambervane_editor
