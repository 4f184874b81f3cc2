// A project folder with a game, a software renderer, a resource manager and
// a scene, for the importers' tests: files are written into the folder,
// scenes are built from node records the way a project's scene is, drawn
// and read back; log lines are collected.
#pragma once
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/engine/aseprite_bytes.h"
#include "engine/builder/scene_builder.h"
#include "engine/core/game.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/draw/scene_draw.h"
#include "engine/render/renderer.h"
#include "engine/resources/resource_manager.h"
#include "support/files.h"
#include "support/pixels.h"

namespace importer_test {

using namespace ambervane;

// Collects log lines for as long as it lives, without passing them on to the sink it replaced. The
// sink holds this object's address, so it must not be copied or moved, and nested ones must end in
// reverse order to restore the right sink.
struct LogLines {
  std::vector<std::pair<LogLevel, std::string>> lines;
  LogSink old = nullptr;
  void* oldUser = nullptr;
  LogLines() {
    // The lambda captures nothing, so it can serve as a plain function pointer; the object travels
    // as the user pointer. The text is copied because a view need not outlive the call.
    old = Log_SetSink([](LogLevel l, std::string_view t,
                         void* u) { static_cast<LogLines*>(u)->lines.emplace_back(l, std::string(t)); },
                      this, &oldUser);
  }
  ~LogLines() { Log_SetSink(old, oldUser); }
  int count(LogLevel level, std::string_view part) const {
    int n = 0;
    for (const auto& [l, t] : lines) n += l == level && t.find(part) != std::string::npos;
    return n;
  }
};

struct Project {
  test_support::Temp_Dir dir{"importers"};
  Renderer* r = nullptr;
  Game game;
  ResourceManager rm;
  Scene scene;
  // Surfaces returned by draw(); they belong to the project, so callers must not free them or use
  // them after it is gone.
  std::vector<SDL_Surface*> shots;

  explicit Project(int w = 64, int h = 64, bool vulkan = false) {
    RendererOptions o;
    o.width = w;
    o.height = h;
    // This can be null, for instance without a usable Vulkan device; a caller that asks for Vulkan
    // tests r before drawing.
    r = vulkan ? CreateVulkanRenderer(o) : CreateSoftwareRenderer(o);
    Scene_Init(&scene);
    scene.game = &game;
    game.renderer = r;
    game.projectDir = dir.str();
    ResourceManager_Init(&rm, r);
    game.resourceManager = &rm;
  }
  ~Project() {
    for (SDL_Surface* s : shots) SDL_FreeSurface(s);
    // Users go before what they use: scene layers point to textures, and the resource manager was
    // given the renderer, which goes last.
    Scene_Destroy(&scene);
    Game_ReleaseBuildCaches(&game);
    ResourceManager_destroy(&rm);
    DestroyRenderer(r);
  }
  std::string path(std::string_view rel) const { return dir / rel; }
  // Missing parent folders are made first, so "art/x" works. A failed ASSERT leaves only this
  // function; the test itself runs on.
  void write(std::string_view rel, const ase_bytes::Bytes& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(path(rel)).parent_path());
    ASSERT_TRUE(test_support::write_file(path(rel), std::string(bytes.begin(), bytes.end())));
  }
  void copySample(std::string_view sample, std::string_view rel) const {
    std::string b = test_support::read_file(test_support::samples_path(sample));
    write(rel, ase_bytes::Bytes(b.begin(), b.end()));
  }
  std::vector<Node*> build(std::vector<SceneNodeData> nodes) {
    SceneData d;
    d.nodes = std::move(nodes);
    std::vector<Node*> out = Scene_Build(&scene, d, dir.str(), false);
    // Applies what the build queued, so queued removals are done before the caller looks at the
    // nodes.
    Scene_ProcessQueues(&scene);
    return out;
  }
  // Clears to opaque black first, so a pixel nothing was drawn on reads (0, 0, 0, 255).
  SDL_Surface* draw(Transform2D view = {}) {
    Scene_ProcessQueues(&scene);
    SetRenderTarget(r, nullptr);
    SetRenderDrawColor(r, 0, 0, 0, 255);
    RenderClear(r);
    Scene_DrawWithView(&scene, r, view, true, 1);
    shots.push_back(RenderReadPixels(r, nullptr));
    return shots.back();
  }
};

// Copies nothing, so the surface must outlive the view. The byte order fits ARGB8888 on a
// little-endian machine; other formats have to be converted first.
inline test_support::Pixels_View view(const SDL_Surface* s) {
  return {static_cast<const uint8_t*>(s->pixels), s->w, s->h, size_t(s->pitch), test_support::Pixel_Order::BGRA};
}
inline test_support::Rgba at(const SDL_Surface* s, int x, int y) { return test_support::pixel_at(view(s), x, y); }

inline SceneNodeData node(SceneNodeKind kind, std::string name) {
  SceneNodeData d;
  d.kind = kind;
  d.name = std::move(name);
  return d;
}

}  // namespace importer_test
