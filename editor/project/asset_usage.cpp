// Which nodes name a project file, through every node field that holds one,
// and the rewrite of those fields when the file moves.
#include "editor/project/asset_usage.h"

#include <type_traits>

namespace ambervane_editor {

namespace {

// `n.field()` on a record that is only read, `n.fieldMut()` on one being
// changed, so that one walk serves the count and the rewrite.
#define AMBERVANE_FILE_FIELD_(n, field)                                  \
  ([&]() -> auto& {                                                      \
    if constexpr (std::is_const_v<std::remove_reference_t<decltype(n)>>) \
      return n.field();                                                  \
    else                                                                 \
      return n.field##Mut();                                             \
  }())

// Calls fn(value, use) for every field of the node that may hold a file
// path: the one list both the users of a file and a rename go through.
template <class Node, class Fn>
void eachFileField(Node& n, Fn&& fn) {
  fn(n.texture, FileUse::Other);
  fn(AMBERVANE_FILE_FIELD_(n, animationSet), FileUse::Other);
  fn(AMBERVANE_FILE_FIELD_(n, material), FileUse::Other);
  fn(AMBERVANE_FILE_FIELD_(n, component),
     n.kind == ambervane::SceneNodeKind::Component ? FileUse::Instance : FileUse::Other);
  fn(AMBERVANE_FILE_FIELD_(n, sound), FileUse::Other);
  fn(AMBERVANE_FILE_FIELD_(n, shader), FileUse::Other);
  fn(AMBERVANE_FILE_FIELD_(n, dialogue), FileUse::Other);
  fn(AMBERVANE_FILE_FIELD_(n, ui).theme, FileUse::Other);
  fn(AMBERVANE_FILE_FIELD_(n, dialogueBox).font, FileUse::Other);
  fn(AMBERVANE_FILE_FIELD_(n, tilemap).file, FileUse::Other);
  auto& ldtk = AMBERVANE_FILE_FIELD_(n, ldtk);
  fn(ldtk.file, FileUse::Other);
  for (auto& e : ldtk.entityComponents) fn(e.component, FileUse::EntityRule);
  for (auto& l : AMBERVANE_FILE_FIELD_(n, musicLayers)) fn(l.sound, FileUse::Other);
  // Script and shader properties and animated keys hold file paths as text
  // (a texture, a sound, a data resource to load).
  for (auto& p : AMBERVANE_FILE_FIELD_(n, props)) fn(p.value, FileUse::Other);
  for (auto& p : AMBERVANE_FILE_FIELD_(n, customProps)) fn(p.value, FileUse::Other);
  for (auto& p : AMBERVANE_FILE_FIELD_(n, shaderParams)) fn(p.value, FileUse::Other);
  for (auto& m : AMBERVANE_FILE_FIELD_(n, moreScripts))
    for (auto& p : m.props) fn(p.value, FileUse::Other);
  for (auto& c : AMBERVANE_FILE_FIELD_(n, animator).clips)
    for (auto& t : c.tracks)
      for (auto& k : t.keys) fn(k.value, FileUse::Other);
}

#undef AMBERVANE_FILE_FIELD_

}  // namespace

bool NodeDef_NamesFile(const NodeDef& n, std::string_view path) {
  // Every node leaves most of these empty, so an empty path would match
  // nodes that name nothing.
  if (path.empty()) return false;
  bool named = false;
  eachFileField(n, [&](const auto& value, FileUse) { named = named || value == path; });
  return named;
}

void NodeDef_EachNamedFile(const NodeDef& node, const std::function<void(std::string_view, FileUse)>& fn) {
  eachFileField(node, [&](const auto& value, FileUse use) {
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
  eachFileField(node, [&](auto& value, FileUse use) {
    if (!(value == from)) return;
    value = std::string(to);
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
