// The Export tab's parts with builders of their own: the targets grouped
// by kind with their availability, and the selected target's title, status,
// note and field rows.
#pragma once

#include <string>
#include <vector>

#include "editor/project/project.h"
#include "editor/store/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

struct State;

// Whether this machine can export the target (Linux x86_64 and web always;
// the other desktops with a prebuilt player beside the editor).
bool ProjectSettings_ExportAvailable(ExportTarget t);
// The placeholder of an empty text field of a target.
std::string ProjectSettings_ExportPlaceholder(const State& s, ExportTarget t, ExportField f);

// The targets column's rows, grouped by kind.
void ProjectSettings_ExportTargetRows(const State& s, orvel::Ctx<Msg>* ctx, std::vector<orvel::View>& k);
// The selected target's title, status line, note, the rows of the fields
// it uses and the closing help.
void ProjectSettings_ExportFieldRows(const State& s, orvel::Ctx<Msg>* ctx, std::vector<orvel::View>& k);

}  // namespace ambervane_editor
