// Which nodes name a project file, through every node field that holds one,
// and the rewrite of those fields when the file moves.
#include "editor/project/asset_usage.h"

#include <type_traits>

namespace ambervane_editor {

namespace {

// fn(value, write, use) for one field: `write()` gives the field for a
// change. It is called only on a record being changed and only for a field
// that changes, so the record's other parts stay as they are (an absent part
// is not made to hold its defaults).
#define AMBERVANE_FILE_FIELD_(read, write, use) \
  fn(                                           \
      r.read,                                   \
      [&]() -> decltype(auto) {                 \
        if constexpr (std::is_const_v<Node>)    \
          return (r.read);                      \
        else                                    \
          return (n.write);                     \
      },                                        \
      use)

// Calls fn for every field of the node that may hold a file path: the one
// list both the users of a file and a rename go through.
template <class Node, class Fn>
void eachFileField(Node& n, Fn&& fn) {
  using U = FileUse;
  const NodeDef& r = n;
  AMBERVANE_FILE_FIELD_(texture, texture, U::Other);
  AMBERVANE_FILE_FIELD_(animationSet(), animationSetMut(), U::Other);
  AMBERVANE_FILE_FIELD_(material(), materialMut(), U::Other);
  AMBERVANE_FILE_FIELD_(component(), componentMut(),
                        r.kind == ambervane::SceneNodeKind::Component ? U::Instance : U::Other);
  AMBERVANE_FILE_FIELD_(sound(), soundMut(), U::Other);
  AMBERVANE_FILE_FIELD_(shader(), shaderMut(), U::Other);
  AMBERVANE_FILE_FIELD_(dialogue(), dialogueMut(), U::Other);
  AMBERVANE_FILE_FIELD_(ui().theme, uiMut().theme, U::Other);
  AMBERVANE_FILE_FIELD_(dialogueBox().font, dialogueBoxMut().font, U::Other);
  AMBERVANE_FILE_FIELD_(tilemap().file, tilemapMut().file, U::Other);
  AMBERVANE_FILE_FIELD_(ldtk().file, ldtkMut().file, U::Other);
  for (size_t i = 0; i < r.ldtk().entityComponents.size(); ++i)
    AMBERVANE_FILE_FIELD_(ldtk().entityComponents[i].component, ldtkMut().entityComponents[i].component, U::EntityRule);
  for (size_t i = 0; i < r.musicLayers().size(); ++i)
    AMBERVANE_FILE_FIELD_(musicLayers()[i].sound, musicLayersMut()[i].sound, U::Other);
  // Script and shader properties and animated keys hold file paths as text
  // (a texture, a sound, a data resource to load).
  for (size_t i = 0; i < r.props().size(); ++i) AMBERVANE_FILE_FIELD_(props()[i].value, propsMut()[i].value, U::Other);
  for (size_t i = 0; i < r.customProps().size(); ++i)
    AMBERVANE_FILE_FIELD_(customProps()[i].value, customPropsMut()[i].value, U::Other);
  for (size_t i = 0; i < r.shaderParams().size(); ++i)
    AMBERVANE_FILE_FIELD_(shaderParams()[i].value, shaderParamsMut()[i].value, U::Other);
  for (size_t m = 0; m < r.moreScripts().size(); ++m)
    for (size_t i = 0; i < r.moreScripts()[m].props.size(); ++i)
      AMBERVANE_FILE_FIELD_(moreScripts()[m].props[i].value, moreScriptsMut()[m].props[i].value, U::Other);
  const auto& clips = r.animator().clips;
  for (size_t c = 0; c < clips.size(); ++c)
    for (size_t t = 0; t < clips[c].tracks.size(); ++t)
      for (size_t k = 0; k < clips[c].tracks[t].keys.size(); ++k)
        AMBERVANE_FILE_FIELD_(animator().clips[c].tracks[t].keys[k].value,
                              animatorMut().clips[c].tracks[t].keys[k].value, U::Other);
}

#undef AMBERVANE_FILE_FIELD_

}  // namespace

bool NodeDef_NamesFile(const NodeDef& n, std::string_view path) {
  // Every node leaves most of these empty, so an empty path would match
  // nodes that name nothing.
  if (path.empty()) return false;
  bool named = false;
  eachFileField(n, [&](const auto& value, auto&&, FileUse) { named = named || value == path; });
  return named;
}

void NodeDef_EachNamedFile(const NodeDef& node, const std::function<void(std::string_view, FileUse)>& fn) {
  eachFileField(node, [&](const auto& value, auto&&, FileUse use) {
    const std::string_view text = value;
    if (!text.empty()) fn(text, use);
  });
}

int64_t AssetUsage(const Project& project, std::string_view path) {
  int64_t n = 0;
  for (const SceneDef& scene : project.scenes)
    for (const NodeDef& node : scene.nodes)
      if (NodeDef_NamesFile(node, path)) ++n;
  return n;
}

FileUsesMoved& FileUsesMoved::operator+=(const FileUsesMoved& o) {
  instances += o.instances;
  entityRules += o.entityRules;
  others += o.others;
  return *this;
}

FileUsesMoved NodeDef_MoveFileUses(NodeDef& node, std::string_view from, std::string_view to) {
  FileUsesMoved moved;
  // A node that names nothing keeps its parts shared (with the undo history
  // and the copies that hold it).
  if (!NodeDef_NamesFile(node, from)) return moved;
  bool other = false;
  eachFileField(node, [&](const auto& value, auto&& write, FileUse use) {
    if (!(value == from)) return;
    write() = std::string(to);
    if (use == FileUse::Instance)
      moved.instances++;
    else if (use == FileUse::EntityRule)
      moved.entityRules++;
    else
      other = true;
  });
  // A node is counted once: as an instance or for its entity rules when it
  // has them, else as another node.
  if (other && moved.instances == 0 && moved.entityRules == 0) moved.others++;
  return moved;
}

FileUsesMoved NodeList_MoveFileUses(NodeList& nodes, std::string_view from, std::string_view to) {
  FileUsesMoved moved;
  const NodeList& read = nodes;
  for (size_t i = 0; i < read.size(); ++i)
    // Only a node that names the file is written: the list is shared with
    // the undo history until then.
    if (NodeDef_NamesFile(read[i], from)) moved += NodeDef_MoveFileUses(nodes[i], from, to);
  return moved;
}

FileUsesMoved Project_MoveFileUses(Project& project, std::string_view from, std::string_view to) {
  FileUsesMoved moved;
  for (SceneDef& scene : project.scenes) moved += NodeList_MoveFileUses(scene.nodes, from, to);
  return moved;
}

}  // namespace ambervane_editor
