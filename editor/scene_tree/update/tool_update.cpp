// The scene tree's part in the editor's life: the row being dragged names a
// node by index, so it is let go when nodes are removed or put back outside
// the tree's own messages.
#include "editor/store/tool_updates.h"

namespace ambervane_editor::scene_tree_tool {

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{
    .nodesReplaced = [](State& s) { s.tree.drag = TreeDrag{}; },
};

}  // namespace ambervane_editor::scene_tree_tool
