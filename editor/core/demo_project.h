// The built-in demo project that the editor shows, copies or creates when
// no project can be opened.
#pragma once

#include <string>

#include "editor/project/project.h"

namespace ambervane_editor {

// The demo project made in memory for that folder; writes nothing.
Project Project_CreateDemo(const std::string& folder);

}  // namespace ambervane_editor
