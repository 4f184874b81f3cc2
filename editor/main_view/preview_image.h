// The image preview's counters for tests and benchmarks.
#pragma once

#include <cstdint>

namespace ambervane_editor {

// How often the image preview has read and decoded a file.
int64_t Preview_ImageReads();

}  // namespace ambervane_editor
