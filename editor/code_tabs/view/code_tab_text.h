// A code tab's label and tooltip in the centre area's strip: the script's
// file name (" \u25cf" after it while it holds unsaved changes) and its path.
#pragma once

#include "editor/main_view/viewport_view.h"
#include "editor/store/state.h"

namespace ambervane_editor {

TabText CodeTab_Text(const CodeTab& tab);

}  // namespace ambervane_editor
