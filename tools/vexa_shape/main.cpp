// vexa-shape FONT TEXT [--features=-liga,-clig,-calt] [--direction=ltr|rtl]
//                      [--script=TAG] [--units=font|px] [--size=PX]
// Prints [gid=cluster@x,y+advance|...] like hb-shape --no-glyph-names
// --utf8-clusters (clusters are UTF-8 byte offsets), in visual order. Units are font units unless --units=px (then at --size
// pixels, rounded); stderr names the units, stdout holds only the glyphs.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "vexa/bidi/bidi_class.h"
#include "vexa/bidi/bidi_levels.h"
#include "vexa/font.h"
#include "vexa/font_file.h"
#include "vexa/itemize/script.h"
#include "vexa/shape/shape.h"

using namespace vexa;

namespace {

// Shapes one string with one font and prints the glyphs on one line. run reads the options, loads
// the font, passes once over the text to find a script and, unless it was given, a direction, then
// shapes and formats. The whole text is one run with one script and one direction; mixed text
// isn't split. The output line is built in full before it is written, so the failures that run
// reports leave standard output empty. Exit status 2 means wrong arguments, 1 a font that can't be
// used or an exception.
int usage() {
  std::fputs(
      "usage: vexa-shape FONT TEXT [--features=-liga,-clig,-calt] [--direction=ltr|rtl]\n"
      "                  [--script=TAG] [--units=font|px] [--size=PX]\n"
      "FONT may be a .ttc (member 0, or FONT#N when no file is named FONT#N). PX is a\n"
      "number above 0, at most 65536. Output as hb-shape --no-glyph-names\n"
      "--utf8-clusters: clusters are byte offsets; stderr says whether the numbers are\n"
      "font units (the default) or pixels.\n",
      stderr);
  return 2;
}

constexpr float kMaxPixelSize = 65536;

// Clamped before the conversion: a float out of the range of long has no
// defined conversion.
long round_half_away(float v) {
  // Halves move away from zero on both sides: 2.5 gives 3 and -2.5 gives -3. Flooring the negative
  // value directly would give -2.
  double r = v < 0 ? -std::floor(-double(v) + 0.5) : std::floor(double(v) + 0.5);
  // Only NaN differs from itself. It has to be caught here because clamp would let it through to
  // the conversion.
  if (!(r == r)) return 0;
  return long(std::clamp(r, -9.0e18, 9.0e18));
}

}  // namespace

static int run(int argc, char** argv) {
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
      // Takes one item off the front per pass: "-liga,-clig" yields "-liga", then "-clig", and the
      // missing comma empties the list. Items must match exactly with their minus sign, so "liga"
      // is refused.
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
      // The number must reach the end of the argument, so "16px" fails. The range is written as a
      // negated test so that NaN, which fails both comparisons, is refused too.
      if (r.ec != std::errc() || r.ptr != a.data() + a.size() || !(px > 0 && px <= kMaxPixelSize)) {
        std::fprintf(stderr, "vexa-shape: --size must be a number above 0, at most %g\n", double(kMaxPixelSize));
        return 2;
      }
    } else {
      return usage();
    }
  }
  // Declared before the font and kept until run returns, so the bytes outlast the font loaded from
  // them.
  Font_File file;
  if (Font_File_Error e = font_file_read(path, file); e != Font_File_Error::None) {
    std::fprintf(stderr, "vexa-shape: %s: %s\n", file.path.c_str(), font_file_error_text(e, file).c_str());
    return 1;
  }
  Font font;
  if (Parse_Error e = font_load(file.bytes, font); e != Parse_Error::None) {
    std::fprintf(stderr, "vexa-shape: %s: not a font the text engine reads (parse error %d)\n", file.path.c_str(),
                 int(e));
    return 1;
  }
  // Script: the first code point with a script of its own.
  uint32_t script = script_tag("Zzzz");
  // Under "auto" this starts as left to right and stays so when the text has no strong character.
  bool rtl = direction == "rtl";
  bool strong_seen = false;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t i = 0; i < text.size();) {
    int w = 1;
    int32_t cp = bidi_utf8_decode(p + i, text.size() - i, w);
    // Moves on by at least one byte whatever width the decoder reports, so the loop always ends.
    i += size_t(w > 0 ? w : 1);
    uint32_t s = script_of(cp);
    // Common and inherited characters don't settle the script: in "1. Привет" the digit, the dot
    // and the space are passed over and the first letter decides.
    if (s != script_tag("Comn") && s != script_tag("Zinh") && s != script_tag("Zzzz") && script == script_tag("Zzzz"))
      script = s;
    Bidi_Class c = bidi_class_of(cp);
    // The first strong character sets the direction, and digits and spaces aren't strong: "12
    // שלום" is right to left. A direction given as an option turns this off.
    if (direction == "auto" && !strong_seen && (c == BC_L || c == BC_R || c == BC_AL)) {
      strong_seen = true;
      rtl = c != BC_L;
    }
  }
  parse::Tag tag = shape::shaping_script_tag(script);
  if (!script_arg.empty()) {
    // A tag has four characters, so a shorter one is padded with spaces and a longer one is cut:
    // "lao" becomes "lao ".
    script_arg.resize(4, ' ');
    tag = parse::make_tag(script_arg[0], script_arg[1], script_arg[2], script_arg[3]);
  }
  bool font_units = units != "px";
  // At a size equal to the units per em the scale is 1, so the results are font units; --size has
  // no effect then.
  float size = font_units ? float(font.units_per_em) : px;
  std::vector<shape::Shaped_Glyph> glyphs;
  shape::shape_text(font, text, tag, features_off, size, glyphs);
  // Reversing puts right-to-left glyphs in visual order, so clusters 0, 2, 4 are printed as 4, 2,
  // 0.
  if (rtl) std::reverse(glyphs.begin(), glyphs.end());
  std::fprintf(stderr, "vexa-shape: units: %s\n", font_units ? "font units" : "pixels");
  std::string out = "[";
  for (size_t i = 0; i < glyphs.size(); i++) {
    const shape::Shaped_Glyph& g = glyphs[i];
    if (i) out += '|';
    out.append(std::to_string(g.glyph_id)).append("=").append(std::to_string(g.cluster));
    long xo = round_half_away(g.x_offset), yo = round_half_away(g.y_offset);
    // Tested after rounding, so an offset of 0.3 is left out. When either part is nonzero both are
    // printed: x 10 and y 0 give "@10,0".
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

// Nothing escapes the tool: an exception (out of memory) is a message and
// exit status 1, not an abort.
int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vexa-shape: %s\n", e.what());
    return 1;
  }
}
