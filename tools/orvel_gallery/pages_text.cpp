// Gallery pages of text: wrapped, elided, clipped and aligned text with a
// selection, and styled rich text with links.
#include "gallery.h"
#include <cstdio>

#include "orvel/render/renderer.h"
#include "orvel/text/text.h"
#include "orvel/widget/widget_store.h"
#include "ambervane_fonts/fonts.h"

namespace gallery {
namespace {

const char* kParagraph =
    "Ambervane lays out every frame from scratch: views are plain values, measured and painted "
    "once, and thrown away. Long words like supercalifragilisticexpialidocious break between "
    "characters when a line cannot hold them.";

// A colour with alpha 0 counts as not given and becomes the theme's foreground, so fully
// transparent text cannot be asked for here. Callers that need more fields copy the View_Text out
// of the result and change the copy.
View text_view(Ctx<Gallery_Msg>* ctx, std::string_view s, float size, Color c = {}) {
  View_Text t;
  t.str = s;
  t.size = size;
  t.color = c.a > 0 ? c : ctx->theme->fg;
  return t;
}

// w is the width of the surface box including its padding. Stretch hands the inner width to the
// body, and centred or right-aligned text needs that width to have any effect.
View framed(Ctx<Gallery_Msg>* ctx, std::string_view caption, View body, float w) {
  const Theme& th = *ctx->theme;
  return col({gallery_text(ctx, caption, th.font_sm, th.fg_muted),
              col({body}, 0, th.spacing_sm, w, 0, Main_Align::Start, Cross_Align::Stretch, th.surface, th.radius_sm)},
             th.spacing_xs);
}

// The icon font, added through the text system the first time a frame
// builds this page (-1 until then, or when it could not be added).
Font g_icon_font = -1;
// Tells "not tried yet" from "tried and failed", since both leave g_icon_font at -1.
bool g_icon_font_tried = false;

View icon_row(Ctx<Gallery_Msg>* ctx) {
  const Theme& th = *ctx->theme;
  // Waits for a build that has a text system; earlier builds leave the flag alone so the attempt
  // still comes. The flag is set before the call, so a failure is not repeated on every frame.
  if (!g_icon_font_tried && ctx->renderer && ctx->renderer->text) {
    g_icon_font_tried = true;
    g_icon_font = text_add_font(*ctx->renderer->text, "icons",
                                ambervane_fonts::embedded_font(ambervane_fonts::Embedded_Font::Font_Awesome_Solid));
  }
  // Solid-set code points, UTF-8 encoded.
  static const struct {
    const char* glyph;
    const char* label;
  } icons[] = {{"\xEF\x80\x95", "House"},
               {"\xEF\x81\xBB", "Folder"},
               {"\xEF\x83\x87", "Save"},
               {"\xEF\x81\x8B", "Play"},
               {"\xEF\x87\xB8", "Trash"}};
  std::vector<View> cells;
  for (const auto& ic : icons) {
    View_Text glyph = *text_view(ctx, ic.glyph, th.font_xl, th.primary).as<View_Text>();
    // A failed or pending load falls back to font 0, so the -1 never reaches the text view.
    glyph.font = g_icon_font >= 0 ? g_icon_font : 0;
    glyph.align = Cross_Align::Center;
    cells.push_back(col({View(glyph), gallery_text(ctx, ic.label, th.font_sm, th.fg_muted)}, 4, 0, 56, 0,
                        Main_Align::Start, Cross_Align::Center));
  }
  return row(cells, th.spacing_sm);
}

View text_page(const Gallery_State&, Ctx<Gallery_Msg>* ctx) {
  const Theme& th = *ctx->theme;
  View_Text wrapped = *text_view(ctx, kParagraph, th.font_base).as<View_Text>();
  wrapped.max_width = 300;
  wrapped.selectable = true;
  wrapped.id = 0x7e47 | (1ull << 63);
  // Preset so that the highlight shows without any input. Offset 10 is the start of "lays" and 60
  // is just after "plain", so the selection runs over more than one wrapped line. A change to
  // kParagraph moves both ends.
  wrapped.sel_start = 10;
  wrapped.sel_end = 60;
  wrapped.color_selection = th.selection;

  View_Text elided = *text_view(ctx, "A file name far too long for its column.scene", th.font_base).as<View_Text>();
  elided.overflow = Text_Overflow::Ellipsis;
  // A copy of elided, so the two samples differ in nothing but the overflow mode. Neither sets a
  // maximum width: the limit is the 200 wide column each one is placed in below.
  View_Text clipped = elided;
  clipped.overflow = Text_Overflow::Clip;
  View_Text centred = *text_view(ctx, "Centred", th.font_base).as<View_Text>();
  centred.align = Cross_Align::Center;
  View_Text right = *text_view(ctx, "Right-aligned", th.font_base).as<View_Text>();
  right.align = Cross_Align::End;
  View_Text lines = *text_view(ctx, "Hard lines:\n\tindented by a tab\nand a third", th.font_sm).as<View_Text>();
  lines.selectable = true;
  // Differs from the id of the wrapped text, which keeps the two selectable texts apart as
  // widgets.
  lines.id = 0x7e48 | (1ull << 63);
  // Offsets 14 to 30 lie within the second line, from the second letter of "indented" to the end
  // of "tab". The newline and the tab count as one each.
  lines.sel_start = 14;
  lines.sel_end = 30;
  lines.color_selection = th.selection;

  std::vector<View> sizes;
  for (float s : {th.font_xs, th.font_sm, th.font_base, th.font_lg, th.font_xl, th.font_huge})
    sizes.push_back(text_view(ctx, "Aa", s));

  View emoji = text_view(ctx, "Colour emoji \xF0\x9F\x98\x80 \xF0\x9F\x8E\xAE \xE2\x9C\xA8 \xF0\x9F\x9A\x80 in a line",
                         th.font_lg);
  // The icon caption and icon_row() are arguments of one call, and C++ does not fix which is
  // evaluated first. On the first build the caption may be chosen before the load is tried, so
  // "not tried" gets the normal title and a failure shows by the next build.
  View left =
      col({framed(ctx, "Wrapped at 300, with a selection", View(wrapped), 320),
           framed(ctx, "Hard lines and a tab", View(lines), 320), framed(ctx, "Emoji from the colour font", emoji, 320),
           framed(ctx, g_icon_font >= 0 || !g_icon_font_tried ? "Icons from the icon font" : "Icon font failed to load",
                  icon_row(ctx), 320)},
          th.spacing_md);
  // The caption "Sizes 11 to 36" is plain text and does not follow the theme's font sizes.
  View right_col = col(
      {framed(ctx, "Elided to 200", col({View(elided)}, 0, 0, 200, 0, Main_Align::Start, Cross_Align::Stretch), 220),
       framed(ctx, "Clipped to 200", col({View(clipped)}, 0, 0, 200, 0, Main_Align::Start, Cross_Align::Stretch), 220),
       framed(ctx, "Alignment",
              col({View(centred), View(right)}, 4, 0, 200, 0, Main_Align::Start, Cross_Align::Stretch), 220),
       framed(ctx, "Sizes 11 to 36", row(sizes, th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::End), 320)},
      th.spacing_md);
  return col({gallery_text(ctx, "Text", th.font_lg), row({left, right_col}, th.spacing_lg)}, th.spacing_md);
}

// A small greedy layout of spans into lines, enough for the gallery; the
// editor's rich text comes with its own layout.
View rich_text(Ctx<Gallery_Msg>* ctx, std::span<const Text_Span> spans, float max_w, Widget_ID id) {
  // Works in two passes. The first cuts the spans into pieces and collects them in vectors,
  // because the number of lines is not known yet. The second copies the result into arena arrays
  // that the returned view can refer to.
  Renderer* r = ctx->renderer;
  const float size = 14;
  Text* ts = r ? r->text : nullptr;
  // Starts with one line so that lines.back() is valid from the first piece; no spans at all gives
  // a single empty line.
  std::vector<std::vector<Rich_Segment>> lines(1);
  float x = 0;
  for (size_t i = 0; i < spans.size(); i++) {
    const Text_Span& s = spans[i];
    Font f = s.font;
    // A font set on the span wins. Otherwise bold is tested first and also picks bold italic,
    // which leaves the next line for spans that are only italic. Without a text system the font
    // stays 0.
    if (f == 0 && ts && s.weight == Text_Weight::Bold) f = s.italic ? ts->bold_italic_font : ts->bold_font;
    if (f == 0 && ts && s.italic) f = ts->italic_font;
    float sz = s.size > 0 ? s.size : size;
    // Split the span at spaces so it can break across lines.
    size_t a = 0;
    while (a < s.str.size()) {
      // A piece includes the space that ends it, so "runs, with" gives "runs, " and then "with".
      // The end of a span also ends a piece, so a line may break there without a space.
      size_t b = s.str.find(' ', a);
      b = b == std::string_view::npos ? s.str.size() : b + 1;
      float w = measure_text(r, s.str.substr(a, b - a), sz, f).w;
      // With max_w 420, a piece 30 wide at x = 400 would end at 430 and moves to a new line. The
      // test for x > 0 keeps a piece wider than max_w on the line it would start, where wrapping
      // would only leave an empty line before it.
      if (x + w > max_w && x > 0) {
        lines.emplace_back();
        x = 0;
      }
      // The offsets are bytes within the span's own string, with the end excluded, and x is
      // measured from the start of the line.
      lines.back().push_back({int(i), int(a), int(b), x, w});
      x += w;
      a = b;
    }
  }
  float lh = measure_text(r, "", size, 0).h;
  float asc = text_ascent(r, size, 0);
  // The vectors are gone when this function returns, but the view is painted later, so its lines
  // and segments have to live in the arena.
  Rich_Line* out = temp_array<Rich_Line>(lines.size());
  for (size_t i = 0; i < lines.size(); i++) {
    Rich_Segment* segs = temp_array<Rich_Segment>(lines[i].size());
    float w = 0;
    for (size_t k = 0; k < lines[i].size(); k++) {
      segs[k] = lines[i][k];
      // The last segment's right edge is the line's width; an empty line keeps 0.
      w = segs[k].x_offset + segs[k].width;
    }
    out[i].segments = {segs, lines[i].size()};
    out[i].width = w;
    // The line gets 4 of extra height, and 2 of it go above the text.
    out[i].ascent = asc + 2;
    out[i].height = lh + 4;
  }
  View_Rich_Text rt;
  // The view refers to the caller's spans, so they must last until painting too. rich_page() takes
  // them from the arena for that reason.
  rt.spans = spans;
  rt.lines = {out, lines.size()};
  rt.base = ctx->theme->fg;
  rt.size = size;
  rt.max_width = max_w;
  rt.id = id;
  rt.selectable = true;
  rt.sel_start = 4;
  rt.sel_end = 9;
  rt.color_selection = ctx->theme->selection;
  return rt;
}

View rich_page(const Gallery_State&, Ctx<Gallery_Msg>* ctx) {
  const Theme& th = *ctx->theme;
  // The code below sets only the fields that differ and counts on the rest being at their
  // defaults. The count of 8 is repeated in the rich_text() call.
  Text_Span* sp = temp_array<Text_Span>(8);
  sp[0].str = "Rich text mixes ";
  sp[1].str = "bold, ";
  sp[1].weight = Text_Weight::Bold;
  sp[2].str = "italic ";
  sp[2].italic = true;
  sp[3].str = "and highlighted ";
  sp[3].bg = th.warning;
  // Has to follow the assignment of bg, which would otherwise bring back the theme's alpha.
  sp[3].bg.a = 0.35f;
  sp[4].str = "runs, with a link to the manual ";
  sp[5].str = "that you can click";
  sp[5].link = "https://example.invalid/manual";
  sp[5].color = th.primary;
  sp[5].underline = true;
  // The comma opens this span, not the one before, so it stays outside the underlined link.
  sp[6].str = ", some struck-out text";
  sp[6].strike = true;
  sp[6].color = th.fg_muted;
  sp[7].str = " and a larger tail.";
  sp[7].size = 20;
  // The same id is the key for the lookup below; if they differ, the count stays at 0.
  View rt = rich_text(ctx, {sp, 8}, 420, 0x41c4 | (1ull << 63));
  // Which link rectangles were stamped last frame (for hit-testing).
  size_t links = 0;
  // The count is one build behind and is 0 until the text has stored its memory. The type given to
  // widget_memory() must be the one kept under this id. The rt inside the block hides the outer
  // view only there.
  if (ctx->widgets) {
    auto it = ctx->widgets->states.find(0x41c4 | (1ull << 63));
    if (it != ctx->widgets->states.end()) {
      const Rich_Text_Memory& rt = widget_memory<Rich_Text_Memory>(it->second);
      if (rt.link_rects) links = rt.link_rects->size();
    }
  }
  // The fixed text is 43 characters, so even a count of 20 digits fits with its terminator. The
  // buffer is local, hence temp_string() when the view is built.
  char note[64];
  std::snprintf(note, sizeof note, "%zu link rectangle(s) recorded for hit-testing", links);
  return col({gallery_text(ctx, "Rich text", th.font_lg),
              col({rt}, 0, th.spacing_md, 460, 0, Main_Align::Start, Cross_Align::Start, th.surface, th.radius_md),
              gallery_text(ctx, temp_string(note), th.font_sm, th.fg_muted)},
             th.spacing_md);
}

}  // namespace

GALLERY_PAGE("Text", 20, text_page);
GALLERY_PAGE("Rich text", 21, rich_page);

}  // namespace gallery
