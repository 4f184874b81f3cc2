// Physics materials: the change of one field of the inspected material and
// the making of a new material file.
#include "editor/inspector/material_edit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/atomic_file.h"
#include "editor/store/project_reveal.h"
#include "editor/store/console_log.h"
#include "editor/store/inspector_subject.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "editor/project/project_paths.h"

namespace ambervane_editor {

namespace {

namespace fs = std::filesystem;

// Applies edits to the inspected physics material and makes new material files. A creation message
// runs through created to Project_CreateMaterial, which writes the file before it adds the asset
// and the record. The new path then goes to the selected node if that is one of the three body
// kinds; otherwise the material itself is selected and shown. A field change is rounded and
// limited before it is stored in the record. MaterialEdit_Classify supplies the undo label and key
// for the same messages.
bool isBody(ambervane::SceneNodeKind k) {
  using K = ambervane::SceneNodeKind;
  return k == K::StaticBody || k == K::DynamicBody || k == K::CharacterMover;
}

void created(State& s, bool forSelected) {
  std::string problem;
  int64_t index = Project_CreateMaterial(s.project, problem);
  if (index < 0) {
    logLine(s, LogLevel::Error, problem);
    return;
  }
  const std::string& path = s.project.materials[size_t(index)].path;
  // Counted only once the file exists; a failed creation has already returned.
  ++s.changedOutsideHistory;
  logLine(s, LogLevel::Info, "Made " + path);
  SceneDef* scene = State_CurrentScene(s);
  // primaryNode may be -1 or past the current scene's nodes, so it is checked before indexing.
  // When the test fails, or the node is not a body, control falls through to showing the material.
  if (forSelected && scene && s.primaryNode >= 0 && s.primaryNode < int64_t(scene->nodes.size())) {
    NodeDef& n = scene->nodes.mut()[size_t(s.primaryNode)];
    if (isBody(n.kind)) {
      n.materialMut() = path;
      return;
    }
  }
  // The browser selects the new asset and the inspector shows the material.
  s.chosenItem = ProjectItem{ProjectItemKind::Asset, ProjectFolder::Materials, int64_t(s.project.assets.size()) - 1};
  Inspector_Show(s, MaterialSubject{index});
  s.primaryNode = -1;
}

}  // namespace

ambervane::PhysicsMaterialFieldRange Material_FieldRange(MaterialField field) {
  // The enum's order has to match the rows of the range table. A value past the third field reads
  // the third row, not memory beyond it.
  size_t i = std::min<size_t>(size_t(field), 2);
  return ambervane::kPhysicsMaterialRanges[i];
}

float Material_FieldValue(MaterialField field, float value) {
  // Neither the rounding nor the clamp below would remove a NaN.
  if (std::isnan(value)) return 0;
  ambervane::PhysicsMaterialFieldRange r = Material_FieldRange(field);
  // Round in double: a huge value times 1000 stays finite there.
  double v = std::round(double(value) * 1000.0) / 1000.0;
  // Clamping after rounding keeps the result inside the range: friction 0.12345 stores 0.123,
  // while 2.7 and infinity both store 2.
  return float(std::clamp(v, double(r.min), double(r.max)));
}

std::string Material_CandidatePath(int64_t n) {
  if (n < 2) return "materials/material.material.xml";
  return "materials/material_" + std::to_string(n) + ".material.xml";
}

// Nothing in the project changes until the file is written, so each -1 return leaves its lists as
// they were.
int64_t Project_CreateMaterial(Project& p, std::string& problem) {
  std::string path;
  // The counter ends well before it could wrap: each step needs a taken path.
  for (int64_t n = 1; n < 1000000; ++n) {
    path = Material_CandidatePath(n);
    if (!Project_PathTaken(p, path)) break;
    // Clearing a taken name means that a loop that runs out of numbers ends with an empty path,
    // which the check below reports as no free name.
    path.clear();
  }
  std::string file = path.empty() ? std::string() : JoinPath_Inside(p.folder, path);
  // An empty result from JoinPath_Inside ends here too, with the same message.
  if (file.empty()) {
    problem = "Couldn't write a new material: no free name in materials";
    return -1;
  }
  std::error_code ec;
  fs::create_directories(fs::path(file).parent_path(), ec);  // a failure shows in the write
  if (int err =
          ambervane::File_WriteAtomic(file, ambervane::FormatPhysicsMaterial(ambervane::kPhysicsMaterialDefaults))) {
    problem = "Couldn't write " + path + ": " + std::strerror(err);
    return -1;
  }
  // Noted right after the editor's own write, while the file on disk is the one just made.
  DiskStamps_Note(p.disk, file);
  // The asset must go at the end: created picks it out as the last entry in the list.
  p.assets.push_back({path, AssetKind::PhysicsMaterial, ambervane::TextureFilter::Default, false});
  MaterialDef m;
  m.path = path;
  p.materials.push_back(std::move(m));
  return int64_t(p.materials.size()) - 1;
}

void MaterialEdit_Update(State& s, const MaterialEditFamily& m) {
  Msg_Visit<void>(m, overloaded{
                         [&](const Material_Field_Changed& x) {
                           auto& mats = s.project.materials;
                           // The message names only the field and value; the material comes from
                           // the inspector's selection, and an index that no longer fits is
                           // ignored.
                           if (s.material.selection < 0 || s.material.selection >= int64_t(mats.size())) return;
                           MaterialDef& mat = mats[size_t(s.material.selection)];
                           float v = Material_FieldValue(x.field, x.value);
                           switch (x.field) {
                             case MaterialField::Friction: mat.material.friction = v; break;
                             case MaterialField::Restitution: mat.material.restitution = v; break;
                             case MaterialField::Density: mat.material.density = v; break;
                           }
                           // A record that must not be written back (its file failed to load, or it
                           // lies outside the project) keeps saying so: saving reports it.
                         },
                         [&](const Material_Created& x) { created(s, x.forSelected); },
                     });
}

ChangeClass MaterialEdit_Classify(const UndoFrame& f, const MaterialEditFamily& m) {
  return Undo_Visit(m, overloaded{
                           [&](const Material_Created& x) {
                             // A creation that isn't for the selected node gets a default
                             // ChangeClass, with no label.
                             return x.forSelected ? f.nodeP(labelf("Give %s a new material", f.n())) : ChangeClass{};
                           },
                           [&](const Material_Field_Changed& x) {
                             // The key joins the field and the material's index, so changes to
                             // another field or another material carry a different key.
                             return f.project(labelf("Change a material's %s", enumText(x.field).c_str()),
                                              History_Key("material", x.field, f.s.material.selection));
                           },
                       });
}

}  // namespace ambervane_editor
