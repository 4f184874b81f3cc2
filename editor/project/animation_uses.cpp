// Where an animation's name is used: sprites' "starts with" names, the
// states of the machines that animate them, the Animation keys of the
// Animators that drive them, and renames carried to all three.
#include "editor/project/animation_uses.h"

#include <algorithm>

#include <fmt/format.h>

#include "editor/project/aseprite_file_cache.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace {

using K = ambervane::SceneNodeKind;

// Whether the sprite at `i` of scene `k` plays the owner's animations.
bool playsOwner(const Project& p, const AnimationOwner& o, size_t k, size_t i) {
  const NodeDef& n = p.scenes[k].nodes[i];
  if (n.kind != K::AnimatedSprite) return false;
  if (!o.setPath.empty()) return n.animationSet() == o.setPath;
  // A sprite's own list counts only while its set path is empty, because AnimatedSprite_Animations
  // prefers the set. An owner without a set path thus matches at most one node of one scene, while
  // a set matches every sprite that names its path.
  return int64_t(k) == o.scene && int64_t(i) == o.node && n.animationSet().empty();
}

// The states of machines animating a sprite of the owner in scene `k`.
int64_t renameStates(Project& p, const AnimationOwner& o, size_t k, std::string_view from, std::string_view to) {
  SceneDef& scene = p.scenes[k];
  // The const reference lets the scan read without asking for a writable record. It is the same
  // list that mut() changes, so indexes stay valid between the two.
  const NodeList& read = scene.nodes;
  int64_t count = 0;
  for (size_t i = 0; i < read.size(); ++i) {
    if (read[i].kind != K::StateMachine) continue;
    int64_t t = States_Target(scene, int64_t(i));
    // The sign test has to come first, since playsOwner indexes the nodes with the cast value.
    if (t < 0 || !playsOwner(p, o, k, size_t(t))) continue;
    bool uses = false;
    for (const ambervane::StateMachineState& st : read[i].stateMachine().states) uses = uses || st.animation == from;
    if (!uses) continue;  // the record stays shared
    for (ambervane::StateMachineState& st : scene.nodes.mut()[i].stateMachineMut().states)
      if (st.animation == from) {
        st.animation = std::string(to);
        ++count;
      }
  }
  return count;
}

}  // namespace

int64_t Animator_TrackTarget(const SceneDef& scene, int64_t animator, std::string_view path) {
  if (animator < 0 || animator >= int64_t(scene.nodes.size())) return -1;
  path = ambervane::Text_Trim(path);
  const int64_t parent = scene.nodes[size_t(animator)].parent;  // -1: the root, which names no node
  // An empty path stands for the Animator's parent; a leading "/" reads
  // from the root.
  if (path.empty()) return parent;
  return Scene_ResolvePath(scene, parent, path);
}

bool Scene_TrackDrives(const SceneDef& scene, std::string_view property, int64_t node) {
  // A track whose path fails to resolve also yields -1, so without this test a node of -1 would
  // match every such track.
  if (node < 0) return false;
  for (size_t i = 0; i < scene.nodes.size(); ++i) {
    if (scene.nodes[i].kind != K::Animator) continue;
    for (const ambervane::AnimatorClipData& c : scene.nodes[i].animator().clips)
      for (const ambervane::AnimatorTrackData& t : c.tracks)
        if (t.property == property && Animator_TrackTarget(scene, int64_t(i), t.node) == node) return true;
  }
  return false;
}

int64_t Scene_RenameTrackKeys(SceneDef& scene, std::string_view property, const std::function<bool(int64_t)>& drives,
                              std::string_view from, std::string_view to) {
  // An empty `from` would match every key left blank. Equal names would make records writable and
  // count changes where nothing differs.
  if (from.empty() || from == to) return 0;
  const NodeList& read = scene.nodes;
  int64_t count = 0;
  for (size_t i = 0; i < read.size(); ++i) {
    if (read[i].kind != K::Animator) continue;
    // Paths depend on node names and parents, which this rename leaves alone, so the test gives
    // the same answer in the reading pass and the writing pass. `drives` is called only with a
    // real node index and may index with it unchecked.
    auto keyed = [&](const ambervane::AnimatorTrackData& t) {
      if (t.property != property) return false;
      const int64_t target = Animator_TrackTarget(scene, int64_t(i), t.node);
      return target >= 0 && drives(target);
    };
    // The game reads a key's text trimmed.
    auto names = [&](const ambervane::AnimatorKeyData& key) { return ambervane::Text_Trim(key.value) == from; };
    bool uses = false;
    for (const ambervane::AnimatorClipData& c : read[i].animator().clips)
      for (const ambervane::AnimatorTrackData& t : c.tracks)
        if (keyed(t)) uses = uses || std::any_of(t.keys.begin(), t.keys.end(), names);
    if (!uses) continue;  // the record stays shared
    for (ambervane::AnimatorClipData& c : scene.nodes.mut()[i].animatorMut().clips)
      for (ambervane::AnimatorTrackData& t : c.tracks) {
        if (!keyed(t)) continue;
        for (ambervane::AnimatorKeyData& key : t.keys)
          if (names(key)) {
            // The whole text is replaced, spaces included: renaming run to dash turns " run " into
            // "dash".
            key.value = std::string(to);
            ++count;
          }
      }
  }
  return count;
}

// Walks the path one segment at a time, with `at` as the current node and -1 as the root. With
// Hero (0) and Door (2) at the top level and Gun (1) under Hero, "../../Door" read from Gun goes
// 1, 0, -1, 2. A path that ends on the root, such as "/", returns -1 just like one that fails.
int64_t Scene_ResolvePath(const SceneDef& scene, int64_t from, std::string_view path) {
  path = ambervane::Text_Trim(path);
  if (path.empty()) return -1;
  int64_t at = from;
  if (path[0] == '/') {
    path.remove_prefix(1);
    at = -1;
  }
  if (at >= int64_t(scene.nodes.size())) return -1;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Doubled and trailing slashes leave empty segments, so "a//b/" means the same as "a/b".
    if (seg.empty() || seg == ".") continue;
    if (seg == "..") {
      // Stepping up from a top-level node reaches the root and is allowed; stepping up from the
      // root itself fails.
      if (at < 0) return -1;
      at = scene.nodes[size_t(at)].parent;
      continue;
    }
    // -1 is already the root, so -2 marks that no child was found. The loop stops at the first
    // match, so among siblings of the same name the lowest index wins.
    int64_t next = -2;
    for (size_t i = 0; i < scene.nodes.size() && next < -1; ++i)
      if (scene.nodes[i].parent == at && scene.nodes[i].name == seg) next = int64_t(i);
    if (next < -1) return -1;
    at = next;
  }
  return at;
}

int64_t States_Target(const SceneDef& scene, int64_t node) {
  if (node < 0 || node >= int64_t(scene.nodes.size())) return -1;
  const NodeDef& n = scene.nodes[size_t(node)];
  // A machine's path starts at the machine itself, whereas an Animator's track path starts at the
  // Animator's parent. Here ".." names the parent, and a plain name means a child of the machine.
  int64_t t = n.stateMachine().target.empty() ? n.parent : Scene_ResolvePath(scene, node, n.stateMachine().target);
  if (t < 0 || t >= int64_t(scene.nodes.size()) || scene.nodes[size_t(t)].kind != K::AnimatedSprite) return -1;
  return t;
}

// The result is borrowed from the sprite, the project or `owned`, so the caller must keep all
// three alive and unchanged while using it.
const std::vector<AnimationDef>* AnimatedSprite_Animations(const Project& project, const NodeDef& sprite,
                                                           std::optional<AnimationSetDef>& owned) {
  if (sprite.animationSet().empty()) return &sprite.animations();
  // The project's set of that path, else the set an Aseprite file's tags
  // make; a path that names neither has no list.
  for (const AnimationSetDef& a : project.animationSets)
    if (a.path == sprite.animationSet()) return &a.animations;
  // The assignment also clears whatever `owned` held when no set can be made.
  if ((owned = AsepriteEdit_AnimationSet(project.folder, sprite.animationSet()))) return &owned->animations;
  return nullptr;
}

std::vector<std::string> States_Animations(const Project& project, const SceneDef& scene, int64_t node) {
  std::vector<std::string> names;
  int64_t t = States_Target(scene, node);
  if (t < 0) return names;
  // The list may live in this local, so the names are copied out before it goes.
  std::optional<AnimationSetDef> owned;
  if (const std::vector<AnimationDef>* list = AnimatedSprite_Animations(project, scene.nodes[size_t(t)], owned))
    for (const AnimationDef& a : *list) names.push_back(a.name);
  return names;
}

bool Animations_Lack(const std::vector<AnimationDef>* list, std::string_view name) {
  // False therefore doesn't prove that the animation exists; it also covers a list that is unknown
  // or empty.
  if (name.empty() || !list || list->empty()) return false;
  for (const AnimationDef& a : *list)
    if (a.name == name) return false;
  return true;
}

std::string States_AnimationProblem(const Project& project, const SceneDef& scene, int64_t machine,
                                    std::string_view animation) {
  if (animation.empty()) return {};
  int64_t t = States_Target(scene, machine);
  if (t < 0) return {};
  const NodeDef& sprite = scene.nodes[size_t(t)];
  std::optional<AnimationSetDef> owned;
  // Animations_Lack accepts the null list of an unreadable set, so that case ends here without a
  // message.
  if (!Animations_Lack(AnimatedSprite_Animations(project, sprite, owned), animation)) return {};
  return fmt::format("{} has no animation named {}", sprite.name, animation);
}

bool Scene_AnimatesSprite(const SceneDef& scene, int64_t sprite) {
  // States_Target gives -1 for a machine without a sprite, which would otherwise equal a `sprite`
  // of -1.
  if (sprite < 0) return false;
  for (size_t i = 0; i < scene.nodes.size(); ++i)
    if (scene.nodes[i].kind == K::StateMachine && States_Target(scene, int64_t(i)) == sprite) return true;
  return Scene_TrackDrives(scene, "animation", sprite);
}

// Visits every scene and lets playsOwner pick the sprites. The three steps change only names of
// animations, never the paths, parents or sets used to find targets, so none affects what another
// finds. The entry in the animation list itself is not renamed here.
int64_t Animation_RenameUses(Project& project, const AnimationOwner& owner, std::string_view from,
                             std::string_view to) {
  // Both names are views read again after each replacement, so they must not point into text that
  // is being renamed.
  if (from.empty() || from == to) return 0;
  int64_t count = 0;
  for (size_t k = 0; k < project.scenes.size(); ++k) {
    SceneDef& scene = project.scenes[k];
    // A component whose file could not be read holds nothing to rename.
    if (scene.unread) continue;
    const NodeList& read = scene.nodes;
    if (!owner.setPath.empty())
      for (size_t i = 0; i < read.size(); ++i)
        if (playsOwner(project, owner, k, i) && read[i].autoplay() == from) {
          scene.nodes.mut()[i].autoplayMut() = std::string(to);
          ++count;
        }
    count += renameStates(project, owner, k, from, to);
    count += Scene_RenameTrackKeys(
        scene, "animation", [&](int64_t target) { return playsOwner(project, owner, k, size_t(target)); }, from, to);
  }
  return count;
}

}  // namespace ambervane_editor
