// Where an animation's name is used outside its list: the sprites that start
// with it and the state-machine states that play it; the lookups that find
// a machine's sprite and the animations a sprite can play; and a rename
// carried to those uses.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/project/project.h"

namespace ambervane_editor {

// The node a path names, read from the node `from`: relative ("..", names
// joined by "/"), or from the scene root with a leading "/". -1 for none.
int64_t Scene_ResolvePath(const SceneDef& scene, int64_t from, std::string_view path);

// The AnimatedSprite the StateMachine at `node` animates (its parent when
// its target is empty); -1 when that is no AnimatedSprite.
int64_t States_Target(const SceneDef& scene, int64_t node);

// The animations a sprite plays: its own list, its set's, or its Aseprite
// file's tags (made into `owned`). Null when its set names nothing that can
// be read.
const std::vector<AnimationDef>* AnimatedSprite_Animations(const Project& project, const NodeDef& sprite,
                                                           std::optional<AnimationSetDef>& owned);

// The names of the animations the machine's sprite can play, in order.
std::vector<std::string> States_Animations(const Project& project, const SceneDef& scene, int64_t node);

// True when `name` is given and the known, non-empty list has no animation
// of that name: a choice left naming an animation that was removed or
// renamed elsewhere.
bool Animations_Lack(const std::vector<AnimationDef>* list, std::string_view name);

// Why the machine at `machine` can't play `animation` ("Hero has no
// animation named run"); empty when it can, when the state plays none, or
// when its sprite or that sprite's list is unknown.
std::string States_AnimationProblem(const Project& project, const SceneDef& scene, int64_t machine,
                                    std::string_view animation);

// The node an Animator's track drives, its path read from the Animator's
// parent ("." or empty the parent itself, ".." up), or from the scene root
// with a leading "/". -1 when it names no node.
int64_t Animator_TrackTarget(const SceneDef& scene, int64_t animator, std::string_view path);

// Whether a track of `property` of an Animator of the scene drives `node`.
bool Scene_TrackDrives(const SceneDef& scene, std::string_view property, int64_t node);

// Gives the keys naming `from` (read trimmed, as the game reads them) on
// the tracks of `property` whose node `drives` accepts the name `to`.
// Returns how many it changed; an Animator with none keeps its record.
int64_t Scene_RenameTrackKeys(SceneDef& scene, std::string_view property, const std::function<bool(int64_t)>& drives,
                              std::string_view from, std::string_view to);

// True when a StateMachine of the scene animates the sprite at `sprite`, or
// an Animator's Animation track drives it.
bool Scene_AnimatesSprite(const SceneDef& scene, int64_t sprite);

// The list whose animation is renamed: a set file (its path), or else the
// own animations of the sprite `node` of the scene at index `scene`.
struct AnimationOwner {
  std::string setPath;
  int64_t scene = -1;
  int64_t node = -1;
};

// Gives the uses of the owner's animation `from` the name `to`: the
// "starts with" name of every sprite that plays the set, in every scene and
// component, the states that play it in the state machines animating those
// sprites (or the owner sprite), and the keys naming it on the Animation
// tracks that drive them. The owner's own "starts with" is the
// caller's. Returns how many names it changed.
int64_t Animation_RenameUses(Project& project, const AnimationOwner& owner, std::string_view from, std::string_view to);

}  // namespace ambervane_editor
