// The shaping path: text laid out and shaped by the text engine, glyphs
// rasterised into its atlas pages and drawn from their GPU images. Alpha
// page 0 lives in the fallback atlas image (so it draws with the targets'
// default set); later alpha pages get images and sets of their own; colour
// pages are pinned image-cache entries.
#include "orvel/text/text_vexa.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "orvel/text/text_internal.h"

namespace orvel {

namespace {

// The em size for a text size measured from ascent to descent.
float em_size(const vexa::Font& f, float px) {
  float span = f.ascent - f.descent;
  if (f.units_per_em != 0 && span > 0) return px * float(f.units_per_em) / span;
  return px;
}

// floor for the pen positions of glyphs: the same result as std::floor,
// which without SSE4.1 is a long sequence, for every float (a value too
// large to have a fraction, or NaN, is its own floor).
inline float floor_of(float v) {
  if (!(std::fabs(v) < 8388608.0f)) return v;
  const float t = float(int32_t(v));
  return t > v ? t - 1.0f : t;
}

bool is_color_glyph(const vexa::Font* f, uint16_t gid) { return f && vexa::font_has_color_glyph(*f, gid); }

float glyph_advance(const vexa::Layout_Glyph& g) {
  return is_color_glyph(g.font, g.glyph_id) ? g.x_advance * 1.15f : g.x_advance;
}

int resolve(const Text& t, const Text_Vexa& s, Font font) {
  if (font == 0) font = t.default_font;
  if (font < 0 || size_t(font) >= s.fonts.size()) return -1;
  return font;
}

// Lays the text out with the font's stack; false when nothing came out.
bool layout(Text_Vexa& s, std::string_view text, Font font, float em) {
  vexa::Layout_Options o;
  o.fonts = text_vexa_stack(s, font);
  o.size = em;
  if (vexa::layout_paragraph(text, o, s.cache, s.lines) != vexa::Layout_Ok) return false;
  return !s.lines.empty();
}

// Lays the text out into `kept`: its width, and its glyphs when `glyphs`.
bool lay_out_kept(Text_Vexa& s, std::string_view text, Font font, float em, bool glyphs, Kept_Layout& kept) {
  if (!layout(s, text, font, em)) return false;
  kept.glyphs.clear();
  kept.width = 0;
  if (glyphs) {
    size_t n = 0;
    for (const vexa::Layout_Line& line : s.lines) n += line.glyphs.size();
    kept.glyphs.reserve(n);
  }
  for (const vexa::Layout_Line& line : s.lines) {
    float line_width = 0;
    for (const vexa::Layout_Glyph& g : line.glyphs) {
      Kept_Glyph k;
      k.font = g.font;
      k.glyph_id = g.glyph_id;
      k.x_offset = g.x_offset;
      k.y_offset = g.y_offset;
      k.x_advance = glyph_advance(g);
      k.y_advance = g.y_advance;
      if (glyphs) kept.glyphs.push_back(k);
      line_width += k.x_advance;
    }
    kept.width = std::max(kept.width, line_width);
  }
  kept.has_glyphs = glyphs;
  return true;
}

// The text's kept layout through the layout cache, with its glyphs when
// `glyphs` (else perhaps only its width); null when nothing came out.
Kept_Layout* layout_cached(Text_Vexa& s, std::string_view text, Font font, float em, bool glyphs) {
  Layout_Cache& c = s.layouts;
  c.key.assign(text);
  const int32_t f = font;
  c.key.append(reinterpret_cast<const char*>(&f), sizeof f);
  c.key.append(reinterpret_cast<const char*>(&em), sizeof em);
  if (auto it = c.current.find(c.key); it != c.current.end()) {
    Kept_Layout& kept = it->second;
    if (glyphs && !kept.has_glyphs && !lay_out_kept(s, text, font, em, true, kept)) return nullptr;
    return &kept;
  }
  Kept_Layout kept;
  if (auto it = c.previous.find(c.key); it != c.previous.end()) {
    kept = std::move(it->second);
    c.previous.erase(it);
    if (glyphs && !kept.has_glyphs && !lay_out_kept(s, text, font, em, true, kept)) return nullptr;
  } else if (!lay_out_kept(s, text, font, em, glyphs, kept)) {
    return nullptr;
  }
  if (c.current.size() >= Layout_Cache::kLayoutGeneration) {
    c.previous = std::move(c.current);
    c.current.clear();
  }
  return &c.current.emplace(c.key, std::move(kept)).first->second;
}

// The atlas slot of a glyph at an em size and phase, rasterised on first
// use; a glyph that cannot be rasterised gets the empty slot (and is tried
// again only by a later layout of its text).
const vexa::raster::Atlas_Slot* glyph_slot(Text_Vexa& s, const Kept_Glyph& g, uint32_t size_q, uint8_t subpx,
                                           float em) {
  Glyph_Key key{g.font, g.glyph_id, size_q, subpx};
  if (auto it = s.glyph_cache.find(key); it != s.glyph_cache.end()) return &it->second;
  vexa::raster::Atlas_Slot fresh;
  if (vexa::raster::raster_glyph(*g.font, g.glyph_id, subpx, s.atlas, fresh, em) != vexa::Glyph_Ok) return &s.no_slot;
  return &s.glyph_cache.emplace(key, fresh).first->second;
}

Vexa_Alpha_Page* ensure_alpha_page(Text_Vexa& s, Renderer* r, int page) {
  if (page <= 0 || !r || !r->device) return nullptr;
  if (s.alpha_pages.size() < size_t(page)) s.alpha_pages.resize(size_t(page));
  Vexa_Alpha_Page& p = s.alpha_pages[size_t(page) - 1];
  if (p.image) return &p;
  if (size_t(page) >= s.atlas.pages_alpha.size()) return nullptr;
  const auto& ap = s.atlas.pages_alpha[size_t(page)];
  if (!text_make_r8_image(r, ap.width, ap.height, "vexa alpha page", &p.image, &p.memory, &p.view)) {
    p = Vexa_Alpha_Page{};
    return nullptr;
  }
  VkResult res = vk_make_image_set(r, r->pipeline.dset_pool, p.view, &p.dset);
  if (res != VK_SUCCESS) {
    std::fprintf(stderr, "orvel: AllocateDescriptorSets (vexa alpha page): %s\n", vk_result_name(res));
    vkDestroyImageView(r->device, p.view, nullptr);
    vkDestroyImage(r->device, p.image, nullptr);
    vkFreeMemory(r->device, p.memory, nullptr);
    p = Vexa_Alpha_Page{};
    return nullptr;
  }
  p.w = ap.width;
  p.h = ap.height;
  return &p;
}

void clear_dirty(vexa::raster::Atlas_Page& p) {
  p.is_dirty = false;
  p.dirty_min[0] = p.dirty_min[1] = p.dirty_max[0] = p.dirty_max[1] = 0;
}

// A glyph from a colour page or an alpha page past the first, each with a
// descriptor set of its own.
void push_page_glyph(Text_Vexa& s, Renderer* r, const vexa::raster::Atlas_Slot& slot, Rect quad, Color color) {
  const float* uv = slot.uv_rect;
  if (slot.is_color) {
    int page = slot.page_index;
    if (size_t(page) >= s.atlas.pages_color.size()) return;
    auto& cp = s.atlas.pages_color[size_t(page)];
    bool was = size_t(page) < s.color_atlas_registered.size() && s.color_atlas_registered[size_t(page)];
    Image_Entry* e = text_color_page_entry(r, s.color_atlas_registered, page, cp.width, cp.height, cp.pixels, false);
    if (e && !was) clear_dirty(cp);
    if (e) {
      const float uv0[2] = {uv[0], uv[1]}, uv1[2] = {uv[2], uv[3]};
      const float white[4] = {1, 1, 1, 1};
      batch_push_image(r, e->dset, quad, uv0, uv1, white, 0);
    }
    return;
  }
  Vexa_Alpha_Page* p = ensure_alpha_page(s, r, slot.page_index);
  if (!p) return;
  Batch& b = r->cur->batch;
  Batch_Range cur;
  if (!b.ranges.empty()) std::copy(b.ranges.back().clip, b.ranges.back().clip + 4, cur.clip);
  uint32_t count = uint32_t(b.indices.size());
  if (!b.ranges.empty() && b.ranges.back().index_start == count) {
    b.ranges.back().bind_group = p->dset;
  } else {
    Batch_Range rg = cur;
    rg.index_start = count;
    rg.bind_group = p->dset;
    b.ranges.push_back(rg);
  }
  batch_push_glyph(r, quad.x, quad.y, quad.x + quad.w, quad.y + quad.h, uv[0], uv[1], uv[2], uv[3], color);
  Batch_Range back = cur;
  back.index_start = uint32_t(b.indices.size());
  back.bind_group = VK_NULL_HANDLE;
  b.ranges.push_back(back);
}

}  // namespace

Text_Vexa* text_vexa_make() {
  Text_Vexa* s = new Text_Vexa();
  vexa::cache_make(s->cache, 4096);
  s->atlas.page_w = s->atlas.page_h = 1024;
  s->fonts.reserve(8);
  return s;
}

void text_vexa_forget_layouts(Text_Vexa& s) {
  s.layouts.current.clear();
  s.layouts.previous.clear();
}

bool text_vexa_add_font(Text_Vexa& s, std::span<const uint8_t> bytes) {
  text_vexa_forget_layouts(s);
  auto f = std::make_unique<vexa::Font>();
  if (vexa::font_load(bytes, *f) != vexa::Parse_Error::None) {
    vexa::font_destroy(*f);
    return false;
  }
  s.fonts.push_back(std::move(f));
  return true;
}

std::span<const vexa::Font* const> text_vexa_stack(Text_Vexa& s, Font font) {
  s.stack_buf.resize(s.fallback_chain.size() + 1);
  s.stack_buf[0] = s.fonts[size_t(font) < s.fonts.size() ? size_t(font) : 0].get();
  for (size_t i = 0; i < s.fallback_chain.size(); i++) s.stack_buf[i + 1] = s.fonts[size_t(s.fallback_chain[i])].get();
  return s.stack_buf;
}

void text_vexa_release_gpu(Text_Vexa& s, Renderer* r) {
  if (!r || !r->device) return;
  for (Vexa_Alpha_Page& p : s.alpha_pages) {
    if (p.dset && r->pipeline.dset_pool) vkFreeDescriptorSets(r->device, r->pipeline.dset_pool, 1, &p.dset);
    if (p.view) vkDestroyImageView(r->device, p.view, nullptr);
    if (p.image) vkDestroyImage(r->device, p.image, nullptr);
    if (p.memory) vkFreeMemory(r->device, p.memory, nullptr);
    p = Vexa_Alpha_Page{};
  }
}

void text_vexa_free(Text_Vexa* s, Renderer* r) {
  if (!s) return;
  text_vexa_release_gpu(*s, r);
  vexa::cache_destroy(s->cache);
  for (auto& f : s->fonts) vexa::font_destroy(*f);
  delete s;
}

void vexa_draw_text(Renderer* r, Text& t, std::string_view text, float x, float y, Color color, float size, Font font) {
  Text_Vexa& s = *t.vexa_state;
  if (!r || !r->cur) return;
  std::string_view ex = expand_tabs(text);
  int f = resolve(t, s, font);
  if (f < 0 || ex.empty()) return;
  float scale = text_scale(r);
  float em = em_size(*s.fonts[size_t(f)], size * scale);
  Kept_Layout* kept = em > 0 ? layout_cached(s, ex, f, em, true) : nullptr;
  if (!kept || kept->glyphs.empty()) return;
  float pen_x = x * scale, pen_y = y * scale, inv = 1.0f / scale;
  float q = std::min(em * 4.0f, 4e9f);
  uint32_t size_q = uint32_t(q);
  // Glyphs on alpha page 0 (nearly all) gather here and go into the batch
  // together; any other glyph sends those before it first, so the order of
  // the quads stays the order of the glyphs.
  std::vector<Glyph_Quad>& plain = s.quads;
  plain.clear();
  auto send_plain = [&] {
    batch_push_glyphs(r, plain.data(), plain.size(), color);
    plain.clear();
  };
  for (Kept_Glyph& g : kept->glyphs) {
    float adv = g.x_advance;
    float gx = pen_x + g.x_offset;
    float gx_floor = floor_of(gx);
    int sub = int((gx - gx_floor) * 4);
    uint8_t subpx = uint8_t(sub >= 4 || sub < 0 ? 0 : sub);
    const vexa::raster::Atlas_Slot*& slot = g.slots[subpx];
    if (!slot) slot = glyph_slot(s, g, size_q, subpx, em);
    if (slot->px_size[0] > 0 && slot->px_size[1] > 0) {
      float left = floor_of(gx + slot->bearing[0]);
      float top = floor_of(pen_y + g.y_offset + slot->bearing[1]);
      Rect quad = {left * inv, top * inv, slot->px_size[0] * inv, slot->px_size[1] * inv};
      const float* uv = slot->uv_rect;
      if (!slot->is_color && slot->page_index == 0) {
        plain.push_back(Glyph_Quad{quad.x, quad.y, quad.x + quad.w, quad.y + quad.h, uv[0], uv[1], uv[2], uv[3]});
      } else {
        send_plain();
        push_page_glyph(s, r, *slot, quad, color);
      }
    }
    pen_x += adv;
    pen_y += g.y_advance;
  }
  send_plain();
}

Text_Size vexa_measure(Text& t, float scale, std::string_view text, float size, Font font) {
  Text_Vexa& s = *t.vexa_state;
  std::string_view ex = expand_tabs(text);
  int f = resolve(t, s, font);
  if (f < 0) return {};
  if (!(scale > 0)) scale = 1;
  const vexa::Font& vf = *s.fonts[size_t(f)];
  float px = size * scale;
  float span = vf.ascent - vf.descent;
  float h = vf.units_per_em != 0 && span > 0 ? px * (span + vf.line_gap) / span / scale : size;
  float w = 0;
  if (!ex.empty()) {
    // Through the layout cache: a text measured is usually drawn in the
    // same frame, and measured again in the next. Measuring keeps the
    // width; the draw keeps the glyphs.
    float em = em_size(vf, px);
    const Kept_Layout* kept = em > 0 ? layout_cached(s, ex, f, em, false) : nullptr;
    if (!kept) return {0, h};
    w = kept->width;
  }
  return {w / scale, h};
}

float vexa_ascent(Text& t, float size, Font font) {
  Text_Vexa& s = *t.vexa_state;
  int f = resolve(t, s, font);
  if (f < 0) return 0;
  const vexa::Font& vf = *s.fonts[size_t(f)];
  float span = vf.ascent - vf.descent;
  if (vf.units_per_em == 0 || !(span > 0)) return 0;
  return size * vf.ascent / span;
}

void vexa_line_advances(Text& t, float scale, std::string_view text, float size, Font font, std::span<float> out) {
  Text_Vexa& s = *t.vexa_state;
  int f = resolve(t, s, font);
  if (f < 0 || text.empty()) return;
  if (!(scale > 0)) scale = 1;
  float em = em_size(*s.fonts[size_t(f)], size * scale);
  if (!(em > 0) || !layout(s, text, f, em)) return;
  for (const auto& line : s.lines)
    for (const auto& g : line.glyphs)
      if (g.cluster < text.size()) out[g.cluster] += glyph_advance(g);
  // Running sum: every byte inside a cluster gets the offset of its end.
  float sum = 0;
  for (size_t i = 0; i <= text.size(); i++) {
    float v = out[i];
    out[i] = sum / scale;
    sum += v;
  }
}

void vexa_upload_dirty(Text& t, Renderer* r) {
  Text_Vexa& s = *t.vexa_state;
  for (size_t n = 0; n < s.atlas.pages_alpha.size(); n++) {
    auto& p = s.atlas.pages_alpha[n];
    if (!p.is_dirty) continue;
    uint32_t x0 = p.dirty_min[0], y0 = p.dirty_min[1], x1 = p.dirty_max[0], y1 = p.dirty_max[1];
    if (x0 < x1 && y1 > y0) {
      if (n == 0) {
        if (t.atlas_image && p.width <= t.atlas_w && p.height <= t.atlas_h) {
          VkImage img = reinterpret_cast<VkImage>(t.atlas_image);
          if (!t.atlas_uploaded) {
            // The whole page on the first upload, so no texel is undefined.
            if (vk_upload_r8(r, img, true, 0, 0, p.width, p.height, p.pixels, p.width)) t.atlas_uploaded = true;
          } else {
            vk_upload_r8(r, img, false, x0, y0, x1 - x0, y1 - y0, p.pixels, p.width);
          }
        }
      } else if (Vexa_Alpha_Page* gp = ensure_alpha_page(s, r, int(n))) {
        if (!gp->uploaded) {
          if (vk_upload_r8(r, gp->image, true, 0, 0, p.width, p.height, p.pixels, p.width)) gp->uploaded = true;
        } else {
          vk_upload_r8(r, gp->image, false, x0, y0, x1 - x0, y1 - y0, p.pixels, p.width);
        }
      }
    }
    clear_dirty(p);
  }
  for (size_t n = 0; n < s.atlas.pages_color.size(); n++) {
    auto& p = s.atlas.pages_color[n];
    if (!p.is_dirty) continue;
    text_color_page_entry(r, s.color_atlas_registered, int(n), p.width, p.height, p.pixels, true);
    clear_dirty(p);
  }
}

}  // namespace orvel
