// Node selection: set, toggle, normalise, roots.
#include "editor/store/selection.h"

#include <algorithm>

namespace ambervane_editor {

void Selection_Set(State& s, std::span<const int64_t> indices, int64_t primary) {
  s.selection.assign(indices.begin(), indices.end());
  if (primary < 0) primary = indices.empty() ? -1 : indices.back();
  s.primaryNode = primary;
  s.selectionTouched = true;
  Selection_Normalize(s);
}

void Selection_Toggle(State& s, int64_t index) {
  auto at = std::find(s.selection.begin(), s.selection.end(), index);
  if (at != s.selection.end()) {
    s.selection.erase(at);
    s.primaryNode = s.selection.empty() ? -1 : s.selection.back();
  } else {
    s.selection.push_back(index);
    s.primaryNode = index;
  }
  s.selectionTouched = true;
  Selection_Normalize(s);
}

void selection_detail::NormalizeSlow(State& s) {
  const SceneDef* scene = State_CurrentScene(s);
  int64_t n = scene ? int64_t(scene->nodes.size()) : 0;
  if (s.primaryNode < 0 || s.primaryNode >= n) {
    s.primaryNode = -1;
    s.selection.clear();
    return;
  }
  std::erase_if(s.selection, [n](int64_t i) { return i < 0 || i >= n; });
  if (std::find(s.selection.begin(), s.selection.end(), s.primaryNode) == s.selection.end()) {
    s.selection.assign(1, s.primaryNode);
    return;
  }
  if (s.selection.size() >= 2) {
    std::sort(s.selection.begin(), s.selection.end());
    s.selection.erase(std::unique(s.selection.begin(), s.selection.end()), s.selection.end());
  }
}

std::vector<int64_t> Selection_Roots(const State& s) {
  std::vector<int64_t> roots;
  const SceneDef* scene = State_CurrentScene(s);
  if (!scene) return roots;
  const auto& nodes = scene->nodes;
  int64_t n = int64_t(nodes.size());
  if (s.selection.size() <= 8) {
    // A few nodes: each one's ancestors held against the selection.
    auto selected = [&](int64_t i) {
      return std::find(s.selection.begin(), s.selection.end(), i) != s.selection.end();
    };
    for (int64_t e : s.selection) {
      if (e < 0 || e >= n) continue;
      bool root = true;
      // Parents come before their children, so the walk ends; the step bound
      // guards a damaged list.
      int64_t p = nodes[size_t(e)].parent;
      for (int64_t steps = 0; p >= 0 && p < n && steps < n; ++steps) {
        if (selected(p)) {
          root = false;
          break;
        }
        p = nodes[size_t(p)].parent;
      }
      if (root) roots.push_back(e);
    }
    return roots;
  }
  // Many: one pass over the list in order (parents first) marks every node
  // below a selected one, so the cost stays that of the list, not of the
  // selection times its depth. A parent that does not come first (a damaged
  // list) covers nothing.
  enum : uint8_t { kSelected = 1, kBelowSelected = 2 };
  std::vector<uint8_t> mark(size_t(n), 0);
  for (int64_t e : s.selection)
    if (e >= 0 && e < n) mark[size_t(e)] |= kSelected;
  for (int64_t i = 0; i < n; ++i) {
    const int64_t p = nodes[size_t(i)].parent;
    if (p >= 0 && p < i && mark[size_t(p)] != 0) mark[size_t(i)] |= kBelowSelected;
  }
  for (int64_t e : s.selection)
    if (e >= 0 && e < n && !(mark[size_t(e)] & kBelowSelected)) roots.push_back(e);
  return roots;
}

}  // namespace ambervane_editor
