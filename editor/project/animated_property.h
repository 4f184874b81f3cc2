// The properties an Animator's tracks animate, as the editor names them: a
// built-in property's label ("Position X"), a script's exported field
// ("speed (script)") and the event track ("Events").
#pragma once

#include <string>
#include <string_view>

namespace ambervane_editor {

// Tracks on a script's exported field name it after this.
constexpr std::string_view kAnimatedScriptPrefix = "script.";

// The label a property key is shown with ("Events" for the event track);
// a key the editor doesn't know is shown as it is.
std::string AnimatedProperty_Label(std::string_view key);

}  // namespace ambervane_editor
