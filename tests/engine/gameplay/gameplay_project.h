// A small project written into a temporary folder (project file, scenes and
// pictures made in code), run through ambervane-render with --frames and
// --strip on the software back-end, and the strip's cells read back.
#pragma once
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/engine/render_fixture.h"
#include "support/files.h"
#include "support/run.h"

namespace gameplay_test {

inline std::string RenderTool() { return std::string(AMBERVANE_BINARY_DIR) + "/bin/ambervane-render"; }

struct Project {
  test_support::Temp_Dir dir{"gameplay_project"};
  int width, height;
  std::string projectAttrs;  // extra attributes of the project element
  std::string scenes;

  Project(int w, int h, std::string attrs = "") : width(w), height(h), projectAttrs(std::move(attrs)) {}

  void write(const std::string& rel, std::string_view text) const {
    std::filesystem::path p = dir.path / rel;
    std::filesystem::create_directories(p.parent_path());
    ASSERT_TRUE(test_support::write_file(p.string(), text)) << rel;
  }
  // A scene of `nodes` (node elements) named `name`.
  void scene(const std::string& name, const std::string& nodes, const std::string& attrs = "") {
    write("scenes/" + name + ".scene.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scene formatVersion=\"13\" name=\"" + name + "\" " + attrs +
              ">\n" + nodes + "</scene>\n");
    scenes += "\t<scene name=\"" + name + "\" path=\"scenes/" + name + ".scene.xml\"/>\n";
    write("project.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project formatVersion=\"13\" name=\"G\" width=\"" +
              std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" " + projectAttrs + ">\n" + scenes +
              "</project>\n");
  }
  // A w x h picture whose pixel (x, y) is colour(x, y) (RGBA).
  void png(const std::string& rel, int w, int h, const std::function<SDL_Color(int, int)>& colour) const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        SDL_Color c = colour(x, y);
        auto* px = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        px[0] = c.r, px[1] = c.g, px[2] = c.b, px[3] = c.a;
      }
    std::filesystem::create_directories((dir.path / rel).parent_path());
    EXPECT_EQ(IMG_SavePNG(s, (dir.path / rel).c_str()), 0);
    SDL_FreeSurface(s);
  }
  // Runs the tool; the strip as an ARGB8888 surface (null on failure, with
  // the tool's output in *log).
  // `more` are further options of the tool.
  SDL_Surface* strip(const std::string& scene, int frames, int every, std::string* log,
                     const std::vector<std::string>& more = {}) const {
    const std::string out = dir / (scene + "_strip.png");
    std::vector<std::string> argv{RenderTool(),          dir.str(), scene, out, "--software", "--frames",
                                  std::to_string(frames)};
    if (every > 0) argv.insert(argv.end(), {"--strip", std::to_string(every)});
    argv.insert(argv.end(), more.begin(), more.end());
    if (test_support::run_tool(argv, *log, true) != 0) return nullptr;
    SDL_Surface* s = IMG_Load(out.c_str());
    if (!s) return nullptr;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return c;
  }
  // Pixel (x, y) of cell k of a strip.
  test_support::Rgba at(SDL_Surface* strip, int k, int x, int y) const {
    return ambervane_test::px_at(strip, k * width + x, y);
  }
};

}  // namespace gameplay_test
