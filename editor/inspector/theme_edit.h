// In-game UI themes in the inspector: the changes to the inspected theme and
// the making of a new theme file.
#pragma once

#include <string_view>

#include "editor/store/state.h"

namespace ambervane_editor {

// Whether a node kind is a UI control that names a theme in its settings.
bool ThemeEdit_IsControl(ambervane::SceneNodeKind kind);

// The text a field gets from a typed or dragged value: trimmed, a colour
// "#" with six or eight hexadecimal digits, a number a finite 32-bit float.
// False (and `theme` unchanged) for anything else or an unknown field.
bool ThemeEdit_SetField(ambervane::UITheme& theme, std::string_view field, std::string_view text);

}  // namespace ambervane_editor
