// Feeds arbitrary bytes to the LDtk reader, as a project whose level files
// hold the same bytes, and to the dependency list. Nothing may crash, and
// every IntGrid of a read project stays within what the bytes held.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/formats/ldtk_reader.h"

using namespace ambervane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  LDtkFileSource files = [&](const std::string&, std::string& bytes) {
    bytes.assign(text);
    return true;
  };
  LDtkProject* p = LDtk_Parse(text, "fuzz/p.ldtk", &error, files);
  if (p) {
    for (const LDtkWorld& w : p->worlds)
      for (const LDtkLevel& l : w.levels) {
        LDtk_FindLevel(p, l.iid);
        for (const LDtkLayer& layer : l.layers)
          if (layer.intGrid.size() > size) std::abort();
      }
    LDtk_Destroy(p);
  } else if (error.empty()) {
    std::abort();
  }
  std::vector<std::string> refused;
  for (const std::string& d : LDtk_Dependencies(text, &refused))
    if (!LDtk_PathStaysInside(d)) std::abort();
  return 0;
}
