// LDtk thumbnails: per slot a software canvas of the last size with its
// textures looked at for changes on disk, a scene of one LDtkLevel node
// built and destroyed per render, the levels fitted into the picture at
// 95 %, and where each level landed.
#include "editor/ldtk/model/ldtk_thumbnail.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "editor/ldtk/model/ldtk_project.h"
#include "editor/project/software_canvas.h"
#include "editor/project/xml_writer.h"
#include "engine/builder/scene_builder.h"
#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/draw/scene_draw.h"
#include "engine/importers/ldtk_nodes.h"
#include "engine/importers/tile_nodes.h"

namespace ambervane_editor {

namespace {

namespace av = ambervane;

struct Slot {
  SoftwareCanvas canvas;
  LDtkPicture picture;
};

struct Thumbnails {
  Slot slots[kLDtkThumbnailSlots];
  int64_t renders = 0;
  int64_t fileReads = 0;
};

Thumbnails& thumbnails() {
  static Thumbnails t;
  return t;
}

Slot& slotOf(LDtkThumbnailSlot s) { return thumbnails().slots[std::clamp(int(s), 0, kLDtkThumbnailSlots - 1)]; }

// Where each level view of the first node landed in the picture.
void levelRects(av::Scene& scene, av::Node* first, float s, av::Vec2 offset, std::vector<LDtkLevelRect>* out) {
  out->clear();
  av::LDtkLevelNode* n = first ? av::Node_As<av::LDtkLevelNode>(first) : nullptr;
  if (!n) return;
  for (av::NodeHandle h : n->views) {
    av::LDtkLevelView* v = av::Scene_ResolveAs<av::LDtkLevelView>(&scene, h);
    if (!v || !v->level) continue;
    av::Vec2 p = av::Node_GetWorldTransform(&v->node).origin;
    out->push_back(
        {v->level->identifier, p.x * s + offset.x, p.y * s + offset.y, v->level->size.x * s, v->level->size.y * s});
  }
}

bool render(Slot& slot, const Project& project, std::string_view path, std::string_view level, bool allLevels) {
  SoftwareCanvas& c = slot.canvas;
  const int W = c.width, H = c.height;
  av::Game& game = *c.game;
  // The file read for the last picture serves while it is unchanged on
  // disk: a world of thousands of levels is megabytes of JSON, and reading
  // it again for every level chosen held the window for a second or more.
  // Saved since (or another project's file of that name), it is read afresh.
  if (game.projectDir != project.folder) av::Game_ForgetLDtk(&game, {});
  game.projectDir = project.folder;
  av::Game_ForgetChangedLDtk(&game);
  if (!game.ldtk.contains(std::string(path))) ++thumbnails().fileReads;
  game.size = project.gameSize;
  av::Scene scene;
  av::Scene_Init(&scene);
  scene.physicsPaused = true;
  scene.game = &game;
  av::SceneData data;
  av::SceneNodeData node;
  node.kind = av::SceneNodeKind::LDtkLevel;
  node.name = "Level";
  node.ldtkMut().file = std::string(path);
  node.ldtkMut().level = std::string(level);
  node.ldtkMut().allLevels = allLevels;
  data.nodes.push_back(std::move(node));
  std::vector<av::Node*> built = av::Scene_Build(&scene, data, project.folder, false);
  av::Scene_ProcessQueues(&scene);
  av::Node* first = built.empty() ? nullptr : built[0];
  av::FRect bounds{0, 0, 64, 64};
  if (first && first->getBounds) {
    av::NodeBounds b = first->getBounds(first);
    if (b.ok && std::isfinite(b.rect.x) && std::isfinite(b.rect.y) && std::isfinite(b.rect.w) &&
        std::isfinite(b.rect.h))
      bounds = b.rect;
  }
  const float s = std::min(float(W) / std::max(bounds.w, 1.0f), float(H) / std::max(bounds.h, 1.0f)) * 0.95f;
  const av::Vec2 offset{float(W) / 2 - (bounds.x + bounds.w / 2) * s, float(H) / 2 - (bounds.y + bounds.h / 2) * s};
  av::Transform2D view;
  view.x = {s, 0};
  view.y = {0, s};
  view.origin = offset;
  SoftwareCanvas_Clear(c, kLDtkThumbnailBackground);
  if (first) av::Scene_DrawWithView(&scene, c.renderer, view, true, s);
  levelRects(scene, first, s, offset, &slot.picture.levels);
  bool ok = SoftwareCanvas_Read(c, &slot.picture.pixels);
  slot.picture.scale = s;
  slot.picture.offset = offset;
  av::Scene_Destroy(&scene);
  av::SceneData_Destroy(data);
  return ok;
}

}  // namespace

uint64_t LDtkThumbnail_Key(std::string_view folder, std::string_view path, std::string_view level, bool allLevels,
                           int width, int height) {
  std::string text =
      fmt::format("{}|{}|{}|[{}, {}]|{}", path, level, allLevels, width, height, LDtkEdit_FilesStamp(folder, path));
  return Hash_Fnv1a64(text);
}

const LDtkPicture* Preview_RenderLDtk(const Project& project, LDtkThumbnailSlot which, std::string_view path,
                                      std::string_view level, bool allLevels, int width, int height) {
  if (path.empty()) return nullptr;
  width = std::max(width, 1);
  height = std::max(height, 1);
  Slot& slot = slotOf(which);
  // A tileset repainted on disk renews the canvas's stamp, so the levels
  // are drawn again with it.
  SoftwareCanvas_CheckFiles(slot.canvas);
  const uint64_t key = LDtkThumbnail_Key(project.folder, path, level, allLevels, width, height);
  LDtkPicture& p = slot.picture;
  if (p.key == TextureWatch_Key(key, slot.canvas.watch) && p.pixels.size() == size_t(width) * size_t(height) * 4)
    return &p;
  const bool had = !p.pixels.empty();
  if (slot.canvas.width != width || slot.canvas.height != height || !slot.canvas.renderer) {
    LDtkPicture keep = std::move(p);
    LDtkThumbnail_Destroy(which);
    p = std::move(keep);
    if (!SoftwareCanvas_Ensure(slot.canvas, width, height)) return had ? &p : nullptr;
  }
  ++thumbnails().renders;
  if (!render(slot, project, path, level, allLevels)) {
    p.key = 0;
    return nullptr;
  }
  p.width = width;
  p.height = height;
  p.key = TextureWatch_Key(key, slot.canvas.watch);
  return &p;
}

const LDtkPicture* LDtkThumbnail_Picture(LDtkThumbnailSlot which) {
  const LDtkPicture& p = slotOf(which).picture;
  return p.pixels.empty() ? nullptr : &p;
}

int64_t LDtkThumbnail_Renders() { return thumbnails().renders; }
int64_t LDtkThumbnail_FileReads() { return thumbnails().fileReads; }

const LDtkLevelRect* LDtkThumbnail_LevelAt(LDtkThumbnailSlot which, float x, float y) {
  for (const LDtkLevelRect& r : slotOf(which).picture.levels)
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return &r;
  return nullptr;
}

void LDtkThumbnail_Destroy(LDtkThumbnailSlot which) {
  Slot& slot = slotOf(which);
  SoftwareCanvas_Release(slot.canvas);
  slot.picture = LDtkPicture{};
}

void LDtkThumbnail_Release() {
  for (int i = 0; i < kLDtkThumbnailSlots; ++i) LDtkThumbnail_Destroy(LDtkThumbnailSlot(i));
}

}  // namespace ambervane_editor
