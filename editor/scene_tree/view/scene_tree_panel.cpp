// The scene tree panel: rows, refocus, mouse (context menu, modifier
// clicks, rename by double click, the drag with its indicator and
// auto-scroll), the rename field, the tree and the header.
#include "editor/scene_tree/view/scene_tree_panel.h"

#include <algorithm>
#include <cmath>

#include "editor/store/kind_style.h"
#include "editor/store/open_scripts.h"
#include "editor/store/selection.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "editor/main_view/panel_chrome.h"
#include "editor/project/node_list.h"
#include "orvel/core/temp_arena.h"
#include "orvel/render/shapes.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/canvas.h"
#include "orvel/widgets/shortcut.h"
#include "orvel/widgets/text_input.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

// Builds the scene tree panel anew each frame from the state, the frame's input and the rectangles
// the widget store remembers. sceneTreeView makes the rows, locates the mouse among them, turns
// presses into messages, runs a drag or rename in progress and lays out the tree last. Scene and
// selection change only through messages, while keyboard focus, scroll offset and consumed presses
// are written directly to the widgets and input. The drop helpers share one DropPlace, so the
// indicator drawn and the drop sent agree.
constexpr orvel::Color kBadgeColor{0.55f, 0.85f, 0.35f, 1.0f};
constexpr std::string_view kScriptBadge = "\uF1C9";

Msg onToggle(int64_t row) { return Msg_Make(Node_Toggled{row}); }
Msg onSelect(int64_t row) { return Msg_Make(Node_Selected{row}); }
Msg onRenameText(std::string_view t) { return Msg_Make(Rename_Text_Changed{std::string(t)}); }

bool inRect(orvel::Rect r, orvel::Vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

const Widget_State* stateOf(const Widget_Store& store, std::string_view key) {
  auto it = store.states.find(widget_id_from_text(key));
  return it == store.states.end() ? nullptr : &it->second;
}

// Gives the row showing the node, or -1 when it has none, as under a collapsed parent.
int64_t rowOf(std::span<const TreeRow> rows, int64_t node) {
  for (size_t k = 0; k < rows.size(); ++k)
    if (rows[k].node == node) return int64_t(k);
  return -1;
}

// The rows after row k that lie in its subtree.
int64_t visibleDescendants(std::span<const TreeRow> rows, int64_t k) {
  // Rows are in depth-first order, so the subtree ends at the first row that is no deeper than row
  // k: with depths 0, 1, 2, 1, 0 the result for row 0 is 3 and for row 1 it is 1.
  int64_t n = 0;
  for (size_t j = size_t(k) + 1; j < rows.size() && rows[j].depth > rows[size_t(k)].depth; ++j) ++n;
  return n;
}

// What paintIndicator draws: a tinted, outlined box over a row for a drop inside it, or a plain
// line for a drop between rows.
struct Indicator {
  orvel::Color color;
  bool box = false;
};

void paintIndicator(Indicator* ind, const Canvas_Painter& p) {
  float full[4] = {ind->color.r, ind->color.g, ind->color.b, ind->color.a};
  if (!ind->box) {
    draw_rect(p.r, p.bounds, full, 1);
    return;
  }
  float quarter[4] = {full[0], full[1], full[2], full[3] * 0.25f};
  draw_rect(p.r, p.bounds, quarter, 3);
  draw_rect_outline(p.r, p.bounds, 1, full, 3);
}

// What one frame's mouse handling found.
struct Pointer {
  const Widget_State* tree = nullptr;    // the rows' rectangle
  const Widget_State* scroll = nullptr;  // the visible viewport
  bool over = false;                     // the mouse is over the tree
  float f = 0;                           // row fraction under the mouse
  int64_t hit = -1;                      // the row under the mouse, or -1
};

// The rectangles come from an earlier layout, so before the tree has been laid out once the result
// stays empty, with over false and hit -1.
Pointer locate(const Ctx_Base* ctx, float rowHeight, int64_t n) {
  Pointer p;
  const Widget_Store& store = *ctx->widgets;
  p.tree = stateOf(store, kSceneTreeKey);
  p.scroll = stateOf(store, kSceneTreeScrollKey);
  if (!p.tree || !p.scroll || !(rowHeight > 0)) return p;
  orvel::Vec2 m = mouse_of(ctx);
  orvel::Rect vp = p.scroll->last_rect;
  bool overlay = false;
  for (const orvel::Rect& r : store.overlay_rects_prev) overlay = overlay || inRect(r, m);
  // A modal or an overlay lying over the tree takes the mouse, so the tree must not react beneath
  // it.
  p.over = vp.w > 0 && inRect(vp, m) && !(store.modal_rect_prev.w > 0) && !overlay;
  // With the rows' top at 100, a row height of 20 and the mouse at 150 this is 2.5, the middle of
  // row 2. It is set even when the mouse is outside the viewport, so callers must check over as
  // well as hit.
  p.f = (m.y - p.tree->last_rect.y) / rowHeight;
  float row = std::floor(p.f);
  if (row >= 0 && row < float(n)) p.hit = int64_t(row);
  return p;
}

// A started drag over the body of the code tab in front (where its text is
// shown): the drop would write a field for the node into that script.
bool overCodeEditor(const State& s, const Ctx_Base* ctx, orvel::Vec2 m) {
  if (!s.tree.drag.active || !Scripts_Shown(s)) return false;
  const Widget_State* code = stateOf(*ctx->widgets, kCodeTabBodyKey);
  return code && code->last_rect.w > 0 && inRect(code->last_rect, m);
}

// "Add a field for NAME" beside the pointer while it is over the code.
View codeDropHint(Ctx<Msg>* ctx, const SceneDef& scene, int64_t node, orvel::Vec2 m) {
  const Theme& th = *ctx->theme;
  View_Text t;
  std::string name = node >= 0 && node < int64_t(scene.nodes.size()) ? scene.nodes[size_t(node)].name : std::string();
  t.str = temp_string("\uF1C9  Add a field for " + name);
  t.size = th.font_sm;
  t.color = th.on_primary;
  View hint = col({t}, 0, th.spacing_xs, 0, 0, Main_Align::Start, Cross_Align::Start, th.primary, th.radius_sm);
  return overlay(orvel::Rect{m.x + 14, m.y + 10, 0, 0}, hint, {}, 1, true, true);
}

// The drag of a pressed row: start, auto-scroll, drop or cancel; returns
// the drag overlay (the drop indicator) or an empty spacer.
View dragStep(const State& s, Ctx<Msg>* ctx, const SceneDef& scene, std::span<const TreeRow> rows, const Pointer& p,
              float R) {
  const Theme& th = *ctx->theme;
  orvel::Vec2 m = mouse_of(ctx);
  DropPlace place = SceneTree_DropPlace(scene, rows, p.f);
  bool legal = p.tree && p.over && SceneTree_DropLegal(scene, s.tree.drag.node, place);
  const bool onCode = overCodeEditor(s, ctx, m);
  // Releasing the button ends the drag: a legal place in the tree comes first, then the code
  // editor. A press that never became a drag ends as a cancel, since both drops need an active
  // drag.
  if (!left_held(ctx)) {
    if (s.tree.drag.active && legal)
      send(ctx, Msg_Make(Tree_Drag_Dropped{place.target, place.position}));
    else if (onCode)
      send(ctx, Msg_Make(Tree_Drag_Dropped_On_Code{}));
    else
      send(ctx, Msg_Make(Tree_Drag_Cancelled{}));
    return View_Spacer{};
  }
  if (!s.tree.drag.active) {
    float dx = m.x - s.tree.drag.start.x, dy = m.y - s.tree.drag.start.y;
    // The drag starts 5 units from the press, compared as squares: an offset of (3, 4) gives 25
    // and starts it, (3, 3) gives 18 and does not, so a slightly shaky click stays a click.
    if (dx * dx + dy * dy >= 25) send(ctx, Msg_Make(Tree_Drag_Started{}));
    return View_Spacer{};
  }
  if (!p.tree || !p.scroll) return View_Spacer{};
  // Auto-scroll while the mouse rests near an edge of the viewport.
  orvel::Rect vp = p.scroll->last_rect, rowsRect = p.tree->last_rect;
  if (auto it = ctx->widgets->states.find(widget_id_from_text(kSceneTreeScrollKey)); it != ctx->widgets->states.end()) {
    // The scroll offset is changed in the widget's own memory. Each step is 0.3 of a row, and the
    // frame requested below keeps the scrolling going while the mouse rests.
    float& y = widget_memory<Scroll_Memory>(it->second).scroll_y;
    bool moved = false;
    if (m.y < vp.y + R && y > 0) {
      y = std::max(0.0f, y - 0.3f * R);
      moved = true;
    } else if (m.y > vp.y + vp.h - R && rowsRect.y + rowsRect.h > vp.y + vp.h) {
      y += 0.3f * R;
      moved = true;
    }
    if (moved) send(ctx, Msg_Make(Frame_Requested{}));
  }
  if (onCode) return codeDropHint(ctx, scene, s.tree.drag.node, m);
  if (!legal) return View_Spacer{};
  IndicatorRect ir = SceneTree_IndicatorRect(scene, rows, place, R, rowsRect.w, th);
  // The indicator's rectangle is relative to the top left of the rows, so their position is added
  // to place it on screen.
  orvel::Rect r{rowsRect.x + ir.rect.x, rowsRect.y + ir.rect.y, ir.rect.w, ir.rect.h};
  if (r.y + r.h < vp.y || r.y > vp.y + vp.h) return View_Spacer{};
  View c = canvas(ctx, temp_new(Indicator{th.primary, ir.box}), paintIndicator, 0, r.w, r.h);
  return overlay(orvel::Rect{r.x, r.y, r.w, 0}, c, {}, 1, true, true);
}

// The inline rename field over the renamed node's label.
View renameField(const State& s, Ctx<Msg>* ctx, const SceneDef& scene, std::span<const TreeRow> rows, float R) {
  const Theme& th = *ctx->theme;
  const Widget_State* tree = stateOf(*ctx->widgets, kSceneTreeKey);
  // The node may be gone, or hidden under a collapsed parent, while its rename is active; with no
  // row to put the field on, the rename is cancelled.
  int64_t row = s.rename.index >= 0 && s.rename.index < int64_t(scene.nodes.size()) ? rowOf(rows, s.rename.index) : -1;
  if (!tree || row < 0) {
    send(ctx, Msg_Make(Rename_Cancelled{}));
    return View_Spacer{};
  }
  shortcut(ctx, Shortcut{Key::Enter, 0}, Msg_Make(Rename_Committed{true}));
  shortcut(ctx, Shortcut{Key::Escape, 0}, Msg_Make(Rename_Cancelled{}));
  const Widget_ID id = widget_id_from_text(kSceneTreeRenameKey);
  orvel::Rect rr = tree->last_rect;
  float y = rr.y + float(row) * R;
  float x = rr.x + th.spacing_sm + float(rows[size_t(row)].depth) * th.spacing_lg + 16 + th.font_base + th.spacing_xs;
  // Deep nesting in a narrow panel would leave no room, so the field keeps a width of at least 60
  // even if it then reaches past the row.
  float w = std::max(60.0f, rr.x + rr.w - x - th.spacing_xs);
  orvel::Rect band = tree->clip_rect.w > 0 ? tree->clip_rect : rr;
  // The whole row must fit in the visible band: row 3 of height 20 in a tree starting at 100 needs
  // 160 to 180 to be visible.
  const bool inSight = y >= band.y && y + R <= band.y + band.h;
  switch (Tree_RenameFocus(ctx, kSceneTreeRenameKey, kSceneTreeKey, s.rename.text, s.rename.focused, inSight)) {
    case RenameFocus::Lost: send(ctx, Msg_Make(Rename_Committed{false})); break;
    case RenameFocus::Taken: send(ctx, Msg_Make(Rename_Focused{})); break;
    case RenameFocus::Keep: break;
  }
  if (!inSight && !s.rename.focused) {
    // The row is scrolled out of the list (F2 on a selected node the user
    // scrolled away from): it is brought into view first, and the field
    // takes the keyboard in the frame it shows. A row that cannot be shown
    // (a list too short to hold it with the reveal's margins, where the
    // list would only swing between two offsets) has no field to type in,
    // so the rename does not start.
    if (band.h >= R + 8 && Tree_RevealRow(ctx, kSceneTreeKey, row, int64_t(rows.size()), R, kSceneTreeScrollKey))
      send(ctx, Msg_Make(Frame_Requested{}));
    else
      send(ctx, Msg_Make(Rename_Cancelled{}));
  }
  // A rename that already holds the keyboard is not cancelled by the branch above when its row
  // scrolls away; its field is just not built for this frame.
  if (!inSight) return View_Spacer{};
  Text_Input_Options o;
  o.width = w;
  o.height = R;
  o.font_size = th.font_sm;
  View field = text_input_simple(ctx, s.rename.text, onRenameText, id, o);
  return overlay(orvel::Rect{x, y, 0, 0}, field, {}, 1, true, true);
}

}  // namespace

void SceneTree_DisplayRows(const State& s, const SceneDef& scene, std::span<const TreeRow> rows, const Theme& th,
                           std::vector<ColoredTreeRow>& out) {
  out.clear();
  out.reserve(rows.size());
  // Selected nodes as flags, so each row asks in constant time.
  thread_local std::vector<uint8_t> selected;
  // The buffer outlives the call, so assign also wipes the flags of the previous one. Selected
  // indices outside the scene's nodes are skipped.
  selected.assign(scene.nodes.size(), 0);
  for (int64_t i : s.selection)
    if (i >= 0 && i < int64_t(selected.size())) selected[size_t(i)] = 1;
  const NodeList& nodes = scene.nodes;
  for (const TreeRow& r : rows) {
    const NodeDef& n = nodes[size_t(r.node)];
    const KindStyle& k = Kind_Style(n.kind);
    ColoredTreeRow c;
    c.depth = r.depth;
    c.hasChildren = r.hasChildren;
    c.expanded = r.expanded;
    c.selected = selected[size_t(r.node)] != 0;
    c.icon = k.glyph;
    c.iconColor = k.color;
    if (n.visible) {
      c.label = n.name;
      // The label takes 45 percent of the way from the theme's text colour to the kind's: a
      // channel at 0.8 with a kind colour of 0.4 becomes 0.62.
      c.textColor = {th.fg.r + (k.color.r - th.fg.r) * 0.45f, th.fg.g + (k.color.g - th.fg.g) * 0.45f,
                     th.fg.b + (k.color.b - th.fg.b) * 0.45f, 1};
    } else {
      c.label = temp_string(n.name + " (hidden)");
      c.textColor = th.fg_muted;
    }
    if (!n.script().empty()) c.badge = kScriptBadge;
    c.badgeColor = kBadgeColor;
    out.push_back(c);
  }
}

// Splits each row into an upper quarter (before), a middle half (inside) and a lower quarter
// (after): 2.1 is before row 2, 2.5 inside it, 2.9 after it. Below the last row, or with no rows,
// the place is the top level, given as target -1.
DropPlace SceneTree_DropPlace(const SceneDef& scene, std::span<const TreeRow> rows, float f) {
  int64_t n = int64_t(rows.size());
  if (!(f < float(n)) || n == 0) return {-1, DropPosition::Inside};
  // A position above the first row is clamped to row 0, where the negative remainder makes it a
  // drop before that row.
  int64_t r = std::max<int64_t>(0, int64_t(std::floor(f)));
  int64_t t = rows[size_t(r)].node;
  float q = f - float(r);
  if (q < 0.25f) return {t, DropPosition::Before};
  if (q > 0.75f) {
    // When the next row is this node's child, the gap between them belongs to the child list, so
    // the drop goes before the first child instead of after the whole subtree.
    if (r + 1 < n && scene.nodes[size_t(rows[size_t(r + 1)].node)].parent == t)
      return {rows[size_t(r + 1)].node, DropPosition::Before};
    return {t, DropPosition::After};
  }
  return {t, DropPosition::Inside};
}

// Tells whether node d may go to the place, so that the indicator shows and the drop is sent only
// for moves that make sense.
bool SceneTree_DropLegal(const SceneDef& scene, int64_t d, DropPlace p) {
  int64_t n = int64_t(scene.nodes.size());
  if (d < 0 || d >= n) return false;
  if (p.target >= n) return false;
  bool component = !scene.component.empty();
  // A component keeps its single top: nothing may be dropped at the top level, nor, by the next
  // check, beside a node that has no parent.
  if (p.target < 0) return !component;
  if (component && p.position != DropPosition::Inside && scene.nodes[size_t(p.target)].parent == -1) return false;
  // Descendants directly follow their node in the list, so a node cannot land on itself or in its
  // own subtree: for node 4 with 3 descendants, targets 4 to 7 are refused and 8 is allowed.
  if (p.target >= d) return p.target > d + Scene_DescendantCount(scene, d);
  return true;
}

IndicatorRect SceneTree_IndicatorRect(const SceneDef& scene, std::span<const TreeRow> rows, DropPlace p, float R,
                                      float width, const Theme& th) {
  IndicatorRect out;
  int64_t n = int64_t(rows.size());
  if (p.target < 0) {
    // The top level's line straddles the bottom edge of the last row: 10 rows of height 20 put it
    // at 199 with a height of 2.
    out.rect = {0, R * float(n) - 1, width, 2};
    return out;
  }
  int64_t k = std::max<int64_t>(rowOf(rows, p.target), 0);
  if (p.position == DropPosition::Inside) {
    out.rect = {0, R * float(k), width, R};
    out.box = true;
    return out;
  }
  // A line after a node goes below its displayed subtree: for row 2 with 3 visible descendants it
  // sits at the top of row 6.
  int64_t at = p.position == DropPosition::Before ? k : k + visibleDescendants(rows, k) + 1;
  float indent = th.spacing_sm + float(Scene_NodeDepth(scene, p.target)) * th.spacing_lg;
  out.rect = {indent, R * float(at) - 1, width - indent, 2};
  return out;
}

// The order of the steps matters: the mouse handling edits the frame's input before coloredTree
// reads it, and the rows must exist before anything maps the mouse or a node to them.
View sceneTreeView(const State& s, Ctx<Msg>* ctx) {
  const Theme& th = *ctx->theme;
  const SceneDef* scene = State_CurrentScene(s);
  if (!scene) return Panel_Placeholder(ctx, "\uf0e8", "Scene", "No scene is open.");
  const float R = s.settings.row_height;

  // Rows.
  thread_local TreeRowWindow window;
  thread_local std::vector<ColoredTreeRow> display;
  // Asking for one row more than there are nodes takes in all rows. The span below points into the
  // window, which must therefore not be refilled until the panel is built.
  TreeRows_Window(*scene, 0, int64_t(scene->nodes.size()) + 1, window);
  std::span<const TreeRow> rows(window.rows);
  SceneTree_DisplayRows(s, *scene, rows, th, display);
  const int64_t n = int64_t(rows.size());

  // Refocus after a rename that ended by key.
  if (s.refocus == RefocusTarget::Tree) {
    ctx->widgets->focused_id = widget_id_from_text(kSceneTreeKey);
    send(ctx, Msg_Make(Refocus_Done{}));
  }

  // Mouse.
  Pointer p = locate(ctx, R, n);
  Input* in = ctx->input;
  orvel::Vec2 m = mouse_of(ctx);
  bool pressHandled = false;
  if (in && p.over && in->pressed(Mouse_Button::Right)) {
    if (p.hit >= 0) {
      // The row's node becomes primary first, then the menu opens on it.
      send(ctx, Msg_Make(Node_Right_Clicked{p.hit}));
      send(ctx, Msg_Make(Context_Menu_Opened{ambervane::Vec2{m.x, m.y}, Ctx_Node{p.hit, {}, false}}));
    } else {
      send(ctx, Msg_Make(Node_Right_Clicked{-1}));
      send(ctx, Msg_Make(Context_Menu_Opened{ambervane::Vec2{m.x, m.y}, Ctx_Tree{}}));
    }
    // The press is used up here so that widgets built later in the frame do not act on it too.
    in->mouse_pressed[size_t(Mouse_Button::Right)] = false;
  }
  if (in && p.over && p.hit >= 0 && in->pressed(Mouse_Button::Left)) {
    pressHandled = true;
    int64_t node = rows[size_t(p.hit)].node;
    bool shift = mod_held(ctx, Modifier::Shift), ctrl = mod_held(ctx, Modifier::Ctrl);
    if (shift || ctrl) {
      send(ctx, Msg_Make(Tree_Selection_Clicked{p.hit, shift}));
      // A modifier click is consumed so that the tree built below does not also handle it as a
      // plain selection; Shift wins when both keys are held.
      in->mouse_pressed[size_t(Mouse_Button::Left)] = false;
    } else {
      if (in->mouse_click_count[size_t(Mouse_Button::Left)] >= 2) {
        send(ctx, Msg_Make(Rename_Started{node}));
        // The count is lowered to 1 so that the tree below sees a single click, since the double
        // click already started a rename.
        in->mouse_click_count[size_t(Mouse_Button::Left)] = 1;
      }
      send(ctx, Msg_Make(Tree_Drag_Pressed{node, ambervane::Vec2{m.x, m.y}}));
    }
  }
  View dragOverlay = View_Spacer{};
  // The press message sent above has not changed this frame's state yet, so dragStep waits for the
  // next frame rather than work on an old drag.
  if (!pressHandled && s.tree.drag.pressed) dragOverlay = dragStep(s, ctx, *scene, rows, p, R);

  // The rename field.
  View renameOverlay = View_Spacer{};
  if (s.rename.active && s.rename.kind == RenameKind::Node) renameOverlay = renameField(s, ctx, *scene, rows, R);

  // Reveal the selected row, then the tree.
  if (Tree_RevealSelected(ctx, display, kSceneTreeKey, R, kSceneTreeScrollKey)) send(ctx, Msg_Make(Frame_Requested{}));
  View tree = coloredTree(ctx, std::span<const ColoredTreeRow>(display), kSceneTreeKey, R, kSceneTreeScrollKey,
                          onToggle, onSelect);

  // Header and layout.
  View header = panelHeader(ctx, "\uf0e8", scene->name,
                            {panelButton(ctx, "add-node", "\uf067", actionTip(s, "Add node", Action::Add_Node),
                                         Msg_Make(Action_Msg{Action::Add_Node}), false),
                             panelButton(ctx, "delete-node", "\uf1f8", actionTip(s, "Delete node", Action::Delete_Node),
                                         Msg_Make(Action_Msg{Action::Delete_Node}), s.primaryNode < 0)});
  View_Rect rule;
  rule.size = {0, 1};
  rule.color = th.border;
  return col({header, rule, flex(tree), dragOverlay, renameOverlay}, 0, 0, 0, 0, Main_Align::Start,
             Cross_Align::Stretch, th.bg);
}

}  // namespace ambervane_editor
