// Every symbol the editor draws has a glyph: the text of each string literal
// in the editor's sources (the UI framework's included, the text engine's
// tables not) is read, escapes and all, and each code point beyond ASCII is
// looked up through the text engine in the cmaps of the faces the UI draws
// with. An icon (a private-use code point) must be in the icon font; any
// other symbol in the UI face, the icon font or the emoji face. A code point
// that no face maps draws as a missing-glyph box.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ambervane_fonts/fonts.h"
#include "vexa/font.h"

namespace {

namespace fs = std::filesystem;
using ambervane_fonts::Embedded_Font;

// Code points that appear in literals but are never drawn.
const std::map<uint32_t, const char*> kNotDrawn = {
    {0xFFFD, "the replacement character written into files for bytes that are not UTF-8"},
};

struct Use {
  std::string where;  // file:line of the first use
  uint32_t cp = 0;
};

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// The bytes a literal's body stands for: \u, \U, \x (at most two digits, as
// the sources write UTF-8 byte by byte) and the one-character escapes.
std::string literalBytes(std::string_view body) {
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\\' || i + 1 >= body.size()) {
      out += body[i];
      continue;
    }
    char e = body[++i];
    size_t digits = e == 'u' ? 4 : e == 'U' ? 8 : e == 'x' ? 2 : 0;
    if (!digits) {
      out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
      continue;
    }
    uint32_t v = 0;
    size_t k = 0;
    for (; k < digits && i + 1 < body.size() && hexValue(body[i + 1]) >= 0; ++k)
      v = v * 16 + uint32_t(hexValue(body[++i]));
    if (e == 'x')
      out += char(v);
    else
      appendUtf8(out, v);
  }
  return out;
}

// Code points of well-formed UTF-8 beyond ASCII.
std::vector<uint32_t> codePoints(std::string_view s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = (unsigned char)s[i];
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (n == 1 || i + n > s.size()) {
      ++i;
      continue;
    }
    uint32_t cp = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | ((unsigned char)s[i + k] & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

// Every string literal of a C++ source with the line it starts on; comments
// and character literals are skipped, raw strings taken as written.
void scanLiterals(const std::string& text, const std::string& file, std::map<uint32_t, Use>& uses) {
  size_t line = 1;
  auto note = [&](std::string_view bytes, size_t at) {
    for (uint32_t cp : codePoints(bytes))
      if (!uses.count(cp)) uses[cp] = Use{file + ":" + std::to_string(at), cp};
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n') ++line;
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      ++line;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      for (i += 2; i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'); ++i)
        if (text[i] == '\n') ++line;
      ++i;
    } else if (c == '\'') {
      for (++i; i < text.size() && text[i] != '\'' && text[i] != '\n'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == 'R' && i + 1 < text.size() && text[i + 1] == '"') {
      size_t open = text.find('(', i);
      std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
      size_t end = text.find(close, open);
      if (open == std::string::npos || end == std::string::npos) return;
      note(std::string_view(text).substr(open + 1, end - open - 1), line);
      for (size_t k = i; k < end; ++k)
        if (text[k] == '\n') ++line;
      i = end + close.size() - 1;
    } else if (c == '"') {
      size_t start = ++i;
      for (; i < text.size() && text[i] != '"' && text[i] != '\n'; ++i)
        if (text[i] == '\\') ++i;
      note(literalBytes(std::string_view(text).substr(start, i - start)), line);
    }
  }
}

struct Face {
  vexa::Font font;
};

TEST(IconGlyphs, EverySymbolTheEditorDrawsHasAGlyph) {
  std::map<uint32_t, Use> uses;
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(AMBERVANE_SOURCE_DIR) / "editor")) {
    std::string p = e.path().generic_string();
    std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    if (p.find("/editor/orvel/vexa/") != std::string::npos) continue;  // the text engine's own tables
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    scanLiterals(ss.str(), fs::relative(e.path(), AMBERVANE_SOURCE_DIR).generic_string(), uses);
    ++files;
  }
  ASSERT_GT(files, 100u) << "the editor's sources were not found";

  Face icons, ui, emoji;
  ASSERT_EQ(vexa::font_load(ambervane_fonts::embedded_font(Embedded_Font::Font_Awesome_Solid), icons.font),
            vexa::parse::Parse_Error::None);
  ASSERT_EQ(vexa::font_load(ambervane_fonts::embedded_font(Embedded_Font::Inter_Regular), ui.font),
            vexa::parse::Parse_Error::None);
  ASSERT_EQ(vexa::font_load(ambervane_fonts::embedded_font(Embedded_Font::Twemoji), emoji.font),
            vexa::parse::Parse_Error::None);

  size_t iconCount = 0;
  for (const auto& [cp, use] : uses) {
    if (kNotDrawn.count(cp)) continue;
    bool icon = cp >= 0xE000 && cp <= 0xF8FF;
    iconCount += icon;
    bool found = vexa::font_glyph_index(icons.font, cp) != 0 ||
                 (!icon && (vexa::font_glyph_index(ui.font, cp) != 0 || vexa::font_glyph_index(emoji.font, cp) != 0));
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", unsigned(cp));
    EXPECT_TRUE(found) << name << " (first used at " << use.where << ") is in "
                       << (icon ? "no glyph of the icon font" : "none of the UI's faces")
                       << ": it would draw as a missing-glyph box";
  }
  EXPECT_GT(iconCount, 40u) << "the toolbar, tree and panels use dozens of icons; the scan missed them";
  for (Face* f : {&icons, &ui, &emoji}) vexa::font_destroy(f->font);
}

}  // namespace
