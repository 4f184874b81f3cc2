// What the editor's Aseprite readers may hold: the cache keeps at most
// kAsepriteEditCacheBytes of decoded images for all files (files nobody
// holds give way, and are read again when asked for), and the one-off
// loader weighs a picture from its header like a scene's pictures.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/engine/aseprite_bytes.h"
#include "editor/animation/model/aseprite_files.h"
#include "editor/project/aseprite_file_cache.h"
#include "support/files.h"
#include "support/run.h"

namespace {

namespace ab = ase_bytes;
namespace fs = std::filesystem;
using ambervane_editor::AsepriteEdit_CachedBytes;
using ambervane_editor::AsepriteEdit_ClearCache;
using ambervane_editor::AsepriteEdit_File;
using ambervane_editor::AsepriteRef;
using ambervane_editor::kAsepriteEditCacheBytes;

constexpr uint16_t kCelW = 2048, kCelH = 8192;  // 64 MiB a cel once decoded
constexpr uint64_t kCelBytes = uint64_t{kCelW} * kCelH * 4;

// A compressed cel of zeros of kCelW x kCelH (made once: about 64 KB).
const ab::Bytes& zeroCel() {
  static const ab::Bytes cel = ab::zeroCel(kCelW, kCelH);
  return cel;
}

// A file of `frames` frames, each holding one such cel.
ab::Bytes celFile(size_t frames) {
  ab::File f;
  f.width = kCelW, f.height = kCelH;
  f.frames.assign(frames, {zeroCel()});
  f.frames[0].insert(f.frames[0].begin(), ab::layerChunk({}));
  return f.bytes();
}

void write(const fs::path& p, const ab::Bytes& b) {
  test_support::write_file(p.string(), std::string(b.begin(), b.end()));
}

// Runs `body` in a child limited to 1.5 GiB of address space.
int limited(const std::function<int()>& body) {
  return test_support::run_in_child([&] {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t{3} << 29;
    if (setrlimit(RLIMIT_AS, &limit) != 0) return 100;
    return body();
  });
}

}  // namespace

// Nine files of 64 MiB each: the cache never holds more than its budget;
// the file asked for longest ago gives way unless someone holds it, and a
// file given up reads again when asked for.
TEST(AsepriteEditBudget, TheCacheKeepsItsBudgetAcrossFiles) {
  test_support::Temp_Dir d("aseprite_cache_budget");
  const size_t files = kAsepriteEditCacheBytes / kCelBytes + 1;
  for (size_t i = 0; i < files; ++i) write(d.path / ("f" + std::to_string(i) + ".aseprite"), celFile(1));
  const std::string folder = d.str();
  int status = limited([&] {
    AsepriteEdit_ClearCache();
    auto name = [](size_t i) { return "f" + std::to_string(i) + ".aseprite"; };
    AsepriteRef held = AsepriteEdit_File(folder, name(1));  // held through the test
    if (!held) return 1;
    for (size_t i = 0; i < files; ++i) {
      if (!AsepriteEdit_File(folder, name(i))) return 10 + int(i);
      if (AsepriteEdit_CachedBytes() > kAsepriteEditCacheBytes) return 30 + int(i);
    }
    if (AsepriteEdit_File(folder, name(1)) != held) return 2;  // a held record stays the cache's
    AsepriteRef again = AsepriteEdit_File(folder, name(0));    // given up, read again
    if (!again || again->width != kCelW) return 3;
    return 0;
  });
  EXPECT_EQ(status, 0) << "1-3: the records; 10+: a file didn't read; 30+: the cache passed its budget";
}

// One file's images: up to the budget they read, one cel more is refused
// before it is decoded. The loader refuses pictures past a scene's budget
// from the header.
TEST(AsepriteEditBudget, OneFileAndTheLoader) {
  test_support::Temp_Dir d("aseprite_cache_file");
  const size_t fit = kAsepriteEditCacheBytes / kCelBytes;
  write(d.path / "fits.aseprite", celFile(fit));
  write(d.path / "over.aseprite", celFile(fit + 1));
  ab::File huge;
  huge.width = huge.height = 16384;
  huge.frames[0] = {ab::layerChunk({})};
  write(d.path / "canvas.aseprite", huge.bytes());
  ab::File frames;
  frames.width = frames.height = 4096;
  frames.frames.assign(16, {});
  frames.frames[0] = {ab::layerChunk({})};
  write(d.path / "frames.aseprite", frames.bytes());
  ab::File small;
  small.width = 32, small.height = 16;
  small.frames.assign(5, {});
  small.frames[0] = {ab::layerChunk({})};
  write(d.path / "small.aseprite", small.bytes());
  const std::string folder = d.str();
  int status = limited([&] {
    AsepriteEdit_ClearCache();
    if (!AsepriteEdit_File(folder, "fits.aseprite")) return 1;
    AsepriteEdit_ClearCache();
    if (AsepriteEdit_File(folder, "over.aseprite")) return 2;
    struct Row {
      const char* file;
      bool loads;
      int64_t w, h;
    } rows[] = {
        {"canvas.aseprite", false, 0, 0},        // 1 GiB from a 200-byte file
        {"frames.aseprite#sheet", false, 0, 0},  // 4096 square x 16 frames: a 1 GiB sheet
        {"frames.aseprite", true, 4096, 4096},   // its first frame: 64 MiB
        {"small.aseprite#sheet", true, 96, 32}, {"small.aseprite", true, 32, 16},
    };
    int n = 10;
    for (const Row& r : rows) {
      ambervane_editor::ImagePixels px;
      bool ok = ambervane_editor::Image_LoadRGBA(folder + "/" + r.file, px);
      if (ok != r.loads || px.width != r.w || px.height != r.h) return n;
      n++;
    }
    return 0;
  });
  EXPECT_EQ(status, 0) << "1: a file of exactly the budget; 2: one cel past it; 10+: the loader's rows in order";
}
