// Aseprite files as the editor's tools read them (parsed files come from
// the project's shared cache): the one image loader every tool uses
// (pictures, an Aseprite file's first frame or its sheet of every frame),
// which file a node shows, and a file's summary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/project/aseprite_file_cache.h"
#include "editor/project/node_def.h"
#include "editor/project/records.h"
#include "engine/formats/aseprite.h"

namespace ambervane_editor {

// RGBA pixels, rows top to bottom without gaps.
struct ImagePixels {
  std::vector<uint8_t> pixels;
  int64_t width = 0, height = 0;
};
// A picture file, an Aseprite file's first frame with every visible layer,
// or (a path ending in "#sheet") the Aseprite file's sheet of all frames.
// Aseprite files are parsed afresh on every call. False on any failure.
bool Image_LoadRGBA(const std::string& path, ImagePixels& out);

// The Aseprite file a Sprite or AnimatedSprite shows, or empty text.
std::string AsepriteEdit_NodeSource(const NodeDef& n);

// The Aseprite file of a Sprite that has frames to play (more than one):
// what an AnimatedSprite whose Animations field names it would animate.
// Empty for any other node, and while the file can't be read.
std::string AsepriteEdit_AnimatableFile(std::string_view folder, const NodeDef& n);
// The one line that says how to animate that file.
std::string AsepriteEdit_AnimateHint(std::string_view file);

// "W x H · N frames · N layers[ · N tags][ · N tilesets][ · N slices]".
std::string AsepriteEdit_Summary(const ambervane::Aseprite& ase);
// "%d %s%s": the count, the word and an "s" unless the count is 1.
std::string AsepriteEdit_Plural(int64_t count, std::string_view word);

// Whether the path ends in ".aseprite" or ".ase", in any case.
bool AsepriteEdit_IsFile(std::string_view path);

// A layer is visible in Aseprite: it and every group above it are visible
// and none of them is a reference layer.
bool AsepriteEdit_LayerVisible(const ambervane::Aseprite& ase, int64_t layer);

}  // namespace ambervane_editor
