// The code tabs' GPU painting: the engine renderer shared with the UI's
// device draws into the target "code-editor-render". Rectangles go straight
// to the renderer; glyph coverage is copied once into an atlas texture (white
// with the coverage as alpha) and drawn as textured quads tinted with the
// text colour, batched until the next rectangle so painting order holds.
#include "editor/gpu/code_link.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "editor/gpu/shared_gpu.h"
#include "code_editor/paint_surface.h"
#include "engine/render/renderer.h"
#include "orvel/render/image_cache.h"
#include "orvel/render/renderer.h"

namespace ambervane_editor {

namespace av = ambervane;
using CodeColor = code_editor::Color;

namespace {

constexpr std::string_view kCodeImage = "code-editor-render";
constexpr int kAtlasSide = 1024;

// Turns paint calls into engine draws and keeps at most one pending batch, the quads in verts_ and
// indices_. All of them sample the one atlas, so consecutive glyphs cost a single RenderGeometry
// call. Anything that draws without the atlas has to call flush() first, or earlier text would
// land on top of it.
class GpuPaint final : public code_editor::Paint_Backend {
 public:
  explicit GpuPaint(av::Renderer* r) : r_(r) {}
  ~GpuPaint() override {
    if (atlas_) av::DestroyTexture(atlas_);
  }

  // Pending quads go out before the clear; left queued, they would be drawn over the cleared
  // target later. The alpha of c is ignored and the target is cleared opaque.
  void clear(CodeColor c) override {
    flush();
    av::SetRenderDrawColor(r_, c.r, c.g, c.b, 255);
    av::RenderClear(r_);
  }

  void fill(int x, int y, int w, int h, CodeColor c) override {
    flush();
    // An opaque colour replaces the pixels without blending. The mode set here stays on the
    // renderer, which is why beginCode saves the earlier one and endCode restores it.
    av::SetRenderDrawBlendMode(r_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    av::SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
    SDL_FRect rect{float(x), float(y), float(w), float(h)};
    av::RenderFillRect(r_, &rect);
  }

  void glyph(const code_editor::Code_Font& f, uint32_t cp, const code_editor::Glyph& g, int sx, int sy, int x, int y,
             int w, int h, CodeColor c) override {
    // place() may empty the atlas and flush, so it has to run before the quad's first index is
    // taken from verts_ below.
    const Slot* slot = place(f, cp, g);
    if (!slot) return;
    // sx and sy pick the part of the glyph to show, and w x h is its size both in the atlas and on
    // the target, so texels map one to one. With slot x 512, sx 0 and w 16, u runs from 0.5 to
    // 528/1024 = 0.515625.
    float u0 = float(slot->x + sx) / kAtlasSide, v0 = float(slot->y + sy) / kAtlasSide;
    float u1 = float(slot->x + sx + w) / kAtlasSide, v1 = float(slot->y + sy + h) / kAtlasSide;
    float x0 = float(x), y0 = float(y), x1 = float(x + w), y1 = float(y + h);
    av::FColor col{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    int base = int(verts_.size());
    verts_.push_back({{x0, y0}, col, {u0, v0}});
    verts_.push_back({{x1, y0}, col, {u1, v0}});
    verts_.push_back({{x1, y1}, col, {u1, v1}});
    verts_.push_back({{x0, y1}, col, {u0, v1}});
    // Two triangles share the corners 0 and 2. The second quad of a batch has base 4 and adds 4,
    // 5, 6, 4, 6, 7.
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
  }

  void finish() override { flush(); }

  // Uploads new glyphs and draws the pending quads.
  void flush() {
    // Returning before the upload loses nothing: a dirty band stays recorded until a flush that
    // has quads, and glyph() queues a quad right after place() adds pixels.
    if (verts_.empty()) return;
    // Only the changed rows are uploaded, at full width, and before the draw that samples them.
    // INT_MAX and 0 make an empty band that std::min and std::max can grow from.
    if (dirtyY0 < dirtyY1) {
      SDL_Rect band{0, dirtyY0, kAtlasSide, dirtyY1 - dirtyY0};
      av::UpdateTexture(atlas_, &band, &pixels_[size_t(dirtyY0) * kAtlasSide * 4], kAtlasSide * 4);
      dirtyY0 = INT_MAX, dirtyY1 = 0;
    }
    av::RenderGeometry(r_, atlas_, verts_.data(), int(verts_.size()), indices_.data(), int(indices_.size()));
    verts_.clear();
    indices_.clear();
  }

 private:
  struct Slot {
    int x = 0, y = 0;
  };

  // Made on the first glyph rather than in the constructor. After a failure atlas_ stays null, so
  // the glyph is skipped and the next one tries again.
  bool makeAtlas() {
    if (atlas_) return true;
    atlas_ = av::CreateTexture(r_, av::TextureAccess::Static, kAtlasSide, kAtlasSide);
    if (!atlas_) return false;
    av::SetTextureBlendMode(atlas_, SDL_BLENDMODE_BLEND);
    av::SetTextureScaleMode(atlas_, av::TextureScaleMode::Nearest);
    pixels_.assign(size_t(kAtlasSide) * kAtlasSide * 4, 0);
    return true;
  }

  // Starts the atlas afresh; what was drawn from it is drawn first.
  void reset() {
    // Must come first: queued quads hold texture coordinates of the old layout, and their pixels
    // may not be uploaded yet.
    flush();
    slots_.clear();
    std::fill(pixels_.begin(), pixels_.end(), uint8_t(0));
    shelfX = shelfY = shelfH = 0;
  }

  // The glyph's place in the atlas, copied there on first use (one pixel of
  // space around each, so no neighbour bleeds in).
  const Slot* place(const code_editor::Code_Font& f, uint32_t cp, const code_editor::Glyph& g) {
    // A glyph without pixels draws nothing, and with its spacing pixel the largest that fits is
    // 1023 on a side.
    if (!makeAtlas() || g.w <= 0 || g.h <= 0 || g.w + 1 > kAtlasSide || g.h + 1 > kAtlasSide) return nullptr;
    // The exact bits of f.pixels sit above the code point, so the same character at 16 and at 16.5
    // takes two slots.
    uint64_t key = (uint64_t(std::bit_cast<uint32_t>(f.pixels)) << 32) | cp;
    auto it = slots_.find(key);
    if (it != slots_.end()) return &it->second;
    // Glyphs fill shelves from left to right, each as high as its tallest glyph. At shelfX 1010 a
    // 13 pixel wide glyph still fits (1010 + 14 = 1024), while one of 14 starts the next shelf.
    if (shelfX + g.w + 1 > kAtlasSide) shelfX = 0, shelfY += shelfH, shelfH = 0;
    if (shelfY + g.h + 1 > kAtlasSide) reset();
    // Taken only after the two checks above, since either can move the shelf position.
    Slot s{shelfX, shelfY};
    shelfX += g.w + 1;
    shelfH = std::max(shelfH, g.h + 1);
    for (int yy = 0; yy < g.h; ++yy) {
      uint8_t* row = &pixels_[(size_t(s.y + yy) * kAtlasSide + size_t(s.x)) * 4];
      for (int xx = 0; xx < g.w; ++xx, row += 4) {
        row[0] = row[1] = row[2] = 255;
        row[3] = g.alpha[size_t(yy) * size_t(g.w) + size_t(xx)];
      }
    }
    dirtyY0 = std::min(dirtyY0, s.y);
    dirtyY1 = std::max(dirtyY1, s.y + g.h);
    // References into an unordered_map survive later insertions, so the pointer holds until
    // reset() clears the slots.
    return &slots_.emplace(key, s).first->second;
  }

  av::Renderer* r_;
  av::Texture* atlas_ = nullptr;
  std::vector<uint8_t> pixels_;  // the atlas's B, G, R, A bytes
  std::unordered_map<uint64_t, Slot> slots_;
  int shelfX = 0, shelfY = 0, shelfH = 0;
  int dirtyY0 = INT_MAX, dirtyY1 = 0;
  std::vector<av::Vertex> verts_;
  std::vector<int> indices_;
};

struct CodeTarget {
  GPUTarget target;
  std::unique_ptr<code_editor::Paint_Backend> paint;
  av::Renderer* paintRenderer = nullptr;
  SDL_BlendMode blendBefore = SDL_BLENDMODE_BLEND;  // the preview shares the renderer's state
};
CodeTarget codeTarget;

code_editor::Paint_Backend* beginCode(void* uiRenderer, int w, int h) {
  // Stored before SharedGPU_Renderer is asked, which can't make the engine renderer without it.
  if (uiRenderer) gpu.frameworkRenderer = static_cast<orvel::Renderer*>(uiRenderer);
  av::Renderer* r = SharedGPU_Renderer();
  if (!r || w <= 0 || h <= 0) return nullptr;
  orvel::Renderer* fr = gpu.frameworkRenderer;
  // Only while there is no target: afterwards the key names the target's own image, which must not
  // be dropped here.
  if (!codeTarget.target.texture && fr && fr->device && orvel::image_cache_find(fr, kCodeImage)) {
    // The software path's picture holds the key; it goes for the target.
    vkDeviceWaitIdle(fr->device);
    orvel::image_cache_drop(fr, kCodeImage);
  }
  if (!GPUTarget_Ensure(codeTarget.target, kCodeImage, w, h)) return nullptr;
  if (!av::SetRenderTarget(r, codeTarget.target.texture)) return nullptr;
  // The atlas belongs to the renderer it was made on, so another renderer needs another backend;
  // otherwise the glyphs are kept from frame to frame.
  if (codeTarget.paintRenderer != r) {
    codeTarget.paint = CodePaint_MakeGPU(r);
    codeTarget.paintRenderer = r;
  }
  codeTarget.blendBefore = av::GetRenderDrawBlendMode(r);
  SDL_Rect area{0, 0, w, h};
  // The texture is usually larger than the area asked for: 700 x 500 gets 768 x 512. Viewport and
  // clip keep the painting within w x h.
  av::SetRenderViewport(r, &area);
  av::SetRenderClipRect(r, &area);
  return codeTarget.paint.get();
}

void endCode() {
  // Read directly, so that ending a frame never creates a renderer.
  av::Renderer* r = gpu.renderer;
  if (!r) return;
  // The last glyphs are still queued here and need the code target, so they are drawn before the
  // flush and before the target is reset.
  if (codeTarget.paint) codeTarget.paint->finish();
  av::RenderFlush(r);
  av::SetRenderDrawBlendMode(r, codeTarget.blendBefore);
  av::SetRenderClipRect(r, nullptr);
  av::SetRenderViewport(r, nullptr);
  av::SetRenderTarget(r, nullptr);
}

void releaseCode() {
  if (!codeTarget.target.texture && !codeTarget.paint) return;
  // The backend's destructor destroys the atlas texture, so this has to run while the renderer
  // exists. With paintRenderer cleared, the next beginCode makes a new backend.
  codeTarget.paint.reset();
  codeTarget.paintRenderer = nullptr;
  GPUTarget_Destroy(codeTarget.target);
}

}  // namespace

std::unique_ptr<code_editor::Paint_Backend> CodePaint_MakeGPU(av::Renderer* r) { return std::make_unique<GpuPaint>(r); }

void SharedGPU_LinkCode() {
  code_editor::Gpu_Target& t = code_editor::Paint_GpuTarget();
  t.begin = beginCode;
  t.end = endCode;
  t.readPixels = [](int w, int h) { return GPUTarget_ReadPixels(codeTarget.target, w, h); };
  t.release = releaseCode;
}

void SharedGPU_ReleaseCode() { releaseCode(); }

}  // namespace ambervane_editor
