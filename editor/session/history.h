// The undo history: what a message may change (History_Classify), the
// recording of changes around each message (update.cpp), and stepping back
// and forth through the recorded steps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include <variant>

#include "editor/store/undo_class.h"

namespace ambervane_editor {

// ---- recording (update calls these around every message) ----

// What update copies before the message is handled.
struct BeforeSnapshot {
  // Classified by `classify`, whose class is built in place; the rest is
  // default-initialised (made as `BeforeSnapshot{...}`, its part's storage,
  // a node's worth of bytes, would be zeroed first for every message).
  template <class F>
  explicit BeforeSnapshot(F&& classify) : cls(classify()) {}
  ChangeClass cls;
  uint64_t scene = 0;       // identity of the current scene
  int64_t sceneIndex = -1;  // and its place then, where the commit looks first
  int64_t primary = -1;
  // The part by kind: a node, a scene's node list or the project (on the
  // heap: kilobytes that no node or scene step needs).
  std::variant<std::monostate, NodeDef, NodeListSnapshot, std::shared_ptr<const ProjectSnapshot>> part;
  // Instead of the node, its name, for a message that changes only that.
  std::string name;
};

// Takes the part of the state that b's class covers (nothing for kind None).
void History_Snapshot(BeforeSnapshot& b, State& s);
// Compares with the snapshot and records or merges one undo step.
void History_Commit(BeforeSnapshot& b, State& s);

// ---- one field of one node ----
// A message that changes one field of one node and nothing else takes no
// snapshot: its update keeps the field's value before and records the step
// through these, as History_Snapshot and History_Commit would.

// The current scene's identity (0 for none), given one first when it has
// none or shares another scene's.
uint64_t History_CurrentSceneId(State& s);
// What a rename of the primary node does to the history.
struct NameEdit {
  bool changes = false;  // the name after is another text
  // A new step's kept name, for the caller to fill with the name before (it
  // may hold another text, the name a dropped step kept in the slot this
  // one took); null when the step on top took the change, or it changes
  // nothing.
  std::string* kept = nullptr;
};
// A rename of node `node` of the current scene `scene`, the primary one, to
// `nameAfter`: the scene's identity, and the start of the commit (where the
// history stands, the clock), as for any node change; then, when the name changes, one edit version and a new step
// (whose merge key is `key`, and whose label `labelOfName` makes from the
// name before when the history is read) or the change merged into the step
// on top, which goes away when its name before is that name. The caller
// then sets the name.
NameEdit History_RenameNode(State& s, const SceneDef& scene, int64_t node, std::string_view nameAfter, uint64_t key,
                            void (*labelOfName)(std::string& out, const char* name));

// ---- stepping ----

struct StepResult {
  bool applied = false;
  bool partly = false;  // resources added or removed since could not be put back
  std::string label;
};

// Applies the newest entry of the undo list (undo) or the redo list and moves
// it to the other list.
StepResult History_Step(State& s, bool undo);
// Drops the node and scene entries of a scene whose changes were thrown away.
// Back at the place of the last save, the project counts as saved again.
void History_DropScene(State& s, int64_t scene);
// Drops the node and scene entries of a removed scene.
void History_SceneRemoved(State& s, uint64_t sceneId);
void History_Destroy(State& s);
// A component renamed from oldPath to newPath: the instances, LDtk entity
// rules and other uses of the path the steps and the clipboards keep follow
// it, as the live ones did, so that no undo, redo or paste brings back a use
// of a component the project no longer has.
void History_ComponentRenamed(State& s, const std::string& oldPath, const std::string& newPath);

// The raw monotonic clock the merge window reads; tests inject their own.
int64_t History_Now();
void History_SetClock(int64_t (*now)());

// The index of the scene with that identity, or -1.
int64_t Project_SceneIndex(const Project& p, uint64_t id);

}  // namespace ambervane_editor
