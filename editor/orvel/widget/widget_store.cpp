// The widget store: per-identity state kept alive by being stored every
// frame, and the window-wide bookkeeping done before each frame's view is
// built. Hit-testing always reads the previous frame's rectangles, because
// the current frame has not been painted yet.
#include "orvel/widget/widget_store.h"

#include <algorithm>

namespace orvel {

namespace {

bool rect_has_area(const Rect& r) { return r.w > 0 && r.h > 0; }

// Left and top edges inclusive, right and bottom exclusive.
bool point_in(const Rect& r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

bool rect_within(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.x + inner.w <= outer.x + outer.w && inner.y >= outer.y &&
         inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

void widget_store_init(Widget_Store& store) {
  store = Widget_Store{};
  store.frame = 1;
}

void widget_store_destroy(Widget_Store& store) {
  drag_end(store);
  store.states.clear();
  store.focusables.clear();
  store.overlay_rects.clear();
  store.overlay_rects_prev.clear();
  store.scroll_rects.clear();
  store.scroll_rects_prev.clear();
  store.overlays.clear();
}

namespace {
// The stored state of id, reset when made for another kind or not kept last
// frame; null only when absent and not worth storing (see widget_get).
Widget_State* state_for(Widget_Store& store, Widget_ID id, Widget_Kind kind, bool store_new) {
  auto it = store.states.find(id);
  if (it != store.states.end()) {
    Widget_State& s = it->second;
    if (s.kind == kind && s.last_frame + 1 >= store.frame) return &s;
    // A kind change or a missed frame starts the widget afresh; assigning a
    // fresh state releases the owned parts of the old one.
    s = Widget_State{};
    s.kind = kind;
    return &s;
  }
  if (!store_new) return nullptr;
  Widget_State& s = store.states[id];
  s.kind = kind;
  return &s;
}
}  // namespace

Widget_State& widget_use(Widget_Store& store, Widget_ID id, Widget_Kind kind, bool* fresh) {
  Widget_State& s = *state_for(store, id, kind, true);
  if (fresh) *fresh = s.last_frame == 0;
  s.last_frame = store.frame;
  return s;
}

Widget_State widget_get(Widget_Store& store, Widget_ID id, Widget_Kind kind) {
  // A missing entry reads as a zero state whose last_frame (0) is always
  // stale from frame 2 on, so it is reset and stored at once.
  Widget_State* s = state_for(store, id, kind, store.frame > 1 || kind != Widget_Kind::None);
  if (s) return *s;
  Widget_State fresh;
  fresh.kind = kind;
  return fresh;
}

void widget_set(Widget_Store& store, Widget_ID id, Widget_State state) {
  state.last_frame = store.frame;
  store.states.insert_or_assign(id, std::move(state));
}

void widget_make_focusable(Widget_Store& store, Widget_ID id, int tab_index) {
  store.focusables.push_back({id, tab_index});
}

void widget_stamp_overlay_rect(Widget_Store& store, Rect rect) {
  if (rect.w > 0 && rect.h > 0) store.overlay_rects.push_back(rect);
}

void widget_record_rect(Widget_Store& store, Widget_ID id, Rect rect, Rect clip) {
  Widget_State& s = store.states[id];  // a zero state if absent
  s.last_rect = rect;
  s.clip_rect = clip;
  s.last_paint_frame = store.paint_frame = store.frame;
  if (store.inside_overlay_depth > 0) s.last_overlay_frame = store.frame;
}

bool widget_painted_last(const Widget_Store& store, const Widget_State& state) {
  return state.last_paint_frame != 0 && state.last_paint_frame == store.paint_frame;
}

bool widget_hovered(const Widget_Store& store, Widget_ID id, Vec2 p) {
  if (store.pointer_capture_id != 0 && store.pointer_capture_id != id && store.pointer_capture_frame + 1 >= store.frame)
    return false;
  auto it = store.states.find(id);
  if (it == store.states.end()) return false;
  const Widget_State& s = it->second;
  if (!point_in(s.last_rect, p)) return false;
  if (s.clip_rect.w > 0 && !point_in(s.clip_rect, p)) return false;
  bool in_overlay = s.last_overlay_frame != 0 && s.last_overlay_frame + 1 == store.frame;
  if (rect_has_area(store.modal_rect_prev) && !in_overlay) return false;
  for (const Rect& o : store.overlay_rects_prev) {
    if (!point_in(o, p)) continue;
    if (!in_overlay) return false;
    if (!rect_within(s.last_rect, o)) return false;
  }
  return true;
}

Widget_ID widget_auto_id(Widget_Store& store) {
  store.auto_id++;
  Widget_ID id = store.auto_id * 0x9E3779B97F4A7C15ull;
  id ^= store.auto_id_scope;
  return id | (1ull << 63);
}

Widget_ID widget_id_from_text(std::string_view text) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h | (1ull << 63);
}

void widget_request_frame_at(Widget_Store& store, int64_t at_ns) {
  if (at_ns <= 0) return;
  if (store.next_frame_deadline_ns == 0 || at_ns < store.next_frame_deadline_ns) store.next_frame_deadline_ns = at_ns;
}

void link_rects_stamp(Widget_Store& store, Widget_ID id, std::span<const Link_Rect> links) {
  Widget_State& s = store.states[id];
  s.kind = Widget_Kind::Rich_Text;
  s.last_frame = store.frame;
  Rich_Text_Memory& m = widget_memory<Rich_Text_Memory>(s);
  if (!m.link_rects) m.link_rects = std::make_shared<std::vector<Link_Rect>>();
  m.link_rects->assign(links.begin(), links.end());
}

void drag_end(Widget_Store& store) {
  if (!store.drag.active) return;
  store.drag = Active_Drag{};
}

bool widget_alive(const Widget_Store& store, Widget_ID id) {
  auto it = store.states.find(id);
  if (it == store.states.end()) return false;
  const Widget_State& s = it->second;
  return s.last_frame + 1 >= store.frame || (s.last_paint_frame != 0 && s.last_paint_frame + 1 >= store.frame);
}

void widget_drop_unbuilt_focus(Widget_Store& store) {
  // Only a pass that built and painted a view says what is gone: a window
  // that could not draw built nothing, and its focus stays.
  if (store.focused_id == 0 || store.paint_frame != store.frame) return;
  auto it = store.states.find(store.focused_id);
  bool built =
      it != store.states.end() && (it->second.last_frame == store.frame || it->second.last_paint_frame == store.frame);
  if (!built) store.focused_id = 0;
}

void widget_advance_focus(Widget_Store& store, bool shift) {
  if (store.focusables.empty()) return;
  std::vector<Focusable_Entry> kept;
  kept.reserve(store.focusables.size());
  // Runs before the frame start rotates the rectangles: the card painted in
  // the previous frame is still in modal_rect. While a dialog is open the
  // keyboard stays in it: only widgets painted in its layer (the popups
  // queued before a dialog are dropped, so what is painted in an overlay
  // then is the dialog's) and lying on its card take part. A widget behind
  // the card whose centre happens to fall inside it is left out.
  const Rect& m = store.modal_rect;
  if (rect_has_area(m)) {
    for (const Focusable_Entry& e : store.focusables) {
      auto it = store.states.find(e.id);
      if (it == store.states.end()) continue;
      const Widget_State& s = it->second;
      if (s.last_overlay_frame != store.frame) continue;
      const Rect& r = s.last_rect;
      if (!rect_has_area(r)) continue;
      if (point_in(m, {r.x + r.w / 2, r.y + r.h / 2})) kept.push_back(e);
    }
  } else {
    kept = store.focusables;
  }
  if (kept.empty()) return;
  // Positive tab indexes first, ascending; then index 0 in build order.
  std::stable_sort(kept.begin(), kept.end(), [](const Focusable_Entry& a, const Focusable_Entry& b) {
    bool pa = a.tab_index > 0, pb = b.tab_index > 0;
    if (pa != pb) return pa;
    if (pa) return a.tab_index < b.tab_index;
    return false;
  });
  int n = int(kept.size());
  int at = -1;
  for (int i = 0; i < n; i++)
    if (kept[i].id == store.focused_id && store.focused_id != 0) {
      at = i;
      break;
    }
  int next;
  if (at < 0)
    next = shift ? n - 1 : 0;
  else
    next = shift ? (at - 1 + n) % n : (at + 1) % n;
  store.focused_id = kept[next].id;
}

void widget_store_evict_stale(Widget_Store& store) {
  if (store.frame % WIDGET_EVICT_EVERY != 0) return;
  std::vector<Widget_ID> stale;
  for (const auto& [id, s] : store.states)
    if (s.last_frame + WIDGET_EVICT_AGE < store.frame && id != store.focused_id) stale.push_back(id);
  for (Widget_ID id : stale) store.states.erase(id);
}

void widget_store_begin_frame(Widget_Store& store, Frame_Input& in) {
  store.mouse_pos = in.mouse_pos;
  // The focus leaves a widget the last frame no longer built (a closed tab,
  // a hidden panel, a field that ended): nothing on screen shows it, and it
  // would keep the keyboard for a widget the user cannot see.
  widget_drop_unbuilt_focus(store);
  // Tab traversal over last frame's focusables, unless the focused widget
  // takes Tab itself.
  bool tab_kept = store.focused_id != 0 && store.focused_id == store.keeps_tab_id;
  if (in.tab_pressed && !tab_kept) widget_advance_focus(store, in.shift_held);

  // Frame start.
  store.modal_rect_prev = store.modal_rect;
  store.modal_rect = {};
  store.wants_text_input = false;
  store.keeps_tab_id = 0;
  store.wants_cursor = Cursor_Shape::Default;
  store.next_frame_deadline_ns = 0;
  store.auto_id = 0;
  store.auto_id_scope = 0;
  store.frame++;
  store.focusables.clear();
  store.drag.visual = View{};
  store.drag.visual_valid = false;
  std::swap(store.overlay_rects, store.overlay_rects_prev);
  store.overlay_rects.clear();
  std::swap(store.scroll_rects, store.scroll_rects_prev);
  store.scroll_rects.clear();
  store.overlays.clear();
  store.inside_overlay_depth = 0;

  // Eviction.
  widget_store_evict_stale(store);

  // Focus loss on a click elsewhere.
  if (store.focused_id != 0 && in.left_pressed) {
    Vec2 p = in.mouse_pos;
    bool keep = false;
    for (const Rect& o : store.overlay_rects_prev)
      if (point_in(o, p)) keep = true;
    if (rect_has_area(store.modal_rect_prev) && !point_in(store.modal_rect_prev, p)) keep = true;
    auto it = store.states.find(store.focused_id);
    if (it != store.states.end() && it->second.last_frame + 1 >= store.frame && point_in(it->second.last_rect, p))
      keep = true;
    if (!keep) store.focused_id = 0;
  }

  // Drag upkeep.
  if (store.drag.active) {
    if (in.escape_pressed) {
      drag_end(store);
      in.escape_pressed = false;
    } else {
      store.pointer_capture_id = store.drag.source_id;
      store.pointer_capture_frame = store.frame;
    }
  }

  // Modal click filter: nothing under the dimmed area reacts.
  if (rect_has_area(store.modal_rect_prev) && in.left_pressed) {
    bool inside = point_in(store.modal_rect_prev, in.mouse_pos);
    for (const Rect& o : store.overlay_rects_prev)
      if (point_in(o, in.mouse_pos)) inside = true;
    if (!inside) {
      in.left_pressed = false;
      in.left_released = false;
    }
  }
}

}  // namespace orvel
