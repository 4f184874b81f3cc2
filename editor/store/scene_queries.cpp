// Scene queries: tree rows, viewport tabs, body names, parent spaces.
#include "editor/store/scene_queries.h"

#include <algorithm>

#include <cmath>

#include "editor/project/node_list.h"
#include "editor/project/node_ops.h"
#include "editor/project/tree_rows.h"
#include "editor/store/selection.h"

namespace ambervane_editor {

// Nodes that are not bodies may share the name freely, since the kind is tested along with it. A
// negative `node` matches no index, so it leaves no body out of the search.
bool Scene_BodyNameTaken(const SceneDef& scene, int64_t node, std::string_view name) {
  for (size_t i = 0; i < scene.nodes.size(); ++i)
    if (int64_t(i) != node && NodeKind_IsBody(scene.nodes[i].kind) && scene.nodes[i].name == name) return true;
  return false;
}

// The result is a view into strings the state owns, so copy it before changing the node's name or
// `heldJoints`. An index outside the current scene gives an empty view.
std::string_view Scene_JointsNameOf(const State& s, int64_t node) {
  const SceneDef* scene = State_CurrentScene(s);
  if (!scene || node < 0 || node >= int64_t(scene->nodes.size())) return {};
  const NodeDef& n = scene->nodes[size_t(node)];
  const auto& holds = s.inspector.heldJoints;
  // Holds are stored newest last, so walking backwards lets the latest usable one win over older
  // holds for the same node and name.
  for (auto h = holds.rbegin(); h != holds.rend(); ++h)
    if (h->scene == s.currentScene && h->node == node && h->name == n.name && Scene_JointsReferTo(*scene, h->joints) &&
        !Scene_BodyNameTaken(*scene, node, h->joints))
      return h->joints;
  return Scene_BodyNameTaken(*scene, node, n.name) ? std::string_view() : std::string_view(n.name);
}

// The same pass the scene tree panel draws its rows from, so a row number in
// a message always names the node the user saw in that row.
std::vector<int64_t> SceneTreeRows(const SceneDef& scene) {
  TreeRowWindow window;
  // The window asks for one row more than there are nodes, so its size never cuts a visible row
  // off.
  TreeRows_Window(scene, 0, int64_t(scene.nodes.size()) + 1, window);
  std::vector<int64_t> rows;
  rows.reserve(window.rows.size());
  for (const TreeRow& r : window.rows) rows.push_back(r.node);
  return rows;
}

std::vector<int64_t> ViewportTabScenes(const State& s) {
  // Ordinary scenes first, then opened components; the current scene always
  // has its tab.
  std::vector<int64_t> tabs;
  const auto& scenes = s.project.scenes;
  // Two passes keep components behind ordinary scenes whatever their order in the project:
  // ordinary A at 0, opened component C at 1 and ordinary B at 2 give the tabs 0, 2, 1.
  for (size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i].component.empty() && (!scenes[i].tabClosed || int64_t(i) == s.currentScene))
      tabs.push_back(int64_t(i));
  for (size_t i = 0; i < scenes.size(); ++i)
    if (!scenes[i].component.empty() && (scenes[i].opened || int64_t(i) == s.currentScene)) tabs.push_back(int64_t(i));
  return tabs;
}

namespace {

Vec2 pointInParent(const SceneDef& scene, int64_t parent, Vec2 p) {
  Vec2 out = p;
  if (parent >= 0 && parent < int64_t(scene.nodes.size())) {
    Transform2D P = Scene_WorldTransforms(scene)[size_t(parent)];
    double a = P.x.x, b = P.x.y, c = P.y.x, d = P.y.y;
    double det = a * d - c * b;
    // Inverts the parent's 2x2 axes by their determinant. With axes (2,0) and (0,2) and origin
    // (10,0), the point (14,6) has offset (4,6) and determinant 4, which gives (2,3). A
    // determinant near zero, or NaN, fails the test and leaves the point in world space.
    if (std::fabs(det) >= 1e-12) {
      double dx = p.x - P.origin.x, dy = p.y - P.origin.y;
      out = {float((d * dx - c * dy) / det), float((a * dy - b * dx) / det)};
    }
  }
  return out;
}

// The clamp bounds huge finite values to a billion either way, which still fits a 32-bit integer.
// Truncation moves toward zero, so -2.7 becomes -2.
float wholePixel(float v) { return std::isfinite(v) ? float(std::trunc(std::clamp(v, -1e9f, 1e9f))) : 0.0f; }

}  // namespace

Vec2 Scene_PointInParent(const SceneDef& scene, int64_t parent, Vec2 p, float scale) {
  Vec2 out = pointInParent(scene, parent, p);
  // With scale 4 the grid is quarters: 2.3 becomes 9.2, rounds to 9 and returns as 2.25. The scale
  // is also the divisor, so it must not be zero.
  return {std::round(out.x * scale) / scale, std::round(out.y * scale) / scale};
}

Vec2 Scene_WholePointInParent(const SceneDef& scene, int64_t parent, Vec2 p) {
  Vec2 out = pointInParent(scene, parent, p);
  return {wholePixel(out.x), wholePixel(out.y)};
}

}  // namespace ambervane_editor
