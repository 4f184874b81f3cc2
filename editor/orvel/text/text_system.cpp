// The text system's CPU side: where the UI faces come from, start-up of the
// fallback rasteriser, adding fonts and fallbacks, and the change reports of
// the rasteriser that the GPU upload reads.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "orvel/render/renderer.h"
#include "orvel/text/glyph_stash.h"
#include "orvel/text/text.h"
#include "orvel/text/text_internal.h"

namespace orvel {

namespace {

// Whole-file read; empty when the file is missing.
std::vector<uint8_t> read_file(const char* path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::span<const uint8_t> first_existing(std::initializer_list<const char*> paths) {
  // One buffer per call site would be simpler, but the faces must stay alive
  // for the whole program, so they are parked in a list that is never freed.
  static std::vector<std::vector<uint8_t>>* kept = new std::vector<std::vector<uint8_t>>();
  for (const char* p : paths) {
    std::vector<uint8_t> bytes = read_file(p);
    if (!bytes.empty()) {
      kept->push_back(std::move(bytes));
      // The heap buffer stays put when the outer list grows.
      return {kept->back().data(), kept->back().size()};
    }
  }
  return {};
}

}  // namespace

// The one place that decides which font files the UI faces are read from.
// The program embeds no faces yet, so the installed system fonts stand in;
// switch this to the embedded data once it exists.
Ui_Font_Files ui_font_files() {
  static Ui_Font_Files files = [] {
    Ui_Font_Files f;
    const auto reg = first_existing({"/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf",
                                      "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
    const auto bold = first_existing({"/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf",
                                       "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
                                       "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"});
    const auto ital = first_existing({"/usr/share/fonts/truetype/open-sans/OpenSans-Italic.ttf",
                                       "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf",
                                       "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf"});
    const auto bi = first_existing({"/usr/share/fonts/truetype/open-sans/OpenSans-BoldItalic.ttf",
                                     "/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf",
                                     "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf"});
    // Symbols (check marks, arrows) the UI faces lack; stands where the
    // colour-emoji face goes.
    const auto sym = first_existing({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                      "/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf",
                                      "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"});
    f.regular = reg;
    f.bold = bold;
    f.italic = ital;
    f.bold_italic = bi;
    f.emoji = sym;
    return f;
  }();
  return files;
}

void text_on_resize(Text& t) { t.needs_rebuild = true; }

void text_on_update(Text& t, const float rect[4]) {
  if (!t.has_dirty) {
    std::copy(rect, rect + 4, t.dirty_rect);
    t.has_dirty = true;
    return;
  }
  for (int i = 0; i < 2; i++)
    t.dirty_rect[i] = std::isnan(t.dirty_rect[i]) ? rect[i] : std::min(t.dirty_rect[i], rect[i]);
  for (int i = 2; i < 4; i++)
    t.dirty_rect[i] = std::isnan(t.dirty_rect[i]) ? rect[i] : std::max(t.dirty_rect[i], rect[i]);
}

bool text_init_cpu(Text& t, const Ui_Font_Files& files) {
  text_free_cpu(t);
  t.fs = new Glyph_Stash();
  stash_init(*t.fs, 1024, 1024);
  t.fs->user = &t;
  t.fs->on_resize = [](void* u) { text_on_resize(*static_cast<Text*>(u)); };
  t.fs->on_update = [](void* u, const float r[4]) { text_on_update(*static_cast<Text*>(u), r); };
  t.atlas_w = t.atlas_h = 1024;
  struct Face {
    const char* name;
    std::span<const uint8_t> bytes;
    const char* fail;
    Font* out;
  } faces[] = {
      {"inter", files.regular, "orvel: failed to load embedded Inter font", &t.default_font},
      {"inter-bold", files.bold, "orvel: failed to load embedded Inter Bold", &t.bold_font},
      {"inter-italic", files.italic, "orvel: failed to load embedded Inter Italic", &t.italic_font},
      {"inter-bold-italic", files.bold_italic, "orvel: failed to load embedded Inter Bold Italic",
       &t.bold_italic_font},
  };
  for (const Face& f : faces) {
    int idx = stash_add_font(*t.fs, f.name, f.bytes);
    if (idx < 0) {
      std::fprintf(stderr, "%s\n", f.fail);
      std::fprintf(stderr, "orvel: text init failed\n");
      return false;
    }
    *f.out = idx;
  }
  // The whole atlas is uploaded once the GPU image exists.
  t.has_dirty = true;
  t.dirty_rect[0] = t.dirty_rect[1] = 0;
  t.dirty_rect[2] = float(t.atlas_w);
  t.dirty_rect[3] = float(t.atlas_h);
  // No shaping state yet: the text engine's path plugs in here (vexa_state)
  // and everything below keeps working with the same Font indices.
  t.vexa_state = nullptr;
  if (!t.default_emoji_font_loaded) {
    int idx = files.emoji.empty() ? -1 : stash_add_font(*t.fs, "twemoji", files.emoji);
    t.default_emoji_font = idx;
    t.default_emoji_font_loaded = true;
    if (idx >= 0) text_add_fallback(t, t.default_font, idx);
  }
  return true;
}

void text_free_cpu(Text& t) {
  delete t.fs;
  t.fs = nullptr;
  delete t.wrap_cache;
  t.wrap_cache = nullptr;
  t.default_emoji_font = -1;
  t.default_emoji_font_loaded = false;
}

Font text_add_font(Text& t, std::string_view name, std::span<const uint8_t> bytes) {
  if (!t.fs) return -1;
  return stash_add_font(*t.fs, name, bytes);
}

void text_add_fallback(Text& t, Font font, Font fallback) {
  if (!t.fs) return;
  stash_add_fallback(*t.fs, font, fallback);
}

void font_add_fallback(Renderer* r, Font font, Font fallback) {
  if (!r || !r->text) return;
  text_add_fallback(*r->text, font, fallback);
}

}  // namespace orvel
