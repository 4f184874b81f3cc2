// The node commands of the scene's context menus: showing and hiding,
// resetting transforms, the drawing order, selecting children or parents,
// copying a node's path, expanding and collapsing the tree, and adding a
// node where the menu was opened. Each acts on the selection's roots; making
// a Sprite of an Aseprite file an AnimatedSprite acts on the primary node.
#include "editor/session/node_commands.h"

#include "editor/project/node_list.h"
#include "editor/project/node_ops.h"
#include "editor/store/console_log.h"
#include "editor/store/scene_queries.h"
#include "editor/store/selection.h"
#include "editor/store/tool_updates.h"

namespace ambervane_editor {

namespace {

void selectAll(State& s, const std::vector<int64_t>& picked) {
  if (picked.empty()) return;
  Selection_Set(s, picked, picked.front());
}

void moveAmongSiblings(State& s, SceneDef& scene, bool up) {
  int64_t p = s.primaryNode;
  if (p < 0 || size_t(p) >= scene.nodes.size()) return;
  int64_t parent = scene.nodes[size_t(p)].parent, sibling = -1;
  for (size_t i = 0; i < scene.nodes.size(); ++i) {
    if (int64_t(i) == p || scene.nodes[i].parent != parent) continue;
    if (up && int64_t(i) < p) sibling = int64_t(i);
    if (!up && int64_t(i) > p && sibling < 0) sibling = int64_t(i);
  }
  if (sibling < 0) return;
  int64_t moved = -1;
  if (Scene_MoveNode(scene, p, sibling, up ? DropPosition::Before : DropPosition::After, &moved) && moved >= 0) {
    std::vector<int64_t> one = {moved};
    Selection_Set(s, one, moved);
  }
}

// A Sprite of an Aseprite file with frames to play becomes an AnimatedSprite
// whose Animations field names the file: it keeps its name, place, children
// and scripts, and plays the file's tags.
void animateAseprite(State& s, SceneDef& scene) {
  const int64_t p = s.primaryNode;
  if (p < 0 || size_t(p) >= scene.nodes.size()) return;
  const std::string file = Tool_AnimatableFile(s.project.folder, scene.nodes[size_t(p)]);
  if (file.empty()) return;
  NodeDef& n = scene.nodes[size_t(p)];
  n.kind = ambervane::SceneNodeKind::AnimatedSprite;
  n.texture.clear();
  n.animationsMut().clear();
  n.autoplayMut().clear();
  n.animationSetMut() = file;
  logLine(s, LogLevel::Info, n.name + " is an AnimatedSprite now, playing the tags of " + file);
}

}  // namespace

void Node_CommandApply(State& s, NodeCommand op, void (*toClipboard)(std::string_view)) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene) return;
  std::vector<int64_t> roots = Selection_Roots(s);
  auto each = [&](auto&& f) {
    for (int64_t r : roots) f(scene->nodes[size_t(r)]);
  };
  switch (op) {
    case NodeCommand::Toggle_Visible: {
      bool anyHidden = false;
      each([&](NodeDef& n) { anyHidden = anyHidden || !n.visible; });
      each([&](NodeDef& n) { n.visible = anyHidden; });
      break;
    }
    case NodeCommand::Reset_Position: each([](NodeDef& n) { n.position = {0, 0}; }); break;
    case NodeCommand::Reset_Rotation: each([](NodeDef& n) { n.rotation = 0; }); break;
    case NodeCommand::Reset_Scale: each([](NodeDef& n) { n.scale = {1, 1}; }); break;
    case NodeCommand::Reset_Transform:
      each([](NodeDef& n) {
        n.position = {0, 0};
        n.rotation = 0;
        n.scale = {1, 1};
      });
      break;
    case NodeCommand::Bring_Forward: each([](NodeDef& n) { ++n.zIndex; }); break;
    case NodeCommand::Send_Backward: each([](NodeDef& n) { --n.zIndex; }); break;
    case NodeCommand::Select_Children: {
      std::vector<int64_t> picked;
      for (int64_t r : roots)
        for (size_t i = 0; i < scene->nodes.size(); ++i)
          if (scene->nodes[i].parent == r) picked.push_back(int64_t(i));
      if (picked.empty()) break;
      each([](NodeDef& n) { n.expanded = true; });
      selectAll(s, picked);
      break;
    }
    case NodeCommand::Select_Parent: {
      std::vector<int64_t> picked;
      for (int64_t r : roots) {
        int64_t p = scene->nodes[size_t(r)].parent;
        if (p < 0) continue;
        bool seen = false;
        for (int64_t q : picked) seen = seen || q == p;
        if (!seen) picked.push_back(p);
      }
      selectAll(s, picked);
      break;
    }
    case NodeCommand::Copy_Path: {
      if (s.primaryNode < 0 || size_t(s.primaryNode) >= scene->nodes.size()) break;
      std::string path = Scene_NodePath(*scene, -1, s.primaryNode);
      toClipboard(path);
      logLine(s, LogLevel::Info, "Copied " + path);
      break;
    }
    case NodeCommand::Expand_All:
      for (NodeDef& n : scene->nodes) n.expanded = true;
      break;
    case NodeCommand::Collapse_All:
      for (NodeDef& n : scene->nodes) n.expanded = false;
      break;
    case NodeCommand::Move_Up: moveAmongSiblings(s, *scene, true); break;
    case NodeCommand::Move_Down: moveAmongSiblings(s, *scene, false); break;
    case NodeCommand::Animate_Aseprite: animateAseprite(s, *scene); break;
  }
}

void Node_PasteHere(State& s, Vec2 world) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene || s.clipboard.nodes.empty()) return;
  // As every paste: no component may end up inside itself, and no node
  // deeper than a scene file holds.
  std::string problem = Scene_InsertionProblem(s.project, *scene, s.clipboard.nodes);
  if (problem.empty()) problem = Scene_NestingProblem(*scene, -1, NodeRecords_Height(s.clipboard.nodes));
  if (!problem.empty()) {
    logLine(s, LogLevel::Warning, problem);
    return;
  }
  // A component scene keeps one root: the copies go under it.
  int64_t parent = -1, at = int64_t(scene->nodes.size());
  if (!scene->component.empty() && !scene->nodes.empty()) {
    parent = 0;
    at = 1 + Scene_DescendantCount(*scene, 0);
    scene->nodes.mut()[0].expanded = true;
  }
  std::vector<int64_t> roots = Scene_InsertSubtree(*scene, s.clipboard.nodes, parent, at);
  if (roots.empty()) return;
  std::vector<Transform2D> world0 = Scene_WorldTransforms(*scene);
  Vec2 first = world0[size_t(roots[0])].origin;
  for (int64_t r : roots) {
    Vec2 target{world0[size_t(r)].origin.x + world.x - first.x, world0[size_t(r)].origin.y + world.y - first.y};
    NodeDef& n = scene->nodes.mut()[size_t(r)];
    n.position = Scene_PointInParent(*scene, n.parent, target, 100.0f);
  }
  Selection_Set(s, roots, roots[0]);
  logLine(
      s, LogLevel::Info,
      "Pasted " + (roots.size() == 1 ? scene->nodes[size_t(roots[0])].name : std::to_string(roots.size()) + " nodes"));
}

void Node_AddHere(State& s, Vec2 world) {
  s.addNode = AddNodeDialog{};
  s.addNode.open = true;
  s.addNode.point = world;
  s.addNode.placement = 1;
}

}  // namespace ambervane_editor
