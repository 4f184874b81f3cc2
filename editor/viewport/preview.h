// The scene preview: one engine game, one live scene built from the current
// editor scene and one renderer, kept until the editor quits. The live scene
// is rebuilt only when the scene signature changes; between rebuilds the
// cheap properties are copied onto the live nodes every frame, animations
// advance with real time, and the scene is drawn through the first render
// path that works:
//   1. the engine's Vulkan renderer on the UI framework's device, drawing
//      into the shared target "viewport-render" whose image the panel shows;
//   2. the engine's Vulkan renderer on a device of its own, read back;
//   3. the engine's software renderer, read back.
// EDITOR_PREVIEW_SOFTWARE (set to anything) rules out 1 and 2.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "editor/project/texture_watch.h"
#include "editor/store/state.h"
#include "engine/text/text_draw.h"
#include "engine/ui/ui_theme.h"

union SDL_Event;

namespace ambervane {
struct Game;
struct Scene;
struct Node;
struct Renderer;
struct Texture;
}  // namespace ambervane

namespace ambervane_editor {

// The UI framework's side of the preview, reached through the layer that
// owns the shared GPU renderer (the editor core links neither the
// framework's renderer nor the engine renderer made on its device): the
// shared renderer, the "viewport-render" target made at least w x h, and the
// upload of read-back pixels as the UI image of that name. Unset hooks: no
// shared path, no upload.
struct PreviewGPU {
  // The framework's renderer of this frame (opaque here).
  void (*setFrameworkRenderer)(void* renderer) = nullptr;
  ambervane::Renderer* (*renderer)() = nullptr;
  ambervane::Texture* (*ensureTarget)(int w, int h) = nullptr;
  void (*destroyTarget)() = nullptr;
  // The target's allocated size (at least the render's; the rest unused).
  void (*targetSize)(int* w, int* h) = nullptr;
  // RGBA pixels into the image "viewport-render": in place when its size is
  // unchanged (update), or as a new image (load).
  bool (*updateImage)(int w, int h, std::span<const uint8_t> pixels) = nullptr;
  bool (*loadImage)(int w, int h, std::span<const uint8_t> pixels) = nullptr;
  // The shutdown step of the shared renderer, after the preview's.
  void (*shutdown)() = nullptr;
};
void Preview_SetGPU(const PreviewGPU& hooks);
const PreviewGPU& Preview_GPU();

enum class PreviewPath : int32_t { None, Shared, Vulkan, Software };

struct Preview {
  bool failed = false;  // off until the editor quits
  PreviewPath path = PreviewPath::None;
  bool sharedTried = false;  // the shared path was asked for
  bool vulkanTried = false;  // the Vulkan path was asked for
  bool shared = false;       // drawing into the shared target
  ambervane::Renderer* renderer = nullptr;
  ambervane::Texture* texture = nullptr;  // target of the Vulkan path
  int textureSize[2] = {0, 0};            // of `texture`, or the software output; multiples of 256
  int lastSize[2] = {0, 0};
  ambervane::Game* game = nullptr;
  ambervane::Scene* scene = nullptr;
  std::vector<ambervane::Node*> nodes;  // one per editor node, null where none was built
  uint64_t lastSignature = 0;           // 0 forces a rebuild
  bool animating = false;
  bool shaderAnimating = false;  // shaders may change the picture at every frame
  int64_t lastTick = 0;
  // When the picture next changes by itself (Preview_Now clock), as of the
  // last render; -1 when it stays as it is.
  int64_t nextChange = -1;
  std::vector<uint8_t> pixels;      // the last read-back image, RGBA
  std::vector<uint8_t> readBuffer;  // a read-back in progress, swapped with the result once whole
  TextureWatch textures;            // the half-second look at the game's files
  int shaderGeneration = 0;
  uint64_t filterKey = 0;
  // The translation tables the game read: the locale and the tables' paths
  // (looked at every render), and with them the tables' sizes and times
  // (looked at every half second).
  uint64_t translationNames = 0, translationFiles = 0;
  int64_t translationsLook = 0;
  // The AnimatedSprite node the Animation tab edits and the animation it
  // has selected (-1 and empty: none); the live sprite is made to play it.
  int64_t followNode = -1;
  std::string followAnimation;
  // The project's themes as the editor holds them, by path: copied from the
  // project every render and lent to the game, so theme edits show at once.
  // Entries of themes gone from the project stay but are no longer lent.
  std::unordered_map<std::string, ambervane::ThemeData> themes;
  std::string themesFolder;  // the project folder the themes' font paths were made in
  // Why a project theme's font couldn't be loaded, by theme path, as last
  // told to the Console.
  std::unordered_map<std::string, std::string> fontProblems;
  // Why a shader of the game draws without its code, by shader path, as
  // last told to the Console.
  std::unordered_map<std::string, std::string> shaderProblems;
  // The LDtk files (project folder and file) whose missing icon atlas the
  // Console was told about: once each.
  std::unordered_set<std::string> ldtkIconNotes;
  // The texts the last render drew, while a script drives the editor (its
  // viewport checks read them); empty otherwise.
  ambervane::DrawnTextLog drawnTexts;
  // Counters for tests and the benchmark.
  int64_t renders = 0;
  int64_t rebuilds = 0;
};
extern Preview preview;

// Reads the project's translation tables into the preview game again when
// its locale or its list of tables changed, or, at most every half second,
// when a table's file did. True when it read them (the scene must be
// built again to show them).
bool Preview_TakeTranslations(const State& state);

// Makes the live sprite of `node` (an AnimatedSprite) play the named
// animation from the next render on, whenever it plays another; -1 stops
// following.
void Preview_FollowAnimation(int64_t node, std::string_view name);

struct PreviewResult {
  bool ok = false;
  // RGBA rows of `width` pixels, top first; empty on the shared path (the
  // panel shows the shared target's image instead). Valid until the next call.
  std::span<const uint8_t> image;
};

// Renders the current scene at width x height target pixels; `displayScale`
// is target pixels per canvas unit. False with an empty image when the
// preview is off, a side is below 1, the current scene index is outside the
// project, nothing can draw, or the read-back fails (the previous image then
// stays in the buffer).
// The Console lines for the project themes whose font the last render
// couldn't load and that weren't told before (each once, until it loads or
// fails for another reason).
std::vector<std::string> Preview_TakeFontProblems(const State& state);
// The same for the shaders the last render drew without their code (a
// bundle refused or unreadable, a device that couldn't take it), in the
// words the engine logged.
std::vector<std::string> Preview_TakeShaderProblems();
// The Console lines, once per LDtk file of the project, for the LDtk files
// the last render drew whose entities use LDtk's built-in icons while the
// icon atlas isn't beside the file: what is missing and where it goes.
std::vector<std::string> Preview_TakeLDtkIconNotes(const State& state);
// Why the theme's font couldn't be loaded when the viewport last drew it;
// empty when it loaded or wasn't asked for.
std::string_view Preview_ThemeFontProblem(std::string_view themePath);

PreviewResult Preview_Render(const State& state, int width, int height, float displayScale);
// The same with the current scene's signature already computed this frame.
PreviewResult Preview_RenderWithSignature(const State& state, int width, int height, float displayScale,
                                          uint64_t signature);
// On the shared path: the last render read back from the shared target as
// RGBA rows (test scripts check the viewport's pixels); false elsewhere.
bool Preview_ReadShared(int width, int height, std::vector<uint8_t>& out);
// Input for the scene's in-game UI while the viewport passes it on: SDL
// events in the scene's coordinates, handed to the live scene's next update
// (menus, controls and touch controls read them; key events also work the
// project's input actions). Kept until the next render.
void Preview_QueueGameEvents(std::span<const SDL_Event> events);
bool Preview_HasGameEvents();

// Drops the live scene, game and renderer (the shared renderer stays);
// the next render starts afresh. Keeps the pixel buffer and path choices.
void Preview_DestroyAll();
// The shutdown step: everything goes and the record is zeroed.
void Preview_Destroy();

// When the live scene's picture next changes by itself, as of the last
// render (Preview_Now clock): the last render's time while particles live,
// a tween runs or shaders animate (every frame), else the earliest frame
// change of a visible playing animated sprite; -1 when nothing will change.
int64_t Preview_NextChangeNs();

// The raw monotonic clock in nanoseconds; tests may replace it.
int64_t Preview_Now();
void Preview_SetClockForTest(int64_t (*now)());
// Makes the next read-back fail, as a lost device would.
void Preview_FailNextReadBackForTest();
// While on (a test script runs), each render notes the texts the scene
// draws in preview.drawnTexts.
void Preview_LogDrawnTexts(bool on);

// The scene uses shaders (a shader node, GPU particles, a screen effect).
bool Preview_SceneUsesShaders(const SceneDef& scene);

}  // namespace ambervane_editor
