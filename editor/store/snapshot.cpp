// Project snapshots and the comparisons of the undo history.
#include "editor/store/snapshot.h"

#include "editor/project/default_actions.h"

namespace ambervane_editor {

// An undoable project field has to be copied here and also compared in `Snapshot_ProjectsEqual`;
// one that is only copied would let a change to it pass as no change.
ProjectSnapshot takeProjectSnapshot(const State& s) {
  const Project& p = s.project;
  ProjectSnapshot o;
  o.name = p.name;
  o.startScene = p.startScene;
  o.locale = p.locale;
  o.icon = p.icon;
  o.gameSize = p.gameSize;
  o.scaleMode = p.scaleMode;
  o.renderer = p.renderer;
  o.textureFilter = p.textureFilter;
  o.background = p.background;
  o.scenes.reserve(p.scenes.size());
  // Ordinary scenes are cloned whole, while a component scene gives only its id and node list, and
  // an unread one gives nothing. Positions in `o.scenes` therefore differ from the project's once
  // a component precedes an ordinary scene: A, component C, B leaves B at 1 instead of 2.
  for (const SceneDef& sc : p.scenes)
    if (sc.component.empty())
      o.scenes.push_back(SceneDef_Clone(sc));
    else if (!sc.unread)
      o.components.push_back({sc.id, sc.nodes});
  o.exports = p.exports;
  o.physics = p.physics;
  o.window = p.window;
  o.grid = p.grid;
  o.audioOutput = p.audioOutput;
  o.globals = p.globals;
  o.data = p.data;
  o.animationSets = p.animationSets;
  o.themes = p.themes;
  o.dialogues = p.dialogues;
  o.materials = p.materials;
  o.uiTheme = p.uiTheme;
  o.transition = p.transition;
  o.loadingScene = p.loadingScene;
  o.actions = p.actions;
  o.buses = p.buses;
  o.steam = p.steam;
  o.achievements = p.achievements;
  o.players = p.players;
  // This index counts in the project's full scene list, components included, so it must not be
  // used on `o.scenes`. The id beside it identifies the scene independently of its position, and
  // keeps its default when the index is out of range.
  o.currentScene = s.currentScene;
  if (s.currentScene >= 0 && s.currentScene < int64_t(p.scenes.size()))
    o.currentSceneId = p.scenes[size_t(s.currentScene)].id;
  return o;
}

// Tests run from cheapest to dearest: shared list, size, shared node, then the full node
// comparison. After an edit to one node of a large list, nodes still shared are skipped without
// reading their fields. Sharing also settles equality before any float is compared, so an
// untouched node holding a NaN does not count as a change. The size check must precede the loop,
// which indexes both lists with the same `i`.
bool nodesEqual(const NodeList& a, const NodeList& b) {
  if (a.sharesWith(b)) return true;
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!a.sharesNode(b, i) && !NodeDef_Equal(a[i], b[i])) return false;
  return true;
}

bool animationsEqual(const std::vector<AnimationDef>& a, const std::vector<AnimationDef>& b) { return a == b; }

namespace {

// Scenes are paired by position, so swapping two scenes with different names counts as a change.
// Ids are not compared.
bool scenesEqual(const std::vector<SceneDef>& a, const std::vector<SceneDef>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Name, settings and nodes: tab flags, guides and the modified cache are
    // not undoable.
    if (a[i].name != b[i].name || !(a[i].settings == b[i].settings) || !nodesEqual(a[i].nodes, b[i].nodes))
      return false;
  }
  return true;
}

}  // namespace

bool Snapshot_ProjectsEqual(const ProjectSnapshot& a, const ProjectSnapshot& b) {
  if (a.name != b.name || a.startScene != b.startScene || a.locale != b.locale || a.icon != b.icon) return false;
  if (!(a.gameSize == b.gameSize) || a.scaleMode != b.scaleMode || a.renderer != b.renderer ||
      a.textureFilter != b.textureFilter || !(a.background == b.background))
    return false;
  if (!(a.exports == b.exports) || !(a.physics == b.physics) || !(a.window == b.window) || !(a.grid == b.grid) ||
      !(a.audioOutput == b.audioOutput))
    return false;
  if (!scenesEqual(a.scenes, b.scenes)) return false;
  if (a.components.size() != b.components.size()) return false;
  // Components pair up by position too: the same ids in another order compare unequal, even if
  // each node list is unchanged.
  for (size_t i = 0; i < a.components.size(); ++i)
    if (a.components[i].id != b.components[i].id || !nodesEqual(a.components[i].nodes, b.components[i].nodes))
      return false;
  // An added or removed global or data record shows in the counts alone, so this settles such
  // edits before the contents are compared below.
  if (a.globals.size() != b.globals.size() || a.data.size() != b.data.size()) return false;
  if (!actionsEqual(a.actions, b.actions) || !(a.buses == b.buses)) return false;
  if (!(a.globals == b.globals) || !(a.data == b.data) || !(a.animationSets == b.animationSets)) return false;
  if (a.uiTheme != b.uiTheme || a.themes.size() != b.themes.size() || !(a.transition == b.transition) ||
      a.loadingScene != b.loadingScene)
    return false;
  if (!(a.steam == b.steam) || !(a.achievements == b.achievements) || !(a.players == b.players)) return false;
  return a.themes == b.themes && a.dialogues == b.dialogues && a.materials == b.materials;
}

}  // namespace ambervane_editor
