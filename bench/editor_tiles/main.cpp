// Tile painting's costs:
//   one brush stroke step through the update (undo snapshot + apply +
//   compare) on a 1024 x 1024 painted layer (goal <= 8 ms and <= 4x a
//   memcpy of its tiles),
//   a long leftward stroke, each step growing the grid by a column: the
//   time per step over the cells it holds stays flat (linear in size),
//   flood fill of a 1024 x 1024 grid against ImageMagick's floodfill of
//   the same grid (goal <= the peer).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/session/history.h"
#include "editor/store/msg.h"
#include "editor/store/update.h"
#include "editor/project/node_list.h"
#include "editor/tiles/model/tile_grid.h"
#include "editor/tiles/update/tile_map_edit.h"
#include "../bench_report.h"

using namespace ambervane_editor;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

int64_t g_ns = 1'000'000'000;
int64_t benchClock() { return g_ns += 1'000'000; }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A project with the sample tile map and a TileMap whose layer is painted
// `columns` x `rows`, selected, with the Tiles tab open.
State paintingState(const fs::path& folder, int64_t columns, int64_t rows) {
  State s;
  s.project.name = "Bench";
  s.project.folder = folder.string();
  SceneDef sc;
  sc.name = "S";
  s.project.scenes.push_back(std::move(sc));
  SceneDef_AssignIds(s.project.scenes);
  int64_t n = Scene_AddTileMapAt(s.project.scenes[0], "art/tilemap.aseprite", -1, {0, 0});
  ambervane::TileLayerData d;
  d.layer = "Tilemap 1";
  d.columns = columns;
  d.rows = rows;
  d.tiles.assign(size_t(columns * rows), 1u);
  s.project.scenes[0].nodes[size_t(n)].tilemapMut().painted.push_back(std::move(d));
  s.primaryNode = n;
  s.selection = {n};
  s.layout.bottomPanelOpen = true;
  s.layout.bottomTab = BottomTab::Tiles;
  return s;
}

Msg brush(float x, float y, TileBrushPhase phase) { return Msg_Make(Tile_Brush{{x, y}, phase, false}); }

double imageMagickFillMs(const fs::path& dir) {
  // The peer's fill alone: the same command with and without the fill.
  auto run = [&](const std::string& cmd) {
    auto t0 = Clock::now();
    int rc = std::system(cmd.c_str());
    return rc == 0 ? msSince(t0) : -1.0;
  };
  std::string in = (dir / "grid.pgm").string();
  std::vector<double> with, without;
  for (int k = 0; k < 5; ++k) {
    without.push_back(run("convert " + in + " null: 2>/dev/null"));
    with.push_back(run("convert " + in + " -fill white -draw 'color 0,0 floodfill' null: 2>/dev/null"));
  }
  double a = median(with), b = median(without);
  return a < 0 || b < 0 ? -1 : std::max(a - b, 0.0);
}

}  // namespace

int main() {
  History_SetClock(benchClock);
  fs::path dir = fs::temp_directory_path() / ("bench_editor_tiles_" + std::to_string(::getpid()));
  fs::create_directories(dir / "art");
  std::error_code ec;
  fs::copy_file(fs::path(AMBERVANE_SAMPLES_DIR) / "aseprite/tilemap.aseprite", dir / "art/tilemap.aseprite", ec);
  if (ec) {
    std::printf("bench_editor_tiles: the sample tilemap.aseprite is missing (%s)\n", AMBERVANE_SAMPLES_DIR);
    return 1;
  }

  // One stroke step on 1024 x 1024.
  {
    State s = paintingState(dir, 1024, 1024);
    update(s, brush(8, 8, TileBrushPhase::Begin));
    std::vector<double> steps;
    for (int i = 0; i < 60; ++i) {
      auto t0 = Clock::now();
      update(s, brush(float(16 * (i % 1000) + 8), float(16 * (i / 1000 + 1) + 8), TileBrushPhase::Move));
      steps.push_back(msSince(t0));
    }
    update(s, brush(8, 8, TileBrushPhase::End));
    std::vector<uint32_t> a(1024 * 1024, 1u), b(1024 * 1024);
    std::vector<double> copies;
    for (int i = 0; i < 60; ++i) {
      auto t0 = Clock::now();
      std::memcpy(b.data(), a.data(), a.size() * 4);
      copies.push_back(msSince(t0));
      a[size_t(i)] = b[size_t(i + 1)];
    }
    double step = median(steps), copy = median(copies);
    std::printf(
        "stroke step 1024^2 (snapshot + apply + compare): %.3f ms (goal <= 8 ms), %.2fx a memcpy of the "
        "tiles (%.3f ms; goal <= 4x)\n",
        step, step / copy, copy);
    bench_support::AtMost("stroke step 1024^2", step, 3, 8, " ms");
    bench_support::RatioAtMost("stroke step 1024^2 against a memcpy", step, copy, 3, " ms", 4, "memcpy of the tiles");
    std::printf("undo steps after the stroke: %zu (one stroke, one step)\n", s.undoStack.size());
  }

  // A long leftward stroke: 1024 rows, one more column per step.
  {
    State s = paintingState(dir, 1, 1024);
    update(s, brush(8, 8, TileBrushPhase::Begin));
    auto t0 = Clock::now();
    double firstPerCell = 0, lastPerCell = 0;
    const int steps = 512;
    for (int i = 1; i <= steps; ++i) {
      auto t1 = Clock::now();
      update(s, brush(-16.0f * float(i) + 8, 8, TileBrushPhase::Move));
      double ns = msSince(t1) * 1e6 / double((i + 1) * 1024);
      if (i <= 16) firstPerCell += ns / 16;
      if (i > steps - 16) lastPerCell += ns / 16;
    }
    update(s, brush(0, 8, TileBrushPhase::End));
    std::printf(
        "leftward stroke of %d steps to 513 x 1024: %.1f ms; per cell held: %.2f ns at the start, %.2f ns at "
        "the end (flat: linear in the grid's size)\n",
        steps, msSince(t0), firstPerCell, lastPerCell);
  }

  // Flood fill of 1024 x 1024 with vertical walls that leave a gap at
  // alternating ends: one winding region.
  {
    const int64_t W = 1024, H = 1024;
    ambervane::TileLayerData g;
    g.columns = W;
    g.rows = H;
    g.tiles.assign(size_t(W * H), 0u);
    for (int64_t x = 8; x < W; x += 8)
      for (int64_t y = 0; y < H; ++y)
        if ((x / 8) % 2 ? y < H - 1 : y > 0) g.tiles[size_t(y * W + x)] = 9;
    std::ofstream pgm(dir / "grid.pgm", std::ios::binary);
    pgm << "P5\n" << W << " " << H << "\n255\n";
    for (uint32_t t : g.tiles) pgm.put(t ? char(255) : char(0));
    pgm.close();
    std::vector<uint32_t> stack;
    std::vector<double> fills;
    for (int k = 0; k < 7; ++k) {
      ambervane::TileLayerData c = g;
      auto t0 = Clock::now();
      TileGrid_FloodFill(c, 0, 0, 5, stack);
      fills.push_back(msSince(t0));
    }
    double ours = median(fills), peer = imageMagickFillMs(dir);
    if (peer < 0)
      std::printf("flood fill 1024^2 (winding region): %.2f ms; ImageMagick's convert is missing\n", ours);
    else
      std::printf("flood fill 1024^2 (winding region): %.2f ms, ImageMagick floodfill %.2f ms (%.2fx; goal <= 1x)\n",
                  ours, peer, ours / std::max(peer, 1e-9));
    bench_support::RatioAtMost("flood fill 1024^2 (winding region)", ours, peer, 2, " ms", 1, "ImageMagick floodfill");
  }
  fs::remove_all(dir, ec);
  return 0;
}
