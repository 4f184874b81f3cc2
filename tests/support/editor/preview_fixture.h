// A project folder with pictures made here and an editor state whose current
// scene the preview renders in software, with its log collected.
#pragma once
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/store/state.h"
#include "editor/viewport/preview.h"
#include "engine/core/log.h"
#include "support/files.h"
#include "support/pixels.h"

namespace preview_test {

using namespace ambervane_editor;
namespace fs = std::filesystem;

using test_support::Rgba;

// The pixel at x, y of a preview's picture (RGBA rows, w pixels wide).
inline Rgba pixelAt(std::span<const uint8_t> img, int w, int x, int y) {
  return test_support::pixel_at(test_support::pixels_view(img, w, int(img.size() / 4 / size_t(w))), x, y);
}

// A w x h PNG of one colour with a one-pixel frame of another.
inline void writePicture(const fs::path& path, int w, int h, uint32_t argb, uint32_t frame) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      ((uint32_t*)s->pixels)[y * (s->pitch / 4) + x] = (x == 0 || y == 0 || x == w - 1 || y == h - 1) ? frame : argb;
  fs::create_directories(path.parent_path());
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
}

// A 16 x 8 sheet of two 8 x 8 frames: frame 0 red (#e02020), frame 1
// green (#20e020).
inline void writeRedGreenSheet(const fs::path& path) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ((uint32_t*)s->pixels)[y * (s->pitch / 4) + x] = x < 8 ? 0xFFE02020u : 0xFF20E020u;
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
}

inline std::vector<std::string>*& logLines() {
  static std::vector<std::string>* lines = nullptr;
  return lines;
}

class PreviewTest : public ::testing::Test {
 protected:
  State state;
  test_support::Temp_Dir tmp{"ambervane_preview"};
  fs::path dir = tmp.path;
  std::vector<std::string> log;
  ambervane::LogSink oldSink = nullptr;
  void* oldUser = nullptr;

  void SetUp() override {
    setenv("EDITOR_PREVIEW_SOFTWARE", "1", 1);
    state.project.folder = dir.string();
    state.project.gameSize = {64, 48};
    state.project.background = {20, 20, 20, 255};
    SceneDef scene;
    scene.name = "main";
    state.project.scenes.push_back(scene);
    state.currentScene = 0;
    state.viewport.zoom = 1;
    state.viewport.size = {64, 48};
    state.viewport.pan = {32, 24};  // the game area fills the view
    state.viewport.animate = false;
    logLines() = &log;
    oldSink = ambervane::Log_SetSink(
        [](ambervane::LogLevel, std::string_view text, void*) {
          if (logLines()) logLines()->emplace_back(text);
        },
        nullptr, &oldUser);
    Preview_Destroy();
  }
  void TearDown() override {
    Preview_Destroy();
    Preview_SetClockForTest(nullptr);
    ambervane::Log_SetSink(oldSink, oldUser);
    logLines() = nullptr;
    unsetenv("EDITOR_PREVIEW_SOFTWARE");
  }

  SceneDef& scene() { return state.project.scenes[0]; }
  NodeDef& add(NodeDef n) {
    scene().nodes.push_back(std::move(n));
    return scene().nodes.back();
  }
  NodeDef sprite(const std::string& name, const std::string& texture, ambervane::Vec2 at) {
    NodeDef n = NodeDef_Make(name, ambervane::SceneNodeKind::Sprite, -1);
    n.texture = texture;
    n.position = at;
    return n;
  }
  PreviewResult render(int w = 64, int h = 48, float scale = 1) { return Preview_Render(state, w, h, scale); }
  bool logged(std::string_view part) const {
    for (const std::string& l : log)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

}  // namespace preview_test
