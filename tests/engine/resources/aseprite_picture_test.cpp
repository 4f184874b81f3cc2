// Aseprite pictures in the scene's picture budget: several files add up,
// the header alone gives a part's size, and reading for what a file says
// decodes no image (the rows loaded against the budget are with the other
// pictures' in picture_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine/aseprite_bytes.h"
#include "engine/formats/aseprite.h"
#include "engine/resources/aseprite_cache.h"
#include "engine/resources/picture_decode.h"
#include "engine/resources/resource_manager.h"
#include "support/engine/core_test_util.h"
#include "support/files.h"

using namespace ambervane;
using namespace ase_bytes;

namespace {

// The 16384-square cel of zeros (made once).
const Bytes& hugeZeroCel() {
  static const Bytes cel = zeroCel(16384, 16384);
  return cel;
}

// One image layer, `frames` frames, the first holding `cel` when given.
Bytes sprite(uint16_t w, uint16_t h, size_t frames, const Bytes& cel = {}) {
  File f;
  f.width = w, f.height = h;
  f.frames.assign(frames, {});
  f.frames[0].push_back(layerChunk({}));
  if (!cel.empty()) f.frames[0].push_back(cel);
  return f.bytes();
}

}  // namespace

// Several files add up: each loaded picture takes its share, and the one
// that would pass the budget is refused with what was left.
TEST(AsepritePictures, SeveralFilesAddUp) {
  test_support::Temp_Dir tmp("aseprite_several");
  std::string a = tmp / "a.aseprite", b = tmp / "b.aseprite", c = tmp / "c.aseprite";
  for (const std::string& p : {a, b, c}) {
    Bytes f = sprite(64, 64, 1);
    test_support::write_file(p, std::string(f.begin(), f.end()));
  }
  RendererOptions o;
  Renderer* r = CreateSoftwareRenderer(o);
  ASSERT_NE(r, nullptr);
  ResourceManager m;
  ResourceManager_Init(&m, r);
  ambervane_test::LogCapture log;
  m.scenePictureBytes = kScenePictureBytes - 2 * 64 * 64 * 4;  // room for two
  EXPECT_NE(m.loadTexture(&m, a), nullptr);
  EXPECT_NE(m.loadTexture(&m, b), nullptr);
  EXPECT_EQ(m.scenePictureBytes, kScenePictureBytes);
  EXPECT_EQ(m.loadTexture(&m, c), nullptr);
  EXPECT_EQ(log.count("Error loading texture: " + c +
                      ", its 64 x 64 pixels (16 KiB) would take the scene's pictures past 512 MiB (only 0 bytes"),
            1);
  m.unloadTexture(&m, a);
  EXPECT_NE(m.loadTexture(&m, c), nullptr) << "an unloaded picture's share came back";
  ResourceManager_destroy(&m);
  DestroyRenderer(r);
}

// The header alone gives the part's size; reading for what a file says
// (slices, tags, frame events) decodes no image at all.
TEST(AsepritePictures, HeaderAndReadingWithoutPixels) {
  struct Case {
    const char* what;
    uint16_t w, h;
    size_t frames;
    AsepriteTexturePart part;
    int64_t width, height;
    bool ok;
  } cases[] = {
      {"the first frame is the canvas", 32, 16, 5, AsepriteTexturePart::Whole_Image, 32, 16, true},
      {"a sheet of 5 frames: 3 columns, 2 rows", 32, 16, 5, AsepriteTexturePart::Sheet, 96, 32, true},
      {"a sheet of one frame", 32, 16, 1, AsepriteTexturePart::Sheet, 32, 16, true},
      {"a tileset strip is known once read", 32, 16, 1, AsepriteTexturePart::Tileset_Strip, 0, 0, true},
      {"a sheet taller than the largest side", 16384, 16384, 2, AsepriteTexturePart::Sheet, 16384, 32768, false},
  };
  for (const Case& c : cases) {
    Bytes file = sprite(c.w, c.h, c.frames);
    AsepriteHeader h;
    ASSERT_EQ(Aseprite_ReadHeader(file, &h), AsepriteError::None) << c.what;
    EXPECT_EQ(h.frames, int64_t(c.frames)) << c.what;
    int64_t w = 0, ht = 0;
    EXPECT_EQ(Aseprite_PartDeclared(h, c.part, &w, &ht), c.ok) << c.what;
    EXPECT_EQ(w, c.width) << c.what;
    EXPECT_EQ(ht, c.height) << c.what;
  }
  Bytes notAse(200, 0);
  AsepriteHeader h;
  EXPECT_EQ(Aseprite_ReadHeader(notAse, &h), AsepriteError::Not_Aseprite);
  EXPECT_EQ(Aseprite_ReadHeader(Bytes(5, 0), &h), AsepriteError::Truncated);

  File f;
  f.width = 64, f.height = 64;
  f.frames = {{layerChunk({}), compressedCel(0, 3, 4, 8, 8, solid(8, 8, {9, 9, 9, 255})), userDataChunk("hit"),
               sliceChunk("hitbox", 0, {{0, 1, 2, 10, 12}})}};
  Bytes bytes = f.bytes();
  AsepriteError e{};
  Aseprite* full = Aseprite_Parse(bytes, &e);
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->decodedBytes, 8 * 8 * 4) << "the reader counts what its images take";
  Aseprite* bare = Aseprite_ParseWithoutPixels(bytes, &e);
  ASSERT_NE(bare, nullptr) << AsepriteError_Name(e);
  EXPECT_EQ(bare->decodedBytes, 0);
  ASSERT_EQ(bare->frames.size(), 1u);
  ASSERT_EQ(bare->frames[0].cels.size(), 1u);
  const AsepriteCel& cel = bare->frames[0].cels[0];
  EXPECT_EQ(cel.x, 3);
  EXPECT_EQ(cel.width, 8);
  EXPECT_TRUE(cel.pixels.empty());
  EXPECT_EQ(cel.userData.text, "hit") << "user data still finds its cel";
  ASSERT_EQ(bare->slices.size(), 1u);
  EXPECT_EQ(bare->slices[0].keys[0].bounds[2], 10);
  Aseprite_Destroy(full);
  Aseprite_Destroy(bare);
  // A file whose cels would decode to gigabytes reads without them in no time.
  Bytes huge = sprite(16384, 16384, 1, hugeZeroCel());
  Aseprite* meta = Aseprite_ParseWithoutPixels(huge, &e);
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(meta->frames[0].cels[0].width, 16384);
  Aseprite_Destroy(meta);
}
