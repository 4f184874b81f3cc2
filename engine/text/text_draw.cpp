// Text drawing: glyph-font quads batched per atlas page (snapped to whole
// pixels for bitmap fonts under scale-only transforms), TrueType text through
// the renderer text engine at the transform's scale.
#include "engine/text/text_draw.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/utf8.h"
#include "engine/canvas/primitives.h"
#include "engine/canvas/texture_draw.h"
#include "engine/resources/resource_manager.h"
#include "engine/shader/shader_bundle.h"
#include "engine/text/glyph_font.h"
#include "engine/render/text_breaks.h"
#include "engine/render/ttf_text.h"

namespace ambervane {

namespace {

// Both hooks are per thread and off while null, so an object set on one thread sees only the text
// drawn on that thread.
thread_local GlyphTextProbe* probe = nullptr;
thread_local DrawnTextLog* drawnLog = nullptr;

// The characters a string put into the picture: those the font draws, and
// for each it lacks `lacking` (a glyph font draws nothing there, TrueType
// its hollow box). Spaces and line breaks stay as they are.
template <class Has>
std::string drawnCharacters(std::string_view text, Has has, std::string_view lacking) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    Utf8_Decoded d = utf8_decode(text, i);
    // Spaces and control characters are kept before the font is asked, so a line break survives
    // even in a font with no glyph for it.
    if (d.cp == ' ' || utf8_is_control(d.cp) || has(d.cp))
      out.append(text.substr(i, size_t(d.width)));
    else
      out.append(lacking);
    i += size_t(d.width);
  }
  return out;
}

// Adds a string drawn over `rect` (target pixels) to the log, cut to the
// log's bounds and the renderer's clip rectangle; nothing when none of it
// is left.
void logDrawn(Renderer* r, std::string text, SDL_FRect rect) {
  DrawnTextLog* log = drawnLog;
  if (!log || log->texts.size() >= log->limit) return;
  // Intersects `rect` with a box in place. For example, x 10 with width 50 cut to a box from 0 to
  // 40 leaves x 10 with width 30. Boxes that don't meet give a width or height of 0, which the
  // check after both cuts drops.
  auto cut = [&](SDL_FRect b) {
    float x0 = std::max(rect.x, b.x), y0 = std::max(rect.y, b.y);
    float x1 = std::min(rect.x + rect.w, b.x + b.w), y1 = std::min(rect.y + rect.h, b.y + b.h);
    rect = SDL_FRect{x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
  };
  cut(log->bounds);
  SDL_Rect clip;
  if (r && GetRenderClipRect(r, &clip)) cut(SDL_FRect{float(clip.x), float(clip.y), float(clip.w), float(clip.h)});
  if (!(rect.w > 0 && rect.h > 0)) return;
  log->texts.push_back(DrawnText{std::move(text), rect, log->owner});
}

// Nearest, halves away from zero.
float roundPx(float v) { return std::round(v); }

void drawGlyphFont(ResourceManager* m, GlyphFont* font, std::string_view text, SDL_Color color, Vec2 position,
                   float size, float wrap_width, FrameArena& ctx) {
  FontLayoutResult lay = fontLayout(font, text, size, wrap_width);
  if (lay.quads.empty()) return;
  DrawState& s = DrawState_Get();
  SDL_Color c = TintColor(color, s.tint);
  FColor fc{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
  const Transform2D& t = s.transform;
  // Whole-pixel rounding is kept to transforms without off-axis terms; under rotation or shear,
  // rounding each corner on its own would bend the quads.
  bool snap = !font->msdf && t.x.y == 0 && t.y.x == 0;
  Renderer* r = m->renderer;
  if (drawnLog) {
    // The box of the glyphs that have a picture, in target pixels.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    // Skips the same quads the drawing loop leaves out (an empty size, or a page that is out of
    // range or null), so invisible glyphs don't widen the logged box. If none remain, the start
    // values stay inverted and nothing is logged.
    for (const GlyphQuad& q : lay.quads) {
      if (!(q.size.x > 0 && q.size.y > 0) || q.page < 0 || size_t(q.page) >= font->pages.size() ||
          !font->pages[size_t(q.page)])
        continue;
      float x = position.x + q.pos.x + q.offset.x, y = position.y + q.pos.y + q.offset.y;
      for (SDL_FPoint corner : {SDL_FPoint{x, y}, SDL_FPoint{x + q.size.x, y + q.size.y}}) {
        SDL_FPoint p = Canvas_MapPoint(t, corner);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
      }
    }
    if (x0 < x1 && y0 < y1)
      logDrawn(r,
               drawnCharacters(
                   text, [&](int32_t cp) { return font->glyphs.contains(uint32_t(cp)); }, ""),
               SDL_FRect{x0, y0, x1 - x0, y1 - y0});
  }
  // A geometry call takes one texture, so the quads are gathered again for each page, and a page
  // without visible quads costs no call.
  for (size_t page = 0; page < font->pages.size(); ++page) {
    Texture* tex = font->pages[page];
    if (!tex) continue;
    float tw = 0, th = 0;
    GetTextureSize(tex, &tw, &th);
    // The count sizes both arrays exactly. Its test must stay equal to the one in the filling
    // loop, or `k` could pass `n` and write beyond them.
    size_t n = 0;
    for (const GlyphQuad& q : lay.quads)
      if (q.page == (int)page && q.size.x > 0 && q.size.y > 0) ++n;
    if (n == 0) continue;
    Vertex* v = ctx.alloc<Vertex>(n * 4);
    int* idx = ctx.alloc<int>(n * 6);
    size_t k = 0;
    for (const GlyphQuad& q : lay.quads) {
      if (q.page != (int)page || !(q.size.x > 0 && q.size.y > 0)) continue;
      float x = position.x + q.pos.x + q.offset.x, y = position.y + q.pos.y + q.offset.y;
      SDL_FPoint corners[4] = {{x, y}, {x + q.size.x, y}, {x + q.size.x, y + q.size.y}, {x, y + q.size.y}};
      // Turns the source rectangle from texture pixels into 0 to 1 coordinates: x 64 with width 32
      // on a 256-wide page gives 0.25 to 0.375.
      float u0 = q.src.x / tw, v0 = q.src.y / th, u1 = (q.src.x + q.src.w) / tw, v1 = (q.src.y + q.src.h) / th;
      SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
      for (int i = 0; i < 4; ++i) {
        SDL_FPoint p = Canvas_MapPoint(t, corners[i]);
        // Corners are rounded after mapping, not the size, so a glyph's width can change by a
        // pixel: edges at 10.4 and 15.7 land on 10 and 16.
        if (snap) p = SDL_FPoint{roundPx(p.x), roundPx(p.y)};
        v[k * 4 + i] = Vertex{p, fc, uv[i]};
      }
      // Two triangles share the quad's first and third corners. The second quad (`k` = 1) starts
      // at vertex 4 and writes 4, 5, 6, 4, 6, 7 into indices 6 to 11.
      int b = (int)k * 4;
      int* o = idx + k * 6;
      o[0] = b, o[1] = b + 1, o[2] = b + 2, o[3] = b, o[4] = b + 2, o[5] = b + 3;
      ++k;
    }
    SetTextureBlendMode(tex, BlendMode_ToSDL(s.blend));
    GPURenderState* st = nullptr;
    // The font's own material wins over the one in the draw state, and it is given a time of 0
    // instead of the state's time.
    if (font->material)
      st = shaderMaterialState(font->material, r, tw, th, 0);
    else if (s.material && r)
      st = shaderMaterialState(s.material, r, tw, th, s.time);
    bool set = st && SetGPURenderState(r, st);
    // The probe gets the final corners, after mapping and snapping, four per glyph in the order
    // they are drawn.
    if (probe) {
      probe->pages.push_back((int)page);
      for (size_t i = 0; i < n * 4; ++i) probe->corners.push_back(v[i].position);
    }
    RenderGeometry(r, tex, v, (int)n * 4, idx, (int)n * 6);
    // Unbinds the shader state so that later draws don't inherit it.
    if (set) SetGPURenderState(r, nullptr);
  }
}

}  // namespace

// The pointer is kept, not a copy, so the caller must set null before the object goes away. The
// same holds for the log.
void GlyphText_SetProbe(GlyphTextProbe* p) { probe = p; }
void DrawnText_SetLog(DrawnTextLog* log) { drawnLog = log; }
DrawnTextLog* DrawnText_Log() { return drawnLog; }

void DrawTextWrapped(ResourceManager* m, std::string_view text, std::string_view font_path, SDL_Color color,
                     Vec2 position, float size, float wrap_width, FrameArena& ctx) {
  if (!m || text.empty()) return;
  if (GlyphFont* g = glyphFontFor(m, font_path)) {
    // `scratch` has to outlive the drawing call, as the cleaned text may be a view into it.
    std::string scratch;
    drawGlyphFont(m, g, GameText_Clean(text, scratch), color, position, size, wrap_width, ctx);
    return;
  }
  if (!m->textEngine) return;
  DrawState& s = DrawState_Get();
  if (!IsIdentity(s.transform)) {
    // TrueType text takes only a mapped position and one scale factor from the transform. At a
    // scale of 1.5, size 16 is rasterised at 24, and the wrap width grows alike so that lines
    // break at about the same places. The size never falls below 1 here.
    float k = Canvas_TransformScale(s.transform);
    size = std::max(std::round(size * k), 1.0f);
    SDL_FPoint p = Canvas_MapPoint(s.transform, {position.x, position.y});
    position = Vec2{p.x, p.y};
    wrap_width *= k;
  }
  // Past the manager's bound (a zoomed view) the picture is made at the
  // bound and drawn larger, so a zoom step never rasterises a huge line.
  float drawScale = 1;
  // With a limit of 128, size 320 gives a draw scale of 2.5, and a wrap width of 500 becomes 200
  // in raster units. A limit of 0 or less turns the bound off.
  if (m->textRasterLimit > 0 && size > m->textRasterLimit) {
    drawScale = size / m->textRasterLimit;
    size = m->textRasterLimit;
    wrap_width /= drawScale;
  }
  SDL_Color c = TintColor(color, s.tint);
  TTF_Font* font = m->loadFont(m, font_path, size);
  if (!font) return;
  TTF_Text* t = TTF_CreateText(m->textEngine, font, text.data(), text.size());
  if (!t) return;
  TTF_SetTextColor(t, c.r, c.g, c.b, c.a);
  // The cap keeps the conversion to int in range; a width of 0 or less sets no wrapping.
  if (wrap_width > 0) TTF_SetTextWrapWidth(t, (int)std::min(wrap_width, 1e6f));
  if (drawScale != 1) TTF_SetTextScale(t, drawScale);
  GPURenderState* st = s.material && m->renderer ? shaderMaterialState(s.material, m->renderer, 0, 0, s.time) : nullptr;
  bool set = st && SetGPURenderState(m->renderer, st);
  // Logged only when the draw succeeded. The text is measured at the raster size with the same
  // wrap width, then multiplied by the draw scale to get target pixels.
  if (TTF_DrawRendererText(t, position.x, position.y) && drawnLog) {
    int w = 0, h = 0;
    if (TTF_GetStringSizeWrapped(font, text.data(), text.size(), wrap_width > 0 ? int(std::min(wrap_width, 1e6f)) : 0,
                                 &w, &h))
      logDrawn(m->renderer,
               drawnCharacters(
                   text, [&](int32_t cp) { return TTF_GlyphIsProvided32(font, Uint32(cp)) != 0; }, "\uFFFD"),
               SDL_FRect{position.x, position.y, float(w) * drawScale, float(h) * drawScale});
  }
  if (set) SetGPURenderState(m->renderer, nullptr);
  TTF_DestroyText(t);
}

// Measures in untransformed units and without a wrap width, so only the text's own line breaks
// start new lines. Text drawn under a scale is rasterised at a rounded size, so its width may
// differ slightly from this one times the scale.
Vec2 MeasureText(ResourceManager* m, std::string_view text, std::string_view font_path, float size, FrameArena&) {
  if (!m || text.empty()) return {};
  if (GlyphFont* g = glyphFontFor(m, font_path)) {
    std::string scratch;
    FontLayoutResult lay = fontLayout(g, GameText_Clean(text, scratch), size, 0);
    return Vec2{lay.width, lay.height};
  }
  TTF_Font* font = m->loadFont(m, font_path, size);
  if (!font) return {};
  int w = 0, h = 0;
  if (!TTF_GetStringSizeWrapped(font, text.data(), text.size(), 0, &w, &h)) return {};
  return Vec2{(float)w, (float)h};
}

}  // namespace ambervane
