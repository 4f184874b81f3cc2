// The `node` element of scene and component files. Internal to the readers.
#pragma once
#include "engine/formats/scene_reader.h"
#include "engine/formats/xml_doc.h"
#include "engine/formats/xml_quick_pass.h"
#include "engine/formats/xml_read.h"

namespace ambervane {

// A scene (or, with `component`, a component) read the full way alone: what
// a file takes when the quick way does not vouch for it. For tests that hold
// the two ways against each other.
ProjectError SceneDocument_ParseFullWay(std::string_view text, SceneData& out, ReadWarnings* warnings, bool component);

// The ways a scene is read: node attributes straight from the text in the
// quick pass, then the rest of the node elements (what a read tries first);
// the quick pass with every attribute kept in the document, then the node
// elements (kept to hold the one pass against); pugixml's parse, then the
// node elements (what a read comes to when the one pass does not vouch for
// the text).
enum class SceneReadWay { OnePass, Quick, Full };
// A scene (or component) read one way alone, its error that way's, not taken
// again another way. For tests that hold the ways against each other.
ProjectError SceneDocument_ParseOneWay(std::string_view text, SceneData& out, ReadWarnings* warnings, bool component,
                                       SceneReadWay way);

class NodeReader {
 public:
  // `checkRepeats`: the document came the quick way (XmlDoc_ParseQuick), which
  // leaves the repeated-attribute check of node elements to this reader.
  NodeReader(SceneData& scene, ReadWarnings* warnings, bool checkRepeats = false)
      : scene_(scene), warnings_(warnings), checkRepeats_(checkRepeats) {}
  // Reads the node element and its descendants (depth first, without
  // recursion), appending them to the scene's node list.
  void readTree(XmlNode element, int64_t parent);
  // The quick pass over `text` into `doc` (see XmlDoc_ParseQuick), which
  // makes the record of each node element as it meets the element and reads
  // the element's attributes into it straight from the text: `doc` holds
  // node elements without their attributes, and readTree then reads the
  // rest of them. `nodeCount`: the node elements read. False when the text
  // is not for the quick way, a node element repeats an attribute, the file
  // holds more node elements than a scene file may, or its lists go over
  // their budget: the text is then for the full way (which reuses the
  // records made so far).
  bool readQuick(std::string_view text, XmlDoc& doc, bool component, size_t* nodeCount);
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
  class Attributes;
  struct TextSink;
  SceneNodeData& newNode();
  void readNode(XmlNode e, SceneNodeData& n);
  void readChildElement(XmlNode c, SceneNodeData& n);
  void readTiles(XmlNode c, SceneNodeData& n);
  void readMesh(XmlNode c, SceneNodeData& n);
  void warn(const SceneNodeData& n, const std::string& what);
  void refuse(std::string what);

  SceneData& scene_;
  ReadWarnings* warnings_;
  int64_t tileCellsUsed_ = 0;
  ListBudget lists_{kSceneFileBudget.items};
  std::string refused_;
  size_t count_ = 0;
  // readQuick read the attributes of every node element: readTree walks
  // the records it made, `walked_` of them so far.
  bool attributesRead_ = false;
  size_t walked_ = 0;
  bool checkRepeats_ = false;
  bool repeated_ = false;
  // Per node element, kept for their storage: the attributes to read after
  // the kind and the name (by table slot), and the names the table lacks.
  std::vector<std::pair<uint32_t, XmlValue>> pending_;
  XmlRepeatFilter unknown_;
  // Nodes with attributes the table lacks, and the first few of those
  // attributes ("glow on Title"), for the one warning finish() gives.
  size_t unknownNodes_ = 0;
  std::vector<std::string> unknownSeen_;
  // The names and table slots of the last node element's attributes, in
  // their order, when the table has all of them: the next element's names
  // are held against them first.
  std::vector<XmlExpectedName> shape_;
  bool shapeKnown_ = false;
  // The walk's own lists, kept from one top-level node to the next.
  std::vector<std::pair<XmlNode, int64_t>> stack_;
  std::vector<XmlNode> childNodes_;
};

}  // namespace ambervane
