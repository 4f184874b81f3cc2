// The `node` element of scene and component files. Internal to the readers.
#pragma once
#include <pugixml.hpp>

#include "engine/formats/scene_reader.h"

namespace ambervane {

class NodeReader {
 public:
  NodeReader(SceneData& scene, ReadWarnings* warnings) : scene_(scene), warnings_(warnings) {}
  // Reads the node element and its descendants (depth first, without
  // recursion), appending them to the scene's node list.
  void readTree(pugi::xml_node element, int64_t parent);

 private:
  void readNode(pugi::xml_node e, SceneNodeData& n);
  void readChildElement(pugi::xml_node c, SceneNodeData& n);
  void readTiles(pugi::xml_node c, SceneNodeData& n);
  void readMesh(pugi::xml_node c, SceneNodeData& n);
  void warn(const SceneNodeData& n, const std::string& what);

  SceneData& scene_;
  ReadWarnings* warnings_;
  int64_t tileCellsUsed_ = 0;
  size_t droppedItems_ = 0;
};

}  // namespace ambervane
