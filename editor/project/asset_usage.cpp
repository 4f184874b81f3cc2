// Which nodes name a project file, through every node field that holds one.
#include "editor/project/asset_usage.h"

namespace ambervane_editor {

namespace {

bool anyValueIs(const Props& list, std::string_view path) {
  for (const ScriptPropDef& p : list)
    if (p.value == path) return true;
  return false;
}

}  // namespace

bool NodeDef_NamesFile(const NodeDef& n, std::string_view path) {
  // Every node leaves most of these empty, so an empty path would match
  // nodes that name nothing.
  if (path.empty()) return false;
  if (n.texture == path || n.animationSet() == path || n.material() == path || n.component() == path ||
      n.sound() == path || n.shader() == path || n.dialogue() == path || n.ui().theme == path ||
      n.dialogueBox().font == path || n.tilemap().file == path || n.ldtk().file == path)
    return true;
  for (const MusicLayerDef& l : n.musicLayers())
    if (l.sound == path) return true;
  for (const ambervane::LDtkEntityComponent& e : n.ldtk().entityComponents)
    if (e.component == path) return true;
  // Script and shader properties and animated keys hold file paths as text
  // (a texture, a sound, a data resource to load).
  if (anyValueIs(n.props(), path) || anyValueIs(n.customProps(), path) || anyValueIs(n.shaderParams(), path))
    return true;
  for (const NodeScriptDef& m : n.moreScripts())
    if (anyValueIs(m.props, path)) return true;
  for (const ambervane::AnimatorClipData& c : n.animator().clips)
    for (const ambervane::AnimatorTrackData& t : c.tracks)
      for (const ambervane::AnimatorKeyData& k : t.keys)
        if (k.value == path) return true;
  return false;
}

int64_t AssetUsage(const Project& project, std::string_view path) {
  int64_t n = 0;
  for (const SceneDef& scene : project.scenes)
    for (const NodeDef& node : scene.nodes)
      if (NodeDef_NamesFile(node, path)) ++n;
  return n;
}

}  // namespace ambervane_editor
