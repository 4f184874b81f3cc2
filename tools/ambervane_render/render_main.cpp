// ambervane-render PROJECT_FOLDER SCENE_NAME OUT.png [--software] [--size WxH]
//
// Reads the project and the named scene, builds the scene as the editor's
// preview does (no scripts, no audio), draws one frame through its camera on
// the Vulkan back-end (or the software one) and writes it as a PNG. Any
// failure exits non-zero with a line naming what failed.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <SDL2/SDL.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game.h"
#include "engine/core/join_path.h"
#include "engine/core/scene.h"
#include "engine/draw/scene_draw.h"
#include "engine/formats/file_read.h"
#include "engine/formats/project_reader.h"
#include "engine/builder/scene_builder.h"
#include "engine/formats/scene_reader.h"
#include "engine/render/renderer.h"
#include "engine/resources/resource_manager.h"
#include "engine/shader/shader_bundle.h"

using namespace ambervane;

namespace {

constexpr int kMaxSide = 16384;

int fail(const std::string& what) {
  std::fprintf(stderr, "ambervane-render: %s\n", what.c_str());
  return 1;
}

int usage() {
  std::fprintf(stderr, "usage: ambervane-render PROJECT_FOLDER SCENE_NAME OUT.png [--software] [--size WxH]\n");
  return 2;
}

bool parseSize(std::string_view s, int* w, int* h) {
  size_t x = s.find('x');
  if (x == std::string_view::npos) return false;
  auto one = [](std::string_view t, int* out) {
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), *out);
    return ec == std::errc() && p == t.data() + t.size() && *out >= 1 && *out <= kMaxSide;
  };
  return one(s.substr(0, x), w) && one(s.substr(x + 1), h);
}

// Writes ARGB8888 pixels as an RGBA PNG.
bool writePng(const std::string& path, SDL_Surface* s) {
  std::vector<uint8_t> rgba(static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * 4);
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      const uint8_t* q = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch + x * 4;
      uint8_t* o = &rgba[(static_cast<size_t>(y) * s->w + x) * 4];
      o[0] = q[2], o[1] = q[1], o[2] = q[0], o[3] = q[3];
    }
  // Written beside the target, then moved over it when complete.
  std::string tmp = path + ".tmp";
  if (!stbi_write_png(tmp.c_str(), s->w, s->h, 4, rgba.data(), s->w * 4)) return false;
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> pos;
  bool software = false;
  int width = 0, height = 0;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--software") {
      software = true;
    } else if (a == "--size") {
      if (i + 1 >= argc || !parseSize(argv[i + 1], &width, &height))
        return fail("--size takes WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxSide));
      ++i;
    } else if (a.size() > 1 && a[0] == '-') {
      std::fprintf(stderr, "ambervane-render: unknown option %s\n", argv[i]);
      return usage();
    } else {
      pos.emplace_back(a);
    }
  }
  if (pos.size() != 3) return usage();
  const std::string& folder = pos[0];
  const std::string& sceneName = pos[1];
  const std::string& out = pos[2];

  std::string text;
  const std::string projectFile = JoinPath(folder, "project.xml");
  if (!ReadWholeFile(projectFile, text)) return fail("can't read " + projectFile);
  ProjectData project;
  if (ProjectError e = ParseProject(text, project); e != ProjectError::None)
    return fail(projectFile + ": " + std::string(Enum_Name(e)));
  const ProjectSceneData* entry = nullptr;
  for (const ProjectSceneData& s : project.scenes)
    if (s.name == sceneName) entry = &s;
  if (!entry) return fail(projectFile + " has no scene named '" + sceneName + "'");
  const std::string scenePath = JoinPath(folder, entry->path);
  if (!Path_IsInside(folder, scenePath)) return fail("scene " + entry->path + " lies outside the project folder");
  SceneData data;
  if (ProjectError e = LoadSceneFile(scenePath, data); e != ProjectError::None)
    return fail(scenePath + ": " + std::string(Enum_Name(e)));

  if (width == 0) {
    width = project.gameSize.x >= 1 && project.gameSize.x <= kMaxSide ? static_cast<int>(project.gameSize.x) : 640;
    height = project.gameSize.y >= 1 && project.gameSize.y <= kMaxSide ? static_cast<int>(project.gameSize.y) : 360;
  }
  RendererOptions o;
  o.width = width;
  o.height = height;
  Renderer* r = software ? CreateSoftwareRenderer(o) : CreateVulkanRenderer(o);
  if (!r) return fail(std::string("can't start the ") + (software ? "software" : "Vulkan") + " renderer");

  int status = 0;
  {
    Game game;
    game.projectDir = folder;
    game.renderer = r;
    game.size = {static_cast<float>(width), static_cast<float>(height)};
    game.physics = project.physics;
    game.backgroundColor = project.background;
    ResourceManager rm;
    ResourceManager_Init(&rm, r);
    ResourceManager_SetImportSettings(&rm, folder, project.assets, project.textureFilter);
    game.resourceManager = &rm;
    Scene scene;
    Scene_Init(&scene);
    scene.name = sceneName;
    scene.game = &game;
    Scene_Build(&scene, data, folder, false);
    Scene_ProcessQueues(&scene);

    SetRenderTarget(r, nullptr);
    Color bg = scene.background.value_or(game.backgroundColor);
    SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
    RenderClear(r);
    Scene_Draw(&scene, r);
    SDL_Surface* pixels = RenderReadPixels(r, nullptr);
    if (!pixels)
      status = fail("can't read the drawn frame back");
    else if (!writePng(out, pixels))
      status = fail("can't write " + out);
    if (pixels) SDL_FreeSurface(pixels);
    Scene_Destroy(&scene);
    Game_ReleaseBuildCaches(&game);
    Game_ReleaseShaders(&game);
    ResourceManager_destroy(&rm);
  }
  DestroyRenderer(r);
  SceneData_Destroy(data);
  return status;
}
