// Feeds arbitrary bytes to the engine's picture loader as a picture file:
// the header reader, the checks on its declared size and the decoder behind
// them. Nothing may crash; a picture that decodes must be no larger than its
// header said, no side over the largest texture side, within the budget.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/render/renderer.h"
#include "engine/resources/picture_header.h"
#include "engine/resources/resource_manager.h"

using namespace ambervane;

namespace {

// Small, so a header the fuzzer grows can't make the decoder allocate much.
constexpr uint64_t kBudget = uint64_t{16} << 20;

// SDL keeps each thread's error text in a buffer made on the first error,
// and the picture library its decoders' state once loaded, never freed;
// made here, before any input, they are not taken for a leak of one.
const bool decodersReady = (SDL_SetError("none yet"), IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG | IMG_INIT_WEBP), true);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  PictureHeader h;
  bool known = Picture_ReadHeader(bytes, &h);
  if (known != (h.format != nullptr)) std::abort();
  std::string why;
  SDL_Surface* s = Picture_Decode(bytes, kBudget, &why);
  if (s) {
    if (!known || (uint32_t)s->w > h.width || (uint32_t)s->h > h.height) std::abort();
    if (s->w > kMaxTextureSide || s->h > kMaxTextureSide) std::abort();
    if (uint64_t(s->w) * uint64_t(s->h) * 4 > kBudget) std::abort();
    SDL_FreeSurface(s);
  } else if (why.empty()) {
    std::abort();  // every refusal says why
  }
  return 0;
}
