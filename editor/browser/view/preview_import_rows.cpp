// An image asset's import row in the preview pane (its texture filter) and
// the three-way filter select that the atlas inspector and the project
// settings share.
#include <array>

#include "editor/assets/import_options.h"
#include "editor/main_view/preview_pane.h"
#include "orvel/widgets/select.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

// The select's message maker takes no user data: the row stores the index
// of the asset it was built for here first.
int64_t previewAsset = 0;

Msg filterMsg(ambervane::TextureFilter f) { return Msg_Make(Asset_Filter_Changed{previewAsset, f}); }

}  // namespace

View textureFilterSelect(Ctx<Msg>* ctx, ambervane::TextureFilter current, std::string_view id, bool projectWide,
                         Msg (*makeMsg)(ambervane::TextureFilter)) {
  using F = ambervane::TextureFilter;
  constexpr std::array<F, 3> values{F::Default, F::Smooth, F::Pixel};
  std::array<std::string_view, 3> labels;
  std::array<Msg, 3> msgs;
  for (size_t i = 0; i < values.size(); ++i) {
    labels[i] = TextureFilter_Label(values[i], projectWide);
    msgs[i] = makeMsg(values[i]);
  }
  return _select_impl<Msg>(ctx, TextureFilter_Label(current, projectWide), labels, msgs, widget_id_from_text(id), 220);
}

View imageImportRows(Ctx<Msg>* ctx, const State& s, int64_t index) {
  const Theme& th = *ctx->theme;
  previewAsset = index;
  const AssetDef& a = s.project.assets[size_t(index)];
  bool pixel = Asset_EffectiveFilter(s.project, a) == ambervane::TextureFilter::Pixel;
  return col({Preview_Text(ctx, "Filtering", th.fg, th.font_xs, 0),
              textureFilterSelect(ctx, a.filter, "asset-filter", false, filterMsg),
              Preview_Detail(ctx, pixel ? "Drawn with hard square pixels when scaled or turned."
                                        : "Drawn smoothly when scaled or turned.")},
             th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Start);
}

}  // namespace ambervane_editor
