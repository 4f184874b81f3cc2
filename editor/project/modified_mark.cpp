// Modified mark of scenes by the hash of their written text.
#include "editor/project/modified_mark.h"

#include "editor/project/scene_writer.h"

namespace ambervane_editor {

uint64_t Scene_Hash(const SceneDef& scene) {
  // Reused per thread: the test runs after every recorded edit, and a large
  // scene's text is megabytes.
  thread_local std::string text;
  text.clear();
  return SceneToXML_Hash(scene, text);
}

void Scene_MarkSaved(SceneDef& scene) {
  scene.savedHash = Scene_Hash(scene);
  scene.dirtyKnown = false;
}

bool Scene_IsDirty(Project& project, int64_t sceneIndex, int64_t editVersion) {
  if (sceneIndex < 0 || sceneIndex >= static_cast<int64_t>(project.scenes.size())) return false;
  SceneDef& s = project.scenes[static_cast<size_t>(sceneIndex)];
  if (s.dirtyKnown && s.dirtyVersion == editVersion) return s.dirty;
  s.dirty = Scene_Hash(s) != s.savedHash;
  s.dirtyVersion = editVersion;
  s.dirtyKnown = true;
  return s.dirty;
}

}  // namespace ambervane_editor
