// TileMap nodes in the editor: their setting messages, the layers they
// draw, the TileMap made for a dropped file and the layer summaries.
#include "editor/tiles/update/tile_map_edit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "editor/project/node_list.h"
#include "editor/project/node_ops.h"
#include "editor/store/console_log.h"
#include "editor/store/scene_queries.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "editor/project/aseprite_file_cache.h"
#include "engine/importers/tile_nodes.h"
#include "engine/resources/aseprite_cache.h"

namespace ambervane_editor {

using ambervane::Aseprite;
using ambervane::AsepriteLayerType;

namespace {

// The path's last element.
std::string_view fileName(std::string_view path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Rebuilds the whole list in file order: the ticked layer follows m.flag, and the others keep what
// TileMapEdit_LayerBuilt says now. The first tick on a node with an empty list therefore spells
// out its implicit choice: with A and B visible, unticking B stores only A.
void layerTicked(State& s, NodeDef& node, const TileMap_Setting_Changed& m) {
  AsepriteRef file = AsepriteEdit_File(s.project.folder, node.tilemap().file);
  if (!file) return;
  std::vector<std::string_view> names;
  for (size_t i = 0; i < file->layers.size(); ++i) {
    const ambervane::AsepriteLayer& l = file->layers[i];
    if (l.type != AsepriteLayerType::Tilemap) continue;
    bool take = l.name == m.text ? m.flag : TileMapEdit_LayerBuilt(node.tilemap(), *file, int64_t(i));
    if (take) names.push_back(l.name);
  }
  std::string list = ambervane::Aseprite_LayerListJoin(names);
  // An empty list doesn't mean "no layers": TileMapEdit_LayerBuilt reads it as the file's own
  // visibility, so storing it would bring the visible layers back. The old list stays instead.
  if (list.empty()) {
    logLine(s, LogLevel::Warning, fmt::format("{} keeps {}: a TileMap draws at least one layer", node.name, m.text));
    return;
  }
  node.tilemapMut().layers = std::move(list);
}

}  // namespace

bool TileMapEdit_LayerBuilt(const ambervane::TileMapSettings& settings, const Aseprite& file, int64_t i) {
  if (i < 0 || i >= int64_t(file.layers.size())) return false;
  // A list with names decides alone. A layer named in it is drawn even when the file hides it, and
  // the visibility walk below isn't reached.
  if (!settings.layers.empty()) {
    for (const std::string& name : ambervane::Aseprite_LayerListSplit(settings.layers))
      if (name == file.layers[size_t(i)].name) return true;
    return false;
  }
  // Parents come before their children, so the walk up ends.
  for (int64_t l = i; l >= 0 && l < int64_t(file.layers.size()); l = file.layers[size_t(l)].parent) {
    const ambervane::AsepriteLayer& L = file.layers[size_t(l)];
    if (!L.visible || L.reference) return false;
    // A parent index at or above the layer's own breaks that order. The walk stops there so that
    // it can't circle, and the layers checked so far decide.
    if (L.parent >= l) break;
  }
  return true;
}

bool TileMapEdit_HasTilemaps(std::string_view folder, std::string_view path) {
  // The name is checked first, so a file of another type never gets to the Aseprite reader.
  if (!ambervane::Aseprite_IsFile(path)) return false;
  AsepriteRef file = AsepriteEdit_File(folder, path);
  if (!file) return false;
  for (const ambervane::AsepriteLayer& l : file->layers)
    if (l.type == AsepriteLayerType::Tilemap) return true;
  return false;
}

int64_t Scene_AddTileMapAt(SceneDef& scene, std::string_view path, int64_t parent, ambervane::Vec2 world) {
  const int64_t n = int64_t(scene.nodes.size());
  if (parent < 0 || parent >= n) parent = -1;
  // A component scene keeps its nodes under node 0, so a request for the top level goes there.
  // With no nodes yet there is no root, and the TileMap goes in at the top level.
  if (parent < 0 && !scene.component.empty() && n > 0) parent = 0;
  std::string_view file = fileName(path);
  // Only the part after the last dot is cut: "cave.v2.aseprite" gives "cave.v2". A bare ".ase"
  // leaves nothing and falls back to "TileMap".
  size_t dot = file.rfind('.');
  std::string_view stem = dot == std::string_view::npos ? file : file.substr(0, dot);
  if (stem.empty()) stem = "TileMap";
  int64_t at = Scene_InsertNode(scene, Scene_UniqueNodeName(scene, stem), ambervane::SceneNodeKind::TileMap, parent);
  NodeDef& node = scene.nodes[size_t(at)];
  node.tilemapMut().file = std::string(path);
  // The parent is read back from the inserted node, so the position is worked out in the space of
  // the parent it really has.
  node.position = Scene_WholePointInParent(scene, node.parent, world);
  return at;
}

std::string TileMapEdit_LayerInfo(const ambervane::TileMapSettings& settings, const Aseprite& file, int64_t i) {
  if (i < 0 || i >= int64_t(file.layers.size())) return "no tileset";
  const ambervane::AsepriteLayer& layer = file.layers[size_t(i)];
  if (layer.tileset < 0 || layer.tileset >= int64_t(file.tilesets.size())) return "no tileset";
  const ambervane::AsepriteTileset& ts = file.tilesets[size_t(layer.tileset)];
  const ambervane::AsepriteCel* cel = nullptr;
  if (!file.frames.empty()) {
    // A stored frame past the end describes the last one: frame 9 of a file with 4 frames reads
    // frame 3.
    int64_t frame = std::clamp<int64_t>(settings.frame, 0, int64_t(file.frames.size()) - 1);
    for (const ambervane::AsepriteCel& c : file.frames[size_t(frame)].cels)
      if (c.layer == i) cel = &c;
  }
  // Tile 0 is the empty cell, which the count further down skips too, so a tileset with a count of
  // 17 is reported as 16 tiles.
  if (!cel)
    return fmt::format("empty in this frame ({}, {} tiles of {} x {})", ts.name, ts.count - 1, ts.tileWidth,
                       ts.tileHeight);
  int64_t placed = 0, solid = 0, oneWay = 0;
  // The map keeps the names sorted, so the areas are listed in the same order whatever order their
  // tiles come in.
  std::map<std::string, int64_t> areas;
  for (uint32_t w : cel->tiles) {
    // The flip bits are masked off, so a flipped tile counts with the same collision as the plain
    // one.
    uint32_t id = w & ambervane::kTileIdMask;
    if (id == 0) continue;
    ++placed;
    ambervane::TileCollision c = ambervane::TileMap_TileCollision(ts, id);
    switch (c.kind) {
      case ambervane::TileCollisionKind::Solid: ++solid; break;
      case ambervane::TileCollisionKind::One_Way: ++oneWay; break;
      case ambervane::TileCollisionKind::Area:
        // Areas without a name are counted together under "Area".
        ++areas[c.name.empty() ? std::string("Area") : std::string(c.name)];
        break;
      case ambervane::TileCollisionKind::None: break;
    }
  }
  std::string collision;
  auto part = [&](const std::string& p) {
    if (!collision.empty()) collision += ", ";
    collision += p;
  };
  // Kinds without tiles are left out: 12 solid tiles and 3 in an area named Water read "12 solid,
  // 3 in Water".
  if (solid) part(fmt::format("{} solid", solid));
  if (oneWay) part(fmt::format("{} one-way", oneWay));
  for (const auto& [name, count] : areas) part(fmt::format("{} in {}", count, name));
  if (collision.empty()) collision = "no collision (give tiles a collision property in Aseprite)";
  return fmt::format("{} x {} tiles of {} x {} ({}, {} tiles), {} placed: {}", cel->width, cel->height, ts.tileWidth,
                     ts.tileHeight, ts.name.empty() ? std::string("its tileset") : ts.name, ts.count - 1, placed,
                     collision);
}

namespace {

// Messages carry no node, so the setting goes to the primary node. An index outside the scene or a
// node of another kind leaves the scene unchanged.
void settingChanged(State& s, const TileMap_Setting_Changed& m) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene || s.primaryNode < 0 || s.primaryNode >= int64_t(scene->nodes.size())) return;
  NodeDef& node = scene->nodes[size_t(s.primaryNode)];
  if (node.kind != ambervane::SceneNodeKind::TileMap) return;
  ambervane::TileMapSettings& t = node.tilemapMut();
  switch (m.field) {
    case TileMapSettingField::File:
      t.file = m.text == "(None)" ? std::string() : m.text;
      // The list names layers of the previous file. Cleared, it lets the new file's visibility
      // choose.
      t.layers.clear();
      break;
    case TileMapSettingField::Frame:
      // NaN, infinities and values up to zero become frame 0, and the cap keeps the conversion
      // within int64_t. Fractions are cut, so 2.7 gives 2. The file's frame count isn't checked
      // here; TileMapEdit_LayerInfo clamps when it reads.
      t.frame = std::isfinite(m.value) && m.value > 0 ? int64_t(std::min(m.value, 1e15)) : 0;
      break;
    case TileMapSettingField::Layer: layerTicked(s, node, m); break;
    case TileMapSettingField::Collision: t.collision = m.flag; break;
    case TileMapSettingField::Animate: t.animate = m.flag; break;
    case TileMapSettingField::Tag: t.tag = m.text == "(every frame)" ? std::string() : m.text; break;
  }
}

}  // namespace

Command TileMapEdit_Update(State& s, const TileMapEditFamily& m) {
  Msg_Visit<void>(m, overloaded{[&](const TileMap_Setting_Changed& x) { settingChanged(s, x); }});
  return {};
}

ChangeClass TileMapEdit_Classify(const UndoFrame& f, const TileMapEditFamily& m) {
  return Undo_Visit(m, overloaded{[&](const TileMap_Setting_Changed& x) {
                      // The key holds the scene and the node, so frame changes of two different
                      // nodes don't share one. The other settings are recorded without a key.
                      if (x.field == TileMapSettingField::Frame)
                        return f.nodeP(labelf("Change the frame of %s", f.n()),
                                       History_Key("tilemap-frame", f.sceneIndex, f.primary));
                      return f.nodeP(labelf("Change %s of %s", enumText(x.field).c_str(), f.n()));
                    }});
}

}  // namespace ambervane_editor
