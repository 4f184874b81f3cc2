// The `node` element of scene and component files. Internal to the readers.
#pragma once
#include <pugixml.hpp>

#include "engine/formats/scene_reader.h"
#include "engine/formats/xml_read.h"

namespace ambervane {

class NodeReader {
 public:
  // `checkRepeats`: the document came the quick way (Xml_ParseQuick), which
  // leaves the repeated-attribute check of node elements to this reader.
  NodeReader(SceneData& scene, ReadWarnings* warnings, bool checkRepeats = false)
      : scene_(scene), warnings_(warnings), checkRepeats_(checkRepeats) {}
  // Reads the node element and its descendants (depth first, without
  // recursion), appending them to the scene's node list.
  void readTree(pugi::xml_node element, int64_t parent);
  // Nodes read so far. The scene's list may hold records of an earlier read
  // beyond them: they are reused (reset to the defaults) before new ones are
  // made, and finish() drops those left over.
  size_t count() const { return count_; }
  void finish();
  // Set when the file went over a limit on totals: reading stops, and the
  // text says which limit.
  const std::string& refused() const { return refused_; }
  // Set when a node element repeats an attribute (only looked for with
  // checkRepeats): reading stops, and the document is not well-formed.
  bool repeated() const { return repeated_; }

 private:
  SceneNodeData& newNode();
  void readNode(pugi::xml_node e, SceneNodeData& n);
  void readChildElement(pugi::xml_node c, SceneNodeData& n);
  void readTiles(pugi::xml_node c, SceneNodeData& n);
  void readMesh(pugi::xml_node c, SceneNodeData& n);
  void warn(const SceneNodeData& n, const std::string& what);
  void refuse(std::string what);

  SceneData& scene_;
  ReadWarnings* warnings_;
  int64_t tileCellsUsed_ = 0;
  ListBudget lists_{kMaxListItems};
  std::string refused_;
  size_t count_ = 0;
  bool checkRepeats_ = false;
  bool repeated_ = false;
  // Per node element, kept for their storage: the attributes to read after
  // the kind and the name (by table slot), and the names the table lacks.
  std::vector<std::pair<uint32_t, pugi::xml_attribute>> pending_;
  XmlRepeatFilter unknown_;
  // The walk's own lists, kept from one top-level node to the next.
  std::vector<std::pair<pugi::xml_node, int64_t>> stack_;
  std::vector<pugi::xml_node> childNodes_;
};

}  // namespace ambervane
