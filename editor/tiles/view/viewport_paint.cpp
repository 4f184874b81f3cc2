// The viewport while the Tiles tab paints a TileMap: the left button paints
// with the tool and the right one erases (the middle button and Space still
// pan), and the cells under the pointer, or the rectangle being dragged,
// are outlined.
#include "editor/tiles/view/viewport_paint.h"

#include <string>

#include "editor/tiles/update/tile_paint.h"
#include "orvel/widget/widget_store.h"

namespace ambervane_editor {

ViewportTaken TilesViewport_Input(orvel::Ctx<Msg>* ctx, const State& s, const ViewportPointer& p) {
  using orvel::Mouse_Button;
  const orvel::Input& in = *ctx->input;
  if (s.viewport.drag.mode != DragMode::None) return ViewportTaken::No;
  if (!TilePaint_Node(s)) return ViewportTaken::No;
  const bool typing = ctx->widgets && ctx->widgets->wants_text_input;
  bool spaceHeld = in.keys_down.has(orvel::Key::Space) && !typing;
  auto brush = [&](TileBrushPhase phase, bool erase) { orvel::send(ctx, Msg_Make(Tile_Brush{p.world, phase, erase})); };
  if (s.tiles.stroke) {
    Mouse_Button b = s.tiles.strokeErase ? Mouse_Button::Right : Mouse_Button::Left;
    if (p.moved) brush(TileBrushPhase::Move, s.tiles.strokeErase);
    if (in.released(b) || !in.held(b)) brush(TileBrushPhase::End, s.tiles.strokeErase);
    return ViewportTaken::Yes;
  }
  if (!p.over || spaceHeld || in.pressed(Mouse_Button::Middle)) return ViewportTaken::No;
  bool left = in.pressed(Mouse_Button::Left), right = in.pressed(Mouse_Button::Right);
  if (left || right) {
    brush(TileBrushPhase::Begin, right);
    if (in.released(right ? Mouse_Button::Right : Mouse_Button::Left)) brush(TileBrushPhase::End, right);
    return ViewportTaken::Yes;
  }
  if (p.moved) brush(TileBrushPhase::Hover, false);
  return ViewportTaken::Hovering;
}

bool TilesViewport_Cells(const State& s, Vec2* a, Vec2* b) {
  if (!s.tiles.hoverValid) return false;
  TilePaintTarget t = TilePaint_Node(s);
  if (!t) return false;
  std::string layer = TilePaint_Layer(s, *t.def, *t.file);
  const int64_t* from =
      s.tiles.stroke && s.tiles.tool == TilePaintTool::Rectangle ? s.tiles.strokeStart : s.tiles.hover;
  return TilePaint_CellsRect(s, t, layer, from, s.tiles.hover, a, b);
}

}  // namespace ambervane_editor
