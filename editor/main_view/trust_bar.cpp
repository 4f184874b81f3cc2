// The project trust's bar.
#include "editor/main_view/trust_bar.h"

#include <string_view>
#include <vector>

#include "editor/main_view/dialog_layer.h"
#include "editor/main_view/panel_chrome.h"
#include "orvel/widgets/button.h"

namespace ambervane_editor {

// Builds the trust question as a column of a heading, one row per line of `s.trust.what` and two
// buttons, or an empty spacer while the question is closed. It changes no state itself: each
// button carries a Project_Trust_Chosen message with the answer.
orvel::View TrustBar_View(const State& s, orvel::Ctx<Msg>* ctx) {
  using namespace orvel;
  if (!s.trust.open) return View_Spacer{};
  const Theme& th = *ctx->theme;
  float winW = 1440, winH = 0;
  window_logical_size(ctx, &winW, &winH);
  const float wrap = std::max(winW - 2 * th.spacing_lg, 240.0f);
  std::vector<View> rows{Panel_Text("\uf071  Run this project's code?", th.warning, th.font_base, wrap)};
  std::string_view what = s.trust.what;
  while (!what.empty()) {
    size_t nl = what.find('\n');
    std::string_view line = what.substr(0, nl);
    // Without a newline left, the whole rest is consumed; `nl + 1` would wrap npos round to 0 and
    // the loop would never end.
    what.remove_prefix(nl == std::string_view::npos ? what.size() : nl + 1);
    // `what` has already moved on, so empty means this is the last line: "a\nb" gives "a" in the
    // normal colour and "b" muted.
    rows.push_back(Panel_Text(line, what.empty() ? th.fg_muted : th.fg, th.font_sm, wrap));
  }
  // The safe answer first, the trust in the danger colour.
  rows.push_back(row({button(ctx, "Open without running code", Msg_Make(Project_Trust_Chosen{false}),
                             Dialog_ButtonStyle("trust-prompt-decline", th.surface, th.fg, th.font_sm)),
                      button(ctx, "Trust and Run Its Code", Msg_Make(Project_Trust_Chosen{true}),
                             Dialog_ButtonStyle("trust-prompt-trust", th.danger, th.on_primary, th.font_sm))},
                     th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
  return col(rows, th.spacing_xs, th.spacing_md, 0, 0, Main_Align::Start, Cross_Align::Stretch, th.surface);
}

}  // namespace ambervane_editor
