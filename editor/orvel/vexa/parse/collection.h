// Font collections (ttcf): one member copied out as a standalone font file,
// since every reader expects the table directory at offset 0.
#pragma once
#include <vector>

#include "vexa/parse/reader.h"

namespace vexa::parse {

bool is_font_collection(Bytes file);
uint32_t collection_font_count(Bytes file);
// Builds a standalone sfnt of member `index`; false for malformed input: a
// table record outside the file, or two of the member's records overlapping.
// The member's tables never add up to more than the file.
bool collection_extract_font(Bytes file, uint32_t index, std::vector<uint8_t>& out);

}  // namespace vexa::parse
