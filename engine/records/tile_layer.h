// Cells of a painted tile layer as stored in scene files: 4 bytes per cell,
// least significant first, in standard base64 with padding.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ambervane {

// Exactly cellCount cells, all 0 to begin with, filled from the decoded bytes
// (stopping at the cell count or the end of the bytes). Text that does not
// decode as base64 leaves every cell 0.
// `stored`, when given, receives the number of whole cells the text held.
std::vector<uint32_t> TileLayer_Decode(std::string_view base64, size_t cellCount, size_t* stored = nullptr);
std::string TileLayer_Encode(const std::vector<uint32_t>& tiles);

}  // namespace ambervane
