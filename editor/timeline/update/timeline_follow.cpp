// The Timeline's and the States tab's upkeep around every message: each
// tab stays on its node when nodes and scenes before it come and go (and
// leaves a node that goes), takes up an Animator or a StateMachine that
// becomes the primary node, and keeps its clip, track, key and playhead, or
// its state and transition, inside what the node has; a change of anything
// but the clips themselves stops the Timeline's preview. And the lookups of
// the nodes the tabs edit.
#include "editor/timeline/update/timeline_follow.h"

#include <algorithm>
#include <cmath>

#include "editor/session/history.h"
#include "editor/store/selection.h"
#include "editor/timeline/update/state_machine_edit.h"
#include "editor/timeline/update/timeline_edit.h"

namespace ambervane_editor {

namespace {

bool isAnimator(const SceneDef& sc, int64_t i, ambervane::SceneNodeKind kind) {
  return i >= 0 && i < int64_t(sc.nodes.size()) && sc.nodes[size_t(i)].kind == kind;
}

ShownNode shownNode(const State& s, int64_t scene, int64_t node) {
  const auto& scenes = s.project.scenes;
  if (scene < 0 || scene >= int64_t(scenes.size())) return {};
  const NodeList& nodes = scenes[size_t(scene)].nodes;
  if (node < 0 || node >= int64_t(nodes.size())) return {};
  return {scenes[size_t(scene)].id, nodes[size_t(node)].id};
}

// Points (scene, node) at the shown node where the message left it. A node
// or scene the message removed leaves the tab without a node, never on
// another one that took its place.
void findShown(const State& s, const ShownNode& shown, int64_t& scene, int64_t& node) {
  if (shown.scene == 0 || shown.node == 0) return;
  const auto& scenes = s.project.scenes;
  if (scene < 0 || scene >= int64_t(scenes.size()) || scenes[size_t(scene)].id != shown.scene)
    scene = Project_SceneIndex(s.project, shown.scene);
  if (scene < 0) {
    node = -1;
    return;
  }
  const NodeList& nodes = scenes[size_t(scene)].nodes;
  if (node >= 0 && node < int64_t(nodes.size()) && nodes[size_t(node)].id == shown.node) return;
  node = -1;
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].id == shown.node) {
      node = int64_t(i);
      return;
    }
}

// The node index when it names a node of the current scene of that kind, else -1.
int64_t validOfKind(const State& s, int64_t sceneIndex, int64_t node, ambervane::SceneNodeKind kind) {
  if (sceneIndex != s.currentScene) return -1;
  const SceneDef* sc = State_CurrentScene(s);
  if (!sc || node < 0 || node >= int64_t(sc->nodes.size())) return -1;
  return sc->nodes[size_t(node)].kind == kind ? node : -1;
}

// Whether the message is the Timeline's own edit of the clips, which keeps
// its preview of the pose at the playhead.
bool keepsTimelinePreview(const Msg& m) {
  if (Msg_Get<Timeline_Changed>(m) || Msg_Get<Timeline_Key_Here>(m)) return true;
  if (const auto* v = Msg_Get<Timeline_View>(m)) return v->op == TimelineViewOp::Name_Typed;
  if (const auto* n = Msg_Get<Number_Text_Changed>(m)) return std::holds_alternative<TimelineNumber>(n->target);
  return false;
}

}  // namespace

void Timeline_AroundMessage(State& s, const Msg& m, ToolMessageStep step) {
  if (step == ToolMessageStep::Before) {
    s.timeline.before = shownNode(s, s.timeline.scene, s.timeline.node);
    s.states.before = shownNode(s, s.states.scene, s.states.node);
  } else if (s.timeline.preview && !keepsTimelinePreview(m)) {
    s.timeline.preview = false;
  }
}

void Timeline_AfterMessage(State& s) {
  using K = ambervane::SceneNodeKind;
  findShown(s, s.timeline.before, s.timeline.scene, s.timeline.node);
  findShown(s, s.states.before, s.states.scene, s.states.node);
  const SceneDef* scene = State_CurrentScene(s);
  if (!scene) {
    s.timeline.playing = false;
    s.timeline.preview = false;
  } else {
    if (isAnimator(*scene, s.primaryNode, K::Animator) &&
        !(s.timeline.node == s.primaryNode && s.timeline.scene == s.currentScene)) {
      History_CurrentSceneId(s);  // the scene's identity names it from now on
      s.timeline.node = s.primaryNode;
      s.timeline.scene = s.currentScene;
      s.timeline.clip = 0;
      s.timeline.time = 0;
      s.timeline.track = s.timeline.key = -1;
      s.timeline.playing = false;
    }
    if (s.timeline.scene == s.currentScene && isAnimator(*scene, s.timeline.node, K::Animator)) {
      const auto& clips = scene->nodes[size_t(s.timeline.node)].animator().clips;
      int64_t n = int64_t(clips.size());
      s.timeline.clip = n == 0 ? 0 : std::clamp<int64_t>(s.timeline.clip, 0, n - 1);
      if (n == 0) {
        s.timeline.track = s.timeline.key = -1;
      } else {
        const auto& clip = clips[size_t(s.timeline.clip)];
        int64_t tracks = int64_t(clip.tracks.size());
        if (s.timeline.track >= tracks) s.timeline.track = tracks - 1;
        if (s.timeline.track < 0 || s.timeline.key >= int64_t(clip.tracks[size_t(s.timeline.track)].keys.size()))
          s.timeline.key = -1;
        float len = clip.length > 0 ? clip.length : 0;
        s.timeline.time = std::isnan(s.timeline.time) ? 0 : std::clamp(s.timeline.time, 0.0f, len);
      }
    } else {
      s.timeline.playing = false;
      s.timeline.preview = false;
    }
    // State machine.
    if (isAnimator(*scene, s.primaryNode, K::StateMachine) &&
        !(s.states.node == s.primaryNode && s.states.scene == s.currentScene)) {
      History_CurrentSceneId(s);
      s.states.node = s.primaryNode;
      s.states.scene = s.currentScene;
      s.states.selectedState = s.states.transition = -1;
      s.states.refusedTarget = 0;
    }
    if (s.states.scene == s.currentScene && isAnimator(*scene, s.states.node, K::StateMachine)) {
      const auto& sm = scene->nodes[size_t(s.states.node)].stateMachine();
      if (s.states.selectedState >= int64_t(sm.states.size())) s.states.selectedState = -1;
      if (s.states.transition >= int64_t(sm.transitions.size())) s.states.transition = -1;
    }
  }
}

int64_t Timeline_Animator(const State& s) {
  return validOfKind(s, s.timeline.scene, s.timeline.node, ambervane::SceneNodeKind::Animator);
}

int64_t States_Machine(const State& s) {
  return validOfKind(s, s.states.scene, s.states.node, ambervane::SceneNodeKind::StateMachine);
}

}  // namespace ambervane_editor
