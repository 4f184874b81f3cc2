// The inspector's section of the skeleton kinds: Skeleton2D, Bone2D,
// SkinnedMesh and IKChain.
#pragma once

#include "editor/inspector_view/kind_section.h"

namespace ambervane_editor {

void skeletonInspectorRows(const KindSection& k);

}  // namespace ambervane_editor
