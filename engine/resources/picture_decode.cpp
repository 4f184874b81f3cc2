// Picture decoding behind the header checks: the side and budget rules, and
// one decoder per format. GIFs go through stb_image, which draws every frame
// on the screen the header declares and refuses a frame outside it; the
// picture library's GIF loader goes on to later frames when one fails and
// sizes each by its own rectangle, which no header read can bound.
#include "engine/resources/picture_decode.h"

#include <SDL2/SDL_image.h>

#include <cstring>
#include <string_view>

#include "engine/render/renderer.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STBI_MAX_DIMENSIONS 16384
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace ambervane {

namespace {

// A byte count in its largest whole unit, rounded up (what a picture takes)
// or down (what is left for it).
std::string size_text(uint64_t bytes, bool up = true) {
  auto in = [&](int shift) { return std::to_string((bytes + (up ? (uint64_t{1} << shift) - 1 : 0)) >> shift); };
  if (bytes >= (1u << 20)) return in(20) + " MiB";
  if (bytes >= (1u << 10)) return in(10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

// The first frame of a GIF as RGBA pixels in a surface of its own.
SDL_Surface* decode_gif(std::span<const uint8_t> bytes, std::string* why) {
  int w = 0, h = 0, comp = 0;
  stbi_uc* px = stbi_load_from_memory(bytes.data(), (int)bytes.size(), &w, &h, &comp, 4);
  if (!px) {
    *why = std::string("can't decode the GIF (") + stbi_failure_reason() + ")";
    return nullptr;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (s) {
    // A picture without columns has no rows to copy (and its surface no pixels).
    for (int y = 0; w > 0 && y < h; ++y)
      std::memcpy(static_cast<uint8_t*>(s->pixels) + (size_t)y * s->pitch, px + (size_t)y * w * 4, (size_t)w * 4);
  } else {
    *why = SDL_GetError();
  }
  stbi_image_free(px);
  return s;
}

}  // namespace

bool Picture_Admit(const PictureHeader& h, uint64_t budgetLeft, std::string* why) {
  if (h.width > (uint32_t)kMaxTextureSide || h.height > (uint32_t)kMaxTextureSide) {
    *why = "its " + std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels are more than the " +
           std::to_string(kMaxTextureSide) + " a texture side may have";
    return false;
  }
  uint64_t bytes = uint64_t{h.width} * h.height * 4;
  if (bytes > budgetLeft) {
    *why = "its " + std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels (" + size_text(bytes) +
           ") would take the scene's pictures past " + size_text(kScenePictureBytes);
    // The limit met is what is left of the budget, not the budget itself.
    if (budgetLeft < kScenePictureBytes) *why += " (only " + size_text(budgetLeft, false) + " of it is left)";
    return false;
  }
  return true;
}

SDL_Surface* Picture_Decode(std::span<const uint8_t> bytes, uint64_t budgetLeft, std::string* why) {
  PictureHeader h;
  if (!Picture_ReadHeader(bytes, &h)) {
    *why = "not a PNG, JPEG, WebP, BMP, GIF, TGA or QOI picture";
    return nullptr;
  }
  if (!Picture_Admit(h, budgetLeft, why)) return nullptr;
  if (bytes.size() > (size_t)INT32_MAX) {
    *why = "the file is larger than 2 GiB";
    return nullptr;
  }
  std::string_view format = h.format;
  SDL_Surface* s = nullptr;
  if (format == "GIF") {
    s = decode_gif(bytes, why);
  } else {
    // The decoder of the format the header was read as, never the picture
    // library's own guess: bytes that are also a valid start of another
    // format (an SVG's "<svg" inside a WebP header) would be decoded
    // unmeasured.
    SDL_Surface* (*decode)(SDL_RWops*) = nullptr;
    if (format == "PNG")
      decode = IMG_LoadPNG_RW;
    else if (format == "JPEG")
      decode = IMG_LoadJPG_RW;
    else if (format == "WebP")
      decode = IMG_LoadWEBP_RW;
    else if (format == "BMP")
      decode = IMG_LoadBMP_RW;
    else if (format == "TGA")
      decode = IMG_LoadTGA_RW;
    else
      decode = IMG_LoadQOI_RW;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), (int)bytes.size());
    s = rw ? decode(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s) *why = IMG_GetError();
  }
  if (!s) return nullptr;
  if ((uint32_t)s->w > h.width || (uint32_t)s->h > h.height) {
    *why = "it decodes larger than its header says";
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

}  // namespace ambervane
