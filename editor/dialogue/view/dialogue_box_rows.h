// The inspector's section of a DialogueBox node (dialogue_box_rows.cpp).
#pragma once

#include "editor/inspector_view/kind_section.h"

namespace ambervane_editor {

void dialogueBoxInspectorRows(const KindSection& k);

}  // namespace ambervane_editor
