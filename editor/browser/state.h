// The project browser's part of the editor state (State::browser): its
// folders, the selected row, the asset removal question, the asset drag and
// the import running.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/values/msg_types.h"

namespace ambervane_editor {

// The kinds of the project browser's rows (browser_rows.h).
enum class BrowserRowKind : int64_t { None, Folder, Scene, Asset, Script };

// In display order; the value is the index of the folder's expanded flag.
enum class BrowserFolder : int64_t {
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
// The project browser's folders.
inline constexpr int kBrowserFolderCount = int(BrowserFolder::Dialogues) + 1;

struct BrowserSelection {
  BrowserRowKind kind = BrowserRowKind::None;
  BrowserFolder folder = BrowserFolder::Scenes;  // the row's folder
  int64_t index = 0;
  bool operator==(const BrowserSelection&) const = default;
};

// The Remove Asset question remembers the asset's path with its index: a
// list changed meanwhile (a reload, a conversion) must never make the answer
// remove or delete another file.
struct AssetRemoveQuestion {
  bool open = false;
  int64_t index = 0;
  std::string path;
};

// A press on an asset row of the browser and the drag it may become.
struct AssetDrag {
  bool pressed = false;
  bool started = false;
  int64_t asset = 0;
  Vec2 start;
};

// A large import that runs a slice of its files per frame: the files in
// the order chosen, how far it got, and what it made so far.
struct ImportBatch {
  std::vector<std::string> files;
  size_t next = 0;
  int64_t imported = 0;
  int64_t failed = 0;
  std::string lastAsset;  // the newest asset it made (its path), selected at the end
  bool active() const { return next < files.size(); }
};

// The project browser: open folders, the selected row, the search, focus
// the removal prompt, the asset being dragged and the import running.
struct BrowserState {
  std::array<bool, kBrowserFolderCount> expanded = [] {
    std::array<bool, kBrowserFolderCount> a{};
    a.fill(true);
    a[3] = false;  // Audio
    a[4] = false;  // Music
    a[5] = false;  // Fonts
    return a;
  }();
  BrowserSelection selected;
  std::string search;
  bool focused = false;
  AssetRemoveQuestion assetRemove;
  AssetDrag drag;
  // Fonts (asset paths) whose MSDF atlas was made since the project opened,
  // and how many atlases were made: when the count moves, the viewport's
  // preview drops its copy of each font so that it loads the new atlas.
  std::vector<std::string> madeAtlases;
  int64_t atlasesMade = 0;
  // MSDF atlases being made now (their jobs not yet reported): an export
  // waits for them, since it copies the files they write.
  int64_t atlasesMaking = 0;
  ImportBatch importBatch;
};

}  // namespace ambervane_editor
