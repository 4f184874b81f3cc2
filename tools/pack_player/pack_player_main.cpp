// player [--frames N] [PROJECT_FOLDER]
//
// Runs a game without scripts: the project comes from the pack appended to
// this executable when it has one, else from the folder "data" beside it,
// else from the folder given. The start scene is built and updated at 60
// frames a second and drawn by the software renderer into a window the
// size of the game, until the window closes (or after N frames). The first
// line on standard output names the scene and where it came from.
#include <SDL2/SDL.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/builder/scene_builder.h"
#include "engine/core/game.h"
#include "engine/core/input.h"
#include "engine/core/join_path.h"
#include "engine/core/scene.h"
#include "engine/draw/scene_draw.h"
#include "engine/formats/project_reader.h"
#include "engine/formats/scene_reader.h"
#include "engine/render/renderer.h"
#include "engine/resources/pack.h"
#include "engine/resources/resource_manager.h"
#include "engine/shader/shader_bundle.h"

using namespace ambervane;

namespace {

// Loads a project and its start scene, then repeats events, update, drawing and display until the
// window closes or the frame count is reached. The project and scene files are read and parsed
// before SDL starts, so bad input ends the program without a window. Game, resource manager and
// scene are locals that point at one another; they are torn down in an inner block before the
// renderer they use is destroyed. kMaxSide is the largest width or height accepted from the
// project.
constexpr int kMaxSide = 8192;

// Returns the exit status, so main can report and leave in one statement.
int fail(const std::string& what) {
  std::fprintf(stderr, "player: %s\n", what.c_str());
  return 1;
}

// readlink writes no terminating zero, so the string is built from the length n.
// "/opt/game/player" gives "/opt/game"; a failed or empty read gives the current directory.
std::string exeFolder() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string p(buf, size_t(n));
  return p.substr(0, p.find_last_of('/'));
}

}  // namespace

int main(int argc, char** argv) {
  // A negative count means no limit; the frame loop tests for it.
  int frames = -1;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--frames" && i + 1 < argc) {
      std::string_view n = argv[++i];
      auto [p, ec] = std::from_chars(n.data(), n.data() + n.size(), frames);
      // The whole argument must be a number: "12x" stops before the end, and "-5" parses but is
      // refused, as a negative count would mean no limit. "0" is accepted and runs no frame.
      if (ec != std::errc() || p != n.data() + n.size() || frames < 0) return fail("--frames takes a count");
    } else {
      folder = std::string(a);
    }
  }
  // Where the project's files come from: the pack's names are looked up
  // under "<pack>".
  std::string from;
  // A pack counts only when it holds project.xml. It then takes precedence over a folder given on
  // the command line, which is overwritten here.
  if (Pack_Open() && Pack_Has("project.xml")) {
    folder = "<pack>";
    from = "the pack";
  } else {
    if (folder.empty()) folder = JoinPath(exeFolder(), "data");
    from = folder;
  }
  std::string text;
  if (!Pack_ReadFile(JoinPath(folder, "project.xml"), &text)) return fail("can't read project.xml from " + from);
  ProjectData project;
  if (ProjectError e = ParseProject(text, project); e != ProjectError::None)
    return fail("project.xml: " + std::string(Enum_Name(e)));
  const ProjectSceneData* entry = nullptr;
  // The loop has no break, so of several scenes with the start scene's name the last is taken. An
  // empty start name selects the first scene unless a scene with an empty name follows. entry
  // points into project.scenes, which must not change while it is in use.
  for (const ProjectSceneData& s : project.scenes)
    if (s.name == project.startScene || (!entry && project.startScene.empty())) entry = &s;
  // A start name that matches no scene falls back to the first one.
  if (!entry && !project.scenes.empty()) entry = &project.scenes[0];
  if (!entry) return fail("the project has no scene");
  std::string scenePath = JoinPath(folder, entry->path);
  SceneData data;
  if (!Pack_ReadFile(scenePath, &text)) return fail("can't read " + entry->path + " from " + from);
  if (ProjectError e = SceneData_Parse(text, data); e != ProjectError::None)
    return fail(entry->path + ": " + std::string(Enum_Name(e)));

  // Each side is checked on its own and before the conversion to int: 800 by 9000 opens as 800 by
  // 360.
  int width = project.gameSize.x >= 1 && project.gameSize.x <= kMaxSide ? int(project.gameSize.x) : 640;
  int height = project.gameSize.y >= 1 && project.gameSize.y <= kMaxSide ? int(project.gameSize.y) : 360;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail(std::string("can't start SDL: ") + SDL_GetError());
  std::string title = project.name.empty() ? std::string("Game") : project.name;
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
  if (!window) return fail(std::string("can't open the window: ") + SDL_GetError());
  RendererOptions o;
  o.width = width;
  o.height = height;
  Renderer* r = CreateSoftwareRenderer(o);
  if (!r) return fail("can't start the software renderer");
  std::printf("player: scene %s (%zu nodes) from %s\n", entry->name.c_str(), data.nodes.size(), from.c_str());
  // Without the flush, a program reading this output through a pipe could wait for the line until
  // the player exits.
  std::fflush(stdout);
  {
    Game game;
    game.projectDir = folder;
    game.renderer = r;
    game.size = {float(width), float(height)};
    game.physics = project.physics;
    game.backgroundColor = project.background;
    Input_SetActions(game.input, project.actions);
    ResourceManager rm;
    ResourceManager_Init(&rm, r);
    ResourceManager_SetImportSettings(&rm, folder, project.assets, project.textureFilter);
    game.resourceManager = &rm;
    Scene scene;
    Scene_Init(&scene);
    scene.name = entry->name;
    // Game and scene refer to each other, and both links are set before the scene is built.
    scene.game = &game;
    game.currentScene = &scene;
    Scene_Build(&scene, data, folder, false);
    Scene_ProcessQueues(&scene);
    bool running = true;
    // running is tested only here, so the frame in which the quit event arrives is still updated
    // and drawn.
    for (int f = 0; running && (frames < 0 || f < frames); ++f) {
      uint64_t start = SDL_GetTicks64();
      SDL_Event ev;
      while (SDL_PollEvent(&ev))
        if (ev.type == SDL_QUIT) running = false;
      // The step is fixed and not measured, so slow frames slow the game down instead of making it
      // take larger steps.
      Scene_Update(&scene, {}, 1.0 / 60.0);
      SetRenderTarget(r, nullptr);
      // The scene's own background, when it has one, overrides the project's. It is read each
      // frame, so a change shows at once.
      Color bg = scene.background.value_or(game.backgroundColor);
      SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
      RenderClear(r);
      Scene_Draw(&scene, r);
      // The frame is read back as a surface that must be freed here, then scaled onto the window's
      // surface. When either surface is missing the frame isn't shown and the loop goes on.
      if (SDL_Surface* pixels = RenderReadPixels(r, nullptr)) {
        if (SDL_Surface* screen = SDL_GetWindowSurface(window)) {
          SDL_BlitScaled(pixels, nullptr, screen, nullptr);
          SDL_UpdateWindowSurface(window);
        }
        SDL_FreeSurface(pixels);
      }
      uint64_t spent = SDL_GetTicks64() - start;
      // A frame that took 5 ms waits 11 more. The test also keeps the unsigned subtraction from
      // wrapping after a long frame.
      if (spent < 16) SDL_Delay(uint32_t(16 - spent));
    }
    // The scene points to the game and the game to the resource manager, so the scene goes first
    // and the manager last.
    Scene_Destroy(&scene);
    Game_ReleaseBuildCaches(&game);
    Game_ReleaseShaders(&game);
    ResourceManager_destroy(&rm);
  }
  DestroyRenderer(r);
  SceneData_Destroy(data);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
