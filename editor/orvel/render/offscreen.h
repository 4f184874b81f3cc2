// Offscreen rendering: draw into an image with the UI pipeline and read the
// pixels back; and image targets that another renderer on the same device
// draws into and the UI draws like any cached image.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "orvel/render/renderer.h"

namespace orvel {

// Pixels of an offscreen render: rows of `width` pixels, 4 bytes each in the
// target format's channel order and encoding (B8G8R8A8 sRGB), top row first.
struct Offscreen_Pixels {
  std::vector<uint8_t> px;
  uint32_t width = 0, height = 0;
};

inline constexpr uint32_t OFFSCREEN_MAX_SIDE = 320;

// Turns `cur`'s batch into a canvas of width x height logical units at
// scale 1 (each side clamped to 1..max_side) and empties it; paint into it,
// then call offscreen_render. The next frame_begin restores the window's
// own sizes.
void offscreen_begin(Renderer* r, uint32_t width, uint32_t height, uint32_t max_side = OFFSCREEN_MAX_SIDE);
// Draws the batch into a fresh image over transparent black and reads it
// back. False (and no pixels) when the batch has no indices or a GPU object
// cannot be made.
bool offscreen_render(Renderer* r, Offscreen_Pixels* out);

// Draws the current target's batch as painted so far, at the target's own
// pixel size, into a fresh image and reads it back, leaving the batch for
// the frame: a screenshot of the frame about to be shown. False (and no
// pixels) when nothing was painted or a GPU object cannot be made.
bool offscreen_capture(Renderer* r, Offscreen_Pixels* out);

// The current target's picture as its last frame drew it (the kept image
// that is copied into the swapchain at each present), read back in the
// same layout as offscreen_capture's. False when the target keeps none.
bool offscreen_read_shown(Renderer* r, Offscreen_Pixels* out);

// A B8G8R8A8 image (viewed as sRGB) registered in the image cache under
// `key`, pinned and external, cleared to transparent black and left in
// SHADER_READ_ONLY_OPTIMAL. Null on failure.
VkImage image_create_target(Renderer* r, std::string_view key, uint32_t width, uint32_t height);

}  // namespace orvel
