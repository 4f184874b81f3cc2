// The viewport's last rendered frame, kept while a UI test script runs for
// its screenshot and colour checks. The viewport is not built yet: nothing
// renders, so the record stays empty and the checks that need it fail.
#pragma once

#include <cstdint>
#include <vector>

namespace ambervane_editor {

struct ViewportRender {
  std::vector<uint8_t> pixels;  // RGBA, 4 bytes a pixel, rows top down
  int32_t w = 0, h = 0;
};

// The last render; empty (w 0) until the viewport renders.
const ViewportRender& Viewport_LastRender();

}  // namespace ambervane_editor
