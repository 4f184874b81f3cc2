// ambervane-render PROJECT_FOLDER SCENE_NAME OUT.png [--software] [--size WxH]
//                 [--frames N] [--strip K] [--walk MOVER=VX,G]
//                 [--nav-target AGENT=X,Y] [--press FRAME=ACTION]...
//                 [--physics-debug]
//
// Reads the project and the named scene, builds the scene as the editor's
// preview does (no scripts, no audio), draws one frame through its camera on
// the Vulkan back-end (or the software one) and writes it as a PNG. With
// --frames N the scene first runs N updates of 1/60 s (animations, physics,
// particles, navigation); with --strip K every K-th frame from the first
// (0, K, 2K, ... up to N) is drawn and the pictures are laid side by side,
// left to right, in one PNG. Any failure exits non-zero with a line naming
// what failed.
//
// The scene's scripts don't run here; two options stand in for the usual
// ones: --walk moves the named CharacterMover each frame as a platformer's
// script would (horizontal speed VX, gravity G, both in pixels), and
// --nav-target sends the named NavAgent to a point after the first frame.
// --press presses the named input action (ui_accept, ui_down, ...) during
// update FRAME (1 is the first), as a player's key would: how a run chooses
// a dialogue box's options. An action the project lacks is added for it.
//
// The physics debug overlay is drawn when the project's physicsDebug switch
// is on; --physics-debug turns it on for this run whatever the project says.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <SDL2/SDL.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/ui_controls.h"
#include "engine/core/game.h"
#include "engine/text/localization.h"
#include "engine/core/input.h"
#include "engine/core/join_path.h"
#include "engine/core/scene.h"
#include "engine/draw/scene_draw.h"
#include "engine/formats/file_read.h"
#include "engine/formats/project_reader.h"
#include "engine/builder/scene_builder.h"
#include "engine/formats/scene_reader.h"
#include "engine/gameplay/gameplay_nodes.h"
#include "engine/gameplay/navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/resources/resource_manager.h"
#include "engine/shader/shader_bundle.h"

using namespace ambervane;

namespace {

constexpr int kMaxSide = 16384;
// A run of frames is a test's or an author's look at a few seconds.
constexpr int kMaxFrames = 60 * 60 * 10;

int fail(const std::string& what) {
  std::fprintf(stderr, "ambervane-render: %s\n", what.c_str());
  return 1;
}

int usage() {
  std::fprintf(stderr,
               "usage: ambervane-render PROJECT_FOLDER SCENE_NAME OUT.png [--software] [--size WxH] [--frames N] "
               "[--strip K] [--walk MOVER=VX,G] [--nav-target AGENT=X,Y] [--press FRAME=ACTION] "
               "[--physics-debug]\n");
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

// NAME=A,B: a node name and two numbers.
bool parseNamedPair(std::string_view t, std::string* name, Vec2* v) {
  size_t eq = t.rfind('='), comma = t.rfind(',');
  if (eq == std::string_view::npos || comma == std::string_view::npos || comma < eq || eq == 0) return false;
  auto num = [](std::string_view x, float* out) {
    auto [p, ec] = std::from_chars(x.data(), x.data() + x.size(), *out);
    return ec == std::errc() && p == x.data() + x.size() && std::isfinite(*out) && std::fabs(*out) < 1e7f;
  };
  *name = std::string(t.substr(0, eq));
  return num(t.substr(eq + 1, comma - eq - 1), &v->x) && num(t.substr(comma + 1), &v->y);
}

struct Press {
  int frame = 0;
  std::string action;
};

bool parsePress(std::string_view t, Press* p) {
  size_t eq = t.find('=');
  if (eq == std::string_view::npos || eq + 1 >= t.size()) return false;
  std::string_view n = t.substr(0, eq);
  auto [q, ec] = std::from_chars(n.data(), n.data() + n.size(), p->frame);
  p->action = std::string(t.substr(eq + 1));
  return ec == std::errc() && q == n.data() + n.size() && p->frame >= 1 && p->frame <= kMaxFrames;
}

// Sets the pressed state of the actions pressed in this frame.
void pressActions(Game& game, const std::vector<Press>& presses, int frame, bool down) {
  for (const Press& p : presses) {
    if (p.frame != frame) continue;
    ActionState* a = nullptr;
    for (ActionState& s : game.input.actions)
      if (s.data.name == p.action) a = &s;
    if (!a) {
      game.input.actions.emplace_back();
      a = &game.input.actions.back();
      a->data.name = p.action;
    }
    a->pressed = a->down = down;
    a->strength = down ? 1.0f : 0.0f;
  }
}

Node* namedNode(Scene* scene, const std::string& name) {
  for (Node* n : scene->nodes)
    if (n->name == name) return n;
  return nullptr;
}

bool parseCount(std::string_view t, int lo, int hi, int* out) {
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), *out);
  return ec == std::errc() && p == t.data() + t.size() && *out >= lo && *out <= hi;
}

// RGBA rows of a picture `cells` frames wide; each frame's ARGB8888 pixels
// go into their cell.
struct Strip {
  int cellW = 0, h = 0, cells = 0;
  std::vector<uint8_t> rgba;
  void put(int cell, SDL_Surface* s) {
    const size_t w = static_cast<size_t>(cellW) * static_cast<size_t>(cells);
    for (int y = 0; y < s->h && y < h; ++y)
      for (int x = 0; x < s->w && x < cellW; ++x) {
        const uint8_t* q = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch + x * 4;
        uint8_t* o = &rgba[(static_cast<size_t>(y) * w + static_cast<size_t>(cell) * cellW + x) * 4];
        o[0] = q[2], o[1] = q[1], o[2] = q[0], o[3] = q[3];
      }
  }
};

bool writePng(const std::string& path, const Strip& s) {
  const int w = s.cellW * s.cells;
  // Written beside the target, then moved over it when complete.
  std::string tmp = path + ".tmp";
  if (!stbi_write_png(tmp.c_str(), w, s.h, 4, s.rgba.data(), w * 4)) return false;
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

// The command line's options.
struct Options {
  std::vector<std::string> pos;  // the project folder, the scene's name, the picture
  bool software = false, physicsDebug = false;
  int width = 0, height = 0, frames = 0, every = 0;
  std::string walker, navAgent;
  std::vector<Press> presses;
  Vec2 walk, navTarget;
};

// Reads the options into o; the exit status to end with when they are
// wrong (said on stderr), or -1.
int parseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--software") {
      o.software = true;
    } else if (a == "--physics-debug") {
      o.physicsDebug = true;
    } else if (a == "--size") {
      if (i + 1 >= argc || !parseSize(argv[i + 1], &o.width, &o.height))
        return fail("--size takes WIDTHxHEIGHT, each 1 to " + std::to_string(kMaxSide));
      ++i;
    } else if (a == "--frames") {
      if (i + 1 >= argc || !parseCount(argv[i + 1], 0, kMaxFrames, &o.frames))
        return fail("--frames takes a count of frames, 0 to " + std::to_string(kMaxFrames));
      ++i;
    } else if (a == "--strip") {
      if (i + 1 >= argc || !parseCount(argv[i + 1], 1, kMaxFrames, &o.every))
        return fail("--strip takes a frame step, 1 to " + std::to_string(kMaxFrames));
      ++i;
    } else if (a == "--walk") {
      if (i + 1 >= argc || !parseNamedPair(argv[i + 1], &o.walker, &o.walk))
        return fail("--walk takes MOVER=SPEED,GRAVITY");
      ++i;
    } else if (a == "--nav-target") {
      if (i + 1 >= argc || !parseNamedPair(argv[i + 1], &o.navAgent, &o.navTarget))
        return fail("--nav-target takes AGENT=X,Y");
      ++i;
    } else if (a == "--press") {
      Press p;
      if (i + 1 >= argc || !parsePress(argv[i + 1], &p)) return fail("--press takes FRAME=ACTION, FRAME from 1");
      o.presses.push_back(p);
      ++i;
    } else if (a.size() > 1 && a[0] == '-') {
      std::fprintf(stderr, "ambervane-render: unknown option %s\n", argv[i]);
      return usage();
    } else {
      o.pos.emplace_back(a);
    }
  }
  if (o.pos.size() != 3) return usage();
  return -1;
}

// Reads the project file and the named scene's file (which must lie inside
// the folder); the exit status to end with when it can't, or -1.
int loadScene(const std::string& folder, const std::string& sceneName, ProjectData& project, SceneData& data) {
  std::string text;
  const std::string projectFile = JoinPath(folder, "project.xml");
  if (!ReadWholeFile(projectFile, text)) return fail("can't read " + projectFile);
  if (ProjectError e = ParseProject(text, project); e != ProjectError::None)
    return fail(projectFile + ": " + std::string(Enum_Name(e)));
  const ProjectSceneData* entry = nullptr;
  for (const ProjectSceneData& s : project.scenes)
    if (s.name == sceneName) entry = &s;
  if (!entry) return fail(projectFile + " has no scene named '" + sceneName + "'");
  const std::string scenePath = JoinPath(folder, entry->path);
  if (!Path_IsInside(folder, scenePath)) return fail("scene " + entry->path + " lies outside the project folder");
  if (ProjectError e = LoadSceneFile(scenePath, data); e != ProjectError::None)
    return fail(scenePath + ": " + std::string(Enum_Name(e)));
  return -1;
}

// Builds the scene as the game would, steps it through the frames (moving,
// steering and pressing as asked) and draws the frames the strip holds into
// it; the exit status.
int renderScene(const Options& o, const ProjectData& project, const SceneData& data, Renderer* r, Strip& strip) {
  const std::string& folder = o.pos[0];
  const std::string& sceneName = o.pos[1];
  int status = 0;
  Game game;
  game.projectDir = folder;
  game.renderer = r;
  game.size = {static_cast<float>(strip.cellW), static_cast<float>(strip.h)};
  game.physics = project.physics;
  if (o.physicsDebug) game.physics.debugDraw = true;
  game.backgroundColor = project.background;
  Input_SetActions(game.input, project.actions);
  game.uiTheme = project.uiTheme;
  Localization localization;
  Locale_LoadProject(&localization, folder, project.assets, project.locale, Locale_SystemLanguages());
  game.localization = &localization;
  ResourceManager rm;
  ResourceManager_Init(&rm, r);
  ResourceManager_SetImportSettings(&rm, folder, project.assets, project.textureFilter);
  game.resourceManager = &rm;
  Scene scene;
  Scene_Init(&scene);
  scene.name = sceneName;
  scene.game = &game;
  game.currentScene = &scene;
  Scene_Build(&scene, data, folder, false);
  Scene_ProcessQueues(&scene);

  // Draws the scene as it stands into cell `cell` of the strip.
  auto drawInto = [&](int cell) {
    SetRenderTarget(r, nullptr);
    Color bg = scene.background.value_or(game.backgroundColor);
    SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
    RenderClear(r);
    UI_LayoutScene(&scene);
    Scene_Draw(&scene, r);
    SDL_Surface* pixels = RenderReadPixels(r, nullptr);
    if (!pixels) return false;
    strip.put(cell, pixels);
    SDL_FreeSurface(pixels);
    return true;
  };
  CharacterMover* mover = nullptr;
  NavAgent* agent = nullptr;
  if (!o.walker.empty() && !(mover = Node_As<CharacterMover>(namedNode(&scene, o.walker))))
    status = fail("the scene has no CharacterMover named '" + o.walker + "'");
  if (!o.navAgent.empty() && !(agent = Node_As<NavAgent>(namedNode(&scene, o.navAgent))))
    status = fail("the scene has no NavAgent named '" + o.navAgent + "'");
  bool drawn = status == 0;
  if (o.every > 0 && drawn) drawn = drawInto(0);
  for (int f = 1; f <= o.frames && drawn; ++f) {
    if (mover) {
      mover->velocity.x = o.walk.x;
      mover->velocity.y += o.walk.y / 60;
      CharacterMover_Move(mover, 1.0 / 60.0);
    }
    pressActions(game, o.presses, f, true);
    Scene_Update(&scene, {}, 1.0 / 60.0);
    pressActions(game, o.presses, f, false);
    if (agent && f == 1) NavAgent_SetTarget(agent, o.navTarget);
    if (o.every > 0 && f % o.every == 0) drawn = drawInto(f / o.every);
  }
  if (drawn && o.every == 0) drawn = drawInto(0);
  if (status == 0 && !drawn)
    status = fail("can't read the drawn frame back");
  else if (status == 0 && !writePng(o.pos[2], strip))
    status = fail("can't write " + o.pos[2]);
  Scene_Destroy(&scene);
  Game_ReleaseBuildCaches(&game);
  Game_ReleaseShaders(&game);
  ResourceManager_destroy(&rm);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (int status = parseOptions(argc, argv, o); status >= 0) return status;
  ProjectData project;
  SceneData data;
  if (int status = loadScene(o.pos[0], o.pos[1], project, data); status >= 0) {
    SceneData_Destroy(data);
    return status;
  }
  int width = o.width, height = o.height;
  if (width == 0) {
    width = project.gameSize.x >= 1 && project.gameSize.x <= kMaxSide ? static_cast<int>(project.gameSize.x) : 640;
    height = project.gameSize.y >= 1 && project.gameSize.y <= kMaxSide ? static_cast<int>(project.gameSize.y) : 360;
  }
  RendererOptions ro;
  ro.width = width;
  ro.height = height;
  Strip strip;
  strip.cellW = width;
  strip.h = height;
  strip.cells = o.every > 0 ? o.frames / o.every + 1 : 1;
  if (static_cast<int64_t>(strip.cells) * width > kMaxSide) {
    SceneData_Destroy(data);
    return fail("the strip would be wider than " + std::to_string(kMaxSide) +
                " pixels: fewer frames or a smaller size");
  }
  strip.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(strip.cells) * static_cast<size_t>(height) * 4, 0);
  Renderer* r = o.software ? CreateSoftwareRenderer(ro) : CreateVulkanRenderer(ro);
  if (!r) {
    SceneData_Destroy(data);
    return fail(std::string("can't start the ") + (o.software ? "software" : "Vulkan") + " renderer");
  }
  const int status = renderScene(o, project, data, r, strip);
  DestroyRenderer(r);
  SceneData_Destroy(data);
  return status;
}
