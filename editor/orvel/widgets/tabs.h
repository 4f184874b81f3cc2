// The framework's tab strip (the editor's bottom panel): one button per tab
// with an underline, the selected tab tinted towards the primary colour.
#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "orvel/core/ctx.h"
#include "orvel/paint/paint.h"
#include "orvel/widgets/button.h"

namespace orvel {

// Tab i's identity is tab_id(base, i); msgs[i] is sent when tab i is clicked.
template <class Msg>
View _tabs(Ctx<Msg>* ctx, Widget_ID base, std::span<const std::string_view> labels, std::span<const Msg> msgs,
           int selected) {
  const Theme& th = *ctx->theme;
  size_t n = std::min(labels.size(), msgs.size());
  std::vector<View> strip;
  strip.reserve(n);
  for (size_t i = 0; i < n; i++) {
    bool sel = int(i) == selected;
    Color bg = th.surface;
    if (sel)
      bg = {0.94f * th.surface.r + 0.06f * th.primary.r, 0.94f * th.surface.g + 0.06f * th.primary.g,
            0.94f * th.surface.b + 0.06f * th.primary.b, 0.94f * th.surface.a + 0.06f * th.primary.a};
    View b = button(ctx, labels[i], msgs[i],
                    {.id = tab_id(base, int(i)),
                     .bg = bg,
                     .fg = sel ? th.fg : th.fg_muted,
                     .radius = th.radius_sm,
                     .padding = Vec2{th.spacing_md, th.spacing_sm},
                     .font_size = th.font_base});
    View_Rect line;
    line.size = {0, sel ? 2.0f : 1.0f};
    line.color = sel ? th.primary : th.border;
    strip.push_back(col({b, View(line)}, 2, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch));
  }
  return row(strip, th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::End);
}

}  // namespace orvel
