// Decoding a picture file a project names, once its header has been read:
// whether its declared size may be decoded (the largest texture side, the
// scene's budget), and the decoder of the format the header was read as.
#pragma once
#include <SDL2/SDL_surface.h>

#include <cstdint>
#include <span>
#include <string>

#include "engine/resources/picture_header.h"

namespace ambervane {

// What one scene's pictures may take once decoded (4 bytes a pixel): well
// above what a 2D scene shows, far below what a handful of hostile headers
// would ask for.
inline constexpr uint64_t kScenePictureBytes = uint64_t{512} << 20;

// Whether a picture of the declared size may be decoded: no side over the
// largest texture side, its pixels within `budgetLeft` bytes (what is left
// of the scene's budget); why not otherwise, naming what was left.
bool Picture_Admit(const PictureHeader& h, uint64_t budgetLeft, std::string* why);
// Decodes picture file bytes whose header passes Picture_Admit; null with
// the reason otherwise. The caller frees the surface.
SDL_Surface* Picture_Decode(std::span<const uint8_t> bytes, uint64_t budgetLeft, std::string* why);

}  // namespace ambervane
