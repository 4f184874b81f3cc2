// The inspector's TileMap section. The rows read the state and send
// TileMap_Setting_Changed, Bottom_Tab_Changed and frame numbers; the file
// comes from the editor's Aseprite cache, so a file saved outside shows its
// new layers on the next frame.
#include "editor/tiles/view/tile_map_rows.h"

#include <string>

#include <fmt/format.h>

#include "editor/assets/asset_paths.h"
#include "editor/inspector_view/number_field.h"
#include "editor/inspector_view/physics_rows.h"
#include "editor/project/aseprite_file_cache.h"
#include "editor/tiles/update/tile_map_edit.h"
#include "engine/resources/aseprite_cache.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widgets/button.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

// Builds the section's rows from the node's tile map settings and its Aseprite file, top down, and
// returns early when no file is chosen or the chosen one can't be read. Nothing here changes the
// node: a control sends a message, and a later frame draws what the state then holds. Selects and
// checkboxes share one message made of a field, a text and a flag; the frame number goes through
// its number target instead, so the number here stays 0.
Msg setting(TileMapSettingField field, std::string_view text, bool flag = false) {
  return Msg_Make(TileMap_Setting_Changed{field, std::string(text), 0, flag});
}

// The message carries the picked option's own text, placeholders included: the first row sends
// "(None)" or "(every frame)", not an empty string.
View choice(Ctx<Msg>* ctx, std::string_view shown, const std::vector<std::string_view>& options,
            TileMapSettingField field, const std::string& id, float width) {
  std::span<const std::string_view> opts(options);
  return lazySelect(ctx, shown, opts, widget_id_from_text(id), width, {},
                    [&](size_t i) { return setting(field, options[i]); });
}

// The box is drawn from the state's value and sends the new one only on the frame it changes. The
// text names the layer for layer boxes and stays empty for the plain switches.
View flag(Ctx<Msg>* ctx, bool checked, std::string_view label, const std::string& id, TileMapSettingField field,
          std::string_view text = {}) {
  Checkbox_Result r = _checkbox_impl(ctx, checked, label, widget_id_from_text(id), ctx->theme->font_sm);
  if (r.changed) send(ctx, setting(field, text, r.new_value));
  return r.view;
}

}  // namespace

void tileMapInspectorRows(const KindSection& k) {
  Ctx<Msg>* ctx = k.ctx;
  const State& s = k.s;
  const NodeDef& n = k.n;
  const int64_t index = k.index;
  std::vector<View>& rows = k.rows;
  const Theme& th = *ctx->theme;
  const ambervane::TileMapSettings& t = n.tilemap();
  const float wrap = k.control + 82;
  const float textWidth = k.control;
  // The file: files with tilemap layers first, then the other Aseprite files.
  std::vector<std::string_view> options{"(None)"};
  for (const AssetDef& a : s.project.assets)
    if (a.kind == AssetKind::Image && TileMapEdit_HasTilemaps(s.project.folder, a.path))
      options.push_back(temp_string(a.path));
  // The second pass takes only what the first one refused, so an asset is listed once and each
  // group keeps the project's order.
  for (const AssetDef& a : s.project.assets)
    if (a.kind == AssetKind::Image && ambervane::Aseprite_IsFile(a.path) &&
        !TileMapEdit_HasTilemaps(s.project.folder, a.path))
      options.push_back(temp_string(a.path));
  // The node's path is shown even when no asset has it any more, so a lost file stays visible here
  // instead of reading as "(None)".
  std::string_view shown = t.file.empty() ? std::string_view("(None)") : temp_string(t.file);
  rows.push_back(inspectorRow(ctx, "Tilemap file",
                              choice(ctx, shown, options, TileMapSettingField::File,
                                     fmt::format("inspector-tilemap-file-{}", index), textWidth)));
  if (options.size() == 1)
    rows.push_back(Inspector_Text("No Aseprite files yet: import one with tilemap layers (File > Import Asset).",
                                  th.fg_muted, th.font_xs, wrap));
  if (t.file.empty()) return;
  // This reference keeps the file alive for the rest of the function, which holds references to
  // its layers and tags.
  AsepriteRef file = AsepriteEdit_File(s.project.folder, t.file);
  if (!file) {
    rows.push_back(Inspector_Text(fmt::format("{} can't be read.", t.file), th.warning, th.font_xs, wrap));
    return;
  }
  rows.push_back(button(ctx, "\uF00A  Paint Tiles", Msg_Make(Bottom_Tab_Changed{int64_t(BottomTab::Tiles)}),
                        Inspector_ButtonLook(th, fmt::format("inspector-tilemap-paint-{}", index))));
  if (!t.painted.empty()) {
    std::string names;
    for (const ambervane::TileLayerData& d : t.painted) names += (names.empty() ? "" : ", ") + d.layer;
    rows.push_back(Inspector_Text(fmt::format("Painted here: {} (the scene's tiles, not the file's)", names),
                                  th.fg_muted, th.font_xs, wrap));
  }
  // Frames count from 0, so a file of 4 frames gives a field from 0 to 3, and a single frame needs
  // no field. The stored frame is passed as it is, without clamping it to the file.
  const int64_t frames = int64_t(file->frames.size());
  if (frames > 1) {
    NumberField_Options o;
    o.step = 1;
    o.width = textWidth;
    o.lo = 0;
    o.hi = double(frames - 1);
    rows.push_back(inspectorRow(ctx, "Frame",
                                numberField(ctx, s, fmt::format("inspector-tilemap-frame-{}", index),
                                            NumberTarget{TileMapFrameTarget{}}, double(t.frame), o)));
  }
  bool listed = false;
  for (size_t i = 0; i < file->layers.size(); ++i) {
    const ambervane::AsepriteLayer& l = file->layers[i];
    if (l.type != ambervane::AsepriteLayerType::Tilemap) continue;
    listed = true;
    // The box shows whether the layer is built, not whether the node lists it: with no layer
    // listed, the visible ones count, as the note below the boxes says.
    bool built = TileMapEdit_LayerBuilt(t, *file, int64_t(i));
    std::string label = l.visible ? l.name : l.name + " (hidden in Aseprite)";
    // The message and the widget id name the layer by its text, not its position, so reordering
    // layers in the file leaves them the same.
    rows.push_back(flag(ctx, built, label, fmt::format("inspector-tilemap-layer-{}-{}", l.name, index),
                        TileMapSettingField::Layer, l.name));
    rows.push_back(
        Inspector_Text(TileMapEdit_LayerInfo(t, *file, int64_t(i)), built ? th.fg_muted : th.border, th.font_xs, wrap));
  }
  if (listed) {
    if (t.layers.empty())
      rows.push_back(Inspector_Text("None ticked: every layer visible in Aseprite.", th.fg_muted, th.font_xs, wrap));
    if (frames > 1) {
      rows.push_back(inspectorRow(
          ctx, "Animate",
          flag(ctx, t.animate, "", fmt::format("inspector-tilemap-animate-{}", index), TileMapSettingField::Animate)));
      if (t.animate) {
        std::vector<std::string_view> tags{"(every frame)"};
        for (const ambervane::AsepriteTag& tag : file->tags) tags.push_back(temp_string(tag.name));
        // An empty tag stands for the whole file and is shown as the placeholder.
        std::string_view shownTag = t.tag.empty() ? std::string_view("(every frame)") : temp_string(t.tag);
        rows.push_back(inspectorRow(ctx, "Tag",
                                    choice(ctx, shownTag, tags, TileMapSettingField::Tag,
                                           fmt::format("inspector-tilemap-tag-{}", index), textWidth)));
      }
      rows.push_back(Inspector_Text("Plays at the frames' durations; collision stays on its frame's tiles.",
                                    th.fg_muted, th.font_xs, wrap));
    }
    rows.push_back(inspectorRow(ctx, "Tile collision",
                                flag(ctx, t.collision, "", fmt::format("inspector-tilemap-collision-{}", index),
                                     TileMapSettingField::Collision)));
    if (t.collision) {
      rows.push_back(
          Inspector_Text("Tiles with a collision property (solid, one-way, area) or an area name become a "
                         "StaticBody and Areas.",
                         th.fg_muted, th.font_xs, wrap));
      bodySurfaceRows(k, true);
    }
  } else {
    // Such a file can be picked above, since the list also offers Aseprite files without tilemaps;
    // the file select and the Paint Tiles button stay in place over this warning.
    rows.push_back(Inspector_Text(fmt::format("{} has no tilemap layers: make one in Aseprite (Layer > New > New "
                                              "Tilemap Layer).",
                                              Asset_FileName(t.file)),
                                  th.warning, th.font_xs, wrap));
  }
}

}  // namespace ambervane_editor
