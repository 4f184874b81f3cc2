// Scene preview rendering: the render path and its fallbacks, the preview
// game, rebuilding the live scene on a signature change, the per-frame copy
// of the cheap properties, real-time animation, drawing through the
// viewport camera and the read-back into the pixel buffer.
#include "editor/viewport/preview.h"

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_surface.h>
#include <SDL2/SDL_ttf.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "base/heap_trim.h"
#include "editor/project/xml_writer.h"
#include "editor/store/tool_updates.h"
#include "editor/viewport/preview_data.h"
#include "editor/viewport/scene_signature.h"
#include "engine/core/game.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/tween.h"
#include "engine/draw/lighting.h"
#include "engine/draw/lines.h"
#include "engine/draw/scene_draw.h"
#include "engine/builder/game_loop.h"
#include "engine/builder/scene_builder.h"
#include "engine/gameplay/gameplay_nodes.h"
#include "engine/gameplay/ik_chain.h"
#include "engine/gameplay/sprite_nodes.h"
#include "engine/importers/ldtk_nodes.h"
#include "engine/render/renderer.h"
#include "engine/resources/resource_manager.h"
#include "engine/shader/shader_bundle.h"
#include "engine/shader/shader_params.h"
#include "engine/core/input.h"
#include "engine/core/join_path.h"
#include "engine/records/enum_names.h"
#include "engine/text/localization.h"
#include "engine/ui/ui_controls.h"
#include "engine/ui/ui_nodes.h"

namespace ambervane_editor {

using ambervane::Log_Error;
using ambervane::Log_Info;
using ambervane::Log_Warn;
using ambervane::SceneNodeKind;
namespace av = ambervane;

Preview preview;

namespace {

PreviewGPU sharedHooks;
int64_t (*clockHook)() = nullptr;
bool failReadBack = false;
// A test script reads the texts the scene draws (Preview_LogDrawnTexts).
bool logDrawnTexts = false;
// Events for the scene's in-game UI, waiting for the next render.
std::vector<SDL_Event> gameEvents;

constexpr av::Color kClearColor{16, 18, 24, 255};
// Scenes of at least this many nodes hand the memory of their build records
// back to the system after a rebuild.
constexpr size_t kReturnFreeAfterNodes = 5000;
constexpr av::Color kDefaultAmbient{40, 42, 60, 255};
constexpr float kMinZoom = 0.05f, kMaxZoom = 32;
// Text zoomed past this size (pixels) is made at it and drawn scaled up: a
// line's picture stays about 2048 pixels tall, so a zoom step on a big title
// never rasterises it at thousands of points again.
constexpr float kViewTextRasterLimit = 1536;
// Offsets of the view beyond this put the whole game area far outside any
// target; the renderers' integer paths are not fed such coordinates.
constexpr float kMaxOffset = 1e7f;

bool softwareForced() {
  const char* soft = std::getenv("EDITOR_PREVIEW_SOFTWARE");
  return soft != nullptr;
}

int roundUp256(int v) { return (std::min(v, 16384) + 255) / 256 * 256; }

// What the preview game's "@key" texts are looked up in.
av::Localization localization;

void makeGame() {
  preview.game = new av::Game();
  preview.game->localization = &localization;
  preview.translationNames = preview.translationFiles = 0;
  preview.game->renderer = preview.renderer;
  auto* rm = new av::ResourceManager();
  av::ResourceManager_Init(rm, preview.renderer);
  rm->textRasterLimit = kViewTextRasterLimit;
  preview.game->resourceManager = rm;
  preview.filterKey = 0;
}

void destroyGame() {
  av::Game* g = preview.game;
  if (!g) return;
  Preview_ReleaseProvided(g);
  av::Game_ReleaseBuildCaches(g);
  av::Game_ReleaseShaders(g);
  if (g->resourceManager) {
    av::ResourceManager_destroy(g->resourceManager);
    delete g->resourceManager;
  }
  delete g;
  preview.game = nullptr;
}

void destroyScene() {
  if (preview.scene) {
    av::Scene_Destroy(preview.scene);
    delete preview.scene;
  }
  preview.scene = nullptr;
  preview.nodes.clear();
  preview.drawnTexts.texts.clear();  // their owners were the scene's nodes
  preview.drawnTexts.cells.clear();
}

// Path 1: the shared renderer, once per run of the preview.
bool tryShared() {
  if (preview.sharedTried || softwareForced() || !sharedHooks.renderer) return false;
  preview.sharedTried = true;
  av::Renderer* r = sharedHooks.renderer();
  if (!r) return false;
  preview.renderer = r;
  preview.shared = true;
  preview.path = PreviewPath::Shared;
  Log_Info("Viewport preview: drawing with the engine's Vulkan renderer on the editor's device");
  makeGame();
  return true;
}

// Path 2: the Vulkan renderer on a device of its own, drawing offscreen.
bool tryVulkan(int W, int H) {
  if (preview.vulkanTried || softwareForced()) return false;
  preview.vulkanTried = true;
  av::RendererOptions o;
  o.width = W;
  o.height = H;
  av::Renderer* r = av::CreateVulkanRenderer(o);
  if (!r) {
    Log_Warn("Viewport preview: no GPU renderer (the engine's Vulkan renderer couldn't start); drawing in software");
    return false;
  }
  preview.renderer = r;
  preview.path = PreviewPath::Vulkan;
  Log_Info("Viewport preview: drawing with the engine's Vulkan renderer on its own device");
  makeGame();
  return true;
}

// Path 3: the software renderer, its output at least W x H.
bool trySoftware(int W, int H) {
  av::RendererOptions o;
  o.width = W;
  o.height = H;
  av::Renderer* r = av::CreateSoftwareRenderer(o);
  if (!r) {
    Log_Error("Viewport preview: couldn't create a software renderer: {}", "the software back-end couldn't start");
    preview.failed = true;
    return false;
  }
  preview.renderer = r;
  preview.path = PreviewPath::Software;
  preview.textureSize[0] = W;
  preview.textureSize[1] = H;
  Log_Info("Viewport preview: drawing in software");
  makeGame();
  return true;
}

// A renderer and a place to draw that holds width x height, trying the shared
// device, then a Vulkan device of its own, then the software renderer. False when nothing can draw.
bool ensureTarget(int width, int height) {
  int W = roundUp256(width), H = roundUp256(height);
  if (!preview.renderer && !tryShared() && !tryVulkan(W, H)) {
    if (!trySoftware(W, H)) return false;
  }
  if (preview.shared) {
    if (av::Texture* t = sharedHooks.ensureTarget ? sharedHooks.ensureTarget(width, height) : nullptr) {
      preview.texture = t;
      return true;
    }
    Log_Warn("Viewport preview: no shared render target; reading the render back instead");
    Preview_DestroyAll();
    return ensureTarget(width, height);
  }
  if (preview.path == PreviewPath::Vulkan) {
    if (preview.texture && preview.textureSize[0] >= width && preview.textureSize[1] >= height) return true;
    if (preview.texture) av::DestroyTexture(preview.texture);
    preview.texture = av::CreateTexture(preview.renderer, av::TextureAccess::Target, W, H);
    if (preview.texture) {
      preview.textureSize[0] = W;
      preview.textureSize[1] = H;
      return true;
    }
    Log_Warn("Viewport preview: no {}x{} render target ({}); drawing in software", W, H,
             av::GetRenderError(preview.renderer));
    Preview_DestroyAll();
    return ensureTarget(width, height);
  }
  // Software: the output only grows.
  if (preview.textureSize[0] >= width && preview.textureSize[1] >= height) return true;
  Preview_DestroyAll();
  preview.path = PreviewPath::None;
  return trySoftware(W, H);
}

// The project's themes into the game, every render: the game reads a theme
// file once and keeps it, so the editor's own records stand in for the files.
void lendThemes(const State& state) {
  av::Game* game = preview.game;
  if (!game) return;
  const bool folderChanged = preview.themesFolder != state.project.folder;
  if (folderChanged) preview.themesFolder = state.project.folder;
  std::vector<av::LentTheme> lent;
  lent.reserve(state.project.themes.size());
  for (const ThemeDef& t : state.project.themes) {
    av::ThemeData& kept = preview.themes[t.path];
    kept.theme = t.theme;
    if (kept.font != t.font || folderChanged) {
      kept.font = t.font;
      kept.fontPath.clear();  // made again from the font and the project folder when drawn
    }
    lent.push_back({t.path, &kept});
  }
  if (folderChanged)
    for (auto& [path, kept] : preview.themes) kept.fontPath.clear();
  av::Game_LendThemes(game, lent);
  game->uiTheme = state.project.uiTheme;
}

void rebuild(const State& state, const SceneDef& scene, uint64_t signature) {
  destroyScene();
  av::Game* game = preview.game;
  game->size = state.project.gameSize;
  game->backgroundColor = state.project.background;
  if (game->projectDir != state.project.folder) game->projectDir = state.project.folder;
  game->uiTheme = state.project.uiTheme;
  preview.scene = new av::Scene();
  av::Scene_Init(preview.scene);
  preview.scene->physicsPaused = true;  // the physics world does not step in the preview
  preview.scene->game = game;
  preview.scene->name = scene.name;
  // The project's input actions, so menus and controls read them as a game would.
  std::vector<av::InputActionData> actions;
  for (const ActionDef& a : state.project.actions) actions.push_back({a.name, a.deadzone, a.bindings});
  av::Input_SetActions(game->input, actions);
  av::SceneData data = toSceneData(scene);
  provideComponents(state.project, game);
  std::vector<av::Node*> built = av::Scene_Build(preview.scene, data, state.project.folder, false);
  // The maps held this build's records only.
  Preview_ReleaseProvided(game);
  // The records the scene was built from are done with. For a large scene
  // they are tens of megabytes (the engine's full records); the freed heap
  // goes back to the system instead of staying resident beside the scene.
  const bool large = data.nodes.size() >= kReturnFreeAfterNodes;
  data = {};
  if (large) ambervane::Heap_ReturnFree();
  av::Scene_ProcessQueues(preview.scene);
  for (av::Node* n : built)
    if (av::Animator* a = av::Node_As<av::Animator>(n)) a->started = true;  // no autoplay in the preview
  av::Scene_Update(preview.scene, {}, 0);
  preview.nodes = std::move(built);
  preview.animating = Preview_SceneUsesShaders(scene);
  preview.shaderAnimating = preview.animating;
  if (preview.animating && preview.path == PreviewPath::Software)
    Log_Warn("Viewport preview: the software renderer draws {} without its shaders", scene.name);
  for (const NodeDef& n : scene.nodes)
    if (n.kind == SceneNodeKind::AnimatedSprite || n.kind == SceneNodeKind::ParticleEmitter ||
        n.kind == SceneNodeKind::Component || n.kind == SceneNodeKind::DialogueBox)
      preview.animating = true;
  preview.lastSignature = signature;
  ++preview.rebuilds;
}

// The scene's update with the queued game input: the actions first (their
// presses last one update), then touch controls, then every node.
void updateWithGameInput(double step) {
  av::Scene* scenes[] = {preview.scene};
  av::Game_UpdateWithInput(preview.game, scenes, {gameEvents.data(), gameEvents.size()}, step);
  gameEvents.clear();
}

bool isUIControl(SceneNodeKind k) {
  return k == SceneNodeKind::Panel || k == SceneNodeKind::Button || k == SceneNodeKind::ProgressBar ||
         k == SceneNodeKind::TextField || k == SceneNodeKind::ScrollBox || k == SceneNodeKind::RichText;
}

void copyEmission(const NodeDef& d, av::ParticleEmitter* e) {
  e->settings = d.particles();
  // A run starts again once the last one's particles have died.
  if (d.particles().emitting && !e->emitting && av::ParticleEmitter_AliveCount(e) == 0)
    av::ParticleEmitter_Start(e);
  else if (!d.particles().emitting && e->emitting)
    av::ParticleEmitter_Stop(e);
}

// Shader parameters: every value back to its program's default, then the
// node's own texts that parse.
void copyShaderParams(const NodeDef& d, av::Node* live) {
  av::ShaderMaterial* m = live->shader;
  if (!m || !m->program) return;
  const std::vector<av::ShaderParam>& params = m->program->bundle.params;
  for (size_t i = 0; i < params.size() && i < m->values.size(); ++i) m->values[i] = params[i].value;
  for (const ScriptPropDef& p : d.shaderParams()) {
    av::ParamValue v;
    if (av::ShaderParam_Parse(p.value, &v)) av::shaderParamSet(live, p.name, v);
  }
}

// What the editor changes often reaches the live nodes without a rebuild.
void copyCheapProperties(const SceneDef& scene) {
  size_t n = std::min(scene.nodes.size(), preview.nodes.size());
  for (size_t i = 0; i < n; ++i) {
    av::Node* live = preview.nodes[i];
    if (!live) continue;
    const NodeDef& d = scene.nodes[i];
    if (auto* nav = av::Node_As<av::NavRegion>(live)) {
      nav->settings = d.nav();
      nav->size = d.shapeSize();
    }
    if (auto* line = av::Node_As<av::Line2D>(live)) {
      line->settings = d.line();
      line->points.assign(d.points().begin(), d.points().end());
    }
    if (auto* trail = av::Node_As<av::Trail2D>(live)) trail->settings = d.line();
    if (auto* touch = av::Node_As<av::TouchControl>(live)) touch->settings = d.touch();
    if (auto* light = av::Node_As<av::Light2D>(live)) light->settings = d.light();
    if (isUIControl(d.kind)) {
      av::Control_SetOffset(av::Control_Of(live), d.position);
    } else if (!(d.kind == SceneNodeKind::CollisionShape && !d.slice().empty())) {
      live->position = d.position;
      live->rotation = d.rotation;
      live->scale = d.scale;
    }
    live->visible = d.visible;
    live->layer = (av::RenderLayer)std::clamp<int64_t>((int64_t)d.layer, 0, 7);
    live->zIndex = d.zIndex;
    live->blendMode = d.blendMode;
    live->ySort = d.ySort;
    if (auto* e = av::Node_As<av::ParticleEmitter>(live)) copyEmission(d, e);
    copyShaderParams(d, live);
  }
}

// The sprite the Animation tab edits plays the tab's animation (from its
// start when it switches).
void followAnimation() {
  if (preview.followNode < 0 || size_t(preview.followNode) >= preview.nodes.size()) return;
  auto* a = av::Node_As<av::AnimatedSprite>(preview.nodes[size_t(preview.followNode)]);
  if (!a) return;
  const av::AnimationPlayer& p = a->animation;
  bool same = p.current >= 0 && size_t(p.current) < p.animations.size() &&
              p.animations[size_t(p.current)].name == preview.followAnimation;
  // A name the sprite lacks (a set file edited since the build) is left
  // alone rather than warned about on every frame.
  if (!same && p.names.count(preview.followAnimation))
    av::AnimationPlayer_PlayByName(&a->animation, preview.followAnimation, true);
}

void applyLighting(const State& state, const SceneDef& scene) {
  av::SceneLighting& l = preview.scene->lighting;
  l.enabled = scene.settings.lighting && !state.viewport.unlit;
  l.ambient = scene.settings.ambient.a != 0 ? scene.settings.ambient : kDefaultAmbient;
  l.bodyShadows = scene.settings.bodyShadows;
}

// The earliest time the live scene's picture changes by itself, measured
// from `now`, the time of its last update; -1 when it stays still.
int64_t nextChangeOf(const av::Scene* scene, int64_t now) {
  if (!scene) return -1;
  if (preview.shaderAnimating) return now;
  for (const av::Tween* t : scene->tweens)
    if (!t->paused && !t->done) return now;
  int64_t next = -1;
  for (av::Node* n : scene->nodes) {
    if (!n || !av::Node_VisibleInTree(n)) continue;
    if (auto* e = av::Node_As<av::ParticleEmitter>(n)) {
      if (e->emitting || av::ParticleEmitter_AliveCount(e) > 0) return now;
    } else if (auto* a = av::Node_As<av::AnimatedSprite>(n)) {
      double in = av::AnimationPlayer_NextFrameIn(&a->animation);
      if (!(in >= 0)) continue;
      int64_t at = now + (int64_t)std::ceil(std::min(in, 3600.0) * 1e9);
      if (next < 0 || at < next) next = at;
    }
  }
  return next;
}

void draw(const State& state, const SceneDef& scene, int width, int height, float displayScale) {
  av::Renderer* r = preview.renderer;
  preview.drawnTexts.texts.clear();
  preview.drawnTexts.cells.clear();
  preview.drawnTexts.owner = nullptr;
  av::SetRenderTarget(r, preview.texture);
  SDL_Rect full{0, 0, width, height};
  av::SetRenderViewport(r, &full);
  av::SetRenderClipRect(r, &full);
  av::SetRenderDrawColor(r, kClearColor.r, kClearColor.g, kClearColor.b, kClearColor.a);
  av::SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  av::RenderFillRect(r, nullptr);
  av::UI_LayoutScene(preview.scene);
  const ViewportState& v = state.viewport;
  // The camera as the editor keeps it: zoom within [0.05, 32]. A camera
  // that is not finite (a pan to a node at 1e30, a broken zoom) shows
  // nothing rather than handing the renderer coordinates it can't take.
  float zoom = std::clamp(v.zoom, kMinZoom, kMaxZoom);
  float s = zoom * displayScale;
  av::Vec2 offset{displayScale * v.size.x / 2 - s * v.pan.x, displayScale * v.size.y / 2 - s * v.pan.y};
  bool finite = std::isfinite(v.zoom) && std::isfinite(s) && std::isfinite(offset.x) && std::isfinite(offset.y) &&
                std::fabs(offset.x) < kMaxOffset && std::fabs(offset.y) < kMaxOffset;
  preview.lastSize[0] = width;
  preview.lastSize[1] = height;
  if (!finite) {
    av::SetRenderClipRect(r, nullptr);
    av::SetRenderViewport(r, nullptr);
    return;
  }
  av::Color bg = scene.settings.hasBackground ? scene.settings.background : state.project.background;
  av::SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
  SDL_FRect area{offset.x, offset.y, s * state.project.gameSize.x, s * state.project.gameSize.y};
  av::RenderFillRect(r, &area);
  av::SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  av::Transform2D view;
  view.x = {s, 0};
  view.y = {0, s};
  view.origin = offset;
  if (logDrawnTexts) {
    preview.drawnTexts.bounds = SDL_FRect{0, 0, float(width), float(height)};
    av::DrawnText_SetLog(&preview.drawnTexts);
  }
  av::Scene_DrawWithView(preview.scene, r, view, true, s);
  av::DrawnText_SetLog(nullptr);
  av::SetRenderClipRect(r, nullptr);
  av::SetRenderViewport(r, nullptr);
}

// The current target's top-left width x height as R, G, B, A rows into
// `out`; false (out untouched) when the renderer can't give them.
bool readTarget(int width, int height, std::vector<uint8_t>& out) {
  av::Renderer* r = preview.renderer;
  av::RenderFlush(r);
  // Read into the second buffer and swapped in only when whole. Both stay
  // allocated, so reading at the same size again costs no allocation.
  std::vector<uint8_t>& into = preview.readBuffer;
  into.resize((size_t)width * (size_t)height * 4);
  bool ok = !failReadBack && av::RenderReadPixelsInto(r, SDL_Rect{0, 0, width, height}, true, into.data(), width * 4);
  failReadBack = false;
  if (!ok) {
    Log_Error("Viewport preview: couldn't read the render back: {}", av::GetRenderError(r));
    return false;
  }
  out.swap(into);
  return true;
}

// On the paths that read back, the pixels into the preview's buffer: false (the buffer untouched) when
// the read-back fails, so the caller keeps its old image and retries.
bool readBack(int width, int height) {
  bool ok = readTarget(width, height, preview.pixels);
  av::SetRenderTarget(preview.renderer, nullptr);
  return ok;
}

}  // namespace

void Preview_SetGPU(const PreviewGPU& hooks) { sharedHooks = hooks; }

void Preview_QueueGameEvents(std::span<const SDL_Event> events) {
  // A bounded queue: a stalled render never lets it grow without end.
  if (gameEvents.size() + events.size() > 4096) return;
  gameEvents.insert(gameEvents.end(), events.begin(), events.end());
}

bool Preview_HasGameEvents() { return !gameEvents.empty(); }

void Preview_FollowAnimation(int64_t node, std::string_view name) {
  preview.followNode = name.empty() ? -1 : node;
  if (preview.followAnimation != name) preview.followAnimation = std::string(name);
}

bool Preview_ReadShared(int width, int height, std::vector<uint8_t>& out) {
  if (!preview.shared || !preview.renderer || !preview.texture || width < 1 || height < 1) return false;
  av::SetRenderTarget(preview.renderer, preview.texture);
  bool ok = readTarget(width, height, out);
  av::SetRenderTarget(preview.renderer, nullptr);
  return ok;
}
const PreviewGPU& Preview_GPU() { return sharedHooks; }

int64_t Preview_Now() {
  if (clockHook) return clockHook();
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
  return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}
void Preview_SetClockForTest(int64_t (*now)()) { clockHook = now; }
void Preview_FailNextReadBackForTest() { failReadBack = true; }
void Preview_LogDrawnTexts(bool on) { logDrawnTexts = on; }

bool Preview_SceneUsesShaders(const SceneDef& scene) {
  for (const NodeDef& n : scene.nodes)
    if (!n.shader().empty() || (n.kind == SceneNodeKind::ParticleEmitter && n.particles().gpu) ||
        n.kind == SceneNodeKind::ScreenEffect)
      return true;
  return false;
}

bool Preview_TakeTranslations(const State& state) {
  if (!preview.game) return false;
  uint64_t names = Hash_Fnv1a64(state.project.locale);
  std::vector<av::ProjectAssetData> tables;
  for (const AssetDef& a : state.project.assets) {
    if (a.kind != AssetKind::Translation) continue;
    names = Hash_Fnv1a64(a.path, Hash_Fnv1a64("\n", names));
    tables.push_back(av::ProjectAssetData{a.path, std::string(AssetKind_Name(a.kind)), a.filter, a.msdf});
  }
  int64_t now = Preview_Now();
  bool sameNames = names == preview.translationNames && preview.translationNames != 0;
  if (sameNames && preview.translationsLook != 0 && now - preview.translationsLook <= kTextureCheckNs) return false;
  preview.translationsLook = now;
  uint64_t files = names;
  for (const av::ProjectAssetData& t : tables) {
    std::error_code ec;
    std::filesystem::path p = av::JoinPath(state.project.folder, t.path);
    auto size = std::filesystem::file_size(p, ec);
    uint64_t n = ec ? ~uint64_t{0} : uint64_t(size);
    auto time = std::filesystem::last_write_time(p, ec);
    int64_t at = ec ? 0 : int64_t(time.time_since_epoch().count());
    char bytes[16];
    std::memcpy(bytes, &n, 8), std::memcpy(bytes + 8, &at, 8);
    files = Hash_Fnv1a64({bytes, 16}, files);
  }
  if (sameNames && files == preview.translationFiles) return false;
  preview.translationNames = names;
  preview.translationFiles = files;
  localization = av::Localization{};
  av::Locale_LoadProject(&localization, state.project.folder, tables, state.project.locale,
                         av::Locale_SystemLanguages());
  return true;
}

int64_t Preview_NextChangeNs() { return preview.nextChange; }

namespace {

// True when `why` is news for `key` (it differs from what was last told);
// remembers it. An empty `why` forgets the key, so a problem that comes back
// is told again.
bool newsFor(std::unordered_map<std::string, std::string>& told, const std::string& key, const std::string& why) {
  auto it = told.find(key);
  if (why.empty()) {
    if (it != told.end()) told.erase(it);
    return false;
  }
  if (it != told.end() && it->second == why) return false;
  told[key] = why;
  return true;
}

}  // namespace

std::vector<std::string> Preview_TakeFontProblems(const State& state) {
  std::vector<std::string> fresh;
  const av::ResourceManager* rm = preview.game ? preview.game->resourceManager : nullptr;
  for (const ThemeDef& t : state.project.themes) {
    std::string why;
    auto kept = preview.themes.find(t.path);
    if (rm && kept != preview.themes.end() && !kept->second.fontPath.empty())
      if (auto f = rm->failedFonts.find(kept->second.fontPath); f != rm->failedFonts.end()) why = f->second.why;
    if (!newsFor(preview.fontProblems, t.path, why)) continue;
    fresh.push_back(
        fmt::format("Theme {}: its font {} can't be loaded ({}); the controls that use the theme draw no text", t.path,
                    t.font, why));
  }
  return fresh;
}

std::vector<std::string> Preview_TakeShaderProblems() {
  std::vector<std::string> fresh;
  std::vector<std::pair<std::string, std::string>> now;
  if (preview.game) now = av::Game_ShaderProblems(preview.game);
  // Problems gone since the last render are forgotten.
  for (auto it = preview.shaderProblems.begin(); it != preview.shaderProblems.end();)
    it = std::any_of(now.begin(), now.end(), [&](const auto& p) { return p.first == it->first; })
             ? std::next(it)
             : preview.shaderProblems.erase(it);
  for (auto& [path, text] : now)
    if (newsFor(preview.shaderProblems, path, text)) fresh.push_back(std::move(text));
  return fresh;
}

std::vector<std::string> Preview_TakeLDtkIconNotes(const State& state) {
  std::vector<std::string> fresh;
  if (!preview.game) return fresh;
  for (const auto& [file, cached] : preview.game->ldtk) {
    const auto* project = static_cast<const av::LDtkProject*>(cached);
    if (!project || project->failed) continue;
    size_t count = av::LDtk_EntitiesWithoutIcons(*project);
    if (count == 0 || !preview.ldtkIconNotes.insert(state.project.folder + "\n" + file).second) continue;
    size_t slash = file.rfind('/');
    std::string atlas =
        (slash == std::string::npos ? std::string() : file.substr(0, slash + 1)) + std::string(av::kLDtkIconAtlas);
    fresh.push_back(fmt::format(
        "LDtk: {}: {} entit{} LDtk's built-in icons, but the icon atlas isn't in the project. The editor draws each "
        "as a box in its colour with its name; the game draws nothing for them. Put LDtk's icon atlas at {} "
        "(beside the .ldtk file) to see the icons.",
        file, count, count == 1 ? "y uses" : "ies use", atlas));
  }
  return fresh;
}

std::string_view Preview_ThemeFontProblem(std::string_view themePath) {
  auto it = preview.fontProblems.find(std::string(themePath));
  return it == preview.fontProblems.end() ? std::string_view{} : std::string_view(it->second);
}

PreviewResult Preview_Render(const State& state, int width, int height, float displayScale) {
  if (state.currentScene < 0 || (size_t)state.currentScene >= state.project.scenes.size()) return {};
  return Preview_RenderWithSignature(state, width, height, displayScale,
                                     sceneSignature(state, state.project.scenes[(size_t)state.currentScene]));
}

PreviewResult Preview_RenderWithSignature(const State& state, int width, int height, float displayScale,
                                          uint64_t signature) {
  if (preview.failed || width < 1 || height < 1) return {};
  if (state.currentScene < 0 || (size_t)state.currentScene >= state.project.scenes.size()) return {};
  const SceneDef& scene = state.project.scenes[(size_t)state.currentScene];
  // The engine's text drawing needs SDL_ttf.
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log_Error("Viewport preview: SDL_ttf init failed: {}", TTF_GetError());
    preview.failed = true;
    return {};
  }
  if (!ensureTarget(width, height)) return {};
  if (Preview_TakeTranslations(state)) preview.lastSignature = 0;
  lendThemes(state);
  if (!preview.scene || signature != preview.lastSignature) rebuild(state, scene, signature);
  copyCheapProperties(scene);
  followAnimation();
  applyLighting(state, scene);
  int64_t now = Preview_Now();
  if (preview.lastTick == 0) {
    preview.lastTick = now;
  } else {
    double step = (double)(now - preview.lastTick) / 1e9;
    // A long pause counts as the longest frame a game gets; a wait for the
    // next frame change the preview asked for counts whole.
    double longest = av::kLongestFrameSeconds;
    if (preview.nextChange > preview.lastTick) longest += (double)(preview.nextChange - preview.lastTick) / 1e9;
    preview.lastTick = now;
    if (state.viewport.animate) {
      step = std::min(step, longest);
      if (step > 0) updateWithGameInput(step);
    }
  }
  // Input waiting for the scene's UI is used even while animations pause.
  if (!gameEvents.empty()) updateWithGameInput(0);
  preview.nextChange = state.viewport.animate ? nextChangeOf(preview.scene, now) : -1;
  // A tool poses an Animator's clip at its time, from scratch.
  PreviewPose pose;
  if (Tool_PreviewPose(state, &pose) && pose.scene == state.currentScene && pose.node >= 0 &&
      (size_t)pose.node < scene.nodes.size() && (size_t)pose.node < preview.nodes.size() &&
      scene.nodes[(size_t)pose.node].kind == SceneNodeKind::Animator)
    if (av::Animator* a = av::Node_As<av::Animator>(preview.nodes[(size_t)pose.node]))
      av::Animator_Pose(a, pose.clip, pose.time);
  if (!preview.scene->ikChains.empty()) av::Scene_SolveIK(preview.scene);
  draw(state, scene, width, height, displayScale);
  ++preview.renders;
  if (preview.shared) {
    av::RenderFlush(preview.renderer);
    av::SetRenderTarget(preview.renderer, nullptr);
    return PreviewResult{true, {}};
  }
  if (!readBack(width, height)) return {};
  return PreviewResult{true, std::span<const uint8_t>(preview.pixels)};
}

void Preview_DestroyAll() {
  destroyScene();
  destroyGame();
  if (preview.texture && !preview.shared) av::DestroyTexture(preview.texture);
  preview.texture = nullptr;
  if (preview.shared) {
    if (sharedHooks.destroyTarget) sharedHooks.destroyTarget();
  } else if (preview.renderer) {
    av::DestroyRenderer(preview.renderer);
  }
  preview.renderer = nullptr;
  preview.shared = false;
  preview.path = PreviewPath::None;
  preview.textureSize[0] = preview.textureSize[1] = 0;
  preview.lastSignature = 0;
}

void Preview_Destroy() {
  Preview_DestroyAll();
  preview = Preview{};
}

}  // namespace ambervane_editor
