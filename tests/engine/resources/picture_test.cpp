// Pictures a project names: the size each format declares is read before
// anything is decoded; a side over the largest texture, a picture past the
// scene's budget, a FIFO, a device or a folder end in a message naming the
// file, quickly and within a 1 GiB address space.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "support/engine/aseprite_bytes.h"
#include "engine/formats/file_read.h"
#include "engine/resources/picture_header.h"
#include "engine/resources/resource_manager.h"
#include "support/engine/core_test_util.h"
#include "support/engine/picture_bytes.h"
#include "support/files.h"
#include "support/run.h"

using namespace ambervane;
namespace fs = std::filesystem;

namespace {

using ambervane_test::Bytes;
using namespace ambervane_test::picture_bytes;

// A picture SDL writes, to check the header against what the decoder makes.
Bytes Encoded(const char* format, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0xFF336699u);
  // SDL writes into this fixed block and can't grow it; 1 MiB is ample for the 37 x 23 pictures
  // asked for here.
  std::vector<char> mem(1 << 20);
  SDL_RWops* rw = SDL_RWFromMem(mem.data(), int(mem.size()));
  // The 0 passed to each writer tells it not to close the stream, whose position is still needed
  // below.
  if (std::strcmp(format, "PNG") == 0)
    IMG_SavePNG_RW(s, rw, 0);
  else if (std::strcmp(format, "JPEG") == 0)
    IMG_SaveJPG_RW(s, rw, 0, 90);
  else
    SDL_SaveBMP_RW(s, rw, 0);
  // The position after writing is the encoded length, so only that much of the block is copied. It
  // has to be read before the stream is closed.
  Bytes out(mem.data(), size_t(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return out;
}

// A view that owns nothing: the bytes have to outlive every use of it.
std::span<const uint8_t> span(const Bytes& b) { return {reinterpret_cast<const uint8_t*>(b.data()), b.size()}; }

}  // namespace

TEST(PictureHeader, EachFormatsDeclaredSize) {
  // A file and what its header should give. Sides are reported as declared, however large, because
  // limits are Picture_Admit's business. They are unsigned so that a BMP height of -2147483648 can
  // come out as 2147483648, which a signed 32-bit number can't hold. Byte strings with zeros in
  // them are given with a length, or they would end at the first zero.
  struct Row {
    const char* what;
    Bytes bytes;
    const char* format;  // null: not recognised
    uint32_t w, h;
  } rows[] = {
      {"the 62-byte PNG declaring 60000 x 60000", HugeHeaderPng(), "PNG", 60000, 60000},
      {"a PNG cut after its signature", Bytes("\x89PNG\r\n\x1a\n", 8), nullptr, 0, 0},
      {"a baseline JPEG behind 5 KB of metadata", Jpeg(0xC0, 400, 300, true), "JPEG", 400, 300},
      {"a progressive JPEG", Jpeg(0xC2, 65500, 65500, false), "JPEG", 65500, 65500},
      {"a JPEG whose scan comes before any frame", Bytes("\xFF\xD8\xFF\xDA\x00\x02", 6), nullptr, 0, 0},
      {"a JPEG cut inside its metadata", Jpeg(0xC0, 4, 4, true).substr(0, 100), nullptr, 0, 0},
      {"a GIF's screen (a frame wider is the decoder's to refuse)", Gif(10, 10, 60000, 5), "GIF", 10, 10},
      {"a GIF frame inside its screen", Gif(64, 32, 16, 16), "GIF", 64, 32},
      {"a GIF screen of 65535 square", Gif(65535, 65535, 1, 1), "GIF", 65535, 65535},
      {"a BMP stored top row first", Bmp(100, -50), "BMP", 100, 50},
      {"a BMP at the most negative height", Bmp(1, INT32_MIN), "BMP", 1, 0x80000000u},
      {"a QOI at the largest sides", Qoi(0xFFFFFFFFu, 3), "QOI", 0xFFFFFFFFu, 3},
      {"an extended WebP canvas", WebpVp8x(30000, 20000), "WebP", 30000, 20000},
      {"a lossless WebP", WebpVp8l(100, 200), "WebP", 100, 200},
      {"a lossy WebP", WebpVp8(640, 480), "WebP", 640, 480},
      {"a TGA at its largest", Tga(65535, 65535), "TGA", 65535, 65535},
      {"text", Bytes("hello, this is not a picture at all"), nullptr, 0, 0},
      {"nothing", Bytes(), nullptr, 0, 0},
  };
  for (const Row& r : rows) {
    PictureHeader h;
    bool ok = Picture_ReadHeader(span(r.bytes), &h);
    EXPECT_EQ(ok, r.format != nullptr) << r.what;
    // Stops when either side says unrecognised, so a row that just failed doesn't go on to compare
    // a null name or a header that was never filled in.
    if (!ok || !r.format) continue;
    EXPECT_STREQ(h.format, r.format) << r.what;
    EXPECT_EQ(h.width, r.w) << r.what;
    EXPECT_EQ(h.height, r.h) << r.what;
  }
}

// The header agrees with the decoder on pictures an encoder wrote.
TEST(PictureHeader, AgreesWithTheDecoder) {
  for (const char* format : {"PNG", "JPEG", "BMP"}) {
    // The sides differ, so a header read with width and height swapped would show.
    Bytes file = Encoded(format, 37, 23);
    PictureHeader h;
    ASSERT_TRUE(Picture_ReadHeader(span(file), &h)) << format;
    // The 1 has the loader free the stream it is given; the surface is freed below.
    SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(file.data(), int(file.size())), 1);
    ASSERT_NE(s, nullptr) << format;
    EXPECT_EQ(h.width, uint32_t(s->w)) << format;
    EXPECT_EQ(h.height, uint32_t(s->h)) << format;
    SDL_FreeSurface(s);
  }
}

TEST(PictureHeader, AdmittedSidesAndBudget) {
  const uint64_t budget = kScenePictureBytes;
  // One picture weighed against left bytes at 4 bytes a pixel. 8192 x 16384 x 4 is exactly 512
  // MiB, so it fits an untouched budget and fails with one byte less. What is left is rounded down
  // in the message: 512 MiB less one byte reads as 511 MiB. 60000 x 60000 breaks both limits and
  // is reported for its side.
  struct Row {
    const char* what;
    uint32_t w, h;
    uint64_t left;
    bool ok;
    const char* says;
  } rows[] = {
      {"the largest side, within the budget", 16384, 1, budget, true, ""},
      {"one past the largest side", 16385, 1, budget, false, "16385 x 1 pixels are more than the 16384"},
      {"one past in height", 1, 16385, budget, false, "more than the 16384 a texture side may have"},
      {"the reproducer's header", 60000, 60000, budget, false, "60000 x 60000"},
      {"exactly the rest of the budget", 8192, 16384, budget, true, ""},
      {"one byte short of the budget", 8192, 16384, budget - 1, false,
       "(512 MiB) would take the scene's pictures past 512 MiB (only 511 MiB of it is left)"},
      {"16384 square: 1 GiB", 16384, 16384, budget, false, "(1024 MiB) would take the scene's pictures past 512 MiB"},
      {"a pixel with no budget left", 1, 1, 0, false, "past 512 MiB (only 0 bytes of it is left)"},
      {"a 256 x 64 sheet where 192 x 64 are left", 256, 64, 192 * 64 * 4, false,
       "its 256 x 64 pixels (64 KiB) would take the scene's pictures past 512 MiB (only 48 KiB of it is left)"},
      {"a sheet just within what is left", 256, 64, 256 * 64 * 4, true, ""},
  };
  for (const Row& r : rows) {
    PictureHeader h{"PNG", r.w, r.h};
    std::string why;
    EXPECT_EQ(Picture_Admit(h, r.left, &why), r.ok) << r.what;
    // An empty says is found in any text, so for admitted rows this checks nothing and the result
    // above decides.
    EXPECT_NE(why.find(r.says), std::string::npos) << r.what << ": " << why;
    // The clause is due when the picture was refused, both sides were allowed and part of the
    // budget was already spent. 16384 square against the whole budget is refused without it, as is
    // 16385 x 1.
    EXPECT_EQ(why.find("only") != std::string::npos, !r.ok && r.left < budget && r.w <= 16384 && r.h <= 16384)
        << r.what << ": what is left is named only when it is less than the budget";
  }
}

namespace {

// A file to load and how it should end. The path comes from a function, so a FIFO, a link or a
// large file is made only when its row runs. says matters only for refused rows, and used may be
// left out for a scene that has loaded nothing yet.
struct LoadRow {
  const char* what;
  std::function<std::string(const fs::path& dir)> make;  // the path to load, made inside the limited child
  bool loads;
  std::string says;   // in the error line when refused
  uint64_t used = 0;  // of the scene's budget, taken before the row loads
};

// Loads every row through a software renderer's resource manager; the number
// of failed rows, each described on stderr.
int LoadRows(const std::vector<LoadRow>& rows, const fs::path& dir) {
  RendererOptions o;
  o.width = o.height = 16;
  Renderer* r = CreateSoftwareRenderer(o);
  // Any result but 0 counts as failure to the caller, so a missing renderer can't pass for a run
  // in which every row held.
  if (!r) return 100;
  ResourceManager m;
  ResourceManager_Init(&m, r);
  int failed = 0;
  for (const LoadRow& row : rows) {
    // A new capture for each row, so the counts below cover this row's messages alone.
    ambervane_test::LogCapture log;
    std::string path = row.make(dir);
    // Set directly, to put the scene at a chosen fill without loading hundreds of megabytes first.
    m.scenePictureBytes = row.used;
    // Started after the file has been made, so only the load is timed.
    auto start = std::chrono::steady_clock::now();
    Texture* t = m.loadTexture(&m, path);
    auto took = std::chrono::steady_clock::now() - start;
    std::string why;
    // The outcome is judged first, then the message, then the time, and only the first thing wrong
    // is reported. A refusal has to log one line with the path and hold the row's text exactly
    // once. The time is checked after the load returns, so it catches a slow load but can't end
    // one that hangs.
    if ((t != nullptr) != row.loads)
      why = row.loads ? "was refused: " + (log.lines.empty() ? std::string() : log.lines.back()) : "loaded";
    else if (!row.loads && (log.count("Error loading texture: " + path + ", ") != 1 || log.count(row.says) != 1))
      why = "the error doesn't say \"" + row.says + "\": " + (log.lines.empty() ? "" : log.lines.back());
    else if (took > std::chrono::seconds(5))
      why = "took more than 5 s";
    if (!why.empty()) {
      std::fprintf(stderr, "row \"%s\": %s\n", row.what, why.c_str());
      failed++;
    }
    // The next row sets its own used after this, so starting a scene here can't wipe it.
    ResourceManager_StartScene(&m);
  }
  ResourceManager_destroy(&m);
  DestroyRenderer(r);
  return failed;
}

// LoadRows in a child limited to 1 GiB of address space: 0 when every row
// held, 1 when one failed, else the child ran out of memory or couldn't set
// the limit.
int LoadRowsWithin1GiB(const std::vector<LoadRow>& rows, const fs::path& dir) {
  // The limit is set in the child because a lowered hard limit can't normally be raised again, and
  // the test program needs its own address space afterwards. It counts address space and not
  // memory touched, so reserving a 1 GiB picture fails even if no pixel is written.
  return test_support::run_in_child([&] {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t{1} << 30;
    // Its own code, so that a limit that couldn't be set isn't taken for a failed row.
    if (setrlimit(RLIMIT_AS, &limit) != 0) return 3;
    return LoadRows(rows, dir) == 0 ? 0 : 1;
  });
}

// Takes a function and not the bytes, so a large picture is built in the child when its row runs.
// name is kept as a pointer and has to be a literal or something else that outlives the row.
std::function<std::string(const fs::path&)> File(const char* name, std::function<Bytes()> bytes) {
  return [name, bytes](const fs::path& dir) {
    std::string p = (dir / name).string();
    test_support::write_file(p, bytes());
    return p;
  };
}

}  // namespace

TEST(HostilePictures, EndInAMessageWithinOneGiB) {
  test_support::Temp_Dir tmp("hostile_pictures");
  std::vector<LoadRow> rows = {
      {"a FIFO",
       [](const fs::path& d) {
         // Opening a FIFO for reading normally waits until something writes to it, and nothing
         // does here, so the loader has to turn it down without such a wait.
         std::string p = (d / "fifo.png").string();
         mkfifo(p.c_str(), 0600);
         return p;
       },
       false, "not a regular file"},
      {"a link to a device",
       [](const fs::path& d) {
         // Reading this device never reaches an end. The name itself is a link, so it is the
         // target's type that has to be judged.
         fs::create_symlink("/dev/zero", d / "zero.png");
         return (d / "zero.png").string();
       },
       false, "not a regular file"},
      {"a folder",
       [](const fs::path& d) {
         fs::create_directory(d / "folder.png");
         return (d / "folder.png").string();
       },
       false, "a folder, not a file"},
      {"a sparse file over the picture limit",
       [](const fs::path& d) {
         std::string p = (d / "big.png").string();
         test_support::write_file(p, "");
         // One byte over the limit, the smallest size refused for it. The added bytes are a hole,
         // so the file takes almost no disk space.
         fs::resize_file(p, kMaxPictureFileBytes + 1);
         return p;
       },
       false, "larger than the 256 MiB limit"},
      {"text named .png", File("text.png", [] { return Bytes("not a picture, only words"); }), false,
       "not a PNG, JPEG, WebP, BMP, GIF, TGA or QOI picture"},
      {"the 62-byte PNG declaring 60000 x 60000", File("huge.png", HugeHeaderPng), false,
       "its 60000 x 60000 pixels are more than the 16384"},
      {"a 1 MB PNG of 16384 x 16384 zeros", File("zeros.png", [] { return ZeroPng(16384, 16384); }), false,
       "its 16384 x 16384 pixels (1024 MiB) would take the scene's pictures past 512 MiB"},
      {"a JPEG declaring 65500 square", File("huge.jpg", [] { return Jpeg(0xC0, 65500, 65500, false); }), false,
       "65500 x 65500"},
      {"a GIF screen of 65535 square", File("huge.gif", [] { return Gif(65535, 65535, 1, 1); }), false,
       "65535 x 65535"},
      {"a GIF frame of 65535 square on a one-pixel screen", File("frame.gif", [] { return Gif(1, 1, 65535, 65535); }),
       false, "can't decode the GIF (Corrupt GIF)"},
      {"the fuzzer's GIF whose later frame asks for 1.2 GB",
       [](const fs::path&) {
         // Already on disk in the source tree, so the test's folder isn't used.
         return test_support::source_path("fuzz/corpus/engine_picture_header/gif_later_frame_after_a_failed_one");
       },
       false, "can't decode the GIF"},
      {"a GIF whose empty first frame is followed by one 65535 wide: the screen's one pixel loads",
       File("second.gif",
            [] {
              // A code size and an ending block with nothing between them: the frame is there but
              // has no pixel data.
              Bytes g = Gif(1, 1, 1, 1) + Bytes("\x02\x00", 2);  // the first frame's data: none
              // Cuts off what stands before the frame in the second file, so both frames share the
              // first one's 1 x 1 screen. The frame is far larger than that screen, and still the
              // load has to give the screen's one pixel.
              Bytes second = Gif(1, 1, 65535, 18431).substr(25);
              // Empty data for the second frame too, then the semicolon, the byte that ends a GIF.
              return g + second + Bytes("\x02\x00;", 3);
            }),
       true, ""},
      {"a WebP canvas of 2^24 square", File("huge.webp", [] { return WebpVp8x(1u << 24, 1u << 24); }), false,
       "16777216 x 16777216"},
      {"a BMP of 2^31 rows", File("huge.bmp", [] { return Bmp(4, INT32_MIN); }), false, "4 x 2147483648"},
      {"a QOI of 2^32 - 1 columns", File("huge.qoi", [] { return Qoi(0xFFFFFFFFu, 1); }), false, "4294967295 x 1"},
      {"a TGA of 65535 square", File("huge.tga", [] { return Tga(65535, 65535); }), false, "65535 x 65535"},
      {"a real 64 x 64 PNG still loads", File("fine.png", [] { return ZeroPng(64, 64); }), true, ""},
      {"a GIF screen without columns (the decoder copies no row)",
       File("narrow.gif", [] { return Gif(0, 4, 0, 4) + Bytes("\x02\x00;", 3); }), false,
       "a texture of 0 x 4 pixels is out of range (each side from 1 to 16384)"},
  };
  // All rows share one child and one resource manager, so memory a row failed to give back would
  // count against the rows after it.
  EXPECT_EQ(LoadRowsWithin1GiB(rows, tmp.path), 0) << "rows failed (see above) or the loader ran out of memory";
}

// The budget is per scene: pictures decoded since the build began count;
// unloading gives their share back and a new scene starts afresh.
TEST(HostilePictures, TheScenesBudgetCountsDecodedPictures) {
  test_support::Temp_Dir tmp("picture_budget");
  std::string a = tmp / "a.png", b = tmp / "b.png";
  test_support::write_file(a, ZeroPng(4, 4));
  test_support::write_file(b, ZeroPng(4, 4));
  RendererOptions o;
  Renderer* r = CreateSoftwareRenderer(o);
  ASSERT_NE(r, nullptr);
  ResourceManager m;
  ResourceManager_Init(&m, r);
  ambervane_test::LogCapture log;
  // A 4 x 4 picture takes 4 x 4 x 4 = 64 bytes, so the first load fills the budget to the last
  // byte.
  m.scenePictureBytes = kScenePictureBytes - 64;  // room for one 4 x 4 picture
  ASSERT_NE(m.loadTexture(&m, a), nullptr);
  EXPECT_EQ(m.scenePictureBytes, kScenePictureBytes);
  EXPECT_EQ(m.loadTexture(&m, b), nullptr);
  EXPECT_EQ(log.count("Error loading texture: " + b + ", its 4 x 4 pixels (64 bytes) would take the scene's pictures"),
            1);
  EXPECT_NE(m.loadTexture(&m, a), nullptr) << "a picture loaded already costs nothing more";
  m.unloadTexture(&m, a);
  // a was asked for twice, yet one unload gives back its whole share, and no more than the 64
  // bytes it was charged.
  EXPECT_EQ(m.scenePictureBytes, kScenePictureBytes - 64);
  ASSERT_NE(m.loadTexture(&m, b), nullptr) << "the unloaded picture's share came back";
  ResourceManager_StartScene(&m);
  // b is still loaded here and most of the count was set by hand; a new scene drops both from the
  // count.
  EXPECT_EQ(m.scenePictureBytes, 0u);
  ResourceManager_destroy(&m);
  DestroyRenderer(r);
}

namespace {

// An Aseprite file of one image layer and `frames` frames, the first holding
// `cel` when given.
ase_bytes::Bytes Sprite(uint16_t w, uint16_t h, size_t frames, const ase_bytes::Bytes& cel = {}) {
  // frames must be at least 1, because the layer goes into the first one. Without a cel the file
  // has no pixels but still declares its canvas, which is enough where the header decides.
  ase_bytes::File f;
  f.width = w, f.height = h;
  f.frames.assign(frames, {});
  f.frames[0].push_back(ase_bytes::layerChunk({}));
  if (!cel.empty()) f.frames[0].push_back(cel);
  return f.bytes();
}

// Writes the file `name` and loads it through `suffix` (a part of it).
std::function<std::string(const fs::path&)> Ase(const char* name, ase_bytes::Bytes bytes, std::string suffix = {}) {
  // Holds copies of the bytes and the suffix, so the row doesn't depend on the temporaries it was
  // built from.
  return [name, bytes, suffix](const fs::path& dir) {
    std::string p = (dir / name).string();
    test_support::write_file(p, std::string(bytes.begin(), bytes.end()));
    // The suffix belongs to the key and not to the file on disk: with "#sheet" the load asks for
    // all frames laid out in one picture.
    return p + suffix;
  };
}

}  // namespace

// Aseprite pictures count against the scene's budget like picture files:
// the part a texture key names is weighed from the header before a cel is
// decoded (the canvas, or canvas x frames for a sheet), the decoding itself
// holds at most 512 MiB, and each row ends in a message within 1 GiB.
TEST(HostilePictures, AsepritePicturesAreWeighedBeforeDecoding) {
  test_support::Temp_Dir tmp("aseprite_budget");
  // one is a 64 x 64 picture, 16384 bytes or 16 KiB, the unit in which the rows below set what is
  // left.
  const uint64_t full = kScenePictureBytes, one = 64 * 64 * 4;
  // 16384 x 16384 x 4 bytes is 1 GiB once decoded, as much as the child's whole address space, so
  // decoding it in full can't succeed there.
  const ase_bytes::Bytes huge = ase_bytes::zeroCel(16384, 16384);
  ase_bytes::File strip;
  // 64 tiles of 16 x 16 stacked in one column make a strip of 16 x 1024 pixels, 64 KiB.
  strip.frames[0] = {ase_bytes::layerChunk({}),
                     ase_bytes::tilesetChunk(1, 64, 16, 16, ase_bytes::solid(16, 16 * 64, {1, 2, 3, 255}))};
  ase_bytes::Bytes most = Sprite(16384, 16384, 1);
  // These two bytes are the header's frame count. At 1 GiB a frame, 65535 frames come to far more
  // than 32 bits can count, so the sheet's size has to be worked out in wider numbers.
  most[6] = most[7] = 0xFF;  // the header counts 65535 frames; the file holds one
  const std::string past = "would take the scene's pictures past 512 MiB";
  // used is written as full minus what should be left. With 16 KiB left, 64 x 64 fits exactly and
  // 64 x 65 needs 16640 bytes, shown as 17 KiB because a need is rounded up. Five frames make a
  // grid of 3 x 2 whose empty sixth cell counts too: 96 KiB against the 80 KiB that five frames
  // take. The strip needs 64 KiB, so it fails with room for 32 tiles and loads with room for 64.
  // The small canvas with the huge cel passes its header and is stopped by the limit on decoding.
  std::vector<LoadRow> rows = {
      {"the reproducer: one 16384-square cel of zeros (1 MB)", Ase("big.aseprite", Sprite(16384, 16384, 1, huge)),
       false, "its 16384 x 16384 pixels (1024 MiB) " + past},
      {"a canvas of exactly what is left", Ase("fits.aseprite", Sprite(64, 64, 1)), true, "", full - one},
      {"one row past what is left", Ase("over.aseprite", Sprite(64, 65, 1)), false,
       "its 64 x 65 pixels (17 KiB) " + past + " (only 16 KiB of it is left)", full - one},
      {"a sheet: canvas x frames weighed before decoding", Ase("frames.aseprite", Sprite(4096, 4096, 16), "#sheet"),
       false, "its 16384 x 16384 pixels (1024 MiB) " + past},
      {"a sheet of 4 frames within what is left", Ase("four.aseprite", Sprite(64, 64, 4), "#sheet"), true, "",
       full - 4 * one},
      {"a sheet of 5 frames (3 x 2) where 5 frames are left", Ase("five.aseprite", Sprite(64, 64, 5), "#sheet"), false,
       "its 192 x 128 pixels (96 KiB) " + past + " (only 80 KiB of it is left)", full - 5 * one},
      {"the largest header, 16384 square x 65535 frames: no overflow", Ase("most.aseprite", most, "#sheet"), false,
       "the sheet would be wider or taller than 16384 pixels"},
      {"a canvas side past the largest", Ase("wide.aseprite", Sprite(16385, 1, 1)), false, "Too_Large"},
      {"a small canvas whose cels decode past 512 MiB", Ase("cels.aseprite", Sprite(64, 64, 1, huge)), false,
       "Too_Large (its images take more than 512 MiB once decoded)"},
      {"a tileset strip past what is left, known once read", Ase("tiles.aseprite", strip.bytes(), "#tileset0"), false,
       "its 16 x 1024 pixels (64 KiB) " + past, full - 16 * 16 * 32 * 4},
      {"the same strip where it fits", Ase("tiles2.aseprite", strip.bytes(), "#tileset0"), true, "",
       full - 16 * 16 * 64 * 4},
  };
  EXPECT_EQ(LoadRowsWithin1GiB(rows, tmp.path), 0) << "rows failed (see above) or the loader ran out of memory";
}
