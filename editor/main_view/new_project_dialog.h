// The New Project dialog, which also serves Save Project As: a name and the
// folder to make the project folder in. It only edits its part of the state
// through messages; the session handler checks the texts and does the work.
#pragma once

#include <string>

#include "editor/store/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

struct State;

orvel::View newProjectDialogView(const State& s, orvel::Ctx<Msg>* ctx);

// The line under the fields, naming the folder that would be made.
std::string NewProjectDialog_Description(bool saveAs, std::string_view location, std::string_view name);

}  // namespace ambervane_editor
