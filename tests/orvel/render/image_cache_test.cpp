// The image cache: mip building in linear light, PNG decoding drawn and read
// back, eviction and pinning, pixel updates and render targets.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/whole_file.h"
#include "orvel/render/image_cache.h"
#include "orvel/render/shapes.h"
#include "render_fixture.h"
#include "support/files.h"

using namespace orvel;
using namespace orvel_test;

namespace {

// Checks the image code in two layers. The mip and decoding tests call plain functions on bytes in
// memory and compare bytes or reasons; the Headless tests put images into the fixture renderer's
// cache under a string key, record draws with the entry's descriptor set and read the rendered
// pixels back. image_cache_get takes the key as a file path when no entry has it, while
// image_cache_find looks among the entries alone. Expected colours pass through the sRGB curve
// because filtering, tinting and blending work on linear values: linear 0.5 reads back as 188.
const std::string FIX = std::string(AMBERVANE_SOURCE_DIR) + "/tests/fixtures/orvel_render/";
const float WHITE[4] = {1, 1, 1, 1};
const float UV0[2] = {0, 0}, UV1[2] = {1, 1};

// Tightly packed RGBA rows, as the load and update calls expect: w * h * 4 bytes. The cast comes
// first so that the product is not formed in 32 bits.
std::vector<uint8_t> solid(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  std::vector<uint8_t> v((size_t)w * h * 4);
  for (size_t i = 0; i < v.size(); i += 4) {
    v[i] = r;
    v[i + 1] = g;
    v[i + 2] = b;
    v[i + 3] = a;
  }
  return v;
}

TEST(ImageMips, LevelCounts) {
  struct Case {
    uint32_t w, h;
    bool mips;
    uint32_t want;
  } cases[] = {{1, 1, true, 1}, {2, 1, true, 2}, {256, 64, true, 9},
               {3, 1, true, 2}, {5, 3, true, 3}, {256, 64, false, 1}};
  // Both sides are halved, rounding down and never below 1, until the level is 1x1: 5x3, 2x1, 1x1
  // makes 3 levels, and 256x64 needs 9 because the longer side decides.
  for (auto c : cases) EXPECT_EQ(image_mip_count(c.w, c.h, c.mips), c.want) << c.w << "x" << c.h;
}

TEST(ImageMips, CheckerboardAveragesInLinearLight) {
  // sRGB 0 and 255 average to linear 0.5, which encodes to 188, not 128.
  const uint8_t src[16] = {0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0};
  uint8_t dst[4];
  downsample_mip(src, 2, 2, dst, 1, 1);
  EXPECT_EQ(dst[0], srgb8(0.5));
  EXPECT_EQ(dst[1], 188);
  EXPECT_EQ(dst[2], 188);
  // The mean of the stored alphas 0, 255, 255, 0 is 127.5, which rounds up to 128; going through
  // the sRGB curve would have given 188 as for the colours.
  EXPECT_EQ(dst[3], 128) << "alpha is averaged as stored";
}

TEST(ImageMips, OddSizesClampToTheLastRowAndColumn) {
  // 5x3 -> 2x1: pixel 1 averages columns 2,3 of rows 0,1. Values chosen so
  // the expected result is computed with the sRGB formula here.
  std::vector<uint8_t> src(5 * 3 * 4, 0);
  // Sets the red byte alone, so the checks below read index 0 for pixel 0 and index 4 for pixel 1.
  auto set = [&](int x, int y, uint8_t v) { src[(y * 5 + x) * 4] = v; };
  set(2, 0, 255);
  set(3, 1, 255);
  set(4, 0, 255);  // column 4 must not be read for 2x1
  uint8_t lvl1[2 * 1 * 4];
  downsample_mip(src.data(), 5, 3, lvl1, 2, 1);
  EXPECT_EQ(lvl1[4], srgb8(0.5)) << "two of four samples at linear 1";
  EXPECT_EQ(lvl1[0], 0);
  // 2x1 -> 1x1: row 1 clamps to row 0, so each pixel counts twice.
  uint8_t lvl2[4];
  downsample_mip(lvl1, 2, 1, lvl2, 1, 1);
  // The second level starts from the stored byte, not from the exact 0.5: 188 decodes to about
  // 0.503, and averaging it with the black pixel 0 halves that. Using 0.5 here would leave out the
  // rounding done when level 1 was written.
  double lin = std::pow((srgb8(0.5) / 255.0 + 0.055) / 1.055, 2.4);
  EXPECT_EQ(lvl2[0], srgb8(lin * 0.5));
}

// Decoding a file's bytes: the header's size is checked against the side
// limit before the decoder allocates for it.
TEST(ImageDecode, SizesOverTheLimitAreRefusedBeforeDecoding) {
  struct Row {
    const char* what;
    const char* file;
    uint32_t maxSide;
    uint32_t w, h;    // 0: refused
    const char* why;  // part of the reason when refused
  } rows[] = {
      {"a small picture decodes", "four_by_two.png", 16384, 4, 2, ""},
      {"exactly at the limit", "four_by_two.png", 4, 4, 2, ""},
      {"a JPEG decodes", "three_by_two.jpg", 16384, 3, 2, ""},
      {"a BMP decodes", "three_by_two.bmp", 16384, 3, 2, ""},
      {"a TGA decodes", "three_by_two.tga", 16384, 3, 2, ""},
      {"a GIF decodes", "three_by_two.gif", 16384, 3, 2, ""},
      {"a JPEG over the limit", "three_by_two.jpg", 2, 0, 0, "its size 3x2 is over 2 pixels a side"},
      {"one side over the limit", "four_by_two.png", 3, 0, 0, "its size 4x2 is over 3 pixels a side"},
      {"a header claiming a huge picture", "huge_header.png", 16384, 0, 0, ""},
      {"not a picture", "not_an_image.png", 16384, 0, 0, ""},
  };
  // The limit is inclusive and applies to the longer side too: 4x2 passes at 4 and is refused at
  // 3. A refused file must come back without pixels, with both sides 0 and with a reason filled
  // in.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<uint8_t> file;
    ASSERT_TRUE(ambervane::File_ReadWhole(FIX + row.file, file, 1 << 20));
    std::string why;
    Decoded_Image img = image_decode(file, row.maxSide, &why);
    EXPECT_EQ(img.pixels != nullptr, row.w != 0);
    EXPECT_EQ(img.width, row.w);
    EXPECT_EQ(img.height, row.h);
    if (!img.pixels) {
      EXPECT_FALSE(why.empty());
      EXPECT_NE(why.find(row.why), std::string::npos) << why;
    }
  }
  // Formats no project holds are not decoded at all: a 16-bit PNM picture
  // made the decoder write past the picture it allocated.
  const std::string pnm16 = std::string("P6\n3 2\n65535\n") + std::string(3 * 2 * 6, '\xff');
  std::string why;
  // The body is complete, so a refusal cannot be put down to missing data: a maximum of 65535
  // means two bytes a sample, and 6 pixels of 3 samples make 36 bytes.
  Decoded_Image img = image_decode(std::span<const uint8_t>((const uint8_t*)pnm16.data(), pnm16.size()), 16384, &why);
  EXPECT_EQ(img.pixels, nullptr);
  EXPECT_FALSE(why.empty());
}

// The decoder builds a JPEG's Huffman table into room for 256 codes without
// counting: a table that claims more is refused before it is built, in
// whichever marker segment it stands.
TEST(ImageDecode, AJpegTableOfMoreThan256CodesIsRefused) {
  // Builds the smallest file that reaches the table check: start of image, the given bytes, one
  // table segment, end of image. The segment's length of 19 counts its own 2 bytes, the table's
  // number byte and the 16 counts. The code values that would follow are left out, because the
  // counts alone decide: 16 * 17 = 272 is over 256, 16 * 16 = 256 is not.
  auto jpeg = [](std::string_view before, int perLength) {
    std::string f = "\xFF\xD8";
    f += before;
    f += "\xFF\xC4";
    f += char(0);
    f += char(2 + 17);
    f += char(0);  // a DC table, number 0
    for (int i = 0; i < 16; ++i) f += char(perLength);
    return f + "\xFF\xD9";
  };
  // The explicit length of 6 is needed because the bytes contain a zero, at which a plain C string
  // would end. The segment's own length field of 4 covers itself and the two letters.
  const std::string comment = std::string("\xFF\xFE\x00\x04hi", 6);
  struct Row {
    const char* what;
    std::string file;
    bool refused;
  } rows[] = {
      {"16 lengths of 17 codes", jpeg("", 17), true},
      {"after another segment", jpeg(comment, 255), true},
      {"after fill bytes before the start of image", "\xFF\xFF\xFF" + jpeg("", 17), true},
      {"bytes between segments", jpeg("\x00\x01", 17), true},
      {"16 lengths of 16 codes: the decoder's own reason", jpeg("", 16), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::string why;
    Decoded_Image img =
        image_decode(std::span<const uint8_t>((const uint8_t*)row.file.data(), row.file.size()), 16384, &why);
    EXPECT_EQ(img.pixels, nullptr);
    // Compared in both directions: the row at exactly 256 codes must still fail, as it holds no
    // picture, but with another reason than this one.
    EXPECT_EQ(why == "a Huffman table of the JPEG holds more than 256 codes", row.refused) << why;
  }
}

TEST_F(Headless, PngDrawnOneToOne) {
  Image_Entry* e = image_cache_get(&r, FIX + "four_by_two.png");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->width, 4u);
  EXPECT_EQ(e->height, 2u);
  EXPECT_EQ(e->mip_count, 3u);
  // Quad and target are both 4x2, so each texel lands on one pixel and the full-size level is the
  // one sampled. The 3 levels counted above are 4x2, 2x1 and 1x1.
  auto p = render(4, 2, [&] { batch_push_image(&r, e->dset, {0, 0, 4, 2}, UV0, UV1, WHITE, 0); });
  ASSERT_EQ(p.width, 4u);
  EXPECT_TRUE(px_near(p, 0, 0, {255, 0, 0, 255}, 1));
  EXPECT_TRUE(px_near(p, 1, 0, {0, 255, 0, 255}, 1));
  EXPECT_TRUE(px_near(p, 2, 0, {0, 0, 255, 255}, 1));
  EXPECT_TRUE(px_near(p, 3, 0, {255, 255, 255, 255}, 1));
  EXPECT_TRUE(px_near(p, 0, 1, {188, 188, 188, 255}, 1));
  EXPECT_TRUE(px_near(p, 1, 1, {0, 0, 0, 255}, 1));
  // Straight alpha 128/255 over transparent black: rgb 1 * a, alpha a.
  double a = 128 / 255.0;
  // The target holds colour multiplied by alpha in linear light and encoded afterwards, so red
  // reads srgb8(0.502) = 188 while alpha stays at 128.
  EXPECT_TRUE(px_near(p, 2, 1, {srgb8(a), 0, 0, 128}, 1));
  EXPECT_TRUE(px_near(p, 3, 1, {0, 0, 0, 0}, 1));
}

TEST_F(Headless, TintMultipliesAndRoundedImageCutsCorners) {
  auto px = solid(8, 8, 255, 255, 255, 255);
  ASSERT_TRUE(image_load_pixels(&r, "white", 8, 8, px, false));
  Image_Entry* e = image_cache_find(&r, "white");
  ASSERT_NE(e, nullptr);
  const float tint[4] = {0.5f, 1, 0, 1};
  // A radius of 20 on a 40-pixel square gives a full circle. The centre of pixel (1, 1) lies about
  // 26 pixels from the middle, well outside it.
  auto p = render(40, 40, [&] { batch_push_image(&r, e->dset, {0, 0, 40, 40}, UV0, UV1, tint, 20); });
  EXPECT_TRUE(px_near(p, 20, 20, {srgb8(0.5), 255, 0, 255}, 1));
  EXPECT_EQ(px_at(p, 1, 1).a, 0) << "outside the rounded corner";
}

TEST_F(Headless, ImageDroppedWhilePaintingOffscreenStaysUntilRendered) {
  auto px = solid(4, 4, 0, 255, 0, 255);
  ASSERT_TRUE(image_load_pixels(&r, "green", 4, 4, px, false));
  offscreen_begin(&r, 8, 8);
  Image_Entry* e = image_cache_get(&r, "green");
  batch_push_image(&r, e->dset, {0, 0, 8, 8}, UV0, UV1, WHITE, 0);
  // The batch already refers to this entry's descriptor set, so the drop may take the key out at
  // once but has to put off freeing the image until the render is done. The entry pointer must not
  // be used after this call.
  image_cache_drop(&r, "green");
  EXPECT_EQ(r.deferred.size(), 1u);
  Offscreen_Pixels p;
  ASSERT_TRUE(offscreen_render(&r, &p));
  EXPECT_TRUE(px_near(p, 4, 4, {0, 255, 0, 255}, 0));
  EXPECT_EQ(r.deferred.size(), 0u) << "released once the render finished";
}

TEST_F(Headless, UndecodableFilePrintsEveryTimeAndLeavesNoEntry) {
  for (const char* name : {"not_an_image.png", "does_not_exist.png", "huge_header.png"}) {
    std::string path = FIX + name;
    // The second round shows that a failure is not remembered: the same path is tried and reported
    // again. Capture is restarted for each call so that one round's message cannot satisfy the
    // other's check.
    for (int i = 0; i < 2; ++i) {
      testing::internal::CaptureStderr();
      EXPECT_EQ(image_cache_get(&r, path), nullptr);
      std::string err = testing::internal::GetCapturedStderr();
      EXPECT_NE(err.find("orvel: image decode failed: " + path + " ("), std::string::npos) << err;
    }
    EXPECT_EQ(image_cache_find(&r, path), nullptr);
  }
}

// A key naming a FIFO or a device is refused without a blocking read: the
// frame that asked for it goes on.
TEST_F(Headless, AFifoOrDeviceIsRefusedWithoutBlocking) {
  test_support::Temp_Dir tmp("image_cache_fifo");
  std::string fifo = tmp / "fifo.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  alarm(60);  // a blocking open fails the test instead of hanging it
  // The two paths would hang in different ways: opening a FIFO for reading waits for a writer, and
  // there is none here, while /dev/zero opens at once but never reaches an end.
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(image_cache_get(&r, path), nullptr) << path;
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("orvel: image decode failed: " + path + " (not a regular file"), std::string::npos) << err;
  }
  // Cancels the pending alarm, which would otherwise end the process during a later test.
  alarm(0);
}

TEST_F(Headless, EvictsLeastRecentlyUsedButNeverPinned) {
  auto px = solid(1, 1, 10, 20, 30, 255);
  // Fills the cache to its limit of 256, with k0 the oldest use and k255 the newest. Looking up k0
  // and pinning k1 below then leaves k2 as the oldest entry that may go.
  for (int i = 0; i < 256; ++i) ASSERT_TRUE(image_load_pixels(&r, "k" + std::to_string(i), 1, 1, px, false));
  ASSERT_EQ(r.images.entries.size(), 256u);
  ASSERT_NE(image_cache_get(&r, "k0"), nullptr);  // recently used
  ASSERT_TRUE(image_cache_pin(&r, "k1", true));
  ASSERT_TRUE(image_load_pixels(&r, "new", 1, 1, px, false));
  EXPECT_EQ(r.images.entries.size(), 256u);
  EXPECT_NE(image_cache_find(&r, "k0"), nullptr) << "looked up recently";
  EXPECT_NE(image_cache_find(&r, "k1"), nullptr) << "pinned";
  EXPECT_EQ(image_cache_find(&r, "k2"), nullptr) << "the oldest unpinned entry goes";
  // Replacing an existing key evicts nobody.
  ASSERT_TRUE(image_load_pixels(&r, "k3", 1, 1, px, true));
  EXPECT_EQ(r.images.entries.size(), 256u);
  EXPECT_NE(image_cache_find(&r, "k4"), nullptr);
  // With everything pinned the insert goes ahead over the limit.
  for (auto& [k, e] : r.images.entries) e->pinned = true;
  ASSERT_TRUE(image_load_pixels(&r, "over", 1, 1, px, false));
  EXPECT_EQ(r.images.entries.size(), 257u);
}

TEST_F(Headless, LoadAndUpdateRejectWrongSizes) {
  auto px = solid(2, 2, 1, 2, 3, 4);
  testing::internal::CaptureStderr();
  // A 2x3 image needs 24 bytes and 16 are given.
  EXPECT_FALSE(image_load_pixels(&r, "a", 2, 3, px, false));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("orvel: image_load_pixels(a): size mismatch (w=2 h=3, 16 bytes given)"), std::string::npos);
  EXPECT_EQ(image_cache_find(&r, "a"), nullptr);
  EXPECT_FALSE(image_load_pixels(&r, "a", 0, 2, px, false));

  ASSERT_TRUE(image_load_pixels(&r, "a", 2, 2, px, false));
  auto big = solid(4, 1, 0, 0, 0, 0);
  testing::internal::CaptureStderr();
  // A 4x1 image has the same 16 bytes as the 2x2 entry, so comparing byte counts would let it
  // through; the sides themselves must match. This refusal and the one for an unknown key print
  // nothing, unlike a buffer of the wrong length.
  EXPECT_FALSE(image_update_pixels(&r, "a", 4, 1, big)) << "size change needs a reload";
  EXPECT_FALSE(image_update_pixels(&r, "missing", 2, 2, px));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  auto short_px = solid(3, 1, 0, 0, 0, 0);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(image_update_pixels(&r, "a", 2, 2, short_px));
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("orvel: image_update_pixels(a): size mismatch (w=2 h=2, 12 bytes given)"), std::string::npos);
}

TEST_F(Headless, ImagesPastTheDeviceLimitAreRefused) {
  const uint32_t w = r.max_image_dim + 1;
  // Guards the set-up: a limit left at 0 would make w 1, and the largest 32-bit limit would wrap
  // it to 0, so neither would test a size past the limit. One row keeps the buffer small.
  ASSERT_GT(w, 1u);
  std::vector<uint8_t> px((size_t)w * 4, 255);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(image_load_pixels(&r, "huge", w, 1, px, false));
  EXPECT_EQ(image_create_target(&r, "huge-target", w, 1), VK_NULL_HANDLE);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("orvel: CreateImage (image): "), std::string::npos) << err;
  EXPECT_NE(err.find("orvel: image_create_target(huge-target): CreateImage "), std::string::npos);
  EXPECT_TRUE(r.images.entries.empty()) << "a failed insert leaves no entry";
}

TEST_F(Headless, StreamedUpdatesReuseTheStagingBufferAndShow) {
  auto red = solid(4, 4, 255, 0, 0, 255), blue = solid(4, 4, 0, 0, 255, 255);
  ASSERT_TRUE(image_load_pixels(&r, "live", 4, 4, red, false));
  Image_Entry* e = image_cache_find(&r, "live");
  ASSERT_TRUE(image_update_pixels(&r, "live", 4, 4, blue));
  // The staging buffer is read after the first update, since it is the updates that stream through
  // it. The entry pointer stays good across them because an update changes the entry in place.
  VkBuffer first = e->stream.buf;
  uint64_t use = e->last_use;
  ASSERT_TRUE(image_update_pixels(&r, "live", 4, 4, red));
  EXPECT_EQ(e->stream.buf, first) << "same byte size: the staging buffer is reused";
  EXPECT_GT(e->last_use, use);
  // Ends on the colour that was not loaded first, so the pixels read back must come from an update
  // and not from the original load.
  ASSERT_TRUE(image_update_pixels(&r, "live", 4, 4, blue));
  auto p = render(4, 4, [&] { batch_push_image(&r, e->dset, {0, 0, 4, 4}, UV0, UV1, WHITE, 0); });
  EXPECT_TRUE(px_near(p, 2, 2, {0, 0, 255, 255}, 0));
  // Multi-level entries are rebuilt through a one-shot upload.
  ASSERT_TRUE(image_load_pixels(&r, "mipped", 4, 4, red, true));
  ASSERT_TRUE(image_update_pixels(&r, "mipped", 4, 4, blue));
  Image_Entry* m = image_cache_find(&r, "mipped");
  auto q = render(4, 4, [&] { batch_push_image(&r, m->dset, {0, 0, 4, 4}, UV0, UV1, WHITE, 0); });
  EXPECT_TRUE(px_near(q, 1, 1, {0, 0, 255, 255}, 0));
}

// The shared region upload writes only the rectangle asked for, taking each
// row from the source's own pitch (as the text atlas does for dirty areas).
TEST_F(Headless, RegionUploadWritesOnlyItsRectangleFromAPitchedSource) {
  auto red = solid(4, 4, 255, 0, 0, 255);
  ASSERT_TRUE(image_load_pixels(&r, "region", 4, 4, red, false));
  // The green around the block is there to be noticed: a wrong start or row pitch would bring
  // green pixels into the image.
  Image_Entry* e = image_cache_find(&r, "region");
  // A 6-pixel-wide source: the 2 x 2 blue block sits at (3, 1) in it.
  auto src = solid(6, 3, 0, 255, 0, 255);
  for (uint32_t y = 1; y < 3; ++y)
    for (uint32_t x = 3; x < 5; ++x) {
      uint8_t* q = src.data() + ((size_t)y * 6 + x) * 4;
      q[0] = 0, q[1] = 0, q[2] = 255;
    }
  VkCommandBuffer cb = vk_begin_upload(&r, e->image, 1, false);
  ASSERT_NE(cb, VK_NULL_HANDLE);
  Vk_Staging st;
  // The target rectangle is 2x2 at (1, 2). The source pointer skips one row of 6 pixels and 3 more
  // to reach (3, 1), and the pitch of 24 bytes leads from there to the block's next row. The
  // staging buffer collected in st has to live until vk_end_upload has run the copy.
  EXPECT_TRUE(vk_stage_region(&r, cb, e->image, 0, 1, 2, 2, 2, 4, src.data() + (6 + 3) * 4, 6 * 4, &st));
  EXPECT_EQ(st.bufs.size(), 1u);
  vk_end_upload(&r, cb, e->image, 1, &st);
  EXPECT_TRUE(st.bufs.empty()) << "staging is freed once the copy ran";
  auto p = render(4, 4, [&] { batch_push_image(&r, e->dset, {0, 0, 4, 4}, UV0, UV1, WHITE, 0); });
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 4; ++x) {
      bool in = x >= 1 && x < 3 && y >= 2;
      EXPECT_TRUE(px_near(p, x, y, in ? Px{0, 0, 255, 255} : Px{255, 0, 0, 255}, 0));
    }
}

TEST_F(Headless, RenderTargetsArePinnedExternalAndReplaceable) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(image_create_target(&r, "scene", 0, 10), VK_NULL_HANDLE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  VkImage a = image_create_target(&r, "scene", 16, 8);
  ASSERT_NE(a, VK_NULL_HANDLE);
  Image_Entry* e = image_cache_find(&r, "scene");
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->external);
  EXPECT_TRUE(e->pinned);
  EXPECT_EQ(e->last_use, r.images.use_counter);
  auto px = solid(16, 8, 1, 1, 1, 1);
  // The size matches the target's, so it is the external mark that refuses the update.
  EXPECT_FALSE(image_update_pixels(&r, "scene", 16, 8, px)) << "external pixels are not ours";
  uint64_t before = r.images.use_counter;
  VkImage b = image_create_target(&r, "scene", 32, 32);
  ASSERT_NE(b, VK_NULL_HANDLE);
  // Creating a target under a key in use replaces the old one, so the entry is looked up again
  // instead of trusting the earlier pointer. The replacement counts as exactly one use and leaves
  // a single entry.
  e = image_cache_find(&r, "scene");
  EXPECT_EQ(e->width, 32u);
  EXPECT_EQ(e->last_use, before + 1);
  EXPECT_EQ(r.images.entries.size(), 1u);
  // Cleared to transparent black.
  auto p = render(8, 8, [&] {
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1};
    draw_rect(&r, {0, 0, 8, 8}, grey, 0);
    batch_push_image(&r, e->dset, {0, 0, 8, 8}, UV0, UV1, WHITE, 0);
  });
  EXPECT_TRUE(px_near(p, 4, 4, {188, 188, 188, 255}, 1));
}

}  // namespace
