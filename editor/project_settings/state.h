// The Project Settings dialog's part of the editor state
// (State::projectSettingsWork).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/project/project.h"
#include "editor/values/msg_types.h"
#include "orvel/core/input.h"

namespace ambervane_editor {

// The Project Settings dialog's working copy: what the dialog edits before
// it is applied to the project, and the dialog's own choices (tab, selected
// export target, global and action, the Input tab's texts and capture).
struct ProjectSettingsWork {
  bool open = false;
  bool embedded = false;  // shown inside the Settings dialog's Project tab
  ProjectSettingsTab tab = ProjectSettingsTab::General;
  ExportTarget exportTarget{};
  int64_t selectedGlobal = 0;
  int64_t selectedAction = 0;

  std::string name;
  ambervane::Vec2 gameSize{1280, 720};
  ambervane::ScaleMode scaleMode = ambervane::ScaleMode::Letterbox;
  ambervane::RenderBackend renderer = ambervane::RenderBackend::Auto;
  ambervane::TextureFilter textureFilter = ambervane::TextureFilter::Default;
  Float4 background{0, 0, 0, 1};  // linear light
  std::string startScene, locale, icon;
  ambervane::Transition transition{ambervane::TransitionKind::None, 0.5f, {0, 0, 0, 255}};
  std::string loadingScene;  // empty: every scene is built at the start
  ambervane::PhysicsSettings physics{100, {0, 980}, false, true};
  ambervane::WindowSettings window{false, true, false};
  ambervane::AudioOutputSettings audioOutput{48000, 2, {}};
  ambervane::GridSettings grid{{32, 32}, 4, 60, 90};
  ambervane::SteamSettings steam;
  std::vector<ambervane::SteamAchievementData> achievements;
  ambervane::PlayerSettings players{4, true, {}};
  std::vector<GlobalDef> globals;
  std::vector<ActionDef> actions;
  ExportSettings exports{};
  // The targets whose output folder the user typed here: Apply counts that
  // as confirming the folder, even when it lies outside the project.
  ExportTargetSet exportFoldersTyped = 0;

  // The Input tab: the name typed for a new action, the rename field, the
  // binding capture (with the modifiers held when it began) and the
  // gamepad filter (-1: any).
  std::string newActionName, renameText;
  bool capturing = false;
  orvel::Modifiers captureMods = 0;
  int64_t gamepadFilter = -1;
};

}  // namespace ambervane_editor
