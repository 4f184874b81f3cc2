// The check that a saved scene file reads back: the engine's scene reader
// takes it, every node's fields of its kind and the scene settings come
// back equal to the editor's scene of that name, and xmllint finds it well
// formed.
#include <cstdlib>
#include <string>

#include "editor/assets/tool_process.h"
#include "editor/project/project_from_data.h"
#include "editor/project/project_paths.h"
#include "editor/script_driver/script_check_kit.h"
#include "engine/formats/scene_reader.h"

namespace ambervane_editor {

namespace {

const SceneDef* sceneNamed(const State& s, std::string_view name) {
  for (const SceneDef& sc : s.project.scenes)
    if (sc.component.empty() && sc.name == name) return &sc;
  return nullptr;
}

// The first field of the node's kind in which the two nodes differ, or
// empty. Fields of other kinds don't count: the reader fills a field from
// its attribute whatever the kind (a Panel's width is also a shape's
// width), and the writer never writes them.
std::string differingField(const NodeDef& a, const NodeDef& b) {
  using namespace ambervane;
#define AMBERVANE_SAVED_FIELD_(field, type, def, attr, attr2, form, lo, hi, kinds, ...) \
  if (Kinds_Has(kinds, b.kind) && !(node_get::field(a) == node_get::field(b))) return #field;
  AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_SAVED_FIELD_)
#undef AMBERVANE_SAVED_FIELD_
  return {};
}

// The first difference between the read scene and the editor's, or empty.
std::string difference(const SceneDef& read, const SceneDef& shown) {
  if (read.nodes.size() != shown.nodes.size())
    return "it holds " + std::to_string(read.nodes.size()) + " nodes, the editor " + std::to_string(shown.nodes.size());
  for (size_t i = 0; i < read.nodes.size(); ++i)
    if (std::string f = differingField(read.nodes[i], shown.nodes[i]); !f.empty())
      return "node " + std::to_string(i) + " (" + shown.nodes[i].name + ") differs in " + f;
  if (!(read.settings == shown.settings)) return "the scene settings differ";
  return {};
}

}  // namespace

Outcome Check_SavedScene(const CheckCtx& c) {
  std::string rel(c.expected);
  std::string path = c.s.project.folder.empty() ? std::string() : JoinPath_Inside(c.s.project.folder, rel);
  if (path.empty()) return Check_Fail("no file " + rel + " in the project");
  ambervane::SceneData data;
  ambervane::ProjectError err = ambervane::LoadSceneFile(path, data);
  if (err != ambervane::ProjectError::None) {
    ambervane::SceneData_Destroy(data);
    return Check_Fail("the scene reader refuses " + rel + ": " + std::string(ambervane::Enum_Name(err)));
  }
  SceneDef read = SceneDef_FromData(data, data.name, "");
  ambervane::SceneData_Destroy(data);
  const SceneDef* shown = sceneNamed(c.s, read.name);
  if (!shown) return Check_Fail("the editor has no scene " + read.name);
  if (std::string d = difference(read, *shown); !d.empty()) return Check_Fail(rel + " reads back changed: " + d);
  return Check_WellFormed(path);
}

Outcome Check_WellFormed(const std::string& path) {
  ToolProcessResult lint = ToolProcess_Run({"xmllint", "--noout", path}, 20000);
  if (!lint.started) {
    // Without xmllint the reading back still counts, except on CI.
    const char* ci = std::getenv("CI");
    if (ci && std::string_view(ci) == "true") return Check_Fail("xmllint is missing");
    return Outcome{"reads back equal (xmllint missing)", true};
  }
  if (!lint.exited || lint.code != 0) return Check_Fail("xmllint: " + ToolProcess_Trim(lint.err));
  return Outcome{"reads back equal", true};
}

}  // namespace ambervane_editor
