// Feeds arbitrary bytes to the editor's reader of an MSDF atlas description
// (which characters the atlas holds glyphs for), as the file. Nothing may
// throw or crash; the characters come back in order, one per glyph at most.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../scratch_file.h"
#include "editor/assets/font_charset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz_scratch::Write("font.ttf.msdf.json", data, size);
  const std::vector<char32_t> got = ambervane_editor::FontCharset_InAtlas(path);
  if (!std::is_sorted(got.begin(), got.end()) || got.size() > size) std::abort();
  return 0;
}
