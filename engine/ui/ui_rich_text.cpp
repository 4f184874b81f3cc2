// Rich text: colour and size tags read from a control's text, and the runs
// of text they give, wrapped into lines at word boundaries and placed in
// visual order (right-to-left words read from the right).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <unordered_map>

#include "engine/canvas/frame_arena.h"
#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/formats/text_forms.h"
#include "engine/render/ttf_runs.h"
#include "engine/text/localization.h"
#include "engine/text/text_draw.h"
#include "engine/ui/ui_controls.h"

namespace ambervane {

namespace {

bool isBlank(char ch) { return ch == ' ' || ch == '\t'; }

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool hexColor(std::string_view v, Color* out) {
  if ((v.size() != 7 && v.size() != 9) || v[0] != '#') return false;
  for (size_t i = 1; i < v.size(); i++)
    if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return false;
  return ParseColor(v, *out);
}

struct Flow {
  RichMeasure measure;
  void* user;
  float base, wrap;
  RichLayout* out;
  std::vector<Color> colours;
  std::vector<float> sizes;
  float x = 0, top = 0, lineH = 0, widest = 0;
  size_t lineFirst = 0;

  float size() const { return sizes.empty() ? base : sizes.back(); }
  Color colour() const { return colours.empty() ? Color{0, 0, 0, 0} : colours.back(); }

  // The line's words in visual order: right-to-left words read from the
  // right, and a right-to-left line ends at the right of the wrap width.
  void orderLine() {
    size_t n = out->runs.size() - lineFirst;
    if (n == 0) return;
    std::string line;
    std::vector<std::pair<uint32_t, uint32_t>> pieces;
    for (size_t i = lineFirst; i < out->runs.size(); i++) {
      pieces.push_back({uint32_t(line.size()), uint32_t(line.size() + out->runs[i].text.size())});
      line += out->runs[i].text;
    }
    std::vector<uint32_t> order;
    bool rtl = TextLine_VisualOrder(line, pieces, order);
    bool moved = rtl && wrap > 0 && x < wrap;
    for (size_t k = 0; k < n && !moved; k++) moved = order[k] != k;
    if (!moved) return;
    std::vector<float> widths(n);
    for (size_t k = 0; k < n; k++)
      widths[k] = (k + 1 < n ? out->runs[lineFirst + k + 1].position.x : x) - out->runs[lineFirst + k].position.x;
    float at = rtl && wrap > 0 && x < wrap ? wrap - x : 0;
    for (uint32_t k : order) {
      out->runs[lineFirst + k].position.x = at;
      at += widths[k];
    }
  }

  void finishLine() {
    float h = lineH > 0 ? lineH : 1.25f * size();
    for (size_t i = lineFirst; i < out->runs.size(); i++) out->runs[i].position.y = top + h - 1.25f * out->runs[i].size;
    orderLine();
    widest = std::max(widest, x);
    top += h;
    x = 0;
    lineH = 0;
    lineFirst = out->runs.size();
  }

  // A tag of the markup: applies it and returns true; false for other text.
  bool tag(std::string_view t) {
    if (t == "/color") {
      if (!colours.empty()) colours.pop_back();
      return true;
    }
    if (t == "/size") {
      if (!sizes.empty()) sizes.pop_back();
      return true;
    }
    if (t.substr(0, 6) == "color=") {
      Color c{0, 0, 0, 0};
      if (!hexColor(trimBlanks(t.substr(6)), &c)) c = Color{0, 0, 0, 0};
      colours.push_back(c);
      return true;
    }
    if (t.substr(0, 5) == "size=") {
      float v;
      // Sizes from text are clamped at use, so a huge tag cannot ask the font
      // for an absurd size.
      if (!Text_ParseF32(trimBlanks(t.substr(5)), v) || std::isnan(v)) v = base;
      sizes.push_back(std::clamp(v, 1.0f, kUIMaxTextSize));
      return true;
    }
    return false;
  }

  void segment(std::string_view seg) {
    size_t end = seg.size();
    while (end > 0 && isBlank(seg[end - 1])) end--;
    float s = size();
    float w = measure(seg, s, user);
    float wTrim = end == seg.size() ? w : measure(seg.substr(0, end), s, user);
    if (wrap > 0 && x > 0 && x + wTrim > wrap) finishLine();
    out->runs.push_back(RichRun{seg, {x, top}, s, colour()});
    x += w;
    lineH = std::max(lineH, 1.25f * s);
  }
};

// Widths of segments already measured, by font, size and text: a rich text
// is laid out again every frame, and its words rarely change. Bounded: the
// table is emptied when it grows past its limit.
struct WidthCache {
  ResourceManager* manager = nullptr;
  std::unordered_map<std::string, float> widths;
  std::string key;
};
thread_local WidthCache widthCache;
constexpr size_t kWidthCacheLimit = 1 << 16;

float fontMeasure(std::string_view text, float size, void* user) {
  auto* args = static_cast<std::pair<ResourceManager*, std::string_view>*>(user);
  WidthCache& c = widthCache;
  // Another resource manager may load other fonts under the same names.
  if (c.manager != args->first || c.widths.size() > kWidthCacheLimit) {
    c.widths.clear();
    c.manager = args->first;
  }
  c.key.assign(args->second);
  c.key += '\0';
  c.key.append(reinterpret_cast<const char*>(&size), sizeof size);
  c.key.append(text);
  if (auto it = c.widths.find(c.key); it != c.widths.end()) return it->second;
  float w = MeasureText(args->first, text, args->second, size, FrameArena_ThisThread()).x;
  c.widths.emplace(c.key, w);
  return w;
}

}  // namespace

void richLayoutText(std::string_view text, RichMeasure measure, void* user, float baseSize, float wrapWidth,
                    RichLayout* out) {
  out->runs.clear();
  out->size = {};
  Flow f{measure, user, std::clamp(std::isnan(baseSize) ? 1.0f : baseSize, 1.0f, kUIMaxTextSize), wrapWidth, out,
         {},      {}};
  size_t i = 0, n = text.size();
  while (i < n) {
    char ch = text[i];
    if (ch == '[') {
      size_t close = text.find(']', i + 1);
      if (close != std::string_view::npos && f.tag(text.substr(i + 1, close - i - 1))) {
        i = close + 1;
        continue;
      }
      f.segment(text.substr(i, 1));
      i++;
      continue;
    }
    if (ch == '\n') {
      f.finishLine();
      i++;
      continue;
    }
    size_t j = i;
    if (isBlank(ch)) {
      while (j < n && isBlank(text[j])) j++;
    } else {
      while (j < n && !isBlank(text[j]) && text[j] != '\n' && text[j] != '[') j++;
      while (j < n && isBlank(text[j])) j++;
    }
    f.segment(text.substr(i, j - i));
    i = j;
  }
  if (f.x != 0 || f.lineFirst < out->runs.size()) f.finishLine();
  out->size = {wrapWidth > 0 ? wrapWidth : f.widest, f.top};
}

void richLayout(const UIControl* c, ResourceManager* m, std::string_view font, float baseSize, float wrapWidth,
                RichLayout* out) {
  Game* game = c->node.scene ? c->node.scene->game : nullptr;
  out->runs.clear();
  out->size = {};
  if (!m) return;
  out->source = Tr_Text(c->text, game);
  std::pair<ResourceManager*, std::string_view> args{m, font};
  richLayoutText(out->source, fontMeasure, &args, baseSize, wrapWidth, out);
}

}  // namespace ambervane
