// The software back-end: SDL2's software renderer drawing into an ARGB8888
// surface. The fallback when Vulkan is missing; it has no GPU device, so
// shader materials draw without their shader here.
#include <SDL2/SDL.h>

#include "engine/render/backend.h"

namespace ambervane {

namespace {

// SDL keeps clip, blend mode, scale mode and colour mod between calls, so draw and copy set what
// they depend on every time instead of trusting the last call. Texture handles passed around as
// void pointers are SDL_Texture pointers owned by ren_.
class SoftBackend final : public RenderBackend {
 public:
  // The renderer goes first because it draws into surface_. Either pointer may still be null when
  // init stopped part way. SDL frees the renderer's remaining textures with it, so no texture
  // handle may be used after this.
  ~SoftBackend() override {
    if (ren_) SDL_DestroyRenderer(ren_);
    if (surface_) SDL_FreeSurface(surface_);
  }

  bool init(const RendererOptions& o) override {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, o.width, o.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) return fail();
    ren_ = SDL_CreateSoftwareRenderer(surface_);
    if (!ren_) return fail();
    return true;
  }

  void* create_texture(int w, int h, bool target) override {
    SDL_Texture* t = SDL_CreateTexture(ren_, SDL_PIXELFORMAT_ARGB8888,
                                       target ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) {
      fail();
      return nullptr;
    }
    if (target) {
      // A fresh target starts transparent, like one on the GPU.
      SDL_Texture* prev = SDL_GetRenderTarget(ren_);
      // The clear only reaches the bound target, so the new texture is bound for a moment and the
      // previous target put back. The draw colour stays changed, which is harmless: clear sets its
      // own and draw takes colours from the vertices.
      SDL_SetRenderTarget(ren_, t);
      SDL_SetRenderDrawColor(ren_, 0, 0, 0, 0);
      SDL_RenderClear(ren_);
      SDL_SetRenderTarget(ren_, prev);
    }
    return t;
  }

  bool update_texture(void* t, int x, int y, int w, int h, const void* px, int pitch) override {
    SDL_Rect r{x, y, w, h};
    // fail returns false, so this form gives true on success and otherwise records SDL's error.
    return SDL_UpdateTexture(static_cast<SDL_Texture*>(t), &r, px, pitch) == 0 || fail();
  }

  void destroy_texture(void* t) override { SDL_DestroyTexture(static_cast<SDL_Texture*>(t)); }

  bool set_target(Texture* t) override {
    return SDL_SetRenderTarget(ren_, t ? static_cast<SDL_Texture*>(t->impl) : nullptr) == 0 || fail();
  }

  bool clear(const FColor& c) override {
    // The clip dropped here need not be restored, since draw and copy each set their own from the
    // scissor.
    SDL_RenderSetClipRect(ren_, nullptr);
    SDL_SetRenderDrawColor(ren_, to8(c.r), to8(c.g), to8(c.b), to8(c.a));
    return SDL_RenderClear(ren_) == 0 || fail();
  }

  bool draw(const BackendDraw& d, const Vertex* v, int nv, const int* idx, int ni) override {
    SDL_Rect clip{d.scissor[0], d.scissor[1], d.scissor[2], d.scissor[3]};
    SDL_RenderSetClipRect(ren_, &clip);
    // The member vector keeps its capacity, so batches no larger than earlier ones allocate
    // nothing.
    verts_.resize((size_t)nv);
    for (int i = 0; i < nv; ++i) {
      verts_[i].position = v[i].position;
      verts_[i].color = SDL_Color{to8(v[i].color.r), to8(v[i].color.g), to8(v[i].color.b), to8(v[i].color.a)};
      verts_[i].tex_coord = v[i].tex_coord;
    }
    SDL_Texture* tex = nullptr;
    if (d.texture) {
      tex = static_cast<SDL_Texture*>(d.texture->impl);
      if (SDL_SetTextureBlendMode(tex, d.blend) != 0) return fail();
      SDL_SetTextureScaleMode(
          tex, d.texture->scale == TextureScaleMode::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
      // copy leaves its tint on the texture; back at 255 the vertex colours alone tint the
      // triangles.
      SDL_SetTextureColorMod(tex, 255, 255, 255);
      SDL_SetTextureAlphaMod(tex, 255);
    } else if (SDL_SetRenderDrawBlendMode(ren_, d.blend) != 0) {
      return fail();
    }
    return SDL_RenderGeometry(ren_, tex, verts_.data(), nv, idx, ni) == 0 || fail();
  }

  // Pictures go through SDL's own copy (its software triangles scale texture
  // coordinates by size - 1, a texel off from the GPU on small textures).
  bool copy(const BackendDraw& d, const SDL_FRect& src, const SDL_FRect& dst, double angle, SDL_FPoint center,
            uint8_t flip, const uint8_t mod[4]) override {
    SDL_Rect clip{d.scissor[0], d.scissor[1], d.scissor[2], d.scissor[3]};
    SDL_RenderSetClipRect(ren_, &clip);
    auto* tex = static_cast<SDL_Texture*>(d.texture->impl);
    if (SDL_SetTextureBlendMode(tex, d.blend) != 0) return fail();
    SDL_SetTextureScaleMode(tex,
                            d.texture->scale == TextureScaleMode::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetTextureColorMod(tex, mod[0], mod[1], mod[2]);
    SDL_SetTextureAlphaMod(tex, mod[3]);
    // SDL takes the source in whole texels: the origin is cut and the size rounded, so x 3.9 with
    // w 15.6 reads 16 columns from column 3. The destination keeps its fractions.
    SDL_Rect s{(int)src.x, (int)src.y, (int)(src.w + 0.5f), (int)(src.h + 0.5f)};
    SDL_RendererFlip f = (SDL_RendererFlip)((flip & FLIP_HORIZONTAL ? SDL_FLIP_HORIZONTAL : 0) |
                                            (flip & FLIP_VERTICAL ? SDL_FLIP_VERTICAL : 0));
    return SDL_RenderCopyExF(ren_, tex, &s, &dst, angle, &center, f) == 0 || fail();
  }

  bool read_pixels(const SDL_Rect& r, bool rgba, uint8_t* out, int pitch) override {
    SDL_RenderSetClipRect(ren_, nullptr);
    // SDL names these formats by packed 32-bit value, so on a little-endian machine ABGR8888 lies
    // in memory as R, G, B, A.
    return SDL_RenderReadPixels(ren_, &r, rgba ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_ARGB8888, out, pitch) ==
               0 ||
           fail();
  }

  bool flush() override { return SDL_RenderFlush(ren_) == 0 || fail(); }
  uint32_t shader_formats() const override { return 0; }
  // Every triangle is rasterised on the CPU.
  bool has(RendererCapability) const override { return false; }
  void* create_shader(const GPUShaderDesc&) override { return nullptr; }
  void destroy_shader(void*) override {}

 private:
  // Clamps, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and anything from 1 up gives 255.
  static uint8_t to8(float f) { return (uint8_t)(f <= 0 ? 0 : f >= 1 ? 255 : (int)(f * 255.0f + 0.5f)); }
  bool fail() {
    // Read straight after the failing call, before another SDL call can replace the text.
    error = SDL_GetError();
    return false;
  }
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* ren_ = nullptr;
  std::vector<SDL_Vertex> verts_;
};

}  // namespace

// The caller owns the object and must run init before drawing, as ren_ is null until then.
RenderBackend* MakeSoftwareBackend() { return new SoftBackend(); }

}  // namespace ambervane
