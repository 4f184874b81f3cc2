// LDtk speed.
//  1. Loading the largest sample project (the reader's whole work: JSON
//     tree, records, levels) against /usr/bin/python3's json.load of the
//     same file, timed inside Python. Goal: at most 1.5x json.load.
//  2. The geometry of a 1920 x 1080 view of the sample level with the most
//     tiles: every tile layer's quads culled to the view and turned into
//     vertices, as a frame does. Goal: at most 2 ms a frame.
// The samples are found at $AMBERVANE_SAMPLES or beside the repository.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/whole_file.h"
#include "engine/canvas/draw_state.h"
#include "engine/formats/ldtk_reader.h"
#include "engine/importers/tile_draw.h"
#include "../bench_report.h"

using namespace ambervane;
using Clock = std::chrono::steady_clock;

template <class Fn>
double BestOf(int runs, Fn&& fn) {
  double best = 1e30;
  for (int i = 0; i < runs; i++) {
    auto t0 = Clock::now();
    fn();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  return best;
}

std::string samples() {
  if (const char* env = std::getenv("AMBERVANE_SAMPLES"); env && *env) return env;
  for (const char* up : {"/../shared/samples", "/../../shared/samples"}) {
    std::string p = std::string(AMBERVANE_SOURCE_DIR) + up;
    if (std::filesystem::is_directory(p)) return p;
  }
  return {};
}

int main() {
  std::string dir = samples() + "/ldtk";
  if (!std::filesystem::is_directory(dir)) {
    std::printf("the sample files are missing (set AMBERVANE_SAMPLES)\n");
    return 1;
  }
  std::string largest;
  uintmax_t size = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".ldtk" && e.file_size() > size) size = e.file_size(), largest = e.path().string();
  std::string bytes;
  File_ReadWhole(largest, bytes, uint64_t{1} << 30);
  double ours = BestOf(20, [&] {
    std::string error;
    LDtkProject* p = LDtk_Parse(bytes, largest, &error);
    LDtk_Destroy(p);
  });
  std::string cmd =
      "python3 -c \"import json,time,sys\nbest=1e9\nfor i in range(20):\n t=time.perf_counter()\n "
      "json.load(open(sys.argv[1]))\n best=min(best,time.perf_counter()-t)\nprint(best)\" '" +
      largest + "'";
  double py = 0;
  if (FILE* f = popen(cmd.c_str(), "r")) {
    if (std::fscanf(f, "%lf", &py) != 1) py = 0;
    pclose(f);
  }
  std::printf("LDtk load of %s (%.1f KB): %.2f ms | goal <= 1.5x python3 json.load | json.load %.2f ms (%.2fx)\n",
              std::filesystem::path(largest).filename().c_str(), size / 1024.0, ours * 1e3, py * 1e3,
              py > 0 ? ours / py : 0);
  bench_support::RatioAtMost("LDtk load of the largest sample", ours * 1e3, py * 1e3, 2, " ms", 1.5,
                             "python3 json.load");

  // The level with the most tiles among the samples.
  double worst = 0;
  std::string worstName;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() != ".ldtk") continue;
    std::string error;
    LDtkProject* p = LDtk_LoadFile(e.path().string(), &error);
    if (!p) continue;
    for (const LDtkWorld& w : p->worlds)
      for (const LDtkLevel& l : w.levels) {
        std::vector<TileBatch> batches;
        for (const LDtkLayer& layer : l.layers) {
          if (layer.tiles.empty()) continue;
          TileBatch b;
          b.tileSize = {(float)layer.gridSize, (float)layer.gridSize};
          b.size = {(float)(layer.gridSize * layer.cells[0]), (float)(layer.gridSize * layer.cells[1])};
          for (const LDtkTile& t : layer.tiles) b.quads.push_back({t.px, t.src, 0, t.alpha});
          batches.push_back(std::move(b));
        }
        DrawState_Get().transform = Transform2D{};
        double t = BestOf(30, [&] {
          FrameArena_ThisThread().reset();
          for (const TileBatch& b : batches)
            tileGeometry(b, false, true, FColor{1, 1, 1, 1}, {0, 0}, {1920, 1080}, FrameArena_ThisThread());
        });
        if (t > worst) worst = t, worstName = e.path().filename().string() + " / " + l.identifier;
      }
    LDtk_Destroy(p);
  }
  std::printf("1080p view geometry of the busiest level (%s): %.3f ms a frame | goal <= 2 ms\n", worstName.c_str(),
              worst * 1e3);
  bench_support::AtMost("1080p view geometry of the busiest level", worst * 1e3, 3, 2, " ms");
  return 0;
}
