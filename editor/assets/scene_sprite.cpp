// A Sprite for a dropped image.
#include "editor/assets/scene_sprite.h"

#include "editor/assets/asset_paths.h"
#include "editor/project/node_list.h"
#include "editor/project/node_ops.h"
#include "editor/store/scene_queries.h"

namespace ambervane_editor {

// Turns a dropped image or animation set into a scene node. Both functions settle the parent
// first, derive a name from the file, insert the node, and only then fill in its texture or set
// and its position. The position comes last because the world point is converted into the space of
// the parent the inserted node has.
int64_t Scene_AddSpriteAt(SceneDef& scene, std::string_view imagePath, int64_t parent, ambervane::Vec2 world,
                          bool wholePixels) {
  const int64_t n = int64_t(scene.nodes.size());
  if (parent < 0 || parent >= n) parent = -1;
  // Runs after the range check, so a bad parent index also ends up at node 0 in a component scene
  // that has nodes.
  if (parent < 0 && !scene.component.empty() && n > 0) parent = 0;
  std::string_view file = Asset_FileName(imagePath);
  // Cuts at the first dot: "hero.idle.png" gives "hero", and ".png" gives an empty stem, which
  // becomes "Sprite".
  size_t dot = file.find('.');
  std::string_view stem = dot == std::string_view::npos ? file : file.substr(0, dot);
  if (imagePath.empty() || stem.empty() || stem == ".") stem = "Sprite";
  int64_t at = Scene_InsertNode(scene, Scene_UniqueNodeName(scene, stem), ambervane::SceneNodeKind::Sprite, parent);
  // Taken after the insertion, since growing the list could leave an earlier reference dangling.
  NodeDef& node = scene.nodes[size_t(at)];
  node.texture = std::string(imagePath);
  node.position = wholePixels ? Scene_WholePointInParent(scene, node.parent, world)
                              : Scene_PointInParent(scene, node.parent, world, 100.0f);
  return at;
}

int64_t Scene_AddAnimatedSpriteAt(SceneDef& scene, std::string_view setPath, int64_t parent, ambervane::Vec2 world) {
  const int64_t n = int64_t(scene.nodes.size());
  if (parent < 0 || parent >= n) parent = -1;
  if (parent < 0 && !scene.component.empty() && n > 0) parent = 0;
  std::string_view name = Asset_FileName(setPath);
  if (name.ends_with(".anim.xml")) name.remove_suffix(std::string_view(".anim.xml").size());
  std::string_view file = Asset_FileName(setPath);
  if (size_t dot = file.rfind('.'); dot != std::string_view::npos) {
    std::string_view extension = file.substr(dot);
    // "walk.anim.xml" is already "walk" here and stays so; "walk.xml" still ends with its
    // extension and loses it now.
    if (name.ends_with(extension)) name.remove_suffix(extension.size());
  }
  if (name.empty()) name = "AnimatedSprite";
  int64_t at =
      Scene_InsertNode(scene, Scene_UniqueNodeName(scene, name), ambervane::SceneNodeKind::AnimatedSprite, parent);
  NodeDef& node = scene.nodes[size_t(at)];
  // Emptied so that the node carries no animations besides the set it names.
  node.animationsMut().clear();
  node.animationSetMut() = std::string(setPath);
  node.position = Scene_WholePointInParent(scene, node.parent, world);
  return at;
}

}  // namespace ambervane_editor
