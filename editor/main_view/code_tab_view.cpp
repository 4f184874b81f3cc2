// The centre area while a script tab is in front. The built-in code editor
// is not built yet: the tab shows its header with the (disabled) save button
// and a body that says so; a click where one would type asks for the
// editor's focus, which its handler answers with that console line.
#include <string>

#include "editor/store/state.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "editor/main_view/panel_chrome.h"
#include "editor/main_view/viewport_view.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widgets/button.h"

namespace ambervane_editor {

namespace {

orvel::View line(std::string_view text, orvel::Color c, float size) {
  orvel::View_Text t;
  t.str = orvel::temp_string(text);
  t.color = c;
  t.size = size;
  return t;
}

}  // namespace

orvel::View CodeTab_View(const State& s, orvel::Ctx<Msg>* ctx) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  const CodeTab& tab = s.code.tabs[size_t(s.code.active - 1)];
  std::string_view path = tab.path;
  size_t slash = path.find_last_of('/');
  std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
  // Nothing to save while no editor holds the file.
  View save = panelButton(ctx, "code-save", "\uf0c7",
                          actionTip(s, "Save the script (Save also saves the project)", Action::Save_Project),
                          Msg_Make(Code_Save_Requested{}), true);
  View header = centerHeader(s, ctx, save);
  View text = col({line(name + " isn't open", th.fg, th.font_base),
                   line("The built-in code editor is not built yet.", th.fg_muted, th.font_sm)},
                  th.spacing_sm, th.spacing_md, 0, 0, Main_Align::Start, Cross_Align::Start);
  View body = clickable_left(ctx, col({text, flex(View_Spacer{})}, 0, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch),
                             Msg_Make(Code_Focused{}), widget_id_from_text(kCodeTabBodyKey));
  return col({header, flex(body)}, 0, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch, th.bg);
}

}  // namespace ambervane_editor
