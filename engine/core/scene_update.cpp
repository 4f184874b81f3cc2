// The scene's frame: queues, physics bodies, listener binding, script
// readiness, the fixed physics step, node updates by process mode, tweens, IK
// and the camera.
#include "engine/core/scene_update.h"

#include "engine/core/camera_nodes.h"
#include "engine/core/game.h"
#include "engine/core/hooks.h"
#include "engine/core/log.h"
#include "engine/core/script.h"
#include "engine/core/transform.h"
#include "engine/core/tween.h"

namespace ambervane {

ProcessMode Node_EffectiveProcessMode(const Node* node) {
  for (const Node* n = node; n; n = n->parent)
    if (n->processMode != ProcessMode::Inherit) return n->processMode;
  return ProcessMode::Pausable;
}

// Needs a node, since its scene is read at once. One without a scene counts as unpaused: there a
// Pausable node runs and a WhenPaused one doesn't.
bool Node_CanProcess(const Node* node) {
  bool paused = node->scene && node->scene->paused;
  switch (Node_EffectiveProcessMode(node)) {
    case ProcessMode::Disabled: return false;
    case ProcessMode::Pausable: return !paused;
    case ProcessMode::WhenPaused: return paused;
    case ProcessMode::Always: return true;
    case ProcessMode::Inherit: return !paused;
  }
  return false;
}

namespace {

void debugExpire(Scene* scene, float dtf) {
  auto& list = scene->debugShapes;
  size_t out = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    // The time left is tested before this frame is taken off: a shape with 0.01 s left at a 0.016
    // s frame stays for this update with -0.006 and is dropped by the next.
    if (list[i].remaining <= 0) continue;
    list[i].remaining -= dtf;
    if (out != i) list[out] = std::move(list[i]);
    ++out;
  }
  list.resize(out);
}

EventSubject* findSubject(Node* n, const NodeListenerData& l) {
  Game* game = n->scene ? n->scene->game : nullptr;
  if (!l.global.empty()) {
    ScriptInfo* info = Script_Find(l.global);
    if (game && info)
      for (GlobalInstance& g : game->globals)
        if (g.info == info) return Script_FindEvent(g.data, info, l.event);
    return nullptr;
  }
  // Event names on a script carry the prefix themselves: "script.died" is compared whole, and the
  // first script in Node_Scripts order that has it wins.
  if (l.event.size() >= 7 && l.event.compare(0, 7, "script.") == 0) {
    for (NodeScript* s : Node_Scripts(n))
      if (s->info)
        for (const NodeEventInfo& e : s->info->events)
          if (e.name == l.event) return Script_FindEvent(s->data, s->info, l.event);
    return nullptr;
  }
  for (const NodeEventInfo& e : NodeType_Events(n->type))
    if (e.name == l.event) return reinterpret_cast<EventSubject*>(reinterpret_cast<char*>(n) + e.offset);
  return nullptr;
}

void bindListeners(Scene* scene) {
  for (size_t i = 0; i < scene->nodes.size(); ++i) {
    Node* n = scene->nodes[i];
    if (n->listenersBound || n->listeners.empty()) continue;
    // Marked before the lookups, so a node's list is gone through once and a bad entry isn't
    // logged again every frame.
    n->listenersBound = true;
    for (const NodeListenerData& l : n->listeners) {
      Node* target = Node_FindPath(n, l.target.empty() ? std::string_view(".") : std::string_view(l.target));
      EventSubject* subject = findSubject(n, l);
      if (!subject) {
        if (!l.global.empty())
          Log_Warn("{}: no global {} with an event '{}' (Project Settings > Globals)", n->name, l.global, l.event);
        else
          Log_Warn("{}: no event '{}' ({}'s events: NodeType_Events)", n->name, l.event, n->type->name);
        continue;
      }
      if (!target) {
        Log_Warn("{}.{}: no node at '{}' to listen", n->name, l.event, l.target);
        continue;
      }
      if (!target->script.info) {
        Log_Warn("{}.{}: {} has no script to listen with", n->name, l.event, target->name);
        continue;
      }
      // The registry records no handlers in this system.
      Log_Warn("{}.{}: {} has no handler '{}' (Script_Listener; are the scripts built?)", n->name, l.event,
               target->script.info->name, l.handler);
    }
  }
}

void readyScripts(Scene* scene) {
  for (size_t i = 0; i < scene->nodes.size(); ++i) {
    Node* n = scene->nodes[i];
    // moreScripts needs no test of its own: Node_AttachScript fills script first.
    if (!n->custom.info && !n->script.info) continue;
    if (n->custom.info) Script_Ready(n, &n->custom);
    if (n->script.info) Script_Ready(n, &n->script);
    // Indexed and measured afresh each turn: a ready procedure may attach another script, which
    // can move the array and is then readied here too.
    for (size_t k = 0; k < n->moreScripts.size(); ++k) Script_Ready(n, &n->moreScripts[k]);
  }
}

void updateNodes(Scene* scene, FrameEvents events, double dt) {
  for (size_t i = 0; i < scene->nodes.size(); ++i) {
    Node* n = scene->nodes[i];
    // Asked once per node, just before its procedures: if one pauses the scene, the node's
    // remaining procedures still run and the nodes after it see the pause.
    if (!Node_CanProcess(n)) continue;
    if (n->update) n->update(n, events, dt);
    if (n->custom.info && n->custom.info->update) n->custom.info->update(n->custom.data, events, dt);
    if (n->script.info && n->script.info->update) n->script.info->update(n->script.data, events, dt);
    for (size_t k = 0; k < n->moreScripts.size(); ++k) {
      NodeScript& s = n->moreScripts[k];
      if (s.info && s.info->update) s.info->update(s.data, events, dt);
    }
  }
}

}  // namespace

// The order matters: the queues settle which nodes are in the scene before listeners are bound and
// scripts readied, and scripts are ready before the first update that uses their node fields. A
// pause skips the Fixed step here, while updateNodes still runs for the nodes whose mode lets them
// process. The camera comes last, after updates, tweens and the Solve step.
void Scene_Update(Scene* scene, FrameEvents events, double dt) {
  if (!scene) return;
  float dtf = static_cast<float>(dt);
  Game* game = scene->game;
  scene->updating += 1;
  if (game) game->updatingScenes += 1;
  scene->ui.stamp += 1;
  debugExpire(scene, dtf);
  Scene_ProcessQueues(scene);
  SceneStep_Run(SceneStep::Joined, scene, dt);
  bindListeners(scene);
  readyScripts(scene);
  if (!scene->paused) SceneStep_Run(SceneStep::Fixed, scene, dt);
  updateNodes(scene, events, dt);
  Scene_UpdateTweens(scene, dtf);
  SceneStep_Run(SceneStep::Solve, scene, dt);
  Scene_UpdateCamera(scene, dtf);
  // Both depths drop before deferred changes run. When one scene's update runs another of the same
  // game, the inner call takes updatingScenes from 2 to 1 and leaves the changes alone; the outer
  // one reaches 0 and runs them. The scene isn't touched after that.
  scene->updating -= 1;
  if (game) {
    game->updatingScenes -= 1;
    // The scene flow (above the core) left its runner when it deferred a change.
    if (game->updatingScenes == 0 && !game->flow.deferred.empty() && game->flow.runDeferred)
      game->flow.runDeferred(game);
  }
}

}  // namespace ambervane
