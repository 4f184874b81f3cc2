// The player: reads a project folder, opens the game's window as the
// project's settings say, runs its scenes from the start scene on (the
// frame's input and measured time go to them, the scene flow moves between
// them), draws them through the Vulkan renderer (the software renderer when
// Vulkan cannot start), shows the frame in the window by the project's
// scale mode and plays the scenes' sounds on the chosen audio device; with
// "--live" it speaks the live channel on standard input and output;
// "--describe-scripts" prints the registered scripts as JSON.
#include <SDL2/SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "engine/builder/game_loop.h"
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
#include "engine/player/game_audio.h"
#include "engine/player/live_game.h"
#include "engine/player/player_api.h"
#include "engine/player/window_fit.h"
#include "engine/records/enum_names.h"
#include "engine/render/renderer.h"
#include "engine/resources/pack.h"
#include "engine/resources/resource_manager.h"
#include "engine/shader/shader_bundle.h"

using namespace ambervane;

namespace {

// What one "step" of a paused game advances by.
constexpr double kStepSeconds = 1.0 / 60.0;
// How often a paused game that draws nothing looks for events and
// commands, when frames have no pace of their own (no vsync).
constexpr std::chrono::microseconds kPausedLook(16667);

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

// The window's size in pixels, and how many pixels a point of the mouse
// covers (more than 1 on a high-DPI display).
struct WindowPixels {
  Vec2 size, perPoint{1, 1};
};

WindowPixels windowPixels(SDL_Window* w) {
  int pw = 0, ph = 0, w0 = 0, h0 = 0;
  SDL_GetWindowSize(w, &w0, &h0);
  if (SDL_Surface* s = SDL_GetWindowSurface(w)) {
    pw = s->w;
    ph = s->h;
  } else {
    pw = w0;
    ph = h0;
  }
  WindowPixels p;
  p.size = {float(pw), float(ph)};
  if (w0 > 0 && h0 > 0) p.perPoint = {float(pw) / float(w0), float(ph) / float(h0)};
  return p;
}

// Copies the renderer's frame into the window at `place`; the rest of the
// window is black.
bool present(Renderer* r, SDL_Window* w, const SDL_Rect& place) {
  SDL_Surface* pixels = RenderReadPixels(r, nullptr);
  if (!pixels) return false;
  SDL_Surface* target = SDL_GetWindowSurface(w);
  SDL_Rect dst = place;
  bool ok = target && SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0)) == 0 &&
            SDL_BlitScaled(pixels, nullptr, target, &dst) == 0 && SDL_UpdateWindowSurface(w) == 0;
  SDL_FreeSurface(pixels);
  return ok;
}

// The renderer the project asks for, where this player has it: Vulkan for
// Auto, Vulkan and GPU; the software renderer for Software or when Vulkan
// can't start. Other back-ends are not built into the player.
Renderer* startRenderer(const Args& a, RenderBackend wanted, const RendererOptions& o) {
  bool software = a.software || wanted == RenderBackend::Software;
  if (!software && wanted != RenderBackend::Auto && wanted != RenderBackend::Vulkan && wanted != RenderBackend::GPU)
    Log_Warn("Renderer {} isn't built into this player; drawing with Vulkan (software when Vulkan can't start)",
             Enum_Name(wanted));
  Renderer* r = software ? nullptr : CreateVulkanRenderer(o);
  if (!r) {
    if (!software) Log_Warn("Vulkan didn't start; drawing in software");
    r = CreateSoftwareRenderer(o);
  }
  return r;
}

// The window at the game's size (within the display's usable area, keeping
// its shape), resizable; fullscreen at the desktop's resolution when the
// project asks.
SDL_Window* openWindow(const std::string& title, int width, int height, const WindowSettings& ws) {
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (ws.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (ws.highDPI) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = width, h = height;
  SDL_Rect usable, desktop;
  if (ws.fullscreen && SDL_GetDisplayBounds(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
    // Made at the desktop's size too: a display whose window manager does
    // not take windows fullscreen (or that has none) still shows it whole.
    x = desktop.x, y = desktop.y, w = desktop.w, h = desktop.h;
  } else if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
             (w > usable.w || h > usable.h)) {
    double s = std::min(double(usable.w) / w, double(usable.h) / h);
    w = std::max(1, int(w * s));
    h = std::max(1, int(h * s));
  }
  return SDL_CreateWindow(title.c_str(), x, y, w, h, flags);
}

// The pause between frames: with vsync, the display's refresh rate (60
// when it can't be read); without, none.
std::chrono::microseconds framePause(SDL_Window* w, bool vsync) {
  if (!vsync) return std::chrono::microseconds(0);
  SDL_DisplayMode mode;
  int hz = SDL_GetWindowDisplayMode(w, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  Log_Info(
      "VSync: frames are paced to the display's {} Hz; the window's picture is copied in, which can't wait for the "
      "display's refresh itself",
      hz);
  return std::chrono::microseconds(1000000 / hz);
}

std::vector<GameSceneFile> sceneFiles(const ProjectData& project) {
  std::vector<GameSceneFile> out;
  for (const ProjectSceneData& s : project.scenes) out.push_back({s.name, s.path});
  return out;
}

// The frame's events, all of them for the game (its UI reads the pointer
// leaving the window, too); closing the window sets `quit`.
std::vector<SDL_Event> pollEvents(bool* quit) {
  std::vector<SDL_Event> events;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) *quit = true;
    events.push_back(e);
  }
  return events;
}

double secondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Runs frames until the game quits, its window closes, the editor closes the
// live channel or the --frames count has run: each frame enters the scene
// the flow asked for, hands the frame's input (in game coordinates) and its
// measured time to the scenes, draws them and shows the frame in the window.
void playFrames(const Args& a, Game& game, SDL_Window* window, std::chrono::microseconds pause) {
  Renderer* r = game.renderer;
  LiveGame live;
  bool inputOpen = a.live;
  if (a.live) ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK);
  LiveFrameStats stats;
  auto next = std::chrono::steady_clock::now();
  auto last = next;
  // What the window shows: the scene drawn last, at the window's size then.
  const Scene* shownScene = nullptr;
  Vec2 shownSize{-1, -1};
  for (int64_t frame = 0; a.frames < 0 || frame < a.frames; ++frame) {
    auto start = std::chrono::steady_clock::now();
    bool quit = false;
    std::vector<SDL_Event> events = pollEvents(&quit);
    if (quit || game.shouldQuit) break;
    Game_EnterNextScene(&game);
    std::string out;
    bool commanded = false;
    if (inputOpen) {
      std::string bytes;
      inputOpen = readInput(bytes);
      commanded = !bytes.empty();
      LiveGame_Feed(live, game.currentScene, bytes, out);
      // The editor closed the live channel (it stopped or went away): a
      // game left without it would run on unseen, so it ends here.
      if (!inputOpen) {
        emit(out);
        break;
      }
    }
    WindowPixels px = windowPixels(window);
    game.windowSize = px.size;
    const SDL_Rect place = WindowFit_Place(game.scaleMode, game.size, px.size);
    WindowFit_MapEvents(events, place, game.size, px.size, px.perPoint);
    const double measured = frame == 0 ? 0 : secondsSince(last);
    last = std::chrono::steady_clock::now();
    auto t0 = last;
    const bool advancing = !live.paused || live.steps > 0;
    // A paused game shows the picture it showed: it is drawn again only when
    // the window asks for its pixels, a command may have changed a node, or
    // the scene or the window's size is another.
    const bool draw = advancing || commanded || game.currentScene != shownScene || px.size.x != shownSize.x ||
                      px.size.y != shownSize.y || WindowFit_AsksForPixels(events);
    if (advancing) {
      const bool stepping = live.paused;
      if (live.steps > 0) --live.steps;
      FrameTime t = Game_FrameTime(&game, stepping ? kStepSeconds : measured);
      Game_StepFlow(&game, t.real);
      Game_UpdateWithInput(&game, Game_UpdatedScenes(&game), {events.data(), events.size()}, t.game);
    }
    stats.update = float(msSince(t0));
    auto t1 = std::chrono::steady_clock::now();
    Scene* scene = game.currentScene;
    if (draw) {
      SetRenderTarget(r, nullptr);
      Color bg = scene->background.value_or(game.backgroundColor);
      SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
      RenderClear(r);
      for (Scene* s : Game_DrawnScenes(&game)) Scene_Draw(s, r);
      Game_DrawFlowCover(&game, r);
      if (!present(r, window, place) && frame == 0) Log_Warn("Can't show the frame in the window: {}", SDL_GetError());
      shownScene = scene;
      shownSize = px.size;
    }
    stats.draw = draw ? float(msSince(t1)) : 0;
    if (frame == 0) Log_Info("First frame drawn");
    LiveGame_CountNodes(scene, stats);
    if (a.live) LiveGame_AfterFrame(live, scene, stats, out);
    emit(out);
    next += draw || pause.count() > 0 ? pause : kPausedLook;
    auto now = std::chrono::steady_clock::now();
    if (next > now)
      SDL_Delay(uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()));
    else
      next = now;
    stats.frame = float(msSince(start));
    stats.fps = stats.frame > 0 ? 1000.0f / stats.frame : 0;
  }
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
  if (!Path_IsInside(a.project, JoinPath(a.project, entry->path))) {
    Log_Error("The scene {} lies outside the project folder", entry->path);
    return 1;
  }
  const GameFrameSize frameSize = WindowFit_GameSize(project.gameSize);
  const int width = frameSize.width, height = frameSize.height;

  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    Log_Error("Can't open a window: {}", SDL_GetError());
    return 1;
  }
  Window win;
  std::string title = project.name.empty() ? std::string("Game") : project.name;
  win.window = openWindow(title, width, height, project.window);
  if (!win.window) {
    Log_Error("Can't open a window: {}", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  RendererOptions o;
  o.width = width;
  o.height = height;
  Renderer* r = startRenderer(a, project.renderer, o);
  if (!r) {
    Log_Error("Can't start a renderer");
    SDL_Quit();
    return 1;
  }
  int status = 0;
  {
    Game game;
    game.window = win.window;
    game.projectDir = a.project;
    game.renderer = r;
    game.size = {float(width), float(height)};
    game.scaleMode = project.scaleMode;
    game.physics = project.physics;
    game.backgroundColor = project.background;
    game.devKeys = a.dev;
    game.flow.transition = project.transition;
    game.flow.loadingScene = project.loadingScene;
    Localization localization;
    Locale_LoadProject(&localization, a.project, project.assets, project.locale, Locale_SystemLanguages());
    game.localization = &localization;
    Input_SetActions(game.input, project.actions);
    ResourceManager rm;
    ResourceManager_Init(&rm, r);
    ResourceManager_SetImportSettings(&rm, a.project, project.assets, project.textureFilter);
    game.resourceManager = &rm;
    Game_OpenAudio(&game, &rm, a.audioDevice, project.audioOutput);
    Game_SetBuses(&game, project.buses);
    std::string err;
    if (!Game_AddScenes(&game, sceneFiles(project), sceneName, &err)) {
      Log_Error("{}: {}", projectFile, err);
      status = 1;
    } else {
      if (!a.restore.empty()) {
        std::string why;
        if (LiveGame_Restore(game.currentScene, a.restore, &why))
          Log_Info("Restored the game's state from {}", a.restore);
        else
          Log_Warn("Couldn't restore the game's state: {}", why);
      }
      Log_Info("Playing scene {} ({} nodes) from {}", sceneName, game.currentScene->nodes.size(), a.from);
      int ww = 0, wh = 0;
      SDL_GetWindowSize(win.window, &ww, &wh);
      Log_Info("The game is {}x{}, in a window of {}x{}{} ({})", width, height, ww, wh,
               project.window.fullscreen ? " (fullscreen)" : "", Enum_Name(project.scaleMode));
      playFrames(a, game, win.window, framePause(win.window, project.window.vsync));
    }
    Game_DestroyScenes(&game);
    Game_ReleaseBuildCaches(&game);
    Game_ReleaseShaders(&game);
    ResourceManager_destroy(&rm);
    Game_CloseAudio(&game, nullptr);
  }
  DestroyRenderer(r);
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
