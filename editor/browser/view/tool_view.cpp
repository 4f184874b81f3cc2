// What the browser shows beside its panel: the Remove Asset question, beneath
// every other dialog, its context menu and a large import's progress in
// the status bar.
#include "editor/browser/update/browser_import.h"
#include "editor/browser/view/browser_menu.h"
#include "editor/browser/view/remove_asset_dialog.h"
#include "editor/main_view/tool_views.h"
#include "editor/store/state.h"

namespace ambervane_editor::browser_tool {

namespace {

constexpr ToolDialog kDialogs[] = {
    {[](const State& s) { return s.browser.assetRemove.open; }, RemoveAsset_DialogView, DialogLayer::Remove_Asset}};

}  // namespace

extern const ToolView kToolView;
constinit const ToolView kToolView{
    .dialogs = kDialogs, .targetMenuItems = BrowserMenu_Items, .progressText = Browser_ImportProgress};

}  // namespace ambervane_editor::browser_tool
