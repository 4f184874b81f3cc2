// What the code tabs show around the centre area: their tabs in its strip,
// after the scenes', the script in front in place of the scene, and "Save
// changes to NAME?" before a tab with unsaved edits closes, beneath the
// About dialog.
#include <string>

#include "editor/code_tabs/model/code_host.h"
#include "editor/code_tabs/view/code_tab_text.h"
#include "editor/code_tabs/view/code_tab_view.h"
#include "editor/main_view/tool_views.h"
#include "editor/main_view/viewport_view.h"
#include "editor/store/selection.h"
#include "editor/store/state.h"

namespace ambervane_editor::code_tabs_tool {

namespace {

std::string fileName(std::string_view path) {
  if (path.empty()) return ".";
  size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void centreTabs(orvel::Ctx<Msg>* ctx, const State& s, std::vector<orvel::View>& out, std::string& shownKey) {
  for (size_t i = 0; i < s.code.tabs.size(); ++i) {
    const CodeTab& c = s.code.tabs[i];
    EditorTab t;
    TabText text = CodeTab_Text(c);
    std::string key = "code-tab-" + std::to_string(i);
    t.label = text.label;
    t.tooltip = text.tooltip;
    t.key = key;
    t.selected = int64_t(i) + 1 == s.code.active;
    if (t.selected) shownKey = key;
    t.select = Msg_Make(Code_Tab_Selected{int64_t(i)});
    t.close = Msg_Make(Code_Tab_Close_Requested{int64_t(i)});
    t.closable = true;
    t.target = Ctx_Code_Tab{int64_t(i)};
    out.push_back(editorTab(ctx, t));
  }
}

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
    content = Dialog_UnsavedPrompt(ctx, "code-prompt", "Save changes to " + fileName(path) + "?",
                                   "Closing the tab loses the changes that aren't saved.", chosen);
  }
  return Dialog_Layered(ctx, keys, open, content, cancelled, "code-prompt", "code-prompt-save", 0);
}

constexpr ToolDialog kDialogs[] = {{promptOpen, promptView, DialogLayer::About}};

// A script tab in front takes the centre instead of the scene; on a frame
// that shows none, the events caught for the code editor are dropped.
bool centreView(orvel::Ctx<Msg>* ctx, const State& s, orvel::View* out) {
  if (State_CurrentScene(s) && Center_CodeTabActive(s)) {
    *out = CodeTab_View(s, ctx);
    return true;
  }
  CodeTab_ForgetEvents();
  return false;
}

}  // namespace

extern const ToolView kToolView;
constinit const ToolView kToolView{.dialogs = kDialogs, .centreTabs = centreTabs, .centreView = centreView};

}  // namespace ambervane_editor::code_tabs_tool

namespace ambervane_editor {

TabText CodeTab_Text(const CodeTab& c) {
  bool dirty = c.dirty || CodeHost_PathDirty(c.path);
  return {"\uf1c9  " + code_tabs_tool::fileName(c.path) + (dirty ? " \u25cf" : ""), c.path};
}

}  // namespace ambervane_editor
