// What the code tabs show beside the centre area: "Save changes to NAME?"
// before a tab with unsaved edits closes, beneath the About dialog.
#include <string>

#include "editor/main_view/tool_views.h"
#include "editor/store/state.h"

namespace ambervane_editor::code_tabs_tool {

namespace {

Msg chosen(ConfirmChoice c) { return Msg_Make(Code_Close_Chosen{c}); }
Msg cancelled() { return chosen(ConfirmChoice::Cancel); }

bool promptOpen(const State& s) { return s.code.closeDialog; }

orvel::View promptView(const State& s, orvel::Ctx<Msg>* ctx, DialogLayer layer) {
  DialogKeys keys(ctx, s, layer);
  const bool open = s.code.closeDialog;
  orvel::View content = orvel::View_Spacer{};
  if (open) {
    int64_t i = s.code.closePending;
    std::string path = i >= 0 && i < int64_t(s.code.tabs.size()) ? s.code.tabs[size_t(i)].path : "";
    size_t slash = path.find_last_of('/');
    std::string name = path.empty() ? "." : slash == std::string::npos ? path : path.substr(slash + 1);
    content = Dialog_UnsavedPrompt(ctx, "code-prompt", "Save changes to " + name + "?",
                                   "Closing the tab loses the changes that aren't saved.", chosen);
  }
  return Dialog_Layered(ctx, keys, open, content, cancelled, "code-prompt", "code-prompt-save", 0);
}

constexpr ToolDialog kDialogs[] = {{promptOpen, promptView, DialogLayer::About}};

}  // namespace

extern const ToolView kToolView;
constinit const ToolView kToolView{.dialogs = kDialogs};

}  // namespace ambervane_editor::code_tabs_tool
