// The Project Settings working copy's life: made from the project on
// opening, dropped on closing.
#include "editor/project_settings/update/project_settings_work.h"

#include "editor/settings/settings.h"

namespace ambervane_editor {

// Makes the working copy from the project and marks it closed when the dialog ends. Opening fills
// a new object and moves it over the old one, so unapplied edits and half-typed texts vanish while
// the export target and selected action carry over. Closing just clears three flags; the old
// values remain until the next opening.
void ProjectSettings_Open(State& s, ProjectSettingsTab tab) {
  const Project& p = s.project;
  ProjectSettingsWork& w = s.projectSettingsWork;
  // The dialog's choices survive from one opening to the next.
  ProjectSettingsWork fresh;
  fresh.exportTarget = w.exportTarget;
  fresh.selectedAction = w.selectedAction;
  fresh.selectedGlobal = 0;
  fresh.name = p.name;
  fresh.gameSize = p.gameSize;
  fresh.scaleMode = p.scaleMode;
  fresh.renderer = p.renderer;
  fresh.textureFilter = p.textureFilter;
  // The project stores 8-bit sRGB channels and the copy linear light, hence the conversion; alpha
  // starts opaque.
  fresh.background = {Srgb_ToLinear(p.background.r), Srgb_ToLinear(p.background.g), Srgb_ToLinear(p.background.b), 1};
  fresh.startScene = p.startScene;
  fresh.locale = p.locale;
  fresh.icon = p.icon;
  fresh.transition = p.transition;
  fresh.loadingScene = p.loadingScene;
  fresh.physics = p.physics;
  fresh.window = p.window;
  fresh.audioOutput = p.audioOutput;
  fresh.grid = p.grid;
  fresh.steam = p.steam;
  fresh.achievements = p.achievements;
  fresh.players = p.players;
  fresh.globals = p.globals;
  fresh.actions = p.actions;
  fresh.exports = p.exports;
  fresh.open = true;
  fresh.embedded = false;
  fresh.tab = tab;
  w = std::move(fresh);
}

void ProjectSettings_Close(State& s) {
  s.projectSettingsWork.open = false;
  s.projectSettingsWork.embedded = false;
  s.projectSettingsWork.capturing = false;
}

}  // namespace ambervane_editor
