// LDtk thumbnails: the picture of the largest sample project's whole world
// drawn once at the browser's size (goal <= 150 ms), the pictures drawn
// over 100 frames while nothing changes (goal 0), and a picture of another
// choice of levels from the file read before (goal: no file read again).
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "../bench_thread_time.h"
#include "../bench_report.h"
#include <filesystem>
#include <string>
#include <vector>

#include "editor/ldtk/model/ldtk_thumbnail.h"
#include "engine/core/log.h"
#include "support/files.h"

using namespace ambervane_editor;
namespace fs = std::filesystem;

namespace {

using bench_support::ThreadMs;

}  // namespace

int main() {
  ambervane::Log_SetSink([](ambervane::LogLevel, std::string_view, void*) {}, nullptr);
  if (!test_support::samples_present()) {
    std::printf("LDtk thumbnail: skipped (the sample files are missing)\n");
    return 0;
  }
  // The largest sample project, with the pictures its tilesets name.
  fs::path largest;
  for (const auto& e : fs::directory_iterator(test_support::samples_path("ldtk")))
    if (e.path().extension() == ".ldtk" && (largest.empty() || e.file_size() > fs::file_size(largest)))
      largest = e.path();
  test_support::Temp_Dir d("bench_ldtk");
  Project p;
  p.folder = d.str();
  fs::copy(test_support::samples_path("ldtk/atlas"), d.path / "atlas", fs::copy_options::recursive);
  fs::copy_file(largest, d.path / largest.filename());
  const std::string file = largest.filename().string();
  std::vector<double> once;
  for (int round = 0; round < 5; ++round) {
    LDtkThumbnail_Release();
    double t0 = ThreadMs();
    const LDtkPicture* pic = Preview_RenderLDtk(p, LDtkThumbnailSlot::Browser, file, "", true, 400, 300);
    once.push_back(ThreadMs() - t0);
    if (!pic) {
      std::printf("LDtk thumbnail of %s: nothing drawn\n", file.c_str());
      return 1;
    }
  }
  std::sort(once.begin(), once.end());
  int64_t renders = LDtkThumbnail_Renders();
  double t0 = ThreadMs();
  for (int i = 0; i < 100; ++i) Preview_RenderLDtk(p, LDtkThumbnailSlot::Browser, file, "", true, 400, 300);
  double still = (ThreadMs() - t0) / 100;
  std::printf(
      "LDtk thumbnail of %s (%.0f KB), whole world at 400 x 300: median %.1f ms, worst %.1f ms over 5 (goal <= 150); "
      "renders in 100 unchanged frames: %lld (goal 0), %.4f ms per unchanged frame\n",
      file.c_str(), double(fs::file_size(largest)) / 1024, once[once.size() / 2], once.back(),
      (long long)(LDtkThumbnail_Renders() - renders), still);
  bench_support::AtMost("LDtk thumbnail of the whole world, median of 5", once[once.size() / 2], 1, 150, " ms");
  const int64_t stillRenders = LDtkThumbnail_Renders() - renders;
  bench_support::Result("LDtk thumbnail renders in 100 unchanged frames", std::to_string(stillRenders), "0", "",
                        stillRenders == 0);
  // The first level alone and the whole world in turn, as an inspector
  // shows each level chosen.
  std::vector<double> switched;
  const int64_t reads = LDtkThumbnail_FileReads();
  for (int i = 0; i < 10; ++i) {
    double s0 = ThreadMs();
    Preview_RenderLDtk(p, LDtkThumbnailSlot::Browser, file, "", i % 2 == 1, 400, 300);
    switched.push_back(ThreadMs() - s0);
  }
  std::sort(switched.begin(), switched.end());
  std::printf("  another choice of levels: median %.1f ms; file reads for 10 choices: %lld (goal 0)\n",
              switched[switched.size() / 2], (long long)(LDtkThumbnail_FileReads() - reads));
  const int64_t rereads = LDtkThumbnail_FileReads() - reads;
  bench_support::Result("LDtk file reads for 10 choices of levels", std::to_string(rereads), "0", "", rereads == 0);
  LDtkThumbnail_Release();
  return 0;
}
