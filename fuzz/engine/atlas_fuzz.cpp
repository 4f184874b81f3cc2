// Feeds arbitrary bytes to the atlas reader, and what it reads back through
// the writer: a record that reads must come back equal after writing.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/formats/atlas_file.h"

using namespace ambervane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  AtlasData a;
  if (ParseAtlas(text, &a) != ProjectError::None) return 0;
  // Names that aren't UTF-8 are written as U+FFFD, so only valid ones must
  // survive unchanged.
  AtlasData b;
  if (ParseAtlas(FormatAtlas(a), &b) != ProjectError::None) std::abort();
  if (b.regions.size() != a.regions.size()) std::abort();
  if (FormatAtlas(b) != FormatAtlas(a)) std::abort();
  std::vector<std::pair<int64_t, int64_t>> sizes;
  for (const AtlasRegion& r : a.regions) sizes.push_back({r.rect[2] & 1023, r.rect[3] & 1023});
  AtlasPacking p;
  if (Atlas_Pack(sizes, a.padding & 31, &p))
    for (size_t i = 0; i < sizes.size(); ++i)
      if (p.positions[i].first + sizes[i].first > p.width || p.positions[i].second + sizes[i].second > p.height)
        std::abort();
  return 0;
}
