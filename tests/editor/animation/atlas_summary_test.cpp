// The atlas inspector's line under its heading: it counts the images that
// are in the packed picture, not those the atlas merely lists, and names
// the ones left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/animation/view/atlas_inspector.h"

namespace {

using namespace ambervane_editor;

// Makes a region whose packed state rests on its size alone: a width or height of 0 stands for an
// image that is listed but has no pixels in the picture. The x and y are left alone, since no
// expected line depends on them.
ambervane::AtlasRegion region(const char* name, int64_t w, int64_t h) {
  ambervane::AtlasRegion r;
  r.name = name;
  r.source = std::string("assets/") + name + ".png";
  r.rect[2] = w, r.rect[3] = h;
  return r;
}

TEST(AtlasSummary, CountsWhatIsPacked) {
  // The wording changes with what is left out. With everything packed the line gives one count,
  // with a singular for 1; otherwise it says "n of m images" and names up to three. Four unpacked
  // regions beside one packed give "1 of 5", then a, b, c and "1 more".
  struct Case {
    const char* what;
    std::vector<ambervane::AtlasRegion> regions;
    const char* want;
  } cases[] = {
      {"one packed image", {region("ship", 32, 32)}, "1 image packed into atlases/atlas.png (at least 32 x 32)."},
      {"all packed",
       {region("ship", 32, 32), region("photo", 64, 48)},
       "2 images packed into atlases/atlas.png (at least 32 x 32)."},
      {"one of three can't be read",
       {region("ship", 32, 32), region("truncated", 0, 0), region("photo", 64, 48)},
       "2 of 3 images packed into atlases/atlas.png (at least 32 x 32); not packed yet: truncated."},
      {"none packed",
       {region("a", 0, 0), region("b", 0, 0)},
       "0 of 2 images packed into atlases/atlas.png (at least 32 x 32); not packed yet: a and b."},
      {"more left out than are named",
       {region("a", 0, 0), region("b", 0, 0), region("c", 0, 0), region("d", 0, 0), region("e", 1, 1)},
       "1 of 5 images packed into atlases/atlas.png (at least 32 x 32); not packed yet: a, b, c and 1 more."},
      {"no height is no pixels",
       {region("flat", 8, 0)},
       "0 of 1 images packed into atlases/atlas.png (at least 32 x 32); not packed yet: flat."},
  };
  for (const Case& c : cases) {
    ambervane::AtlasData d;
    d.image = "atlases/atlas.png";
    d.regions = c.regions;
    // The size in the line comes from the two arguments, not from the regions: photo is 64 x 48,
    // yet the text still says 32 x 32.
    EXPECT_EQ(Atlas_Summary(d, 32, 32), c.want) << c.what;
  }
}

}  // namespace
