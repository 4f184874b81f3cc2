// The inspector's section of a component instance.
#pragma once

#include "editor/inspector_view/kind_section.h"

namespace ambervane_editor {

// The rows of a Component node: which component it instances, Edit and Make
// Unique once the project has it, and what the instance owns.
void componentInstanceRows(const KindSection& k);

}  // namespace ambervane_editor
