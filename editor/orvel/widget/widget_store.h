// Per-window memory of the widgets. Views are rebuilt every frame, so what a
// widget must remember between frames (pressed, scroll offset, caret, open
// popup, hover start, where it was painted) lives here under its Widget_ID,
// together with the window-wide interaction state: focus and Tab order,
// pointer capture, the previous frame's overlay and modal rectangles (which
// decide what may be hovered), the active drag and the requests widgets make
// to the run loop.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "orvel/core/view.h"

namespace orvel {

enum class Widget_Kind : uint8_t {
  None,
  Button,
  Text_Input,
  Checkbox,
  Radio,
  Toggle,
  Slider,
  Scroll,
  Select,
  Tooltip,
  Click_Zone,
  Dialog,
  Split,
  Link,
  Toast,
  Number_Input,
  Date_Picker,
  Time_Picker,
  Menu_Bar,
  Tree,
  Color_Picker,
  Emoji_Picker,
  Combobox,
  Canvas,
  Command_Palette,
  Rich_Text,
  Text
};

// Owned by the text input and list widgets; the store only holds them and
// releases them (shared ownership, so copying a state in and out is cheap and
// a reset or eviction frees them once nothing refers to them any more).
struct Undo_Stack;
struct Visual_Line_Cache;

struct Link_Rect {
  Rect rect;
  std::string link;
};

struct Scroll_Rect {
  Widget_ID id = 0;
  Rect rect;
};

struct Focusable_Entry {
  Widget_ID id = 0;
  int tab_index = 0;  // 0: document order
};

inline constexpr int MOUSE_BUTTON_COUNT = 5;

// What each kind of widget remembers besides the common record. Field names
// are the widget record's own; a kind keeps only the ones it uses.

// Buttons, checkboxes, radios, toggles and click zones (a zone that opens
// a popup of the application's marks it open).
struct Click_Memory {
  bool open = false;
  uint8_t click_held = 0;   // set of Mouse_Button bits
  uint8_t click_fired = 0;  // set of Mouse_Button bits
  uint8_t click_count[MOUSE_BUTTON_COUNT] = {};
  Vec2 press_pos;
};

// Text inputs (and the text parts of number inputs and comboboxes): caret,
// selection, scrolling, undo history and the text geometry of last frame.
struct Text_Input_Memory {
  int cursor_pos = 0, selection_anchor = 0;
  bool mouse_selecting = false;
  float scroll_y = 0;
  float content_h = 0;
  bool was_focused = false;
  std::shared_ptr<Undo_Stack> undo;
  std::shared_ptr<Visual_Line_Cache> vline_cache;
  std::string text_buffer;
  std::string tg_text;
  float tg_fs = 0;
  Font tg_font = 0;
  Vec2 tg_pad;
  float tg_line_h = 0, tg_stride = 0;
  bool tg_multiline = false;
};

// Scroll areas and the lists inside them: offset, thumb drag, marquee
// selection, reveal requests and virtual row heights.
struct Scroll_Memory {
  float scroll_y = 0;
  float content_h = 0;
  float drag_anchor = 0;
  int drag_donor = 0;
  uint8_t marquee_mods = 0;  // set of Modifier bits
  bool marquee_armed = false;
  int marquee_row = 0;
  int reveal_marker = 0;
  Widget_ID reveal_focus_id = 0;
  std::shared_ptr<std::vector<float>> virtual_heights;
};

// Popups that open, fade in and time their hover: selects, tooltips,
// dialogs, toasts and menus (a menu's highlighted entry and open path too).
struct Popup_Memory {
  bool open = false;
  Vec2 anchor_pos;
  float anim_t = 0;
  int64_t anim_prev_ns = 0;
  int64_t hover_start_ns = 0;
  int64_t visible_start_ns = 0;
  int cursor_pos = 0, selection_anchor = 0;
  int marquee_row = 0;
  // A menu's open card (the bar's or a context menu's): how far a card
  // taller than the window is scrolled up; the bar's alone: the row under
  // the pointer when it opened (+1, 0 = none) and whether a release on a row
  // may now activate it.
  float scroll_y = 0;
  int opening_row = 0;
  bool release_armed = false;
  // A modal layer's: the widget that had the focus when it opened.
  Widget_ID focus_return = 0;
};

// Pickers: a popup with a dragged handle (colour), a month shown (date).
struct Picker_Memory {
  bool open = false;
  float anim_t = 0;
  int64_t anim_prev_ns = 0;
  float drag_anchor = 0;
  int cursor_pos = 0, selection_anchor = 0;
  int nav_year = 0, nav_month = 0;
};

// Split panes: where the divider drag started.
struct Split_Memory {
  float drag_anchor = 0;
};

// Rich text and links: the painted link rectangles and a pending activation.
struct Rich_Text_Memory {
  std::shared_ptr<std::vector<Link_Rect>> link_rects;
  Vec2 press_pos;
  int press_link_idx = 0;
  int64_t link_fire_at_ns = 0;
};

// Whether the memory has an open popup flag: the one a dialog opening clears.
template <class T>
concept Has_Open_Flag = requires(T& m) {
  m.open = false;
};

// Memory of a widget an application builds out of the framework's widgets
// (a slider made of a canvas and a text box, a tree drawn row by row): a
// record of the application's own type, one per widget, made on first use
// and evicted with the widget's state like every kind's memory. Copies of
// a state share the record.
struct App_Memory {
  const void* type = nullptr;  // identifies the record's type
  std::shared_ptr<void> record;
};

using Widget_Memory = std::variant<std::monostate, Click_Memory, Text_Input_Memory, Scroll_Memory, Popup_Memory,
                                   Picker_Memory, Split_Memory, Rich_Text_Memory, App_Memory>;

// The record every widget has: its kind, where it was painted, the frame it
// was last kept alive, whether it is pressed, and its kind's own memory.
struct Widget_State {
  Widget_Kind kind = Widget_Kind::None;
  Rect last_rect;
  Rect clip_rect;  // zero: none
  uint64_t last_frame = 0;
  uint64_t last_overlay_frame = 0;
  // The frame last_rect was painted in (0: never). A state outlives its
  // widget by many frames, so last_rect alone does not tell whether the
  // widget is still on screen.
  uint64_t last_paint_frame = 0;
  bool pressed = false;
  Widget_Memory memory;
};

// The kind's memory of a state, made empty when the state holds none (or
// another kind's).
template <class T>
T& widget_memory(Widget_State& st) {
  if (T* m = std::get_if<T>(&st.memory)) return *m;
  return st.memory.emplace<T>();
}
// Closes the popup the state's memory keeps open, if its kind keeps one.
inline void widget_close_popup(Widget_State& st) {
  std::visit(
      [](auto& m) {
        if constexpr (Has_Open_Flag<std::remove_cvref_t<decltype(m)>>) m.open = false;
      },
      st.memory);
}
// Read-only: an empty memory when the state holds none of this type.
template <class T>
const T& widget_memory(const Widget_State& st) {
  static const T empty{};
  const T* m = std::get_if<T>(&st.memory);
  return m ? *m : empty;
}

namespace widget_detail {
// One object per type: its address tells the types of application memory apart.
template <class T>
inline constexpr char app_memory_type = 0;
}  // namespace widget_detail

// The application's record of type T in the state, made afresh when the
// state holds none (or another type's).
template <class T>
T& widget_app_memory(Widget_State& st) {
  const void* type = &widget_detail::app_memory_type<T>;
  if (auto* m = std::get_if<App_Memory>(&st.memory); m && m->type == type) return *static_cast<T*>(m->record.get());
  App_Memory& m = st.memory.emplace<App_Memory>();
  m.type = type;
  m.record = std::make_shared<T>();
  return *static_cast<T*>(m.record.get());
}
// Read-only: an empty record when the state holds none of this type.
template <class T>
const T& widget_app_memory(const Widget_State& st) {
  static const T empty{};
  const auto* m = std::get_if<App_Memory>(&st.memory);
  return m && m->type == &widget_detail::app_memory_type<T> ? *static_cast<const T*>(m->record.get()) : empty;
}

struct Active_Drag {
  bool active = false;
  Widget_ID source_id = 0;
  std::string payload_kind;
  uint64_t payload_id = 0;
  Vec2 start_pos;
  Vec2 grab_offset;
  View visual;  // supplied anew every frame (arena memory)
  bool visual_valid = false;
  std::string export_mime;
  std::vector<uint8_t> export_data;
  bool promoted = false;
  bool need_icon = false;
  std::vector<uint8_t> icon_px;
  int icon_w = 0, icon_h = 0;
};

struct Widget_Store {
  std::unordered_map<Widget_ID, Widget_State> states;
  Widget_ID auto_id = 0;
  uint64_t auto_id_scope = 0;
  Widget_ID focused_id = 0;
  // The modal layers open now (dialogs, context menus), in the order they
  // opened: the last one holds the keyboard.
  std::vector<Widget_ID> modal_layers;
  bool wants_text_input = false;
  // The widget that handles Tab itself while it has the keyboard (a code
  // editor indents with it), named by its view in each frame it is built:
  // the next frame's Tab traversal leaves the focus with it.
  Widget_ID keeps_tab_id = 0;
  Cursor_Shape wants_cursor = Cursor_Shape::Default;
  Widget_ID pointer_capture_id = 0;
  uint64_t pointer_capture_frame = 0;
  Active_Drag drag;
  bool wants_dragout = false;
  uint64_t frame = 1;
  // The latest frame anything was painted in (0: none yet).
  uint64_t paint_frame = 0;
  std::vector<Focusable_Entry> focusables;
  Rect modal_rect;
  Rect modal_rect_prev;
  std::vector<Rect> overlay_rects;
  std::vector<Rect> overlay_rects_prev;
  int inside_overlay_depth = 0;
  std::vector<Scroll_Rect> scroll_rects;
  std::vector<Scroll_Rect> scroll_rects_prev;
  int64_t next_frame_deadline_ns = 0;
  // The popups queued while this window's tree is painted; painted and
  // emptied by render_overlays. Kept here, with the rest of the per-window
  // painting state, so the renderer's target needs no view types.
  std::vector<Overlay_Entry> overlays;
  // The pointer position of this pass, used by widget_hovered.
  Vec2 mouse_pos;
};

void widget_store_init(Widget_Store& store);
void widget_store_destroy(Widget_Store& store);

// The state of id in place, reset when it was made for another kind or was
// not kept in the previous frame, and kept alive for the next frame. This is
// how widgets reach their memory: no copy in or out. The reference stays
// valid for the frame (until the store's bookkeeping evicts states). *fresh,
// when given, tells whether the state starts afresh (new or just reset).
Widget_State& widget_use(Widget_Store& store, Widget_ID id, Widget_Kind kind, bool* fresh = nullptr);
// A copy of the state of id, reset (and stored at once) like widget_use;
// unlike it, the state is kept alive only once widget_set stores it back.
Widget_State widget_get(Widget_Store& store, Widget_ID id, Widget_Kind kind);
// Stores the state and keeps it alive for the next frame.
void widget_set(Widget_Store& store, Widget_ID id, Widget_State state);
void widget_make_focusable(Widget_Store& store, Widget_ID id, int tab_index = 0);
void widget_stamp_overlay_rect(Widget_Store& store, Rect rect);
// Called by the painter for every widget it paints. clip is the innermost
// clip rectangle in force (zero when none).
void widget_record_rect(Widget_Store& store, Widget_ID id, Rect rect, Rect clip);
// Whether the state's widget was painted in the latest painted frame: its
// last_rect is where it is on screen now, not where it was before it went.
bool widget_painted_last(const Widget_Store& store, const Widget_State& state);
// Whether the pointer is over the widget as it was painted last frame, taking
// pointer capture, clips, a modal dialog and overlays into account.
bool widget_hovered(const Widget_Store& store, Widget_ID id, Vec2 mouse);
inline bool widget_hovered(const Widget_Store& store, Widget_ID id) {
  return widget_hovered(store, id, store.mouse_pos);
}
// A generated identity (bit 63 set), stable while the same widgets are built
// in the same order.
Widget_ID widget_auto_id(Widget_Store& store);
// FNV-1a of a text with bit 63 set: identities that applications derive from
// names.
Widget_ID widget_id_from_text(std::string_view text);
// Asks the run loop for a frame no later than at_ns (keeps an earlier one).
void widget_request_frame_at(Widget_Store& store, int64_t at_ns);

void link_rects_stamp(Widget_Store& store, Widget_ID id, std::span<const Link_Rect> links);
void drag_end(Widget_Store& store);  // ends an active drag, freeing its parts

// What the per-frame bookkeeping reads of one pass's input. The flags that
// the bookkeeping consumes (Escape during a drag, a left press filtered by a
// modal dialog) are cleared in place so the caller can copy them back.
struct Frame_Input {
  Vec2 mouse_pos;
  bool tab_pressed = false;
  bool shift_held = false;
  bool escape_pressed = false;
  bool left_pressed = false;
  bool left_released = false;
  bool left_down = false;
};

// The bookkeeping the run loop does for a window before its view is built:
// focus loss on a widget no longer built, Tab traversal, frame start,
// eviction, focus loss on a click elsewhere, drag upkeep and the modal click
// filter, in that order.
void widget_store_begin_frame(Widget_Store& store, Frame_Input& in);
void widget_advance_focus(Widget_Store& store, bool shift);
// Clears the focus when the frame just built (store.frame, before the next
// frame starts) neither kept the focused widget alive nor painted it. A
// frame that painted nothing (the window could not draw) changes nothing.
void widget_drop_unbuilt_focus(Widget_Store& store);
// Whether id was kept alive or painted in this frame or the previous one:
// the widget is still being built.
bool widget_alive(const Widget_Store& store, Widget_ID id);
void widget_store_evict_stale(Widget_Store& store);

// Every 600 frames states not stored for more than 7200 frames are evicted.
inline constexpr uint64_t WIDGET_EVICT_EVERY = 600;
inline constexpr uint64_t WIDGET_EVICT_AGE = 7200;

// Ctx-shaped helpers: any context with `widgets` (Widget_Store*) works.
template <class C>
Widget_State& widget_use(C* ctx, Widget_ID id, Widget_Kind kind) {
  return widget_use(*ctx->widgets, id, kind);
}
template <class C>
Widget_State widget_get(C* ctx, Widget_ID id, Widget_Kind kind) {
  return widget_get(*ctx->widgets, id, kind);
}
template <class C>
void widget_set(C* ctx, Widget_ID id, Widget_State state) {
  widget_set(*ctx->widgets, id, std::move(state));
}
template <class C>
bool widget_hovered(C* ctx, Widget_ID id) {
  return widget_hovered(*ctx->widgets, id);
}
template <class C>
void widget_make_focusable(C* ctx, Widget_ID id, int tab_index = 0) {
  widget_make_focusable(*ctx->widgets, id, tab_index);
}

}  // namespace orvel
