// The question before an export writes outside the project folder, laid out
// as the unsaved-changes prompts are, with the safe answer focused.
#include "editor/play/view/export_prompt_view.h"

#include <string>
#include <vector>

#include "editor/main_view/panel_chrome.h"
#include "editor/play/update/export_prompt.h"
#include "editor/store/state.h"
#include "orvel/widgets/button.h"

namespace ambervane_editor {

namespace {

// Builds the question from s.exporting.asking: while that is non-empty ExportPrompt_Open is true
// and ExportPrompt_View fills a card from ExportPrompt_Lines. Each answer is the same message,
// Export_Destination_Chosen, holding true for Export There and false for Cancel. The cancel
// callback given to the dialog reuses that false, so a dismissal and the button can't drift apart.
Msg exportChosen(bool there) { return Msg_Make(Export_Destination_Chosen{there}); }
Msg exportCancelled() { return exportChosen(false); }

}  // namespace

bool ExportPrompt_Open(const State& s) { return !s.exporting.asking.empty(); }

orvel::View ExportPrompt_View(const State& s, orvel::Ctx<Msg>* ctx, DialogLayer layer) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  DialogKeys keys(ctx, s, layer);
  const bool open = ExportPrompt_Open(s);
  View content = View_Spacer{};
  if (open) {
    const float wrap = Dialog_TextWidth(th, kDialogPromptCardWidth, th.spacing_lg);
    std::vector<std::string> lines = ExportPrompt_Lines(s);
    std::vector<View> rows{Panel_Text("Export outside the project folder?", th.fg, th.font_lg, wrap)};
    // Writing i + 1 < size() leaves the last line for the muted row below: of three lines, two are
    // drawn in th.fg here. lines.back() needs at least one line whenever the prompt is open.
    for (size_t i = 0; i + 1 < lines.size(); ++i) rows.push_back(Panel_Text(lines[i], th.fg, th.font_sm, wrap));
    rows.push_back(Panel_Text(lines.back(), th.fg_muted, th.font_sm, wrap));
    rows.push_back(View_Spacer{th.spacing_sm});
    rows.push_back(row({button(ctx, "Cancel", exportChosen(false),
                               Dialog_ButtonStyle("export-prompt-cancel", th.surface, th.fg, th.font_sm)),
                        flex(View_Spacer{}),
                        button(ctx, "Export There", exportChosen(true),
                               Dialog_ButtonStyle("export-prompt-export", th.danger, th.on_primary))},
                       th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
    content = col(rows, th.spacing_xs, th.spacing_lg, 0, 0, Main_Align::Start, Cross_Align::Stretch);
  }
  // Also reached while closed, with the bare spacer as content. The last key must stay equal to
  // the Cancel button's, or the focus finds no such button.
  return Dialog_Layered(ctx, keys, open, content, exportCancelled, "export-prompt", "export-prompt-cancel", 0);
}

}  // namespace ambervane_editor
