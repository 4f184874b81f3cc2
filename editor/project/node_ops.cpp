// Whole-subtree node operations, node paths, built kinds and component
// containment.
#include "editor/project/node_ops.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <fmt/format.h>

#include "engine/formats/scene_reader.h"
#include "engine/records/node_levels.h"

namespace ambervane_editor {

using ambervane::SceneNodeKind;

namespace {

bool hasName(const SceneDef& scene, std::string_view name) {
  for (const NodeDef& n : scene.nodes)
    if (n.name == name) return true;
  return false;
}

}  // namespace

std::string Scene_UniqueNodeName(const SceneDef& scene, std::string_view name) {
  if (!hasName(scene, name)) return std::string(name);
  size_t end = name.find_last_not_of("0123456789");
  std::string_view base = end == std::string_view::npos ? name : name.substr(0, end + 1);
  // One pass marks the numbers base2, base3, ... already taken (written as
  // "%s%d" writes them: no leading zero); the answer is the first unmarked.
  // With n nodes it is at most n + 2, so larger numbers need no mark.
  const size_t n = scene.nodes.size();
  std::vector<bool> taken(n + 3, false);
  for (const NodeDef& node : scene.nodes) {
    std::string_view v = node.name;
    if (v.size() <= base.size() || v.compare(0, base.size(), base) != 0) continue;
    std::string_view digits = v.substr(base.size());
    if (digits.size() > 19 || digits[0] == '0') continue;
    uint64_t k = 0;
    bool ok = true;
    for (char c : digits) {
      if (c < '0' || c > '9') {
        ok = false;
        break;
      }
      k = k * 10 + uint64_t(c - '0');
    }
    if (ok && k < taken.size()) taken[size_t(k)] = true;
  }
  size_t k = 2;
  while (taken[k]) ++k;
  return std::string(base) + std::to_string(k);
}

std::vector<int64_t> Scene_InsertSubtree(SceneDef& scene, const std::vector<NodeDef>& records, int64_t parent,
                                         int64_t at) {
  std::vector<int64_t> roots;
  int64_t count = int64_t(records.size());
  if (count == 0) return roots;
  int64_t n = int64_t(scene.nodes.size());
  at = std::clamp<int64_t>(at, 0, n);
  if (parent >= at) parent = -1;
  NodeList& list = scene.nodes;
  // Only the records whose parent moves are written (and so copied while an
  // undo snapshot shares them).
  for (int64_t i = at; i < n; ++i) {
    int64_t p = std::as_const(list)[size_t(i)].parent;
    if (p >= at) list.setParent(size_t(i), p + count);
  }
  std::vector<NodeDef> clones;
  clones.reserve(records.size());
  for (const NodeDef& r : records) {
    NodeDef c = NodeDef_Clone(r);
    c.parent = c.parent < 0 ? parent : c.parent + at;
    clones.push_back(std::move(c));
  }
  list.insert(list.begin() + at, std::make_move_iterator(clones.begin()), std::make_move_iterator(clones.end()));
  for (int64_t k = 0; k < count; ++k) {
    if (records[size_t(k)].parent >= 0) continue;
    NodeDef& root = list[size_t(at + k)];
    std::string old = std::move(root.name);
    root.name.clear();
    root.name = Scene_UniqueNodeName(scene, old);
    roots.push_back(at + k);
  }
  return roots;
}

std::vector<NodeDef> Scene_CopySubtree(const SceneDef& scene, int64_t node) {
  std::vector<NodeDef> out;
  if (node < 0 || node >= int64_t(scene.nodes.size())) return out;
  int64_t end = node + Scene_DescendantCount(scene, node) + 1;
  out.reserve(size_t(end - node));
  for (int64_t i = node; i < end; ++i) {
    NodeDef c = NodeDef_Clone(scene.nodes[size_t(i)]);
    c.parent = i == node ? -1 : c.parent - node;
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<NodeDef> Scene_CopyNodes(const SceneDef& scene, const std::vector<int64_t>& roots) {
  std::vector<NodeDef> out;
  for (int64_t r : roots) {
    std::vector<NodeDef> part = Scene_CopySubtree(scene, r);
    int64_t base = int64_t(out.size());
    for (NodeDef& n : part) {
      if (n.parent >= 0) n.parent += base;
      out.push_back(std::move(n));
    }
  }
  return out;
}

std::vector<int64_t> Scene_PasteNodes(SceneDef& scene, const std::vector<NodeDef>& records, int64_t target) {
  if (records.empty()) return {};
  int64_t n = int64_t(scene.nodes.size());
  if (target >= n) target = -1;
  if (target < 0 && !scene.component.empty() && n > 0) target = 0;
  if (target < 0) return Scene_InsertSubtree(scene, records, -1, n);
  if (!std::as_const(scene.nodes)[size_t(target)].expanded) scene.nodes[size_t(target)].expanded = true;
  return Scene_InsertSubtree(scene, records, target, target + Scene_DescendantCount(scene, target) + 1);
}

std::vector<int64_t> Scene_DuplicateNodes(SceneDef& scene, const std::vector<int64_t>& roots) {
  std::vector<int64_t> out;
  int64_t shift = 0;
  for (int64_t root : roots) {
    int64_t r = root + shift;
    if (r < 0 || r >= int64_t(scene.nodes.size())) continue;
    std::vector<NodeDef> copy = Scene_CopySubtree(scene, r);
    int64_t len = int64_t(copy.size());
    std::vector<int64_t> got;
    if (r == 0 && !scene.component.empty())
      got = Scene_InsertSubtree(scene, copy, 0, int64_t(scene.nodes.size()));
    else
      got = Scene_InsertSubtree(scene, copy, scene.nodes[size_t(r)].parent, r + len);
    if (!got.empty()) out.push_back(got.front());
    shift += len;
  }
  return out;
}

void Scene_RemoveNodes(SceneDef& scene, std::vector<int64_t> nodes) {
  const int64_t n = int64_t(scene.nodes.size());
  std::erase_if(nodes, [n](int64_t i) { return i < 0 || i >= n; });
  std::sort(nodes.begin(), nodes.end());
  nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
  if (nodes.size() <= 1) {
    if (!nodes.empty()) Scene_RemoveNode(scene, nodes[0]);
    return;
  }
  // Every subtree marked, then the records kept moved once and their
  // parents renumbered in one pass: removing the branches one at a time
  // moved the rest of the list and its parents for each, which took tens of
  // seconds for a selection of thousands of top-level nodes.
  std::vector<int64_t> renumbered(size_t(n), 0);  // -1: removed
  int64_t end = 0;                                // past the last subtree marked
  for (int64_t root : nodes) {
    if (root < end) continue;  // inside a subtree already marked
    end = root + Scene_DescendantCount(scene, root) + 1;
    std::fill(renumbered.begin() + root, renumbered.begin() + end, -1);
  }
  std::vector<int64_t> kept;
  kept.reserve(size_t(n));
  for (int64_t i = 0; i < n; ++i)
    if (renumbered[size_t(i)] >= 0) {
      renumbered[size_t(i)] = int64_t(kept.size());
      kept.push_back(i);
    }
  std::vector<int64_t> parents(kept.size());
  for (size_t k = 0; k < kept.size(); ++k) parents[k] = std::as_const(scene.nodes)[size_t(kept[k])].parent;
  scene.nodes.reorder(kept);
  for (size_t k = 0; k < kept.size(); ++k) {
    const int64_t p = parents[k];
    // A parent among the removed (only in a damaged list, where a subtree
    // isn't one run of records) leaves its child at the top.
    const int64_t now = p >= 0 && p < n ? renumbered[size_t(p)] : p;
    if (now != p) scene.nodes.setParent(k, now);
  }
}

void Scene_RenameJointReferences(SceneDef& scene, std::string_view oldName, std::string_view newName) {
  if (oldName.empty() || oldName == newName || !Scene_JointsReferTo(scene, oldName)) return;
  for (size_t i = 0; i < scene.nodes.size(); ++i) {
    const NodeDef& j = std::as_const(scene.nodes)[i];
    if (j.kind != SceneNodeKind::Joint || (j.bodyA() != oldName && j.bodyB() != oldName)) continue;
    NodeDef& w = scene.nodes[i];
    if (w.bodyA() == oldName) w.bodyAMut() = std::string(newName);
    if (w.bodyB() == oldName) w.bodyBMut() = std::string(newName);
  }
}

bool Scene_JointsReferTo(const SceneDef& scene, std::string_view name) {
  if (name.empty()) return false;
  for (const NodeDef& j : scene.nodes)
    if (j.kind == SceneNodeKind::Joint && (j.bodyA() == name || j.bodyB() == name)) return true;
  return false;
}

std::string Scene_NodePath(const SceneDef& scene, int64_t from, int64_t to) {
  int64_t n = int64_t(scene.nodes.size());
  std::vector<int64_t> chain;
  for (int64_t p = to; p >= 0 && p < n && int64_t(chain.size()) <= n; p = scene.nodes[size_t(p)].parent)
    chain.push_back(p);
  std::reverse(chain.begin(), chain.end());
  std::string out;
  if (from < 0) {
    for (int64_t c : chain) out += "/" + scene.nodes[size_t(c)].name;
    return out;
  }
  if (from == to) return ".";
  int64_t up = 0;
  size_t below = 0;  // chain entries below the common ancestor start here
  int64_t f = from;
  for (;;) {
    auto it = std::find(chain.begin(), chain.end(), f);
    if (it != chain.end()) {
      below = size_t(it - chain.begin()) + 1;
      break;
    }
    ++up;
    if (f < 0 || f >= n || up > n) break;
    f = scene.nodes[size_t(f)].parent;
    if (f < 0) break;
  }
  for (int64_t k = 0; k < up; ++k) out += out.empty() ? ".." : "/..";
  for (size_t k = below; k < chain.size(); ++k) {
    if (!out.empty()) out += "/";
    out += scene.nodes[size_t(chain[k])].name;
  }
  return out;
}

namespace {

// What the paths of one node list depend on (each node's parent and name),
// its nodes by the hash of their names, and the answers given for it (keyed
// by the node asked from and the path). A list changed in other ways (a
// node moved or recoloured) keeps the answers after one look at its shape.
struct PathIndex {
  NodeList::Version nodes;
  bool valid = false;
  std::vector<int64_t> parents;
  std::vector<size_t> nameEnds;  // into `names`, all of them joined
  std::string names;
  std::vector<std::pair<size_t, int64_t>> byName;
  std::unordered_map<std::string, bool> answers;

  bool sameShape(const NodeList& list) const {
    if (list.size() != parents.size()) return false;
    size_t start = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      const NodeDef& n = list[i];
      if (n.parent != parents[i] || std::string_view(names).substr(start, nameEnds[i] - start) != n.name) return false;
      start = nameEnds[i];
    }
    return true;
  }
};
// Two lists: the scene shown and one other asked about in between.
thread_local PathIndex t_paths[2];
thread_local size_t t_pathsNext = 0;
// Answers kept per list before they start over, so a long session that asks
// about many paths does not grow the cache without end.
constexpr size_t kPathAnswersKept = 4096;

PathIndex& pathIndex(const SceneDef& scene) {
  const NodeList::Version v = scene.nodes.version();
  for (PathIndex& p : t_paths)
    if (p.valid && p.nodes == v) return p;
  for (PathIndex& p : t_paths)
    if (p.valid && p.sameShape(scene.nodes)) {
      p.nodes = v;
      return p;
    }
  PathIndex& p = t_paths[t_pathsNext];
  t_pathsNext = (t_pathsNext + 1) % std::size(t_paths);
  const size_t n = scene.nodes.size();
  p.parents.clear();
  p.nameEnds.clear();
  p.names.clear();
  p.byName.clear();
  p.answers.clear();
  p.parents.reserve(n);
  p.nameEnds.reserve(n);
  p.byName.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const NodeDef& node = scene.nodes[i];
    p.parents.push_back(node.parent);
    p.names += node.name;
    p.nameEnds.push_back(p.names.size());
    p.byName.emplace_back(std::hash<std::string_view>{}(node.name), int64_t(i));
  }
  std::sort(p.byName.begin(), p.byName.end());
  p.nodes = v;
  p.valid = true;
  return p;
}

// Looks only at the nodes the path can name: the path ends in the target's
// name (the whole path, or what follows one of its "/"), or, made of "." and
// ".." alone, names the node itself or one of its ancestors.
bool pathNamesNode(const SceneDef& scene, const PathIndex& index, int64_t from, std::string_view path) {
  const int64_t n = int64_t(scene.nodes.size());
  auto leadsTo = [&](int64_t t) { return Scene_NodePath(scene, from, t) == path; };
  auto named = [&](std::string_view name) {
    const size_t h = std::hash<std::string_view>{}(name);
    auto it = std::lower_bound(index.byName.begin(), index.byName.end(), std::pair<size_t, int64_t>(h, -1));
    for (; it != index.byName.end() && it->first == h; ++it)
      if (scene.nodes[size_t(it->second)].name == name && leadsTo(it->second)) return true;
    return false;
  };
  if (named(path)) return true;
  for (size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1))
    if (named(path.substr(slash + 1))) return true;
  int64_t steps = 0;
  for (int64_t t = from; t >= 0 && t < n && steps <= n; t = scene.nodes[size_t(t)].parent, ++steps)
    if (leadsTo(t)) return true;
  return false;
}

}  // namespace

bool Scene_PathNamesNode(const SceneDef& scene, int64_t from, std::string_view path) {
  PathIndex& index = pathIndex(scene);
  std::string key(sizeof from, '\0');
  std::memcpy(key.data(), &from, sizeof from);
  key += path;
  if (auto it = index.answers.find(key); it != index.answers.end()) return it->second;
  const bool found = pathNamesNode(scene, index, from, path);
  if (index.answers.size() >= kPathAnswersKept) index.answers.clear();
  index.answers.emplace(std::move(key), found);
  return found;
}

const SceneDef* Project_FindComponent(const Project& project, std::string_view path) {
  if (path.empty()) return nullptr;
  for (const SceneDef& s : project.scenes)
    if (s.component == path) return &s;
  return nullptr;
}

const NodeDef* NodeDef_BuiltRecord(const Project& project, const NodeDef& node) {
  const NodeDef* n = &node;
  for (int depth = 0; n->kind == SceneNodeKind::Component; ++depth) {
    const SceneDef* c = Project_FindComponent(project, n->component());
    if (depth >= kComponentNestingLimit || !c || c->nodes.empty()) return nullptr;
    n = &c->nodes[0];
  }
  return n;
}

SceneNodeKind NodeDef_BuiltKind(const Project& project, const NodeDef& node) {
  const NodeDef* n = NodeDef_BuiltRecord(project, node);
  return n ? n->kind : SceneNodeKind::Node2D;
}

namespace {

// Each component is walked once (a visited set, so shared components cost
// nothing twice); a chain deeper than the limit counts as containment.
bool contains(const Project& project, std::string_view path, std::string_view target, int depth,
              std::unordered_set<std::string_view>& seen, bool* tooDeep) {
  if (path == target) return true;
  if (depth >= kComponentNestingLimit) {
    if (tooDeep) *tooDeep = true;
    return true;
  }
  if (!seen.insert(path).second) return false;
  const SceneDef* c = Project_FindComponent(project, path);
  if (!c) return false;
  for (const NodeDef& n : c->nodes)
    if (n.kind == SceneNodeKind::Component && !n.component().empty() &&
        contains(project, n.component(), target, depth + 1, seen, tooDeep))
      return true;
  return false;
}

}  // namespace

bool Project_ComponentContains(const Project& project, std::string_view path, std::string_view target, bool* tooDeep) {
  std::unordered_set<std::string_view> seen;
  if (tooDeep) *tooDeep = false;
  return contains(project, path, target, 0, seen, tooDeep);
}

std::string Scene_InsertionProblem(const Project& project, const SceneDef& scene, const std::vector<NodeDef>& records) {
  if (scene.component.empty()) return {};
  for (const NodeDef& n : records) {
    if (n.kind != SceneNodeKind::Component || n.component().empty()) continue;
    if (Project_ComponentContains(project, n.component(), scene.component))
      return "An instance of " + n.component() + " can't go into " + scene.component +
             ": the component would contain itself";
  }
  return {};
}

int64_t NodeRecords_Height(const std::vector<NodeDef>& records) { return ambervane::NodeList_DeepestLevel(records); }

int64_t Scene_SubtreeHeight(const SceneDef& scene, int64_t node) {
  if (node < 0 || node >= static_cast<int64_t>(scene.nodes.size())) return 0;
  // The subtree is contiguous: its levels from the node's own, one pass.
  const int64_t end = node + 1 + Scene_DescendantCount(scene, node);
  std::vector<int64_t> level(static_cast<size_t>(end - node));
  int64_t deepest = 1;
  level[0] = 1;
  for (int64_t i = node + 1; i < end; ++i) {
    const int64_t p = scene.nodes[size_t(i)].parent;
    level[size_t(i - node)] = p >= node && p < i ? level[size_t(p - node)] + 1 : 1;
    deepest = std::max(deepest, level[size_t(i - node)]);
  }
  return deepest;
}

int64_t Scene_DeepestLevel(const SceneDef& scene) { return ambervane::NodeList_DeepestLevel(scene.nodes); }

std::string Scene_NestingProblem(const SceneDef& scene, int64_t parent, int64_t height) {
  const int64_t n = static_cast<int64_t>(scene.nodes.size());
  if (parent < 0 && !scene.component.empty() && n > 0) parent = 0;
  const int64_t above = parent >= 0 && parent < n ? Scene_NodeDepth(scene, parent) + 1 : 0;
  if (above + height <= ambervane::kSceneMaxNodeDepth) return {};
  const bool under = parent >= 0 && parent < n;
  return fmt::format("Nodes can't nest more than {} deep, the most a scene file holds: {} they would reach level {}",
                     ambervane::kSceneMaxNodeDepth, under ? "under " + scene.nodes[size_t(parent)].name : "here",
                     above + height);
}

}  // namespace ambervane_editor
