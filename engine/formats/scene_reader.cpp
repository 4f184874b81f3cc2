// Scene and component documents: root element, version rule, nesting of node
// elements into the flat depth-first list, and the legacy conversion.
#include "engine/formats/scene_reader.h"

#include <cstdio>
#include <cstring>

#include "engine/formats/node_reader.h"
#include "engine/formats/xml_read.h"

namespace ambervane {

bool ReadWholeFile(const std::string& path, std::string& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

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

static void readSceneSettings(pugi::xml_node root, SceneSettings& st) {
  if (pugi::xml_attribute a = root.attribute("screenLayers")) st.screenLayers = readScreenLayers(Xml_Value(a));
  if (pugi::xml_attribute a = root.attribute("background")) {
    st.hasBackground = true;
    if (!ParseColor(Xml_Value(a), st.background)) st.background = kOpaqueBlack;
  }
  pugi::xml_attribute gx = root.attribute("gravityX"), gy = root.attribute("gravityY");
  if (gx || gy) {
    st.hasGravity = true;
    st.gravity.x = Xml_AttrF32(root, "gravityX", 0);
    st.gravity.y = Xml_AttrF32(root, "gravityY", 980);
  }
  st.lighting = Xml_AttrBool(root, "lighting", false);
  st.ambient = Xml_AttrColor(root, "ambient", Color{0, 0, 0, 0});
  st.bodyShadows = Xml_AttrBool(root, "bodyShadows", false);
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

// Reads into `out` directly: node records already in it from an earlier read
// are reset and reused, so that reading scene after scene into one record
// does not free and allocate every text and list again.
static ProjectError parseDocumentImpl(std::string_view text, SceneData& out, ReadWarnings* warnings, bool component) {
  pugi::xml_document doc;
  if (ProjectError e = Xml_Parse(text, doc); e != ProjectError::None) return e;
  pugi::xml_node root = Xml_Root(doc);
  if (std::strcmp(root.name(), component ? "component" : "scene") != 0) return ProjectError::Wrong_Root;
  if (ProjectError e = Xml_CheckVersion(root); e != ProjectError::None) return e;

  SceneData& scene = out;
  bool legacy = false;
  if (!component) {
    int64_t version;
    pugi::xml_attribute va = root.attribute("formatVersion");
    legacy = !va || !Text_ParseInt(Xml_Value(va), version) || version <= 1;
  }
  if (pugi::xml_attribute a = root.attribute("name"))
    scene.name.assign(a.value());
  else
    scene.name.clear();
  scene.settings = SceneSettings{};
  if (!component) readSceneSettings(root, scene.settings);

  // Node records are large: reserve once instead of moving them as the list
  // grows. The count of "<node" is an upper bound of the node elements.
  size_t estimate = 0;
  for (size_t p = text.find("<node"); p != std::string_view::npos; p = text.find("<node", p + 5)) estimate++;
  scene.nodes.reserve(estimate);
  NodeReader reader(scene, warnings);
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element || std::strcmp(c.name(), "node") != 0) continue;
    int64_t parent = component && reader.count() != 0 ? 0 : -1;
    reader.readTree(c, parent);
  }
  reader.finish();
  SceneData_CheckParents(scene, warnings);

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

// Nothing may escape a reader; the only exception left after the size
// bounds is running out of memory, reported as an unreadable file.
static ProjectError parseDocument(std::string_view text, SceneData& out, ReadWarnings* warnings, bool component) {
  try {
    ProjectError e = parseDocumentImpl(text, out, warnings, component);
    if (e != ProjectError::None) out = SceneData{};
    return e;
  } catch (...) {
    out = SceneData{};
    return ProjectError::Invalid_XML;
  }
}

ProjectError ParseScene(std::string_view text, SceneData& out, ReadWarnings* warnings) {
  return parseDocument(text, out, warnings, false);
}

ProjectError ParseComponent(std::string_view text, SceneData& out, ReadWarnings* warnings) {
  return parseDocument(text, out, warnings, true);
}

ProjectError LoadSceneFile(const std::string& path, SceneData& out, ReadWarnings* warnings) {
  out = SceneData{};
  std::string text;
  try {
    if (!ReadWholeFile(path, text)) return ProjectError::File_Not_Found;
  } catch (...) { return ProjectError::File_Not_Found; }
  return ParseScene(text, out, warnings);
}

}  // namespace ambervane
