// The dialogue graph: boxes, links with their labels, and the pointer
// (select, drag, double-click for a new node). It reads the state and
// queues Dialogue_View and Dialogue_Changed.
#include "editor/dialogue/view/dialogue_graph.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "base/utf8.h"
#include "editor/main_view/canvas_paint.h"
#include "editor/main_view/panel_chrome.h"
#include "orvel/core/temp_arena.h"
#include "orvel/render/renderer.h"
#include "orvel/render/shapes.h"
#include "orvel/text/text.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/canvas.h"

namespace ambervane_editor {

// Set by graphPointer when the canvas has pointer data; in other frames it keeps its last value.
Vec2 dialogueGraphOrigin;

namespace {

using namespace orvel;
using ambervane::DialogueData;
using ambervane::DialogueNode;
using ambervane::DialogueStep;

// The pointer lookup, the canvas and the cursor check all use this key. With different keys they
// would refer to different widgets, and clicks would miss the graph.
constexpr std::string_view kGraphKey = "dialogue-graph";

Msg viewMsg(DialogueViewOp op, int64_t index = 0, Vec2 grab = {}) {
  return Msg_Make(Dialogue_View{op, index, {}, grab});
}
// The message carries no node index, so a move applies to the selected node. That is why a press
// selects the node before it begins a drag.
Msg changedAt(DialogueOp op, Vec2 at) {
  Dialogue_Changed m{};
  m.op = op;
  m.position = at;
  return Msg_Make(std::move(m));
}

// The left and top edges belong to the box, the right and bottom ones don't: a box at 0, 0 takes x
// from 0 to just under 130 and y from 0 to just under 38.
bool inBox(Vec2 p, Vec2 pos) {
  return p.x >= pos.x && p.y >= pos.y && p.x < pos.x + kDialogueBoxW && p.y < pos.y + kDialogueBoxH;
}

// Where boxes overlap the last one wins, because boxes are painted in node order and the last lies
// on top. Gives -1 where there is no box.
int64_t nodeAt(const DialogueData& d, Vec2 p) {
  int64_t hit = -1;
  for (size_t i = 0; i < d.nodes.size(); ++i)
    if (inBox(p, d.nodes[i].position)) hit = int64_t(i);
  return hit;
}

// The first node of each name, filled on the build's first link: a link
// then finds its target without a walk over every node, which made a frame
// cost nodes times links. Keeping the first of equal names gives what a scan
// in node order finds.
struct NodeNames {
  const DialogueData* d = nullptr;
  bool filled = false;
  // The keys are views of the names inside `d`, so the dialogue must stay unchanged while the
  // index is in use. Each build makes its own.
  std::unordered_map<std::string_view, int64_t> first;
  int64_t find(const std::string& name) {
    if (!filled) {
      filled = true;
      first.reserve(d->nodes.size());
      for (size_t i = 0; i < d->nodes.size(); ++i) first.try_emplace(d->nodes[i].name, int64_t(i));
    }
    auto it = first.find(name);
    return it == first.end() ? -1 : it->second;
  }
};

// Adds an arrow along the line between the two box centres, shortened at both ends to the box
// edges and then shifted sideways.
void link(std::vector<DialogueGraphLink>& links, const DialogueData& d, NodeNames& names, size_t from,
          const std::string& target, const std::string& label) {
  int64_t to = names.find(target);
  // An unknown target and a link from a node to itself get no arrow.
  if (to < 0 || size_t(to) == from) return;
  // 65 and 19 are half of the box's 130 by 38.
  Vec2 a{d.nodes[from].position.x + 65, d.nodes[from].position.y + 19};
  Vec2 b{d.nodes[size_t(to)].position.x + 65, d.nodes[size_t(to)].position.y + 19};
  float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
  // Written as a negated test so that a length that isn't a number, from a broken position, is
  // dropped too, as are centres less than 1 apart. The division below relies on it.
  if (!(len >= 1)) return;
  float ux = dx / len, uy = dy / len;
  // The distances along the line at which it crosses the box's side and its top or bottom; the
  // nearer crossing is the edge. For the direction 0.6, 0.8 they are about 108.3 and 23.75, so it
  // leaves through the bottom after 23.75. A direction component near zero never reaches that edge
  // and counts as FLT_MAX.
  float tx = std::fabs(ux) > 0.0001f ? 65 / std::fabs(ux) : FLT_MAX;
  float ty = std::fabs(uy) > 0.0001f ? 19 / std::fabs(uy) : FLT_MAX;
  float t = std::min(tx, ty);
  // Links A to B and B to A run 10 apart instead of on top of each other.
  float sx = -5 * uy, sy = 5 * ux;
  // With boxes at 0, 0 and 300, 0 the arrow runs from 130, 24 to 300, 24, and the one back from
  // 300, 14 to 130, 14.
  links.push_back({{a.x + ux * t + sx, a.y + uy * t + sy}, {b.x - ux * t + sx, b.y - uy * t + sy}, label});
}

using canvas_paint::fill;
using canvas_paint::meets;
using canvas_paint::textAt;

// Turns this frame's mouse into messages and leaves the state alone. Whether a drag is on is read
// from the state, so moves follow once Drag_Begin has been applied.
void graphPointer(Ctx<Msg>* ctx, const State& s, const DialogueData& d) {
  CanvasPointer cp;
  if (!Canvas_Pointer(ctx, kGraphKey, cp)) return;
  Rect r = cp.rect;
  dialogueGraphOrigin = {r.x, r.y};
  Input& in = *ctx->input;
  float x = in.mouse_pos[0], y = in.mouse_pos[1];
  const bool inside = cp.inside;
  Vec2 p{cp.x, cp.y};
  if (in.mouse_pressed[2] && inside) {
    // The right press selects the node it is on; the menu then acts on that.
    Ctx_Graph target{GraphKind::Dialogue, nodeAt(d, p), -1, p};
    if (target.item >= 0) send(ctx, viewMsg(DialogueViewOp::Select_Node, target.item));
    send(ctx, Msg_Make(Context_Menu_Opened{Vec2{x, y}, target}));
    // Clearing the press keeps stepRightPress, which reads the same flag, from opening a second
    // menu for one click.
    in.mouse_pressed[2] = false;
  }
  if (in.mouse_pressed[0] && inside) {
    int64_t hit = nodeAt(d, p);
    if (hit >= 0) {
      Vec2 pos = d.nodes[size_t(hit)].position;
      send(ctx, viewMsg(DialogueViewOp::Select_Node, hit));
      // The grab is the pointer's offset within the box: pressing at 110, 60 on a node at 100, 50
      // gives 10, 10. Moves subtract it, so the box doesn't jump to the pointer.
      send(ctx, viewMsg(DialogueViewOp::Drag_Begin, 0, Vec2{p.x - pos.x, p.y - pos.y}));
    } else if (in.mouse_click_count[0] >= 2) {
      // The new box is centred on the pointer. The first click of the pair has already cleared the
      // selection through the branch below.
      send(ctx, changedAt(DialogueOp::Node_Added, Vec2{p.x - 65, p.y - 19}));
    } else {
      send(ctx, viewMsg(DialogueViewOp::Select_Node, -1));
    }
  } else if (s.dialogue.dragging && in.mouse_buttons[0] && (in.mouse_delta[0] != 0 || in.mouse_delta[1] != 0) &&
             s.dialogue.node >= 0) {
    // A drag isn't tied to the canvas rectangle, so it goes on when the pointer leaves it. A
    // button held still sends nothing.
    send(ctx, changedAt(DialogueOp::Node_Moved, Vec2{p.x - s.dialogue.grab.x, p.y - s.dialogue.grab.y}));
  }
  // Stands apart from the chain above and has no inside test, so a release anywhere ends the drag.
  if (in.mouse_released[0] && s.dialogue.dragging) send(ctx, viewMsg(DialogueViewOp::Drag_End));
}

}  // namespace

// Steps before the first line are skipped. A node without a line gives an empty string, and the
// painter then draws the name alone.
std::string DialogueGraph_Summary(const DialogueNode& node) {
  for (const DialogueStep& st : node.steps) {
    if (st.kind != ambervane::DialogueStepKind::Line) continue;
    std::string line = st.speaker.empty() ? st.text : st.speaker + ": " + st.text;
    // Twenty bytes plus the three of the ellipsis make 23, so cutting never makes a line longer
    // than it was; 22 bytes stay whole.
    if (line.size() < 23) return line;
    // Cut at a character boundary: a cut inside a UTF-8 sequence would draw
    // a broken character.
    size_t cut = 0;
    while (cut < line.size()) {
      // At least 1, so the loop moves forward even when the decoder reports a width of 0.
      size_t w = size_t(std::max(1, ambervane::utf8_decode(line, cut).width));
      // After 19 plain letters a three-byte character would reach 22, so the cut stays at 19.
      if (cut + w > 20) break;
      cut += w;
    }
    return line.substr(0, cut) + "\u2026";
  }
  return {};
}

void DialogueGraph_Build(const DialogueData& d, int64_t selected, DialogueGraphData* out) {
  out->boxes.clear();
  out->links.clear();
  NodeNames names;
  names.d = &d;
  for (size_t i = 0; i < d.nodes.size(); ++i) {
    const DialogueNode& n = d.nodes[i];
    // A selection of -1 matches no index and leaves all boxes unselected.
    out->boxes.push_back({n.position, n.name, DialogueGraph_Summary(n), n.name == d.start, int64_t(i) == selected});
    for (const DialogueStep& st : n.steps) {
      if (st.kind == ambervane::DialogueStepKind::Jump) link(out->links, d, names, i, st.target, {});
      if (st.kind == ambervane::DialogueStepKind::Options)
        for (const ambervane::DialogueOption& o : st.options) link(out->links, d, names, i, o.target, o.text);
    }
  }
}

// Runs as the canvas's callback with the record as its data. Positions are relative to the canvas,
// so everything is shifted by its top-left corner. Links go first and boxes cover them.
void DialogueGraph_Paint(DialogueGraphData* d, const Canvas_Painter& p) {
  Renderer* r = p.r;
  const Rect R = p.bounds;
  fill(r, R, d->backgroundColor);
  // What the scroll area shows of the canvas: the rest costs nothing.
  const Rect V = Canvas_VisiblePart(r, R);
  const float muted[4] = {d->mutedColor.r, d->mutedColor.g, d->mutedColor.b, d->mutedColor.a};
  for (const DialogueGraphLink& l : d->links) {
    // The label reaches up and right of the middle.
    if (!meets(V, R.x + l.from.x, R.y + l.from.y - 16, R.x + l.to.x + 120, R.y + l.to.y)) continue;
    Stroke_Point pts[2] = {{R.x + l.from.x, R.y + l.from.y, 1}, {R.x + l.to.x, R.y + l.to.y, 1}};
    draw_stroke(r, pts, true, 1.2f, muted);
    // The arrowhead's base lies 9 behind the tip and reaches 4 to either side. A link of length
    // zero has no direction and gets no head.
    float dx = l.to.x - l.from.x, dy = l.to.y - l.from.y, len = std::sqrt(dx * dx + dy * dy);
    if (len > 0) {
      float ux = dx / len, uy = dy / len;
      float bx = R.x + l.to.x - 9 * ux, by = R.y + l.to.y - 9 * uy;
      float tri[3][2] = {{R.x + l.to.x, R.y + l.to.y}, {bx - 4 * uy, by + 4 * ux}, {bx + 4 * uy, by - 4 * ux}};
      draw_polygon(r, tri, true, muted);
    }
    if (!l.label.empty())
      textAt(r, l.label, R.x + (l.from.x + l.to.x) / 2 + 4, R.y + (l.from.y + l.to.y) / 2 - 14, d->mutedColor,
             d->textSize);
  }
  for (const DialogueGraphBox& b : d->boxes) {
    Rect box{R.x + b.position.x, R.y + b.position.y, kDialogueBoxW, kDialogueBoxH};
    if (!meets(V, box.x, box.y, box.x + box.w, box.y + box.h)) continue;
    fill(r, box, d->boxColor, 6);
    // Selection outranks the start colour; a selected start node still shows its star.
    orvel::Color oc = b.selected ? d->selectionColor : b.isStart ? d->startColor : d->borderColor;
    const float ocol[4] = {oc.r, oc.g, oc.b, oc.a};
    draw_rect_outline(r, box, b.selected || b.isStart ? 2.0f : 1.0f, ocol, 6);
    textAt(r, b.isStart ? b.name + " \u2605" : b.name, box.x + 8, box.y + 3, d->textColor, d->textSize);
    if (!b.summary.empty()) textAt(r, b.summary, box.x + 8, box.y + 19, d->mutedColor, d->textSize);
  }
}

// A lowest node at y 200 gives 200 + 38 + 30 = 268. A y that isn't a number fails the comparison
// and is passed over, and negative ones are lost to the minimum of 180.
float DialogueGraph_Height(const DialogueData& d) {
  float lowest = 0;
  for (const DialogueNode& n : d.nodes)
    if (n.position.y <= kDialogueGraphMaxY) lowest = std::max(lowest, n.position.y + kDialogueBoxH + 30);
  return std::max(180.0f, lowest);
}

View dialogueGraph(Ctx<Msg>* ctx, const State& s, const DialogueDef& def, float panelWidth) {
  const Theme& th = *ctx->theme;
  const DialogueData& d = def.data;
  graphPointer(ctx, s, d);
  // One record kept and refilled: its lists keep their storage from frame
  // to frame (the frame's arena runs no destructors).
  static thread_local DialogueGraphData record;
  // The canvas receives the record's address along with the paint function, so the record has to
  // outlive this call. Being shared within a thread, it holds one graph at a time: a second one
  // built before painting would replace the first.
  DialogueGraph_Build(d, s.dialogue.node, &record);
  record.textColor = th.fg, record.mutedColor = th.fg_muted, record.selectionColor = th.primary;
  record.boxColor = th.surface, record.borderColor = th.border, record.backgroundColor = th.bg;
  record.startColor = th.warning, record.textSize = th.font_xs;
  float w = std::max(panelWidth - 2 * th.spacing_sm, 200.0f), h = DialogueGraph_Height(d);
  View graph =
      canvas(ctx, &record, &DialogueGraph_Paint, widget_id_from_text(kGraphKey), w, h, 0, 0, Cursor_Shape::Pointer);
  // The hover test uses the rectangle stored for the widget, so there is nothing to test until the
  // store has an entry for it.
  if (ctx->widgets && ctx->input) {
    auto it = ctx->widgets->states.find(widget_id_from_text(kGraphKey));
    if (it != ctx->widgets->states.end()) {
      Rect r = it->second.last_rect;
      float x = ctx->input->mouse_pos[0], y = ctx->input->mouse_pos[1];
      if (x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h) ctx->widgets->wants_cursor = Cursor_Shape::Pointer;
    }
  }
  return graph;
}

}  // namespace ambervane_editor
