// Rows of the Project Settings dialog's Input tab with builders of their
// own: the local players section, the selected action's deadzone, and the
// selects that add a key, mouse, gamepad or stick binding.
#pragma once

#include <string_view>
#include <vector>

#include "editor/store/msg.h"
#include "editor/project/project.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

struct State;

// The binding a "Stick, trigger" option names ("LeftY −" is LeftY, -1).
ambervane::GamepadAxisBinding ProjectSettings_AxisOption(std::string_view option, int64_t device);
// The device of a "For" option: -1 for "Any gamepad", 0..3 for "Gamepad 1".."Gamepad 4"; false for another text.
bool ProjectSettings_DeviceOption(std::string_view option, int64_t* device);

void ProjectSettings_PlayersRows(const State& s, orvel::Ctx<Msg>* ctx, std::vector<orvel::View>& k);
void ProjectSettings_DeadzoneRows(const State& s, orvel::Ctx<Msg>* ctx, const ActionDef& a,
                                  std::vector<orvel::View>& k);
void ProjectSettings_AddBindingRows(const State& s, orvel::Ctx<Msg>* ctx, std::vector<orvel::View>& k);

}  // namespace ambervane_editor
