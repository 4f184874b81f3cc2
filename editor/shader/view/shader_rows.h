// The inspector's shader section (shader_rows.cpp): a screen effect's whole
// section, and the closing rows of the kinds ShaderRows_After names.
#pragma once

#include "editor/inspector_view/kind_section.h"

namespace ambervane_editor {

void shaderInspectorRows(const KindSection& k);
bool ShaderRows_After(ambervane::SceneNodeKind kind);

}  // namespace ambervane_editor
