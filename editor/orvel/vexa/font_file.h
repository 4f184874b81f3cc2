// Font files from disk for the tools and the UI: regular files only, under a
// size limit, "FILE#N" for member N of a collection, and the reason a load
// failed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/reader_budget.h"

namespace vexa {

// A font file's budget: far above any real font (the largest collections
// are tens of megabytes); keeps a device or a mistaken path out of memory.
inline constexpr uint64_t kMaxFontFileBytes = ambervane::kFontFileBudget.bytes;

enum class Font_File_Error : uint8_t {
  None,
  Not_Found,
  Is_Folder,
  Not_Regular,  // a device, FIFO or socket: refused without reading
  No_Access,
  Too_Large,
  Read_Failed,
  No_Member,          // "#N" names a member the file does not have, or the collection is malformed
  Bad_Member_Number,  // "#N" past 32 bits
};

struct Font_File {
  std::string path;            // the file read, without "#N"
  uint32_t member = 0;         // the collection member asked for
  std::vector<uint8_t> bytes;  // a standalone font (a collection's member copied out)
};

// Reads `file_name`. A name is taken whole when a file of that name exists ("my#font.ttf");
// otherwise a trailing "#N" (decimal) selects member N of the collection the
// rest names. A plain font file accepts only member 0. Never throws.
Font_File_Error font_file_read(const std::string& file_name, Font_File& out);

// "a folder, not a font file", ... for messages; `f` gives the member number.
std::string font_file_error_text(Font_File_Error e, const Font_File& f);

}  // namespace vexa
