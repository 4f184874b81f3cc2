// Texture atlases: the `.atlas.xml` file (one picture, named regions of
// it), its reader and writer, and the shelf packer that lays images out in
// a picture.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/enums.h"

namespace ambervane {

struct AtlasRegion {
  std::string name;
  std::string source;              // the packed image's path, or the sub-texture's name
  int64_t rect[4] = {0, 0, 0, 0};  // x, y, w, h in pixels of the picture
  bool operator==(const AtlasRegion&) const = default;
};

struct AtlasData {
  std::string image;  // relative to the project folder
  TextureFilter filter = TextureFilter::Default;
  int64_t padding = 0;
  std::vector<AtlasRegion> regions;
  bool operator==(const AtlasData&) const = default;
};

// Reads an `.atlas.xml` text. None with the record, or Invalid_XML /
// Unsupported_Version with an empty one. Tabs, line breaks and runs of
// spaces in values are kept as written (the writer writes the first two as
// character references).
ProjectError ParseAtlas(std::string_view text, AtlasData* out);
std::string FormatAtlas(const AtlasData& atlas);
void AtlasData_Destroy(AtlasData* atlas);
// The first region of that name, or nullptr.
const AtlasRegion* Atlas_Find(const AtlasData* atlas, std::string_view name);
// The path ends in ".atlas.xml", in any case.
bool Atlas_IsFile(std::string_view path);
// An attribute value escaped for the atlas file.
std::string atlasEscape(std::string_view text);

// Shelf packing into the first power-of-two picture (up to 8192 a side)
// that holds every image; false when they don't fit.
struct AtlasPacking {
  std::vector<std::pair<int64_t, int64_t>> positions;
  int64_t width = 1, height = 1;
};
inline constexpr int64_t kAtlasMaxSide = 8192;
bool Atlas_Pack(const std::vector<std::pair<int64_t, int64_t>>& sizes, int64_t padding, AtlasPacking* out);

}  // namespace ambervane
