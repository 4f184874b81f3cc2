// The files an LDtk project names, read from its JSON text.
#include <nlohmann/json.hpp>

#include "editor/assets/asset_import.h"
#include "engine/core/join_path.h"

namespace ambervane_editor {

namespace {

void add(std::vector<std::string>& list, const nlohmann::json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string()) return;
  const std::string& s = it->get_ref<const std::string&>();
  if (s.empty()) return;
  for (const std::string& have : list)
    if (have == s) return;
  list.push_back(s);
}

}  // namespace

std::vector<std::string> LDtk_Dependencies(std::string_view text) {
  std::vector<std::string> list;
  // No exceptions: a text that does not parse is a discarded value.
  nlohmann::json root = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) return list;
  if (auto defs = root.find("defs"); defs != root.end() && defs->is_object())
    if (auto ts = defs->find("tilesets"); ts != defs->end() && ts->is_array())
      for (const nlohmann::json& t : *ts)
        if (t.is_object()) add(list, t, "relPath");
  std::vector<const nlohmann::json*> levels;
  auto gather = [&](const nlohmann::json& holder) {
    auto lv = holder.find("levels");
    if (lv == holder.end() || !lv->is_array()) return;
    for (const nlohmann::json& l : *lv) levels.push_back(&l);
  };
  gather(root);
  if (auto worlds = root.find("worlds"); worlds != root.end() && worlds->is_array())
    for (const nlohmann::json& w : *worlds)
      if (w.is_object()) gather(w);
  for (const nlohmann::json* l : levels)
    if (l->is_object()) {
      add(list, *l, "externalRelPath");
      add(list, *l, "bgRelPath");
    }
  return list;
}

bool LDtk_DependencyOutside(std::string_view dep) {
  if (dep.starts_with('/') || dep.starts_with("../") || dep.starts_with("..\\")) return true;
  std::string clean = ambervane::Path_Clean(dep);
  return clean == ".." || clean.starts_with("../") || clean.starts_with('/');
}

}  // namespace ambervane_editor
