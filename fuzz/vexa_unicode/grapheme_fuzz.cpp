// Grapheme clusters over arbitrary bytes: clusters tile the text from the
// start position, never empty, never past the end.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vexa/itemize/grapheme.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Copy so that a read past the end lands outside the allocation (ASan).
  char* buf = static_cast<char*>(std::malloc(size ? size : 1));
  for (size_t i = 0; i < size; i++) buf[i] = static_cast<char>(data[i]);
  std::string_view text(buf, size);
  const size_t first = size ? data[0] % (size + 2) : 0;
  vexa::Grapheme_Iterator it{text, first};
  size_t start = 0, end = 0, expect = first;
  while (vexa::grapheme_iter_next(it, start, end)) {
    if (start != expect || end <= start || end > size || it.pos != end) std::abort();
    expect = end;
  }
  if (start != 0 || end != 0) std::abort();
  if (first < size && expect != size) std::abort();
  std::free(buf);
  return 0;
}
