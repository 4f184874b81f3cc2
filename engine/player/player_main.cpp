// The player: reads a project folder, opens the game's window, runs its
// start scene at 60 frames a second, draws it through the Vulkan renderer
// (the software renderer when Vulkan cannot start) and shows the frame in the
// window; with "--live" it speaks the live channel on standard input and
// output; "--describe-scripts" prints the registered scripts as JSON.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "engine/builder/scene_builder.h"
#include "engine/core/game.h"
#include "engine/text/localization.h"
#include "engine/core/input.h"
#include "engine/core/join_path.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/script.h"
#include "engine/draw/scene_draw.h"
#include "engine/formats/file_read.h"
#include "engine/formats/project_reader.h"
#include "engine/formats/scene_reader.h"
#include "engine/player/live_game.h"
#include "engine/player/player_api.h"
#include "engine/render/renderer.h"
#include "engine/resources/pack.h"
#include "engine/resources/resource_manager.h"
#include "engine/shader/shader_bundle.h"

using namespace ambervane;

namespace {

constexpr int kMaxSide = 8192;
constexpr double kFrameSeconds = 1.0 / 60.0;

const char* levelHeader(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "[DEBUG]";
    case LogLevel::Info: return "[INFO ]";
    case LogLevel::Warning: return "[WARN ]";
    case LogLevel::Error: return "[ERROR]";
    case LogLevel::Fatal: return "[FATAL]";
  }
  return "[INFO ]";
}

// The process log format: level header, separator, date and time, source.
void stdoutSink(LogLevel level, std::string_view text, void*) {
  if (level == LogLevel::Debug) return;
  char when[32];
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &tm);
  std::printf("%s --- [%s] [player] %.*s\n", levelHeader(level), when, int(text.size()), text.data());
  std::fflush(stdout);
}

struct Args {
  std::string project, scene, restore, audioDevice;
  bool dev = false, live = false, describe = false, software = false;
  int64_t frames = -1;  // stop after this many frames; -1 runs until closed
  std::string from;     // where the project's files come from, for the log
};

std::string exeFolder() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string p(buf, size_t(n));
  return p.substr(0, p.find_last_of('/'));
}

// An exported game without a project folder on its command line: the pack
// appended to this executable ("<pack>" names its entries), else the folder
// "data" beside it, else the working folder.
std::string gameFolder(std::string* from) {
  if (Pack_Open() && Pack_Has("project.xml")) {
    *from = "the pack";
    return "<pack>";
  }
  std::string data = JoinPath(exeFolder(), "data");
  std::string text;
  if (Pack_ReadFile(JoinPath(data, "project.xml"), &text)) return data;
  return ".";
}

bool parseArgs(int argc, char** argv, Args& a, std::string* err) {
  for (int i = 1; i < argc; ++i) {
    std::string_view s = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        *err = std::string(s) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    if (s == "--dev") {
      a.dev = true;
    } else if (s == "--live") {
      a.live = true;
    } else if (s == "--describe-scripts") {
      a.describe = true;
    } else if (s == "--software") {
      a.software = true;
    } else if (s == "--scene") {
      if (!value(a.scene)) return false;
    } else if (s == "--restore") {
      if (!value(a.restore)) return false;
    } else if (s == "--audio-device") {
      if (!value(a.audioDevice)) return false;
    } else if (s == "--frames") {
      std::string n;
      if (!value(n)) return false;
      char* end = nullptr;
      long long v = std::strtoll(n.c_str(), &end, 10);
      if (!end || *end || v < 0 || v > 1000000000) {
        *err = "--frames takes a count";
        return false;
      }
      a.frames = v;
    } else if (!s.empty() && s[0] == '-') {
      *err = "unknown option " + std::string(s);
      return false;
    } else if (a.project.empty()) {
      a.project = std::string(s);
    } else {
      *err = "one project folder only";
      return false;
    }
  }
  if (a.project.empty() && !a.describe) a.project = gameFolder(&a.from);
  if (a.from.empty()) a.from = a.project;
  return true;
}

void describeScripts() {
  std::string o = "{\"scripts\":[";
  bool first = true;
  for (ScriptInfo* s : Script_All()) {
    o += std::string(first ? "" : ",") + "{\"name\":" + LiveGame_JsonString(s->name) +
         ",\"file\":" + LiveGame_JsonString(s->file) + ",\"line\":" + std::to_string(s->line) +
         ",\"base\":\"Node2D\",\"fields\":[";
    first = false;
    bool ff = true;
    for (const ScriptField& f : s->fields) {
      o += std::string(ff ? "" : ",") + "{\"name\":" + LiveGame_JsonString(f.name) +
           ",\"default\":" + LiveGame_JsonString(f.defaultValue) + ",\"hint\":" + LiveGame_JsonString(f.hint) +
           ",\"type\":" + LiveGame_JsonString(Enum_Name(f.type)) + "}";
      ff = false;
    }
    o += "],\"events\":[]}";
  }
  o += "],\"data\":[],\"nodeTypes\":[]}\n";
  std::fwrite(o.data(), 1, o.size(), stdout);
  std::fflush(stdout);
}

// Bytes waiting on standard input, without waiting; false at its end.
bool readInput(std::string& into) {
  pollfd p{0, POLLIN, 0};
  while (::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP))) {
    char buf[4096];
    ssize_t n = ::read(0, buf, sizeof buf);
    if (n <= 0) return false;
    into.append(buf, size_t(n));
    if (into.size() > 1 << 20) break;  // the rest waits for the next frame
  }
  return true;
}

void emit(const std::string& out) {
  if (out.empty()) return;
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

double msSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

struct Window {
  SDL_Window* window = nullptr;
  ~Window() {
    if (window) SDL_DestroyWindow(window);
  }
};

// Copies the renderer's frame into the window.
bool present(Renderer* r, SDL_Window* w) {
  SDL_Surface* pixels = RenderReadPixels(r, nullptr);
  if (!pixels) return false;
  SDL_Surface* target = SDL_GetWindowSurface(w);
  bool ok = target && SDL_BlitScaled(pixels, nullptr, target, nullptr) == 0 && SDL_UpdateWindowSurface(w) == 0;
  SDL_FreeSurface(pixels);
  return ok;
}

int run(const Args& a) {
  std::string text;
  const std::string projectFile = JoinPath(a.project, "project.xml");
  if (!Pack_ReadFile(projectFile, &text)) {
    Log_Error("Can't read {}", projectFile);
    return 1;
  }
  ProjectData project;
  if (ProjectError e = ParseProject(text, project); e != ProjectError::None) {
    Log_Error("{}: {}", projectFile, Enum_Name(e));
    return 1;
  }
  std::string sceneName = !a.scene.empty() ? a.scene : project.startScene;
  if (sceneName.empty() && !project.scenes.empty()) sceneName = project.scenes[0].name;
  const ProjectSceneData* entry = nullptr;
  for (const ProjectSceneData& s : project.scenes)
    if (s.name == sceneName) entry = &s;
  if (!entry) {
    Log_Error("{} has no scene named '{}'", projectFile, sceneName);
    return 1;
  }
  const std::string scenePath = JoinPath(a.project, entry->path);
  if (!Path_IsInside(a.project, scenePath)) {
    Log_Error("The scene {} lies outside the project folder", entry->path);
    return 1;
  }
  SceneData data;
  std::string sceneText;
  ProjectError sceneError =
      Pack_ReadFile(scenePath, &sceneText) ? SceneData_Parse(sceneText, data) : ProjectError::File_Not_Found;
  if (ProjectError e = sceneError; e != ProjectError::None) {
    Log_Error("{}: {}", scenePath, Enum_Name(e));
    return 1;
  }
  int width = project.gameSize.x >= 1 && project.gameSize.x <= kMaxSide ? int(project.gameSize.x) : 640;
  int height = project.gameSize.y >= 1 && project.gameSize.y <= kMaxSide ? int(project.gameSize.y) : 360;

  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    Log_Error("Can't open a window: {}", SDL_GetError());
    SceneData_Destroy(data);
    return 1;
  }
  Window win;
  std::string title = project.name.empty() ? std::string("Game") : project.name;
  win.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
  if (!win.window) {
    Log_Error("Can't open a window: {}", SDL_GetError());
    SceneData_Destroy(data);
    SDL_Quit();
    return 1;
  }
  RendererOptions o;
  o.width = width;
  o.height = height;
  Renderer* r = a.software ? nullptr : CreateVulkanRenderer(o);
  if (!r) {
    if (!a.software) Log_Warn("Vulkan didn't start; drawing in software");
    r = CreateSoftwareRenderer(o);
  }
  if (!r) {
    Log_Error("Can't start a renderer");
    SceneData_Destroy(data);
    SDL_Quit();
    return 1;
  }
  if (!a.audioDevice.empty()) Log_Info("Audio device: {}", a.audioDevice);

  int status = 0;
  {
    Game game;
    game.projectDir = a.project;
    game.renderer = r;
    game.size = {float(width), float(height)};
    game.physics = project.physics;
    game.backgroundColor = project.background;
    game.devKeys = a.dev;
    Localization localization;
    Locale_LoadProject(&localization, a.project, project.assets, project.locale, Locale_SystemLanguages());
    game.localization = &localization;
    Input_SetActions(game.input, project.actions);
    ResourceManager rm;
    ResourceManager_Init(&rm, r);
    ResourceManager_SetImportSettings(&rm, a.project, project.assets, project.textureFilter);
    game.resourceManager = &rm;
    Scene scene;
    Scene_Init(&scene);
    scene.name = sceneName;
    scene.game = &game;
    game.currentScene = &scene;
    Scene_Build(&scene, data, a.project, true);
    Scene_ProcessQueues(&scene);
    if (!a.restore.empty()) {
      std::string err;
      if (LiveGame_Restore(&scene, a.restore, &err))
        Log_Info("Restored the game's state from {}", a.restore);
      else
        Log_Warn("Couldn't restore the game's state: {}", err);
    }
    Log_Info("Playing scene {} ({} nodes) from {}", sceneName, data.nodes.size(), a.from);

    LiveGame live;
    bool inputOpen = a.live;
    if (a.live) ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK);
    LiveFrameStats stats;
    auto next = std::chrono::steady_clock::now();
    for (int64_t frame = 0; a.frames < 0 || frame < a.frames; ++frame) {
      auto start = std::chrono::steady_clock::now();
      SDL_Event e;
      bool quit = false;
      while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT) quit = true;
      if (quit || game.shouldQuit) break;
      std::string out;
      if (inputOpen) {
        std::string bytes;
        inputOpen = readInput(bytes);
        LiveGame_Feed(live, &scene, bytes, out);
        // The editor closed the live channel (it stopped or went away): a
        // game left without it would run on unseen, so it ends here.
        if (!inputOpen) {
          emit(out);
          break;
        }
      }
      auto t0 = std::chrono::steady_clock::now();
      if (!live.paused || live.steps > 0) {
        if (live.steps > 0) --live.steps;
        Scene_Update(&scene, {}, kFrameSeconds);
      }
      stats.update = float(msSince(t0));
      auto t1 = std::chrono::steady_clock::now();
      SetRenderTarget(r, nullptr);
      Color bg = scene.background.value_or(game.backgroundColor);
      SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
      RenderClear(r);
      Scene_Draw(&scene, r);
      if (!present(r, win.window) && frame == 0) Log_Warn("Can't show the frame in the window: {}", SDL_GetError());
      stats.draw = float(msSince(t1));
      if (frame == 0) Log_Info("First frame drawn");
      stats.nodes = int64_t(scene.nodes.size());
      stats.drawn = 0;
      for (Node* n : scene.nodes) stats.drawn += n->visible ? 1 : 0;
      if (a.live) LiveGame_AfterFrame(live, &scene, stats, out);
      emit(out);
      next += std::chrono::microseconds(16667);
      auto now = std::chrono::steady_clock::now();
      if (next > now)
        SDL_Delay(uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()));
      else
        next = now;
      stats.frame = float(msSince(start));
      stats.fps = stats.frame > 0 ? 1000.0f / stats.frame : 0;
    }
    Scene_Destroy(&scene);
    Game_ReleaseBuildCaches(&game);
    Game_ReleaseShaders(&game);
    ResourceManager_destroy(&rm);
  }
  DestroyRenderer(r);
  SceneData_Destroy(data);
  SDL_Quit();
  return status;
}

}  // namespace

extern "C" int32_t AvPlayer_Main(int32_t argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::signal(SIGPIPE, SIG_IGN);
  Log_SetSink(stdoutSink, nullptr);
  Args a;
  std::string err;
  if (!parseArgs(argc, argv, a, &err)) {
    Log_Error("player: {}", err);
    return 2;
  }
  if (a.describe) {
    describeScripts();
    return 0;
  }
  return run(a);
}
