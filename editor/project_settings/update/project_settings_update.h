// The Project Settings dialog's working copy as its messages change it, and
// applying it to the project.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/store/state.h"

namespace ambervane_editor {

// Why a proposed action name can't be taken ("Give it a name", "No spaces
// at the ends", "There's already an action with that name"), or empty.
// `skip` is the index of the action being renamed (-1: none).
std::string ActionNameProblem(const std::vector<ActionDef>& actions, int64_t skip, std::string_view name);

// Writes the working copy into the project.
void ProjectSettings_Apply(State& s);

// Opens the working copy embedded in the Settings dialog's Project tab,
// unless it already is.
void ProjectSettings_OpenEmbedded(State& s);

// A project was opened: the settings being edited were the old project's.
// They are made again from the new one when the Settings dialog embeds
// them, else closed, so Apply can never write them over the new project.
void ProjectSettings_ProjectOpened(State& s);

}  // namespace ambervane_editor
