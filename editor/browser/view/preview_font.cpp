// The font asset's preview: a BMFont's summary (glyphs, pages, missing page
// images), or for a TrueType/OpenType font its size, the sharp-at-any-size
// (MSDF) switch, the Make Atlas button and the atlas's state.
#include <fmt/format.h>

#include "base/whole_file.h"
#include "editor/assets/asset_paths.h"
#include "editor/assets/font_msdf.h"
#include "editor/assets/import_options.h"
#include "editor/main_view/preview_cache.h"
#include "editor/main_view/preview_pane.h"
#include "engine/core/join_path.h"
#include "engine/text/glyph_font.h"
#include "orvel/widgets/button.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

// Turns a font asset into a column of preview rows, rebuilt from the current state whenever the
// pane is built. fontPreview picks the branch by Asset_IsBitmapFont: a bitmap font goes through
// bitmapRows, which shows a parsed summary kept in a slot under its path and file stamp; another
// font gets its file info and the MSDF checkbox, with the atlas rows added while that option is
// on. Clicks change nothing here but travel as messages carrying the asset's index.
struct BMFontSummary {
  bool parsed = false;
  ambervane::BMFontData data;
};

// Function-local static, so the parsed font outlives the frame. It holds one file: previewing
// another bitmap font replaces the summary.
PreviewSlot<BMFontSummary>& bmSlot() {
  static PreviewSlot<BMFontSummary> s;
  return s;
}

// A failed read and a failed parse both leave `parsed` false, so the pane shows the same message
// for either.
BMFontSummary readBMFont(const std::string& path) {
  BMFontSummary r;
  std::string bytes;
  if (ambervane::File_ReadWhole(path, bytes, uint64_t{64} << 20)) r.parsed = ambervane::ParseBMFont(bytes, &r.data);
  return r;
}

bool fontToolHere() {
  static ThrottledLookup tool;
  return tool.get([] { return !FontMSDF_Tool().empty(); });
}

// The checkbox's callback receives just the new on/off state, so the asset's index waits here.
// fontPreview must store it before it builds the checkbox.
int64_t msdfIndex = 0;
Msg msdfToggled(bool on) { return Msg_Make(Asset_MSDF_Changed{msdfIndex, on}); }

View bitmapRows(Ctx<Msg>* ctx, const std::string& joined, std::vector<View>& rows) {
  const Theme& th = *ctx->theme;
  const BMFontSummary& f = bmSlot().get(joined, FileStamp_Of(joined), readBMFont);
  if (!f.parsed) {
    rows.push_back(Preview_Text(ctx, "Not a BMFont file this engine reads (export text or XML .fnt files).", th.danger,
                                th.font_xs, Preview_Frame().textWidth));
    return View_Spacer{};
  }
  // Page names are taken relative to the font file's own folder: "fonts/a.fnt" gives "fonts", and
  // a path without a slash gives ".".
  size_t slash = joined.rfind('/');
  std::string folder = slash == std::string::npos ? "." : joined.substr(0, slash);
  int64_t missing = 0;
  // Checked on each build rather than kept in the slot, so a page image that is added or removed
  // shows up although the font file itself is unchanged.
  for (const std::string& page : f.data.pages)
    if (!FileStamp_Of(ambervane::JoinPath(folder, page)).exists) ++missing;
  size_t pages = f.data.pages.size();
  // With 1 missing the note reads " 1 page image is missing beside it", with 3 " 3 page images are
  // missing beside it". The leading space joins it to the sentence below.
  std::string note = missing > 0
                         ? fmt::format(" {} page image{} missing beside it", missing, missing == 1 ? " is" : "s are")
                         : std::string();
  rows.push_back(Preview_Text(ctx,
                              fmt::format("A bitmap font: {:.0f} px, {} glyphs on {} page{}{}.", f.data.size,
                                          f.data.glyphs.size(), pages, pages == 1 ? "" : "s", note),
                              missing > 0 ? th.danger : th.fg_muted, th.font_xs, Preview_Frame().textWidth));
  rows.push_back(Preview_Detail(
      ctx, "Each letter is a picture: crisp at its own size and whole multiples of it, for pixel-art text."));
  return View_Spacer{};
}

}  // namespace

// `index` must be a valid position in the project's assets; it is used unchecked and also goes
// into the messages.
View fontPreview(Ctx<Msg>* ctx, const State& s, int64_t index) {
  const Theme& th = *ctx->theme;
  const AssetDef& a = s.project.assets[size_t(index)];
  const std::string joined = ambervane::JoinPath(s.project.folder, a.path);
  std::vector<View> rows{Preview_Title(ctx, Asset_FileName(a.path))};
  if (Asset_IsBitmapFont(a.path)) {
    bitmapRows(ctx, joined, rows);
  } else {
    rows.push_back(Preview_Detail(ctx, fileInfo(joined, "")));
    msdfIndex = index;
    Preview_Frame().texts.emplace_back("Sharp at any size (MSDF)");
    rows.push_back(checkbox_simple(ctx, a.msdf, "Sharp at any size (MSDF)", msdfToggled,
                                   widget_id_from_text("preview-font-msdf")));
    if (a.msdf) {
      Button_Options o;
      o.id = widget_id_from_text("preview-font-make-atlas");
      rows.push_back(button(ctx, "Make Atlas", Msg_Make(Font_MSDF_Make_Requested{index}), o));
      Preview_Frame().texts.emplace_back("Make Atlas");
      // A missing tool outranks an existing atlas in this line, yet the atlas picture below still
      // shows. For "a.ttf" the file tested is "a.ttf.msdf.json", while the picture comes from
      // "a.ttf.msdf.bmp".
      std::string_view status =
          !fontToolHere() ? "The font tool (msdf-atlas-gen, one of the shader tools) isn't here: Settings > Toolchain."
          : FileStamp_Of(joined + ".msdf.json").exists ? "Atlas made (msdf.bmp); made again when the font changes."
                                                       : "Its atlas isn't made yet: Make Atlas (or save).";
      rows.push_back(Preview_Detail(ctx, status));
      // The atlas the engine draws the font from, as it was made.
      if (FileStamp_Of(joined + ".msdf.json").exists) rows.push_back(Preview_AtlasPicture(ctx, joined + ".msdf.bmp"));
    } else {
      rows.push_back(Preview_Detail(ctx,
                                    "Text in it stays sharp when it's big, zoomed or turned: drawn from a "
                                    "distance-field atlas on the GPU renderer (elsewhere as usual)."));
    }
  }
  return col(std::span<const View>(rows), th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

}  // namespace ambervane_editor
