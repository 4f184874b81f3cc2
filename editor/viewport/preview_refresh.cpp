// Viewport preview refresh: the render key, the render-or-keep decision,
// the upload under "viewport-render", texture reloads every half second,
// import settings, content bounds and the tick request.
#include "editor/viewport/preview_refresh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/project/texture_watch.h"
#include "editor/project/xml_writer.h"
#include "editor/store/tool_updates.h"
#include "editor/viewport/last_render.h"
#include "editor/viewport/preview.h"
#include "editor/viewport/scene_signature.h"
#include "engine/core/game.h"
#include "engine/core/join_path.h"
#include "engine/core/transform.h"
#include "engine/draw/lighting.h"
#include "engine/records/enum_names.h"
#include "engine/importers/ldtk_nodes.h"
#include "engine/resources/resource_manager.h"
#include "engine/shader/shader_bundle.h"

namespace ambervane_editor {

namespace av = ambervane;

namespace {

ViewportUploaded uploaded;

// FNV-1a 64, fed piece by piece.
struct Fnv {
  uint64_t h = 0xcbf29ce484222325ull;
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 0x100000001b3ull;
    }
  }
  template <class T>
  void pod(const T& v) {
    bytes(&v, sizeof v);
  }
  void text(std::string_view s) {
    uint64_t n = s.size();
    pod(n);
    bytes(s.data(), s.size());
  }
};

// A word mixer for the per-node part of the key.
struct Mix {
  uint64_t h = 0x84222325cbf29ce4ull;
  void i(uint64_t v) {
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 31;
  }
  void f(float v) {
    uint32_t b;
    std::memcpy(&b, &v, 4);
    i(b);
  }
};

// Files the scene draws that changed on disk: a change of size rebuilds the
// scene; one that can't be shown as it is now goes to the Console, named as
// the project names it.
void checkTextures(orvel::Ctx<Msg>* ctx, const State& state) {
  TextureChanges c = TextureWatch_Check(preview.textures, preview.game, Preview_Now());
  if (c.rebuild) preview.lastSignature = 0;
  for (const av::TextureReloadProblem& p : c.problems)
    orvel::send(ctx, Msg_Make(Viewport_File_Problem{Viewport_FileProblemText(p, state.project.folder)}));
}

// A font whose MSDF atlas was made since the last look: the preview game
// drops its copy (a glyph font read from the old atlas, or the note that
// there was none) and the scene is built and drawn again with the new one.
int64_t atlasesSeen = 0;
void takeNewAtlases(const State& state) {
  if (state.fontAtlases.madeCount == atlasesSeen) return;
  atlasesSeen = state.fontAtlases.madeCount;
  if (!preview.game || !preview.game->resourceManager) return;
  av::ResourceManager* m = preview.game->resourceManager;
  for (const std::string& font : state.fontAtlases.made)
    if (m->forgetGlyphFont) m->forgetGlyphFont(m, font);
  preview.lastSignature = 0;
  Viewport_ResetUploaded();
}

// A compile pass wrote bundles since the last look: the preview game drops
// its shader programs and GPU shaders, reads the new bundles and draws the
// scene again.
int64_t bundlesSeen = 0;
void takeNewShaders(const State& state) {
  if (state.shaders.bundlesWritten == bundlesSeen) return;
  bundlesSeen = state.shaders.bundlesWritten;
  ++preview.shaderGeneration;
  if (preview.game) av::Game_ReleaseShaders(preview.game);
  preview.lastSignature = 0;
}

void applyImportSettings(const State& state) {
  uint64_t key = previewImportSettings(state);
  if (!preview.game || !preview.game->resourceManager || key == preview.filterKey) return;
  preview.filterKey = key;
  std::vector<av::ProjectAssetData> assets;
  assets.reserve(state.project.assets.size());
  for (const AssetDef& a : state.project.assets)
    assets.push_back(av::ProjectAssetData{a.path, std::string(AssetKind_Name(a.kind)), a.filter, a.msdf});
  av::ResourceManager_SetImportSettings(preview.game->resourceManager, state.project.folder, assets,
                                        state.project.textureFilter);
}

// The pixels become the UI image; the key is kept only when they arrived.
bool upload(const PreviewResult& r, int w, int h, uint64_t key) {
  const PreviewGPU& gpu = Preview_GPU();
  bool ok = false;
  if (uploaded.size[0] == w && uploaded.size[1] == h && gpu.updateImage && gpu.updateImage(w, h, r.image)) {
    ok = true;
  } else {
    ok = gpu.loadImage && gpu.loadImage(w, h, r.image);
    uploaded.size[0] = w;
    uploaded.size[1] = h;
  }
  uploaded.key = ok ? key : 0;
  return ok;
}

}  // namespace

const ViewportUploaded& Viewport_Uploaded() { return uploaded; }
void Viewport_ResetUploaded() { uploaded = ViewportUploaded{}; }

uint64_t previewImportSettings(const State& state) {
  Fnv f;
  f.text(av::Enum_Name(state.project.textureFilter));
  for (const AssetDef& a : state.project.assets) {
    if (a.filter == av::TextureFilter::Default && !a.msdf) continue;
    f.text(a.path);
    f.text(av::Enum_Name(a.filter));
    f.text(a.msdf ? "true" : "false");
  }
  return f.h;
}

uint64_t Viewport_PreviewKey(const State& state, int width, int height, float displayScale) {
  const SceneDef& scene = state.project.scenes[(size_t)state.currentScene];
  return Viewport_PreviewKeyOf(state, sceneSignature(state, scene), width, height, displayScale);
}

uint64_t Viewport_PreviewKeyOf(const State& state, uint64_t signature, int width, int height, float displayScale) {
  const SceneDef& scene = state.project.scenes[(size_t)state.currentScene];
  const ViewportState& v = state.viewport;
  av::Color bg = scene.settings.hasBackground ? scene.settings.background : state.project.background;
  PreviewPose pose;
  bool posed = Tool_PreviewPose(state, &pose);
  // The fixed record, hashed field by field (no padding bytes).
  Fnv f;
  f.pod(signature);
  f.pod(width), f.pod(height), f.pod(displayScale);
  // The camera's centre lies at half the measured view size, which arrives a
  // frame after the canvas changed size: without it the picture drawn on
  // the resize frame would be kept, offset from the rulers and gizmos.
  f.pod(v.size.x), f.pod(v.size.y);
  f.pod(v.pan.x), f.pod(v.pan.y), f.pod(v.zoom);
  f.pod(v.animate ? v.ticks : int64_t(-1));
  f.pod(bg.r), f.pod(bg.g), f.pod(bg.b), f.pod(bg.a);
  f.pod(preview.textures.stamp);
  f.pod(posed);
  f.pod(posed ? pose.clip : int64_t(0)), f.pod(posed ? pose.time : 0.0f);
  f.pod(preview.followNode), f.text(preview.followAnimation);
  // Lighting is applied at every render without a rebuild, so its inputs
  // belong to the key: else toggling it with animations off would show
  // nothing until something else changed.
  f.pod(v.unlit), f.pod(scene.settings.lighting), f.pod(scene.settings.bodyShadows);
  f.pod(scene.settings.ambient.r), f.pod(scene.settings.ambient.g), f.pod(scene.settings.ambient.b),
      f.pod(scene.settings.ambient.a);
  f.h ^= previewImportSettings(state);
  // The project's themes reach the game at every render (a theme edit
  // rebuilds nothing), so what they hold belongs to the key; so do the
  // times of the fonts that failed, which are tried again once changed.
  f.text(state.project.uiTheme);
  for (const ThemeDef& t : state.project.themes) {
    f.text(t.path), f.text(t.font);
    f.pod(t.theme);  // floats and four-byte colours only: no padding bytes
  }
  if (preview.game && preview.game->resourceManager)
    for (const auto& [path, failed] : preview.game->resourceManager->failedFonts) f.pod(av::File_ModifiedTime(path));
  // Per node, its drawing fields mixed into one word first: eight bytes a
  // node through the byte-wise hash instead of forty.
  for (const NodeDef& n : scene.nodes) {
    Mix m;
    m.f(n.position.x), m.f(n.position.y), m.f(n.rotation), m.f(n.scale.x), m.f(n.scale.y);
    m.i((uint64_t)n.visible | (uint64_t)n.ySort << 1 | (uint64_t)(uint32_t)n.blendMode << 2);
    m.i((uint64_t)n.layer), m.i((uint64_t)(int64_t)n.zIndex);
    f.pod(m.h);
    for (const ScriptPropDef& p : n.shaderParams()) f.text(p.name), f.text(p.value);
  }
  return f.h;
}

bool Viewport_PreviewContentBounds(const State& state, float out[4]) {
  if (!preview.scene || state.currentScene < 0 || (size_t)state.currentScene >= state.project.scenes.size())
    return false;
  const SceneDef& scene = state.project.scenes[(size_t)state.currentScene];
  if (preview.lastSignature != sceneSignature(state, scene)) return false;
  float lo[2] = {0, 0}, hi[2] = {0, 0};
  bool any = false;
  auto take = [&](av::Vec2 p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    if (!any) lo[0] = hi[0] = p.x, lo[1] = hi[1] = p.y;
    lo[0] = std::min(lo[0], p.x), lo[1] = std::min(lo[1], p.y);
    hi[0] = std::max(hi[0], p.x), hi[1] = std::max(hi[1], p.y);
    any = true;
  };
  for (av::Node* n : preview.nodes) {
    if (!n || !av::Node_VisibleInTree(n)) continue;
    av::Transform2D w = av::Node_GetWorldTransform(n);
    av::NodeBounds b = n->getBounds ? n->getBounds(n) : av::NodeBounds{};
    if (!b.ok) {
      take(w.origin);
      continue;
    }
    const av::FRect& r = b.rect;
    for (av::Vec2 c :
         {av::Vec2{r.x, r.y}, av::Vec2{r.x + r.w, r.y}, av::Vec2{r.x, r.y + r.h}, av::Vec2{r.x + r.w, r.y + r.h}})
      take(av::Transform2D_Apply(w, c));
  }
  out[0] = any ? lo[0] : 0, out[1] = any ? lo[1] : 0;
  out[2] = any ? hi[0] - lo[0] : 0, out[3] = any ? hi[1] - lo[1] : 0;
  return true;
}

std::string Viewport_FileProblemText(const av::TextureReloadProblem& p, std::string_view folder) {
  std::string name = av::Path_Clean(p.file);
  const std::string base = av::Path_Clean(folder);
  if (!folder.empty() && name.size() > base.size() && av::Path_IsInside(base, name))
    name.erase(0, base.back() == '/' ? base.size() : base.size() + 1);
  std::string text = av::TextureReloadProblem_Text(p, name);
  if (!p.why.empty()) text += "; the viewport keeps the picture it had";
  return text;
}

ViewportPreviewFrame Viewport_RefreshPreview(orvel::Ctx<Msg>* ctx, const State& state,
                                             const ViewportPreviewArea& area) {
  ViewportPreviewFrame out;
  const PreviewGPU& gpu = Preview_GPU();
  if (gpu.setFrameworkRenderer && ctx) gpu.setFrameworkRenderer(ctx->renderer);
  if (!ctx || !ctx->renderer || !(area.size.x > 0) || !(area.size.y > 0) || !(state.viewport.zoom > 0)) return out;
  if (state.currentScene < 0 || (size_t)state.currentScene >= state.project.scenes.size()) return out;
  // The render's size in target pixels.
  float scale = std::max(area.displayScale, 1.0f);
  int w = (int)std::min(std::ceil(area.size.x * scale), 16384.0f);
  int h = (int)std::min(std::ceil(area.size.y * scale), 16384.0f);
  checkTextures(ctx, state);
  takeNewAtlases(state);
  takeNewShaders(state);
  applyImportSettings(state);
  // A table read anew changes what "@key" texts show.
  if (Preview_TakeTranslations(state)) preview.lastSignature = 0;
  uint64_t signature = sceneSignature(state, state.project.scenes[(size_t)state.currentScene]);
  uint64_t key = Viewport_PreviewKeyOf(state, signature, w, h, scale);
  // Other tools ask for a rebuild by zeroing the preview's signature (a
  // shader compile, atlas packing, a generated font); that must render even
  // when nothing the key covers has changed.
  bool rebuildAsked = (preview.scene && preview.lastSignature != signature) || Preview_HasGameEvents();
  if (!rebuildAsked && key == uploaded.key && uploaded.size[0] == w && uploaded.size[1] == h) {
    out.hasRender = true;
    out.sharedGPU = preview.shared;
  } else {
    int64_t t0 = Preview_Now();
    PreviewResult r = Preview_RenderWithSignature(state, w, h, scale, signature);
    if (r.ok && preview.shared) {
      // Test scripts look at the pixels even where nothing else reads them back.
      if (Viewport_KeepingLastRender()) {
        std::vector<uint8_t> pixels;
        if (Preview_ReadShared(w, h, pixels)) Viewport_StoreLastRender(pixels, w, h);
      }
      uploaded.key = key;
      uploaded.size[0] = w, uploaded.size[1] = h;
      out.hasRender = true;
      out.sharedGPU = true;
    } else if (r.ok) {
      Viewport_StoreLastRender(r.image, w, h);
      out.hasRender = upload(r, w, h, key);
    }
    out.renderMs = (double)(Preview_Now() - t0) / 1e6;
    for (std::string& line : Preview_TakeFontProblems(state))
      orvel::send(ctx, Msg_Make(Viewport_File_Problem{std::move(line)}));
    for (std::string& line : Preview_TakeShaderProblems())
      orvel::send(ctx, Msg_Make(Viewport_File_Problem{std::move(line)}));
    for (std::string& line : Preview_TakeLDtkIconNotes(state))
      orvel::send(ctx, Msg_Make(Viewport_File_Problem{std::move(line)}));
  }
  out.renderSize[0] = uploaded.size[0];
  out.renderSize[1] = uploaded.size[1];
  out.imageSize[0] = uploaded.size[0], out.imageSize[1] = uploaded.size[1];
  if (out.sharedGPU && gpu.targetSize) gpu.targetSize(&out.imageSize[0], &out.imageSize[1]);
  // Keep animations moving while they can be seen.
  const ViewportState& v = state.viewport;
  if (v.animate && preview.animating && Preview_NextChangeNs() >= 0 && !v.tickScheduled && area.windowFocused)
    orvel::send(ctx, Msg_Make(Viewport_Tick_Requested{}));
  return out;
}

}  // namespace ambervane_editor
