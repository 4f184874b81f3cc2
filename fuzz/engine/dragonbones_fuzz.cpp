// Feeds arbitrary bytes to the DragonBones converter: the part before the
// first NUL byte is the skeleton text, the rest the atlas text. Nothing may
// crash; a failure gives exactly one warning, and a converted scene's
// parents come before their children.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/formats/dragonbones.h"

using namespace ambervane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t cut = text.find('\0');
  std::string_view ske = text.substr(0, cut), tex = cut == std::string_view::npos ? "{}" : text.substr(cut + 1);
  DragonBonesResult r = DragonBones_Convert(ske, tex, "a.atlas.xml", "a.png");
  if (!r.ok && r.warnings.size() != 1) std::abort();
  for (size_t i = 0; i < r.scene.nodes.size(); ++i)
    if (r.scene.nodes[i].parent >= (int64_t)i) std::abort();
  DragonBones_ImagePath(tex);
  return 0;
}
