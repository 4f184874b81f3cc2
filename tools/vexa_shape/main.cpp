// vexa-shape FONT TEXT [--features=-liga,-clig,-calt] [--direction=ltr|rtl]
//                      [--script=TAG] [--units=font|px] [--size=PX]
// Prints [gid=cluster@x,y+advance|...] like hb-shape --no-glyph-names
// --utf8-clusters (clusters are UTF-8 byte offsets), in visual order. Units are font units unless --units=px (then at --size
// pixels, rounded); stderr names the units, stdout holds only the glyphs.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "vexa/bidi/bidi_class.h"
#include "vexa/bidi/bidi_levels.h"
#include "vexa/font.h"
#include "vexa/itemize/script.h"
#include "vexa/parse/collection.h"
#include "vexa/shape/shape.h"

using namespace vexa;

namespace {

int usage() {
  std::fputs(
      "usage: vexa-shape FONT TEXT [--features=-liga,-clig,-calt] [--direction=ltr|rtl]\n"
      "                  [--script=TAG] [--units=font|px] [--size=PX]\n"
      "FONT may be a .ttc (member 0, or FONT#N). Output as hb-shape --no-glyph-names\n"
      "--utf8-clusters: clusters are byte offsets; stderr says whether the numbers are\n"
      "font units (the default) or pixels.\n",
      stderr);
  return 2;
}

long round_half_away(float v) { return long(v < 0 ? -std::floor(-v + 0.5f) : std::floor(v + 0.5f)); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  std::string path = argv[1];
  std::string text = argv[2];
  std::string direction = "auto", units = "font", script_arg;
  uint8_t features_off = 0;
  float px = 16;
  for (int i = 3; i < argc; i++) {
    std::string_view a = argv[i];
    if (a.starts_with("--features=")) {
      std::string_view list = a.substr(11);
      while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view f = list.substr(0, comma);
        if (f == "-liga")
          features_off |= shape::feature_bit(shape::Feature::Ligatures);
        else if (f == "-clig")
          features_off |= shape::feature_bit(shape::Feature::Contextual_Ligatures);
        else if (f == "-calt")
          features_off |= shape::feature_bit(shape::Feature::Contextual_Alternates);
        else {
          std::fprintf(stderr, "vexa-shape: feature %.*s cannot be changed\n", int(f.size()), f.data());
          return 2;
        }
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
      }
    } else if (a.starts_with("--direction=")) {
      direction = std::string(a.substr(12));
    } else if (a.starts_with("--script=")) {
      script_arg = std::string(a.substr(9));
    } else if (a.starts_with("--units=")) {
      units = std::string(a.substr(8));
    } else if (a.starts_with("--size=")) {
      auto r = std::from_chars(a.data() + 7, a.data() + a.size(), px);
      if (r.ec != std::errc() || !(px > 0)) return usage();
    } else {
      return usage();
    }
  }
  uint32_t member = 0;
  if (size_t hash = path.rfind('#'); hash != std::string::npos) {
    std::from_chars(path.data() + hash + 1, path.data() + path.size(), member);
    path.resize(hash);
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "vexa-shape: cannot read %s\n", path.c_str());
    return 1;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (parse::is_font_collection(bytes)) {
    std::vector<uint8_t> one;
    if (!parse::collection_extract_font(bytes, member, one)) {
      std::fprintf(stderr, "vexa-shape: %s: no font %u in the collection\n", path.c_str(), member);
      return 1;
    }
    bytes.swap(one);
  }
  Font font;
  if (font_load(bytes, font) != Parse_Error::None) {
    std::fprintf(stderr, "vexa-shape: %s: not a font the text engine reads\n", path.c_str());
    return 1;
  }
  // Script: the first code point with a script of its own.
  uint32_t script = script_tag("Zzzz");
  bool rtl = direction == "rtl";
  bool strong_seen = false;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t i = 0; i < text.size();) {
    int w = 1;
    int32_t cp = bidi_utf8_decode(p + i, text.size() - i, w);
    i += size_t(w > 0 ? w : 1);
    uint32_t s = script_of(cp);
    if (s != script_tag("Comn") && s != script_tag("Zinh") && s != script_tag("Zzzz") && script == script_tag("Zzzz"))
      script = s;
    Bidi_Class c = bidi_class_of(cp);
    if (direction == "auto" && !strong_seen && (c == BC_L || c == BC_R || c == BC_AL)) {
      strong_seen = true;
      rtl = c != BC_L;
    }
  }
  parse::Tag tag = shape::shaping_script_tag(script);
  if (!script_arg.empty()) {
    script_arg.resize(4, ' ');
    tag = parse::make_tag(script_arg[0], script_arg[1], script_arg[2], script_arg[3]);
  }
  bool font_units = units != "px";
  float size = font_units ? float(font.units_per_em) : px;
  std::vector<shape::Shaped_Glyph> glyphs;
  shape::shape_text(font, text, tag, features_off, size, glyphs);
  if (rtl) std::reverse(glyphs.begin(), glyphs.end());
  std::fprintf(stderr, "vexa-shape: units: %s\n", font_units ? "font units" : "pixels");
  std::string out = "[";
  for (size_t i = 0; i < glyphs.size(); i++) {
    const shape::Shaped_Glyph& g = glyphs[i];
    if (i) out += '|';
    out.append(std::to_string(g.glyph_id)).append("=").append(std::to_string(g.cluster));
    long xo = round_half_away(g.x_offset), yo = round_half_away(g.y_offset);
    if (xo || yo) out.append("@").append(std::to_string(xo)).append(",").append(std::to_string(yo));
    out.append("+").append(std::to_string(round_half_away(g.x_advance)));
    long ya = round_half_away(g.y_advance);
    if (ya) out.append(",").append(std::to_string(ya));
  }
  out += "]\n";
  std::fputs(out.c_str(), stdout);
  font_destroy(font);
  return 0;
}
