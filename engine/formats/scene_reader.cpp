// Scene and component documents: root element, version rule, nesting of node
// elements into the flat depth-first list, and the legacy conversion.
#include "engine/formats/scene_reader.h"

#include <cstdio>
#include <cstring>

#include "engine/formats/node_reader.h"
#include "engine/formats/xml_read.h"

namespace ambervane {

static uint8_t readScreenLayers(std::string_view s) {
  uint8_t bits = 0;
  s = Text_Trim(s);
  size_t i = 0;
  while (i <= s.size()) {
    size_t start = i;
    while (i < s.size() && s[i] != ',' && Text_SpaceAt(s, i) == 0) i++;
    int64_t v;
    std::string_view piece = s.substr(start, i - start);
    if (!piece.empty() && Text_ParseInt(piece, v) && v >= 1 && v <= 8) bits |= uint8_t(1u << (v - 1));
    if (i >= s.size()) break;
    i += s[i] == ',' ? 1 : Text_SpaceAt(s, i);
  }
  return bits;
}

static void readSceneSettings(XmlNode root, SceneSettings& st) {
  const auto [screenLayers, background, gx, gy, lighting, ambient, bodyShadows] =
      Xml_FindAll(root, {"screenLayers", "background", "gravityX", "gravityY", "lighting", "ambient", "bodyShadows"});
  if (screenLayers) st.screenLayers = readScreenLayers(screenLayers.view());
  if (background) {
    st.hasBackground = true;
    if (!ParseColor(background.view(), st.background)) st.background = kOpaqueBlack;
  }
  if (gx || gy) {
    st.hasGravity = true;
    st.gravity.x = Xml_ValueF32(gx, 0);
    st.gravity.y = Xml_ValueF32(gy, 980);
  }
  st.lighting = Xml_ValueBool(lighting, false);
  st.ambient = Xml_ValueColor(ambient, Color{0, 0, 0, 0});
  st.bodyShadows = Xml_ValueBool(bodyShadows, false);
}

void SceneData_CheckParents(SceneData& scene, ReadWarnings* warnings) {
  for (size_t i = 0; i < scene.nodes.size(); i++) {
    int64_t p = scene.nodes[i].parent;
    if (p < -1 || p >= static_cast<int64_t>(i)) {
      if (warnings)
        warnings->push_back("Node " + scene.nodes[i].name + ": its parent index " + std::to_string(p) +
                            " is out of range; read as a top-level node");
      scene.nodes[i].parent = -1;
    }
  }
}

std::string SceneFile_OverBound(const SceneFileTotals& totals) {
  for (const SceneFileBoundRow& row : kSceneFileBounds) {
    if (totals[row.bound] <= row.most) continue;
    return "holds " + std::string(row.before) + std::to_string(totals[row.bound]) + std::string(row.unit) +
           ", more than the " + std::to_string(row.most) + " a scene file holds";
  }
  return {};
}

static ProjectError refuse(ReadWarnings* warnings, std::string what) {
  if (warnings) warnings->push_back(std::move(what));
  return ProjectError::Too_Large;
}

// Reads into `out` directly: node records already in it from an earlier read
// are reset and reused, so that reading scene after scene into one record
// does not free and allocate every text and list again.
//
// `way`: the quick ways leave the repeated-attribute check of node elements
// to the node reader, and the one pass also the reading of their attributes.
// Any outcome but success of a quick way is then taken again the full way,
// where every refusal has its own order and message.
//
// The document and its storage are kept from one read to the next (up to a
// bound).
static ProjectError parseDocumentImpl(std::string_view text, SceneData& out, ReadWarnings* warnings, bool component,
                                      SceneReadWay way) {
  thread_local XmlDoc kept;
  XmlDocLease lease(kept);
  XmlDoc& doc = lease.doc();
  SceneData& scene = out;
  NodeReader reader(scene, warnings, way != SceneReadWay::Full);
  // The node elements the reader will visit (node children of the root and
  // of node elements), counted on the parsed document, not the text: "<node"
  // in a comment or a value is no node.
  size_t nodeCount = 0;
  if (way == SceneReadWay::OnePass) {
    if (!reader.readQuick(text, doc, component, &nodeCount)) return ProjectError::Invalid_XML;
  } else if (way == SceneReadWay::Quick) {
    if (!XmlDoc_ParseQuick(text, doc, "node", &nodeCount)) return ProjectError::Invalid_XML;
  } else if (ProjectError e = Xml_ParseInto(text, doc, "node", &nodeCount); e != ProjectError::None) {
    return e;
  }
  XmlNode root = XmlDoc_Root(doc);
  if (!root.is(component ? "component" : "scene")) return ProjectError::Wrong_Root;
  const auto [formatVersion, name] = Xml_FindAll(root, {"formatVersion", "name"});
  if (ProjectError e = Xml_CheckVersion(formatVersion); e != ProjectError::None) return e;

  bool legacy = false;
  if (!component) {
    int64_t version;
    legacy = !formatVersion || !Text_ParseInt(formatVersion.view(), version) || version <= 1;
  }
  scene.name.assign(name.view());
  scene.settings = SceneSettings{};
  if (!component) readSceneSettings(root, scene.settings);

  // Node records are large: reserve once instead of moving them as the list
  // grows, for exactly the node elements of the document (the one pass has
  // made them already, growing the list in a few steps, up to the bound).
  if (int64_t(nodeCount) > kSceneFileBudget.nodes)
    return refuse(warnings, Budget_RanOut("the file", kSceneFileBudget.nodes, "nodes"));
  scene.nodes.reserve(nodeCount);
  for (XmlNode c = root.firstChild(); c && reader.refused().empty() && !reader.repeated(); c = c.nextSibling()) {
    if (!c.is("node")) continue;
    int64_t parent = component && reader.count() != 0 ? 0 : -1;
    reader.readTree(c, parent);
  }
  if (reader.repeated()) return ProjectError::Invalid_XML;
  if (!reader.refused().empty()) return refuse(warnings, reader.refused());
  // Every parent the reader sets is -1 or an earlier node: no check needed.
  reader.finish();

  if (legacy) {
    // Last to first: a parent always comes earlier, so it still holds the
    // absolute position read from the file when its children subtract it.
    for (size_t i = scene.nodes.size(); i-- > 0;) {
      SceneNodeData& n = scene.nodes[i];
      if (n.parent >= 0) {
        const Vec2& pp = scene.nodes[static_cast<size_t>(n.parent)].position;
        n.position.x -= pp.x;
        n.position.y -= pp.y;
      }
      if (n.kind == SceneNodeKind::Camera) n.rotation = -n.rotation;
    }
  }
  return ProjectError::None;
}

// Nothing may escape a reader; the only exception left after the bounds on
// totals is running out of memory, reported as a file too large to read.
// `alone`: an error of the way tried is not taken again the full way.
static ProjectError parseDocument(std::string_view text, SceneData& out, ReadWarnings* warnings, bool component,
                                  SceneReadWay way = SceneReadWay::OnePass, bool alone = false) {
  try {
    size_t warned = warnings ? warnings->size() : 0;
    ProjectError e = parseDocumentImpl(text, out, warnings, component, way);
    if (e != ProjectError::None && way != SceneReadWay::Full && !alone) {
      // Taken again the full way, as if the quick one had not been tried.
      if (warnings) warnings->resize(warned);
      e = parseDocumentImpl(text, out, warnings, component, SceneReadWay::Full);
    }
    if (e != ProjectError::None) out = SceneData{};
    return e;
  } catch (...) {
    out = SceneData{};
    return refuse(warnings, "out of memory while reading");
  }
}

ProjectError SceneData_Parse(std::string_view text, SceneData& out, ReadWarnings* warnings) {
  return parseDocument(text, out, warnings, false);
}

ProjectError ParseComponent(std::string_view text, SceneData& out, ReadWarnings* warnings) {
  return parseDocument(text, out, warnings, true);
}

ProjectError SceneDocument_ParseFullWay(std::string_view text, SceneData& out, ReadWarnings* warnings, bool component) {
  return parseDocument(text, out, warnings, component, SceneReadWay::Full);
}

ProjectError SceneDocument_ParseOneWay(std::string_view text, SceneData& out, ReadWarnings* warnings, bool component,
                                       SceneReadWay way) {
  return parseDocument(text, out, warnings, component, way, true);
}

ProjectError LoadSceneFile(const std::string& path, SceneData& out, ReadWarnings* warnings) {
  out = SceneData{};
  std::string text;
  try {
    if (!File_ReadWhole(path, text, kSceneFileBudget.bytes)) return ProjectError::File_Not_Found;
  } catch (...) { return ProjectError::Too_Large; }
  return SceneData_Parse(text, out, warnings);
}

}  // namespace ambervane
