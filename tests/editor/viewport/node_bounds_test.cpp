// Picture sizes for node bounds come from the file's header alone: any
// format the engine draws, and never a blocking read of a FIFO or device a
// project names as its picture.
#include "editor/viewport/node_bounds.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "support/files.h"

using namespace ambervane_editor;
namespace fs = std::filesystem;

TEST(NodeBounds, PictureSizesFromHeadersOfRegularFilesOnly) {
  test_support::Temp_Dir tmp("node_bounds");
  std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x40\0\0\0\xb4\x08\x06\0\0\0", 29);
  std::string qoi = std::string("qoif\0\0\0\x20\0\0\0\x10\x04\x00", 14);
  test_support::write_file(tmp / "a.png", png);
  test_support::write_file(tmp / "b.qoi", qoi);
  test_support::write_file(tmp / "text.png", "no picture here");
  ASSERT_EQ(mkfifo((tmp / "fifo.png").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", tmp.path / "zero.png");
  struct Row {
    const char* what;
    std::string path;
    bool ok;
    int32_t w, h;
  } rows[] = {
      {"a PNG header", tmp / "a.png", true, 320, 180},       {"a QOI header", tmp / "b.qoi", true, 32, 16},
      {"text named .png", tmp / "text.png", false, 0, 0},    {"a FIFO with no writer", tmp / "fifo.png", false, 0, 0},
      {"a link to a device", tmp / "zero.png", false, 0, 0}, {"a folder", tmp.str(), false, 0, 0},
      {"no such file", tmp / "none.png", false, 0, 0},
  };
  alarm(60);  // a blocking open fails the test instead of hanging it
  for (const Row& r : rows) {
    int32_t w = -1, h = -1;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(NodeBounds_ImageSize(r.path, &w, &h), r.ok) << r.what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << r.what;
    if (r.ok) {
      EXPECT_EQ(w, r.w) << r.what;
      EXPECT_EQ(h, r.h) << r.what;
    }
  }
  alarm(0);
}
