// The modified mark of scenes: a scene is modified when the text it would be
// saved as hashes differently from the text it had when last loaded or saved.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editor/project/project.h"

namespace ambervane_editor {

// FNV-1a 64 of the scene's text.
uint64_t Scene_Hash(const SceneDef& scene);
// Records the scene's current text as its saved state; the next test recomputes.
void Scene_MarkSaved(SceneDef& scene);
// The same when the saved text's hash is already known (it was just written
// or read).
void Scene_MarkSavedAs(SceneDef& scene, uint64_t hash);
// Records the scene's current content as its saved state without writing
// it; the saved text's hash is worked out only if a test ever needs it.
// For scenes just read from their files.
void Scene_MarkLoaded(SceneDef& scene);
// What a scene's modified test compares with: taken before a save that may
// fail after writing some scenes (a Save As into another folder) and put
// back when it does, so that nothing is marked saved.
struct SceneSavedMark {
  std::string savedFile;
  uint64_t savedHash = 0;
  bool savedHashKnown = true;
  std::shared_ptr<const SavedScene> saved;
};
SceneSavedMark Scene_SavedMark(const SceneDef& scene);
// The next test compares every node again: the changes the list handed out
// since the mark was taken may have been folded into the later one.
void Scene_RestoreSavedMark(SceneDef& scene, SceneSavedMark mark);
// The modified test, cached per scene for one edit version (the editor
// state's counter of recorded changes) and one content of the scene's node
// list: a change the history doesn't record (a component rename rewriting
// its instances, a sound conversion pointing nodes at the new file) gives
// the list another version, so the next test, the save's among them, judges
// the scene again. An index outside the list gives false.
//
// The text is not written to answer it: the scene is compared with its saved
// state piece by piece (the root element's start tag, then the node elements
// position by position), and only the nodes the list handed out for change
// since the last test are compared again. A record shared with the saved
// state has the same text; any other is compared by its element's text
// (equal records may differ there: 0 and -0). The hash decides only what this
// cannot: a scene without a saved state, or a malformed node list.
bool Scene_IsDirty(Project& project, int64_t sceneIndex, int64_t editVersion);
// Scene_IsDirty of a scene after a message that changed the name of its
// node `node` and nothing else (the update's way for one field). When the
// last test left the rest known and that node is the only one handed out for
// change since, its element alone is judged again, by its name first;
// otherwise this is Scene_IsDirty. The answer is Scene_IsDirty's either way.
bool Scene_IsDirtyAfterRename(SceneDef& scene, int64_t editVersion, size_t node);
// The cached answer holds: it was given for this edit version and the node
// list has not changed since (a change of the scene's name, settings or
// component path outside the history must drop the cache: dirtyKnown).
bool Scene_DirtyCacheHolds(const SceneDef& scene, int64_t editVersion);
// Caches the answer for the edit version and the nodes as they are now (a
// scene just loaded or saved is unmodified).
void Scene_NoteDirty(SceneDef& scene, int64_t editVersion, bool dirty);
// The same answer by hashing the whole text (what the test above must agree with).
bool Scene_IsDirtyByHash(const SceneDef& scene);

}  // namespace ambervane_editor
