// The Live tab: the running game's header (pause, resume, step, its scene
// and frame statistics), its frame-time graph, its scene tree and the values
// of the chosen node, which can be typed over while the game runs. It reads
// the live record and sends the live messages; the game changes, never the
// project.
#include "editor/play/view/view_live.h"

#include <algorithm>
#include <cstdio>

#include "editor/inspector_view/inspector_rows.h"
#include "editor/main_view/panel_chrome.h"
#include "editor/project/animated_property.h"
#include "editor/project/node_label.h"
#include "editor/main_view/workspace_layout.h"
#include "editor/play/update/live_edit.h"
#include "orvel/core/temp_arena.h"
#include "orvel/render/shapes.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/canvas.h"
#include "orvel/widgets/scroll.h"
#include "orvel/widgets/text_input.h"

namespace ambervane_editor {

namespace {

// A value the game reports, under the label the inspector and the Timeline
// give it ("position_x" is the position's X); a script's field keeps its
// name, as in the inspector.
std::string liveLabel(std::string_view name) {
  if (name == "position_x") return AnimatedProperty_Label("position.x");
  if (name == "position_y") return AnimatedProperty_Label("position.y");
  return AnimatedProperty_Label(name);
}

using namespace orvel;

constexpr const char* kHint =
    "Press Play (F5): the running game shows here. Pause it, step it a frame at a time, see how long its frames "
    "take, look at its nodes and change their values while it plays.";

// The text goes through temp_string because callers pass locals, such as header's stats buffer,
// that are gone before the view is drawn.
View muted(const Theme& th, std::string_view t, float size, float wrap = 0) {
  return Inspector_Text(temp_string(t), th.fg_muted, size, wrap);
}

View placeholder(const Theme& th, std::string_view t) { return col({muted(th, t, th.font_sm, 560)}, 0, th.spacing_md); }

Button_Options compact(const Theme& th, std::string_view id) { return Panel_CompactButton(th, id); }

// What paintGraph needs, as plain data: it runs after LivePanel has returned, so the times span
// must point at memory that outlasts that call.
struct GraphData {
  std::span<const float> times;
  float bar[4], line[4], back[4];
};

void paintGraph(GraphData* d, const Canvas_Painter& p) {
  const Rect& b = p.bounds;
  draw_rect(p.r, b, d->back, 0);
  LiveGraph g = Live_GraphScale(d->times);
  // The width is shared among kLiveFrameTimes slots, not the times present, so a short history
  // fills from the left without stretching its bars. One pixel of each slot is left as a gap, but
  // a bar never gets thinner than 1.
  float w = std::max(b.w / float(kLiveFrameTimes) - 1, 1.0f);
  for (size_t i = 0; i < d->times.size(); ++i) {
    // Bars grow up from the bottom edge and stop at the full height: at scale 20 and b.h 40, a
    // time of 5 gives 10 pixels with its top at b.y + 30, and a time of 50 is cut to 40.
    float h = std::min(d->times[i] / g.scale, 1.0f) * b.h;
    draw_rect(p.r, Rect{b.x + float(i) * b.w / float(kLiveFrameTimes), b.y + b.h - h, w, h}, d->bar, 0);
  }
  // g.budget is already a fraction of the height, so unlike the times it isn't divided by the
  // scale: 0.5 puts the line halfway up.
  draw_rect(p.r, Rect{b.x, b.y + b.h - g.budget * b.h, b.w, 1}, d->line, 0);
}

void rgba(float out[4], orvel::Color c) { out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a; }

// The header's items wrap onto more lines in a narrow body, and a text
// longer than the row (the statistics in a narrow centre) wraps inside it:
// nothing is drawn past the bottom panel's edge.
View header(Ctx<Msg>* ctx, const State& s, float width) {
  const Theme& th = *ctx->theme;
  // The row's padding on both sides comes off first: a width of 300 with a spacing of 8 leaves
  // 284. The floor of 1 keeps a very narrow panel from passing a zero or negative wrap width.
  const float room = std::max(width - 2 * th.spacing_sm, 1.0f);
  const LiveState& l = s.live;
  std::vector<View> items;
  // Stepping is offered only while paused; a running game gets the one Pause button instead.
  if (l.paused) {
    Button_Options o = compact(th, "live-resume");
    o.bg = th.primary;
    o.fg = th.on_primary;
    items.push_back(button(ctx, "\uF04B  Resume", Msg_Make(Live_Command{"resume"}), o));
    items.push_back(button(ctx, "Step a Frame", Msg_Make(Live_Command{"step"}), compact(th, "live-step")));
  } else {
    items.push_back(button(ctx, "\uF04C  Pause", Msg_Make(Live_Command{"pause"}), compact(th, "live-pause")));
  }
  items.push_back(Inspector_Text(temp_string(std::string(l.paused ? "Paused in " : "Playing ") + l.scene), th.fg,
                                 th.font_sm, room));
  char stats[256];
  std::snprintf(stats, sizeof stats,
                "%.0f fps   frame %.1f ms   update %.2f   physics %.2f   draw %.2f ms   %lld nodes, %lld drawn",
                double(l.stats.fps), double(l.stats.frame), double(l.stats.update), double(l.stats.physics),
                double(l.stats.draw), (long long)l.stats.nodes, (long long)l.stats.drawn);
  items.push_back(zone(widget_id_from_text(kLiveStatsKey), muted(th, stats, th.font_xs, room)));
  return wrap_row(std::span<const View>(items), th.spacing_md, th.spacing_xs, th.spacing_sm, width, th.surface);
}

// The right and bottom edges are left out, so a point on the border of two touching rows belongs
// to just one of them.
bool inside(Rect r, float x, float y) { return r.w > 0 && x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

// A right press on a node row drawn last frame opens that node's menu.
void rowMenus(Ctx<Msg>* ctx, const State& s) {
  if (!ctx->input || !ctx->widgets || !ctx->input->pressed(Mouse_Button::Right)) return;
  Widget_Store& store = *ctx->widgets;
  const float x = ctx->input->mouse_pos[0], y = ctx->input->mouse_pos[1];
  // An open modal or an overlay drawn last frame covers the rows, so a press there must not reach
  // the node beneath.
  if (store.modal_rect_prev.w > 0) return;
  for (const Rect& r : store.overlay_rects_prev)
    if (inside(r, x, y)) return;
  for (size_t i = 0; i < s.live.nodes.size(); ++i) {
    char key[32];
    // This key must be spelled as treeColumn spells it for the row's button, or the lookup below
    // finds no rectangle.
    std::snprintf(key, sizeof key, "live-node-%zu", i);
    auto it = store.states.find(widget_id_from_text(key));
    // Drops rows whose stored rectangle is stale: at store.frame 100 a row last seen in frame 99
    // counts, one last seen in 98 doesn't.
    if (it == store.states.end() || it->second.last_frame + 1 < store.frame) continue;
    // The point must lie in the row and in its clip as well, so a row scrolled partly out of view
    // answers only where it shows. Without a clip the row's own rectangle stands in.
    const Rect vis = it->second.clip_rect.w > 0 ? it->second.clip_rect : it->second.last_rect;
    if (!inside(it->second.last_rect, x, y) || !inside(vis, x, y)) continue;
    // The press is used up here, so code that checks the input later in this frame doesn't act on
    // it too.
    ctx->input->mouse_pressed[unsigned(Mouse_Button::Right)] = false;
    send(ctx,
         Msg_Make(Context_Menu_Opened{ambervane::Vec2{x, y}, Ctx_Graph{GraphKind::Live_Node, int64_t(i), -1, {}}}));
    return;
  }
}

View treeColumn(Ctx<Msg>* ctx, const State& s, float width) {
  const Theme& th = *ctx->theme;
  const LiveState& l = s.live;
  if (l.nodes.empty()) return col({muted(th, Live_NoNodesText(l), th.font_xs, width)}, 1, 0, width);
  // Runs before the row buttons are built, so it sees the states the last frame left and takes the
  // right press first.
  rowMenus(ctx, s);
  std::vector<View> rows;
  for (size_t i = 0; i < l.nodes.size(); ++i) {
    const LiveNode& n = l.nodes[i];
    bool sel = n.id == l.selected;
    char key[32];
    std::snprintf(key, sizeof key, "live-node-%zu", i);
    Button_Options o = compact(th, key);
    o.bg = sel ? th.primary : th.bg;
    // Selection wins over visibility: a hidden node is muted only while it isn't the chosen one.
    o.fg = sel ? th.on_primary : n.visible ? th.fg : th.fg_muted;
    o.padding = {th.spacing_sm, 1};
    o.width = std::max(width - th.spacing_md, 40.0f);
    // Left-aligned, so the three blanks per level indent the name by their
    // whole width and the rows read as a tree.
    o.text_align = Cross_Align::Start;
    // The clamp comes before the cast, as a negative depth would turn into a huge size_t. Depth 2
    // gives 6 blanks, and anything past 64 stays at 192.
    std::string label = std::string(size_t(std::clamp<int64_t>(n.depth, 0, 64)) * 3, ' ') + n.name;
    // The message carries the node's id, not its row index, so the choice holds when the tree's
    // order changes.
    rows.push_back(button(ctx, label, Msg_Make(Live_Selected{n.id}), o));
  }
  return col(std::span<const View>(rows), 1, 0, width);
}

// Turns a field's payload (the property's name) and its new text into a message, copying both
// since the views passed in may not outlive the call.
Msg edited(std::string_view name, std::string_view text) {
  return Msg_Make(Live_Property_Edited{std::string(name), std::string(text)});
}

View valuesColumn(Ctx<Msg>* ctx, const State& s, float width) {
  const Theme& th = *ctx->theme;
  const LiveState& l = s.live;
  if (l.selected.empty())
    return col({muted(th,
                      "Choose a node to see its values. Typing a value changes it in the game at once (the project "
                      "isn't changed).",
                      th.font_xs, width)},
               th.spacing_xs, 0, width);
  // Kept when no node has the selected id any more; the properties last held are still listed
  // under it.
  std::string title = "(gone from the scene)";
  for (const LiveNode& n : l.nodes)
    if (n.id == l.selected) {
      title = Node_NameAndKind(n.name, n.type);
      break;
    }
  std::vector<View> rows = {Inspector_Text(temp_string(title), th.fg, th.font_sm)};
  // Labels take 40% up to 130 and the field gets the rest within 60 to 260: a width of 300 gives
  // 120, then 176 when the spacing is 4.
  float labelW = std::min(0.4f * width, 130.0f);
  float fieldW = std::clamp(width - labelW - th.spacing_xs, 60.0f, 260.0f);
  for (const LiveProperty& p : l.properties) {
    // Text held in edits wins over the reported value, or a report from the game would replace
    // what the user typed.
    auto e = l.edits.find(p.name);
    std::string_view value = e != l.edits.end() ? std::string_view(e->second) : std::string_view(p.value);
    std::string key = "live-prop-" + p.name;
    View field =
        text_input_payload(ctx, value, temp_string(p.name), edited, widget_id_from_text(key), {.width = fieldW});
    rows.push_back(row({col({muted(th, liveLabel(p.name), th.font_xs)}, 0, 0, labelW), field}, th.spacing_xs, 0, 0, 0,
                       Main_Align::Start, Cross_Align::Center));
  }
  return col(std::span<const View>(rows), th.spacing_xs, 0, width);
}

}  // namespace

void Live_MenuItems(const State& s, const Ctx_Graph& t, std::vector<menu_rows::Item>& out) {
  using namespace menu_rows;
  const LiveState& l = s.live;
  // The index is tested while still signed, so -1 is turned away before the cast to size_t.
  if (t.item < 0 || t.item >= int64_t(l.nodes.size())) return;
  const LiveNode& n = l.nodes[size_t(t.item)];
  out.push_back(checked(msgItem("Show Its Properties", Msg_Make(Live_Selected{n.id})), n.id == l.selected));
  out.push_back(msgItem("Copy Name", Msg_Make(Text_Copied{n.name})));
  out.push_back(separator());
  out.push_back(l.paused ? msgItem("Resume the Game", Msg_Make(Live_Command{"resume"}))
                         : msgItem("Pause the Game", Msg_Make(Live_Command{"pause"})));
}

View LivePanel(Ctx<Msg>* ctx, const State& s) {
  const Theme& th = *ctx->theme;
  // A session with another output than Game gets the hint too, as if nothing were running.
  bool game = s.playState != PlayState::Stopped && s.play.output == OutputMode::Game;
  if (!game) return placeholder(th, kHint);
  if (!s.live.connected) return placeholder(th, "Waiting for the game...");

  WorkspaceColumns c = Workspace_Columns(s.layout.workspaceSize.x, s.layout.leftWidth, s.layout.rightWidth);
  float centre = s.layout.workspaceSize.x - c.left - c.right - 12;
  float inner = centre - 2 * th.spacing_sm;
  float treeW, valuesW;
  // Below 560 the columns are stacked and each takes the full width; otherwise they share it. With
  // spacings of 8 and 16, inner 500 gives both 484, while inner 1000 gives the tree 320 (400
  // capped) and the values 648.
  if (inner < 560) {
    treeW = valuesW = inner - 2 * th.spacing_sm;
  } else {
    treeW = std::clamp(0.4f * inner, 140.0f, 320.0f);
    valuesW = std::max(inner - treeW - 2 * th.spacing_lg, 160.0f);
  }
  // The data and a copy of the times are put in temp memory because the canvas paints after this
  // function returns.
  auto* data = temp_new(GraphData{});
  float* times = temp_array<float>(s.live.frameTimes.size());
  std::copy(s.live.frameTimes.begin(), s.live.frameTimes.end(), times);
  data->times = std::span<const float>(times, s.live.frameTimes.size());
  rgba(data->bar, th.primary);
  rgba(data->line, th.warning);
  rgba(data->back, th.surface);
  View graph = canvas(ctx, data, paintGraph, widget_id_from_text("live-frame-graph"),
                      std::max(inner - 2 * th.spacing_sm, 100.0f), 40);
  View tree = treeColumn(ctx, s, treeW);
  View values = valuesColumn(ctx, s, valuesW);
  // Must test the same limit as the widths above, or full-width columns would land side by side.
  View columns = inner < 560 ? col({tree, values}, th.spacing_md) : row({tree, values}, th.spacing_lg);
  View body = col({header(ctx, s, inner), graph, columns}, th.spacing_sm, th.spacing_sm);
  // The body scrolls inside the panel, which also clips what is wider.
  return scroll(ctx, {}, body, widget_id_from_text(kLiveScrollKey), 40, {}, {}, false, true);
}

}  // namespace ambervane_editor
