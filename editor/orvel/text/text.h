// The text system: the UI's fonts, the glyph atlas and its GPU image, and
// the procedures that draw and measure one line of text. Text sizes are the
// distance from the font's ascent line to its descent line in logical
// pixels, not the em size.
//
// Two paths, chosen once at start-up: the shaping path through the text
// engine (state in `vexa_state`) and the fallback path, our own glyph-atlas
// rasteriser over stb_truetype (glyph_stash.h). The text engine's paragraph
// layout does not exist yet, so start-up leaves `vexa_state` null and every
// call takes the fallback path; the shaping path plugs in at that start-up
// choice (text_init_cpu) and at the top of each drawing and measuring call,
// with the same Font indices (0-3 the UI faces, 4 the emoji face).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orvel/core/types.h"
#include "orvel/core/view.h"

struct VkImage_T;
struct VkDeviceMemory_T;
struct VkImageView_T;

namespace orvel {

struct Renderer;
struct Glyph_Stash;
struct Wrap_Cache;
struct Measure_Cache;
struct Text_Vexa;  // the shaping path's state (text engine fonts, atlas, caches)

struct Text {
  Glyph_Stash* fs = nullptr;  // the fallback rasteriser
  Font default_font = 0, bold_font = 1, italic_font = 2, bold_italic_font = 3;
  // The fallback atlas image (R8_UNORM), also behind every target's default
  // descriptor set.
  VkImage_T* atlas_image = nullptr;
  VkDeviceMemory_T* atlas_mem = nullptr;
  VkImageView_T* atlas_view = nullptr;
  uint32_t atlas_w = 1024, atlas_h = 1024;
  bool atlas_uploaded = false;  // the image holds defined texels
  bool needs_rebuild = false;
  float dirty_rect[4] = {0, 0, 0, 0};  // x0, y0, x1, y1 in atlas pixels
  bool has_dirty = false;
  Text_Vexa* vexa_state = nullptr;
  Font default_emoji_font = -1;
  bool default_emoji_font_loaded = false;
  // Per-frame cache of wrapped lines (see wrap_text), emptied whenever the
  // frame it was filled in has passed.
  struct Wrap_Cache* wrap_cache = nullptr;
  struct Measure_Cache* measure_cache = nullptr;
};

// The font files the UI faces come from: the faces embedded in the program
// (regular, bold, italic, bold italic and the colour-emoji face), alive for
// the whole run.
struct Ui_Font_Files {
  std::span<const uint8_t> regular, bold, italic, bold_italic, emoji;
};
Ui_Font_Files ui_font_files();

// Fallback-path start-up without the GPU part: creates the rasteriser and adds
// the four faces (and the emoji face when given). Prints the start-up lines
// and returns false when a face fails.
// `shaping` false keeps the fallback path even when the text engine could
// load the faces (tests of the fallback rasteriser).
bool text_init_cpu(Text& t, const Ui_Font_Files& files, bool shaping = true);
// Frees the rasteriser (GPU objects are released by the renderer's teardown).
void text_free_cpu(Text& t);

// Adds a font from memory that must outlive the text system; its index or -1.
Font text_add_font(Text& t, std::string_view name, std::span<const uint8_t> bytes);
void font_add_fallback(Renderer* r, Font font, Font fallback);
void text_add_fallback(Text& t, Font font, Font fallback);

// The notifications of the fallback rasteriser.
void text_on_resize(Text& t);
void text_on_update(Text& t, const float rect[4]);

// GPU side (text_gpu.cpp): (re)create the fallback atlas image, upload the
// changed part at frame end. text_upload_dirty returns true when the image was
// re-created (the renderer then rewrites the targets' default sets).
bool text_create_gpu_image(Text& t, Renderer* r);
bool text_upload_dirty(Text& t, Renderer* r);
void text_destroy_gpu(Text& t, Renderer* r);

// Start-up of the text system for a renderer whose device exists: the
// rasteriser with the UI faces, the atlas image and its first upload, and the
// renderer hooks through which frame_end uploads changes and teardown frees
// the GPU objects. t must outlive the renderer. False (after printing
// "orvel: text init failed") when the fallback path cannot start; then the
// run loop ends start-up. `shaping` false keeps the fallback path (tests).
bool text_system_init(Renderer* r, Text* t, bool shaping = true);
// Without a GPU: the text system for measuring and for painting into a
// batch (tests, benchmarks). Sets r->text.
bool text_system_init_cpu(Renderer* r, Text* t, bool shaping = true);

// ---- colour glyph pages (color_pages.cpp) ----

struct Image_Entry;
// "orvel://vexa-color-atlas/" followed by the page number.
std::string text_color_key(int page);
// The image-cache entry of a colour glyph page: registered (pinned, so it is
// never evicted) on first use, updated in place when dirty, and registered
// again when its entry has gone. Null when it cannot be uploaded.
Image_Entry* text_color_page_entry(Renderer* r, std::vector<bool>& registered, int page, uint32_t w, uint32_t h,
                                   std::span<const uint8_t> rgba, bool dirty);

// ---- drawing and measuring one line (text_draw.cpp) ----

struct Text_Size {
  float w = 0, h = 0;
};

void draw_text(Renderer* r, std::string_view text, float x, float y, Color color, float size, Font font);
void batch_push_glyph(Renderer* r, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                      Color color);
// A glyph quad in logical pixels with its atlas coordinates.
struct Glyph_Quad {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
};
// Appends n glyph quads of one colour drawn from the target's default set:
// what n calls of batch_push_glyph append, grown once.
void batch_push_glyphs(Renderer* r, const Glyph_Quad* quads, size_t n, Color color);
Text_Size measure_text(Renderer* r, std::string_view text, float size, Font font);
float text_ascent(Renderer* r, float size, Font font);
// x offset of every byte offset 0..len(text), in the arena.
std::span<float> text_line_advances(Renderer* r, std::string_view text, float size, Font font);
float styled_width(Renderer* r, std::string_view text, int start, int end, std::span<const Text_Style> styles,
                   Font base_font, float base_size);

// The same questions asked of a text system directly, at a given pixel scale
// (no renderer needed: layout can be tested without a GPU).
Text_Size text_measure(Text& t, float scale, std::string_view text, float size, Font font);
float text_ascent_at(Text& t, float scale, float size, Font font);
void text_line_advances_into(Text& t, float scale, std::string_view text, float size, Font font, std::span<float> out);

// ---- plain text helpers (text_lines.cpp) ----

std::span<std::string_view> split_lines(std::string_view text);
std::string_view expand_tabs(std::string_view text);
std::span<std::string_view> wrap_text(Renderer* r, std::string_view text, float max_width, float size, Font font);

}  // namespace orvel
