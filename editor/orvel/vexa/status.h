// Result codes of the glyph path, one named enum per family, so a caller
// reads a name where it used to read a number documented function by
// function. The values are the ones stored and compared before.
#pragma once
#include <cstdint>

namespace vexa {

// Reading or drawing one glyph.
enum Glyph_Status : uint8_t {
  Glyph_Ok = 0,
  Glyph_Out_Of_Memory = 1,
  Glyph_Malformed = 2,  // malformed or truncated data, a failed charstring, nesting over the limit
  Glyph_Unsupported = 3,
  Glyph_Bad_Id = 4,     // the glyph id is not in the font
  Glyph_Not_Found = 6,  // a table the glyph needs is missing
};

// Scan conversion of one outline.
enum Raster_Status : uint8_t {
  Raster_Ok = 0,  // possibly an empty bitmap
  Raster_Too_Large = 1,
  Raster_Bad_Scale = 2,
};

// Packing one bitmap into the atlas.
enum Pack_Status : uint8_t {
  Pack_Ok = 0,
  Pack_No_Page = 1,    // no page could be made
  Pack_Too_Large = 2,  // larger than a page, or fewer pixels than the size says
};

}  // namespace vexa
