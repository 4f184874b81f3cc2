// The inspector's section of audio players, 2D audio players and music
// players (audio_rows.cpp).
#pragma once

#include "editor/inspector_view/kind_section.h"

namespace ambervane_editor {

void audioInspectorRows(const KindSection& k);

}  // namespace ambervane_editor
