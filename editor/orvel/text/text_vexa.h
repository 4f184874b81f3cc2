// The shaping path's state: text-engine fonts, the shaped-run cache, the
// glyph atlas with its GPU pages and the cache of rasterised glyphs. Private
// to the text system.
#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "orvel/render/renderer.h"
#include "orvel/text/text.h"
#include "vexa/vexa.h"

namespace orvel {

struct Glyph_Key {
  const vexa::Font* font = nullptr;
  uint16_t gid = 0;
  uint32_t size_q = 0;  // em size in pixels x 4, truncated
  uint8_t subpx = 0;    // quarter-pixel horizontal phase
  bool operator==(const Glyph_Key&) const = default;
};

struct Glyph_Key_Hash {
  size_t operator()(const Glyph_Key& k) const {
    size_t h = std::hash<const void*>()(k.font);
    h = h * 1000003u ^ k.gid;
    h = h * 1000003u ^ k.size_q;
    return h * 31 + k.subpx;
  }
};

struct Vexa_Alpha_Page {
  VkImage image = VK_NULL_HANDLE;
  VkDeviceMemory memory = VK_NULL_HANDLE;
  VkImageView view = VK_NULL_HANDLE;
  VkDescriptorSet dset = VK_NULL_HANDLE;
  uint32_t w = 0, h = 0;
  bool uploaded = false;
};

// One glyph of a kept layout, as drawing reads it: where it sits from the
// pen and how far it moves the pen, and the atlas slot of each quarter-pixel
// phase once drawn there (null: not looked up yet), so a text drawn again
// finds its glyphs without a lookup each. Slots point into the glyph cache,
// whose entries are never erased while the text system lives.
struct Kept_Glyph {
  const vexa::Font* font = nullptr;
  uint16_t glyph_id = 0;
  float x_offset = 0, y_offset = 0, x_advance = 0, y_advance = 0;
  const vexa::raster::Atlas_Slot* slots[4] = {nullptr, nullptr, nullptr, nullptr};
};

// One kept layout: the glyphs of all its lines in drawing order, in one
// block, and the width measuring reads. A text only measured keeps its
// width alone: a crowd of labels is measured to be placed, and most of it
// is placed where the clip hides it, so its glyphs would take memory that
// no draw reads. The glyphs are kept once the text is drawn.
struct Kept_Layout {
  std::vector<Kept_Glyph> glyphs;
  float width = 0;  // of the widest line
  bool has_glyphs = false;
};

// Laid-out lines of recent texts, so a text drawn again in a later frame is
// not laid out again. Two generations: a text used while the current one
// fills moves into it; when it is full it becomes the previous one and the
// older is dropped, so the cache holds at most twice `kLayoutGeneration`
// texts and keeps those still drawn. Keyed by the text followed by its font
// index and em size (fixed-size tail, so no two keys collide).
struct Layout_Cache {
  static constexpr size_t kLayoutGeneration = 8192;
  std::unordered_map<std::string, Kept_Layout> current, previous;
  std::string key;  // scratch
};

struct Text_Vexa {
  vexa::Cache cache;
  Layout_Cache layouts;
  vexa::raster::Atlas atlas;
  std::vector<std::unique_ptr<vexa::Font>> fonts;
  std::vector<Font> fallback_chain;
  // Entries stay put (kept layouts point at them) and are never erased.
  std::unordered_map<Glyph_Key, vexa::raster::Atlas_Slot, Glyph_Key_Hash> glyph_cache;
  vexa::raster::Atlas_Slot no_slot;  // what a glyph that failed to rasterise draws: nothing
  std::vector<bool> color_atlas_registered;
  std::vector<const vexa::Font*> stack_buf;
  std::vector<Vexa_Alpha_Page> alpha_pages;  // element i: alpha page i + 1
  std::vector<vexa::Layout_Line> lines;      // scratch of the last layout
  std::vector<Glyph_Quad> quads;             // scratch: a text's glyphs on alpha page 0
};

Text_Vexa* text_vexa_make();
bool text_vexa_add_font(Text_Vexa& s, std::span<const uint8_t> bytes);
std::span<const vexa::Font* const> text_vexa_stack(Text_Vexa& s, Font font);
void text_vexa_free(Text_Vexa* s, Renderer* r);
// Forgets every cached layout (the fonts or their fallbacks changed).
void text_vexa_forget_layouts(Text_Vexa& s);
// Releases the alpha pages' GPU objects (renderer teardown).
void text_vexa_release_gpu(Text_Vexa& s, Renderer* r);

void vexa_draw_text(Renderer* r, Text& t, std::string_view text, float x, float y, Color color, float size, Font font);
Text_Size vexa_measure(Text& t, float scale, std::string_view text, float size, Font font);
float vexa_ascent(Text& t, float size, Font font);
void vexa_line_advances(Text& t, float scale, std::string_view text, float size, Font font, std::span<float> out);
void vexa_upload_dirty(Text& t, Renderer* r);

}  // namespace orvel
