// The atlas inspector: heading, summary, the image picker, one row per
// packed image with its remove button, the gap, the filter and Pack Again.
#include "editor/animation/view/atlas_inspector.h"

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "editor/animation/update/atlas_edit.h"
#include "editor/inspector_view/number_field.h"
#include "editor/project/disk_stamps.h"
#include "editor/store/undo_class.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/select.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

Msg onAdd(std::string_view v) { return Msg_Make(Atlas_Image_Added{std::string(v)}); }
// Goes from the shown text back to the filter, so these words must match kFilters in
// atlasInspector letter for letter. Any text not named here, "The project's setting" among them,
// means Default.
Msg onFilter(std::string_view v) {
  ambervane::TextureFilter f = v == "Smooth"               ? ambervane::TextureFilter::Smooth
                               : v == "Pixels (pixel art)" ? ambervane::TextureFilter::Pixel
                                                           : ambervane::TextureFilter::Default;
  return Msg_Make(Atlas_Filter_Changed{f});
}

}  // namespace

// The caller works out `right` and `bottom` from the regions' rectangles. They are the least size
// the picture can have, hence "at least" in the text. Only when some images are unpacked does the
// line go on to name them.
std::string Atlas_Summary(const ambervane::AtlasData& d, int64_t right, int64_t bottom) {
  const size_t n = d.regions.size();
  const int64_t packed = Atlas_PackedCount(d);
  if (packed == int64_t(n))
    return fmt::format("{} image{} packed into {} (at least {} x {}).", n, n == 1 ? "" : "s", d.image, right, bottom);
  std::vector<std::string> out;
  // A region counts as placed only when both its width and its height are above 0, the same test
  // the image rows of atlasInspector use.
  for (const ambervane::AtlasRegion& r : d.regions)
    if (!(r.rect[2] > 0 && r.rect[3] > 0)) out.push_back(r.name);
  return fmt::format("{} of {} images packed into {} (at least {} x {}); not packed yet: {}.", packed, n, d.image,
                     right, bottom, DiskChanged_Names(out));
}

// Builds all rows anew from the state. Nothing is changed here: every button, field and choice
// sends a message, and the next call shows the outcome.
View atlasInspector(Ctx<Msg>* ctx, const State& s, const AtlasDef& atlas, const InspectorWidths& w) {
  const Theme& th = *ctx->theme;
  const ambervane::AtlasData& d = atlas.data;
  std::vector<View> rows;
  rows.push_back(Inspector_Text(fmt::format("\uf03e  {}", Path_LastElement(atlas.path)), th.fg, th.font_base));
  // The label column's 82 plus the width for text, so notes wrap across the whole row.
  const float wrap = 82 + w.text;
  // While a packing runs on its worker thread the section says so, and the
  // images it hasn't placed yet read "being packed" instead of "not packed".
  if (atlas.packing)
    rows.push_back(
        Inspector_Text("Packing\u2026 its picture and atlas file are written when it ends.", th.fg, th.font_xs, wrap));
  if (!d.regions.empty()) {
    // The farthest right and bottom edges of all regions. Rectangles of 32 x 32 at (0, 0) and 16 x
    // 48 at (34, 0) give 50 x 48. A region whose rectangle is all zero adds nothing.
    int64_t right = 0, bottom = 0;
    for (const ambervane::AtlasRegion& r : d.regions) {
      right = std::max(right, r.rect[0] + r.rect[2]);
      bottom = std::max(bottom, r.rect[1] + r.rect[3]);
    }
    rows.push_back(Inspector_Text(Atlas_Summary(d, right, bottom), th.fg_muted, th.font_xs, wrap));
  } else {
    rows.push_back(Inspector_Text(
        "No images yet: add the project's images below. Sprites then draw one of them from the packed picture.",
        th.fg_muted, th.font_xs, wrap));
  }
  // This text and `notLoaded` below hold the reason of a failure, and empty means there is none.
  // They are tested separately, so both warnings can show together.
  if (!atlas.notWritten.empty())
    rows.push_back(Inspector_Text(fmt::format("Its last packing wrote nothing: {}. Saving the project keeps its list "
                                              "of images.",
                                              atlas.notWritten),
                                  th.warning, th.font_xs, wrap));
  if (!atlas.notLoaded.empty())
    rows.push_back(Inspector_Text(fmt::format("Not loaded: {}. Packing writes it anew.", atlas.notLoaded), th.warning,
                                  th.font_xs, wrap));
  // The first option repeats the prompt that is passed as the chosen value, so the box reads as a
  // prompt and not as an image. The other options are views of the asset paths in the state and
  // hold no copies.
  std::vector<std::string_view> options{"Add an image..."};
  for (const AssetDef& a : s.project.assets) {
    // `rfind` with position 0 tests only the start of the path: "atlases/a.png" is left out,
    // "art/atlases/a.png" is offered.
    if (a.kind != AssetKind::Image || a.path.rfind("atlases/", 0) == 0) continue;
    // Compares the region's source, which is the asset's path, and not its name. An image already
    // in the atlas isn't offered a second time.
    bool inside = std::any_of(d.regions.begin(), d.regions.end(),
                              [&](const ambervane::AtlasRegion& r) { return r.source == a.path; });
    if (!inside) options.push_back(a.path);
  }
  rows.push_back(inspectorRow(ctx, "Add image",
                              select_simple(ctx, "Add an image...", options, onAdd, widget_id_from_text("atlas-add"),
                                            std::min(w.control, 200.0f))));
  // The message and the widget ids carry the region's place in the list, so they hold only for the
  // order of the regions in this state.
  for (size_t i = 0; i < d.regions.size(); ++i) {
    const ambervane::AtlasRegion& r = d.regions[i];
    Button_Options o;
    o.id = widget_id_from_text(fmt::format("atlas-remove-{}", i));
    o.bg = th.surface;
    o.fg = th.fg_muted;
    o.radius = th.radius_sm;
    o.padding = {th.spacing_sm, 1};
    o.font_size = th.font_xs;
    View remove = tooltip(ctx, button(ctx, "\uf00d", Msg_Make(Atlas_Image_Removed{int64_t(i)}), o),
                          fmt::format("Take {} out of the atlas (the image stays in the project)", r.source),
                          widget_id_from_text(fmt::format("atlas-remove-tip-{}", i)));
    // Three cases: a placed image shows its size in the normal colour, as in "hero  32 x 48"; one
    // still waiting while a packing runs is muted; one waiting with no packing under way is a
    // warning.
    const bool packed = r.rect[2] > 0 && r.rect[3] > 0;
    std::string label = packed          ? fmt::format("{}  {} x {}", r.name, r.rect[2], r.rect[3])
                        : atlas.packing ? fmt::format("{}  being packed", r.name)
                                        : fmt::format("{}  not packed", r.name);
    const orvel::Color tone = packed ? th.fg : atlas.packing ? th.fg_muted : th.warning;
    // The label leaves 40 for the remove button, so a text width of 200 gives it 160, but it never
    // gets less than 40. The spacer pushes the button to the right edge.
    rows.push_back(
        row({Inspector_Text(label, tone, th.font_xs, std::max(w.text - 40, 40.0f)), flex(View_Spacer{}), remove}, 0, 0,
            0, 0, Main_Align::Start, Cross_Align::Center));
  }
  // The gap can be set from 0 to 32. The field works with doubles, so the whole number is
  // converted on the way in.
  NumberField_Options no;
  no.width = std::min(w.control, 120.0f);
  no.lo = 0;
  no.hi = 32;
  rows.push_back(inspectorRow(ctx, "Image gap",
                              numberField(ctx, s, "atlas-padding", AtlasPaddingTarget{}, double(d.padding), no)));
  // Indexed by the number of the filter's enumerator, so the order here must follow the enum. The
  // clamp keeps a value outside it within the array: 7 would show the last entry.
  static constexpr std::string_view kFilters[] = {"The project's setting", "Smooth", "Pixels (pixel art)"};
  std::vector<std::string_view> filters(std::begin(kFilters), std::end(kFilters));
  rows.push_back(
      inspectorRow(ctx, "Filtering",
                   select_simple(ctx, kFilters[std::clamp<size_t>(size_t(d.filter), 0, 2)], filters, onFilter,
                                 widget_id_from_text("atlas-filter"), std::min(w.control, 200.0f))));
  // The message has no payload, so it doesn't say which atlas to pack. Inspector_ButtonLook gets
  // the key that tells this button from others.
  rows.push_back(button(ctx, "Pack Again", Msg_Make(Atlas_Pack_Requested{}), Inspector_ButtonLook(th, "atlas-pack")));
  rows.push_back(Inspector_Text("Packs the images again (after they changed). Adding or removing one packs at once.",
                                th.fg_muted, th.font_xs, wrap));
  return col(std::span<const View>(rows), th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

}  // namespace ambervane_editor
