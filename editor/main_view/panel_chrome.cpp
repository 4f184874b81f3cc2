// Panel headers and panel buttons.
#include "editor/main_view/panel_chrome.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "orvel/core/temp_arena.h"
#include "orvel/render/renderer.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

orvel::Rect Canvas_VisiblePart(orvel::Renderer* r, orvel::Rect b) {
  // Without a renderer, a current target or a clip, nothing is known to hide the canvas, so the
  // whole rectangle counts as visible.
  if (!r || !r->cur || r->cur->batch.clip_stack.empty()) return b;
  orvel::Rect c = r->cur->batch.clip_stack.back();
  // The overlap runs from the larger of the left and top edges to the smaller of the right and
  // bottom ones. Bounds {0, 0, 100, 50} under a clip {20, 10, 40, 100} give {20, 10, 40, 40}.
  float x0 = std::max(b.x, c.x), y0 = std::max(b.y, c.y);
  float x1 = std::min(b.x + b.w, c.x + c.w), y1 = std::min(b.y + b.h, c.y + c.h);
  // When the two don't overlap the differences are negative; clamping gives an empty rectangle
  // instead of one with a negative size.
  return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

// Writes out only when it returns true, so a caller must check the result before using it.
bool Canvas_Pointer(orvel::Ctx<Msg>* ctx, std::string_view key, CanvasPointer& out) {
  if (!ctx->widgets || !ctx->input) return false;
  auto it = ctx->widgets->states.find(orvel::widget_id_from_text(key));
  // At frame 10 a canvas last seen in frame 9 passes, since 9 + 1 is not below 10, while one last
  // seen in frame 8 is stale.
  if (it == ctx->widgets->states.end() || it->second.last_frame + 1 < ctx->widgets->frame) return false;
  orvel::Rect r = it->second.last_rect;
  // A clip rectangle without width is taken as no clip, and the whole canvas then counts as
  // visible.
  orvel::Rect vis = it->second.clip_rect.w > 0 ? it->second.clip_rect : r;
  if (r.w <= 0 || !ctx->widgets->overlay_rects_prev.empty()) return false;
  float x = ctx->input->mouse_pos[0], y = ctx->input->mouse_pos[1];
  out.rect = r;
  // Left and top edges belong to the canvas, right and bottom ones don't, so two canvases side by
  // side never both claim the pointer.
  out.inside = x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h && x >= vis.x && y >= vis.y &&
               x < vis.x + vis.w && y < vis.y + vis.h;
  // Not clamped: with the canvas at x 100 and the pointer at 90 this is -10. Callers that need the
  // pointer on the canvas must test inside.
  out.x = x - r.x;
  out.y = y - r.y;
  return true;
}

orvel::View panelHeader(orvel::Ctx<Msg>* ctx, std::string_view icon, std::string_view title,
                        std::initializer_list<orvel::View> buttons) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  std::vector<View> kids;
  View_Text t;
  t.str = temp_string(std::string(icon) + "  " + std::string(title));
  t.size = th.font_sm;
  t.color = th.fg;
  // The title takes the room the buttons leave, shortened with an ellipsis
  // when it needs more, so a long project or scene name in a narrow column
  // never pushes the buttons out of the panel.
  t.overflow = Text_Overflow::Ellipsis;
  kids.push_back(flex(t));
  kids.insert(kids.end(), buttons.begin(), buttons.end());
  return row(std::span<const View>(kids), th.spacing_xs, th.spacing_sm, 0, 0, Main_Align::Start, Cross_Align::Center,
             th.surface);
}

orvel::View Panel_IconButton(orvel::Ctx<Msg>* ctx, std::string_view prefix, std::string_view name,
                             std::string_view icon, std::string_view tip, const Msg& msg, orvel::Button_Options o) {
  using namespace orvel;
  std::string key = std::string(prefix) + "-" + std::string(name);
  // Replaces any id the caller put in o. Names must be unique within a prefix, or two buttons
  // would share one widget id.
  o.id = widget_id_from_text(key);
  // A command, not a field: a click runs it and leaves the keyboard focus
  // alone, so Enter or Space meant for something else doesn't run it again.
  o.click_takes_focus = false;
  View b = button(ctx, icon, msg, o);
  return tooltip(ctx, b, tip, widget_id_from_text(std::string(prefix) + "-tip-" + std::string(name)));
}

orvel::View panelButton(orvel::Ctx<Msg>* ctx, std::string_view name, std::string_view icon, std::string_view tip,
                        const Msg& msg, bool disabled) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  Button_Options o;
  o.bg = th.surface;
  o.fg = th.fg_muted;
  o.padding = orvel::Vec2{0, 3};
  o.font_size = th.font_sm;
  // The width follows the font and is rounded to a whole number: a base size of 14 gives 26.6, so
  // 27.
  o.width = std::round(1.9f * th.font_base);
  o.disabled = disabled;
  return Panel_IconButton(ctx, "panel", name, icon, tip, msg, o);
}

orvel::View Panel_Placeholder(orvel::Ctx<Msg>* ctx, std::string_view icon, std::string_view title,
                              std::string_view body) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  View_Text t;
  // Passed on without the temporary copy Panel_Text makes, so pass text that lasts, such as a
  // literal.
  t.str = body;
  t.size = th.font_sm;
  t.color = th.fg_muted;
  t.overflow = Text_Overflow::Ellipsis;
  // The spacer at the end takes the leftover height and keeps the line of text right under the
  // header.
  return col({panelHeader(ctx, icon, title, {}), row({flex(t)}, 0, th.spacing_sm), flex(View_Spacer{})}, 0, 0, 0, 0,
             Main_Align::Start, Cross_Align::Stretch, th.bg);
}

orvel::View Panel_Text(std::string_view str, orvel::Color color, float size, float wrap) {
  orvel::View_Text v;
  // Copied to temporary memory so a caller may pass a string that dies right after the call, as
  // the New Project dialog does with its description.
  v.str = orvel::temp_string(str);
  v.color = color;
  v.size = size;
  v.max_width = wrap;
  return v;
}

orvel::Button_Options Panel_CompactButton(const orvel::Theme& th, std::string_view key) {
  return {.id = orvel::widget_id_from_text(key),
          .bg = th.bg,
          .fg = th.fg,
          .radius = th.radius_sm,
          .padding = {th.spacing_sm, 2},
          .font_size = th.font_xs,
          .click_takes_focus = false};
}

}  // namespace ambervane_editor
