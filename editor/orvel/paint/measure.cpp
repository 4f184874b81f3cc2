// Measuring views: the preferred size of any view, the height a view needs
// for an imposed width, and the height of a wrapping row. Pure: only text is
// measured and only scratch memory of the arena is used. There is no size
// cache; a nested stack is measured again by every ancestor that asks.
#include <algorithm>
#include <cstring>

#include "orvel/text/text.h"
#include "orvel/paint/paint.h"

namespace orvel {

namespace {

// The empty check comes first, as an empty view may hold a null data pointer, which memchr must
// not be given.
bool has_line_break(std::string_view s) {
  return !s.empty() && (std::memchr(s.data(), '\n', s.size()) || std::memchr(s.data(), '\r', s.size()));
}

// Three cases, in the order paint_text takes them. A wrapped text reports the whole max_width even
// when its lines are shorter: max_width 200, three lines of height 18 give {200, 54}. Otherwise
// the widest line between line breaks counts, or the one line there is.
Vec2 text_view_size(Renderer* r, const View_Text& t) {
  // The height of an empty string is the line height. paint_text steps its lines by the same
  // value, so the measured and the painted height agree.
  float lh = measure_text(r, "", t.size, t.font).h;
  if (t.max_width > 0) {
    auto lines = wrap_text(r, t.str, t.max_width, t.size, t.font);
    return {t.max_width, float(lines.size()) * lh};
  }
  if (has_line_break(t.str)) {
    auto lines = split_lines(t.str);
    float w = 0;
    for (std::string_view l : lines) w = std::max(w, measure_text(r, l, t.size, t.font).w);
    return {w, float(lines.size()) * lh};
  }
  Text_Size s = measure_text(r, t.str, t.size, t.font);
  return {s.w, s.h};
}

// Sums the children along the main axis and takes the largest across it. A column with padding 10,
// spacing 4 and children of 50x20 and 80x30 has main 54 and cross 80, so it measures {100, 74}. A
// positive width or height replaces the content's on that axis alone.
Vec2 stack_size(Renderer* r, const View_Stack& s) {
  // With both sides fixed the children need no measuring, which cuts the recursion short here.
  if (s.width > 0 && s.height > 0) return {s.width, s.height};
  bool column = s.direction == Stack_Direction::Column;
  float main = 0, cross = 0;
  size_t n = s.children.size();
  for (size_t i = 0; i < n; i++) {
    const View& c = s.children[i];
    Vec2 cs = view_size(r, &c);
    main += column ? cs.y : cs.x;
    // A spacer measures as a square, so counting it here would make a row with a spacer of 40 at
    // least 40 tall.
    if (c.kind() != View_Kind::Spacer) cross = std::max(cross, column ? cs.x : cs.y);
    if (i + 1 < n) main += s.spacing;
  }
  float p2 = 2 * s.padding;
  Vec2 content = column ? Vec2{cross + p2, main + p2} : Vec2{main + p2, cross + p2};
  return {s.width > 0 ? s.width : content.x, s.height > 0 ? s.height : content.y};
}

Vec2 label_size(Renderer* r, std::string_view label, float size) {
  Text_Size t = measure_text(r, label, size, 0);
  return {t.w, t.h};
}

// A checkbox or radio button: the box, and its label after a gap.
template <class Box>
Vec2 box_with_label_size(Renderer* r, const Box& c) {
  // Without a label the gap goes too, so a bare box is exactly box_size on each side.
  if (c.label.empty()) return {c.box_size, c.box_size};
  Vec2 t = label_size(r, c.label, c.font_size);
  return {c.box_size + c.gap + t.x, std::max(t.y, c.box_size)};
}

Vec2 child_size(Renderer* r, const View* child) { return child ? view_size(r, child) : Vec2{}; }

}  // namespace

// Fills lines greedily. It must break lines by the same test as paint_wrap_row, or the row is
// painted taller or shorter than the room it got. With avail 100, spacing 10 and three children 40
// wide, the second ends at 90 and fits, the third would end at 140 and opens line two.
float wrap_row_measure_height(Renderer* r, const View_Wrap_Row* v, float width) {
  float p = v->padding, s = v->spacing;
  float avail = std::max(0.0f, width - 2 * p);
  if (v->children.empty()) return 2 * p;
  // The first child opens a line untested, so one wider than the row still gets its line and no
  // empty line is counted before it.
  Vec2 first = view_size(r, &v->children[0]);
  float x = first.x, line_h = std::max(first.y, 0.0f), total = 0;
  int k = 1;
  for (size_t i = 1; i < v->children.size(); i++) {
    Vec2 c = view_size(r, &v->children[i]);
    if (x + s + c.x > avail) {
      total += line_h;
      k++;
      x = c.x;
      line_h = std::max(c.y, 0.0f);
    } else {
      x += s + c.x;
      line_h = std::max(line_h, c.y);
    }
  }
  // The loop adds a line's height when the next line opens, so the last line is added here. Line
  // spacing lies between lines, hence k - 1.
  return 2 * p + total + line_h + v->line_spacing * float(k - 1);
}

// Preferred size by kind, recursing through containers. Wrappers such as Flex, Zone and Opacity
// report their child's size, and a null view measures zero.
Vec2 view_size(Renderer* r, const View* v) {
  if (!v) return {};
  switch (v->kind()) {
    case View_Kind::None: return {};
    case View_Kind::Rect: return v->as<View_Rect>()->size;
    case View_Kind::Gradient_Rect: return v->as<View_Gradient_Rect>()->size;
    case View_Kind::Clip: return v->as<View_Clip>()->size;
    case View_Kind::Text: return text_view_size(r, *v->as<View_Text>());
    case View_Kind::Stack: return stack_size(r, *v->as<View_Stack>());
    case View_Kind::Wrap_Row: {
      const View_Wrap_Row& w = *v->as<View_Wrap_Row>();
      if (w.width > 0) return {w.width, wrap_row_measure_height(r, &w, w.width)};
      // Without a width of its own the row is measured as one unbroken line. The wrapped height
      // comes from view_height_for_width, once a width is imposed.
      float sum = 0, tall = 0;
      for (const View& c : w.children) {
        Vec2 cs = view_size(r, &c);
        sum += cs.x;
        tall = std::max(tall, cs.y);
      }
      size_t n = w.children.size();
      if (n > 1) sum += w.spacing * float(n - 1);
      return {sum + 2 * w.padding, tall + 2 * w.padding};
    }
    case View_Kind::Spacer: {
      float s = v->as<View_Spacer>()->size;
      return {s, s};
    }
    case View_Kind::Flex: return child_size(r, v->as<View_Flex>()->child);
    case View_Kind::Zone: return child_size(r, v->as<View_Zone>()->child);
    case View_Kind::Opacity: return child_size(r, v->as<View_Opacity>()->child);
    case View_Kind::Tooltip: return child_size(r, v->as<View_Tooltip>()->child);
    case View_Kind::Button: {
      const View_Button& b = *v->as<View_Button>();
      Vec2 t = label_size(r, b.label, b.font_size);
      // A width of zero means fit the label: a label 60 wide with padding.x 12 gives 84. The
      // height follows the label in either case.
      return {b.width != 0 ? b.width : t.x + 2 * b.padding.x, t.y + 2 * b.padding.y};
    }
    case View_Kind::Text_Input: {
      const View_Text_Input& t = *v->as<View_Text_Input>();
      return {t.width, t.height};
    }
    case View_Kind::Checkbox: return box_with_label_size(r, *v->as<View_Checkbox>());
    case View_Kind::Radio: return box_with_label_size(r, *v->as<View_Radio>());
    case View_Kind::Toggle: {
      const View_Toggle& c = *v->as<View_Toggle>();
      if (c.label.empty()) return {c.track_w, c.track_h};
      Vec2 t = label_size(r, c.label, c.font_size);
      return {c.track_w + t.x + c.gap, std::max(t.y, c.track_h)};
    }
    case View_Kind::Slider: {
      const View_Slider& s = *v->as<View_Slider>();
      return {s.width, s.height};
    }
    case View_Kind::Progress: {
      const View_Progress& p = *v->as<View_Progress>();
      return {p.width, p.height};
    }
    case View_Kind::Scroll: return v->as<View_Scroll>()->size;
    case View_Kind::Select: {
      const View_Select& s = *v->as<View_Select>();
      // No text is measured for a select: 160 stands in for a zero width, and the height comes
      // from the font size, not from a line height.
      return {s.width != 0 ? s.width : 160.0f, s.font_size + 2 * s.padding.y};
    }
    case View_Kind::Image: return v->as<View_Image>()->size;
    case View_Kind::Link: {
      const View_Link& l = *v->as<View_Link>();
      return label_size(r, l.label, l.font_size);
    }
    // The content does not exist yet: render_view builds it from the rectangle it is given, so min
    // is all that can be reported here.
    case View_Kind::Deferred: return v->as<View_Deferred>()->min;
    case View_Kind::Canvas: {
      const View_Canvas& c = *v->as<View_Canvas>();
      return {c.size.x != 0 ? c.size.x : c.min.x, c.size.y != 0 ? c.size.y : c.min.y};
    }
    case View_Kind::Spinner: {
      float s = v->as<View_Spinner>()->size;
      return {s, s};
    }
    case View_Kind::Rich_Text: {
      const View_Rich_Text& t = *v->as<View_Rich_Text>();
      float w = 0, h = 0;
      // Lines carry their finished widths and heights, so they are just added up. max_width can
      // widen the result but not narrow it: a line of 220 under a max_width of 200 still reports
      // 220.
      for (const Rich_Line& l : t.lines) {
        w = std::max(w, l.width);
        h += l.height;
      }
      if (t.max_width > 0 && t.max_width > w) w = t.max_width;
      return {w, h};
    }
    case View_Kind::Overlay:
    case View_Kind::Dialog:
    case View_Kind::Split:
    // A split reports zero as well: paint_split divides whatever rectangle it is given, so its
    // size has to come from the parent.
    case View_Kind::Toast: return {};
  }
  return {};
}

// Follows the width down through columns and wrappers to the wrapping rows, whose height depends
// on it. paint_stack uses it for the children of a stretched column.
float view_height_for_width(Renderer* r, const View* v, float w) {
  if (!v) return 0;
  switch (v->kind()) {
    case View_Kind::Stack: {
      const View_Stack& s = *v->as<View_Stack>();
      if (s.height > 0) return s.height;
      // The imposed width is not shared out among a row's children; the row keeps its preferred
      // height.
      if (s.direction == Stack_Direction::Row) return view_size(r, v).y;
      size_t n = s.children.size();
      // Must come before the spacing sum: n is unsigned, and n - 1 would wrap around to a huge
      // count.
      if (n == 0) return 2 * s.padding;
      float h = 2 * s.padding + s.spacing * float(n - 1);
      for (const View& c : s.children) {
        // Stretched children get the inner width, so 300 with padding 10 passes on 280. Others
        // keep their preferred width, as they do when painted.
        float cw = s.cross_align == Cross_Align::Stretch ? std::max(0.0f, w - 2 * s.padding) : view_size(r, &c).x;
        h += view_height_for_width(r, &c, cw);
      }
      return h;
    }
    case View_Kind::Wrap_Row: {
      const View_Wrap_Row& wr = *v->as<View_Wrap_Row>();
      return wrap_row_measure_height(r, &wr, wr.width > 0 ? wr.width : w);
    }
    case View_Kind::Clip: return v->as<View_Clip>()->size.y;
    case View_Kind::Flex: return view_height_for_width(r, v->as<View_Flex>()->child, w);
    case View_Kind::Zone: return view_height_for_width(r, v->as<View_Zone>()->child, w);
    case View_Kind::Opacity: return view_height_for_width(r, v->as<View_Opacity>()->child, w);
    case View_Kind::Tooltip: return view_height_for_width(r, v->as<View_Tooltip>()->child, w);
    // Text ends up here too: it wraps at its own max_width, not at w.
    default: return view_size(r, v).y;
  }
}

}  // namespace orvel
