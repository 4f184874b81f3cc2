// What the Components tool shows outside its tabs: the browser's part for
// component assets (their preview, menu rows, double click and New
// Component), the rows a component instance adds to its node's context menu
// and "Save changes to <component path>?" when a modified component's tab
// closes.
#include <string>
#include <variant>

#include "editor/components/view/preview_component.h"
#include "editor/main_view/tool_views.h"
#include "editor/project/component_edit.h"
#include "editor/store/selection.h"
#include "editor/store/state.h"

namespace ambervane_editor::components_tool {

namespace {

using menu_rows::msgItem;

Msg newComponent() { return Msg_Make(Component_New{}); }
// The New submenu's Component item comes just after Scene.
constexpr ToolNewAsset kNewAsset{.name = "Component",
                                 .item = "New Component",
                                 .before = "Data Resource...",
                                 .folder = ProjectFolder::Components,
                                 .make = newComponent};

// The component scene of the asset at `index`, -1 when none reads it.
int64_t componentScene(const State& s, int64_t index) {
  return Project_FindComponentIndex(s.project, s.project.assets[size_t(index)].path);
}

// A component: its preview, Edit (when its scene was read), Add to Scene and
// Rename; a double click opens it in a tab.
constexpr ToolAsset kAsset{
    .kind = AssetKind::Component,
    .preview = [](orvel::Ctx<Msg>* ctx, const State& s,
                  int64_t index) { return componentPreview(ctx, s, s.project.assets[size_t(index)], index); },
    .menuItems =
        [](const State& s, int64_t index, std::vector<menu_rows::Item>& out) {
          if (int64_t c = componentScene(s, index); c >= 0)
            out.push_back(msgItem("Edit", Msg_Make(Component_Opened{c})));
          out.push_back(msgItem("Add to Scene", Msg_Make(Component_Instance_Added{index})));
          out.push_back(msgItem("Rename", Msg_Make(Component_Rename_Started{index})));
          out.push_back(menu_rows::separator());
        },
    .opened =
        [](orvel::Ctx<Msg>* ctx, const State& s, int64_t index) {
          if (int64_t c = componentScene(s, index); c >= 0) orvel::send(ctx, Msg_Make(Component_Opened{c}));
        },
};

// A component instance's node: Edit Component (its scene's name) and Make
// Unique, once the project has the component.
void targetMenuItems(const State& s, const ContextTarget& t, std::vector<menu_rows::Item>& out) {
  const auto* node = std::get_if<Ctx_Node>(&t);
  const SceneDef* scene = State_CurrentScene(s);
  if (!node || !scene || node->node < 0 || size_t(node->node) >= scene->nodes.size()) return;
  const NodeDef& n = scene->nodes[size_t(node->node)];
  if (n.kind != ambervane::SceneNodeKind::Component) return;
  for (size_t i = 0; i < s.project.scenes.size(); ++i) {
    if (n.component().empty() || s.project.scenes[i].component != n.component()) continue;
    out.push_back(msgItem("Edit Component (" + s.project.scenes[i].name + ")", Msg_Make(Component_Opened{int64_t(i)})));
    out.push_back(msgItem("Make Unique", Msg_Make(Component_Made_Unique{})));
    break;
  }
}

Msg closeChosen(ConfirmChoice c) { return Msg_Make(Component_Close_Chosen{c}); }
Msg closeCancelled() { return closeChosen(ConfirmChoice::Cancel); }

bool promptOpen(const State& s) { return s.componentClose.open; }

orvel::View promptView(const State& s, orvel::Ctx<Msg>* ctx, DialogLayer layer) {
  DialogKeys keys(ctx, s, layer);
  const bool open = s.componentClose.open;
  orvel::View content = orvel::View_Spacer{};
  if (open) {
    int64_t i = s.componentClose.scene;
    std::string path = i >= 0 && i < int64_t(s.project.scenes.size()) ? s.project.scenes[size_t(i)].component : "";
    content = Dialog_UnsavedPrompt(
        ctx, "component-prompt", "Save changes to " + path + "?",
        "Don't Save puts the component back as its file has it (instances everywhere follow); its undo steps go.",
        closeChosen);
  }
  return Dialog_Layered(ctx, keys, open, content, closeCancelled, "component-prompt", "component-prompt-save", 0);
}

// Where the editor's own dialogs left its place: above the files-changed
// question, beneath the code tabs' prompt and About.
constexpr ToolDialog kDialogs[] = {{promptOpen, promptView, DialogLayer::Component_Prompt}};

}  // namespace

extern const ToolView kToolView;
constinit const ToolView kToolView{
    .dialogs = kDialogs,
    .asset = &kAsset,
    .newAsset = &kNewAsset,
    .targetMenuItems = targetMenuItems,
};

}  // namespace ambervane_editor::components_tool
