// Gallery pages of feedback and popups: spinner and progress bars, a tooltip,
// a popup menu overlay, toasts, and a modal dialog over its scrim.
#include "gallery.h"
#include "orvel/core/clock.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace gallery {
namespace {

// A radius of half the side turns a square into a dot, as the toast does with 10, 10 and 5.
View swatch(float w, float h, Color c, float radius = 4) {
  View_Rect r;
  r.size = Vec2{w, h};
  r.color = c;
  r.radius = radius;
  return r;
}

// value is the filled fraction, from 0 to 1. chip and chip_pos describe a running segment as
// fractions of the bar: a chip of 0.3 on the width of 320 is 96 long. With chip left at 0 the bar
// is a plain determinate one.
View progress(Ctx<Gallery_Msg>* ctx, float value, float chip = 0, float chip_pos = 0) {
  const Theme& th = *ctx->theme;
  View_Progress p;
  p.value = value;
  p.color_bg = th.elevated;
  p.color_fill = th.primary;
  p.radius = 3;
  p.width = 320;
  p.height = 6;
  p.chip = chip;
  p.chip_pos = chip_pos;
  return p;
}

View feedback_page(const Gallery_State&, Ctx<Gallery_Msg>* ctx) {
  const Theme& th = *ctx->theme;
  // Animated from the clock; the page asks for the next frame itself.
  int64_t now = clock_realtime_ns();
  // The remainder is taken in integers before the conversion, because a float cannot hold a full
  // nanosecond timestamp precisely enough to animate from. A clock 250'000'000 ns into its second
  // gives 0.25, and the phase starts again at 0 every second.
  float phase = float(now % 1'000'000'000) / 1e9f;
  // Asks for a frame about 33 ms ahead, some 30 a second, and each build renews the request.
  // Without it the animation would move only when something else caused a frame. Since the phase
  // is read from the clock, a late frame jumps ahead and does not slow the motion.
  if (ctx->widgets) widget_request_frame_at(*ctx->widgets, now + 33'000'000);
  std::vector<View> spinners;
  for (float s : {16.0f, 24.0f, 40.0f}) {
    View_Spinner sp;
    sp.size = s;
    sp.color = th.primary;
    sp.phase = phase;
    spinners.push_back(sp);
  }
  // Maps the phase to -0.3 up to 1.0. At 0 the segment of length 0.3 lies wholly before the bar,
  // at 0.5 it starts at 0.35, and near 1 it has left at the far end, so the jump back to the start
  // is not seen.
  float run = phase * 1.3f - 0.3f;
  return col({gallery_text(ctx, "Spinner and progress", th.font_lg),
              row(spinners, th.spacing_lg, 0, 0, 0, Main_Align::Start, Cross_Align::Center),
              gallery_text(ctx, "Determinate: 0 %, 35 %, 100 %", th.font_sm, th.fg_muted), progress(ctx, 0),
              progress(ctx, 0.35f), progress(ctx, 1), gallery_text(ctx, "Running segment", th.font_sm, th.fg_muted),
              progress(ctx, 0, 0.3f, run)},
             th.spacing_md);
}

// Sets no width or height, so the card takes its size from the two texts and the padding.
View card(Ctx<Gallery_Msg>* ctx, std::string_view title, std::string_view body) {
  const Theme& th = *ctx->theme;
  return col({gallery_text(ctx, title, th.font_base), gallery_text(ctx, body, th.font_sm, th.fg_muted)}, th.spacing_xs,
             th.spacing_md, 0, 0, Main_Align::Start, Cross_Align::Start, th.elevated, th.radius_md);
}

View popups_page(const Gallery_State&, Ctx<Gallery_Msg>* ctx) {
  const Theme& th = *ctx->theme;
  // A tooltip shown on hover (after the widget's delay) and one pinned open.
  View hover_tip = tooltip(ctx, card(ctx, "Hover me", "a tooltip appears below"),
                           "Tooltips follow the pointer's widget\nand may span lines", 0x7001);
  // Filled in by hand, unlike the hover sample, because show has to be forced on. The foreground
  // and background colours are swapped so that the tip stands out from the page.
  View_Tooltip shown;
  shown.id = 0x7002;
  shown.child = view_box(card(ctx, "Always shown", "tooltip with a shadow"));
  shown.text = "Shown tooltip";
  shown.show = true;
  shown.color_bg = th.fg;
  shown.color_fg = th.bg;
  shown.radius = th.radius_sm;
  shown.padding = Vec2{th.spacing_sm, th.spacing_xs};
  shown.font_size = th.font_sm;
  shown.shadow = -1;
  // A menu-like overlay anchored under a label.
  Rect anchor = {0, 0, 0, 0};
  // The overlay needs the place of its anchor, which is known only once the zone has been laid
  // out. It is therefore read from the widget store, where an earlier pass left it under the
  // zone's id. On the first build there is no entry and anchor keeps its width of 0.
  if (ctx->widgets) {
    auto it = ctx->widgets->states.find(0x7003 | (1ull << 63));
    if (it != ctx->widgets->states.end()) anchor = it->second.last_rect;
  }
  View_Zone zone;
  // Must equal the key looked up above, or the menu never finds its anchor.
  zone.id = 0x7003 | (1ull << 63);
  zone.child = view_box(card(ctx, "Menu anchor", "the overlay opens below"));
  View menu =
      col({gallery_text(ctx, "Cut", th.font_sm), gallery_text(ctx, "Copy", th.font_sm),
           gallery_text(ctx, "Paste", th.font_sm)},
          th.spacing_xs, th.spacing_sm, 140, 0, Main_Align::Start, Cross_Align::Stretch, th.elevated, th.radius_sm);
  // Until the anchor has a width, an empty view takes the place of the menu. The offset drops the
  // menu 4 below the anchor.
  View menu_overlay = anchor.w > 0 ? overlay(anchor, menu, Vec2{0, 4}) : View{};
  View_Toast toast;
  toast.visible = true;
  toast.anchor = Toast_Anchor::Bottom_Right;
  toast.margin = 16;
  toast.child =
      view_box(row({swatch(10, 10, th.success, 5), gallery_text(ctx, "Saved scene.tscn", th.font_sm)}, th.spacing_sm,
                   th.spacing_md, 0, 0, Main_Align::Start, Cross_Align::Center, th.elevated, th.radius_md));
  // Copied once visible and margin are set, so both toasts share them; only the anchor and the
  // child are replaced. A later change to toast would not reach this copy.
  View_Toast top = toast;
  top.anchor = Toast_Anchor::Top_Center;
  top.child = view_box(row({gallery_text(ctx, "Toast at the top centre", th.font_sm)}, 0, th.spacing_md, 0, 0,
                           Main_Align::Start, Cross_Align::Center, th.primary, th.radius_md));
  return col({gallery_text(ctx, "Tooltips, overlays and toasts", th.font_lg),
              row({hover_tip, View(shown), View(zone)}, th.spacing_lg), menu_overlay, View(toast), View(top)},
             th.spacing_xl);
}

View dialog_page(const Gallery_State&, Ctx<Gallery_Msg>* ctx) {
  const Theme& th = *ctx->theme;
  View_Dialog d;
  d.id = 0xd1a1 | (1ull << 63);
  // Set on every build. The page ignores the gallery state and the buttons are given an empty last
  // argument, so nothing here closes the dialog.
  d.open = true;
  d.padding = th.spacing_lg;
  d.width = 360;
  d.radius = th.radius_lg;
  d.color_bg = th.elevated;
  d.color_scrim = Color{0, 0, 0, 0.55f};
  View_Text body;
  body.str =
      "The dialog is modal: the page behind it is dimmed, and nothing under the scrim "
      "reacts to the pointer. Tab stays inside the card.";
  body.size = th.font_sm;
  body.color = th.fg_muted;
  // 328 is the card width of 360 less 32, room for a padding of 16 on each side. The padding
  // follows the theme and this number does not, so the two have to be kept in step.
  body.max_width = 328;
  // Stretch gives the button row the full width of the card, and that free space is what lets
  // Main_Align::End push the buttons to the right.
  d.child = view_box(col({gallery_text(ctx, "Discard changes?", th.font_lg), View(body),
                          row({gallery_button(ctx, "Cancel", 0xd1a2, {}), gallery_button(ctx, "Discard", 0xd1a3, {})},
                              th.spacing_sm, 0, 0, 0, Main_Align::End)},
                         th.spacing_md, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch));
  return col({gallery_text(ctx, "Modal dialog", th.font_lg),
              gallery_text(ctx, "This text sits behind the scrim.", th.font_base),
              gallery_button(ctx, "A button behind the dialog", 0xd1a4, {}), View(d)},
             th.spacing_md);
}

}  // namespace

GALLERY_PAGE("Spinner & progress", 30, feedback_page);
GALLERY_PAGE("Popups", 31, popups_page);
GALLERY_PAGE("Dialog", 32, dialog_page);

}  // namespace gallery
