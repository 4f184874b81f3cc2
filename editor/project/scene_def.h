// One scene of the project as the editor keeps it: a flat depth-first node
// list plus the scene's settings, guides and modified-mark cache.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/project/node_def.h"
#include "editor/project/node_storage.h"
#include "editor/project/records.h"
#include "engine/records/scene_records.h"

namespace ambervane_editor {

// What a scene held when it was last loaded or saved: the modified mark
// compares with it. The records are shared with the lists (never changed
// through them), so keeping it costs a pointer and a parent per node.
struct SavedScene {
  std::string name;
  ambervane::SceneSettings settings;
  bool component = false;
  NodeListSnapshot nodes;
};

struct SceneDef {
  // Stable identity of the scene while the editor runs, so that undo entries
  // find their scene after others were added, removed or reordered. 0 until
  // the editor hands one out (SceneDef_AssignIds); copies keep it. Not saved.
  uint64_t id = 0;
  std::string name;
  NodeList nodes;
  std::string component;  // empty for a scene of the project's list; else the component file's path
  bool opened = false;
  bool tabClosed = false;
  std::vector<Guide> guides;
  ambervane::SceneSettings settings;
  // A component scene whose file failed to load or lies outside the project
  // folder: why it is not written back (see DataDef::notSaved).
  std::string notSaved;
  // The component's file could not be read or held no component: the scene
  // holds nothing of it and is neither shown nor edited.
  bool unread = false;
  // The file the scene was read from or last written to, relative to the
  // project folder (what project.xml listed, or its own file once saved);
  // empty for a scene never read or saved. Not undone: it says where the
  // saved state lives.
  std::string savedFile;
  uint64_t savedHash = 0;
  // False while the saved hash is still to be worked out from `saved`
  // (scenes just loaded: few ever need it).
  bool savedHashKnown = true;
  // The saved state itself (shared by copies), or none for a scene never
  // loaded or saved, whose test falls back on the hash.
  std::shared_ptr<const SavedScene> saved;
  // The cached modified test: its answer, for which edit version and which
  // content of the node list (a change outside the undo history leaves the
  // edit version as it was, never the list's).
  int64_t dirtyVersion = 0;
  NodeList::Version dirtyNodes;
  bool dirtyKnown = false;
  bool dirty = false;
  // The node positions whose element text differs from the saved scene's,
  // known while the list has the saved list's shape (count and parents).
  std::vector<size_t> nodesDiffering;
  bool nodesDifferingKnown = false;
};

// Deep copy (the node records are shared until either side changes them);
// the identity is kept. The tab flag and the modified cache start cleared in the copy,
// so its tab counts as open and its modified test is worked out afresh.
SceneDef SceneDef_Clone(const SceneDef& s);
void SceneDef_Destroy(SceneDef& s);
// Equality of the undoable content (name, nodes, component path, guides,
// settings); the tab flags and the modified cache take no part.
bool SceneDef_Equal(const SceneDef& a, const SceneDef& b);

// Gives every scene without an identity, or with one an earlier scene of the
// list already has (a copy), a new process-wide unique one.
void SceneDef_AssignIds(std::vector<SceneDef>& scenes);

}  // namespace ambervane_editor
