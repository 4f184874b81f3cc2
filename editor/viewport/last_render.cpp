// The viewport's last render, copied only while a test script runs.
#include "editor/viewport/last_render.h"

namespace ambervane_editor {

namespace {
ViewportRender last;
bool keep = false;
}  // namespace

const ViewportRender& Viewport_LastRender() { return last; }

void Viewport_KeepLastRender(bool on) {
  keep = on;
  if (!on) last = ViewportRender{};
}

bool Viewport_KeepingLastRender() { return keep; }

void Viewport_StoreLastRender(std::span<const uint8_t> pixels, int32_t w, int32_t h) {
  if (!keep) return;
  last.pixels.assign(pixels.begin(), pixels.end());
  last.w = w;
  last.h = h;
}

}  // namespace ambervane_editor
