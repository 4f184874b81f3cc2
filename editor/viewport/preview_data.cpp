// Editor scene to engine scene data: the field-by-field node conversion, the
// component scenes and animation sets a preview build looks up by name, and
// the component signature text.
#include "editor/viewport/preview_data.h"

#include <type_traits>
#include <unordered_map>

#include "editor/project/dialogue_files.h"
#include "editor/project/scene_writer.h"
#include "engine/core/game.h"
#include "engine/formats/animation_set_reader.h"

namespace ambervane_editor {

namespace {

using ambervane::SceneNodeData;

std::string_view trimmed(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

template <class T>
void toField(T& to, const T& from) {
  to = from;
}
template <class T, class O>
requires std::is_same_v<O, ambervane_editor_node_record::Omitted>
void toField(T&, const O&) {}
void toField(std::vector<std::string>& to, const std::string& groups) { to = groupList(groups); }
void toField(std::string& to, const PooledText& text) { to = text.str(); }

ambervane::AnimationSetData setData(const AnimationSetDef& d) {
  ambervane::AnimationSetData s;
  s.texture = d.texture;
  s.columns = d.columns;
  s.rows = d.rows;
  s.margin = d.margin;
  s.spacing = d.spacing;
  s.autoplay = d.autoplay;
  s.animations = d.animations;
  return s;
}

}  // namespace

std::vector<std::string> groupList(std::string_view groups) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= groups.size()) {
    size_t comma = groups.find(',', start);
    if (comma == std::string_view::npos) comma = groups.size();
    std::string_view piece = trimmed(groups.substr(start, comma - start));
    if (!piece.empty()) out.emplace_back(piece);
    start = comma + 1;
  }
  return out;
}

SceneNodeData Preview_ToNodeData(const NodeDef& n) {
  SceneNodeData d;
  // A part the editor's node holds nothing of stays absent in the engine record.
#define AMBERVANE_EDITOR_TO_DATA_(field, ...)                                                               \
  AMBERVANE_NODE_IF_INLINE_(field)                                                                          \
  (toField(d.field, n.field);) AMBERVANE_NODE_IF_PART_(field)(if (!n.AMBERVANE_EDITOR_PART_EMPTY_(field)()) \
                                                                  toField(d.field##Mut(), n.field());)
  AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_EDITOR_TO_DATA_)
#undef AMBERVANE_EDITOR_TO_DATA_
  // Node-level sheet timing the editor's record does not keep.
  d.fps = 0;
  d.loop = false;
  d.playMode = ambervane::AnimationPlayMode::Forward;
  // No script, event binding, physics material or music layer of the editor
  // reaches the preview.
  if (ambervane::NodeScriptPart* s = d.partScript.held()) {
    s->script.clear();
    s->props.clear();
    s->moreScripts.clear();
    s->customKind.clear();
    s->customProps.clear();
    s->listeners.clear();
  }
  if (ambervane::NodeBodyPart* b = d.partBody.held()) b->material.clear();
  if (ambervane::NodeMediaPart* m = d.partMedia.held()) m->musicLayers.clear();
  return d;
}

ambervane::SceneData toSceneData(const SceneDef& scene) {
  ambervane::SceneData data;
  data.name = scene.name;
  data.nodes.reserve(scene.nodes.size());
  for (const NodeDef& n : scene.nodes) data.nodes.push_back(Preview_ToNodeData(n));
  return data;
}

void Preview_ReleaseProvided(ambervane::Game* game) {
  if (!game) return;
  for (auto& [k, v] : game->components) delete v;
  for (auto& [k, v] : game->animationSets) delete v;
  game->components.clear();
  game->animationSets.clear();
}

void provideComponents(const Project& project, ambervane::Game* game) {
  if (!game) return;
  Preview_ReleaseProvided(game);
  for (const SceneDef& s : project.scenes) {
    if (s.component.empty()) continue;
    if (s.nodes.empty()) {
      // Not offered: its instances stay unresolved. The empty entry keeps
      // the builder from reading an older file from disk instead.
      game->components.try_emplace(s.component, nullptr);
      continue;
    }
    auto& slot = game->components[s.component];
    delete slot;
    slot = new ambervane::SceneData(toSceneData(s));
  }
  for (const AnimationSetDef& set : project.animationSets) {
    auto& slot = game->animationSets[set.path];
    delete slot;
    slot = new ambervane::AnimationSetData(setData(set));
  }
  // Sets made from Aseprite tags come with the Aseprite tools; the builder
  // reports those it misses.
  Dialogue_ProvideToGame(project, game);
}

const SceneDef* Project_FindComponentScene(const Project& project, std::string_view component) {
  if (component.empty()) return nullptr;
  for (const SceneDef& s : project.scenes)
    if (s.component == component) return &s;
  return nullptr;
}

namespace {

// Each distinct component scene adds its text once, however many instances
// name it; one reached again at a smaller depth is walked again (without its
// text) so that what it holds is still seen down to the depth limit. The
// work is bounded by components times levels, whatever the instances, and a
// component that holds itself ends at once.
void appendOnce(const Project& project, const SceneDef& scene, int depth, std::string& out,
                std::unordered_map<const SceneDef*, int>& seen) {
  auto [at, fresh] = seen.try_emplace(&scene, depth);
  if (fresh) {
    SceneToXML_Append(scene, out);
  } else if (at->second <= depth) {
    return;
  } else {
    at->second = depth;
  }
  if (depth >= kComponentSignatureDepth) return;
  for (const NodeDef& n : scene.nodes) {
    if (n.kind != ambervane::SceneNodeKind::Component) continue;
    if (const SceneDef* c = Project_FindComponentScene(project, n.component()))
      appendOnce(project, *c, depth + 1, out, seen);
  }
}

}  // namespace

void ComponentSignature_Append(const Project& project, const SceneDef& scene, int depth, std::string& out) {
  std::unordered_map<const SceneDef*, int> seen;
  appendOnce(project, scene, depth, out, seen);
}

std::string componentSignature(const Project& project, const SceneDef& scene, int depth) {
  std::string out;
  ComponentSignature_Append(project, scene, depth, out);
  return out;
}

}  // namespace ambervane_editor
