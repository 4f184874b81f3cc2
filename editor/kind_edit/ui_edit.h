// UI control settings changed from the inspector, and the button action
// vocabulary: the stored action texts ("quit", "pop", "scene:NAME",
// "push:NAME") and the labels the Action row shows for them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/project/project.h"

namespace ambervane_editor {

// The label of a stored action; an unknown text is shown as it stands.
std::string UI_ActionLabel(std::string_view action);
// The stored action of a chosen label; any other text is kept as it stands.
std::string uiActionFromChoice(std::string_view label);
// The Action row's options: nothing, quit, close, then "Go to" and "Open ...
// over this" for every scene that is not a component.
std::vector<std::string> UI_ActionChoices(const Project& p);

}  // namespace ambervane_editor
