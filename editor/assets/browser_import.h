// Importing one file into the project as the browser does: the asset, its
// console lines, the assets script, and the new row selected.
#pragma once

#include <string>

#include "editor/store/state.h"

namespace ambervane_editor {

void Browser_ImportFile(State& s, const std::string& path);

}  // namespace ambervane_editor
