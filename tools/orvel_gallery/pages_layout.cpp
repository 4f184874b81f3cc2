// Gallery pages of the layout views: stacks with every alignment, flex
// shares with a minimum size, wrapping rows, a scroll container with its bar
// and split panes.
#include <cstdio>

#include "gallery.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/scroll.h"

namespace gallery {
namespace {

// A width or height of 0 leaves that side to the parent: the last box of the cross alignment
// sample passes a width of 0 so that Stretch decides it.
View swatch(float w, float h, Color c, float radius = 4) {
  View_Rect r;
  r.size = Vec2{w, h};
  r.color = c;
  r.radius = radius;
  return r;
}

// Stretch passes the column's width on to the body. band() depends on this, because its row sets
// no width of its own and would otherwise have no free space to distribute.
View labelled(Ctx<Gallery_Msg>* ctx, std::string_view caption, View body) {
  const Theme& th = *ctx->theme;
  return col({gallery_text(ctx, caption, th.font_sm, th.fg_muted), body}, th.spacing_xs, 0, 0, 0, Main_Align::Start,
             Cross_Align::Stretch);
}

// The swatches take 130 together, plus two gaps and the padding. The alignments can be told apart
// only when the row is wider than that.
View band(Ctx<Gallery_Msg>* ctx, Main_Align align) {
  const Theme& th = *ctx->theme;
  return row({swatch(40, 24, th.primary), swatch(60, 24, th.success), swatch(30, 24, th.warning)}, th.spacing_sm,
             th.spacing_xs, 0, 0, align, Cross_Align::Center, th.surface, th.radius_sm);
}

// Builds a cell 28 high with no fixed width, so the width comes from the flex share. The minimum
// is set afterwards through as<View_Flex>(), which relies on flex() returning a view that holds a
// View_Flex.
View flex_cell(Ctx<Gallery_Msg>* ctx, std::string_view text, Color c, float weight, float min_main) {
  const Theme& th = *ctx->theme;
  View body = row({gallery_text(ctx, text, th.font_sm, th.on_primary)}, 0, th.spacing_xs, 0, 28, Main_Align::Center,
                  Cross_Align::Center, c, th.radius_sm);
  View f = flex(body, weight);
  f.as<View_Flex>()->min_main = min_main;
  return f;
}

View stacks_page(const Gallery_State&, Ctx<Gallery_Msg>* ctx) {
  const Theme& th = *ctx->theme;
  View aligns =
      col({labelled(ctx, "Start", band(ctx, Main_Align::Start)), labelled(ctx, "Center", band(ctx, Main_Align::Center)),
           labelled(ctx, "End", band(ctx, Main_Align::End)),
           labelled(ctx, "Space between", band(ctx, Main_Align::Space_Between)),
           labelled(ctx, "Space around", band(ctx, Main_Align::Space_Around))},
          th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
  // In the first sample the fixed 100 and the gaps come off first, and the rest is split 1 : 3, so
  // 400 left over gives 100 and 300. In the second, three equal shares of 500 would be under 167
  // each, below the minimum of 220. The first cell is therefore held at 220 and the other two
  // split the remaining 280 less the gaps, under 140 each. The extra outer row takes the stretch
  // from labelled(), so the inner row can stay 500 wide.
  View flexes = col(
      {labelled(ctx, "Weights 1 : 3 beside a fixed 100",
                row({row({gallery_text(ctx, "fixed", th.font_sm)}, 0, 0, 100, 28, Main_Align::Center,
                         Cross_Align::Center, th.elevated, th.radius_sm),
                     flex_cell(ctx, "1", th.primary, 1, 0), flex_cell(ctx, "3", th.success, 3, 0)},
                    th.spacing_xs)),
       labelled(ctx, "In 500: min_main 220 keeps the first 220 wide, the others share the rest",
                row({row({flex_cell(ctx, "weight 1, min 220", th.primary, 1, 220),
                          flex_cell(ctx, "weight 1", th.warning, 1, 0), flex_cell(ctx, "weight 1", th.danger, 1, 0)},
                         th.spacing_xs, 0, 500)}))},
      th.spacing_md, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
  // Each box is a fixed 70 by 90 with a padding of 4, which leaves a swatch of 50 by 20 room to
  // move on both axes. The last swatch has no width, so Stretch gives it 70 - 2 * 4 = 62.
  View cross =
      row({col({swatch(50, 20, th.primary)}, 0, 4, 70, 90, Main_Align::Start, Cross_Align::Start, th.surface),
           col({swatch(50, 20, th.primary)}, 0, 4, 70, 90, Main_Align::Center, Cross_Align::Center, th.surface),
           col({swatch(50, 20, th.primary)}, 0, 4, 70, 90, Main_Align::End, Cross_Align::End, th.surface),
           col({swatch(0, 20, th.primary)}, 0, 4, 70, 90, Main_Align::Start, Cross_Align::Stretch, th.surface)},
          th.spacing_sm);
  return col({gallery_text(ctx, "Stacks and flex", th.font_lg), aligns, flexes,
              labelled(ctx, "Cross alignment: start, centre, end, stretch", cross)},
             th.spacing_md, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

View wrap_page(const Gallery_State&, Ctx<Gallery_Msg>* ctx) {
  const Theme& th = *ctx->theme;
  static const char* words[] = {"scene",   "node",      "sprite", "tilemap",   "camera", "audio",
                                "physics", "script",    "shader", "particles", "light",  "path",
                                "timer",   "animation", "input",  "theme",     "font",   "layer"};
  std::vector<View> chips;
  for (const char* w : words)
    chips.push_back(row({gallery_text(ctx, w, th.font_sm)}, 0, th.spacing_xs, 0, 0, Main_Align::Start,
                        Cross_Align::Center, th.elevated, th.radius_full));
  std::vector<View> boxes;
  // Sizes come from the index, not from a random source, so each build gives the same boxes and
  // the wrapping holds still between frames. Widths run from 30 to 99 and heights from 20 to 49:
  // box 0 is 30 by 20, box 1 is 67 by 33, box 2 is 34 by 46.
  for (int i = 0; i < 14; i++)
    boxes.push_back(
        swatch(30.0f + float((i * 37) % 70), 20.0f + float((i * 13) % 30), i % 2 ? th.primary : th.success));
  // The captions repeat the widths and the line gap as plain text, so a change to the wrap_row()
  // arguments needs the same change in the caption.
  return col({gallery_text(ctx, "Wrap rows", th.font_lg),
              labelled(ctx, "Chips wrapping at 420",
                       wrap_row(chips, th.spacing_xs, th.spacing_xs, th.spacing_sm, 420, th.surface, th.radius_md)),
              labelled(ctx, "Mixed heights, top-aligned per line, 8 between lines",
                       wrap_row(boxes, 6, 8, 8, 360, th.surface, th.radius_md))},
             th.spacing_md);
}

View scroll_split_page(const Gallery_State&, Ctx<Gallery_Msg>* ctx) {
  const Theme& th = *ctx->theme;
  std::vector<View> rows;
  for (int i = 0; i < 40; i++) {
    // The buffer is reused on each turn of the loop, so the text goes through temp_string() before
    // a view refers to it. The longest line is 27 characters and fits with its terminator.
    char line[48];
    std::snprintf(line, sizeof line, "Row %02d of the scrolled list", i + 1);
    rows.push_back(
        row({swatch(12, 12, i % 3 ? th.primary : th.warning, 6), gallery_text(ctx, temp_string(line), th.font_sm)},
            th.spacing_sm, th.spacing_xs, 0, 0, Main_Align::Start, Cross_Align::Center, i % 2 ? th.surface : Color{},
            th.radius_sm));
  }
  // The 40 rows are at least 12 high each, with 39 gaps of 2 between them, so the list is at least
  // 558 high. That is well over the 260 of the viewport, and there is always something to scroll.
  View list = col(rows, 2, th.spacing_xs, 0, 0, Main_Align::Start, Cross_Align::Stretch);
  View sc = scroll(ctx, Vec2{300, 260}, list, 0x5c0110, 40, th.border, th.fg_muted);

  View_Split sp;
  // A fixed id, so the split is the same widget from one build to the next.
  sp.id = 0x5b11 | (1ull << 63);
  sp.direction = Stack_Direction::Row;
  sp.first = view_box(col({gallery_text(ctx, "Left pane", th.font_base)}, 0, th.spacing_sm, 0, 0, Main_Align::Start,
                          Cross_Align::Start, th.surface));
  // The inner split fills the second pane of the outer one. Of the 380 width, 140 goes to the left
  // pane and 8 to the divider, which leaves 232 here. Of the 260 height, 90 goes to the top pane
  // and 8 to the divider, which leaves 162 for the bottom one.
  View_Split inner;
  inner.direction = Stack_Direction::Column;
  inner.first = view_box(col({gallery_text(ctx, "Top pane", th.font_base)}, 0, th.spacing_sm, 0, 0, Main_Align::Start,
                             Cross_Align::Start, th.elevated));
  inner.second = view_box(col({gallery_text(ctx, "Bottom pane", th.font_base)}, 0, th.spacing_sm, 0, 0,
                              Main_Align::Start, Cross_Align::Start, th.surface));
  inner.first_size = 90;
  inner.divider_thickness = 8;
  inner.color_divider = th.border;
  // Finish setting up inner before this line: sp refers to what view_box() returns, not to the
  // local variable.
  sp.second = view_box(inner);
  sp.first_size = 140;
  sp.divider_thickness = 8;
  sp.color_divider = th.border;
  View split_box = col({View(sp)}, 0, 0, 380, 260, Main_Align::Start, Cross_Align::Stretch);
  // Swaps the column's only child for the same split wrapped in flex. Stretch covers just the
  // cross axis, the width of 380; the flex share is what makes the split take the full height of
  // 260. Index 0 is valid because the column was built with one child, and sp must be complete by
  // the line above.
  split_box.as<View_Stack>()->children[0] = flex(View(sp), 1);
  return col({gallery_text(ctx, "Scroll and split panes", th.font_lg),
              row({labelled(ctx, "Scroll (wheel or drag the bar)", sc),
                   labelled(ctx, "Split: side by side, then stacked", split_box)},
                  th.spacing_lg)},
             th.spacing_md);
}

}  // namespace

GALLERY_PAGE("Stacks", 10, stacks_page);
GALLERY_PAGE("Wrap rows", 11, wrap_page);
GALLERY_PAGE("Scroll & split", 12, scroll_split_page);

}  // namespace gallery
