// Paragraph layout: itemize, shape, break, wrap and reorder.
#include "vexa/layout/layout.h"

#include <algorithm>

#include "vexa/bidi/paragraph.h"
#include "vexa/font.h"
#include "vexa/itemize/script.h"
#include "vexa/linebreak/line_break.h"
#include "vexa/shape/cache.h"
#include "vexa/unicode/utf8.h"

namespace vexa {

namespace {

struct Text_Run {
  const Font* font;
  size_t start, end;
  uint32_t script;
};

// Index of the first code point whose offset is not below `byte`.
size_t cp_at(std::span<const int> offsets, uint32_t byte) {
  return size_t(
      std::lower_bound(offsets.begin(), offsets.end(), int64_t(byte), [](int a, int64_t b) { return int64_t(a) < b; }) -
      offsets.begin());
}

void reorder_line(std::vector<Layout_Glyph>& g) {
  thread_local std::vector<uint8_t> levels;
  thread_local std::vector<uint32_t> order;
  thread_local std::vector<Layout_Glyph> moved;
  levels.resize(g.size());
  bool any_odd = false;
  for (size_t i = 0; i < g.size(); i++) {
    levels[i] = g[i].level;
    any_odd |= (g[i].level & 1) != 0;
  }
  if (!any_odd) return;
  visual_order(levels, order);
  moved.assign(g.begin(), g.end());
  for (size_t i = 0; i < g.size(); i++) g[i] = moved[order[i]];
}

}  // namespace

void wrap_glyphs(std::span<const Layout_Glyph> glyphs, std::span<const int> offsets, std::span<const uint8_t> allowed,
                 std::span<const uint8_t> required, float max_width, std::vector<Line_Range>& out) {
  size_t n = glyphs.size();
  size_t cps = offsets.size();
  if (n == 0) return;
  // Cluster groups: a boundary before glyph g only when every cluster before
  // it is below every cluster from g on, so reordered or multi-glyph
  // clusters are never split and each group starts at its lowest cluster.
  thread_local std::vector<uint32_t> suffix_min;
  suffix_min.resize(n + 1);
  suffix_min[n] = UINT32_MAX;
  for (size_t i = n; i-- > 0;) suffix_min[i] = std::min(suffix_min[i + 1], glyphs[i].cluster);
  size_t s = 0;  // line start
  long b = -1;   // last group end where a break may come
  float w = 0;   // width since s
  uint32_t prefix_max = 0;
  size_t g = 0;
  while (g < n) {
    // The group [g, e).
    size_t e = g;
    prefix_max = glyphs[g].cluster;
    float a = 0;
    do {
      prefix_max = std::max(prefix_max, glyphs[e].cluster);
      a += glyphs[e].x_advance;
      e++;
    } while (e < n && prefix_max >= suffix_min[e]);
    size_t i = cp_at(offsets, suffix_min[g]);  // the group's first code point
    if (i > 0 && i < cps && required[i] && g > s) {
      out.push_back({s, g});
      b = -1;
      w = 0;
      s = g;
    }
    if (max_width > 0 && w + a > max_width && g > s) {
      size_t c = (b > long(s)) ? size_t(b) : g;
      out.push_back({s, c});
      b = -1;
      w = 0;
      for (size_t k = c; k < g; k++) w += glyphs[k].x_advance;
      s = c;
    }
    // A break may follow this group when one is allowed before the next
    // group's first code point.
    if (e < n) {
      size_t next = cp_at(offsets, suffix_min[e]);
      if (next < cps && (allowed[next] || required[next])) b = long(e);
    }
    w += a;
    g = e;
  }
  out.push_back({s, n});
}

Layout_Status layout_paragraph(std::string_view text, const Layout_Options& opt, Cache& cache,
                               std::vector<Layout_Line>& lines) {
  lines.clear();
  if (opt.fonts.empty() || !(opt.size > 0) || !opt.fonts[0]) return Layout_Bad_Options;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text.data());
  // Code points and their offsets, decoded once.
  thread_local std::vector<int32_t> cps;
  thread_local std::vector<int> offsets;
  cps.clear();
  offsets.clear();
  for (size_t i = 0; i < text.size();) {
    const Utf8_Decoded d = utf8_decode(bytes + i, text.size() - i);
    cps.push_back(d.cp);
    offsets.push_back(int(i));
    i += size_t(d.width);
  }
  size_t ncp = cps.size();
  // Paragraph direction and levels.
  thread_local Paragraph_Levels para;
  paragraph_levels(cps, opt.direction, para);
  const bool resolve = para.resolved;
  const std::vector<uint8_t>& levels = para.levels;
  // Runs of one font and one script.
  thread_local std::vector<Text_Run> runs;
  runs.clear();
  thread_local std::vector<uint32_t> scripts;
  inherited_scripts(cps, scripts);
  for (size_t k = 0; k < ncp; k++) {
    int32_t cp = cps[k];
    const Font* font = opt.fonts[0];
    for (const Font* f : opt.fonts)
      if (f && parse::cmap_lookup(f->_cmap, uint32_t(cp)) != 0) {
        font = f;
        break;
      }
    uint32_t sc = scripts[k];
    if (!runs.empty() && runs.back().font == font && runs.back().script == sc) continue;
    if (!runs.empty()) runs.back().end = size_t(offsets[k]);
    runs.push_back({font, size_t(offsets[k]), 0, sc});
  }
  if (!runs.empty()) runs.back().end = text.size();
  // Shaping.
  thread_local std::vector<Layout_Glyph> all;
  all.clear();
  uint8_t base_level = para.base_level();
  for (const Text_Run& r : runs) {
    std::span<const shape::Shaped_Glyph> sg =
        shape_text_cached(*r.font, text.substr(r.start, r.end - r.start), cache, shape::shaping_script_tag(r.script),
                          opt.features, opt.size);
    for (const shape::Shaped_Glyph& s : sg) {
      Layout_Glyph g;
      g.font = r.font;
      g.glyph_id = s.glyph_id;
      g.cluster = uint32_t(r.start + s.cluster);
      g.x_advance = s.x_advance;
      g.y_advance = s.y_advance;
      g.x_offset = s.x_offset;
      g.y_offset = -s.y_offset;  // the framework draws with y downwards
      if (resolve) {
        size_t i = cp_at(offsets, g.cluster);
        g.level = i < levels.size() ? levels[i] : base_level;
      }
      all.push_back(g);
    }
  }
  // Metrics.
  float ascent = 0, height = 0;
  for (const Font* f : opt.fonts) {
    if (!f || !f->units_per_em) continue;
    float scale = opt.size / float(f->units_per_em);
    ascent = std::max(ascent, f->ascent * scale);
    height = std::max(height, (f->ascent - f->descent + f->line_gap) * scale);
  }
  if (all.empty()) {
    lines.push_back(Layout_Line{{}, 0, height, ascent});
    return Layout_Ok;
  }
  // Breaks and wrapping.
  thread_local std::vector<uint8_t> allowed, required;
  allowed.assign(ncp, 0);
  required.assign(ncp, 0);
  if (ncp) find_line_breaks(cps.data(), ncp, allowed.data(), required.data());
  thread_local std::vector<Line_Range> ranges;
  ranges.clear();
  wrap_glyphs(all, offsets, allowed, required, opt.max_width, ranges);
  lines.reserve(ranges.size());
  for (const Line_Range& lr : ranges) {
    Layout_Line line;
    line.glyphs.assign(all.begin() + long(lr.start), all.begin() + long(lr.end));
    reorder_line(line.glyphs);
    for (const Layout_Glyph& g : line.glyphs) line.width += g.x_advance;
    line.height = height;
    line.ascent = ascent;
    lines.push_back(std::move(line));
  }
  return Layout_Ok;
}

}  // namespace vexa
