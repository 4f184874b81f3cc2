// The modified mark of scenes: a scene is modified when the text it would be
// saved as hashes differently from the text it had when last loaded or saved.
#pragma once

#include <cstdint>

#include "editor/project/project.h"

namespace ambervane_editor {

// FNV-1a 64 of the scene's text.
uint64_t Scene_Hash(const SceneDef& scene);
// Records the scene's current text as its saved state; the next test recomputes.
void Scene_MarkSaved(SceneDef& scene);
// The modified test, cached per scene for one edit version (the editor
// state's counter of recorded changes). An index outside the list gives false.
bool Scene_IsDirty(Project& project, int64_t sceneIndex, int64_t editVersion);

}  // namespace ambervane_editor
