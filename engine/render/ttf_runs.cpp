// Game text as lines of runs over SDL2_ttf: itemizing by the text engine's
// bidi levels and scripts, wrapping at its break opportunities, measuring
// and drawing run by run in visual order.
#include "engine/render/ttf_runs.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "engine/render/renderer.h"
#include "vexa/bidi/bidi_class.h"
#include "vexa/bidi/paragraph.h"
#include "vexa/itemize/grapheme.h"
#include "vexa/itemize/script.h"
#include "vexa/linebreak/line_break.h"
#include "vexa/unicode/utf8.h"

namespace ambervane {

TtfShaping::TtfShaping(TTF_Font* font, uint32_t script, bool rtl) {
  if (!font || (script == 0 && !rtl)) return;
  font_ = font;
  if (script) {
    const char name[5] = {char(script >> 24), char(script >> 16), char(script >> 8), char(script), 0};
    TTF_SetFontScriptName(font, name);
  }
  if (rtl) TTF_SetFontDirection(font, TTF_DIRECTION_RTL);
}

TtfShaping::~TtfShaping() {
  if (!font_) return;
  // What a font has before any run names its script: HarfBuzz's unknown
  // script, left to right.
  TTF_SetFontScriptName(font_, "Zzzz");
  TTF_SetFontDirection(font_, TTF_DIRECTION_LTR);
}

namespace {

// Latin is shaped with no script named, as SDL2_ttf always shaped it:
// naming it turns on lookups some fonts keep under "latn" only (DejaVu Sans
// kerns "AVAWAY" then), and Latin text draws exactly as it did.
constexpr uint32_t kCommon = vexa::script_tag("Comn"), kInherited = vexa::script_tag("Zinh"),
                   kUnknown = vexa::script_tag("Zzzz"), kLatin = vexa::script_tag("Latn");

// One paragraph (text between line feeds), itemized.
struct Paragraph {
  std::vector<int32_t> cps;
  std::vector<uint32_t> offs;     // byte of each code point in the whole text, then the paragraph's end
  vexa::Paragraph_Levels levels;  // base direction from the first strong character
  std::vector<uint32_t> scripts;  // the script each code point is shaped with (0: none named)
  uint8_t level(size_t i) const { return levels.resolved ? levels.levels[i] : 0; }
};

void itemize(std::string_view text, uint32_t start, uint32_t end, Paragraph& p) {
  p.cps.clear();
  p.offs.clear();
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  for (uint32_t i = start; i < end;) {
    const vexa::Utf8_Decoded d = vexa::utf8_decode(bytes + i, end - i);
    p.cps.push_back(d.cp);
    p.offs.push_back(i);
    i += uint32_t(d.width);
  }
  p.offs.push_back(end);
  vexa::paragraph_levels(p.cps, 0, p.levels);
  vexa::inherited_scripts(p.cps, p.scripts);
  // Common characters that open the paragraph shape with the script that
  // follows them, so "(abc" or "1. שלום" is one run.
  size_t first = 0;
  while (first < p.scripts.size() && (p.scripts[first] == kCommon || p.scripts[first] == kInherited)) ++first;
  if (first < p.scripts.size())
    for (size_t k = 0; k < first; ++k) p.scripts[k] = p.scripts[first];
  for (uint32_t& s : p.scripts)
    if (s == kCommon || s == kInherited || s == kUnknown || s == kLatin) s = 0;
}

// Width of bytes [a, b) shaped as one run.
bool pieceWidth(TTF_Font* font, std::string_view text, uint32_t a, uint32_t b, uint32_t script, bool rtl, int* w) {
  *w = 0;
  if (a >= b) return true;
  std::string piece(text.substr(a, b - a));
  TtfShaping shaping(font, script, rtl);
  int h = 0;
  return TTF_SizeUTF8(font, piece.c_str(), w, &h) == 0;
}

// Calls f(i, j) for each maximal run of code points [i, j) within [from,
// to) of one level and one script, in logical order.
template <class F>
void forEachRun(const Paragraph& p, size_t from, size_t to, F&& f) {
  for (size_t k = from; k < to;) {
    size_t e = k + 1;
    while (e < to && p.level(e) == p.level(k) && p.scripts[e] == p.scripts[k]) ++e;
    f(k, e);
    k = e;
  }
}

struct Measure {
  TTF_Font* font;
  std::string_view text;
  const Paragraph& p;
  bool ok = true;
  // Width of code points [i, j) as the runs they make.
  int width(size_t i, size_t j) {
    int total = 0;
    forEachRun(p, i, j, [&](size_t a, size_t b) {
      int w = 0;
      ok = pieceWidth(font, text, p.offs[a], p.offs[b], p.scripts[a], p.level(a) & 1, &w) && ok;
      total += w;
    });
    return total;
  }
};

// The end of [a, e) without the white space that closes it.
size_t trimEnd(const Paragraph& p, size_t a, size_t e) {
  while (e > a && vexa::bidi_class_of(p.cps[e - 1]) == vexa::BC_WS) --e;
  return e;
}

// The end of the longest run of whole grapheme clusters from `a` (at least
// one) within [a, b) that fits `wrap`: where a word wider than the line is cut.
size_t cutBetweenClusters(Measure& m, std::string_view text, size_t a, size_t b, int wrap) {
  const Paragraph& p = m.p;
  std::vector<size_t> ends;  // code point index after each cluster
  vexa::Grapheme_Iterator it{text.substr(p.offs[a], p.offs[b] - p.offs[a]), 0};
  size_t s = 0, e = 0;
  while (vexa::grapheme_iter_next(it, s, e)) {
    uint32_t byte = p.offs[a] + uint32_t(e);
    ends.push_back(
        size_t(std::lower_bound(p.offs.begin() + long(a), p.offs.begin() + long(b) + 1, byte) - p.offs.begin()));
  }
  if (ends.empty()) return b;
  // Widths are measured from `a`: the search first doubles its reach until
  // it passes the line, so a very long word costs a few lines' worth per
  // line, not its whole length each time.
  size_t lo = 0, hi = 1;  // ends[lo] always kept
  while (hi < ends.size() && m.width(a, ends[hi]) <= wrap) {
    lo = hi;
    hi *= 2;
  }
  hi = std::min(hi, ends.size()) - 1;
  while (lo < hi) {
    size_t mid = (lo + hi + 1) / 2;
    if (m.width(a, ends[mid]) <= wrap)
      lo = mid;
    else
      hi = mid - 1;
  }
  return std::max(ends[lo], a + 1);
}

// Lines of a paragraph as code point ranges; each wrapped line without the
// white space it ends with.
void wrapParagraph(Measure& m, std::string_view text, int wrap, std::vector<std::pair<size_t, size_t>>& out) {
  const Paragraph& p = m.p;
  size_t n = p.cps.size();
  if (wrap <= 0 || n == 0) {
    out.push_back({0, n});
    return;
  }
  std::vector<uint8_t> allowed(n, 0), required(n, 0);
  vexa::find_line_breaks(p.cps.data(), n, allowed.data(), required.data());
  size_t ls = 0;
  while (ls < n) {
    size_t fit = ls;
    for (size_t b = ls + 1; b <= n; ++b) {
      if (b < n && !allowed[b]) continue;
      size_t e = trimEnd(p, ls, b);
      if (e > ls && m.width(ls, e) > wrap) break;
      fit = b;
    }
    if (fit == ls) {
      size_t b = ls + 1;
      while (b < n && !allowed[b]) ++b;
      fit = cutBetweenClusters(m, text, ls, b, wrap);
    }
    out.push_back({ls, trimEnd(p, ls, fit)});
    ls = fit;
  }
}

void layoutLine(Measure& m, size_t a, size_t b, TtfLine& line) {
  const Paragraph& p = m.p;
  line = TtfLine{};
  std::vector<uint8_t> levels;
  forEachRun(p, a, b, [&](size_t i, size_t j) {
    TtfRun r;
    r.start = p.offs[i];
    r.end = p.offs[j];
    r.script = p.scripts[i];
    r.rtl = p.level(i) & 1;
    if (!pieceWidth(m.font, m.text, r.start, r.end, r.script, r.rtl, &r.w)) m.ok = false;
    line.runs.push_back(r);
    levels.push_back(p.level(i));
  });
  std::vector<uint32_t> order;
  vexa::visual_order(levels, order);
  std::vector<TtfRun> visual;
  visual.reserve(order.size());
  int x = 0;
  for (uint32_t k : order) {
    TtfRun r = line.runs[k];
    r.x = x;
    x += r.w;
    visual.push_back(r);
  }
  line.runs = std::move(visual);
  line.width = x;
}

}  // namespace

bool TtfText_Layout(TTF_Font* font, std::string_view text, int wrap, TtfLayout& out) {
  out = TtfLayout{};
  if (!font) return false;
  // Paragraphs, itemized: the text is drawn whole when none needs its
  // levels and at most one script is named in all of it.
  std::vector<Paragraph> paras;
  std::vector<std::pair<uint32_t, uint32_t>> spans;
  bool whole = true;
  uint32_t script = 0;
  for (size_t start = 0;;) {
    size_t nl = text.find('\n', start);
    size_t end = nl == std::string_view::npos ? text.size() : nl;
    paras.emplace_back();
    spans.push_back({uint32_t(start), uint32_t(end)});
    Paragraph& p = paras.back();
    itemize(text, uint32_t(start), uint32_t(end), p);
    if (p.levels.resolved) whole = false;
    for (uint32_t s : p.scripts) {
      if (s == 0) continue;
      if (script == 0)
        script = s;
      else if (s != script)
        whole = false;
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  out.whole = whole;
  out.script = whole ? script : 0;
  if (whole) return true;
  bool ok = true;
  std::vector<bool> rtlLine;
  for (const Paragraph& p : paras) {
    Measure m{font, text, p};
    std::vector<std::pair<size_t, size_t>> ranges;
    wrapParagraph(m, text, wrap, ranges);
    for (auto [a, b] : ranges) {
      out.lines.emplace_back();
      layoutLine(m, a, b, out.lines.back());
      rtlLine.push_back(p.levels.rtl);
      out.width = std::max(out.width, out.lines.back().width);
    }
    ok = ok && m.ok;
  }
  // A right-to-left paragraph's lines end at the right of the block, which
  // is the wrap width when there is one (a text box) of a picture's size.
  bool anyRtl = std::find(rtlLine.begin(), rtlLine.end(), true) != rtlLine.end();
  if (anyRtl && wrap > 0 && wrap <= kMaxTextureSide) out.width = std::max(out.width, wrap);
  for (size_t i = 0; i < out.lines.size(); ++i)
    if (rtlLine[i]) out.lines[i].x = out.width - out.lines[i].width;
  out.height = int(out.lines.size()) * TTF_FontLineSkip(font);
  return ok;
}

bool TtfText_Size(TTF_Font* font, std::string_view text, int wrap, int* w, int* h) {
  *w = *h = 0;
  if (!font) return false;
  if (text.empty()) return true;
  TtfLayout lay;
  if (!TtfText_Layout(font, text, wrap, lay)) return false;
  if (!lay.whole) {
    *w = lay.width;
    *h = lay.height;
    return true;
  }
  TtfShaping shaping(font, lay.script, false);
  std::string s(text);
  if (wrap > 0) {
    SDL_Surface* surf = TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), SDL_Color{255, 255, 255, 255}, (Uint32)wrap);
    if (!surf) return false;
    *w = surf->w, *h = surf->h;
    SDL_FreeSurface(surf);
    return true;
  }
  // SDL2_ttf measures one line; lines are measured one by one and stacked.
  int lines = 0, widest = 0;
  size_t start = 0;
  while (start <= s.size()) {
    size_t nl = s.find('\n', start);
    std::string line = s.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    int lw = 0, lh = 0;
    if (!line.empty() && TTF_SizeUTF8(font, line.c_str(), &lw, &lh) != 0) return false;
    widest = std::max(widest, lw);
    ++lines;
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  *w = widest;
  *h = lines * TTF_FontLineSkip(font);
  return true;
}

namespace {

// `src` over `dst` at (x, y); both ARGB8888 with straight alpha in one
// colour, so only the coverage is combined.
void coverOver(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
  for (int row = 0; row < src->h; ++row) {
    int dy = y + row;
    if (dy < 0 || dy >= dst->h) continue;
    const auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + row * src->pitch);
    auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + dy * dst->pitch);
    for (int col = 0; col < src->w; ++col) {
      int dx = x + col;
      if (dx < 0 || dx >= dst->w) continue;
      uint32_t sa = s[col] >> 24;
      if (sa == 0) continue;
      uint32_t da = d[dx] >> 24;
      uint32_t a = sa + (da * (255 - sa) + 127) / 255;
      d[dx] = (a << 24) | (s[col] & 0xFFFFFFu);
    }
  }
}

}  // namespace

SDL_Surface* TtfText_Render(TTF_Font* font, std::string_view text, int wrap, SDL_Color color) {
  if (!font || text.empty()) return nullptr;
  TtfLayout lay;
  if (!TtfText_Layout(font, text, wrap, lay)) return nullptr;
  if (lay.whole) {
    TtfShaping shaping(font, lay.script, false);
    std::string s(text);
    return TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), color, wrap > 0 ? (Uint32)wrap : 0);
  }
  if (lay.width <= 0 || lay.lines.empty()) return nullptr;
  const int skip = TTF_FontLineSkip(font);
  const int height = (int(lay.lines.size()) - 1) * skip + TTF_FontHeight(font);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, lay.width, std::max(height, 1), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, color.r, color.g, color.b, 0));
  for (size_t i = 0; i < lay.lines.size(); ++i) {
    const TtfLine& line = lay.lines[i];
    for (const TtfRun& r : line.runs) {
      if (r.end <= r.start || r.w <= 0) continue;
      std::string piece(text.substr(r.start, r.end - r.start));
      SDL_Surface* s = nullptr;
      {
        TtfShaping shaping(font, r.script, r.rtl);
        s = TTF_RenderUTF8_Blended(font, piece.c_str(), color);
      }
      if (!s) continue;
      SDL_Surface* argb =
          s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      if (argb) coverOver(out, argb, line.x + r.x, int(i) * skip);
      if (argb && argb != s) SDL_FreeSurface(argb);
      SDL_FreeSurface(s);
    }
  }
  return out;
}

bool TextLine_VisualOrder(std::string_view line, std::span<const std::pair<uint32_t, uint32_t>> pieces,
                          std::vector<uint32_t>& order) {
  order.resize(pieces.size());
  std::iota(order.begin(), order.end(), 0u);
  // Text of ASCII only holds no right-to-left character.
  if (std::all_of(line.begin(), line.end(), [](char c) { return (unsigned char)c < 0x80; })) return false;
  Paragraph p;
  itemize(line, 0, uint32_t(line.size()), p);
  if (!p.levels.resolved) return false;
  std::vector<uint8_t> levels;
  levels.reserve(pieces.size());
  for (const auto& [start, end] : pieces) {
    size_t i = size_t(std::lower_bound(p.offs.begin(), p.offs.end() - 1, start) - p.offs.begin());
    levels.push_back(i < p.cps.size() ? p.level(i) : p.levels.base_level());
  }
  vexa::visual_order(levels, order);
  return p.levels.rtl;
}

}  // namespace ambervane
