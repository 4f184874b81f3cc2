// The Project Settings working copy's life: made from the project on
// opening, dropped on closing.
#include "editor/store/project_settings_work.h"

namespace ambervane_editor {

void ProjectSettings_Open(State& s, ProjectSettingsTab tab) {
  ProjectSettingsWork w;
  w.transition = s.project.transition;
  w.loadingScene = s.project.loadingScene;
  w.open = true;
  w.embedded = false;
  w.tab = tab;
  s.projectSettingsWork = std::move(w);
}

void ProjectSettings_Close(State& s) {
  s.projectSettingsWork.open = false;
  s.projectSettingsWork.embedded = false;
}

}  // namespace ambervane_editor
