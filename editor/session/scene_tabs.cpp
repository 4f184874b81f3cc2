// Opening a scene in the viewport and closing scene tabs.
#include "editor/session/scene_tabs.h"

#include <algorithm>

#include "editor/store/open_scripts.h"
#include "editor/store/selection.h"
#include "editor/viewport/viewport_math.h"

namespace ambervane_editor {

// The tab list is read before any flag changes, so the neighbour comes from the old order: with
// tabs 0, 2, 5 and 2 current, closing 2 opens 5, and closing 5 while it is current opens 2.
void closeSceneTab(State& s, int64_t index) {
  std::vector<int64_t> tabs = ViewportTabScenes(s);
  auto at = std::find(tabs.begin(), tabs.end(), index);
  if (tabs.size() < 2 || at == tabs.end()) return;
  SceneDef& sc = s.project.scenes[size_t(index)];
  // Ordinary scenes record that their tab was closed, components that theirs was opened; openScene
  // sets the same flags the other way.
  if (sc.component.empty())
    sc.tabClosed = true;
  else
    sc.opened = false;
  if (s.currentScene != index) return;
  Scripts_Hide(s);
  // The next tab takes over, or the previous one when the last closed.
  int64_t neighbour = at + 1 != tabs.end() ? *(at + 1) : *(at - 1);
  if (neighbour != index) openScene(s, neighbour);
}

void Scene_GoToNode(State& s, int64_t scene, int64_t node) {
  if (scene < 0 || scene >= int64_t(s.project.scenes.size())) return;
  // Both indices are checked before openScene, so a bad node leaves the current scene and
  // selection alone.
  if (node < 0 || node >= int64_t(s.project.scenes[size_t(scene)].nodes.size())) return;
  openScene(s, scene);
  // Set after openScene, which resets the primary node to -1.
  s.primaryNode = node;
  Selection_Normalize(s);
}

void openScene(State& s, int64_t index) {
  if (index < 0 || index >= int64_t(s.project.scenes.size())) return;
  // Taken before currentScene is overwritten; reopening the current scene keeps its zoom and pan.
  bool other = index != s.currentScene;
  s.currentScene = index;
  SceneDef& sc = s.project.scenes[size_t(index)];
  if (sc.component.empty())
    sc.tabClosed = false;
  else
    sc.opened = true;
  s.primaryNode = -1;
  s.selection.clear();
  s.viewport.drag = ViewportDrag{};
  if (other) Viewport_FitGame(s.viewport, s.project.gameSize, 0);
  s.viewport.componentScene = !sc.component.empty();
}

}  // namespace ambervane_editor
