// The viewport's last rendered frame, kept while a UI test script runs for
// its screenshot and colour checks (the preview refresh stores it).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ambervane_editor {

struct ViewportRender {
  std::vector<uint8_t> pixels;  // RGBA, 4 bytes a pixel, rows top down
  int32_t w = 0, h = 0;
};

// The last render; empty (w 0) until the viewport renders while keeping is on.
const ViewportRender& Viewport_LastRender();
// Keeping is on while a test script runs; off, nothing is copied.
void Viewport_KeepLastRender(bool keep);
bool Viewport_KeepingLastRender();
void Viewport_StoreLastRender(std::span<const uint8_t> pixels, int32_t w, int32_t h);

}  // namespace ambervane_editor
