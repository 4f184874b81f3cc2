// Scene records: copy, release, equality.
#include "editor/project/scene_def.h"

namespace ambervane_editor {

SceneDef SceneDef_Clone(const SceneDef& s) {
  SceneDef c;
  c.name = s.name;
  c.component = s.component;
  c.nodes = s.nodes;
  c.guides = s.guides;
  c.opened = s.opened;
  c.settings = s.settings;
  c.notSaved = s.notSaved;
  c.savedHash = s.savedHash;
  return c;
}

void SceneDef_Destroy(SceneDef& s) { s = SceneDef{}; }

bool SceneDef_Equal(const SceneDef& a, const SceneDef& b) {
  return a.name == b.name && a.component == b.component && a.nodes == b.nodes && a.guides == b.guides &&
         a.settings == b.settings;
}

}  // namespace ambervane_editor
