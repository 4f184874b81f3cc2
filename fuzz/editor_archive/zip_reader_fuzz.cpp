// Feeds arbitrary bytes to the zip reader as an archive: listing, the name
// and entry checks, and reading every entry. Nothing may crash or read out
// of bounds, and an entry that reads without a problem must have exactly the
// size and CRC its directory record promised.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editor/archive/zip_format.h"
#include "editor/archive/zip_reader.h"

using namespace ambervane_editor;

namespace {

struct Count {
  uint64_t bytes = 0;
  uint32_t crc = 0;
};

bool countBytes(void* user, const uint8_t* p, size_t n) {
  auto* c = static_cast<Count*>(user);
  c->bytes += n;
  c->crc = Zip_Crc32(c->crc, p, n);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ZipArchive a;
  Zip_OpenBytes(bytes, a);
  if (!Zip_List(a).empty()) {
    if (!a.items.empty()) std::abort();
    return 0;
  }
  size_t read = 0;
  for (const ZipItem& it : a.items) {
    Zip_SafeName(it.name);
    Zip_IsSpecial(it);
    if (!Zip_CheckItem(it).empty()) continue;
    // Inflating what a small input can claim is bounded, but slow to fuzz.
    if (it.size > (64u << 20) || read++ >= 64) continue;
    Count c;
    bool sinkFailed = false;
    std::string problem = Zip_ReadTo(a, it, ZipSink{&countBytes, &c}, &sinkFailed);
    if (c.bytes > it.size) std::abort();
    if (problem.empty() && (c.bytes != it.size || c.crc != it.crc)) std::abort();
  }
  return 0;
}
