// The project browser's part of the editor state (State::browser): its
// open folders, the search, the asset removal question, the asset drag and
// the import running. The item it shows chosen is State::chosenItem.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/values/msg_types.h"
#include "editor/values/project_items.h"

namespace ambervane_editor {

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

// The project browser: open folders, the search, focus, the removal
// prompt, the asset being dragged and the import running.
struct BrowserState {
  std::array<bool, kProjectFolderCount> expanded = [] {
    std::array<bool, kProjectFolderCount> a{};
    a.fill(true);
    a[3] = false;  // Audio
    a[4] = false;  // Music
    a[5] = false;  // Fonts
    return a;
  }();
  std::string search;
  bool focused = false;
  AssetRemoveQuestion assetRemove;
  AssetDrag drag;
  ImportBatch importBatch;
};

}  // namespace ambervane_editor
