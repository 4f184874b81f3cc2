// The project's items as the editor lists and chooses them: the folders a
// project's files are shown in, and one item (a folder, a scene, an asset
// or a script file) by its kind and index. State::chosenItem is the item
// the user chose last, in the browser or by a command that reveals a file
// (a new asset, Show in Browser, an import).
#pragma once

#include <cstdint>

namespace ambervane_editor {

// In display order; the value is the index of the folder's expanded flag
// in the browser.
enum class ProjectFolder : int64_t {
  Scenes,
  Scripts,
  Images,
  Audio,
  Music,
  Fonts,
  Data,
  Components,
  Levels,
  Translations,
  Animations,
  Themes,
  Shaders,
  Materials,
  Atlases,
  Dialogues
};
// The project's folders.
inline constexpr int kProjectFolderCount = int(ProjectFolder::Dialogues) + 1;

// What an item is. Folder: a folder's heading.
enum class ProjectItemKind : int64_t { None, Folder, Scene, Asset, Script };

// One item. index: a scene of the project (Scene), an asset (Asset), an
// entry of the state's script files (Script), 0 for a heading.
struct ProjectItem {
  ProjectItemKind kind = ProjectItemKind::None;
  ProjectFolder folder = ProjectFolder::Scenes;  // the item's folder
  int64_t index = 0;
  bool operator==(const ProjectItem&) const = default;
};

}  // namespace ambervane_editor
