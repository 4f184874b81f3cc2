// The lines of the animation-set and Aseprite previews.
#include "editor/animation/update/asset_previews.h"

#include <fmt/format.h>

#include <algorithm>

#include "editor/animation/update/anim_edit.h"
#include "editor/animation/model/anim_sets.h"
#include "editor/animation/model/aseprite_files.h"
#include "editor/project/asset_usage.h"
#include "editor/store/undo_class.h"

namespace ambervane_editor {

// Builds the text of both previews from data already loaded, changing no state. A set is looked up
// by path among the project's sets, and each animation's frame range is worked out against the
// sheet's grid. An Aseprite file is described from its tags and layers, with group layers left
// out.
SetPreviewLines AnimationSet_PreviewLines(const State& s, std::string_view path) {
  SetPreviewLines out;
  const AnimationSetDef* set = nullptr;
  for (const AnimationSetDef& d : s.project.animationSets)
    if (d.path == path) {
      set = &d;
      break;
    }
  if (!set) {
    out.lines.push_back(fmt::format("{} couldn't be read.", path));
    return out;
  }
  out.found = true;
  int64_t users = AssetUsage(s.project, path);
  // A set may have no texture yet; its animations are still listed below.
  std::string sheet = set->texture.empty() ? std::string("no sheet yet") : Path_LastElement(set->texture);
  out.lines.push_back(fmt::format("Sheet: {}, {} x {} cells \u00b7 used by {} sprite{}", sheet, set->columns, set->rows,
                                  users, users == 1 ? "" : "s"));
  // Sheets of any size: the count is clamped so a huge grid cannot overflow.
  int64_t columns = std::clamp<int64_t>(set->columns, 0, int64_t(1) << 20);
  // Each side is at most 2^20, so the product is at most 2^40 and fits in 64 bits. A negative side
  // counts as 0. The sheet line above shows the unclamped values.
  int64_t rows = std::clamp<int64_t>(set->rows, 0, int64_t(1) << 20);
  for (const AnimationDef& a : set->animations) {
    AnimRange r = Animation_Range(a, columns * rows);
    // Per-frame durations take the place of the fps text when there are some.
    std::string timing = a.durations.empty() ? fmt::format("{} fps", a.fps) : std::string("own durations");
    out.lines.push_back(fmt::format("\u2022  {}: frames {}-{}, {}{}{}", a.name, r.first, r.final, timing,
                                    a.loop ? ", loops" : "", a.name == set->autoplay ? "  (first)" : ""));
  }
  out.lines.push_back(
      "Drag it into the viewport for an AnimatedSprite playing it, or pick it in an AnimatedSprite's Animations.");
  return out;
}

std::vector<std::string> AsepriteEdit_PreviewLines(const ambervane::Aseprite& ase, bool hasTilemaps) {
  std::vector<std::string> out;
  if (!ase.tags.empty()) {
    std::string tags;
    // Tag frames are stored from 0 and shown from 1: from 0 to 3 reads "(1-4)".
    for (const ambervane::AsepriteTag& t : ase.tags)
      tags += (tags.empty() ? "" : ", ") + fmt::format("{} ({}-{})", t.name, t.from + 1, t.to + 1);
    out.push_back("Tags: " + tags);
  }
  std::string layers;
  // A flag rather than a test for empty text, since a first layer with an empty name would
  // otherwise lose its separator.
  bool first = true;
  for (size_t i = 0; i < ase.layers.size(); ++i) {
    const ambervane::AsepriteLayer& l = ase.layers[i];
    if (l.type == ambervane::AsepriteLayerType::Group) continue;
    layers += first ? "" : ", ";
    // Hidden layers stay listed, marked, because a sprite can still draw them by naming them.
    layers += AsepriteEdit_LayerVisible(ase, int64_t(i)) ? l.name : fmt::format("{} (hidden)", l.name);
    first = false;
  }
  out.push_back("Layers: " + layers);
  out.push_back(
      "Used as an image, it's the first frame with every visible layer; as an AnimatedSprite's animations, its tags.");
  if (hasTilemaps) out.push_back("It has tilemap layers: drag it into the viewport for a TileMap of them.");
  return out;
}

}  // namespace ambervane_editor
