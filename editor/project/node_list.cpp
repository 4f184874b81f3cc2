// Flat node list operations: insert, remove, move, depth, subtree size and
// world transforms.
#include "editor/project/node_list.h"

#include <cmath>
#include <utility>

namespace ambervane_editor {

static int64_t count(const SceneDef& s) { return static_cast<int64_t>(s.nodes.size()); }

// Adds `by` to every parent index at or past `from` of the records from
// `first` on. Only the records whose parent changes are written: an undo
// snapshot that shares the others keeps sharing them.
static void shiftParents(SceneDef& s, int64_t first, int64_t from, int64_t by) {
  const NodeList& read = s.nodes;
  for (int64_t i = first; i < count(s); ++i) {
    int64_t q = read[static_cast<size_t>(i)].parent;
    if (q >= from) s.nodes.setParent(static_cast<size_t>(i), q + by);
  }
}

int64_t Scene_NodeDepth(const SceneDef& scene, int64_t index) {
  int64_t depth = 0;
  int64_t n = count(scene);
  // A parent always precedes its child in a well-formed list; the step bound
  // keeps a damaged list (a cycle) from looping forever.
  for (int64_t p = scene.nodes[static_cast<size_t>(index)].parent; p >= 0 && p < n && depth <= n;
       p = scene.nodes[static_cast<size_t>(p)].parent)
    depth++;
  return depth;
}

int64_t Scene_DescendantCount(const SceneDef& scene, int64_t index) {
  // A subtree is contiguous: the records behind the node belong to it while
  // their parent lies inside it (one pass over the subtree, no depth walks).
  int64_t n = count(scene);
  int64_t i = index + 1;
  while (i < n) {
    int64_t p = scene.nodes[static_cast<size_t>(i)].parent;
    if (p < index || p >= i) break;
    ++i;
  }
  return i - index - 1;
}

int64_t Scene_InsertNode(SceneDef& scene, std::string_view name, ambervane::SceneNodeKind kind, int64_t parent) {
  int64_t at;
  if (parent >= 0) {
    at = parent + Scene_DescendantCount(scene, parent) + 1;
  } else if (!scene.component.empty() && !scene.nodes.empty()) {
    parent = 0;
    at = Scene_DescendantCount(scene, 0) + 1;
  } else {
    at = count(scene);
  }
  NodeDef node = NodeDef_Make(name, kind, parent);
  if (parent >= 0) {
    const NodeDef& p = std::as_const(scene.nodes)[static_cast<size_t>(parent)];
    node.layer = p.layer;
    if (!p.expanded) scene.nodes[static_cast<size_t>(parent)].expanded = true;
  }
  scene.nodes.insert(scene.nodes.begin() + at, std::move(node));
  shiftParents(scene, at + 1, at, 1);
  return at;
}

// Removes the records [first, end): one move of the records behind them and
// one pass over their parents, however many go.
static void removeRange(SceneDef& scene, int64_t first, int64_t end) {
  if (end <= first) return;
  scene.nodes.erase(scene.nodes.begin() + first, scene.nodes.begin() + end);
  shiftParents(scene, first, end, -(end - first));
}

void Scene_RemoveNode(SceneDef& scene, int64_t index) {
  removeRange(scene, index, index + Scene_DescendantCount(scene, index) + 1);
}

void Scene_RemoveDescendants(SceneDef& scene, int64_t index) {
  removeRange(scene, index + 1, index + Scene_DescendantCount(scene, index) + 1);
}

static Transform2D localTransform(const NodeDef& n) {
  float c = 1, s = 0;
  if (n.rotation != 0) {
    float r = n.rotation * 0.017453292f;
    c = std::cos(r);
    s = std::sin(r);
  }
  Transform2D t;
  t.x = {n.scale.x * c, n.scale.x * s};
  t.y = {-n.scale.y * s, n.scale.y * c};
  t.origin = n.position;
  return t;
}

static Transform2D mul(const Transform2D& P, const Transform2D& L) {
  Transform2D r;
  r.x = {P.x.x * L.x.x + P.y.x * L.x.y, P.x.y * L.x.x + P.y.y * L.x.y};
  r.y = {P.x.x * L.y.x + P.y.x * L.y.y, P.x.y * L.y.x + P.y.y * L.y.y};
  r.origin = {P.x.x * L.origin.x + P.y.x * L.origin.y + P.origin.x,
              P.x.y * L.origin.x + P.y.y * L.origin.y + P.origin.y};
  return r;
}

std::vector<Transform2D> Scene_WorldTransforms(const SceneDef& scene) {
  std::vector<Transform2D> out(scene.nodes.size());
  for (size_t i = 0; i < scene.nodes.size(); ++i) {
    const auto& n = scene.nodes[i];
    Transform2D l = localTransform(n);
    // Only an earlier parent has its world transform ready.
    if (n.parent < 0 || n.parent >= static_cast<int64_t>(i))
      out[i] = l;
    else
      out[i] = mul(out[static_cast<size_t>(n.parent)], l);
  }
  return out;
}

static float round3(float v) { return static_cast<float>(std::round(static_cast<double>(v) * 1000.0) / 1000.0); }

static void flatten(const std::vector<std::vector<int64_t>>& children, int64_t node, std::vector<int64_t>& out) {
  // Iterative walk: a hostile list cannot exhaust the stack.
  std::vector<std::pair<int64_t, size_t>> stack{{node, 0}};
  while (!stack.empty()) {
    auto& [cur, next] = stack.back();
    const auto& kids = children[static_cast<size_t>(cur)];
    if (next >= kids.size()) {
      stack.pop_back();
      continue;
    }
    int64_t k = kids[next++];
    out.push_back(k);
    stack.push_back({k, 0});
  }
}

// The world transform of one node: its chain of earlier parents multiplied
// from the top, the same products Scene_WorldTransforms makes for it.
static Transform2D worldOf(const SceneDef& scene, int64_t index) {
  std::vector<int64_t> chain{index};
  for (int64_t i = index, p = scene.nodes[static_cast<size_t>(i)].parent; p >= 0 && p < i;
       i = p, p = scene.nodes[static_cast<size_t>(i)].parent)
    chain.push_back(p);
  Transform2D w = localTransform(scene.nodes[static_cast<size_t>(chain.back())]);
  for (size_t k = chain.size() - 1; k-- > 0;) w = mul(w, localTransform(scene.nodes[static_cast<size_t>(chain[k])]));
  return w;
}

// The new order of a well-formed list: the node's subtree is one block, and
// the tree's depth-first walk after the move puts it whole before the
// original index `at` (Before: the target; After or Inside: past the
// target's subtree; top level: the end).
static std::vector<int64_t> blockMoveOrder(const SceneDef& scene, int64_t node, int64_t target, DropPosition position) {
  const int64_t n = count(scene);
  const int64_t end = node + Scene_DescendantCount(scene, node) + 1;
  int64_t at = n;
  if (target >= 0) at = position == DropPosition::Before ? target : target + Scene_DescendantCount(scene, target) + 1;
  std::vector<int64_t> order;
  order.reserve(static_cast<size_t>(n));
  auto span = [&](int64_t a, int64_t b) {
    for (int64_t i = a; i < b; ++i) order.push_back(i);
  };
  if (at <= node) {
    span(0, at), span(node, end), span(at, node), span(end, n);
  } else {
    span(0, node), span(end, at), span(node, end), span(at, n);
  }
  return order;
}

// The new order of any list: the children lists rebuilt with the node moved
// and walked depth first from the top.
static std::vector<int64_t> treeWalkOrder(const SceneDef& scene, int64_t node, int64_t target, DropPosition position,
                                          int64_t newParent) {
  const int64_t n = count(scene);
  const NodeList& read = scene.nodes;
  std::vector<std::vector<int64_t>> children(static_cast<size_t>(n + 1));
  for (int64_t i = 0; i < n; ++i) {
    int64_t p = read[static_cast<size_t>(i)].parent;
    children[static_cast<size_t>(p >= 0 && p < n ? p : n)].push_back(i);
  }
  {
    int64_t p = read[static_cast<size_t>(node)].parent;
    auto& list = children[static_cast<size_t>(p >= 0 && p < n ? p : n)];
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == node) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
  }
  if (target == -1 || position == DropPosition::Inside) {
    children[static_cast<size_t>(target == -1 ? n : target)].push_back(node);
  } else {
    auto& list = children[static_cast<size_t>(newParent >= 0 ? newParent : n)];
    size_t at = list.size();
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == target) {
        at = i;
        break;
      }
    if (position == DropPosition::After && at < list.size()) at++;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), node);
  }
  std::vector<int64_t> order;
  order.reserve(static_cast<size_t>(n));
  flatten(children, n, order);
  // Nodes unreachable from the virtual root (only in a list damaged before
  // the call) are kept at the end rather than lost.
  if (static_cast<int64_t>(order.size()) < n) {
    std::vector<bool> seen(static_cast<size_t>(n));
    for (auto i : order) seen[static_cast<size_t>(i)] = true;
    for (int64_t i = 0; i < n; ++i)
      if (!seen[static_cast<size_t>(i)]) order.push_back(i);
  }
  return order;
}

bool Scene_MoveNode(SceneDef& scene, int64_t node, int64_t target, DropPosition position, int64_t* newIndex) {
  const int64_t n = count(scene);
  if (newIndex) *newIndex = node;
  if (node < 0 || node >= n) return false;
  if (!scene.component.empty()) {
    if (target == -1) return false;
    if (position != DropPosition::Inside && target == 0) return false;
    if (target < 0 || target >= n) return false;
  } else if (target != -1 && (target < 0 || target >= n)) {
    return false;
  }
  if (target >= node && target <= node + Scene_DescendantCount(scene, node)) return false;

  const NodeList& read = scene.nodes;
  const Transform2D W = worldOf(scene, node);
  int64_t newParent = -1;
  if (target >= 0 && position == DropPosition::Inside) {
    newParent = target;
  } else if (target >= 0) {
    int64_t tp = read[static_cast<size_t>(target)].parent;
    newParent = tp >= 0 && tp < n ? tp : -1;
  }
  const Transform2D P = newParent >= 0 ? worldOf(scene, newParent) : Transform2D{};
  // A well-formed list moves the subtree as one block; the walk over
  // rebuilt children lists gives the same order and also mends a damaged list.
  std::vector<int64_t> order = Scene_ListIsWellFormed(scene) ? blockMoveOrder(scene, node, target, position)
                                                             : treeWalkOrder(scene, node, target, position, newParent);
  if (target >= 0 && position == DropPosition::Inside && !read[static_cast<size_t>(target)].expanded)
    scene.nodes[static_cast<size_t>(target)].expanded = true;
  std::vector<int64_t> newOf(static_cast<size_t>(n));
  for (int64_t k = 0; k < n; ++k) newOf[static_cast<size_t>(order[static_cast<size_t>(k)])] = k;
  std::vector<int64_t> oldParent(static_cast<size_t>(n));
  for (int64_t k = 0; k < n; ++k) {
    int64_t o = order[static_cast<size_t>(k)];
    oldParent[static_cast<size_t>(k)] = o == node ? newParent : read[static_cast<size_t>(o)].parent;
  }
  // The records change places without a copy; only those whose parent index
  // changes are written.
  scene.nodes.reorder(order);
  for (int64_t k = 0; k < n; ++k) {
    int64_t p = oldParent[static_cast<size_t>(k)];
    scene.nodes.setParent(static_cast<size_t>(k), p >= 0 && p < n ? newOf[static_cast<size_t>(p)] : -1);
  }

  // Keep the node's world transform under its new parent.
  Transform2D L = W;
  if (newParent >= 0) {
    float det = P.x.x * P.y.y - P.y.x * P.x.y;
    if (std::fabs(det) >= 1e-12f) {
      Transform2D inv;
      inv.x = {P.y.y / det, -P.x.y / det};
      inv.y = {-P.y.x / det, P.x.x / det};
      inv.origin = {-(inv.x.x * P.origin.x + inv.y.x * P.origin.y), -(inv.x.y * P.origin.x + inv.y.y * P.origin.y)};
      L = mul(inv, W);
    }
  }
  NodeDef& moved = scene.nodes[static_cast<size_t>(newOf[static_cast<size_t>(node)])];
  moved.position = {round3(L.origin.x), round3(L.origin.y)};
  moved.rotation = round3(std::atan2(L.x.y, L.x.x) * 57.29578f);
  float sx = std::sqrt(L.x.x * L.x.x + L.x.y * L.x.y);
  float sy = std::sqrt(L.y.x * L.y.x + L.y.y * L.y.y);
  if (L.x.x * L.y.y - L.y.x * L.x.y < 0) sy = -sy;
  moved.scale = {round3(sx), round3(sy)};
  if (newIndex) *newIndex = newOf[static_cast<size_t>(node)];
  return true;
}

bool Scene_ListIsWellFormed(const SceneDef& scene) {
  std::vector<int64_t> open;
  for (int64_t i = 0; i < count(scene); ++i) {
    int64_t p = scene.nodes[static_cast<size_t>(i)].parent;
    if (p >= i || p < -1) return false;
    while (!open.empty() && open.back() != p) open.pop_back();
    if (p >= 0 && open.empty()) return false;
    open.push_back(i);
  }
  return true;
}

}  // namespace ambervane_editor
