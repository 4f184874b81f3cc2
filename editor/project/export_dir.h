// Where an export target writes its files. The game build's export steps own
// this; the project archive needs it to leave export output out.
#pragma once
#include <string>
#include <string_view>

#include "editor/project/project.h"

namespace ambervane_editor {

// The settings' output folder trimmed of white space, or "export/<target
// name in small letters>" when empty; a folder starting with "/" is cleaned
// and kept, any other is joined to the project folder.
std::string Export_OutputDir(std::string_view projectFolder, ExportTarget target, const ExportTargetSettings& settings);

}  // namespace ambervane_editor
