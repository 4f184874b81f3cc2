// Whole-subtree operations on a scene's flat node list: unique names, copying
// and inserting subtrees, paste, duplicate, removing several nodes, joint
// references by body name, node paths, the kind a component instance builds
// into and the containment check that keeps component scenes free of cycles.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/project/node_list.h"
#include "editor/project/project.h"

namespace ambervane_editor {

// How deep component instances may nest; deeper counts as containment, and
// walks along component chains stop there.
inline constexpr int kComponentNestingLimit = 16;

// The name itself when no node of the scene has it; else its base (trailing
// digits stripped, unless nothing would be left) followed by 2, 3, ... until
// a name no node has.
std::string Scene_UniqueNodeName(const SceneDef& scene, std::string_view name);

// Inserts subtree records (roots have parent -1, others index the list) at
// `at` with `parent` for the roots (before `at`, or -1). Roots get unique
// names. Returns the inserted roots' indices.
std::vector<int64_t> Scene_InsertSubtree(SceneDef& scene, const std::vector<NodeDef>& records, int64_t parent,
                                         int64_t at);
std::vector<NodeDef> Scene_CopySubtree(const SceneDef& scene, int64_t node);
std::vector<NodeDef> Scene_CopyNodes(const SceneDef& scene, const std::vector<int64_t>& roots);
// Pastes under the target (as its last children) or, with -1, at the end
// (under the root of a component scene).
std::vector<int64_t> Scene_PasteNodes(SceneDef& scene, const std::vector<NodeDef>& records, int64_t target);
// Roots ascending; each copy lands right behind its source's subtree (the
// component root's copy becomes the root's last child).
std::vector<int64_t> Scene_DuplicateNodes(SceneDef& scene, const std::vector<int64_t>& roots);
void Scene_RemoveNodes(SceneDef& scene, std::vector<int64_t> nodes);

void Scene_RenameJointReferences(SceneDef& scene, std::string_view oldName, std::string_view newName);
bool Scene_JointsReferTo(const SceneDef& scene, std::string_view name);

// "/A/B" from -1, "." to itself, else a relative path ("../B/C").
std::string Scene_NodePath(const SceneDef& scene, int64_t from, int64_t to);

// Whether `path` is the path Scene_NodePath writes from `from` to some node
// of the scene. The answers, and the index of names they are found through,
// are kept until the node list changes: a panel that asks every frame pays
// for a lookup once per change of the scene, not a path per node per frame.
bool Scene_PathNamesNode(const SceneDef& scene, int64_t from, std::string_view path);

// The component scene with this path, or null (an empty path names none).
const SceneDef* Project_FindComponent(const Project& project, std::string_view path);

// The record a node builds from: the node itself, or for a component
// instance its component's root (through instances nested in components).
// Null when the chain breaks: no scene, no root, or deeper than the nesting
// limit (a hand-edited cycle).
const NodeDef* NodeDef_BuiltRecord(const Project& project, const NodeDef& node);
// The kind a node builds into: the built record's kind, Node2D when the
// chain breaks.
ambervane::SceneNodeKind NodeDef_BuiltKind(const Project& project, const NodeDef& node);

// True when the component at `path` is `target` or holds an instance of it,
// directly or through other components; nesting past the limit counts as
// containment, and then sets *tooDeep (when given) if no instance of the
// target was met first.
bool Project_ComponentContains(const Project& project, std::string_view path, std::string_view target,
                               bool* tooDeep = nullptr);

// How many levels below the top the deepest of subtree records (as
// Scene_InsertSubtree takes them) reaches: 1 for leaves alone, 0 for none.
int64_t NodeRecords_Height(const std::vector<NodeDef>& records);
// The same for the subtree of a node of the scene (1 for a leaf).
int64_t Scene_SubtreeHeight(const SceneDef& scene, int64_t node);
// The level of the scene's deepest node (a top-level node at 1; 0 for none).
int64_t Scene_DeepestLevel(const SceneDef& scene);
// Empty when a subtree `height` levels high may go under `parent` (-1: at
// the top, under the root of a component scene) with no node deeper than
// a scene file holds; else the warning saying so.
std::string Scene_NestingProblem(const SceneDef& scene, int64_t parent, int64_t height);

// Empty when records may go into the scene; else the warning naming the
// component instance that would make a component contain itself.
std::string Scene_InsertionProblem(const Project& project, const SceneDef& scene, const std::vector<NodeDef>& records);

}  // namespace ambervane_editor
