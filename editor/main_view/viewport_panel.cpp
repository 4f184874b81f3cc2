// The centre area's scene view: measures the canvas, turns pointer input on it
// into viewport messages (pans, zooms, picks, drags, guides, context menus)
// and hands the painter what it draws.
#include <cmath>
#include <vector>

#include "editor/main_view/viewport_game_input.h"
#include "editor/store/selection.h"
#include "editor/viewport/preview.h"
#include "editor/main_view/panel_chrome.h"
#include "editor/main_view/viewport_view.h"
#include "editor/main_view/tool_views.h"
#include "editor/viewport/preview_refresh.h"
#include "editor/viewport/viewport_math.h"
#include "orvel/render/renderer.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/canvas.h"

namespace ambervane_editor {

namespace {

using orvel::Mouse_Button;
using orvel::Rect;

const orvel::Widget_ID kCanvasId = orvel::widget_id_from_text("viewport-canvas");
// The shapes of the frame being built: a per-frame cache, rebuilt from the
// state on every frame, that picking reads. Kept (as the widget memory of
// its own widget) to reuse its storage.
const orvel::Widget_ID kShapesId = orvel::widget_id_from_text("viewport-shapes");
// The canvas's gestures that no message carries yet, kept as the widget
// memory of their own widget (the canvas keeps its own memory).
const orvel::Widget_ID kGesturesId = orvel::widget_id_from_text("viewport-gestures");

struct RightPress {
  bool pressed = false;
  Vec2 at;
};
struct ViewportGestures {
  GuideDrag guide;
  RightPress right;
};

struct FrameShapes {
  std::vector<NodeShape> shapes;
};

std::vector<NodeShape>& frameShapes(orvel::Ctx<Msg>* ctx) {
  return orvel::widget_app_memory<FrameShapes>(orvel::widget_use(ctx, kShapesId, orvel::Widget_Kind::Canvas)).shapes;
}

ViewportGestures& gestures(orvel::Ctx<Msg>* ctx) {
  return orvel::widget_app_memory<ViewportGestures>(orvel::widget_use(ctx, kGesturesId, orvel::Widget_Kind::Canvas));
}

void post(orvel::Ctx<Msg>* ctx, Msg m) { orvel::send(ctx, std::move(m)); }

// Per-frame pointer geometry of the canvas.
struct Pointer {
  Rect R;
  Vec2 O, inner, mouse, local, world;
  bool inside = false, over = false, moved = false;
  const std::vector<NodeShape>* shapes = nullptr;  // the current scene's, this frame
};

bool typing(orvel::Ctx<Msg>* ctx) { return ctx->widgets && ctx->widgets->wants_text_input; }

void beginPan(orvel::Ctx<Msg>* ctx, Vec2 world) {
  post(ctx, Msg_Make(Viewport_Drag_Begin{DragMode::Pan, -1, world, false, false}));
}

void wheel(orvel::Ctx<Msg>* ctx, const State& s, const Pointer& p) {
  const orvel::Input& in = *ctx->input;
  float sx = in.scroll[0], sy = in.scroll[1];
  if (sx == 0 && sy == 0) return;
  bool ctrl = orvel::has_mod(in.modifiers, orvel::Modifier::Ctrl);
  bool shift = orvel::has_mod(in.modifiers, orvel::Modifier::Shift);
  bool wheelPans = s.settings.viewport_wheel_pans;
  Vec2 pan{0, 0};
  if ((wheelPans && ctrl) || (!wheelPans && !ctrl && !shift)) {
    if (sy != 0) post(ctx, Msg_Make(Viewport_Zoomed{std::pow(1.15f, sy), p.world}));
    pan = {40 * sx, 0};
  } else if (!wheelPans && shift) {
    pan = {40 * sx + 40 * sy, 0};
  } else {
    pan = {40 * sx, 40 * sy};
  }
  if (pan.x != 0 || pan.y != 0) post(ctx, Msg_Make(Viewport_Panned{pan}));
}

void leftPick(orvel::Ctx<Msg>* ctx, const State& s, const Pointer& p) {
  const orvel::Input& in = *ctx->input;
  bool ctrl = orvel::has_mod(in.modifiers, orvel::Modifier::Ctrl);
  bool shift = orvel::has_mod(in.modifiers, orvel::Modifier::Shift);
  bool alt = orvel::has_mod(in.modifiers, orvel::Modifier::Alt);
  DragMode g = gizmoHit(s, *p.shapes, p.local, p.world);
  if (g != DragMode::None) {
    bool dup = alt && (g == DragMode::Move || g == DragMode::Move_X || g == DragMode::Move_Y);
    post(ctx, Msg_Make(Viewport_Drag_Begin{g, s.primaryNode, p.world, false, dup}));
    return;
  }
  int64_t guide = guideAt(s, p.local);
  if (guide >= 0) {
    const Guide& gd = State_CurrentScene(s)->guides[size_t(guide)];
    gestures(ctx).guide = {true, gd.vertical, guide, gd.at};
    return;
  }
  int64_t node = pickNode(s, *p.shapes, p.local, p.world);
  if (node >= 0) {
    if (ctrl) {
      post(ctx, Msg_Make(Node_Pick_Toggled{node}));
      return;
    }
    if (shift) {
      post(ctx, Msg_Make(Node_Pick_Added{node}));
      return;
    }
    bool inSel = false;
    for (int64_t i : s.selection) inSel = inSel || i == node;
    if (s.selection.size() >= 2 && inSel)
      post(ctx, Msg_Make(Node_Primary_Picked{node}));
    else
      post(ctx, Msg_Make(Node_Picked{node}));
    DragMode mode = s.viewport.tool == Tool::Rotate  ? DragMode::Rotate
                    : s.viewport.tool == Tool::Scale ? DragMode::Scale
                                                     : DragMode::Move;
    bool dup = mode == DragMode::Move && alt;
    post(ctx, Msg_Make(Viewport_Drag_Begin{mode, node, p.world, false, dup}));
    return;
  }
  if (!ctrl && !shift) post(ctx, Msg_Make(Node_Picked{-1}));
  post(ctx, Msg_Make(Viewport_Drag_Begin{DragMode::Box, -1, p.world, ctrl || shift, false}));
}

void openContextMenu(orvel::Ctx<Msg>* ctx, const State& s, const Pointer& p) {
  int64_t node = pickNode(s, *p.shapes, p.local, p.world);
  // The node menu works on the selection, so the node under the cursor is
  // picked first.
  ContextTarget target = node >= 0 ? ContextTarget(Ctx_Node{node, p.world, true}) : Ctx_Viewport{p.world};
  const SceneDef* scene = State_CurrentScene(s);
  if (scene && !s.viewport.guidesHidden) {
    for (size_t i = 0; i < scene->guides.size(); ++i) {
      const Guide& g = scene->guides[i];
      if (std::fabs(Viewport_GuideLocal(s.viewport, g) - (g.vertical ? p.local.x : p.local.y)) < 4) {
        target = Ctx_Guide{int64_t(i)};
        break;
      }
    }
  }
  bool selected = node == s.primaryNode;
  for (int64_t i : s.selection) selected = selected || i == node;
  if (std::holds_alternative<Ctx_Node>(target) && !selected) post(ctx, Msg_Make(Node_Picked{node}));
  post(ctx, Msg_Make(Context_Menu_Opened{p.mouse, target}));
}

// A guide drag's left release: the guide is added, moved or, released
// outside the drawing area, dropped.
void guideReleased(orvel::Ctx<Msg>* ctx, GuideDrag& guide, const Pointer& p) {
  guide.active = false;
  if (p.inside && guide.index < 0)
    post(ctx, Msg_Make(Guide_Added{guide.vertical, guide.at}));
  else if (p.inside)
    post(ctx, Msg_Make(Guide_Moved{guide.index, guide.at}));
  else if (guide.index >= 0)
    post(ctx, Msg_Make(Guide_Removed{guide.index}));
}

// A right release that ends a right press less than 4 pixels away opens the
// context menu; true when it did.
bool rightClicked(orvel::Ctx<Msg>* ctx, const State& s, RightPress& right, const Pointer& p) {
  right.pressed = false;
  float dx = p.mouse.x - right.at.x, dy = p.mouse.y - right.at.y;
  if (dx * dx + dy * dy >= 16) return false;
  post(ctx, Msg_Make(Viewport_Drag_End{}));
  openContextMenu(ctx, s, p);
  return true;
}

// The idle canvas: the wheel and the presses that begin a gesture.
void idleInput(orvel::Ctx<Msg>* ctx, const State& s, const Pointer& p) {
  const orvel::Input& in = *ctx->input;
  ViewportGestures& g = gestures(ctx);
  wheel(ctx, s, p);
  bool spaceHeld = in.keys_down.has(orvel::Key::Space) && !typing(ctx);
  Mouse_Button button = Mouse_Button::Left;
  if (in.pressed(Mouse_Button::Right)) {
    g.right = {true, p.mouse};
    beginPan(ctx, p.world);
    button = Mouse_Button::Right;
  } else if (in.pressed(Mouse_Button::Middle)) {
    beginPan(ctx, p.world);
    button = Mouse_Button::Middle;
  } else if (in.pressed(Mouse_Button::Left)) {
    if (spaceHeld || s.viewport.tool == Tool::Pan)
      beginPan(ctx, p.world);
    else if (s.viewport.tool == Tool::Zoom)
      post(ctx, Msg_Make(Viewport_Drag_Begin{DragMode::Zoom_Box, -1, p.world,
                                             orvel::has_mod(in.modifiers, orvel::Modifier::Alt), false}));
    else
      leftPick(ctx, s, p);
  } else {
    return;
  }
  // A quick click, pressed and released within one frame (a slow frame, a
  // touchpad tap), ends its gesture in the same frame: the release is never
  // seen again, and the drag must not go on following the pointer.
  if (!in.released(button)) return;
  if (g.guide.active) return guideReleased(ctx, g.guide, p);
  if (button == Mouse_Button::Right && rightClicked(ctx, s, g.right, p)) return;
  post(ctx, Msg_Make(Viewport_Drag_End{}));
}

// Offers the frame's input to the tools (tool_views.h) before the viewport's
// own gestures: true when one took it.
bool toolInput(orvel::Ctx<Msg>* ctx, const State& s, const Pointer& p) {
  const ViewportPointer tp{p.world, p.over, p.moved};
  for (const ToolView* tool : Tool_Views()) {
    if (!tool->viewportInput) continue;
    ViewportTaken taken = tool->viewportInput(ctx, s, tp);
    if (taken == ViewportTaken::Hovering) wheel(ctx, s, p);
    if (taken != ViewportTaken::No) return true;
  }
  return false;
}

void input(orvel::Ctx<Msg>* ctx, const State& s, const Pointer& p) {
  const orvel::Input& in = *ctx->input;
  if (toolInput(ctx, s, p)) return;
  const ViewportDrag& drag = s.viewport.drag;
  ViewportGestures& g = gestures(ctx);
  GuideDrag& g_guideDrag = g.guide;
  RightPress& g_rightPress = g.right;
  // A guide being dragged takes every frame until the left release.
  if (g_guideDrag.active) {
    g_guideDrag.at = g_guideDrag.vertical ? p.world.x : p.world.y;
    if (in.released(Mouse_Button::Left)) guideReleased(ctx, g_guideDrag, p);
    return;
  }
  bool hovered = orvel::widget_hovered(ctx, kCanvasId);
  if (in.pressed(Mouse_Button::Left) && hovered && drag.mode == DragMode::None) {
    const Vec2 m = p.mouse;
    bool top = m.y >= p.O.y - kRulerSize && m.y < p.O.y && m.x >= p.O.x && m.x < p.O.x + p.inner.x;
    bool left = m.x >= p.O.x - kRulerSize && m.x < p.O.x && m.y >= p.O.y && m.y < p.O.y + p.inner.y;
    if (top || left) {
      g_guideDrag = {true, left, -1, left ? p.world.x : p.world.y};
      if (in.released(Mouse_Button::Left)) guideReleased(ctx, g_guideDrag, p);
      return;
    }
  }
  if (drag.mode == DragMode::None) {
    if (p.over) idleInput(ctx, s, p);
    return;
  }
  bool ended = in.released(Mouse_Button::Left) || in.released(Mouse_Button::Middle) || in.released(Mouse_Button::Right);
  if (in.released(Mouse_Button::Right) && g_rightPress.pressed && rightClicked(ctx, s, g_rightPress, p)) return;
  if (p.moved) {
    if (drag.mode == DragMode::Pan)
      post(ctx, Msg_Make(Viewport_Panned{{in.mouse_delta[0], in.mouse_delta[1]}}));
    else
      post(ctx, Msg_Make(Viewport_Drag_Move{p.world, orvel::has_mod(in.modifiers, orvel::Modifier::Shift)}));
  }
  if (ended) post(ctx, Msg_Make(Viewport_Drag_End{}));
}

}  // namespace

orvel::Rect lastRect(orvel::Ctx<Msg>* ctx, orvel::Widget_ID id) {
  if (!ctx || !ctx->widgets) return {};
  auto it = ctx->widgets->states.find(id);
  if (it == ctx->widgets->states.end() || it->second.last_frame + 1 < ctx->widgets->frame) return {};
  return it->second.last_rect;
}

orvel::View viewportView(const State& s, orvel::Ctx<Msg>* ctx) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  const SceneDef* scene = State_CurrentScene(s);
  // A tool's centre tab in front (a script's) takes the centre instead of
  // the scene.
  for (const ToolView* tool : Tool_Views()) {
    View taken;
    if (tool->centreView && tool->centreView(ctx, s, &taken)) return taken;
  }
  // Measure, from the canvas as it was laid out last frame.
  Pointer p;
  p.R = lastRect(ctx, kCanvasId);
  p.O = {p.R.x + kRulerSize, p.R.y + kRulerSize};
  p.inner = {p.R.w - kRulerSize, p.R.h - kRulerSize};
  if (p.inner.x > 0 && p.inner.y > 0 && (p.inner.x != s.viewport.size.x || p.inner.y != s.viewport.size.y))
    post(ctx, Msg_Make(Viewport_Measured{p.inner}));
  // Shapes of the current scene.
  std::vector<NodeShape>* shapes = ctx->widgets ? &frameShapes(ctx) : nullptr;
  std::vector<NodeShape> none;
  if (!shapes) shapes = &none;
  if (scene)
    Viewport_NodeShapesInto(s.project, *scene, *shapes);
  else
    shapes->clear();
  p.shapes = shapes;
  // Input.
  if (ctx->input && p.inner.x > 0) {
    const Input& in = *ctx->input;
    p.mouse = {in.mouse_pos[0], in.mouse_pos[1]};
    p.local = {p.mouse.x - p.O.x, p.mouse.y - p.O.y};
    p.world = Viewport_LocalToWorld(s.viewport, p.local);
    p.inside = p.local.x >= 0 && p.local.y >= 0 && p.local.x < p.inner.x && p.local.y < p.inner.y;
    p.over = p.inside && widget_hovered(ctx, kCanvasId);
    p.moved = in.mouse_delta[0] != 0 || in.mouse_delta[1] != 0;
    // With game input on, what happens over the viewport is the scene's.
    if (scene && s.viewport.gameInput)
      Viewport_PassGameInput(in, p.world, p.over);
    else if (scene)
      input(ctx, s, p);
  }
  // Preview refresh, and a component scene's fit to its measured content.
  ViewportPreviewArea area;
  area.size = p.inner;
  area.displayScale = ctx->target ? ctx->target->scale : 1.0f;
  Preview_FollowAnimation(s.primaryNode, Tool_ViewportAnimation(s));
  ViewportPreviewFrame frame = Viewport_RefreshPreview(ctx, s, area);
  float content[4];
  if (s.viewport.componentScene && s.viewport.size.x > 0 && Viewport_PreviewContentBounds(s, content))
    post(ctx, Msg_Make(Viewport_Content_Measured{{content[0], content[1], content[2], content[3]}}));
  // Toolbar in the header.
  View header = centerHeader(s, ctx, Viewport_Toolbar(ctx, s));
  // Canvas.
  auto* data = temp_new(ViewportData{});
  data->state = &s;
  data->shapes = *shapes;
  data->guideDrag = gestures(ctx).guide;
  data->hasRender = frame.hasRender;
  data->sharedGPU = frame.sharedGPU;
  data->renderSize[0] = frame.renderSize[0];
  data->renderSize[1] = frame.renderSize[1];
  data->mouse = ctx->input ? Vec2{ctx->input->mouse_pos[0], ctx->input->mouse_pos[1]} : Vec2{};
  data->theme = th;
  for (const ToolView* tool : Tool_Views())
    if (!data->tileCells && tool->viewportCells) data->tileCells = tool->viewportCells(s, &data->tileA, &data->tileB);
  if (widget_hovered(ctx, kCanvasId) && ctx->widgets) ctx->widgets->wants_cursor = Cursor_Shape::Crosshair;
  View c = canvas(ctx, data, &drawViewport, kCanvasId, 0, 0, 0, 0, Cursor_Shape::Crosshair);
  return col({header, flex(c)}, 0, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch, th.bg);
}

}  // namespace ambervane_editor
