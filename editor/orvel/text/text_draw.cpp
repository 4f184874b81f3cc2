// Drawing and measuring one line of text. Coordinates are logical pixels;
// glyphs are laid out and snapped in device pixels (size x scale) and the
// quads divided back by the scale, so with a scale of 2 they land on half
// logical pixels.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "orvel/core/temp_arena.h"
#include "orvel/render/renderer.h"
#include "orvel/text/glyph_stash.h"
#include "orvel/text/text.h"
#include "orvel/text/text_internal.h"
#include "orvel/text/text_vexa.h"

namespace orvel {

namespace {

// Font 0 means the default face; a font the rasteriser does not know is -1.
int resolve_font(const Text& t, Font font) {
  if (font == 0) font = t.default_font;
  if (!t.fs || font < 0 || font >= int(t.fs->fonts.size())) return -1;
  return font;
}

// The whole-pixel size the fallback path reports heights at.
float whole_px(float size, float scale) {
  float v = size * scale * 10.0f;
  if (!(v > 0)) return 0;
  if (v > 1e7f) v = 1e7f;
  return float(int(v) / 10);
}

Text* text_of(Renderer* r) { return r ? r->text : nullptr; }

// The atlas grew from (w0, h0): glyph quads already in the batch carry
// texture coordinates normalised to the old size. The frame will sample the
// new, larger image (the texels keep their pixel positions), so those quads
// are rescaled in place rather than showing the wrong texels for a frame.
void rescale_glyph_uvs(Renderer* r, size_t upto, int w0, int h0, int w1, int h1) {
  if (!r || !r->cur || w1 <= 0 || h1 <= 0) return;
  auto& vs = r->cur->batch.vertices;
  float sx = float(w0) / float(w1), sy = float(h0) / float(h1);
  upto = std::min(upto, vs.size());
  for (size_t i = 0; i < upto; i++)
    if (vs[i].kind == VERTEX_KIND_GLYPH) {
      vs[i].uv[0] *= sx;
      vs[i].uv[1] *= sy;
    }
}

}  // namespace

// Hands the rasteriser's changed rectangle to the text system and resets it.
void text_report_changes(Text& t) {
  Glyph_Stash& s = *t.fs;
  if (s.dirty[0] < s.dirty[2] && s.dirty[1] < s.dirty[3]) {
    float rect[4] = {s.dirty[0], s.dirty[1], s.dirty[2], s.dirty[3]};
    s.dirty[0] = float(s.width);
    s.dirty[1] = float(s.height);
    s.dirty[2] = s.dirty[3] = 0;
    text_on_update(t, rect);
  }
}

void batch_push_glyphs(Renderer* r, const Glyph_Quad* quads, size_t n, Color c) {
  if (!r || !r->cur || n == 0) return;
  Window_Target& t = *r->cur;
  auto& vs = t.batch.vertices;
  auto& is = t.batch.indices;
  const size_t v_at = vs.size(), i_at = is.size();
  // Grown once for the whole run and written in place: pushing corner by
  // corner costs several times the stores themselves, at tens of thousands
  // of glyphs a frame.
  vs.resize(v_at + 4 * n);
  is.resize(i_at + 6 * n);
  Vertex* v = vs.data() + v_at;
  uint32_t* ix = is.data() + i_at;
  const float alpha = c.a * t.alpha_multiplier;
  uint32_t base = uint32_t(v_at);
#if defined(__SSE2__)
  // A vertex is four 16-byte pieces: (x, y, red, green), (blue, alpha,
  // centre), (half size, radius, kind) and (u, v). Each is put together in a
  // register and stored whole.
  static_assert(offsetof(Vertex, pos) == 0 && offsetof(Vertex, color) == 8 && offsetof(Vertex, center) == 24 &&
                offsetof(Vertex, half_size) == 32 && offsetof(Vertex, radius) == 40 && offsetof(Vertex, kind) == 44 &&
                offsetof(Vertex, uv) == 48);
  const __m128 rg = _mm_setr_ps(0, 0, c.r, c.g);
  const __m128 ba = _mm_setr_ps(c.b, alpha, 0, 0);
  const __m128 rk = _mm_setr_ps(0, 0, 0, VERTEX_KIND_GLYPH);
  const __m128 half = _mm_set1_ps(0.5f);
  static_assert(sizeof(Glyph_Quad) == 32 && offsetof(Glyph_Quad, u0) == 16);
  for (size_t g = 0; g < n; g++, v += 4, ix += 6, base += 4) {
    // p = (x0, y0, x1, y1), t = (u0, v0, u1, v1); corner k takes its x and u
    // from the first or the second pair, its y and v likewise.
    const __m128 p = _mm_loadu_ps(&quads[g].x0), t = _mm_loadu_ps(&quads[g].u0);
    const __m128 p_hi = _mm_movehl_ps(p, p);
    const __m128 centre = _mm_mul_ps(_mm_add_ps(p, p_hi), half);
    const __m128 extent = _mm_mul_ps(_mm_sub_ps(p_hi, p), half);
    const __m128 second = _mm_movelh_ps(ba, centre);
    const __m128 third = _mm_or_ps(_mm_movelh_ps(extent, _mm_setzero_ps()), rk);
    float* o = reinterpret_cast<float*>(v);
    auto corner = [&](float* at, __m128 pos, __m128 uv) __attribute__((always_inline)) {
      _mm_storeu_ps(at, pos);
      _mm_storeu_ps(at + 4, second);
      _mm_storeu_ps(at + 8, third);
      _mm_storel_pi(reinterpret_cast<__m64*>(at + 12), uv);
    };
    corner(o, _mm_shuffle_ps(p, rg, _MM_SHUFFLE(3, 2, 1, 0)), t);
    corner(o + 14, _mm_shuffle_ps(p, rg, _MM_SHUFFLE(3, 2, 1, 2)), _mm_shuffle_ps(t, t, _MM_SHUFFLE(3, 3, 1, 2)));
    corner(o + 28, _mm_shuffle_ps(p, rg, _MM_SHUFFLE(3, 2, 3, 2)), _mm_movehl_ps(t, t));
    corner(o + 42, _mm_shuffle_ps(p, rg, _MM_SHUFFLE(3, 2, 3, 0)), _mm_shuffle_ps(t, t, _MM_SHUFFLE(3, 3, 3, 0)));
    const __m128i b4 = _mm_set1_epi32(int32_t(base));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ix), _mm_add_epi32(b4, _mm_setr_epi32(0, 1, 2, 0)));
    ix[4] = base + 2;
    ix[5] = base + 3;
  }
#else
  for (size_t g = 0; g < n; g++, v += 4, ix += 6, base += 4) {
    const Glyph_Quad& q = quads[g];
    const float px[4] = {q.x0, q.x1, q.x1, q.x0}, py[4] = {q.y0, q.y0, q.y1, q.y1};
    const float pu[4] = {q.u0, q.u1, q.u1, q.u0}, pv[4] = {q.v0, q.v0, q.v1, q.v1};
    for (int k = 0; k < 4; k++)
      v[k] = Vertex{{px[k], py[k]},
                    {c.r, c.g, c.b, alpha},
                    {(q.x0 + q.x1) * 0.5f, (q.y0 + q.y1) * 0.5f},
                    {(q.x1 - q.x0) * 0.5f, (q.y1 - q.y0) * 0.5f},
                    0,
                    VERTEX_KIND_GLYPH,
                    {pu[k], pv[k]}};
    const uint32_t order[6] = {0, 1, 2, 0, 2, 3};
    for (int k = 0; k < 6; k++) ix[k] = base + order[k];
  }
#endif
}

void batch_push_glyph(Renderer* r, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                      Color c) {
  const Glyph_Quad q{x0, y0, x1, y1, u0, v0, u1, v1};
  batch_push_glyphs(r, &q, 1, c);
}

void draw_text(Renderer* r, std::string_view text, float x, float y, Color color, float size, Font font) {
  Text* t = text_of(r);
  if (!t || !r->cur || text.empty()) return;
  if (t->vexa_state) {
    vexa_draw_text(r, *t, text, x, y, color, size, font);
    return;
  }
  int f = resolve_font(*t, font);
  if (f < 0) return;
  float scale = text_scale(r);
  std::string_view s = expand_tabs(text);
  Stash_Iter it;
  stash_iter_init(it, *t->fs, f, size * scale, x * scale, y * scale, s);
  float inv = 1.0f / scale;
  int w0 = t->fs->width, h0 = t->fs->height;
  while (stash_iter_next(it)) {
    if (t->fs->width != w0 || t->fs->height != h0) {
      rescale_glyph_uvs(r, r->cur->batch.vertices.size(), w0, h0, t->fs->width, t->fs->height);
      w0 = t->fs->width;
      h0 = t->fs->height;
    }
    if (!it.has_quad) continue;
    const Stash_Quad& q = it.quad;
    batch_push_glyph(r, q.x0 * inv, q.y0 * inv, q.x1 * inv, q.y1 * inv, q.s0, q.t0, q.s1, q.t1, color);
  }
  text_report_changes(*t);
}

Text_Size text_measure(Text& t, float scale, std::string_view text, float size, Font font) {
  if (t.vexa_state) return vexa_measure(t, scale, text, size, font);
  int f = resolve_font(t, font);
  if (f < 0) return {};
  if (!(scale > 0)) scale = 1;
  std::string_view s = expand_tabs(text);
  float w = s.empty() ? 0 : stash_text_width(*t.fs, f, size * scale, s);
  float h = whole_px(size, scale) * t.fs->fonts[f].lineh;
  text_report_changes(t);
  return {w / scale, h / scale};
}

Text_Size measure_text(Renderer* r, std::string_view text, float size, Font font) {
  Text* t = text_of(r);
  if (!t) return {};
  float scale = text_scale(r);
  if (!r->cur || !r->cur->frame_valid) {
    int w0 = t->fs ? t->fs->width : 0, h0 = t->fs ? t->fs->height : 0;
    Text_Size res = text_measure(*t, scale, text, size, font);
    if (t->fs && (t->fs->width != w0 || t->fs->height != h0))
      rescale_glyph_uvs(r, SIZE_MAX, w0, h0, t->fs->width, t->fs->height);
    return res;
  }
  if (!t->measure_cache) t->measure_cache = new Measure_Cache();
  Measure_Cache& mc = *t->measure_cache;
  if (mc.target != r->cur || mc.frame != r->cur->frame_begun) {
    mc.map.clear();
    mc.target = r->cur;
    mc.frame = r->cur->frame_begun;
  }
  Measure_Key key{text, size, scale, font};
  auto it = mc.map.find(key);
  if (it != mc.map.end()) return it->second;
  int w0 = t->fs ? t->fs->width : 0, h0 = t->fs ? t->fs->height : 0;
  Text_Size res = text_measure(*t, scale, text, size, font);
  if (t->fs && (t->fs->width != w0 || t->fs->height != h0))
    rescale_glyph_uvs(r, SIZE_MAX, w0, h0, t->fs->width, t->fs->height);
  key.text = temp_string(text);
  mc.map.emplace(key, res);
  return res;
}

float text_ascent_at(Text& t, float scale, float size, Font font) {
  if (t.vexa_state) return vexa_ascent(t, size, font);
  int f = resolve_font(t, font);
  if (f < 0) return 0;
  if (!(scale > 0)) scale = 1;
  return whole_px(size, scale) * t.fs->fonts[f].ascender / scale;
}

float text_ascent(Renderer* r, float size, Font font) {
  Text* t = text_of(r);
  if (!t) return 0;
  return text_ascent_at(*t, text_scale(r), size, font);
}

void text_line_advances_into(Text& t, float scale, std::string_view text, float size, Font font, std::span<float> out) {
  // out has len(text) + 1 entries.
  std::fill(out.begin(), out.end(), 0.0f);
  if (text.empty() || out.size() < text.size() + 1) return;
  int f = t.vexa_state ? 0 : resolve_font(t, font);
  if (f < 0) return;
  if (!(scale > 0)) scale = 1;
  if (std::memchr(text.data(), '\t', text.size())) {
    // Offsets of the expanded text mapped back: a tab stands for four bytes.
    std::string_view ex = expand_tabs(text);
    float* tmp = temp_array<float>(ex.size() + 1);
    text_line_advances_into(t, scale, ex, size, font, {tmp, ex.size() + 1});
    size_t j = 0;
    for (size_t i = 0; i <= text.size(); i++) {
      out[i] = tmp[std::min(j, ex.size())];
      if (i < text.size()) j += text[i] == '\t' ? 4 : 1;
    }
    return;
  }
  if (t.vexa_state) {
    vexa_line_advances(t, scale, text, size, font, out);
    return;
  }
  Stash_Iter it;
  stash_iter_init(it, *t.fs, f, size * scale, 0, 0, text);
  float inv = 1.0f / scale;
  while (stash_iter_next(it))
    if (it.byte <= text.size()) out[it.byte] = it.x_before * inv;
  out[text.size()] = it.x * inv;
  // Bytes inside a character take the character's start offset.
  for (size_t i = 1; i < out.size(); i++)
    if (out[i] == 0) out[i] = out[i - 1];
  text_report_changes(t);
}

std::span<float> text_line_advances(Renderer* r, std::string_view text, float size, Font font) {
  float* out = temp_array<float>(text.size() + 1);
  std::span<float> res(out, text.size() + 1);
  Text* t = text_of(r);
  if (!t) {
    std::fill(res.begin(), res.end(), 0.0f);
    return res;
  }
  int w0 = t->fs ? t->fs->width : 0, h0 = t->fs ? t->fs->height : 0;
  text_line_advances_into(*t, text_scale(r), text, size, font, res);
  if (t->fs && (t->fs->width != w0 || t->fs->height != h0))
    rescale_glyph_uvs(r, SIZE_MAX, w0, h0, t->fs->width, t->fs->height);
  return res;
}

float styled_width(Renderer* r, std::string_view text, int start, int end, std::span<const Text_Style> styles,
                   Font base_font, float base_size) {
  int n = int(text.size());
  start = std::clamp(start, 0, n);
  end = std::clamp(end, 0, n);
  if (start >= end) return 0;
  if (styles.empty()) return measure_text(r, text.substr(start, end - start), base_size, base_font).w;
  Text* t = text_of(r);
  float width = 0;
  int pos = start;
  while (pos < end) {
    const Text_Style* st = nullptr;
    for (const Text_Style& s : styles)
      if (s.start <= pos && pos < s.end) {
        st = &s;
        break;
      }
    Font font = base_font;
    float size = base_size;
    if (st) {
      if (st->font != 0)
        font = st->font;
      else if (t && st->weight == Text_Weight::Bold)
        font = st->italic ? t->bold_italic_font : t->bold_font;
      else if (t && st->italic)
        font = t->italic_font;
      if (st->size > 0) size = st->size;
    }
    int next = end;
    for (const Text_Style& s : styles) {
      if (s.start > pos && s.start < next) next = s.start;
      if (s.end > pos && s.end < next) next = s.end;
    }
    width += measure_text(r, text.substr(pos, next - pos), size, font).w;
    pos = next;
  }
  return width;
}

}  // namespace orvel
