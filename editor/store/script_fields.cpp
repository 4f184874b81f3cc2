// Fields written into the script open in a code tab.
#include "editor/store/script_fields.h"

#include "editor/store/selection.h"

namespace ambervane_editor {

NodeFieldResult NodeField_Insert(const State& s, int64_t node) {
  if (s.code.active < 1 || s.code.active > int64_t(s.code.tabs.size())) return {false, "No script is shown"};
  const SceneDef* scene = State_CurrentScene(s);
  if (!scene || node < 0 || node >= int64_t(scene->nodes.size())) return {false, "No node"};
  // Finding the script struct and inserting the line need the tab's text.
  return {false, "The code editor is not built yet: no field for " + scene->nodes[size_t(node)].name +
                     " was added to " + s.code.tabs[size_t(s.code.active - 1)].path};
}

}  // namespace ambervane_editor
