// The scene's selection: nodes picked, added, toggled or made primary in the
// viewport, by the UI-script driver or by a click on a row of the tree.
#include <algorithm>

#include "editor/session/selection_update.h"
#include "editor/store/scene_queries.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"

namespace ambervane_editor {

void SceneSelection_Update(State& s, const SceneSelectionFamily& m) {
  Msg_Visit<void>(
      m, overloaded{
             [&](const Node_Pick_Toggled& x) {
               if (x.value >= 0) Selection_Toggle(s, x.value);
             },
             [&](const Node_Pick_Added& x) {
               if (x.value >= 0 && std::find(s.selection.begin(), s.selection.end(), x.value) == s.selection.end())
                 Selection_Toggle(s, x.value);
             },
             [&](const Node_Primary_Picked& x) {
               s.primaryNode = x.value;
               s.selectionTouched = true;
             },
             [&](const Node_Selected& x) {
               // The node shown in that row of the tree.
               const SceneDef* scene = State_CurrentScene(s);
               if (!scene) return;
               std::vector<int64_t> rows = SceneTreeRows(*scene);
               if (x.value < 0 || x.value >= int64_t(rows.size())) return;
               s.selection.clear();
               s.primaryNode = rows[size_t(x.value)];
             },
             [&](const Node_Picked& x) {
               s.selection.clear();
               s.primaryNode = x.value;
             },
         });
}

}  // namespace ambervane_editor
