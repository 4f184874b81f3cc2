// Scene and component files as the editor writes them. The text is also the
// scene's modified mark (its FNV-1a hash), so it depends on nothing but the
// scene record and is byte-for-byte stable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/project/scene_def.h"
#include "editor/project/xml_writer.h"
#include "engine/formats/scene_reader.h"

namespace ambervane_editor {

std::string SceneToXML(const SceneDef& scene);

// What the scene's file would hold, counted as its reader counts it, by the
// reader's bounds (without writing the text).
ambervane::SceneFileTotals Scene_FileTotals(const SceneDef& scene);
// Empty when the reader takes the file the scene makes; else "holds 160400
// nodes, more than the 100000 a scene file holds" for the first bound it
// goes over. A file over one would save and then fail to open.
std::string Scene_FileBoundProblem(const SceneDef& scene);
// Appends the document to `out` (reusing its capacity); what SceneToXML returns.
void SceneToXML_Append(const SceneDef& scene, std::string& out);
// Appends the document like SceneToXML_Append and returns its FNV-1a 64
// hash (of the document alone), computed while writing.
uint64_t SceneToXML_Hash(const SceneDef& scene, std::string& out);
// The same hash without keeping the text (it never leaves the writer's block).
uint64_t SceneToXML_HashOnly(const SceneDef& scene);

// The pieces of the document, as the modified mark compares them: the root
// element's start tag, and one node's element (start tag and own child
// elements, closed unless child nodes follow) at depth 0. Appended to `out`.
void SceneToXML_RootStart(std::string_view name, const ambervane::SceneSettings& settings, bool component,
                          std::string& out);
void SceneToXML_NodeElement(const NodeDef& n, bool children, std::string& out);

// The start tag of one `node` element with all its attributes, left open.
void writeNode(XmlWriter& w, const NodeDef& n);
void writeShape(XmlWriter& w, const NodeDef& n);

std::string FormatPoints(const std::vector<ambervane::Vec2>& points);
std::string FormatPhysicsLayers(uint64_t layers);
std::string FormatTriangles(const std::vector<int32_t>& triangles);
std::string FormatWeights(const std::vector<ambervane::VertexWeights>& weights);
// (field name, text) for every particle setting whose text differs from the defaults'.
std::vector<std::pair<std::string_view, std::string>> FormatParticleSettings(const ambervane::ParticleSettings& s);
// The text of one particle setting, as the `particles` element stores it.
bool ParticleSettings_Get(const ambervane::ParticleSettings& s, std::string_view field, std::string& out);
// The setting's place in the particle settings' declared order (the bit the
// inspector's set of linked settings gives it), -1 for no such setting.
int ParticleSettings_Index(std::string_view field);

}  // namespace ambervane_editor
