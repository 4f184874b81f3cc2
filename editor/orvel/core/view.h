// The view tree: one plain value per frame describing a whole window. The
// tree is built in the per-frame temporary arena (core/temp_arena.h), measured and
// painted once, and dropped when the arena is reset; nothing in it is kept.
// `View` is a std::variant whose index is the view kind's tag (0 = no view).
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <variant>

#include "orvel/core/types.h"

namespace orvel {

struct Renderer;
struct Widget_Store;

using Widget_ID = uint64_t;

enum class Stack_Direction : uint8_t { Row, Column };
enum class Main_Align : uint8_t { Start, Center, End, Space_Between, Space_Around };
// Also the horizontal alignment of text and button labels; Stretch acts as
// Start for text and as Center for button labels.
enum class Cross_Align : uint8_t { Start, Center, End, Stretch };
enum class Text_Overflow : uint8_t { Visible, Clip, Ellipsis };
enum class Image_Fit : uint8_t { Fill, Contain, Cover, None };
enum class Overlay_Placement : uint8_t { Below, Above };
enum class Toast_Anchor : uint8_t { Top_Left, Top_Center, Top_Right, Bottom_Left, Bottom_Center, Bottom_Right };
enum class Text_Weight : uint8_t { Regular, Bold };
enum class Mark_Style : uint8_t { Squiggle, Underline, Highlight };
enum class Cursor_Shape : uint8_t {
  Default,
  Pointer,
  Text,
  Crosshair,
  Move,
  NS_Resize,
  EW_Resize,
  NWSE_Resize,
  NESW_Resize,
  Not_Allowed
};

struct View_Rect;
struct View_Gradient_Rect;
struct View_Text;
struct View_Stack;
struct View_Wrap_Row;
struct View_Clip;
struct View_Spacer;
struct View_Flex;
struct View_Button;
struct View_Text_Input;
struct View_Checkbox;
struct View_Radio;
struct View_Toggle;
struct View_Slider;
struct View_Progress;
struct View_Scroll;
struct View_Overlay;
struct View_Select;
struct View_Tooltip;
struct View_Zone;
struct View_Dialog;
struct View_Image;
struct View_Split;
struct View_Link;
struct View_Toast;
struct View_Deferred;
struct View_Canvas;
struct View_Spinner;
struct View_Rich_Text;
struct View_Opacity;

// Containers refer to children by pointer or span into the arena, so every
// record is a small trivially copyable value.
struct View;

// ---- text records carried by views ----

struct Text_Span {
  std::string_view str;
  Color color;  // alpha 0: the view's base colour
  float size = 0;
  Font font = 0;  // 0: chosen from weight and italic
  Text_Weight weight = Text_Weight::Regular;
  bool italic = false;
  Color bg;  // alpha > 0 paints a highlight behind the span
  bool underline = false, strike = false;
  std::string_view link;  // non-empty: the span is a link target
};

struct Rich_Segment {
  int span_idx = 0;
  int byte_start = 0, byte_end = 0;
  float x_offset = 0, width = 0;
};

struct Rich_Line {
  std::span<const Rich_Segment> segments;
  float width = 0, ascent = 0, height = 0;
};

struct Text_Mark {
  int start = 0, end = 0;
  Mark_Style style = Mark_Style::Squiggle;
  Color color;
};

struct Text_Style {
  int start = 0, end = 0;
  Color color;
  Text_Weight weight = Text_Weight::Regular;
  bool italic = false;
  Font font = 0;
  float size = 0;
};

struct Visual_Line {
  int start = 0, end = 0;
  bool consume_space = false;
};

struct Vec2 {
  float x = 0, y = 0;
  bool operator==(const Vec2&) const = default;
};

// ---- the records of the 30 kinds ----

struct View_Rect {
  Vec2 size;  // an axis that is 0 takes the allotted size
  Color color;
  float radius = 0;
};

struct View_Gradient_Rect {
  Vec2 size;
  Color c_tl, c_tr, c_br, c_bl;
  float radius = 0;
};

struct View_Text {
  std::string_view str;
  Color color;
  float size = 0;
  Font font = 0;
  float max_width = 0;  // > 0: wrap into lines of at most this width
  Text_Overflow overflow = Text_Overflow::Visible;
  Cross_Align align = Cross_Align::Start;
  Widget_ID id = 0;
  bool selectable = false;
  int sel_start = 0, sel_end = 0;  // byte offsets, either order
  bool focused = false;
  Color color_selection;
};

struct View_Stack {
  Stack_Direction direction = Stack_Direction::Row;
  float spacing = 0, padding = 0;
  float width = 0, height = 0;  // > 0: fixed size on that axis
  Main_Align main_align = Main_Align::Start;
  Cross_Align cross_align = Cross_Align::Start;
  Color bg;
  float radius = 0;
  float shadow = 0;    // > 0: blur of a drop shadow
  Color shadow_color;  // alpha 0: black at 0.28
  float shadow_y = 0;
  std::span<View> children;
};

struct View_Wrap_Row {
  float spacing = 0, line_spacing = 0, padding = 0;
  float width = 0;  // > 0: wrap width used when measuring
  Color bg;
  float radius = 0;
  std::span<View> children;
};

struct View_Clip {
  Vec2 size;
  View* child = nullptr;
};

struct View_Spacer {
  float size = 0;
};

struct View_Flex {
  float weight = 0;
  float min_main = 0;  // > 0: smallest main-axis size
  View* child = nullptr;
  // Takes no share of the free space: the child keeps its own size while the
  // stack has room and gives way, down to nothing, when the children overrun
  // the stack (the weight is not used).
  bool shrink = false;
};

struct View_Button {
  Widget_ID id = 0;
  std::string_view label;
  Color color, fg, color_focus;
  float radius = 0;
  Vec2 padding;
  float font_size = 0;
  float width = 0;  // 0: fit the label
  Cross_Align text_align = Cross_Align::Start;
  Text_Overflow overflow = Text_Overflow::Visible;
  bool hover = false, pressed = false, focused = false;
};

struct View_Text_Input {
  Widget_ID id = 0;
  std::string_view text, placeholder;
  Color color_bg, color_fg, color_placeholder, color_border, color_border_idle, color_caret, color_selection,
      color_track, color_thumb;
  float radius = 0;
  Vec2 padding;
  float font_size = 0;
  Font font = 0;
  float width = 0, height = 0;
  bool focused = false;
  int cursor_pos = 0, selection_anchor = 0;
  bool multiline = false;
  float scroll_y = 0, content_h = 0, line_spacing = 0;
  std::span<const Visual_Line> visual_lines;
  std::span<const Text_Mark> marks;
  std::span<const Text_Style> styles;
  std::span<const float> line_tops, line_ascents;
  bool invalid = false, sb_hover = false, sb_dragging = false, show_clear = false, clear_hovered = false,
       chevron = false;
};

struct View_Checkbox {
  Widget_ID id = 0;
  bool checked = false;
  std::string_view label;
  Color color_box, color_fill, color_check, color_border, color_focus, color_fg;
  float font_size = 0, box_size = 0, gap = 0;
  bool hover = false, pressed = false, focused = false;
};

struct View_Radio {
  Widget_ID id = 0;
  bool selected = false;
  std::string_view label;
  Color color_bg, color_dot, color_border, color_focus, color_fg;
  float font_size = 0, box_size = 0, gap = 0;
  bool hover = false, pressed = false, focused = false;
};

struct View_Toggle {
  Widget_ID id = 0;
  bool on = false;
  std::string_view label;
  Color color_off, color_on, color_knob, color_focus, color_fg;
  float font_size = 0, track_w = 0, track_h = 0, knob_pad = 0, gap = 0;
  bool hover = false, pressed = false, focused = false;
};

struct View_Slider {
  Widget_ID id = 0;
  float value = 0, min_value = 0, max_value = 0;
  Color color_track, color_fill, color_thumb, color_focus;
  float track_h = 0, thumb_r = 0, width = 0, height = 0;
  bool dragging = false, focused = false;
};

struct View_Progress {
  float value = 0;  // 0..1
  Color color_bg, color_fill;
  float radius = 0;
  float width = 0;  // 0: the allotted width
  float height = 0;
  float chip = 0;  // > 0: running segment of this length (fraction of the bar)
  float chip_pos = 0;
};

struct View_Scroll {
  Widget_ID id = 0;
  Vec2 size;  // 0 per axis: allotted
  View* content = nullptr;
  float offset_y = 0, wheel_step = 0;
  Color track_color, thumb_color;
  bool hover_thumb = false, dragging = false;
};

struct View_Overlay {
  Rect anchor;
  Overlay_Placement placement = Overlay_Placement::Below;
  Vec2 offset;
  View* child = nullptr;
  float opacity = 0;  // 0: fully opaque
  bool no_shadow = false;
  bool pin = false;  // place exactly at anchor + offset
};

struct View_Select {
  Widget_ID id = 0;
  std::string_view value, placeholder;
  Color color_bg, color_fg, color_placeholder, color_border, color_focus, color_caret;
  float radius = 0;
  Vec2 padding;
  float font_size = 0;
  float width = 0;  // 0: 160 when measured
  bool open = false, hover = false, focused = false;
};

struct View_Tooltip {
  Widget_ID id = 0;
  View* child = nullptr;
  std::string_view text;  // lines separated by line feeds
  bool show = false;
  Color color_bg, color_fg;
  float radius = 0;
  Vec2 padding;
  float font_size = 0;
  float shadow = 0;  // shadow radius of the popup; negative: use radius
};

struct View_Zone {
  Widget_ID id = 0;
  View* child = nullptr;
};

struct View_Dialog {
  Widget_ID id = 0;
  bool open = false;
  View* child = nullptr;
  Color color_scrim, color_bg, color_border;
  float radius = 0, padding = 0;
  float max_width = 0;  // > 0: upper bound of the card width
  float width = 0;      // > 0: card width
};

struct View_Image {
  std::string_view path;  // image cache key
  Vec2 size;              // 0 per axis: allotted
  Image_Fit fit = Image_Fit::Fill;
  Color tint;
  float radius = 0, border = 0;
  Color border_color;
};

struct View_Split {
  Widget_ID id = 0;
  Stack_Direction direction = Stack_Direction::Row;  // Row: side by side
  View* first = nullptr;
  View* second = nullptr;
  float first_size = 0, divider_thickness = 0;
  Color color_divider, color_divider_hover, color_divider_pressed;
  bool hover = false, pressed = false;
};

struct View_Link {
  Widget_ID id = 0;
  std::string_view label;
  Color color, color_hover, color_focus;
  float font_size = 0;
  bool underline = false, hover = false, focused = false;
};

struct View_Toast {
  bool visible = false;
  View* child = nullptr;
  Toast_Anchor anchor = Toast_Anchor::Top_Left;
  float margin = 0;
};

using Deferred_Trampoline = View (*)(void* ctx, void* data, void* build_raw, Vec2 size);
struct View_Deferred {
  void* ctx = nullptr;
  void* data = nullptr;
  void* build_raw = nullptr;
  Deferred_Trampoline trampoline = nullptr;
  Vec2 min;  // measured size
};

using Canvas_Draw = void (*)(void* user, const Canvas_Painter& painter);
struct View_Canvas {
  Widget_ID id = 0;
  void* user = nullptr;
  Canvas_Draw draw = nullptr;
  Vec2 size;
  Vec2 min;  // used per axis where size is 0
  Cursor_Shape cursor = Cursor_Shape::Default;
};

struct View_Spinner {
  float size = 0;  // diameter
  Color color;
  float phase = 0;  // fraction of a turn
};

struct View_Rich_Text {
  std::span<const Text_Span> spans;
  std::span<const Rich_Line> lines;
  Color base;
  float size = 0;  // 0: 14
  Font font = 0;
  float max_width = 0;
  Widget_ID id = 0;
  bool selectable = false;
  int sel_start = 0, sel_end = 0;  // over the concatenated span texts
  bool focused = false;
  Color color_selection;
};

struct View_Opacity {
  float factor = 0;
  View* child = nullptr;
};

using View_Variant = std::variant<std::monostate, View_Rect, View_Gradient_Rect, View_Text, View_Stack, View_Wrap_Row,
                                  View_Clip, View_Spacer, View_Flex, View_Button, View_Text_Input, View_Checkbox,
                                  View_Radio, View_Toggle, View_Slider, View_Progress, View_Scroll, View_Overlay,
                                  View_Select, View_Tooltip, View_Zone, View_Dialog, View_Image, View_Split, View_Link,
                                  View_Toast, View_Deferred, View_Canvas, View_Spinner, View_Rich_Text, View_Opacity>;

// The view kind tags: the variant index of each record.
enum class View_Kind : uint8_t {
  None,
  Rect,
  Gradient_Rect,
  Text,
  Stack,
  Wrap_Row,
  Clip,
  Spacer,
  Flex,
  Button,
  Text_Input,
  Checkbox,
  Radio,
  Toggle,
  Slider,
  Progress,
  Scroll,
  Overlay,
  Select,
  Tooltip,
  Zone,
  Dialog,
  Image,
  Split,
  Link,
  Toast,
  Deferred,
  Canvas,
  Spinner,
  Rich_Text,
  Opacity
};

struct View : View_Variant {
  using View_Variant::View_Variant;
  using View_Variant::operator=;
  View() = default;
  View_Kind kind() const { return static_cast<View_Kind>(index()); }
  template <class T>
  T* as() {
    return std::get_if<T>(this);
  }
  template <class T>
  const T* as() const {
    return std::get_if<T>(this);
  }
};

static_assert(std::is_trivially_destructible_v<View>);
static_assert(std::variant_size_v<View_Variant> == 31);

// A popup queued while painting and painted after the root (paint/overlay.cpp).
struct Overlay_Entry {
  Vec2 origin, size;
  View child;
  float shadow_radius = 0;  // 0: no shadow
  float opacity = 0;        // <= 0: skipped
};

// ---- builders: children are copied into the calling thread's arena ----

// One copy of v in the arena (null when the arena is exhausted).
View* view_box(const View& v);
// A copy of the children in the arena (empty when the arena is exhausted).
std::span<View> view_children(std::span<const View> children);

View col(std::span<const View> children, float spacing = 0, float padding = 0, float width = 0, float height = 0,
         Main_Align main_align = Main_Align::Start, Cross_Align cross_align = Cross_Align::Start, Color bg = {},
         float radius = 0, Color shadow_color = {});
View row(std::span<const View> children, float spacing = 0, float padding = 0, float width = 0, float height = 0,
         Main_Align main_align = Main_Align::Start, Cross_Align cross_align = Cross_Align::Start, Color bg = {},
         float radius = 0, Color shadow_color = {});
inline View col(std::initializer_list<View> children, float spacing = 0, float padding = 0, float width = 0,
                float height = 0, Main_Align main_align = Main_Align::Start,
                Cross_Align cross_align = Cross_Align::Start, Color bg = {}, float radius = 0,
                Color shadow_color = {}) {
  return col(std::span<const View>(children.begin(), children.size()), spacing, padding, width, height, main_align,
             cross_align, bg, radius, shadow_color);
}
inline View row(std::initializer_list<View> children, float spacing = 0, float padding = 0, float width = 0,
                float height = 0, Main_Align main_align = Main_Align::Start,
                Cross_Align cross_align = Cross_Align::Start, Color bg = {}, float radius = 0,
                Color shadow_color = {}) {
  return row(std::span<const View>(children.begin(), children.size()), spacing, padding, width, height, main_align,
             cross_align, bg, radius, shadow_color);
}
View wrap_row(std::span<const View> children, float spacing = 0, float line_spacing = 0, float padding = 0,
              float width = 0, Color bg = {}, float radius = 0);
inline View wrap_row(std::initializer_list<View> children, float spacing = 0, float line_spacing = 0, float padding = 0,
                     float width = 0, Color bg = {}, float radius = 0) {
  return wrap_row(std::span<const View>(children.begin(), children.size()), spacing, line_spacing, padding, width, bg,
                  radius);
}
View flex(const View& child, float weight = 1);
// A child that keeps its own size while the stack has room and gives way
// when the stack's children overrun it: of several, the largest gives way
// first, and alike ones evenly. One given no room is not painted.
View shrink(const View& child);
View clip(Vec2 size, const View& child);
View overlay(Rect anchor, const View& child, Vec2 offset = {}, float opacity = 0, bool no_shadow = false,
             bool pin = false);

// The identity of tab i of a tab strip whose identity is base.
Widget_ID tab_id(Widget_ID base, int i);

}  // namespace orvel
