// The Tiles tab: the layer, tileset, tool, terrain and flip choices of tile
// painting over a palette of the layer's tileset, whose tiles are clicked
// to choose the brush. It reads the state and sends the tile messages.
#include "editor/tiles/view/tiles_panel.h"

#include "editor/main_view/panel_chrome.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "editor/main_view/workspace_layout.h"
#include "editor/project/project_paths.h"
#include "editor/tiles/update/tile_paint.h"
#include "engine/importers/terrain.h"
#include "engine/records/enum_names.h"
#include "orvel/core/temp_arena.h"
#include "orvel/render/image_cache.h"
#include "orvel/render/shapes.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/canvas.h"
#include "orvel/widgets/scroll.h"
#include "orvel/widgets/select.h"

namespace ambervane_editor {

namespace {

using orvel::View;

// Each frame the panel finds the node to paint, then its layer, then that layer's tileset, and
// builds the controls and the palette from them. The palette has the tileset's picture uploaded if
// the cache lacks it, fills a record in the frame arena and hands it to the canvas, whose callback
// draws from it later. Choices leave as messages. Palette cells count from 0 but tiles from 1,
// because tile 0 is the empty one and is not shown: cell i holds tile i + 1, both when drawing and
// when clicking.
constexpr float kCell = 40;  // palette pitch: a 36-pixel cell and a 4-pixel gap
// Indexed by the value of TilePaintTool, so the order must follow the enum, and a new tool needs
// its label at the same place.
constexpr const char* kToolLabels[] = {"Paint", "Erase", "Rectangle", "Fill", "Pick", "Terrain"};

// Counts the uploads that succeeded; a frame that finds its picture in the cache leaves it alone.
int64_t g_uploads = 0;

// The palette's columns on the last frame that showed it, kept in the
// widget store.
struct PaletteLayout {
  int64_t columns = 1;
};
const orvel::Widget_ID kPaletteLayoutId = orvel::widget_id_from_text("tiles-palette-columns");

// The canvas is made under this id and the click looks up its rectangle under the same one, so
// both must use this constant, high bit included.
const orvel::Widget_ID kPaletteId = orvel::widget_id_from_text("tiles-palette") | orvel::ID_BIT63;

// The palette canvas's data, made per frame in the arena.
struct Palette {
  std::string_view image;  // empty: no picture this frame
  float tileWidth = 0, tileHeight = 0;
  // Two separate grids: columns is how the cells wrap in the panel and follows its width, while
  // sheetColumns is how the tiles lie in the picture and follows their count.
  int64_t cells = 0, columns = 1;
  int64_t sheetColumns = 1;  // tiles per row of the uploaded picture
  uint32_t brush = 0;        // the brush's tile index
  orvel::Color border, primary, surface;
};

// An active button takes the primary colours, which marks the current tool and the flips that are
// on; plain actions pass false.
View compactButton(orvel::Ctx<Msg>* ctx, std::string_view label, std::string_view id, Msg m, bool active) {
  const orvel::Theme& th = *ctx->theme;
  orvel::Button_Options o;
  o.id = orvel::widget_id_from_text(id);
  o.bg = active ? th.primary : th.bg;
  o.fg = active ? th.on_primary : th.fg;
  o.radius = th.radius_sm;
  o.padding = {th.spacing_sm, 2};
  o.font_size = th.font_xs;
  return orvel::button(ctx, label, std::move(m), o);
}

View labelled(orvel::Ctx<Msg>* ctx, std::string_view label, View control) {
  const orvel::Theme& th = *ctx->theme;
  return orvel::row({Panel_Text(label, th.fg_muted, th.font_xs), control}, th.spacing_xs, 0, 0, 0,
                    orvel::Main_Align::Start, orvel::Cross_Align::Center);
}

// Options and messages run in parallel: entry i of one belongs to entry i of the other. The texts
// are copied into the arena because callers pass local strings that are gone before the view is
// drawn.
View choose(orvel::Ctx<Msg>* ctx, std::string_view value, const std::vector<std::string>& options,
            const std::vector<Msg>& msgs, std::string_view id, float width) {
  std::vector<std::string_view> opts;
  opts.reserve(options.size());
  for (const std::string& o : options) opts.push_back(orvel::temp_string(o));
  return orvel::_select_impl<Msg>(ctx, orvel::temp_string(value), opts, msgs, orvel::widget_id_from_text(id), width);
}

void drawPalette(Palette* p, const orvel::Canvas_Painter& painter) {
  orvel::Renderer* r = painter.r;
  if (!r) return;
  auto col = [](orvel::Color c, float out[4]) { out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a; };
  float surface[4], border[4], primary[4];
  col(p->surface, surface);
  col(p->border, border);
  col(p->primary, primary);
  // Looked up first, so that the call below is made only for a key the cache holds. Without an
  // entry the cells are still drawn, just empty.
  orvel::Image_Entry* e = p->image.empty() ? nullptr : orvel::image_cache_find(r, p->image);
  if (e) e = orvel::image_cache_get(r, p->image);  // marks it used this frame
  const float white[4] = {1, 1, 1, 1};
  const orvel::Rect& b = painter.bounds;
  // Only the rows the scroll view shows: a palette of thousands of tiles
  // costs what its visible part does.
  const orvel::Rect seen = Canvas_VisiblePart(r, b);
  // With the palette scrolled by 100 pixels and 200 showing, the rows run from 100 / 40 = 2 to 300
  // / 40 = 7, so partly visible rows are included.
  const int64_t firstRow = std::max<int64_t>(int64_t((seen.y - b.y) / kCell), 0);
  const int64_t lastRow = int64_t((seen.y + seen.h - b.y) / kCell);
  for (int64_t i = firstRow * p->columns; i < p->cells; ++i) {
    float x = b.x + float(i % p->columns) * kCell, y = b.y + float(i / p->columns) * kCell;
    if (i / p->columns > lastRow) break;
    orvel::draw_rect(r, {x, y, 36, 36}, surface, 3);
    if (e && e->height > 0 && p->tileWidth > 0 && p->tileHeight > 0) {
      // Fits the tile into 32 pixels, keeping its shape, and centres it in the 36-pixel cell: a 16
      // by 32 tile gets scale 1 and lies 10 pixels from the left and 2 from the top.
      float scale = std::min(32 / p->tileWidth, 32 / p->tileHeight);
      float w = p->tileWidth * scale, h = p->tileHeight * scale;
      // With 3 tiles per row in the picture, cell 4 shows tile 5, found in column 2 of row 1.
      float left = float((i + 1) % p->sheetColumns) * p->tileWidth;
      float top = float((i + 1) / p->sheetColumns) * p->tileHeight;
      float H = float(e->height), W = float(e->width);
      // Half a pixel is taken off each side so that filtering doesn't blend in the edge of the
      // neighbouring tile.
      const float uv0[2] = {(left + 0.5f) / W, (top + 0.5f) / H};
      const float uv1[2] = {(left + p->tileWidth - 0.5f) / W, (top + p->tileHeight - 0.5f) / H};
      orvel::batch_push_image(r, e->dset, {x + (36 - w) / 2, y + (36 - h) / 2, w, h}, uv0, uv1, white, 0);
    }
    // A brush of tile 0 matches no cell, since the numbers here start at 1.
    bool chosen = uint32_t(i + 1) == p->brush;
    orvel::draw_rect_outline(r, {x, y, 36, 36}, chosen ? 2.0f : 1.0f, chosen ? primary : border, 0);
  }
}

// Tiles per row of the tileset's picture: a square-ish sheet, so that a
// tileset of thousands of tiles stays within the device's picture size
// (one tall strip of 4,096 tiles of 16 pixels would be 65,536 high).
int64_t sheetColumns(const ambervane::AsepriteTileset& ts) {
  // The smallest number whose square holds every tile: 10 tiles give 4, and 4,096 tiles give 64, a
  // sheet 1,024 pixels wide and high for 16-pixel tiles.
  int64_t c = 1;
  while (c * c < ts.count) ++c;
  return c;
}

// The tileset's picture in the image cache under a key that changes with
// the file; uploaded whenever the cache lacks it, so a picture the cache
// evicted comes back instead of leaving the palette blank. A picture the
// device refused is not tried again every frame.
std::string_view tilesetImage(orvel::Ctx<Msg>* ctx, const State& s, const NodeDef& node,
                              const ambervane::AsepriteTileset& ts, int64_t index) {
  // Holds just the last refused key. Saving the file changes the time in the key, so the new
  // picture is tried again.
  static std::string refused;
  orvel::Renderer* r = ctx->renderer;
  if (!r || ts.pixels.empty() || ts.tileWidth <= 0 || ts.count <= 0) return {};
  std::string key = fmt::format("tileset:{}#{}@{}", JoinPath_Inside(s.project.folder, node.tilemap().file), index,
                                AsepriteEdit_FileTime(s.project.folder, node.tilemap().file));
  if (!orvel::image_cache_find(r, key)) {
    if (key == refused) return {};
    // The copy below trusts these sizes, so pixels that don't make up exactly count tiles at 4
    // bytes a pixel are left out before anything is read.
    if (int64_t(ts.pixels.size()) != ts.tileWidth * ts.tileHeight * ts.count * 4) return {};
    // Rounded up: 10 tiles in 4 columns need 3 rows, and the 2 spare places stay transparent from
    // the zero fill.
    const int64_t cols = sheetColumns(ts), rows = (ts.count + cols - 1) / cols;
    const size_t row = size_t(ts.tileWidth) * 4;
    std::vector<uint8_t> sheet(size_t(cols * ts.tileWidth) * size_t(rows * ts.tileHeight) * 4, 0);
    for (int64_t t = 0; t < ts.count; ++t)
      for (int64_t y = 0; y < ts.tileHeight; ++y) {
        // The source is one tall strip, each tile below the one before, so a tile's line is found
        // by its height alone.
        const uint8_t* from = ts.pixels.data() + size_t(t * ts.tileHeight + y) * row;
        size_t at = (size_t((t / cols) * ts.tileHeight + y) * size_t(cols) + size_t(t % cols)) * row;
        std::copy(from, from + row, sheet.begin() + long(at));
      }
    if (!orvel::image_load_pixels(r, key, uint32_t(cols * ts.tileWidth), uint32_t(rows * ts.tileHeight), sheet,
                                  false)) {
      refused = key;
      return {};
    }
    ++g_uploads;
  }
  // The key is a local string, and the palette keeps only a view of it until it is drawn.
  return orvel::temp_string(key);
}

// The palette canvas and its click, judged on the rectangle it had last
// frame.
View palette(orvel::Ctx<Msg>* ctx, const State& s, const NodeDef& node, const ambervane::AsepriteTileset& ts,
             int64_t index, float width) {
  const orvel::Theme& th = *ctx->theme;
  // Lives in the arena because the canvas draws after this function has returned.
  auto* p = orvel::temp_new(Palette{});
  p->cells = std::max<int64_t>(ts.count - 1, 0);
  p->columns = TilesPanel_Columns(width);
  // Kept for TilesPanel_PaletteColumns, which can then answer without knowing the panel's width.
  if (ctx->widgets)
    orvel::widget_app_memory<PaletteLayout>(
        orvel::widget_use(*ctx->widgets, kPaletteLayoutId, orvel::Widget_Kind::None))
        .columns = p->columns;
  p->tileWidth = float(ts.tileWidth);
  p->tileHeight = float(ts.tileHeight);
  // The flip bits are masked off, so a turned brush still outlines its tile.
  p->brush = s.tiles.brush & ambervane::kTileIdMask;
  p->border = th.border;
  p->primary = th.primary;
  p->surface = th.surface;
  p->image = tilesetImage(ctx, s, node, ts, index);
  // Must come from the same function the upload used, or the cells would cut their tiles from the
  // wrong places.
  p->sheetColumns = sheetColumns(ts);
  int64_t rows = (p->cells + p->columns - 1) / p->columns;
  float height = std::max(float(rows) * kCell, 36.0f);
  if (ctx->input && ctx->widgets && ctx->input->pressed(orvel::Mouse_Button::Left)) {
    orvel::Widget_Store& store = *ctx->widgets;
    auto it = store.states.find(kPaletteId);
    orvel::Vec2 m{ctx->input->mouse_pos[0], ctx->input->mouse_pos[1]};
    auto inside = [&](const orvel::Rect& R) { return m.x >= R.x && m.y >= R.y && m.x < R.x + R.w && m.y < R.y + R.h; };
    // The click counts only on a palette that has been laid out, within the part its scroll view
    // lets through, and with no overlay open last frame, so choosing from an open list doesn't
    // also pick a tile beneath it.
    if (it != store.states.end() && it->second.last_rect.w > 0 && inside(it->second.last_rect) &&
        (it->second.clip_rect.w <= 0 || inside(it->second.clip_rect)) && store.overlay_rects_prev.empty()) {
      const orvel::Rect& R = it->second.last_rect;
      // A click 90 pixels right and 50 down falls in column 2 of row 1; with 8 columns that is
      // tile 1 * 8 + 2 + 1 = 11. The gap after a cell belongs to that cell.
      int64_t column = int64_t((m.x - R.x) / kCell), row = int64_t((m.y - R.y) / kCell);
      // The canvas can be wider than its columns. Without this test a click in the strip left over
      // at the right would pick a tile of the next row.
      if (column < p->columns) {
        int64_t tile = row * p->columns + column + 1;
        // Drops clicks behind the last tile of a part-filled row. The message carries a bare tile
        // number, without flip bits.
        if (tile < ts.count) orvel::send(ctx, Msg_Make(Tile_Brush_Chosen{uint32_t(tile)}));
      }
    }
  }
  return orvel::canvas(ctx, p, &drawPalette, kPaletteId, width, height, 0, 0, orvel::Cursor_Shape::Pointer);
}

View controls(orvel::Ctx<Msg>* ctx, const State& s, const TilePaintTarget& t, const std::string& layer,
              const TilesetChoice& ts, float width) {
  const orvel::Theme& th = *ctx->theme;
  const ambervane::Aseprite& file = *t.file;
  std::vector<View> items;
  std::vector<std::string> layers = TilePaint_Layers(*t.def, file);
  std::vector<Msg> layerMsgs;
  for (const std::string& n : layers) layerMsgs.push_back(Msg_Make(Tile_Layer_Chosen{n}));
  items.push_back(labelled(ctx, "Layer", choose(ctx, layer, layers, layerMsgs, "tiles-layer", 140)));
  // Choosing here concerns layers added later, not the one being painted, and with a single
  // tileset there is nothing to choose.
  if (file.tilesets.size() > 1) {
    std::vector<std::string> names;
    std::vector<Msg> msgs;
    for (size_t k = 0; k < file.tilesets.size(); ++k) {
      const std::string& n = file.tilesets[k].name;
      // The number keeps tilesets of the same name apart.
      names.push_back(n.empty() ? fmt::format("Tileset {}", k) : fmt::format("{} {}", k, n));
      msgs.push_back(Msg_Make(Tile_Tileset_Chosen{int64_t(k)}));
    }
    // The stored choice may be beyond this file's tilesets, so it is clamped for display; the
    // state keeps its value.
    int64_t chosen = std::clamp<int64_t>(s.tiles.tileset, 0, int64_t(names.size()) - 1);
    items.push_back(
        labelled(ctx, "New layers on", choose(ctx, names[size_t(chosen)], names, msgs, "tiles-tileset", 130)));
  }
  items.push_back(compactButton(ctx, "\uf067  Layer", "tiles-add-layer", Msg_Make(Tile_Layer_Added{}), false));
  // Going back needs both a tilemap layer in the file and a painted copy over it. A layer that
  // exists only as painted has no file tiles to return to, so it gets no button.
  int64_t li = TilePaint_FileLayer(file, layer);
  if (li >= 0 && file.layers[size_t(li)].type == ambervane::AsepriteLayerType::Tilemap &&
      TilePaint_Painted(*t.def, layer))
    items.push_back(compactButton(ctx, "Use the File's Tiles", "tiles-revert", Msg_Make(Tile_Layer_Reverted{}), false));
  std::vector<std::string_view> terrains;
  if (ts.tileset) terrains = ambervane::Tileset_Terrains(*ts.tileset);
  for (const auto& e : ambervane::EnumTraits<TilePaintTool>::entries) {
    // A tileset without terrains hides the tool, and the select below relies on that: it takes the
    // first name when the stored terrain isn't in this tileset.
    if (e.value == TilePaintTool::Terrain && terrains.empty()) continue;
    items.push_back(compactButton(ctx, kToolLabels[size_t(e.value)], fmt::format("tiles-tool-{}", e.name),
                                  Msg_Make(Tile_Tool_Chosen{e.value}), s.tiles.tool == e.value));
    if (e.value == TilePaintTool::Terrain) {
      std::vector<std::string> names;
      std::vector<Msg> msgs;
      std::string value;
      for (std::string_view n : terrains) {
        names.emplace_back(n);
        msgs.push_back(Msg_Make(Tile_Terrain_Chosen{std::string(n)}));
        if (n == s.tiles.terrain) value = std::string(n);
      }
      if (value.empty()) value = names.front();
      items.push_back(labelled(ctx, "Terrain", choose(ctx, value, names, msgs, "tiles-terrain", 120)));
    }
  }
  // The numbers 0, 1 and 2 are the turns TilePaint_Turned tells apart. Rotate lights up by the
  // diagonal bit, so it shows that bit and not an angle.
  items.push_back(compactButton(ctx, "Flip X", "tiles-flip-x", Msg_Make(Tile_Brush_Turned{0}),
                                (s.tiles.brush & ambervane::kTileFlipXBit) != 0));
  items.push_back(compactButton(ctx, "Flip Y", "tiles-flip-y", Msg_Make(Tile_Brush_Turned{1}),
                                (s.tiles.brush & ambervane::kTileFlipYBit) != 0));
  items.push_back(compactButton(ctx, "Rotate", "tiles-rotate", Msg_Make(Tile_Brush_Turned{2}),
                                (s.tiles.brush & ambervane::kTileDiagonalBit) != 0));
  items.push_back(Panel_Text(TilesPanel_BrushText(s.tiles.brush), th.fg_muted, th.font_xs));
  items.push_back(
      compactButton(ctx, "\uf05a  Manual", "tiles-manual", Msg_Make(Manual_Opened{std::string("tilemaps")}), false));
  return orvel::wrap_row(items, th.spacing_md, th.spacing_xs, th.spacing_sm, width, th.surface);
}

}  // namespace

// Without a tile the flips are not mentioned, even if their bits are set.
std::string TilesPanel_BrushText(uint32_t brush) {
  uint32_t id = brush & ambervane::kTileIdMask;
  if (id == 0) return "Brush: pick a tile below";
  std::string out = fmt::format("Brush: tile {}", id);
  if (brush & ambervane::kTileFlipXBit) out += ", flip X";
  if (brush & ambervane::kTileFlipYBit) out += ", flip Y";
  if (brush & ambervane::kTileDiagonalBit) out += ", diagonal";
  return out;
}

// The last column needs no gap after it, hence the 4 added: 196 pixels hold 5 cells (5 * 36 + 4 *
// 4), while 195 hold 4.
int64_t TilesPanel_Columns(float width) {
  float p = std::max(width, 36.0f);
  return std::max<int64_t>(1, int64_t(std::floor((p + 4) / kCell)));
}

// Answers 1 until a palette has been shown, and afterwards the count of the last one.
int64_t TilesPanel_PaletteColumns(const orvel::Widget_Store& store) {
  auto it = store.states.find(kPaletteLayoutId);
  return it == store.states.end() ? 1 : orvel::widget_app_memory<PaletteLayout>(it->second).columns;
}
int64_t TilesPanel_Uploads() { return g_uploads; }

View TilesPanel(const State& s, orvel::Ctx<Msg>* ctx) {
  const orvel::Theme& th = *ctx->theme;
  // Has to outlive the layer and tileset found below, as it keeps the file they are read from
  // alive.
  TilePaintTarget t = TilePaint_Node(s);
  if (!t)
    return orvel::col(
        {Panel_Text("Select a TileMap node to paint its tiles: its Aseprite file's tilesets are the palette.",
                    th.fg_muted, th.font_sm, 520)},
        0, th.spacing_md);
  WorkspaceColumns c = Workspace_Columns(s.layout.workspaceSize.x, s.layout.leftWidth, s.layout.rightWidth);
  float centre = s.layout.workspaceSize.x - c.left - c.right - 12;
  // The lower bound keeps a usable width when the side panels take nearly the whole workspace.
  float V = std::max(centre - 2 * th.spacing_sm - 14, 60.0f);
  std::string layer = TilePaint_Layer(s, *t.def, *t.file);
  TilesetChoice ts = TilePaint_Tileset(*t.def, *t.file, layer);
  std::vector<View> parts;
  parts.push_back(controls(ctx, s, t, layer, ts, V));
  orvel::View_Rect rule;
  rule.size = {V, 1};
  rule.color = th.border;
  parts.push_back(rule);
  // The controls above stay, so another layer can still be chosen.
  if (!ts.tileset) {
    parts.push_back(Panel_Text(fmt::format("{} has no tileset.", layer), th.warning, th.font_sm));
  } else {
    parts.push_back(palette(ctx, s, *t.def, *ts.tileset, ts.index, std::max(V - 2 * th.spacing_sm, 36.0f)));
    parts.push_back(
        Panel_Text("In the viewport: left button paints with the tool, right erases, middle (or Space) pans. "
                   "Tiles with terrain and mask properties in Aseprite paint as terrains.",
                   th.fg_muted, th.font_xs, V));
  }
  // Controls and palette share one scrolled column, so the controls move away with the tiles.
  View content = orvel::col(parts, th.spacing_sm, th.spacing_sm);
  return orvel::scroll(ctx, {0, 0}, content, orvel::widget_id_from_text("tiles-scroll"), 40);
}

}  // namespace ambervane_editor
