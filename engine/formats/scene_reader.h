// Scene files ("scenes/NAME.scene.xml") and component files: the document
// level and the node element of every kind, read into SceneData.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/scene_records.h"

namespace ambervane {

// Bounds on sizes taken from files, checked before anything is allocated.
inline constexpr int64_t kMaxTileLayerSide = 16384;     // columns or rows of one painted layer
inline constexpr int64_t kMaxTileLayerCells = 1 << 22;  // cells of one painted layer (16 MiB)
inline constexpr int64_t kMaxSceneTileCells = 1 << 25;  // cells of all painted layers of a file
inline constexpr size_t kMaxMenuItems = 32;             // entries a menu can hold

// Problems the reader mended while reading (values dropped or bounded); the
// file still loads. Each names the node.
using ReadWarnings = std::vector<std::string>;

// Reads a scene file from disk. On any error `out` is empty.
ProjectError LoadSceneFile(const std::string& path, SceneData& out, ReadWarnings* warnings = nullptr);
// The same for text already loaded.
ProjectError ParseScene(std::string_view text, SceneData& out, ReadWarnings* warnings = nullptr);
// A component file: the first top-level node is the root, later top-level
// nodes become its children. No scene settings, no legacy conversion.
ProjectError ParseComponent(std::string_view text, SceneData& out, ReadWarnings* warnings = nullptr);

// Makes every parent index -1 or smaller than the node's own index; a parent
// out of range is read as top level (with a warning).
void SceneData_CheckParents(SceneData& scene, ReadWarnings* warnings = nullptr);

// Whole file into memory; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out);

}  // namespace ambervane
