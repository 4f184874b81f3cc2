// Gallery pages of the interactive widgets: buttons, checkboxes, text
// input, select, scroll container, menus, colour picker and a dialog.
//
// The gallery's update knows nothing of these widgets, so the pages keep
// their demo values here and apply each widget's reported change while the
// page is built. An application does this in its update instead.
#include <string>

#include "gallery.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/color_picker.h"
#include "orvel/widgets/menu.h"
#include "orvel/widgets/scroll.h"
#include "orvel/widgets/select.h"
#include "orvel/widgets/text_input.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace gallery {
namespace {

// Builds one gallery page that shows a set of widgets and feeds them from a single record of demo
// values. On each build the page passes the current values in, takes back what each widget reports
// and stores it in g before the status line is formatted, so the text already shows this build's
// changes. The menu and the dialog are held open by flags in g that stay set from build to build
// until a pick or a dismissal clears them. The values last as long as the process, as nothing on
// the page resets them.
struct Demo {
  int clicks = 0;
  bool snap = true, grid = false;
  std::string name = "Player";
  std::string filter = "Linear";
  Color tint{0.8f, 0.3f, 0.1f, 1};
  bool dialog_open = false;
  bool menu_open = false;
  Vec2 menu_at;
  std::string last = "(nothing yet)";
} g;

// Returns the view that temp_string gives, not one of s, which is destroyed on return. With the
// starting values the text is "clicks 0 | snap on | grid off | last: (nothing yet)".
std::string_view fmt_status() {
  std::string s = "clicks " + std::to_string(g.clicks) + " | snap " + (g.snap ? "on" : "off") + " | grid " +
                  (g.grid ? "on" : "off") + " | last: " + g.last;
  return temp_string(s);
}

View widgets_page(const Gallery_State&, Ctx<Gallery_Msg>* ctx) {
  const Theme& th = *ctx->theme;
  Button_Result b = button_impl(ctx, "Press me", {.id = 0xb001});
  // The result is a count, so it is added rather than taken as one: two clicks reported in one
  // build raise the total by 2.
  if (b.clicks) {
    g.clicks += b.clicks;
    g.last = "button";
  }
  Button_Result dis = button_impl(ctx, "Disabled", {.id = 0xb002, .disabled = true});
  Button_Result danger = button_impl(ctx, "Open dialog", {.id = 0xb003, .bg = th.danger});
  if (danger.clicks) g.dialog_open = true;
  Checkbox_Result c1 = _checkbox_impl(ctx, g.snap, "Snap to grid", 0xc001);
  // The comma operator keeps both assignments under the if; a semicolon in its place would set the
  // last action on every build.
  if (c1.changed) g.snap = c1.new_value, g.last = "snap";
  Checkbox_Result c2 = _checkbox_impl(ctx, g.grid, "Show grid", 0xc002);
  if (c2.changed) g.grid = c2.new_value, g.last = "grid";
  Text_Input_Result ti = _text_input_impl(
      ctx, g.name, 0x1e01, {.placeholder = "Name", .width = 240, .clear_button = true, .escape_clears = true});
  if (ti.changed) g.name = std::string(ti.new_value), g.last = "name";
  static const std::string_view FILTERS[] = {"Nearest", "Linear", "Cubic", "Lanczos"};
  Select_Step sel = select_core(ctx, g.filter, FILTERS, 0x5e01, 180);
  // A pick is an index into FILTERS, and a negative one means no key pick. The clicks are applied
  // after it, so in one build a click wins over a key, and the last of several clicks stays.
  if (sel.key_pick >= 0) g.filter = std::string(FILTERS[sel.key_pick]), g.last = "filter";
  for (int i : sel.clicked) g.filter = std::string(FILTERS[i]), g.last = "filter";
  Color_Picker_Result cp = _color_picker_impl(ctx, g.tint, 0xc0c0, 200);
  if (cp.changed) g.tint = cp.new_value, g.last = "colour";

  std::vector<View> lines;
  for (int i = 0; i < 40; i++)
    lines.push_back(gallery_text(ctx, temp_string("Row " + std::to_string(i + 1)), th.font_sm));
  View list = scroll(ctx, Vec2{220, 160}, col(lines, 2, th.spacing_sm), 0x5c01, 40, {}, {}, true);

  // A context menu on right click over the zone.
  clickable_zone_step(ctx, 0xc7c7);
  const Widget_State& zs = widget_use(ctx, 0xc7c7, Widget_Kind::Click_Zone);
  // The value is tested as a bit mask, so other bits set at the same time don't matter: 4 and 6
  // open the menu, 3 doesn't.
  if (widget_memory<Click_Memory>(zs).click_fired & 4) {
    g.menu_open = true;
    // The position is stored when the click fires, so the menu stays there while the pointer moves
    // on to its rows.
    g.menu_at = Vec2{ctx->input->mouse_pos[0], ctx->input->mouse_pos[1]};
  }
  View zone_view = zone(0xc7c7, col({gallery_text(ctx, "Right-click here for a menu", th.font_sm)}, 0, th.spacing_md,
                                    220, 0, Main_Align::Start, Cross_Align::Start, th.elevated, th.radius_md));
  // The spacer fills the menu's place in the final column while the menu is closed, so the list of
  // children keeps its length.
  View menu_view = View_Spacer{};
  if (g.menu_open) {
    auto item = [](std::string_view label, Shortcut sc = {}) {
      Menu_Row r;
      r.label = label;
      r.shortcut = sc;
      return r;
    };
    static Menu_Row SUB[] = {item("Small"), item("Medium"), item("Large")};
    // Static rows outlive the build. They are assigned again on each build with the menu open,
    // which is how the check mark of "Grid" follows g.grid.
    static Menu_Row ROWS[5];
    ROWS[0] = item("Cut", {Key::X, mod_bit(Modifier::Ctrl)});
    ROWS[1] = item("Copy", {Key::C, mod_bit(Modifier::Ctrl)});
    ROWS[2].separator = true;
    ROWS[3] = item("Grid");
    ROWS[3].checked = g.grid;
    ROWS[4] = item("Size");
    ROWS[4].submenu = SUB;
    Menu_Result mr = popup_menu_core(ctx, ROWS, g.menu_at, 0x3e1u);
    // main indexes ROWS and sub indexes SUB; a negative value means no pick at that level. Main 4
    // with sub 1 records "Medium", main 0 with sub -1 records "Cut".
    if (mr.main >= 0) g.last = mr.sub >= 0 ? std::string(SUB[mr.sub].label) : std::string(ROWS[mr.main].label);
    // Clearing the flag takes effect on the next build; this one still shows the view the call
    // returned.
    if (mr.main >= 0 || mr.dismiss) g.menu_open = false;
    menu_view = mr.view;
  }

  // The call is made while the dialog is closed too, with the flag telling it so. The button's
  // click was applied above, so the dialog opens in the same build.
  Dialog_Step dlg =
      dialog_impl(ctx, g.dialog_open,
                  col({gallery_text(ctx, "A modal dialog", th.font_lg),
                       gallery_text(ctx, "Escape closes it; the page behind does not react.", th.font_sm, th.fg_muted)},
                      th.spacing_md),
                  0xd1d1, 0, 360);
  if (dlg.dismiss) g.dialog_open = false;

  // The tooltip is built around the button's view, so the row below holds tip in place of b.view.
  View tip = tooltip(ctx, b.view, "Counts the clicks\n(Enter and Space too)", 0x7171);
  return col(
      {gallery_text(ctx, "Widgets", th.font_lg), gallery_text(ctx, fmt_status(), th.font_sm, th.fg_muted),
       row({tip, dis.view, danger.view}, th.spacing_sm), row({c1.view, c2.view}, th.spacing_lg),
       row({ti.view, sel.view, cp.view}, th.spacing_lg, 0, 0, 0, Main_Align::Start, Cross_Align::Start),
       row({list, zone_view}, th.spacing_lg, 0, 0, 0, Main_Align::Start, Cross_Align::Start), menu_view, dlg.view},
      th.spacing_md);
}

}  // namespace
}  // namespace gallery

// widgets_page sits in an unnamed namespace, yet gallery:: still finds it within this source file.
GALLERY_PAGE("Widgets", 40, gallery::widgets_page);
