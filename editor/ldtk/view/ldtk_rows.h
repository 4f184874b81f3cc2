// The inspector's section of an LDtkLevel node: its LDtk file and level,
// the Open in LDtk button, where the placed levels sit, the collision layer
// and the kind of each of its values, the entity, background and smooth
// switches, and what each kind of entity becomes and runs.
#pragma once

#include "editor/inspector_view/kind_section.h"

namespace ambervane_editor {

void ldtkInspectorRows(const KindSection& k);

}  // namespace ambervane_editor
