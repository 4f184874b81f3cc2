// The text a new plugin's source file starts from.
#pragma once

namespace ambervane_editor {

extern const char* const kPluginTemplate;

}  // namespace ambervane_editor
