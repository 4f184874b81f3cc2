// The renderer's front end: draw state, viewport, logical presentation and
// clip, and the turning of every draw call into triangles in target pixels
// for the back-end.
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/render/backend.h"

namespace ambervane {

// Keeps the draw state and turns draw calls into triangles or picture copies in target pixels,
// which the back-end carries out. Most draws take scale, offset and scissor from mapping(), then
// go through submit() or straight to the back-end. Viewport, clip, colour and blend setters only
// store values for later draws, while a change of target reaches the back-end at once. Failures
// come back as false or null, often with a text in the back-end's error string. Textures, shaders,
// states and programs point back to their renderer, so they have to be destroyed before it.
struct Renderer {
  std::unique_ptr<RenderBackend> be;
  RendererBackend kind = RendererBackend::Software;
  int out_w = 0, out_h = 0;
  Texture* target = nullptr;
  uint8_t color[4] = {255, 255, 255, 255};
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  // While false, the viewport follows the current target or logical size, and the stored rectangle
  // is ignored.
  bool viewport_set = false;
  SDL_Rect viewport{};
  bool clip_on = false;
  SDL_Rect clip{};
  int logical_w = 0, logical_h = 0;
  LogicalPresentation logical_mode = LogicalPresentation::Disabled;
  TextureAddressMode address_u = TextureAddressMode::Auto, address_v = TextureAddressMode::Auto;
  // Not owned: DestroyGPURenderState clears it when the current state goes.
  GPURenderState* state = nullptr;
  // Kept between draws to reuse their storage. submit() converts the positions in place, so each
  // draw has to fill the list anew.
  std::vector<Vertex> scratch;
  std::vector<int> scratch_idx;
};

namespace {

// The mapping from render coordinates to target pixels, and the pixel
// rectangle draws are kept inside.
struct Mapping {
  // A target pixel is the render coordinate times the scale plus the offset. The offset already
  // holds the viewport's origin.
  float sx = 1, sy = 1, ox = 0, oy = 0;
  int scissor[4] = {0, 0, 0, 0};
  // Set when no pixel can be reached; submit() and RenderTextureRotated() then report success
  // without calling the back-end.
  bool empty = false;
};

void targetSize(const Renderer* r, int* w, int* h) {
  *w = r->target ? r->target->w : r->out_w;
  *h = r->target ? r->target->h : r->out_h;
}

// Scale and offset of the logical presentation over a target of w x h.
void presentation(const Renderer* r, int w, int h, float* sx, float* sy, float* ox, float* oy, int* lw, int* lh) {
  *sx = *sy = 1;
  *ox = *oy = 0;
  *lw = w;
  *lh = h;
  // A logical side of 0 would divide by zero below, so it counts as disabled and one render unit
  // stays one target pixel.
  if (r->logical_mode == LogicalPresentation::Disabled || r->logical_w <= 0 || r->logical_h <= 0) return;
  *lw = r->logical_w;
  *lh = r->logical_h;
  // For a logical 320 x 180 on an 800 x 600 target, kx is 2.5 and ky 3.33. Letterbox takes 2.5 and
  // leaves 75 pixels above and below. Overscan takes 3.33 and starts at x = -134, cutting both
  // sides. IntegerScale takes 2, with offsets 80 and 120.
  float kx = (float)w / (float)r->logical_w, ky = (float)h / (float)r->logical_h;
  float s = 1;
  switch (r->logical_mode) {
    // Fills the target exactly on both axes, so it returns with the offsets still 0.
    case LogicalPresentation::Stretch: *sx = kx, *sy = ky; return;
    case LogicalPresentation::Letterbox: s = std::min(kx, ky); break;
    case LogicalPresentation::Overscan: s = std::max(kx, ky); break;
    // Never below 1: a target smaller than the logical size shows its middle part at full size,
    // through negative offsets, instead of shrinking to scale 0.
    case LogicalPresentation::IntegerScale: s = std::max(1.0f, std::floor(std::min(kx, ky))); break;
    default: break;
  }
  *sx = *sy = s;
  *ox = std::floor(((float)w - (float)r->logical_w * s) * 0.5f);
  *oy = std::floor(((float)h - (float)r->logical_h * s) * 0.5f);
}

// The size is in render units: with a logical presentation on it is the logical size, not the
// target's pixels.
SDL_Rect fullViewport(const Renderer* r) {
  int w, h, lw, lh;
  float a, b, c, d;
  targetSize(r, &w, &h);
  presentation(r, w, h, &a, &b, &c, &d, &lw, &lh);
  return SDL_Rect{0, 0, lw, lh};
}

SDL_Rect curViewport(const Renderer* r) { return r->viewport_set ? r->viewport : fullViewport(r); }

// Shrinks the rectangle a (x, y, w, h) in place. It is written even when the result is false, with
// a missing side set to 0 rather than negative.
bool intersect(int* a, int x, int y, int w, int h) {
  int x0 = std::max(a[0], x), y0 = std::max(a[1], y);
  int x1 = std::min(a[0] + a[2], x + w), y1 = std::min(a[1] + a[3], y + h);
  a[0] = x0, a[1] = y0, a[2] = std::max(0, x1 - x0), a[3] = std::max(0, y1 - y0);
  return a[2] > 0 && a[3] > 0;
}

// Worked out afresh for each draw, so the setters have no cached values to refresh when target,
// viewport, clip or presentation change.
Mapping mapping(const Renderer* r) {
  Mapping m;
  int w, h, lw, lh;
  targetSize(r, &w, &h);
  presentation(r, w, h, &m.sx, &m.sy, &m.ox, &m.oy, &lw, &lh);
  SDL_Rect vp = curViewport(r);
  // Draw coordinates count from the viewport's corner, which is itself in render units and so has
  // to be scaled before it is added.
  m.ox += (float)vp.x * m.sx;
  m.oy += (float)vp.y * m.sy;
  m.scissor[0] = 0, m.scissor[1] = 0, m.scissor[2] = w, m.scissor[3] = h;
  // Edges are rounded, not sizes, so rectangles that touch in render units also touch in pixels.
  // At scale 1.5 the edges 1, 2 and 3 become 2, 3 and 5: widths 1 and 2, with no gap between them.
  auto px = [&](float v, float s, float o) { return (int)std::lround(v * s + o); };
  int vx0 = px(0, m.sx, m.ox), vy0 = px(0, m.sy, m.oy);
  int vx1 = px((float)vp.w, m.sx, m.ox), vy1 = px((float)vp.h, m.sy, m.oy);
  m.empty = !intersect(m.scissor, vx0, vy0, vx1 - vx0, vy1 - vy0);
  // The clip rectangle is relative to the viewport too, since the offset used here includes the
  // viewport's origin. It can only narrow the scissor further.
  if (r->clip_on) {
    int cx0 = px((float)r->clip.x, m.sx, m.ox), cy0 = px((float)r->clip.y, m.sy, m.oy);
    int cx1 = px((float)(r->clip.x + r->clip.w), m.sx, m.ox), cy1 = px((float)(r->clip.y + r->clip.h), m.sy, m.oy);
    if (!intersect(m.scissor, cx0, cy0, cx1 - cx0, cy1 - cy0)) m.empty = true;
  }
  return m;
}

FColor drawFcolor(const Renderer* r) {
  return FColor{r->color[0] / 255.0f, r->color[1] / 255.0f, r->color[2] / 255.0f, r->color[3] / 255.0f};
}

BackendDraw drawOf(const Renderer* r, const Mapping& m, Texture* t, SDL_BlendMode blend) {
  BackendDraw d;
  d.texture = t;
  d.blend = blend;
  std::copy(m.scissor, m.scissor + 4, d.scissor);
  d.address_u = r->address_u;
  d.address_v = r->address_v;
  d.state = r->state;
  return d;
}

// Sends the triangles in r->scratch (render coordinates) to the back-end.
bool submit(Renderer* r, Texture* t, SDL_BlendMode blend, const int* idx, int ni) {
  Mapping m = mapping(r);
  // Having nothing visible is a success, not an error.
  if (m.empty) return true;
  for (Vertex& v : r->scratch) {
    v.position.x = v.position.x * m.sx + m.ox;
    v.position.y = v.position.y * m.sy + m.oy;
  }
  BackendDraw d = drawOf(r, m, t, blend);
  if (!idx) {
    // Without indices the vertices are taken in threes and a remainder is dropped: 8 vertices give
    // 6 indices, two triangles.
    r->scratch_idx.resize(r->scratch.size() / 3 * 3);
    for (size_t i = 0; i < r->scratch_idx.size(); ++i) r->scratch_idx[i] = (int)i;
    idx = r->scratch_idx.data();
    ni = (int)r->scratch_idx.size();
  }
  if (ni <= 0) return true;
  return r->be->draw(d, r->scratch.data(), (int)r->scratch.size(), idx, ni);
}

// Two triangles sharing the diagonal from (x0, y0) to (x1, y1), as six separate vertices, so that
// submit() can number them without an index list. The texture coordinates stay 0 because these
// quads are drawn without a texture.
void pushQuad(Renderer* r, float x0, float y0, float x1, float y1, const FColor& c) {
  r->scratch.push_back(Vertex{{x0, y0}, c, {0, 0}});
  r->scratch.push_back(Vertex{{x1, y0}, c, {0, 0}});
  r->scratch.push_back(Vertex{{x1, y1}, c, {0, 0}});
  r->scratch.push_back(Vertex{{x0, y0}, c, {0, 0}});
  r->scratch.push_back(Vertex{{x1, y1}, c, {0, 0}});
  r->scratch.push_back(Vertex{{x0, y1}, c, {0, 0}});
}

Renderer* create(RenderBackend* be, RendererBackend kind, const RendererOptions& o) {
  auto* r = new Renderer();
  // The renderer owns the back-end from here on, so deleting the renderer on a failed init frees
  // both.
  r->be.reset(be);
  r->kind = kind;
  r->out_w = std::clamp(o.width, 1, kMaxTextureSide);
  r->out_h = std::clamp(o.height, 1, kMaxTextureSide);
  // The back-end gets the clamped size, so its output and out_w, out_h agree.
  RendererOptions oo = o;
  oo.width = r->out_w;
  oo.height = r->out_h;
  if (!be->init(oo)) {
    // The text is printed here because it goes with the back-end, and a caller holding null has no
    // renderer to ask for it.
    std::fprintf(stderr, "engine renderer: %s\n", be->error.c_str());
    delete r;
    return nullptr;
  }
  return r;
}

}  // namespace

Renderer* CreateSoftwareRenderer(const RendererOptions& o) {
  return create(MakeSoftwareBackend(), RendererBackend::Software, o);
}
Renderer* CreateVulkanRenderer(const RendererOptions& o) {
  return create(MakeVulkanBackend(), RendererBackend::Vulkan, o);
}

void DestroyRenderer(Renderer* r) { delete r; }
RendererBackend GetRendererBackend(const Renderer* r) { return r->kind; }
// A null renderer is accepted here and has no capability.
bool RendererHasCapability(const Renderer* r, RendererCapability c) { return r && r->be->has(c); }
uint32_t RendererValidationMessages(const Renderer* r) { return r->be->validation_messages(); }
// The pointer leads into the back-end's string, so it holds only until that text changes or the
// renderer is destroyed. The front end doesn't clear the text on success; the result of a call
// tells whether it failed.
const char* GetRenderError(const Renderer* r) { return r->be->error.c_str(); }

Texture* CreateTexture(Renderer* r, TextureAccess access, int w, int h) {
  if (w < 1 || h < 1 || w > kMaxTextureSide || h > kMaxTextureSide) {
    r->be->error = "a texture of " + std::to_string(w) + " x " + std::to_string(h) +
                   " pixels is out of range (each side from 1 to " + std::to_string(kMaxTextureSide) + ")";
    return nullptr;
  }
  void* impl = r->be->create_texture(w, h, access == TextureAccess::Target);
  if (!impl) return nullptr;
  auto* t = new Texture();
  t->renderer = r;
  t->impl = impl;
  t->w = w;
  t->h = h;
  t->access = access;
  return t;
}

Texture* CreateTextureFromVulkanImage(Renderer* r, void* vk_image, int w, int h) {
  if (!vk_image || w < 1 || h < 1 || w > kMaxTextureSide || h > kMaxTextureSide) {
    r->be->error = "no image, or its size is out of range";
    return nullptr;
  }
  void* impl = r->be->wrap_texture(vk_image, w, h);
  if (!impl) {
    // The default wrap_texture returns null without a text, so one is supplied here; a text
    // already present is kept.
    if (r->be->error.empty()) r->be->error = "this renderer can't draw into Vulkan images";
    return nullptr;
  }
  auto* t = new Texture();
  t->renderer = r;
  t->impl = impl;
  t->w = w;
  t->h = h;
  // Marked as a target so that SetRenderTarget accepts it.
  t->access = TextureAccess::Target;
  return t;
}

Texture* CreateTextureFromSurface(Renderer* r, SDL_Surface* s) {
  if (!s) return nullptr;
  // Converted first because update_texture takes ARGB8888 rows, whatever format the surface had.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!c) {
    r->be->error = SDL_GetError();
    return nullptr;
  }
  Texture* t = CreateTexture(r, TextureAccess::Static, c->w, c->h);
  if (t && !UpdateTexture(t, nullptr, c->pixels, c->pitch)) {
    DestroyTexture(t);
    t = nullptr;
  }
  SDL_FreeSurface(c);
  return t;
}

bool UpdateTexture(Texture* t, const SDL_Rect* rect, const void* pixels, int pitch) {
  if (!t || !pixels) return false;
  SDL_Rect a = rect ? *rect : SDL_Rect{0, 0, t->w, t->h};
  // The position is compared with the texture side minus the width, because x + w could overflow
  // for huge values. Once these tests pass, w is at most the texture's width, so w * 4 can't
  // overflow either. A row needs 4 bytes per pixel: 10 pixels need a pitch of at least 40.
  if (a.x < 0 || a.y < 0 || a.w < 1 || a.h < 1 || a.x > t->w - a.w || a.y > t->h - a.h || pitch < a.w * 4) {
    t->renderer->be->error = "UpdateTexture: rectangle outside the texture";
    return false;
  }
  return t->renderer->be->update_texture(t->impl, a.x, a.y, a.w, a.h, pixels, pitch);
}

void DestroyTexture(Texture* t) {
  if (!t) return;
  Renderer* r = t->renderer;
  // A texture being drawn into is replaced by the output before its storage goes, since the
  // renderer keeps a plain pointer to its target.
  if (r->target == t) SetRenderTarget(r, nullptr);
  r->be->destroy_texture(t->impl);
  delete t;
}

bool GetTextureSize(const Texture* t, float* w, float* h) {
  if (!t) return false;
  if (w) *w = (float)t->w;
  if (h) *h = (float)t->h;
  return true;
}
void SetTextureColorMod(Texture* t, uint8_t r, uint8_t g, uint8_t b) {
  if (t) t->mod[0] = r, t->mod[1] = g, t->mod[2] = b;
}
void SetTextureAlphaMod(Texture* t, uint8_t a) {
  if (t) t->mod[3] = a;
}
void GetTextureColorMod(const Texture* t, uint8_t* r, uint8_t* g, uint8_t* b) {
  *r = t->mod[0], *g = t->mod[1], *b = t->mod[2];
}
uint8_t GetTextureAlphaMod(const Texture* t) { return t->mod[3]; }
void SetTextureBlendMode(Texture* t, SDL_BlendMode mode) {
  if (t) t->blend = mode;
}
// Null gives the invalid mode here, while the getters for colour, alpha and scale mode need a
// texture.
SDL_BlendMode GetTextureBlendMode(const Texture* t) { return t ? t->blend : SDL_BLENDMODE_INVALID; }
void SetTextureScaleMode(Texture* t, TextureScaleMode mode) {
  if (t) t->scale = mode;
}
TextureScaleMode GetTextureScaleMode(const Texture* t) { return t->scale; }

bool SetRenderTarget(Renderer* r, Texture* t) {
  if (t && (t->access != TextureAccess::Target || t->renderer != r)) {
    r->be->error = "the texture is not a render target of this renderer";
    return false;
  }
  // Setting the same target again costs no back-end call.
  if (t == r->target) return true;
  if (!r->be->set_target(t)) return false;
  // Stored only after the back-end has agreed, so both hold the same target. Viewport, clip and
  // logical presentation are not reset by the change; callers such as RenderTarget_Begin set what
  // they need.
  r->target = t;
  return true;
}
Texture* GetRenderTarget(const Renderer* r) { return r->target; }

void SetRenderDrawColor(Renderer* r, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  r->color[0] = red, r->color[1] = green, r->color[2] = blue, r->color[3] = alpha;
}
void GetRenderDrawColor(const Renderer* r, uint8_t* red, uint8_t* green, uint8_t* blue, uint8_t* alpha) {
  *red = r->color[0], *green = r->color[1], *blue = r->color[2], *alpha = r->color[3];
}
void SetRenderDrawBlendMode(Renderer* r, SDL_BlendMode mode) { r->blend = mode; }
SDL_BlendMode GetRenderDrawBlendMode(const Renderer* r) { return r->blend; }

void SetRenderViewport(Renderer* r, const SDL_Rect* rect) {
  r->viewport_set = rect != nullptr;
  if (rect) r->viewport = *rect;
}
// Gives the full area when no viewport is set, so the result doesn't tell whether one was.
void GetRenderViewport(const Renderer* r, SDL_Rect* rect) { *rect = curViewport(r); }
void SetRenderClipRect(Renderer* r, const SDL_Rect* rect) {
  r->clip_on = rect != nullptr;
  if (rect) r->clip = *rect;
}
bool GetRenderClipRect(const Renderer* r, SDL_Rect* rect) {
  if (rect) *rect = r->clip_on ? r->clip : SDL_Rect{0, 0, 0, 0};
  return r->clip_on;
}
void SetRenderLogicalPresentation(Renderer* r, int w, int h, LogicalPresentation mode) {
  // A negative side becomes 0, which presentation() treats as disabled.
  r->logical_w = std::max(0, w);
  r->logical_h = std::max(0, h);
  r->logical_mode = mode;
}
bool GetRenderLogicalPresentation(const Renderer* r, int* w, int* h, LogicalPresentation* mode) {
  // While disabled, the sizes are reported as 0 even if others are stored.
  bool on = r->logical_mode != LogicalPresentation::Disabled;
  if (w) *w = on ? r->logical_w : 0;
  if (h) *h = on ? r->logical_h : 0;
  if (mode) *mode = r->logical_mode;
  return true;
}
// The output's size even while a target texture is set; GetCurrentRenderOutputSize gives the size
// of what is being drawn into. Both are in pixels, without the logical presentation.
bool GetRenderOutputSize(const Renderer* r, int* w, int* h) {
  *w = r->out_w, *h = r->out_h;
  return true;
}
bool GetCurrentRenderOutputSize(const Renderer* r, int* w, int* h) {
  targetSize(r, w, h);
  return true;
}
void SetRenderTextureAddressMode(Renderer* r, TextureAddressMode u, TextureAddressMode v) {
  r->address_u = u, r->address_v = v;
}

// Goes past mapping() and submit(): viewport, clip and blend mode are not passed on.
bool RenderClear(Renderer* r) { return r->be->clear(drawFcolor(r)); }

bool RenderFillRect(Renderer* r, const SDL_FRect* rect) {
  SDL_Rect vp = curViewport(r);
  // Null means the whole viewport; its corner is 0, 0 because coordinates count from there.
  SDL_FRect a = rect ? *rect : SDL_FRect{0, 0, (float)vp.w, (float)vp.h};
  r->scratch.clear();
  pushQuad(r, a.x, a.y, a.x + a.w, a.y + a.h, drawFcolor(r));
  return submit(r, nullptr, r->blend, nullptr, 0);
}

// Draws the outline as strips that don't overlap, so a translucent colour is not blended twice at
// the corners. For 10 x 5 at 0, 0 the top covers y 0 to 1, the bottom 4 to 5, and the sides 1 to
// 4. The strips are one render unit thick and scale with the presentation, unlike lines.
bool RenderRect(Renderer* r, const SDL_FRect* rect) {
  SDL_Rect vp = curViewport(r);
  SDL_FRect a = rect ? *rect : SDL_FRect{0, 0, (float)vp.w, (float)vp.h};
  if (a.w <= 0 || a.h <= 0) return true;
  FColor c = drawFcolor(r);
  r->scratch.clear();
  float x1 = a.x + a.w, y1 = a.y + a.h;
  pushQuad(r, a.x, a.y, x1, std::min(a.y + 1, y1), c);
  // The maximum keeps the bottom strip off the top one: at height 1.5 it covers only 1 to 1.5.
  if (a.h > 1) pushQuad(r, a.x, std::max(y1 - 1, a.y + 1), x1, y1, c);
  if (a.h > 2) {
    pushQuad(r, a.x, a.y + 1, std::min(a.x + 1, x1), y1 - 1, c);
    if (a.w > 1) pushQuad(r, std::max(x1 - 1, a.x + 1), a.y + 1, x1, y1 - 1, c);
  }
  return submit(r, nullptr, r->blend, nullptr, 0);
}

bool RenderPoint(Renderer* r, float x, float y) {
  // Floor rather than a cast, so -0.5 falls in cell -1 and not in cell 0.
  SDL_FRect a{std::floor(x), std::floor(y), 1, 1};
  return RenderFillRect(r, &a);
}

// A one-pixel line is a quad one pixel wide around the segment, reaching
// half a pixel past both ends, so both end pixels are covered.
bool RenderLines(Renderer* r, const SDL_FPoint* p, int count) {
  if (count < 2) return true;
  FColor c = drawFcolor(r);
  Mapping m = mapping(r);
  r->scratch.clear();
  for (int i = 0; i + 1 < count; ++i) {
    // Built in pixels so the width stays one pixel at any scale; turned back
    // into render coordinates for submit.
    float ax = p[i].x * m.sx + m.ox, ay = p[i].y * m.sy + m.oy;
    float bx = p[i + 1].x * m.sx + m.ox, by = p[i + 1].y * m.sy + m.oy;
    // Both ends move to the centre of their pixel, so the quad's edges fall on pixel borders for
    // level and upright lines. At scale 1 a line from (2, 3) to (5, 3) covers x 2 to 6 and y 3 to
    // 4, four whole pixels.
    ax = std::floor(ax) + 0.5f, ay = std::floor(ay) + 0.5f, bx = std::floor(bx) + 0.5f, by = std::floor(by) + 0.5f;
    float dx = bx - ax, dy = by - ay, len = std::sqrt(dx * dx + dy * dy);
    // A segment with both ends in one pixel has no direction; taking (1, 0) avoids dividing by
    // zero and makes it a square of that one pixel.
    if (len > 0)
      dx /= len, dy /= len;
    else
      dx = 1, dy = 0;
    float nx = -dy * 0.5f, ny = dx * 0.5f, ex = dx * 0.5f, ey = dy * 0.5f;
    SDL_FPoint q[4] = {{ax - ex + nx, ay - ey + ny},
                       {bx + ex + nx, by + ey + ny},
                       {bx + ex - nx, by + ey - ny},
                       {ax - ex - nx, ay - ey - ny}};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    // Undoes exactly the scale and offset that submit() applies again.
    for (int k : order) r->scratch.push_back(Vertex{{(q[k].x - m.ox) / m.sx, (q[k].y - m.oy) / m.sy}, c, {0, 0}});
  }
  return submit(r, nullptr, r->blend, nullptr, 0);
}

bool RenderLine(Renderer* r, float x1, float y1, float x2, float y2) {
  SDL_FPoint p[2] = {{x1, y1}, {x2, y2}};
  return RenderLines(r, p, 2);
}

namespace {

// Turned pictures larger than this (in target pixels) go to the software
// back-end as triangles cut to the scissor: SDL's own turned copy makes a
// surface of the picture's whole size.
constexpr double kMaxSoftwareTurnedPixels = 4096.0 * 4096.0;

// The colour is taken from the first vertex alone, which is enough because copyClipped gives all
// its vertices the same one.
Vertex lerpVertex(const Vertex& a, const Vertex& b, float k) {
  auto mix = [k](float x, float y) { return x + (y - x) * k; };
  return Vertex{{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)},
                a.color,
                {mix(a.tex_coord.x, b.tex_coord.x), mix(a.tex_coord.y, b.tex_coord.y)}};
}

// Keeps the part of a convex polygon where sign * (coordinate - edge) >= 0.
void clipPolygon(std::vector<Vertex>& poly, bool x, float edge, float sign) {
  std::vector<Vertex> out;
  out.reserve(poly.size() + 2);
  // Walks the edges from a to b, the last one leading back to the first vertex. An empty polygon
  // skips the loop, so the modulo never meets a size of 0.
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vertex& a = poly[i];
    const Vertex& b = poly[(i + 1) % poly.size()];
    float da = sign * ((x ? a.position.x : a.position.y) - edge),
          db = sign * ((x ? b.position.x : b.position.y) - edge);
    if (da >= 0) out.push_back(a);
    // One end is inside and the other outside, so da - db can't be 0. With da = 3 and db = -1 the
    // new vertex lies 0.75 of the way from a to b.
    if ((da >= 0) != (db >= 0)) out.push_back(lerpVertex(a, b, da / (da - db)));
  }
  poly.swap(out);
}

// The generic turned copy (a textured quad), cut to the scissor first so
// the triangles stay near the target whatever the picture's size.
bool copyClipped(RenderBackend* be, const BackendDraw& d, const SDL_FRect& s, const SDL_FRect& dst, double angle,
                 SDL_FPoint center, uint8_t flip, const uint8_t mod[4]) {
  const Texture* t = d.texture;
  float u0 = s.x / (float)t->w, v0 = s.y / (float)t->h;
  float u1 = (s.x + s.w) / (float)t->w, v1 = (s.y + s.h) / (float)t->h;
  // A flip swaps texture coordinates only, so the corners and the turning centre stay where they
  // are.
  if (flip & FLIP_HORIZONTAL) std::swap(u0, u1);
  if (flip & FLIP_VERTICAL) std::swap(v0, v1);
  FColor c{mod[0] / 255.0f, mod[1] / 255.0f, mod[2] / 255.0f, mod[3] / 255.0f};
  SDL_FPoint pv{dst.x + center.x, dst.y + center.y};
  double rad = angle * M_PI / 180.0;
  float cs = (float)std::cos(rad), sn = (float)std::sin(rad);
  // With y pointing down, a positive angle turns clockwise: at 90 degrees a point right of the
  // pivot moves below it.
  auto rot = [&](float x, float y) {
    float lx = x - pv.x, ly = y - pv.y;
    return SDL_FPoint{pv.x + lx * cs - ly * sn, pv.y + lx * sn + ly * cs};
  };
  std::vector<Vertex> poly = {{rot(dst.x, dst.y), c, {u0, v0}},
                              {rot(dst.x + dst.w, dst.y), c, {u1, v0}},
                              {rot(dst.x + dst.w, dst.y + dst.h), c, {u1, v1}},
                              {rot(dst.x, dst.y + dst.h), c, {u0, v1}}};
  const int* sc = d.scissor;
  // Cut one pixel outside the scissor, so the new edges lie beyond the visible area and the
  // back-end's own scissor makes the exact cut. A sign of -1 keeps the side below the edge.
  clipPolygon(poly, true, (float)sc[0] - 1, 1);
  clipPolygon(poly, true, (float)(sc[0] + sc[2]) + 1, -1);
  clipPolygon(poly, false, (float)sc[1] - 1, 1);
  clipPolygon(poly, false, (float)(sc[1] + sc[3]) + 1, -1);
  if (poly.size() < 3) return true;
  std::vector<int> idx;
  // A fan around the first vertex, valid because a convex polygon stays convex when cut. Five
  // points give 0 1 2, 0 2 3 and 0 3 4.
  for (int i = 1; i + 1 < (int)poly.size(); ++i) idx.insert(idx.end(), {0, i, i + 1});
  return be->draw(d, poly.data(), (int)poly.size(), idx.data(), (int)idx.size());
}

}  // namespace

bool RenderTextureRotated(Renderer* r, Texture* t, const SDL_FRect* src, const SDL_FRect* dst, double angle,
                          const SDL_FPoint* center, uint8_t flip) {
  if (!t) return false;
  SDL_Rect vp = curViewport(r);
  SDL_FRect s = src ? *src : SDL_FRect{0, 0, (float)t->w, (float)t->h};
  SDL_FRect d = dst ? *dst : SDL_FRect{0, 0, (float)vp.w, (float)vp.h};
  // The pivot is measured from the top left corner of dst, and null means its middle.
  SDL_FPoint pv = center ? *center : SDL_FPoint{d.w * 0.5f, d.h * 0.5f};
  Mapping m = mapping(r);
  if (m.empty) return true;
  BackendDraw bd = drawOf(r, m, t, t->blend);
  // Pictures are clamped whatever address mode is set on the renderer; that mode serves
  // RenderGeometry.
  bd.address_u = bd.address_v = TextureAddressMode::Clamp;
  SDL_FRect pd{d.x * m.sx + m.ox, d.y * m.sy + m.oy, d.w * m.sx, d.h * m.sy};
  // A distance from the corner of dst, so it is scaled but gets no offset.
  SDL_FPoint pc{pv.x * m.sx, pv.y * m.sy};
  // Every point of the turned picture lies within the distance of its
  // farthest corner from the pivot: a picture whose circle misses the
  // scissor, or whose numbers are not finite, draws nothing. SDL's software
  // copy would otherwise turn a picture far off the target (or huge) into a
  // surface of that size.
  float px = pd.x + pc.x, py = pd.y + pc.y;
  // The farthest corner on each axis: a 40 x 20 picture turned about its middle gives 20 and 10, a
  // radius of about 22.4. A pivot outside the picture works too.
  float rx = std::max(std::fabs(pc.x), std::fabs(pd.w - pc.x)), ry = std::max(std::fabs(pc.y), std::fabs(pd.h - pc.y));
  float radius = std::sqrt(rx * rx + ry * ry);
  if (!std::isfinite(px) || !std::isfinite(py) || !std::isfinite(radius) || !std::isfinite(angle)) return true;
  const int* sc = bd.scissor;
  if (px + radius < (float)sc[0] || py + radius < (float)sc[1] || px - radius > (float)(sc[0] + sc[2]) ||
      py - radius > (float)(sc[1] + sc[3]))
    return true;
  if (angle != 0 && r->kind == RendererBackend::Software && (double)pd.w * pd.h > kMaxSoftwareTurnedPixels)
    return copyClipped(r->be.get(), bd, s, pd, angle, pc, flip, t->mod);
  return r->be->copy(bd, s, pd, angle, pc, flip, t->mod);
}

bool RenderBackend::copy(const BackendDraw& d, const SDL_FRect& s, const SDL_FRect& dst, double angle,
                         SDL_FPoint center, uint8_t flip, const uint8_t mod[4]) {
  const Texture* t = d.texture;
  // Texel positions become fractions of the texture: x = 16 in a texture 64 wide gives 0.25.
  float u0 = s.x / (float)t->w, v0 = s.y / (float)t->h;
  float u1 = (s.x + s.w) / (float)t->w, v1 = (s.y + s.h) / (float)t->h;
  if (flip & FLIP_HORIZONTAL) std::swap(u0, u1);
  if (flip & FLIP_VERTICAL) std::swap(v0, v1);
  FColor c{mod[0] / 255.0f, mod[1] / 255.0f, mod[2] / 255.0f, mod[3] / 255.0f};
  SDL_FPoint pv{dst.x + center.x, dst.y + center.y};
  double rad = angle * M_PI / 180.0;
  float cs = angle == 0 ? 1 : (float)std::cos(rad), sn = angle == 0 ? 0 : (float)std::sin(rad);
  auto rot = [&](float x, float y) {
    float lx = x - pv.x, ly = y - pv.y;
    return SDL_FPoint{pv.x + lx * cs - ly * sn, pv.y + lx * sn + ly * cs};
  };
  Vertex q[4] = {{rot(dst.x, dst.y), c, {u0, v0}},
                 {rot(dst.x + dst.w, dst.y), c, {u1, v0}},
                 {rot(dst.x + dst.w, dst.y + dst.h), c, {u1, v1}},
                 {rot(dst.x, dst.y + dst.h), c, {u0, v1}}};
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  return draw(d, q, 4, idx, 6);
}

bool RenderTexture(Renderer* r, Texture* t, const SDL_FRect* src, const SDL_FRect* dst) {
  return RenderTextureRotated(r, t, src, dst, 0, nullptr, FLIP_NONE);
}

bool RenderGeometry(Renderer* r, Texture* t, const Vertex* vertices, int num_vertices, const int* indices,
                    int num_indices) {
  if (!vertices || num_vertices < 0) return false;
  if (indices) {
    // Every index is checked before anything is drawn, so a bad one leaves no partial drawing
    // behind.
    for (int i = 0; i < num_indices; ++i)
      if (indices[i] < 0 || indices[i] >= num_vertices) {
        r->be->error = "RenderGeometry: index out of range";
        return false;
      }
  }
  // Copied because submit() changes the positions, and the caller's vertices are const.
  r->scratch.assign(vertices, vertices + num_vertices);
  // Indices past the last whole triangle are dropped: 8 become 6. Without a texture the renderer's
  // own blend mode applies.
  return submit(r, t, t ? t->blend : r->blend, indices, indices ? num_indices - num_indices % 3 : 0);
}

SDL_Surface* RenderReadPixels(Renderer* r, const SDL_Rect* rect) {
  int w, h;
  targetSize(r, &w, &h);
  int a[4] = {0, 0, w, h};
  // The rectangle is cut to the target, so the surface can be smaller than asked for. A complete
  // miss gives null and sets no error text.
  if (rect && !intersect(a, rect->x, rect->y, rect->w, rect->h)) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, a[2], a[3], 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    r->be->error = SDL_GetError();
    return nullptr;
  }
  if (!r->be->read_pixels(SDL_Rect{a[0], a[1], a[2], a[3]}, false, static_cast<uint8_t*>(s->pixels), s->pitch)) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  // The caller owns the surface and frees it with SDL_FreeSurface.
  return s;
}

bool RenderReadPixelsInto(Renderer* r, const SDL_Rect& rect, bool rgba, uint8_t* pixels, int pitch) {
  int w, h;
  targetSize(r, &w, &h);
  // Nothing is cut here: a rectangle that sticks out is refused, since the caller's buffer is laid
  // out for its full size. Subtracting from the target's side and dividing the pitch by 4 avoid
  // the overflow that adding or multiplying could cause.
  if (rect.w < 1 || rect.h < 1 || rect.x < 0 || rect.y < 0 || rect.w > w - rect.x || rect.h > h - rect.y ||
      pitch / 4 < rect.w || !pixels) {
    r->be->error = "RenderReadPixelsInto: the rectangle is not inside the target, or the rows are too short";
    return false;
  }
  return r->be->read_pixels(rect, rgba, pixels, pitch);
}

bool RenderFlush(Renderer* r) { return r->be->flush(); }

uint32_t GetRendererShaderFormats(const Renderer* r) { return r->be->shader_formats(); }

GPUShader* CreateGPUShader(Renderer* r, const GPUShaderDesc& d) {
  // Formats are bits of a mask; a back-end that reports 0 refuses every shader.
  if (!(r->be->shader_formats() & d.format)) {
    r->be->error = "this renderer's GPU device takes no shaders of that format";
    return nullptr;
  }
  if (!d.code || d.size < 20 || d.size % 4 || d.samplers > 1 || d.uniform_buffers > 1 || d.samplers < 0 ||
      d.uniform_buffers < 0) {
    r->be->error = "unsupported shader: code missing, or more than one sampler or uniform buffer";
    return nullptr;
  }
  void* impl = r->be->create_shader(d);
  if (!impl) return nullptr;
  auto* s = new GPUShader();
  s->renderer = r;
  s->impl = impl;
  s->uniform_buffers = d.uniform_buffers;
  return s;
}

// The shader goes with its last reference. With an owner and two states the count is 3, so a
// shader released by its owner lives until both states are destroyed.
static void unref(GPUShader* s) {
  if (--s->refs > 0) return;
  s->renderer->be->destroy_shader(s->impl);
  delete s;
}

void ReleaseGPUShader(GPUShader* s) {
  if (s) unref(s);
}

GPURenderState* CreateGPURenderState(Renderer* r, GPUShader* sh) {
  if (!sh || sh->renderer != r) {
    r->be->error = "the shader belongs to no shader or another renderer";
    return nullptr;
  }
  auto* s = new GPURenderState();
  s->renderer = r;
  s->shader = sh;
  // Lets the owner release the shader while this state still uses it.
  ++sh->refs;
  return s;
}

bool SetGPURenderStateFragmentUniforms(GPURenderState* s, uint32_t slot, const void* data, uint32_t size) {
  if (!s || slot != 0 || (int)slot >= s->shader->uniform_buffers || size > kMaxUniformBlock) {
    if (s) s->renderer->be->error = "uniform block missing or over 4096 bytes";
    return false;
  }
  const auto* p = static_cast<const uint8_t*>(data);
  // The bytes are copied, so the caller's block may go afterwards. Each call replaces the whole
  // block, and a shorter one shrinks it.
  s->uniforms.assign(p, p + size);
  return true;
}

bool SetGPURenderState(Renderer* r, GPURenderState* s) {
  if (s && s->renderer != r) return false;
  // Stays in force for later draws until another state or null is set.
  r->state = s;
  return true;
}

void DestroyGPURenderState(GPURenderState* s) {
  if (!s) return;
  // Cleared first so that later draws don't pick up a deleted state.
  if (s->renderer->state == s) s->renderer->state = nullptr;
  // Draws recorded with the state run before its shader can go.
  s->renderer->be->flush();
  unref(s->shader);
  delete s;
}

GPUProgram* CreateGPUProgram(Renderer* r, const GPUProgramDesc& d) {
  if (!(r->be->shader_formats() & d.format)) {
    r->be->error = "this renderer's GPU device takes no shaders of that format";
    return nullptr;
  }
  if (!d.vertex || !d.fragment || d.vertexSize < 20 || d.fragmentSize < 20 || d.vertexSize % 4 || d.fragmentSize % 4) {
    r->be->error = "a program needs the code of both its shaders";
    return nullptr;
  }
  void* impl = r->be->create_program(d);
  if (!impl) return nullptr;
  return new GPUProgram{r, impl};
}

void DestroyGPUProgram(GPUProgram* p) {
  if (!p) return;
  p->renderer->be->destroy_program(p->impl);
  delete p;
}

bool RenderGPUProgram(Renderer* r, GPUProgram* p, const GPUProgramDraw& d) {
  // The draw goes to the back-end without mapping(), so the renderer's viewport, clip, blend mode
  // and render state are not passed along.
  if (!p || p->renderer != r || d.vertexCount <= 0) return false;
  if (d.storageSize > kMaxProgramStorage || d.vertexUniformSize > kMaxUniformBlock ||
      d.fragmentUniformSize > kMaxUniformBlock) {
    r->be->error = "a program draw's buffers are too large";
    return false;
  }
  // The back-end can only use textures it made itself; this refusal sets no error text.
  if (d.texture && d.texture->renderer != r) return false;
  return r->be->draw_program(p->impl, d);
}

}  // namespace ambervane
