// Glyph fonts: the BMFont reader (text and XML forms), BMFont and MSDF
// loading through the resource manager, and glyph layout with kerning and
// word wrapping.
#include "engine/text/glyph_font.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/text_lines.h"
#include "engine/core/join_path.h"
#include "engine/core/node.h"
#include "engine/core/log.h"
#include "engine/formats/file_read.h"
#include "engine/formats/text_forms.h"
#include "engine/formats/xml_read.h"
#include "engine/resources/pack.h"
#include "engine/resources/resource_manager.h"
#include "engine/shader/shader_bundle.h"

namespace ambervane {

namespace {

// Float attribute value; missing or unreadable is 0.
float num(std::string_view v) {
  float f = 0;
  // NaN has to stop here: std::clamp hands it through, and the integer cast in whole() would then
  // be undefined.
  if (!Text_ParseF32(Text_Trim(v), f) || std::isnan(f)) return 0;
  return f;
}

// The integer part of a float, clamped first so huge values stay defined.
int64_t whole(float f) { return (int64_t)std::clamp(f, -2147483648.0f, 2147483520.0f); }

// Both views borrow from the text line or the XML document being read, so an Attr must not outlive
// the handle() call it is built for. What handle() keeps, such as a page's file name, it copies.
struct Attr {
  std::string_view name, value;
};

// Both the text and the XML form end up here, one call per element, so the rules for values live
// in one place. An absent attribute reads as an empty view and hence as 0, and an element with
// another name is ignored.
void handle(std::string_view element, const std::vector<Attr>& attrs, BMFontData* d) {
  auto get = [&](std::string_view name) -> std::string_view {
    for (const Attr& a : attrs)
      if (a.name == name) return a.value;  // the first occurrence counts
    return {};
  };
  if (element == "info") {
    // The sign is dropped, so a size of -32 is stored as 32.
    d->size = std::fabs(num(get("size")));
  } else if (element == "common") {
    d->lineHeight = num(get("lineHeight"));
    d->base = num(get("base"));
  } else if (element == "page") {
    int64_t id = whole(num(get("id")));
    if (id < 0) return;
    if (id >= kBMFontMaxPages) {
      Log_Warn("BMFont page id {} is over the limit of {} pages: the page is left out", id, kBMFontMaxPages);
      return;
    }
    // Pages may come in any order. If id 2 comes first, the list grows to three entries, and 0 and
    // 1 stay empty names until their own elements fill them. The limit checked above bounds this
    // growth.
    if ((size_t)id >= d->pages.size()) d->pages.resize((size_t)id + 1);
    d->pages[(size_t)id] = std::string(get("file"));
  } else if (element == "char") {
    BMFontChar c;
    c.id = (uint32_t)std::clamp<int64_t>(whole(num(get("id"))), 0, 0x10FFFF);
    c.src = SDL_FRect{num(get("x")), num(get("y")), num(get("width")), num(get("height"))};
    c.offset = Vec2{num(get("xoffset")), num(get("yoffset"))};
    c.advance = num(get("xadvance"));
    // The list of pages holds at most kBMFontMaxPages entries, so both ends of this clamp, -1 and
    // the limit itself, are indexes that no page can have. A wild page number therefore never
    // turns into a valid one.
    c.page = (int)std::clamp<int64_t>(whole(num(get("page"))), -1, kBMFontMaxPages);
    d->glyphs.push_back(c);
  } else if (element == "kerning") {
    BMFontKerning k;
    k.first = (uint32_t)std::clamp<int64_t>(whole(num(get("first"))), 0, 0x10FFFF);
    k.second = (uint32_t)std::clamp<int64_t>(whole(num(get("second"))), 0, 0x10FFFF);
    k.amount = num(get("amount"));
    d->kernings.push_back(k);
  }
}

// Splits a line such as `page id=0 file="a b.png"` into the element name, up to the first space,
// and its name=value pairs. Each round cuts one pair off the front of `rest`, and the line ends
// where no '=' is left.
void textLine(std::string_view line, BMFontData* d) {
  size_t sp = line.find(' ');
  std::string_view name = line.substr(0, sp);
  std::string_view rest = sp == std::string_view::npos ? std::string_view{} : line.substr(sp);
  std::vector<Attr> attrs;
  while (true) {
    size_t i = 0;
    while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
    rest = rest.substr(i);
    size_t eq = rest.find('=');
    if (eq == std::string_view::npos) break;
    Attr a;
    a.name = Text_Trim(rest.substr(0, eq));
    rest = rest.substr(eq + 1);
    // A quoted value may hold spaces and '=' signs, so it runs to the next quotation mark. Without
    // a closing one it takes the rest of the line, which also ends the loop.
    if (!rest.empty() && rest[0] == '"') {
      size_t close = rest.find('"', 1);
      a.value = rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
      rest = close == std::string_view::npos ? std::string_view{} : rest.substr(close + 1);
    } else {
      size_t end = rest.find(' ');
      a.value = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    }
    attrs.push_back(a);
  }
  handle(name, attrs, d);
}

// Every element from `start` on (its following siblings too), in document
// order, without recursion: the readers let elements nest thousands deep.
void xmlWalk(pugi::xml_node start, BMFontData* d) {
  // The climb below stops at this parent, so the walk never leaves the subtree it was started in.
  const pugi::xml_node top = start.parent();
  std::vector<Attr> attrs;
  for (pugi::xml_node c = start; c;) {
    pugi::xml_node down;
    if (c.type() == pugi::node_element) {
      attrs.clear();
      for (pugi::xml_attribute a : c.attributes()) attrs.push_back({a.name(), a.value()});
      handle(c.name(), attrs, d);
      // Only elements are descended into. Text and comments leave `down` empty and the walk moves
      // on past them.
      down = c.first_child();
    }
    if (down) {
      c = down;
      continue;
    }
    // On to the next sibling of the node or of its nearest ancestor.
    while (!c.next_sibling() && c.parent() != top) c = c.parent();
    // When the climb stopped at a last node directly under `top`, this gives an empty node and the
    // loop ends.
    c = c.next_sibling();
  }
}

// The pack's entry, else a regular file on disk within the data file limit
// (a FIFO or device named as a font is refused, never waited on).
bool readBytes(const std::string& path, std::string* out) {
  // An entry in the pack decides alone: if reading it fails, the disk is not tried.
  if (Pack_Has(path)) return Pack_ReadFile(path, out);
  return bool(File_ReadWhole(path, *out, kMaxDataFileBytes));
}

std::string folderOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// Returns a new font that glyphFontFor puts in the manager's table, or null after logging why. A
// page that can't be used doesn't fail the font.
GlyphFont* loadBmfont(ResourceManager* m, const std::string& path) {
  std::string bytes;
  if (!readBytes(path, &bytes)) {
    Log_Error("Couldn't read the font {}", path);
    return nullptr;
  }
  BMFontData d;
  if (!ParseBMFont(bytes, &d)) {
    Log_Error("{} isn't a BMFont file (text or XML)", path);
    return nullptr;
  }
  auto* f = new GlyphFont();
  f->size = d.size;
  f->lineHeight = d.lineHeight;
  f->ascent = d.base;
  std::string folder = folderOf(path);
  // A font named without a folder lies in the working folder, written "." so that the containment
  // test below has a folder to compare with.
  std::string base = folder.empty() ? "." : folder;
  for (const std::string& name : d.pages) {
    Texture* t = nullptr;
    std::string page = folder.empty() ? Path_Clean(name) : JoinPath(folder, name);
    // Page names come from the font file: they must stay in its folder.
    if (name.empty()) {
    } else if (!Path_IsInside(base, page) || (!name.empty() && name[0] == '/')) {
      Log_Warn("{}: page {} lies outside the font's folder and is left out", path, name);
    } else {
      t = m->loadTexture(m, page);
    }
    // A null texture is pushed as well. Glyphs refer to pages by index, so skipping an entry would
    // shift every later page.
    f->pages.push_back(t);
  }
  for (const BMFontChar& c : d.glyphs) {
    FontGlyph g;
    g.page = c.page;
    g.src = c.src;
    g.offset = c.offset;
    // A bitmap glyph is laid out at the pixel size of its source rectangle. fontLayout does the
    // scaling to the requested size.
    g.size = Vec2{c.src.w, c.src.h};
    g.advance = c.advance;
    // When an id is repeated, the last glyph wins.
    f->glyphs[c.id] = g;
  }
  for (const BMFontKerning& k : d.kernings) f->kerning[{k.first, k.second}] = k.amount;
  return f;
}

ShaderProgram* msdfProgram(ResourceManager* m) {
  // All MSDF fonts of a manager share one program, built on first need. A bundle that doesn't
  // parse is not remembered, so the next font tries again.
  if (m->msdfProgram) return m->msdfProgram;
  auto* p = new ShaderProgram();
  p->path = "builtin:msdf";
  if (!Shader_ParseBundle(MsdfShader_BundleText(), &p->bundle)) {
    delete p;
    return nullptr;
  }
  m->msdfProgram = p;
  return p;
}

GlyphFont* loadMsdf(ResourceManager* m, const std::string& path) {
  std::string text;
  // The font belongs to this function until it is returned, so each failure path deletes it.
  auto* f = new GlyphFont();
  if (!readBytes(path + ".msdf.json", &text) || !MsdfAtlas_Read(text, f)) {
    delete f;
    Log_Warn("{} has no MSDF atlas (the editor makes it): drawn as TrueType", path);
    return nullptr;
  }
  Texture* page = m->loadTexture(m, path + ".msdf.bmp");
  if (!page) {
    delete f;
    return nullptr;
  }
  // The atlas stores distances, and the glyph edge falls between texels. Nearest sampling would
  // turn the smooth edge into steps.
  SetTextureScaleMode(page, TextureScaleMode::Linear);
  f->pages.push_back(page);
  // Without a program the font is still returned, with no material set here.
  if (ShaderProgram* prog = msdfProgram(m)) {
    auto* mat = new ShaderMaterial(std::pmr::get_default_resource());
    mat->program = prog;
    prog->materials.push_back(mat);  // released with the program's shaders
    // Values pair with the bundle's parameters by index, so the distance range goes to the
    // program's first parameter.
    mat->values.push_back(ParamValue{f->pxRange, 0, 0, 0});
    f->material = mat;
  }
  return f;
}

// Decodes one UTF-8 sequence and moves *i past it; *i must be below s.size(). A bad lead byte, a
// sequence cut off by the end or a wrong continuation byte gives U+FFFD and advances a single
// byte, so decoding picks up again at the next byte and a caller's loop always ends.
uint32_t nextCodePoint(std::string_view s, size_t* i) {
  unsigned char c = (unsigned char)s[*i];
  int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || *i + n > s.size()) {
    ++*i;
    return 0xFFFD;
  }
  // The lead byte gives its low bits and each later byte adds six. For E2 82 AC that is 2, then
  // 0x82, then 0x20AC, the euro sign.
  uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < n; ++k) {
    unsigned char cc = (unsigned char)s[*i + k];
    if ((cc >> 6) != 2) {
      ++*i;
      return 0xFFFD;
    }
    cp = cp << 6 | (cc & 0x3F);
  }
  *i += n;
  return cp;
}

}  // namespace

// Fills `f` from the atlas description. Lengths there are fractions of the em, so they are
// multiplied by the atlas size `s` to get pixels, while atlas rectangles are pixels already. `f`
// is untouched when this returns false.
bool MsdfAtlas_Read(std::string_view text, GlyphFont* f) {
  using nlohmann::json;
  // Parsing without exceptions yields a discarded value on bad JSON. It is no object, so the size
  // below reads as 0 and the function returns false.
  const json j = json::parse(text, nullptr, false);
  // A member of an object, or null when the value is not an object or lacks it.
  static const json kNull;
  // It returns a reference, and the static kNull gives a missing member something that outlives
  // the call. Lookups can thus be chained without a check at every step.
  auto member = [](const json& o, const char* k) -> const json& {
    if (!o.is_object()) return kNull;
    auto it = o.find(k);
    return it == o.end() ? kNull : *it;
  };
  // A number beyond the float range counts as unreadable (0), like any
  // other bad value: narrowing it would be undefined, and an infinite size
  // would pass the size check and spread through the layout.
  auto number = [&](const json& o, const char* k) -> float {
    const json& v = member(o, k);
    if (!v.is_number()) return 0.0f;
    const double d = v.get<double>();
    return std::fabs(d) <= double(std::numeric_limits<float>::max()) ? float(d) : 0.0f;
  };
  const json& atlas = member(j, "atlas");
  const float s = atlas.is_object() ? number(atlas, "size") : 0;
  if (!(s > 0)) return false;
  const json& metrics = member(j, "metrics");
  const json& origin = member(atlas, "yOrigin");
  const bool top = origin.is_string() && origin.get_ref<const std::string&>() == "top";
  const float atlas_h = number(atlas, "height"), ascender = number(metrics, "ascender");
  f->msdf = true;
  f->size = s;
  f->lineHeight = s * number(metrics, "lineHeight");
  f->ascent = s * ascender;
  // The range is already in atlas pixels, so it isn't multiplied by `s`.
  f->pxRange = number(atlas, "distanceRange");
  const json& glyphs = member(j, "glyphs");
  if (glyphs.is_array())
    for (const json& g : glyphs) {
      if (!g.is_object()) continue;
      FontGlyph fg;
      fg.advance = s * number(g, "advance");
      // A glyph without plane bounds, typically the space, keeps just its advance.
      if (const json& pb = member(g, "planeBounds"); pb.is_object()) {
        const json& ab = member(g, "atlasBounds");
        float at = number(ab, "top"), abm = number(ab, "bottom");
        fg.src.x = number(ab, "left");
        // Source rectangles count y from the top. With the origin at the bottom, a glyph from 180
        // to 200 in an atlas 256 high starts at 256 - 200 = 56 and is 20 high.
        fg.src.y = top ? std::min(at, abm) : atlas_h - at;
        fg.src.w = number(ab, "right") - number(ab, "left");
        fg.src.h = std::fabs(at - abm);
        // Plane bounds rise from the baseline while layout runs down from the top of the line.
        // With a size of 40, an ascender of 0.9 and a top of 0.7, the quad starts 40 * 0.2 = 8
        // pixels down.
        fg.offset = Vec2{s * number(pb, "left"), s * (ascender - number(pb, "top"))};
        fg.size = Vec2{s * (number(pb, "right") - number(pb, "left")), s * (number(pb, "top") - number(pb, "bottom"))};
      }
      // 1114111 is 0x10FFFF, the last code point. A float holds every integer in this range
      // exactly, so reading the id through number() loses nothing.
      int64_t cp = (int64_t)std::clamp(number(g, "unicode"), 0.0f, 1114111.0f);
      f->glyphs[(uint32_t)cp] = fg;
    }
  const json& kerning = member(j, "kerning");
  if (kerning.is_array())
    for (const json& k : kerning) {
      if (!k.is_object()) continue;
      uint32_t a = (uint32_t)std::clamp(number(k, "unicode1"), 0.0f, 1114111.0f);
      uint32_t b = (uint32_t)std::clamp(number(k, "unicode2"), 0.0f, 1114111.0f);
      f->kerning[{a, b}] = s * number(k, "advance");
    }
  return true;
}

// Tells the two forms apart by their first characters after trimming. On false, `out` may already
// hold part of the font, so callers must drop it.
bool ParseBMFont(std::string_view bytes, BMFontData* out) {
  *out = BMFontData{};
  std::string_view t = Text_Trim(bytes);
  if (!t.empty() && t[0] == '<') {
    pugi::xml_document doc;
    // BMFont's XML is an outside format: a repeated attribute is no error,
    // its first occurrence counts (the element handler reads it so).
    if (Xml_Parse(t, doc, false, nullptr, XmlRepeats::Allowed) != ProjectError::None) return false;
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "font") return false;
    xmlWalk(root, out);
  } else if (t.substr(0, 4) == "info") {
    for (std::string_view line : TextLines(t)) textLine(Text_Trim(line), out);
  } else {
    return false;
  }
  // fontLayout divides by the size, so a font that gives none is measured by its line height
  // instead.
  if (out->size <= 0) out->size = out->lineHeight;
  return !out->glyphs.empty() && out->lineHeight > 0;
}

namespace {
// The manager's teardown frees the glyph fonts and the MSDF program made here.
void releaseGlyphFonts(ResourceManager* m, void*) {
  // Fonts go before the program because their materials point at it. A cached failure is a null
  // entry, which glyphFontDestroy accepts.
  for (auto& [k, g] : m->glyphFonts) glyphFontDestroy(g);
  m->glyphFonts.clear();
  MsdfProgram_Free(m);
}
}  // namespace

// Gives the font for a path, loading it on first use. The manager keeps ownership, and the pointer
// is good until the font is forgotten or the manager torn down. Null means there is no glyph font
// to draw with: a path that is neither .fnt nor listed in msdfFonts, a renderer that takes neither
// SPIR-V nor MSL, or a failed load.
GlyphFont* glyphFontFor(ResourceManager* m, std::string_view path_view) {
  if (!m) return nullptr;
  std::string path(path_view);
  // Lower case serves the extension test only; the tables are searched with the path as given.
  std::string low = path;
  for (char& c : low) c = (char)std::tolower((unsigned char)c);
  bool bmfont = low.size() >= 4 && low.substr(low.size() - 4) == ".fnt";
  if (!bmfont) {
    if (!m->msdfFonts.count(path)) return nullptr;
    if (!(GetRendererShaderFormats(m->renderer) & (GPU_SHADERFORMAT_SPIRV | GPU_SHADERFORMAT_MSL))) return nullptr;
  }
  auto it = m->glyphFonts.find(path);
  if (it != m->glyphFonts.end()) return it->second;
  ResourceManager_AddRelease(m, releaseGlyphFonts, nullptr);
  m->forgetGlyphFont = ResourceManager_ForgetGlyphFont;
  GlyphFont* f = bmfont ? loadBmfont(m, path) : loadMsdf(m, path);
  // A failure is stored too, as null, so a broken font is read and logged once rather than at
  // every request.
  m->glyphFonts[path] = f;
  return f;
}

// Places one quad per glyph, line by line, moving a pen to the right. Wrapping happens after the
// fact: when a glyph would cross max_width, the quads of the unfinished word are moved to the next
// line. A max_width of 0 or less turns wrapping off.
FontLayoutResult fontLayout(const GlyphFont* font, std::string_view text, float size, float max_width) {
  FontLayoutResult r;
  if (!font) return r;
  // The floor of 1 guards against dividing by zero. A font made at 32 and asked for at 16 gets a
  // scale of 0.5.
  float scale = size / std::max(font->size, 1.0f);
  float line_advance = font->lineHeight * scale;
  float line_y = 0;
  for (std::string_view line : TextLines(text, {.lastEmpty = true})) {
    float pen = 0;
    uint32_t prev = 0;
    bool has_prev = false;
    // `brk` is the index of the first quad after the latest space, which is where the line may be
    // split; SIZE_MAX means there is no such place yet.
    size_t line_start = r.quads.size(), brk = SIZE_MAX;
    for (size_t i = 0; i < line.size();) {
      uint32_t cp = nextCodePoint(line, &i);
      auto g = font->glyphs.find(cp);
      if (g == font->glyphs.end()) {
        // A character the font lacks is dropped without taking up room. A missing space still
        // moves the pen by a quarter of the size and allows a break, but adds no quad.
        if (cp != ' ') continue;
        pen += font->size * 0.25f * scale;
        brk = r.quads.size();
        continue;
      }
      if (has_prev) {
        auto k = font->kerning.find({prev, cp});
        if (k != font->kerning.end()) pen += k->second * scale;
      }
      float adv = g->second.advance * scale;
      // A space never starts a wrap, so it may hang over the edge. A word with no break before it
      // on its line isn't split and runs past max_width.
      if (max_width > 0 && cp != ' ' && pen + adv > max_width && brk != SIZE_MAX && brk > line_start) {
        // `w` is where the word being carried over begins, or the pen when none of its quads exist
        // yet. With advances of 12 and a width of 100, the fourth b of "aaaa bbbb" would end at
        // 108: the break is at quad 5 and `w` is 60, so the three placed b's move to 0, 12 and 24
        // and the pen to 36.
        float w = brk < r.quads.size() ? r.quads[brk].pos.x : pen;
        for (size_t q = brk; q < r.quads.size(); ++q) {
          r.quads[q].pos.x -= w;
          r.quads[q].pos.y += line_advance;
        }
        // The finished line is measured up to the carried word, so the space before the break
        // counts towards its width.
        r.width = std::max(r.width, w);
        line_y += line_advance;
        pen -= w;
        // The new line starts at the moved word and has no break yet; keeping the old one would
        // allow a second split at the same spot.
        line_start = brk;
        brk = SIZE_MAX;
      }
      const FontGlyph& fg = g->second;
      GlyphQuad q;
      q.page = fg.page;
      q.src = fg.src;
      q.offset = Vec2{fg.offset.x * scale, fg.offset.y * scale};
      q.size = Vec2{fg.size.x * scale, fg.size.y * scale};
      q.advance = adv;
      // The position is the pen on the line's top. The glyph's own offset is kept apart in
      // q.offset and is not added here.
      q.pos = Vec2{pen, line_y};
      r.quads.push_back(q);
      pen += adv;
      // Set after the push, so the space stays on the old line and the next word starts at the
      // break.
      if (cp == ' ') brk = r.quads.size();
      prev = cp;
      has_prev = true;
    }
    r.width = std::max(r.width, pen);
    // An empty line advances too, so the height is the number of lines, wrapped ones included,
    // times line_advance.
    line_y += line_advance;
  }
  r.height = line_y;
  return r;
}

// Accepts null. The material's states are released before the material that lists them is deleted.
// Page textures came from the manager's loadTexture and are left alone.
void glyphFontDestroy(GlyphFont* f) {
  if (!f) return;
  if (f->material) {
    ShaderMaterial_ReleaseStates(f->material);
    delete f->material;
  }
  delete f;
}

void ResourceManager_ForgetGlyphFont(ResourceManager* m, std::string_view path) {
  auto it = m->glyphFonts.find(std::string(path));
  if (it == m->glyphFonts.end()) return;
  glyphFontDestroy(it->second);
  // With the entry gone, the next glyphFontFor loads the path afresh, which also gives a failed
  // font another try. Pointers handed out earlier are dangling from here on.
  m->glyphFonts.erase(it);
}

void MsdfProgram_Free(ResourceManager* m) {
  if (!m->msdfProgram) return;
  for (ShaderOnDevice& g : m->msdfProgram->gpu) ReleaseGPUShader(g.shader);
  delete m->msdfProgram;
  // Cleared so that a second call does nothing and msdfProgram can build the program anew.
  m->msdfProgram = nullptr;
}

}  // namespace ambervane
