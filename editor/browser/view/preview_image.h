// The image preview's counters for tests and benchmarks.
#pragma once

#include <cstdint>

namespace ambervane_editor {

// How often the image preview has read and decoded a file.
int64_t Preview_ImageReads();

// Pictures the image preview decoded on the UI thread (small ones) and on a
// worker thread (large ones).
struct PreviewImageDecodes {
  int64_t uiThread = 0, worker = 0;
};
PreviewImageDecodes Preview_ImageDecodes();

}  // namespace ambervane_editor
