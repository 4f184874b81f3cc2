// Pictures of LDtk projects: the engine builds a throw-away scene with one
// LDtkLevel node and draws it on the CPU into a picture of the asked size.
// Each slot (the browser's preview, the inspector's thumbnail) keeps one
// picture with the rectangles its levels were drawn in, and draws again
// only when the file, the level, the whole-world switch, the size or the
// file's modification time changes, or when a texture it drew (a tileset,
// a background) changed on disk: the slot's textures are looked at every
// half second.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/project/project.h"

namespace ambervane_editor {

enum class LDtkThumbnailSlot { Browser = 0, Inspector = 1 };
inline constexpr int kLDtkThumbnailSlots = 2;
// The UI image names of the slots.
inline constexpr const char* LDTK_IMAGES[kLDtkThumbnailSlots] = {"ldtk-thumbnail-browser", "ldtk-thumbnail-inspector"};
// The clear colour behind the levels.
inline constexpr uint8_t kLDtkThumbnailBackground[4] = {16, 18, 24, 255};

// Where one level of a picture lies, in the picture's pixels.
struct LDtkLevelRect {
  std::string level;
  float x = 0, y = 0, width = 0, height = 0;
};

struct LDtkPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // RGBA, rows top to bottom, width x height x 4
  uint64_t key = 0;             // what was drawn
  std::vector<LDtkLevelRect> levels;
  float scale = 0;         // scene pixels to picture pixels
  ambervane::Vec2 offset;  // where the scene's origin lands
};

// The key of a picture: FNV-1a 64 of "path|level|flag|[W, H]|mtime", the
// modification time being that of the project folder joined with the path
// (0 when it cannot be read). The picture's key continues it over the
// stamp of the slot's textures (TextureWatch_Key).
uint64_t LDtkThumbnail_Key(std::string_view folder, std::string_view path, std::string_view level, bool allLevels,
                           int width, int height);

// The slot's picture of `path` (relative to the project folder) at
// width x height (each at least 1): the kept one when the key is unchanged,
// else drawn again. When drawing cannot start, the slot's previous picture
// (null when none). An empty path gives null.
const LDtkPicture* Preview_RenderLDtk(const Project& project, LDtkThumbnailSlot slot, std::string_view path,
                                      std::string_view level, bool allLevels, int width, int height);

// The slot's last picture, or null.
const LDtkPicture* LDtkThumbnail_Picture(LDtkThumbnailSlot slot);
// How many pictures were drawn so far, over all slots (tests, benchmarks).
int64_t LDtkThumbnail_Renders();
// How many times the pictures read an LDtk file so far (tests).
int64_t LDtkThumbnail_FileReads();
// The first level rectangle of the slot's picture holding (x, y) (picture
// pixels), or null: the background between levels holds none.
const LDtkLevelRect* LDtkThumbnail_LevelAt(LDtkThumbnailSlot slot, float x, float y);

// Frees one slot's renderer, game and picture (thumbnailDestroy), or every
// slot's when a project is opened and at shutdown.
void LDtkThumbnail_Destroy(LDtkThumbnailSlot slot);
void LDtkThumbnail_Release();

}  // namespace ambervane_editor
