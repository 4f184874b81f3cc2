// Scene records: copy, release, equality.
#include "editor/project/scene_def.h"

#include <atomic>

namespace ambervane_editor {

SceneDef SceneDef_Clone(const SceneDef& s) {
  // Copied field by field: a field added to SceneDef keeps its default in copies until it is
  // listed here.
  SceneDef c;
  c.id = s.id;
  c.name = s.name;
  c.component = s.component;
  c.nodes = s.nodes;
  c.guides = s.guides;
  c.opened = s.opened;
  c.settings = s.settings;
  c.notSaved = s.notSaved;
  c.unread = s.unread;
  c.savedFile = s.savedFile;
  c.savedHash = s.savedHash;
  c.savedHashKnown = s.savedHashKnown;
  c.saved = s.saved;
  return c;
}

void SceneDef_Destroy(SceneDef& s) { s = SceneDef{}; }

bool SceneDef_Equal(const SceneDef& a, const SceneDef& b) {
  // The id and the saved-file fields are left out too, so a copy given a new id still compares
  // equal.
  return a.name == b.name && a.component == b.component && a.nodes == b.nodes && a.guides == b.guides &&
         a.settings == b.settings;
}

void SceneDef_AssignIds(std::vector<SceneDef>& scenes) {
  static std::atomic<uint64_t> next{1};
  for (size_t i = 0; i < scenes.size(); ++i) {
    bool taken = scenes[i].id == 0;
    // Only earlier scenes are compared, so the first holder keeps its id: with the counter at 6,
    // ids 5, 0, 5 become 5, 6, 7.
    for (size_t j = 0; j < i && !taken; ++j) taken = scenes[j].id == scenes[i].id;
    if (taken) scenes[i].id = next.fetch_add(1, std::memory_order_relaxed);
  }
}

}  // namespace ambervane_editor
