// Container builders: children are copied into the calling thread's arena so
// callers can keep their own arrays on the stack.
#include "orvel/core/temp_arena.h"
#include "orvel/core/view.h"

namespace orvel {

// The copy is shallow: pointers, spans and string views inside v still refer to the caller's
// storage, which must last until the tree is painted. View is trivially destructible, so
// temp_array registers no finalizer and temp_reset simply drops the copy.
View* view_box(const View& v) {
  View* p = temp_array<View>(1);
  if (p) *p = v;
  return p;
}

// The result is valid until this thread's next temp_reset. A braced list passed to col or row
// needs the copy, because its backing array dies with the calling expression, before the tree is
// measured.
std::span<View> view_children(std::span<const View> children) {
  if (children.empty()) return {};
  View* a = temp_array<View>(children.size());
  if (!a) return {};  // built with no children
  for (size_t i = 0; i < children.size(); i++) a[i] = children[i];
  return {a, children.size()};
}

namespace {

View stack(Stack_Direction dir, std::span<const View> children, float spacing, float padding, float width, float height,
           Main_Align main_align, Cross_Align cross_align, Color bg, float radius, Color shadow_color) {
  View_Stack s;
  s.direction = dir;
  s.spacing = spacing;
  s.padding = padding;
  s.width = width;
  s.height = height;
  s.main_align = main_align;
  s.cross_align = cross_align;
  s.bg = bg;
  s.radius = radius;
  s.shadow_color = shadow_color;
  s.children = view_children(children);
  return s;
}

}  // namespace

View col(std::span<const View> children, float spacing, float padding, float width, float height, Main_Align main_align,
         Cross_Align cross_align, Color bg, float radius, Color shadow_color) {
  return stack(Stack_Direction::Column, children, spacing, padding, width, height, main_align, cross_align, bg, radius,
               shadow_color);
}

View row(std::span<const View> children, float spacing, float padding, float width, float height, Main_Align main_align,
         Cross_Align cross_align, Color bg, float radius, Color shadow_color) {
  return stack(Stack_Direction::Row, children, spacing, padding, width, height, main_align, cross_align, bg, radius,
               shadow_color);
}

View wrap_row(std::span<const View> children, float spacing, float line_spacing, float padding, float width, Color bg,
              float radius) {
  View_Wrap_Row w;
  w.spacing = spacing;
  w.line_spacing = line_spacing;
  w.padding = padding;
  w.width = width;
  w.bg = bg;
  w.radius = radius;
  w.children = view_children(children);
  return w;
}

View flex(const View& child, float weight) {
  View_Flex f;
  f.weight = weight;
  f.child = view_box(child);
  return f;
}

View shrink(const View& child) {
  View_Flex f;
  f.child = view_box(child);
  f.shrink = true;
  return f;
}

View clip(Vec2 size, const View& child) {
  View_Clip c;
  c.size = size;
  c.child = view_box(child);
  return c;
}

View overlay(Rect anchor, const View& child, Vec2 offset, float opacity, bool no_shadow, bool pin) {
  View_Overlay o;
  o.anchor = anchor;
  // A caller that wants Above changes placement on the returned value, for instance through
  // as<View_Overlay>().
  o.placement = Overlay_Placement::Below;
  o.offset = offset;
  o.child = view_box(child);
  o.opacity = opacity;
  o.no_shadow = no_shadow;
  o.pin = pin;
  return o;
}

// The multiplier is odd, so for one base, different i give different ids even after the top bit is
// forced on; that bit also keeps the id from being 0. The int64_t step sign-extends a negative i,
// and the unsigned sum may wrap. Base 5 with i = 0 gives 0x8000000000000005.
Widget_ID tab_id(Widget_ID base, int i) { return (base + uint64_t(int64_t(i)) * 0x3F58476D1CE4E5B9ull) | (1ull << 63); }

}  // namespace orvel
