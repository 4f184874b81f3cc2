// What the browser shows beside its panel: the Remove Asset question, beneath
// every other dialog.
#include "editor/browser/view/remove_asset_dialog.h"
#include "editor/main_view/tool_views.h"
#include "editor/store/state.h"

namespace ambervane_editor::browser_tool {

namespace {

constexpr ToolDialog kDialogs[] = {
    {[](const State& s) { return s.browser.assetRemove.open; }, RemoveAsset_DialogView, DialogLayer::Remove_Asset}};

}  // namespace

extern const ToolView kToolView;
constinit const ToolView kToolView{.dialogs = kDialogs};

}  // namespace ambervane_editor::browser_tool
