// The inspector sections of Animator and StateMachine nodes: what they
// start with, what they animate, their counts, and the buttons that open the
// Timeline and States tabs.
#pragma once

#include <vector>

#include "editor/inspector_view/inspector_rows.h"
#include "editor/inspector_view/kind_section.h"
#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

// The two kind sections, as the inspector's section host calls them: the
// one of the node's kind.
void animationGraphInspectorRows(const KindSection& k);

void Inspector_AnimatorRows(orvel::Ctx<Msg>* ctx, const State& s, const NodeDef& n, int64_t index,
                            const InspectorWidths& w, std::vector<orvel::View>& rows);
void Inspector_StateMachineRows(orvel::Ctx<Msg>* ctx, const State& s, const NodeDef& n, int64_t index,
                                const InspectorWidths& w, std::vector<orvel::View>& rows);

}  // namespace ambervane_editor
