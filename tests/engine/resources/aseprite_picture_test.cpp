// Aseprite pictures count against the scene's picture budget like picture
// files: the part a texture key names is weighed from the file's header
// before a cel is decoded, the decoding itself is bounded, and a refusal
// says what the picture would take, naming the file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

#include "../importers/aseprite_bytes.h"
#include "engine/formats/aseprite.h"
#include "engine/resources/aseprite_cache.h"
#include "engine/resources/picture_decode.h"
#include "engine/resources/resource_manager.h"
#include "support/engine/core_test_util.h"
#include "support/files.h"
#include "support/run.h"

using namespace ambervane;
using namespace ase_bytes;

namespace {

// A zlib stream of `n` zero bytes, compressed (a 1 GiB cel is about 1 MB).
Bytes zlibZeros(size_t n) {
  z_stream z{};
  deflateInit(&z, 1);
  std::vector<unsigned char> in(size_t{1} << 20, 0), out(size_t{1} << 16);
  Bytes result;
  size_t left = n;
  do {
    size_t take = std::min(left, in.size());
    left -= take;
    z.next_in = in.data();
    z.avail_in = uInt(take);
    do {
      z.next_out = out.data();
      z.avail_out = uInt(out.size());
      deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
      result.insert(result.end(), out.begin(), out.end() - z.avail_out);
    } while (z.avail_out == 0);
  } while (left > 0);
  deflateEnd(&z);
  return result;
}

// A compressed cel of transparent zeros, 16384 square (made once).
const Bytes& hugeZeroCel() {
  static const Bytes cel = [] {
    W c = celHeader(0, 0, 0, 255, 2, 0);
    c.u16(16384).u16(16384).bytes(zlibZeros(size_t{16384} * 16384 * 4));
    return chunk(0x2005, c.b);
  }();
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

struct Row {
  const char* what;
  std::string key;    // the file name, with a part suffix when wanted
  Bytes file;         // written as the file
  uint64_t used = 0;  // already taken of the scene's budget
  bool loads = false;
  std::string says;  // in the error line when refused
};

// Loads each row through a software renderer's resource manager; the count
// of failed rows, each described on stderr.
int loadRows(const std::vector<Row>& rows, const std::string& dir) {
  RendererOptions o;
  o.width = o.height = 16;
  Renderer* r = CreateSoftwareRenderer(o);
  if (!r) return 100;
  ResourceManager m;
  ResourceManager_Init(&m, r);
  int failed = 0;
  for (const Row& row : rows) {
    ambervane_test::LogCapture log;
    std::string key = dir + "/" + row.key;
    std::string file = key.substr(0, std::min(key.find('#'), key.size()));
    test_support::write_file(file, std::string(row.file.begin(), row.file.end()));
    ResourceManager_StartScene(&m);
    m.scenePictureBytes = row.used;
    Texture* t = m.loadTexture(&m, key);
    std::string why;
    if ((t != nullptr) != row.loads)
      why = row.loads ? "was refused: " + (log.lines.empty() ? std::string() : log.lines.back()) : "loaded";
    else if (!row.loads && (log.count("Error loading texture: " + key + ", ") != 1 || log.count(row.says) != 1))
      why = "the error doesn't say \"" + row.says + "\": " + (log.lines.empty() ? "" : log.lines.back());
    if (!why.empty()) {
      std::fprintf(stderr, "row \"%s\": %s\n", row.what, why.c_str());
      failed++;
    }
    if (t) m.unloadTexture(&m, key);
  }
  ResourceManager_destroy(&m);
  DestroyRenderer(r);
  return failed;
}

}  // namespace

TEST(AsepritePictures, AreWeighedAgainstTheScenesBudgetBeforeDecoding) {
  test_support::Temp_Dir tmp("aseprite_budget");
  const uint64_t full = kScenePictureBytes;
  const uint64_t one = 64 * 64 * 4;  // a 64 x 64 picture
  Bytes tileset = [] {
    File f;
    f.frames[0] = {layerChunk({}), tilesetChunk(1, 64, 16, 16, solid(16, 16 * 64, {1, 2, 3, 255}))};
    return f.bytes();
  }();
  std::vector<Row> rows = {
      {"the reproducer: one 16384-square cel of zeros (1 MB)", "big.aseprite", sprite(16384, 16384, 1, hugeZeroCel()),
       0, false, "its 16384 x 16384 pixels (1024 MiB) would take the scene's pictures past 512 MiB"},
      {"a canvas exactly what is left", "fits.aseprite", sprite(64, 64, 1), full - one, true, ""},
      {"one row past what is left", "over.aseprite", sprite(64, 65, 1), full - one, false,
       "its 64 x 65 pixels (17 KiB) would take the scene's pictures past 512 MiB (only 16 KiB of it is left)"},
      {"a sheet: canvas x frames, weighed before decoding", "frames.aseprite#sheet", sprite(4096, 4096, 16), 0, false,
       "its 16384 x 16384 pixels (1024 MiB) would take the scene's pictures past 512 MiB"},
      {"a sheet of 4 frames within the budget", "four.aseprite#sheet", sprite(64, 64, 4), full - 4 * one, true, ""},
      {"a sheet of 5 frames where 4 fit", "five.aseprite#sheet", sprite(64, 64, 5), full - 5 * one, false,
       "its 192 x 128 pixels (96 KiB) would take the scene's pictures past 512 MiB (only 80 KiB of it is left)"},
      {"the largest header: 16384 square x 65535 frames (no overflow)", "most.aseprite#sheet",
       [] {
         Bytes b = sprite(16384, 16384, 1);
         b[6] = 0xFF, b[7] = 0xFF;  // the header's frame count; the frames themselves are cut short
         return b;
       }(),
       0, false, "the sheet would be wider or taller than 16384 pixels"},
      {"a canvas side past the largest", "wide.aseprite", sprite(16385, 1, 1), 0, false, "Too_Large"},
      {"a small picture whose cels decode past the allowance", "cels.aseprite", sprite(64, 64, 1, hugeZeroCel()), 0,
       false, "Too_Large (its images take more than 512 MiB once decoded)"},
      {"a tileset strip past what is left, known once read", "tiles.aseprite#tileset0", tileset,
       full - 16 * 16 * 32 * 4, false, "its 16 x 1024 pixels (64 KiB) would take the scene's pictures past 512 MiB"},
      {"the same strip where it fits", "tiles2.aseprite#tileset0", tileset, full - 16 * 16 * 64 * 4, true, ""},
  };
  const std::string dir = tmp.path.string();
  // Each row ends in a message within 1 GiB of address space: nothing is
  // decoded at the size the header declares.
  int status = test_support::run_in_child([&] {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t{1} << 30;
    if (setrlimit(RLIMIT_AS, &limit) != 0) return 3;
    return loadRows(rows, dir) == 0 ? 0 : 1;
  });
  EXPECT_EQ(status, 0) << "rows failed (see above) or the loader ran out of memory";
}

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
