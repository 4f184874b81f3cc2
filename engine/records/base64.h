// Standard Base64 with padding, as the engine's files store binary data
// (painted tile layers, shader code).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ambervane {

// False (and `out` empty) unless the whole text is Base64: a multiple of 4
// characters from the standard alphabet, with at most two '=' at the end.
bool Base64_Decode(std::string_view text, std::vector<uint8_t>& out);
std::string Base64_Encode(const uint8_t* data, size_t n);

}  // namespace ambervane
