// The browser's UI-script checks: its rows, the item chosen, its focus and
// search, the asset drag and the Remove Asset question. They read the
// project and the browser, never a scene, so they answer with none open.
// Its commands import files as the import dialog's answer would, and click
// or drag an asset's row by the asset's path.
#include <iterator>
#include <string>
#include <vector>

#include "editor/script_driver/script_commands.h"
#include "editor/script_driver/script_gestures.h"
#include "editor/script_driver/script_input.h"
#include "editor/script_driver/tool_checks.h"
#include "editor/shell/startup.h"
#include "editor/browser/update/browser_rows.h"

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

constexpr std::string_view kBrowserTree = "browser-tree";

// The browser row that lists the asset (or script file) with this path, or -1.
int64_t assetRow(const State& s, std::string_view path) {
  std::vector<BrowserRow> rows = BrowserRows(s);
  for (size_t i = 0; i < rows.size(); ++i) {
    const BrowserRow& r = rows[i];
    if (r.kind == ProjectItemKind::Asset && r.index >= 0 && r.index < int64_t(s.project.assets.size()) &&
        s.project.assets[size_t(r.index)].path == path)
      return int64_t(i);
    if (r.kind == ProjectItemKind::Script && r.index >= 0 && r.index < int64_t(s.scriptFiles.size()) &&
        s.scriptFiles[size_t(r.index)] == path)
      return int64_t(i);
  }
  return -1;
}

// select_asset, right_click_asset and double_click_asset PATH: a click on
// the asset's row; drag_asset_to PATH KEY: a drag from it to the centre of
// a widget.
bool assetCommand(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  orvel::Rect tree, target;
  if (l.args.empty() || !ctx) return Script_LineFailed(l.line + ": expected an asset path");
  if (!widgetRect(*ctx, kBrowserTree, &tree)) return Script_LineFailed(l.line + ": the browser isn't drawn");
  int64_t row = assetRow(s, l.args[0]);
  if (row < 0) return Script_LineFailed(l.line + ": the browser lists no asset " + l.args[0]);
  orvel::Vec2 a = Script_TreeRowPoint(s, ctx, kBrowserTree, tree, row, 0.5f);
  if (!rowVisible(*ctx, kBrowserTree, a.y))
    return Script_LineFailed(l.line + ": the asset's row is scrolled out of view");
  if (l.name == "select_asset") {
    Script_LeftClick(a);
  } else if (l.name == "right_click_asset") {
    Script_RightClick(a);
  } else if (l.name == "double_click_asset") {
    Script_DoubleClick(a);
  } else {
    if (l.args.size() < 2 || !widgetRect(*ctx, l.args[1], &target))
      return Script_LineFailed(l.line + ": expected a widget that was drawn last frame");
    drag(a, {target.x + target.w * 0.5f, target.y + target.h * 0.5f}, 6, 1, 0);
  }
  return Script_LineOk(l);
}

constexpr ToolCommandRow kCommands[] = {{"import", importOne},
                                        {"import_many", importMany},
                                        {"select_asset", assetCommand},
                                        {"right_click_asset", assetCommand},
                                        {"double_click_asset", assetCommand},
                                        {"drag_asset_to", assetCommand}};

}  // namespace

extern const ToolChecks kToolChecks;
constinit const ToolChecks kToolChecks{
    .title = "The asset browser", .checks = kChecks, .commands = kCommands, .withoutScene = true};

}  // namespace ambervane_editor::browser_tool
