// The commands of the tabs' context menus: closing a scene tab, the others,
// those to its right or all but one (a component with unsaved changes stays
// open and is counted), showing a tab's file in the browser and saving; and
// the browser's Add to Scene, which drops the asset at the view's centre.
// A code tab's commands go to the open scripts (store/open_scripts.h).
#pragma once

#include "editor/store/update.h"

namespace ambervane_editor {

// Carries out a scene or code tab's command; an index that names no tab
// (or scene) does nothing. The command may deliver a further message
// (closing one tab, saving the project).
Command Tab_CommandApply(State& s, const Tab_Command& m);

}  // namespace ambervane_editor
