// ambervane-dump FILE [--as KIND]: reads a project, scene, component,
// animation-set, physics-material or data-resource file with the engine's
// readers and prints the records as JSON, followed by the reader's result.
// KIND (project, scene, component, anim, material, data) defaults from the
// file name. With --changed, scene nodes list only the fields that differ
// from a node of their kind read without attributes. Exit status: 0 when the
// reader returned None, 1 otherwise (the message says why: what kept the file
// from being read, the byte offset of an XML error, the limit a file went
// over), 2 on usage errors.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "engine/formats/data_resource.h"
#include "engine/formats/project_reader.h"
#include "engine/formats/scene_reader.h"
#include "engine/formats/xml_read.h"
#include "records_json.h"

using namespace ambervane;

static bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

static int run(int argc, char** argv) {
  std::string path, kind;
  bool onlyChanged = false, usage = false;
  for (int i = 1; i < argc; i++) {
    std::string_view a = argv[i];
    if (a == "--as" && i + 1 < argc)
      kind = argv[++i];
    else if (a == "--changed")
      onlyChanged = true;
    else if (path.empty() && !a.starts_with("--"))
      path = argv[i];
    else
      usage = true;
  }
  if (usage || path.empty()) {
    std::fprintf(stderr, "usage: ambervane-dump FILE [--as project|scene|component|anim|material|data] [--changed]\n");
    return 2;
  }
  if (kind.empty()) {
    if (endsWith(path, "project.xml"))
      kind = "project";
    else if (endsWith(path, ".component.xml"))
      kind = "component";
    else if (endsWith(path, ".anim.xml"))
      kind = "anim";
    else if (endsWith(path, ".material.xml"))
      kind = "material";
    else if (endsWith(path, ".json"))
      kind = "data";
    else
      kind = "scene";
  }
  const uint64_t limit = kind == "scene" || kind == "component" ? kMaxSceneFileBytes
                         : kind == "project"                    ? kMaxProjectFileBytes
                         : kind == "anim"                       ? kMaxAnimationFileBytes
                                                                : kMaxDataFileBytes;
  std::string text;
  if (FileReadResult r = File_ReadWhole(path, text, limit); !r) {
    std::fprintf(stderr, "%s: File_Not_Found (%s)\n", path.c_str(), FileRead_Describe(r).c_str());
    return 1;
  }
  ProjectError err = ProjectError::None;
  std::string json;
  ReadWarnings warnings;
  if (kind == "project") {
    ProjectData p;
    err = ParseProject(text, p);
    json = ToJson(p);
  } else if (kind == "scene" || kind == "component") {
    SceneData s;
    err = kind == "scene" ? SceneData_Parse(text, s, &warnings) : ParseComponent(text, s, &warnings);
    // Written as it is made: a large scene's text would double the memory.
    if (!WriteJson(stdout, s, onlyChanged)) {
      std::fprintf(stderr, "%s: the JSON could not be written\n", path.c_str());
      return 1;
    }
  } else if (kind == "anim") {
    AnimationSetData a;
    err = ParseAnimationSet(text, a);
    json = ToJson(a);
  } else if (kind == "material") {
    PhysicsMaterial m;
    err = ParsePhysicsMaterial(text, m);
    json = ToJson(m);
  } else if (kind == "data") {
    std::string type;
    std::vector<ScriptPropData> values;
    err = ParseDataResource(text, type, values);
    json = ToJson(type, values);
  } else {
    std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
    return 2;
  }
  std::fwrite(json.data(), 1, json.size(), stdout);
  // A refusal's reason is the last warning: it goes with the error instead.
  std::string detail;
  if (err == ProjectError::Too_Large && !warnings.empty()) {
    detail = warnings.back();
    warnings.pop_back();
  } else if (err == ProjectError::Too_Large) {
    detail = Budget_RanOut("a list", kSceneFileBudget.items, "entries");
  } else if (err == ProjectError::Invalid_XML && kind != "data") {
    detail = Xml_ErrorText(text);
  }
  for (const std::string& w : warnings) std::fprintf(stderr, "%s: warning: %s\n", path.c_str(), w.c_str());
  if (err != ProjectError::None) {
    std::string name(Enum_Name(err));
    if (detail.empty())
      std::fprintf(stderr, "%s: %s\n", path.c_str(), name.c_str());
    else
      std::fprintf(stderr, "%s: %s (%s)\n", path.c_str(), name.c_str(), detail.c_str());
    return 1;
  }
  return 0;
}

// Nothing escapes the tool: an exception (out of memory, a file system
// error) is a message and exit status 1, not an abort.
int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", "ambervane-dump", e.what());
    return 1;
  }
}
