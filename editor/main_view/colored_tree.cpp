// The coloured tree: focus, cursor, mouse and keys, then the rows of the
// visible window; and the reveal of the selected row.
#include "editor/main_view/colored_tree.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/canvas.h"
#include "orvel/widgets/scroll.h"
#include "orvel/widgets/text_input.h"
#include "orvel/widgets/widget_common.h"

namespace ambervane_editor {

namespace {

// The tree's widget memory: the row its cursor was on, -1 for none.
struct TreeCursor {
  int64_t row = -1;
};

using namespace orvel;

bool inRect(orvel::Rect r, orvel::Vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

bool overOverlay(const Widget_Store& st, orvel::Vec2 p) {
  for (const orvel::Rect& r : st.overlay_rects_prev)
    if (inRect(r, p)) return true;
  return false;
}

View text(std::string_view s, orvel::Color c, float size) {
  View_Text t;
  t.str = s;
  t.color = c;
  t.size = size;
  return t;
}

// An empty band of a given height that takes the allotted width.
View band(float h) {
  View_Rect r;
  r.size = {0, h};
  return r;
}

struct RowColors {
  orvel::Color bg, arrow, icon, label, badge;
};

RowColors rowColors(const Theme& th, const ColoredTreeRow& r, bool focused, bool cursor) {
  RowColors c;
  c.icon = r.iconColor.a > 0 ? r.iconColor : th.fg_muted;
  c.label = r.textColor.a > 0 ? r.textColor : th.fg;
  c.arrow = th.fg_muted;
  if (r.selected && focused) {
    c.bg = th.primary;
    c.arrow = c.icon = c.label = th.on_primary;
  } else if (r.selected) {
    if (!(th.elevated == th.surface)) {
      c.bg = th.elevated;
    } else {
      c.bg = {th.surface.r * 0.88f + th.primary.r * 0.12f, th.surface.g * 0.88f + th.primary.g * 0.12f,
              th.surface.b * 0.88f + th.primary.b * 0.12f, th.surface.a * 0.88f + th.primary.a * 0.12f};
    }
  } else if (focused && cursor) {
    c.bg = th.selection;
  }
  c.badge = r.selected ? th.on_primary : r.badgeColor.a > 0 ? r.badgeColor : th.fg_muted;
  return c;
}

View rowView(const Theme& th, const ColoredTreeRow& r, float h, bool focused, bool cursor) {
  RowColors c = rowColors(th, r, focused, cursor);
  View kids[9];
  size_t n = 0;
  kids[n++] = View_Spacer{th.spacing_sm + float(r.depth) * th.spacing_lg};
  std::string_view arrow = !r.hasChildren ? std::string_view("  ") : r.expanded ? "\u25BC" : "\u25B6";
  kids[n++] = col({text(arrow, c.arrow, th.font_base)}, 0, 0, 16, h, Main_Align::Center, Cross_Align::Center);
  if (!r.icon.empty()) {
    kids[n++] = View_Spacer{th.spacing_xs};
    kids[n++] = text(r.icon, c.icon, th.font_base);
  }
  kids[n++] = View_Spacer{th.spacing_xs};
  kids[n++] = text(r.label, c.label, th.font_base);
  if (!r.badge.empty()) {
    kids[n++] = View_Spacer{2 * th.spacing_xs};
    kids[n++] = text(r.badge, c.badge, th.font_xs);
  }
  kids[n++] = flex(View_Spacer{});
  return row(std::span<const View>(kids, n), 0, 0, 0, h, Main_Align::Start, Cross_Align::Center, c.bg, th.radius_sm);
}

// The keyboard rules over rows; c is the cursor row (-1 for none). Returns
// the new cursor.
int64_t keys(const Input& in, std::span<const ColoredTreeRow> rows, int64_t c, std::vector<TreeEvent>& ev) {
  int64_t n = int64_t(rows.size());
  int64_t e = std::max<int64_t>(c, 0), last = n - 1;
  if (in.keys_pressed.has(Key::Down) && e < last) {
    ev.push_back({false, ++e});
  } else if (in.keys_pressed.has(Key::Up) && c > 0) {
    ev.push_back({false, --e});
  } else if (in.keys_pressed.has(Key::Home)) {
    ev.push_back({false, e = 0});
  } else if (in.keys_pressed.has(Key::End)) {
    ev.push_back({false, e = last});
  }
  c = e;
  const ColoredTreeRow& r = rows[size_t(e)];
  if (in.keys_pressed.has(Key::Right)) {
    if (r.hasChildren && !r.expanded) ev.push_back({true, e});
  } else if (in.keys_pressed.has(Key::Left)) {
    if (r.hasChildren && r.expanded) {
      ev.push_back({true, c});
    } else if (r.depth >= 1) {
      for (int64_t k = c - 1; k >= 0; --k)
        if (rows[size_t(k)].depth < r.depth) {
          ev.push_back({false, k});
          c = k;
          break;
        }
    }
  } else if ((in.keys_pressed.has(Key::Enter) || in.keys_pressed.has(Key::Space)) && r.hasChildren) {
    ev.push_back({true, c});
  }
  return c;
}

// The list in the space the layout gives it, shown a whole number of rows
// tall: no half row is left cut at the bottom edge (the few pixels over stay
// empty below it), and the wheel moves whole rows.
struct TreeFill {
  View* content = nullptr;
  Widget_ID scrollId = 0;
  float row = 0;
};

View treeFillBuilder(Ctx_Base* ctx, TreeFill* p, orvel::Vec2 size) {
  if (!p || !(size.x > 0) || !(size.y > 0)) return View_Spacer{};
  float h = Tree_WholeRowsHeight(size.y, p->row);
  float step = p->row > 0 ? std::max(1.0f, std::round(40 / p->row)) * p->row : 40;
  // The container does not reveal the focused widget: the focused widget is
  // the tree, whose rectangle is the whole list, so taking the focus with a
  // click would scroll the list to its top under the pointer. The tree keeps
  // its selected row in sight itself (Tree_RevealSelected).
  View list = scroll(ctx, orvel::Vec2{size.x, h}, *p->content, p->scrollId, step, {}, {}, false, false);
  return col({list}, 0, 0, size.x, size.y, Main_Align::Start, Cross_Align::Stretch);
}

}  // namespace

float Tree_WholeRowsHeight(float height, float rowHeight) {
  if (!(rowHeight > 0) || height < rowHeight) return height;
  return std::floor(height / rowHeight) * rowHeight;
}

RowWindow Tree_VisibleWindow(int64_t n, float rowHeight, float scrollY, float viewHeight) {
  if (n <= 0 || !(rowHeight > 0)) return {0, 0};
  // Before the container was measured, a generous screenful.
  if (!(viewHeight > 0)) viewHeight = 2400;
  double top = std::max(0.0, double(scrollY) / rowHeight - 1);
  double bottom = (double(scrollY) + viewHeight) / rowHeight + 1;
  int64_t first = std::min<int64_t>(int64_t(top), n);
  int64_t end = std::clamp<int64_t>(int64_t(std::ceil(std::min(bottom, double(n)))), first, n);
  return {first, end};
}

View ColoredTree_Build(Ctx_Base* ctx, std::span<const ColoredTreeRow> rows, std::string_view treeKey, float rowHeight,
                       std::string_view scrollKey, std::vector<TreeEvent>& events) {
  events.clear();
  const Theme& th = *ctx->theme;
  Widget_Store& store = *ctx->widgets;
  const Widget_ID id = widget_id_from_text(treeKey), scrollId = widget_id_from_text(scrollKey);
  const int64_t n = int64_t(rows.size());

  // Focus registration and the stored state.
  widget_make_focusable(store, id);
  Widget_State& st = widget_use(store, id, Widget_Kind::Tree);
  TreeCursor& mem = widget_app_memory<TreeCursor>(st);
  bool focused = store.focused_id == id;

  // The cursor: the row marked for it, else the first selected row, else
  // the remembered one.
  int64_t c = -1;
  for (int64_t k = 0; k < n && c < 0; ++k)
    if (rows[size_t(k)].cursor) c = k;
  for (int64_t k = 0; k < n && c < 0; ++k)
    if (rows[size_t(k)].selected) c = k;
  if (c < 0 && mem.row >= 0 && mem.row < n) c = mem.row;

  // Mouse.
  Input* in = ctx->input;
  orvel::Vec2 m = mouse_of(ctx);
  orvel::Rect rect = st.last_rect;
  orvel::Rect visible = st.clip_rect.w > 0 ? st.clip_rect : rect;
  if (in && in->pressed(Mouse_Button::Left) && !(store.modal_rect_prev.w > 0) && !overOverlay(store, m) && rect.w > 0 &&
      inRect(rect, m) && inRect(visible, m) && rowHeight > 0) {
    int64_t r = int64_t((m.y - rect.y) / rowHeight);
    if (r >= 0 && r < n) {
      const ColoredTreeRow& row = rows[size_t(r)];
      float a = rect.x + th.spacing_sm + float(row.depth) * th.spacing_lg;
      if (row.hasChildren && m.x >= a && m.x < a + 16) {
        events.push_back({true, r});
      } else {
        events.push_back({false, r});
        store.focused_id = id;
        focused = true;
        if (row.hasChildren && in->mouse_click_count[0] >= 2) events.push_back({true, r});
        c = r;
      }
    }
  }

  // Keys, only while the tree has the focus.
  if (n > 0 && focused && in) c = keys(*in, rows, c, events);

  // The cursor for the next frame.
  mem.row = c;

  // Rows: only the visible window becomes views.
  float scrollY = 0, viewH = 0;
  auto sit = store.states.find(scrollId);
  if (sit != store.states.end()) {
    scrollY = widget_memory<Scroll_Memory>(sit->second).scroll_y;
    viewH = sit->second.last_rect.h;
  }
  RowWindow w = Tree_VisibleWindow(n, rowHeight, scrollY, viewH);
  size_t count = size_t(w.end - w.first);
  View* kids = temp_array<View>(count + 2);
  size_t k = 0;
  kids[k++] = band(float(w.first) * rowHeight);
  for (int64_t r = w.first; r < w.end; ++r) kids[k++] = rowView(th, rows[size_t(r)], rowHeight, focused, r == c);
  kids[k++] = band(float(n - w.end) * rowHeight);
  View list = col(std::span<const View>(kids, k), 0, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
  View_Zone z;
  z.id = id;
  z.child = view_box(list);
  return sized<Ctx_Base, TreeFill>(ctx, temp_new(TreeFill{view_box(z), scrollId, rowHeight}), &treeFillBuilder);
}

bool Tree_RevealSelected(Ctx_Base* ctx, std::span<const ColoredTreeRow> rows, std::string_view treeKey, float rowHeight,
                         std::string_view scrollKey) {
  // Per tree identity, the row that was selected when it was last checked.
  static std::unordered_map<Widget_ID, int64_t> treeRevealed;
  const Widget_ID id = widget_id_from_text(treeKey);
  int64_t selected = -1;
  for (size_t k = 0; k < rows.size() && selected < 0; ++k)
    if (rows[k].cursor) selected = int64_t(k);
  for (size_t k = 0; k < rows.size() && selected < 0; ++k)
    if (rows[k].selected) selected = int64_t(k);
  auto [it, fresh] = treeRevealed.try_emplace(id, selected);
  int64_t previous = it->second;
  it->second = selected;
  if (selected < 0 || (!fresh && previous == selected)) return false;
  return Tree_RevealRow(ctx, treeKey, selected, int64_t(rows.size()), rowHeight, scrollKey);
}

bool Tree_RevealRow(Ctx_Base* ctx, std::string_view treeKey, int64_t row, int64_t rowCount, float rowHeight,
                    std::string_view scrollKey) {
  const Widget_ID id = widget_id_from_text(treeKey), scrollId = widget_id_from_text(scrollKey);
  if (row < 0 || row >= rowCount) return false;
  Widget_Store& store = *ctx->widgets;
  auto tree = store.states.find(id);
  auto box = store.states.find(scrollId);
  if (tree == store.states.end() || box == store.states.end() || !(box->second.last_rect.h > 0)) return false;
  float rowTop = tree->second.last_rect.y + float(row) * rowHeight;
  float rowBottom = rowTop + rowHeight + 4;
  float viewTop = box->second.last_rect.y, viewBottom = viewTop + box->second.last_rect.h;
  Scroll_Memory& scroll = widget_memory<Scroll_Memory>(box->second);
  float& scrollY = scroll.scroll_y;
  if (rowBottom > viewBottom) {
    // The container measured its content last frame: a row added since lies
    // past that end, and the offset would be cut short of it this frame.
    const float treeTop = tree->second.last_rect.y - viewTop + scrollY;
    scroll.content_h = std::max(scroll.content_h, treeTop + float(rowCount) * rowHeight + 4);
    scrollY += rowBottom - viewBottom;
  } else if (viewTop > rowTop - 4) {
    scrollY = std::max(0.0f, scrollY - (viewTop - rowTop + 4));
  } else {
    return false;
  }
  return true;
}

RenameFocus Tree_RenameFocus(Ctx_Base* ctx, std::string_view fieldKey, std::string_view treeKey, std::string_view text,
                             bool focusedOnce, bool inSight) {
  Widget_Store& store = *ctx->widgets;
  const Widget_ID field = widget_id_from_text(fieldKey);
  if (focusedOnce) {
    if (store.focused_id == field) return RenameFocus::Keep;
    modal_focus_hand_over(store, field, widget_id_from_text(treeKey));
    return RenameFocus::Lost;
  }
  if (!inSight) return RenameFocus::Keep;
  text_input_focus_select_all(store, field, text);
  return RenameFocus::Taken;
}

}  // namespace ambervane_editor
