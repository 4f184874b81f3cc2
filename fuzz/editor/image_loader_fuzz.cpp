// Feeds arbitrary bytes to the editor's picture decoder as a picture file.
// Nothing may crash, and no picture over the side limit is decoded: the
// limit is small here, so a header the fuzzer grows can't make the decoder
// allocate much.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "orvel/render/image_cache.h"

namespace {

// SDL keeps each thread's error text in a buffer made on the first error,
// and the picture library its decoders' state once loaded, never freed;
// made here, before any input, they are not taken for a leak of one.
const bool decodersReady = (SDL_SetError("none yet"), IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG), true);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr uint32_t kMaxSide = 2048;
  std::string why;
  orvel::Decoded_Image img = orvel::image_decode(std::span<const uint8_t>(data, size), kMaxSide, &why);
  if (!img.pixels) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (img.width == 0 || img.height == 0 || img.width > kMaxSide || img.height > kMaxSide) std::abort();
  // Every pixel row is there to read.
  volatile uint8_t last = img.pixels.get()[size_t(img.width) * img.height * 4 - 1];
  (void)last;
  return 0;
}
