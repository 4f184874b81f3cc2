// The scene the scene-tree benchmarks share: groups of ten, a Node2D with
// nine Sprite children, every tenth group nested in the group before it.
// `decorate` (node, index) sets what a benchmark needs beyond that.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "editor/store/state.h"
#include "editor/project/node_list.h"

namespace ambervane_editor {

template <class Decorate>
State groupedSceneState(int nodes, Decorate&& decorate) {
  using K = ambervane::SceneNodeKind;
  State s;
  s.project.name = "Bench";
  SceneDef sc;
  sc.name = "Level";
  std::vector<NodeDef> list;
  int64_t lastGroup = -1;
  for (int i = 0; i < nodes; ++i) {
    int64_t parent;
    if (i % 10 == 0) {
      parent = (i / 10) % 10 == 0 ? -1 : lastGroup;
      lastGroup = i;
    } else {
      parent = i - i % 10;
    }
    NodeDef n = NodeDef_Make("Node" + std::to_string(i), i % 10 ? K::Sprite : K::Node2D, parent);
    decorate(n, i);
    list.push_back(std::move(n));
  }
  sc.nodes = std::move(list);
  s.project.scenes.push_back(std::move(sc));
  SceneDef_AssignIds(s.project.scenes);
  return s;
}

}  // namespace ambervane_editor
