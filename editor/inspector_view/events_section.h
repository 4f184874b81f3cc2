// The node inspector's Events section: the events a node offers (its
// engine kind's and its scripts'), the globals' events, the listeners
// connected to each, and the listeners no event shows any more, marked as
// broken (they stay on the node and in the scene file until removed).
#pragma once

#include <vector>

#include "editor/inspector_view/inspector_rows.h"
#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

void Inspector_EventsSection(orvel::Ctx<Msg>* ctx, const State& s, int64_t node, const InspectorWidths& w,
                             std::vector<orvel::View>& rows);

// The listeners of the node that no event row shows: their event is not one
// the node's kind, scripts or the globals offer. Script and global events
// count as offered until the scripts are described (Ready), so listeners are
// not called broken while the catalog is unknown.
std::vector<size_t> Events_BrokenListeners(const State& s, const NodeDef& n);

// Whether the listener's target path, from node `node` of the scene, names
// one of its nodes (a global's listener, target ".", always does). A node
// renamed or removed since the connection leaves the path naming nothing:
// the section shows such a listener as a problem.
bool Listener_TargetFound(const SceneDef& scene, int64_t node, const ambervane::NodeListenerData& l);

}  // namespace ambervane_editor
