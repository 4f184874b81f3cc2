// An asset dropped on a script becomes an exported field of its script
// struct: a comment line showing how to use the asset and the field line,
// written as the struct's last field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/project/project.h"
#include "editor/store/state.h"

namespace ambervane_editor {

struct AssetFieldEdit {
  bool ok = false;
  std::string message;    // the console line
  std::string text;       // the script's new text when ok
  int64_t caretLine = 0;  // 1-based: the new field's line
};

// The handle type of a kind ("TextureAsset", ...), empty for kinds that
// have none.
std::string_view AssetField_HandleType(AssetKind kind);

// Writes the field for asset `asset` into `script`, the text of the script
// file `scriptPath`. Refuses (ok false, text empty) as the drop reports it.
AssetFieldEdit AssetField_InsertIntoText(const Project& project, int64_t asset, std::string_view script,
                                         std::string_view scriptPath);

// The drop on the shown code tab: the same edit made in the tab's buffer
// (not saved), the caret on the new field line.
AssetFieldEdit AssetField_Insert(const State& s, int64_t asset);

}  // namespace ambervane_editor
