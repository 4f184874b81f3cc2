// TileMap nodes in the editor: the settings the inspector changes, which
// file layers a node draws, whether a file has tilemap layers, a TileMap
// for a dropped Aseprite file, and the summary line of a layer's tiles.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/project/scene_def.h"
#include "engine/formats/aseprite.h"
#include "engine/records/scene_records.h"

namespace ambervane_editor {

// Whether the node draws layer `i` of the file: named in its comma list
// (items trimmed) or, with an empty list, visible with every parent group
// and not a reference layer.
bool TileMapEdit_LayerBuilt(const ambervane::TileMapSettings& settings, const ambervane::Aseprite& file, int64_t i);

// Whether `path` (".aseprite" or ".ase", any case) names a readable file
// with at least one tilemap layer.
bool TileMapEdit_HasTilemaps(std::string_view folder, std::string_view path);

// Inserts a TileMap drawing `path` under `parent` (out of range: the top
// level, or a component's root), named after the file's stem, at `world` in
// the parent's space truncated to whole pixels. Returns its index.
int64_t Scene_AddTileMapAt(SceneDef& scene, std::string_view path, int64_t parent, ambervane::Vec2 world);

// The inspector's line about file layer `i`: size, tileset, placed tiles
// and their collision.
std::string TileMapEdit_LayerInfo(const ambervane::TileMapSettings& settings, const ambervane::Aseprite& file,
                                  int64_t i);

}  // namespace ambervane_editor
