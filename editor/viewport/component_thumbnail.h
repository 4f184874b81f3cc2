// The component preview's picture: a component scene built by the engine
// into a private game and drawn on the CPU into a picture of the asked size,
// framed around its nodes' bounds. Renders only when the component's text
// (with the components it instances) or the size changed, or when a
// texture it drew changed on disk (the game's textures are looked at every
// half second).
#pragma once

#include <cstdint>
#include <vector>

#include "editor/project/project.h"

namespace ambervane_editor {

// The clear colour behind a component's nodes.
inline constexpr uint8_t kThumbnailBackground[4] = {16, 18, 24, 255};

struct ComponentPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // RGBA, rows top to bottom, width x height x 4
  uint64_t key = 0;             // what was drawn: the cache key and the textures' stamp
};

// The cache key: FNV-1a over the component's signature, then W and H as
// 64-bit little-endian integers. The picture's key continues it over the
// stamp of the game's textures (TextureWatch_Key).
uint64_t ComponentThumbnail_Key(const Project& project, int64_t scene, int width, int height);

// The picture of the component scene at (width, height): the cached one
// when the key is unchanged, else a new render. Null when nothing could be
// drawn (no renderer, a scene index outside the list).
const ComponentPicture* Preview_RenderComponent(const Project& project, int64_t scene, int width, int height);

// The last picture's pixels (empty before the first; test scripts).
const std::vector<uint8_t>& ComponentThumbnail_Pixels();

// How many times a scene was actually drawn (tests, benchmarks).
int64_t ComponentThumbnail_Renders();

// Releases the renderer, the game and the pixels (a project opened,
// shutdown).
void ComponentThumbnail_Release();

}  // namespace ambervane_editor
