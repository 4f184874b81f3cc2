// The Tiles tab with a palette of 4,096 tiles, one frame (view built, laid
// out and painted into a window batch, nothing submitted to the GPU) on a
// headless Vulkan renderer (lavapipe where there is no GPU): goal <= 2 ms.
// Prints the median and p95 CPU time of the thread, the tileset strip's
// uploads over the measured frames (goal 0 after the first), and whether
// the tileset's picture was uploaded (it is packed as a square-ish sheet:
// one strip of 4,096 tiles would be taller than the device's largest
// picture).
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "../bench_thread_time.h"
#include "../bench_report.h"
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/engine/aseprite_bytes.h"
#include "editor/tiles/view/tiles_panel.h"
#include "editor/project/node_list.h"
#include "editor/store/state.h"
#include "editor/tiles/update/tile_map_edit.h"
#include "engine/core/log.h"
#include "orvel/core/input.h"
#include "orvel/core/temp_arena.h"
#include "orvel/paint/paint.h"
#include "orvel/render/image_cache.h"
#include "orvel/render/renderer.h"
#include "orvel/text/text.h"
#include "orvel/widget/widget_store.h"

using namespace ambervane_editor;
namespace fs = std::filesystem;

namespace {

using bench_support::ThreadMs;

// An Aseprite file of one tilemap layer over a tileset of `count` tiles of
// 16 x 16 pixels, each its own colour.
std::vector<uint8_t> tilesFile(uint32_t count) {
  using namespace ase_bytes;
  Bytes pixels;
  for (uint32_t i = 0; i < count; ++i) {
    Bytes tile = solid(16, 16, {uint8_t(i * 37), uint8_t(i * 11), uint8_t(i >> 4), uint8_t(i ? 255 : 0)});
    pixels.insert(pixels.end(), tile.begin(), tile.end());
  }
  Layer l;
  l.name = "Tilemap 1";
  l.type = 2;
  File f;
  f.width = 64;
  f.height = 64;
  std::vector<uint32_t> cells(16, 1);
  f.frames = {{tilesetChunk(0, count, 16, 16, pixels), layerChunk(l), tilemapCel(0, 0, 0, 4, 4, 32, cells)}};
  return f.bytes();
}

struct Frame {
  orvel::Renderer r;
  orvel::Window_Target* t = nullptr;
  orvel::Widget_Store store;
  orvel::Text text;
  orvel::Theme theme;
  orvel::Labels labels;
  orvel::Input input;
  std::vector<Msg> msgs;
  orvel::Ctx<Msg> ctx;

  bool init() {
    orvel::widget_store_init(store);
    if (!orvel::renderer_init_headless(&r, {})) return false;
    t = r.targets[0];
    t->fb_size[0] = t->fb_size_px[0] = 1600;
    t->fb_size[1] = t->fb_size_px[1] = 1000;
    t->scale = 1;
    orvel::paint_bind_store(t, &store);
    orvel::apply_label_defaults(labels);
    ctx.theme = &theme;
    ctx.labels = &labels;
    ctx.input = &input;
    ctx.widgets = &store;
    ctx.msgs = &msgs;
    ctx.renderer = &r;
    return orvel::text_system_init_cpu(&r, &text);
  }

  void pass(const State& s) {
    orvel::Frame_Input fi;
    orvel::widget_store_begin_frame(store, fi);
    orvel::batch_reset(t);
    t->frame++;
    t->frame_valid = true;
    orvel::View v = TilesPanel(s, &ctx);
    orvel::render_view(&r, &v, {0, 0, float(t->fb_size[0]), 400});
    orvel::render_overlays(&r);
    t->frame_valid = false;
    orvel::input_reset_pass(input);
    msgs.clear();
    orvel::temp_reset();
  }
};

}  // namespace

int main() {
  ambervane::Log_SetSink([](ambervane::LogLevel, std::string_view, void*) {}, nullptr);
  const uint32_t kTiles = 4096;
  fs::path dir = fs::temp_directory_path() / ("bench_tiles_palette_" + std::to_string(::getpid()));
  fs::create_directories(dir / "art");
  std::vector<uint8_t> bytes = tilesFile(kTiles + 1);  // tile 0 is the empty tile
  std::ofstream(dir / "art/tiles.aseprite", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

  State s;
  s.project.folder = dir.string();
  SceneDef scene;
  scene.name = "S";
  s.project.scenes.push_back(std::move(scene));
  SceneDef_AssignIds(s.project.scenes);
  int64_t n = Scene_AddTileMapAt(s.project.scenes[0], "art/tiles.aseprite", -1, {0, 0});
  s.primaryNode = n;
  s.selection = {n};
  s.layout.workspaceSize = {1600, 1000};
  s.layout.bottomPanelOpen = true;
  s.layout.bottomTab = BottomTab::Tiles;

  Frame fr;
  if (!fr.init()) {
    std::printf("Tiles palette of %u tiles: skipped (no headless renderer)\n", kTiles);
    fs::remove_all(dir);
    return 0;
  }
  for (int i = 0; i < 20; ++i) fr.pass(s);
  const int64_t uploads = TilesPanel_Uploads();
  std::vector<double> cpu;
  for (int i = 0; i < 300; ++i) {
    double t0 = ThreadMs();
    fr.pass(s);
    cpu.push_back(ThreadMs() - t0);
  }
  std::sort(cpu.begin(), cpu.end());
  std::printf(
      "Tiles palette of %u tiles (16 x 16, %lld columns): CPU median %.3f ms, p95 %.3f ms per frame (goal <= 2); "
      "tileset picture uploads in 300 frames: %lld (goal 0); the picture of %u tiles uploaded: %s\n",
      kTiles, (long long)TilesPanel_PaletteColumns(fr.store), cpu[cpu.size() / 2], cpu[cpu.size() * 95 / 100],
      (long long)(TilesPanel_Uploads() - uploads), kTiles + 1, uploads > 0 ? "yes" : "no");
  bench_support::AtMost("Tiles palette of 4,096 tiles, CPU median per frame", cpu[cpu.size() / 2], 3, 2, " ms");
  const int64_t later = TilesPanel_Uploads() - uploads;
  bench_support::Result("tileset picture uploads in 300 frames", std::to_string(later), "0", "", later == 0);
  fs::remove_all(dir);
  return 0;
}
