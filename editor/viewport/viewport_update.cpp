// Viewport messages: the camera, the drag of a node, a box or the view, and
// the viewport's tick.
#include "editor/viewport/viewport_update.h"

#include <SDL2/SDL.h>
#include <time.h>

#include <algorithm>

#include "editor/store/console_log.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "editor/project/node_ops.h"
#include "editor/viewport/preview.h"
#include "editor/viewport/viewport_math.h"
#include "editor/viewport/viewport_tools.h"

namespace ambervane_editor {

namespace {

constexpr int64_t kTickNs = 33333333;

// The tick delivered `delay` nanoseconds from now.
Command tickIn(int64_t delay) {
  float seconds = float(delay / 1000000000) + float(delay % 1000000000) / 1e9f;
  return orvel::cmd_delay(Msg_Make(Viewport_Tick{}), seconds);
}

bool isSelected(const State& s, int64_t node) {
  return node == s.primaryNode || std::find(s.selection.begin(), s.selection.end(), node) != s.selection.end();
}

// Duplicates the selection roots for an Alt-drag; the index of the pressed
// node's copy, or -1 when the press cannot duplicate.
int64_t duplicateForDrag(State& s, SceneDef& scene, int64_t node) {
  if (!isSelected(s, node)) {
    s.selection.clear();
    s.primaryNode = node;
    Selection_Normalize(s);
  }
  std::vector<int64_t> roots = Selection_Roots(s);
  std::sort(roots.begin(), roots.end());
  auto at = std::find(roots.begin(), roots.end(), node);
  if (at == roots.end()) return -1;
  std::string problem = Scene_InsertionProblem(s.project, scene, Scene_CopyNodes(scene, roots));
  if (!problem.empty()) {
    logLine(s, LogLevel::Warning, problem);
    return -1;
  }
  std::vector<int64_t> copies = Scene_DuplicateNodes(scene, roots);
  if (copies.size() != roots.size()) return -1;
  int64_t copy = copies[size_t(at - roots.begin())];
  Selection_Set(s, copies, copy);
  return copy;
}

void dragBegin(State& s, const Viewport_Drag_Begin& x) {
  ViewportState& v = s.viewport;
  s.dragSerial += 1;
  SceneDef* scene = State_CurrentScene(s);
  ViewportDrag d;
  d.mode = x.mode;
  d.node = x.node;
  d.startMouse = d.mouse = x.mouse;
  d.additive = x.additive;
  d.localAxes = v.localAxes;
  if (scene) d.sceneId = scene->id;
  if (x.mode == DragMode::Pan || x.mode == DragMode::Box || x.mode == DragMode::Zoom_Box) {
    if (scene) d.stamp = Viewport_ListStamp(*scene);
    v.drag = d;
    return;
  }
  v.drag = ViewportDrag{};
  if (!scene || x.node < 0 || x.node >= int64_t(scene->nodes.size()) || x.mode == DragMode::None) return;
  int64_t node = x.node;
  if (x.duplicate) {
    node = duplicateForDrag(s, *scene, node);
    if (node < 0) return;
    d.duplicated = true;
  }
  s.primaryNode = node;
  if (std::find(s.selection.begin(), s.selection.end(), node) != s.selection.end()) s.selectionTouched = true;
  const SceneDef& cs = *scene;
  const NodeDef& n = cs.nodes[size_t(node)];
  std::vector<Transform2D> world = Scene_WorldTransforms(cs);
  d.node = node;
  d.startPosition = n.position;
  d.startRotation = n.rotation;
  d.startScale = n.scale;
  d.leadPosition = n.position;
  d.leadRotation = n.rotation;
  d.leadScale = n.scale;
  d.startWorld = world[size_t(node)];
  d.parentWorld = n.parent >= 0 && n.parent < int64_t(world.size()) ? world[size_t(n.parent)] : Transform2D{};
  d.stamp = Viewport_ListStamp(cs);
  v.drag = d;
}

// A drag survives only on the node list it began on: an undo, redo, paste,
// drop or added node in between ends it, so the values captured at the press
// never land on whatever node took the index.
bool dragStillValid(State& s) {
  ViewportDrag& d = s.viewport.drag;
  if (d.mode == DragMode::None) return false;
  const SceneDef* scene = State_CurrentScene(std::as_const(s));
  if (scene && scene->id == d.sceneId && Viewport_ListStamp(*scene) == d.stamp) return true;
  d = ViewportDrag{};
  return false;
}

void dragMove(State& s, const Viewport_Drag_Move& x) {
  ViewportState& v = s.viewport;
  ViewportDrag& d = v.drag;
  if (!dragStillValid(s)) return;
  if (d.mode == DragMode::Box || d.mode == DragMode::Zoom_Box) {
    d.mouse = x.mouse;
    return;
  }
  if (d.mode == DragMode::Pan) return;
  SceneDef* scene = State_CurrentScene(s);
  if (!scene || d.node < 0 || d.node >= int64_t(scene->nodes.size())) return;
  bool multi =
      s.selection.size() >= 2 && std::find(s.selection.begin(), s.selection.end(), d.node) != s.selection.end();
  std::vector<int64_t> roots;
  if (multi) roots = Selection_Roots(s);
  // A node under a selected ancestor moves with that ancestor; moving it
  // too would carry it twice as far (or turn or scale it twice).
  bool follows = multi && std::find(roots.begin(), roots.end(), d.node) == roots.end();
  NodeDef before = std::as_const(*scene).nodes[size_t(d.node)];
  if (follows) {
    before.position = d.leadPosition;
    before.rotation = d.leadRotation;
    before.scale = d.leadScale;
  }
  NodeDef after = before;
  Vec2 grid{0, 0};
  if (v.snap) grid = {float(s.project.grid.size[0]), float(s.project.grid.size[1])};
  Viewport_ApplyDrag(after, d, x.constrain, x.mouse, grid, s.settings.rotate_snap, s.settings.scale_snap);
  bool moving = d.mode == DragMode::Move || d.mode == DragMode::Move_X || d.mode == DragMode::Move_Y;
  if (v.snap && moving && !scene->guides.empty() && !v.guidesHidden)
    Guides_SnapNodePosition(scene->guides, after, d.parentWorld, d.mode, 8.0f / Viewport_DivZoom(v.zoom));
  d.leadPosition = after.position;
  d.leadRotation = after.rotation;
  d.leadScale = after.scale;
  if (!follows) {
    NodeDef& node = scene->nodes[size_t(d.node)];
    node.position = after.position;
    node.rotation = after.rotation;
    node.scale = after.scale;
  }
  if (multi) {
    Viewport_FollowDrag(*scene, d.node, before, after, roots);
    s.selectionTouched = true;
  }
}

void dragEnd(State& s) {
  ViewportDrag d = s.viewport.drag;
  bool valid = dragStillValid(s);
  s.viewport.drag = ViewportDrag{};
  if (!valid) return;
  if (d.mode == DragMode::Box) boxSelect(s, d);
  if (d.mode == DragMode::Zoom_Box) ViewportTools_ZoomBox(s.viewport, d);
}

}  // namespace

int64_t Viewport_NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

Command nextViewportTick(ViewportState& v, int64_t now, int64_t changeNs) {
  // A tick after the last, and none before the picture next changes: a
  // render sooner would draw the picture the viewport shows.
  int64_t candidate = std::max(v.tickDeadline + kTickNs, changeNs);
  int64_t delay = kTickNs;
  if (candidate > now)
    delay = candidate - now;
  else
    candidate = now + kTickNs;
  v.tickDeadline = candidate;
  return tickIn(delay);
}

Command Viewport_TickAt(ViewportState& v, int64_t now, int64_t changeNs) {
  // A tick this close before the change renders after it.
  constexpr int64_t kEarlyNs = 200000;
  if (changeNs > now + kEarlyNs) {
    v.tickDeadline = changeNs;
    return orvel::cmd_unseen(tickIn(changeNs - now));
  }
  v.ticks += 1;
  return nextViewportTick(v, now, changeNs);
}

Command Viewport_Update(State& s, const ViewportFamily& m) {
  ViewportState& v = s.viewport;
  return Msg_Visit<Command>(
      m, overloaded{
             [&](const Viewport_Measured& x) -> Command {
               v.size = x.value;
               if (v.zoom == 0) Viewport_FitGame(v, s.project.gameSize, 1);
               return {};
             },
             [&](const Viewport_Panned& x) -> Command {
               float z = Viewport_DivZoom(v.zoom);
               v.pan = {v.pan.x - x.value.x / z, v.pan.y - x.value.y / z};
               return {};
             },
             [&](const Viewport_Zoomed& x) -> Command {
               Viewport_ZoomAbout(v, x.factor, x.anchor);
               return {};
             },
             [&](const Viewport_Content_Measured& x) -> Command {
               if (v.componentScene && v.size.x > 0) {
                 v.componentScene = false;
                 Viewport_FitRect(v, {x.value[0], x.value[1]}, {x.value[2], x.value[3]});
               }
               return {};
             },
             [&](const Viewport_Drag_Begin& x) -> Command {
               dragBegin(s, x);
               return {};
             },
             [&](const Viewport_Drag_Move& x) -> Command {
               dragMove(s, x);
               return {};
             },
             [&](const Viewport_Drag_End&) -> Command {
               dragEnd(s);
               return {};
             },
             [&](const Viewport_Game_Input_Toggled&) -> Command {
               v.gameInput = !v.gameInput;
               return {};
             },
             // A file the preview's game drew changed on disk and could not
             // be shown as it is now; the process log has it already.
             [&](const Viewport_File_Problem& x) -> Command {
               logLine(s, LogLevel::Warning, x.value, false);
               return {};
             },
             [&](const Viewport_Tick_Requested&) -> Command {
               if (v.tickScheduled) return {};
               v.tickScheduled = true;
               int64_t now = Viewport_NowNs();
               v.tickDeadline = now;
               return nextViewportTick(v, now);
             },
             [&](const Viewport_Tick&) -> Command {
               // The next tick comes when the picture next changes by
               // itself: every tick while particles or tweens run, at
               // the next frame boundary of a slow animation, never on
               // a still scene.
               int64_t change = Preview_NextChangeNs();
               if (v.animate && preview.animating && change >= 0 && SDL_GetKeyboardFocus() != nullptr)
                 return Viewport_TickAt(v, Viewport_NowNs(), change);
               v.ticks += 1;
               v.tickScheduled = false;
               return {};
             },
         });
}

namespace {

// A drag step of the viewport: one step per gesture, merged without a time
// limit while the gesture goes on.
ChangeClass dragClass(const UndoFrame& f) {
  const State& s = f.s;
  const ViewportDrag& d = s.viewport.drag;
  if (!f.validNode(d.node)) return {};
  if (d.mode == DragMode::None || d.mode == DragMode::Pan || d.mode == DragMode::Box || d.mode == DragMode::Zoom_Box)
    return {};
  uint64_t key = History_Key("drag", s.dragSerial);
  std::string name = f.nodeName(d.node);
  bool inSelection = false;
  for (int64_t i : s.selection) inSelection = inSelection || i == d.node;
  if (s.selection.size() >= 2 && inSelection)
    return f.sceneKind(labelf("%s %d nodes", enumText(d.mode).c_str(), int(s.selection.size())), key, true);
  if (d.duplicated) return f.sceneKind(labelf("Duplicate and move %s", many(s, name).c_str()), key, true);
  return f.node(d.node, labelf("%s %s", enumText(d.mode).c_str(), name.c_str()), key, true);
}

}  // namespace

ChangeClass Viewport_Classify(const UndoFrame& f, const ViewportFamily& m) {
  const State& s = f.s;
  return Undo_Visit(m, overloaded{
                           [&](const Viewport_Drag_Begin& x) {
                             if (!x.duplicate || !f.validNode(x.node)) return ChangeClass{};
                             return f.sceneKind(labelf("Duplicate and move %s", many(s, f.nodeName(x.node)).c_str()),
                                                History_Key("drag", s.dragSerial + 1), true);
                           },
                           [&](const Viewport_Drag_Move&) { return dragClass(f); },
                       });
}

}  // namespace ambervane_editor
