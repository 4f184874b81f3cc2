// Copies and comparisons for undo: the undoable part of the project
// (ProjectSnapshot), node lists and node records.
//
// Node lists share their storage (NodeList), so a snapshot of a project of
// many scenes costs a pointer per scene, and a list that no message touched
// is found equal by its pointer alone. Floats compare exactly: a NaN never
// equals anything, itself included.
#pragma once

#include "editor/store/history_records.h"
#include "editor/store/state.h"

namespace ambervane_editor {

ProjectSnapshot takeProjectSnapshot(const State& s);
// Every compared field equal, in the order that finds typical differences
// first; the current scene takes no part.
bool Snapshot_ProjectsEqual(const ProjectSnapshot& a, const ProjectSnapshot& b);
inline void destroyProjectSnapshot(ProjectSnapshot& s) { s = ProjectSnapshot{}; }

inline NodeList cloneNodes(const NodeList& nodes) { return nodes; }
inline void destroyNodes(NodeList& nodes) { nodes.clear(); }
bool nodesEqual(const NodeList& a, const NodeList& b);
bool animationsEqual(const std::vector<AnimationDef>& a, const std::vector<AnimationDef>& b);

}  // namespace ambervane_editor
