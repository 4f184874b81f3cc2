// The browser's UI-script checks: its rows, the item chosen, its focus and
// search, the asset drag and the Remove Asset question. They read the
// project and the browser, never a scene, so they answer with none open.
// Its commands import files as the import dialog's answer would.
#include <iterator>
#include <string>
#include <vector>

#include "editor/script_driver/script_commands.h"
#include "editor/script_driver/tool_checks.h"
#include "editor/shell/startup.h"
#include "editor/store/browser_rows.h"

namespace ambervane_editor::browser_tool {

namespace {

// "none", or the chosen item's kind and what it shows: "folder Images",
// "scene Main", "asset assets/hero.png", "script scripts/x.odin".
std::string chosenText(const State& s) {
  static constexpr const char* kFolders[] = {"Scenes",  "Scripts",    "Images",  "Audio",        "Music",      "Fonts",
                                             "Data",    "Components", "Levels",  "Translations", "Animations", "Themes",
                                             "Shaders", "Materials",  "Atlases", "Dialogues"};
  const ProjectItem& b = s.chosenItem;
  auto in = [](int64_t i, size_t n) { return i >= 0 && i < int64_t(n); };
  if (b.kind == ProjectItemKind::Folder && in(int64_t(b.folder), std::size(kFolders)))
    return std::string("folder ") + kFolders[size_t(b.folder)];
  if (b.kind == ProjectItemKind::Scene && in(b.index, s.project.scenes.size()))
    return "scene " + s.project.scenes[size_t(b.index)].name;
  if (b.kind == ProjectItemKind::Asset && in(b.index, s.project.assets.size()))
    return "asset " + s.project.assets[size_t(b.index)].path;
  if (b.kind == ProjectItemKind::Script && in(b.index, s.scriptFiles.size()))
    return "script " + s.scriptFiles[size_t(b.index)];
  return "none";
}

constexpr CheckRow kChecks[] = {
    {"browser_rows", "browser_rows N", "How many rows the asset browser shows.",
     [](const CheckCtx& c) { return Check_Exact(c, std::to_string(BrowserRows(c.s).size())); }},
    {"browser_selected", "browser_selected none|folder NAME|scene NAME|asset PATH|script PATH",
     "The asset browser's selected row.", [](const CheckCtx& c) { return Check_Exact(c, chosenText(c.s)); }},
    {"browser_focused", "browser_focused true|false", "Whether the asset browser has the keyboard.",
     [](const CheckCtx& c) { return Check_Exact(c, c.s.browser.focused ? "true" : "false"); }},
    {"browser_search", "browser_search TEXT", "The asset browser's search text.",
     [](const CheckCtx& c) { return Check_Exact(c, c.s.browser.search); }},
    {"asset_drag", "asset_drag started|pressed|none",
     "A press on an asset row of the browser, and whether it became a drag.",
     [](const CheckCtx& c) {
       const AssetDrag& d = c.s.browser.drag;
       return Check_Exact(c, d.started ? "started" : d.pressed ? "pressed" : "none");
     }},
    {"remove_dialog", "remove_dialog open|closed", "The prompt before an asset is removed from the project.",
     [](const CheckCtx& c) { return Check_Exact(c, c.s.browser.assetRemove.open ? "open" : "closed"); }},
};

// "import PATH": one file; "import_many PATH...": several at once.
bool importOne(const State&, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  return Script_LineQueued(ctx, l, Msg_Make(Asset_Import_Result{Editor_ArgumentPath(l.argText), false, {}}));
}

bool importMany(const State&, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  std::vector<std::string> paths;
  for (const std::string& a : l.args) paths.push_back(Editor_ArgumentPath(a));
  if (paths.empty()) return Script_LineOk(l);
  std::string first = paths.front();
  return Script_LineQueued(ctx, l, Msg_Make(Asset_Import_Result{first, false, std::move(paths)}));
}

constexpr ToolCommandRow kCommands[] = {{"import", importOne}, {"import_many", importMany}};

}  // namespace

extern const ToolChecks kToolChecks;
constinit const ToolChecks kToolChecks{
    .title = "The asset browser", .checks = kChecks, .commands = kCommands, .withoutScene = true};

}  // namespace ambervane_editor::browser_tool
