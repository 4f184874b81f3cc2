// The text system's CPU side: where the UI faces come from, start-up of the
// fallback rasteriser, adding fonts and fallbacks, and the change reports of
// the rasteriser that the GPU upload reads.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ambervane_fonts/fonts.h"
#include "orvel/render/renderer.h"
#include "orvel/text/glyph_stash.h"
#include "orvel/text/text.h"
#include "orvel/text/text_internal.h"
#include "orvel/text/text_vexa.h"

namespace orvel {

// The one place that decides which font files the UI faces are read from:
// the faces embedded in the program.
Ui_Font_Files ui_font_files() {
  using ambervane_fonts::Embedded_Font;
  using ambervane_fonts::embedded_font;
  Ui_Font_Files f;
  f.regular = embedded_font(Embedded_Font::Inter_Regular);
  f.bold = embedded_font(Embedded_Font::Inter_Bold);
  f.italic = embedded_font(Embedded_Font::Inter_Italic);
  f.bold_italic = embedded_font(Embedded_Font::Inter_Bold_Italic);
  f.emoji = embedded_font(Embedded_Font::Twemoji);
  return f;
}

// Only marks the image as outdated; the fallback path of text_upload_dirty makes the new one, at
// the stash's new size.
void text_on_resize(Text& t) { t.needs_rebuild = true; }

// Grows one rectangle, stored as left, top, right, bottom, to cover every change since the last
// upload. (10, 10, 20, 20) joined with (5, 15, 12, 40) gives (5, 10, 20, 40).
void text_on_update(Text& t, const float rect[4]) {
  if (!t.has_dirty) {
    std::copy(rect, rect + 4, t.dirty_rect);
    t.has_dirty = true;
    return;
  }
  // A NaN edge would survive min and max here, so it is replaced by the new value.
  for (int i = 0; i < 2; i++)
    t.dirty_rect[i] = std::isnan(t.dirty_rect[i]) ? rect[i] : std::min(t.dirty_rect[i], rect[i]);
  for (int i = 2; i < 4; i++)
    t.dirty_rect[i] = std::isnan(t.dirty_rect[i]) ? rect[i] : std::max(t.dirty_rect[i], rect[i]);
}

// Starts by freeing any earlier state, so it can be called again on the same Text. The fonts'
// bytes come from the caller; failing to load one of the four faces into the stash ends the
// start-up.
bool text_init_cpu(Text& t, const Ui_Font_Files& files, bool shaping) {
  text_free_cpu(t);
  t.fs = new Glyph_Stash();
  stash_init(*t.fs, 1024, 1024);
  // The stash's callbacks get this address back, so the Text must not move while the stash lives.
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
      {"inter-bold-italic", files.bold_italic, "orvel: failed to load embedded Inter Bold Italic", &t.bold_italic_font},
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
  // Marks everything as changed, which makes the first text_upload_dirty on the fallback path send
  // the whole atlas even before a glyph is drawn.
  t.dirty_rect[0] = t.dirty_rect[1] = 0;
  t.dirty_rect[2] = float(t.atlas_w);
  t.dirty_rect[3] = float(t.atlas_h);
  // The shaping path, when the text engine loads all four faces.
  t.vexa_state = nullptr;
  if (shaping) {
    Text_Vexa* v = text_vexa_make();
    bool ok = true;
    // The order matters: each face is appended to the engine's list, and the numbers 0 to 3
    // assigned below are positions in it.
    for (auto bytes : {files.regular, files.bold, files.italic, files.bold_italic})
      if (!text_vexa_add_font(*v, bytes)) {
        ok = false;
        break;
      }
    if (ok) {
      t.vexa_state = v;
      // Replaces the numbers the stash gave out, since from here on fonts are looked up in the
      // engine's list.
      t.default_font = 0;
      t.bold_font = 1;
      t.italic_font = 2;
      t.bold_italic_font = 3;
    } else {
      std::fprintf(stderr, "orvel: vexa font load failed; falling back to fontstash\n");
      // No renderer is needed, as no page has a GPU image yet. The font numbers from the stash
      // were not touched and stay in force.
      text_vexa_free(v, nullptr);
      std::fprintf(stderr, "orvel: vexa init failed; falling back to fontstash\n");
    }
  }
  if (!t.default_emoji_font_loaded) {
    int idx = -1;
    if (t.vexa_state) {
      // A font is appended on success, so its number is the last position: with the four faces
      // loaded, the emoji font gets 4.
      if (!files.emoji.empty() && text_vexa_add_font(*t.vexa_state, files.emoji))
        idx = int(t.vexa_state->fonts.size()) - 1;
    } else if (!files.emoji.empty()) {
      idx = stash_add_font(*t.fs, "twemoji", files.emoji);
    }
    // Stays -1 when the emoji font is missing or fails to load. Start-up still succeeds, just
    // without that fallback.
    t.default_emoji_font = idx;
    t.default_emoji_font_loaded = true;
    if (idx >= 0) text_add_fallback(t, t.default_font, idx);
  }
  return true;
}

void text_free_cpu(Text& t) {
  // With a null renderer this frees no GPU objects, so text_destroy_gpu has to run first if pages
  // already have images.
  text_vexa_free(t.vexa_state, nullptr);
  t.vexa_state = nullptr;
  delete t.fs;
  t.fs = nullptr;
  delete t.wrap_cache;
  t.wrap_cache = nullptr;
  delete t.measure_cache;
  t.measure_cache = nullptr;
  t.default_emoji_font = -1;
  t.default_emoji_font_loaded = false;
}

// The number belongs to whichever path is active, the engine's list or the stash, and means
// nothing to the other. -1 stands for failure.
Font text_add_font(Text& t, std::string_view name, std::span<const uint8_t> bytes) {
  if (t.vexa_state) return text_vexa_add_font(*t.vexa_state, bytes) ? Font(t.vexa_state->fonts.size()) - 1 : -1;
  if (!t.fs) return -1;
  return stash_add_font(*t.fs, name, bytes);
}

// On the shaping path `font` is ignored and the fallback serves all fonts; on the other path it is
// added for `font` alone.
void text_add_fallback(Text& t, Font font, Font fallback) {
  if (t.vexa_state) {
    // One chain shared by every font; the same font may appear twice.
    if (fallback >= 0 && size_t(fallback) < t.vexa_state->fonts.size()) {
      t.vexa_state->fallback_chain.push_back(fallback);
      // Kept layouts were shaped with the old chain and would go on showing its glyphs and widths.
      text_vexa_forget_layouts(*t.vexa_state);
    }
    return;
  }
  if (!t.fs) return;
  stash_add_fallback(*t.fs, font, fallback);
}

void font_add_fallback(Renderer* r, Font font, Font fallback) {
  if (!r || !r->text) return;
  text_add_fallback(*r->text, font, fallback);
}

}  // namespace orvel
