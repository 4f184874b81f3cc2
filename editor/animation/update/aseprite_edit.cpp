// The Aseprite messages and their undo steps.
#include "editor/animation/update/aseprite_edit.h"

#include <fmt/format.h>

#include "editor/animation/model/aseprite_files.h"
#include "editor/project/aseprite_file_cache.h"
#include "editor/project/outside_editor.h"
#include "editor/store/console_log.h"
#include "editor/store/outside_open.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "engine/resources/aseprite_cache.h"

namespace ambervane_editor {

// Turns the two Aseprite messages into actions and gives the layer toggle its undo label. Opening
// an asset starts the outside program and copies its report into the console. Toggling a layer
// works out which layers the selected sprite draws now, applies the change and stores the result
// as a list of names on the node. An empty list on a node means the file's own visibility decides.
std::vector<bool> AsepriteEdit_LayersShown(const ambervane::Aseprite& ase, std::string_view layers) {
  std::vector<bool> shown(ase.layers.size(), false);
  if (!layers.empty()) {
    for (int64_t i : ambervane::Aseprite_LayersNamed(ase, layers))
      if (i >= 0 && i < int64_t(shown.size())) shown[size_t(i)] = true;
  } else {
    for (size_t i = 0; i < ase.layers.size(); ++i) shown[i] = AsepriteEdit_LayerVisible(ase, int64_t(i));
  }
  // Cleared last, because a group can be set by either branch above: by being listed or by being
  // visible.
  for (size_t i = 0; i < ase.layers.size(); ++i)
    if (ase.layers[i].type == ambervane::AsepriteLayerType::Group) shown[i] = false;
  return shown;
}

void AsepriteEdit_ToggleLayer(State& s, const std::string& name, bool on) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene || s.primaryNode < 0 || s.primaryNode >= int64_t(scene->nodes.size())) return;
  NodeDef& n = scene->nodes[size_t(s.primaryNode)];
  std::string source = AsepriteEdit_NodeSource(n);
  if (source.empty()) return;
  AsepriteRef file = AsepriteEdit_File(s.project.folder, source);
  if (!file) return;
  // Starts from what is drawn now, so the first toggle turns the file's visibility into an
  // explicit list. With "ink" and "fill" visible and no list, unticking "fill" stores just "ink".
  std::vector<bool> shown = AsepriteEdit_LayersShown(*file, n.asepriteLayers());
  // Views into the names held by `file`, which must stay alive until they are joined.
  std::vector<std::string_view> names;
  for (size_t i = 0; i < file->layers.size(); ++i) {
    const ambervane::AsepriteLayer& l = file->layers[i];
    if (l.type == ambervane::AsepriteLayerType::Group) continue;
    // Every layer of that name takes the new state (names may repeat).
    bool drawn = l.name == name ? on : bool(shown[i]);
    if (drawn) names.push_back(l.name);
  }
  const std::string list = ambervane::Aseprite_LayerListJoin(names);
  // An empty list can't be stored for "draw nothing": it would be read as no list and bring back
  // the visible layers.
  if (list.empty()) {
    logLine(s, LogLevel::Warning, fmt::format("{} keeps {}: it draws at least one layer", n.name, name));
    return;
  }
  n.asepriteLayersMut() = list;
}

bool AsepriteEdit_OpenAsset(State& s, int64_t asset) {
  if (asset < 0 || asset >= int64_t(s.project.assets.size())) return false;
  std::string_view configured = s.settings.aseprite_path.view();
  OutsideProgram program{configured.empty() ? "aseprite" : std::string(configured), "Aseprite",
                         "https://www.aseprite.org (or Steam)"};
  std::vector<LogLine> lines;
  bool started = Program_OpenProjectFile(program, s.project.folder, s.project.assets[size_t(asset)].path, lines);
  // Logged whether or not the program started, so a failed start can still explain itself.
  for (LogLine& l : lines) logLine(s, l.level, std::move(l.text));
  return started;
}

Command AsepriteEdit_Update(State& s, const AsepriteEditFamily& m) {
  Command watch;
  Msg_Visit<void>(m, overloaded{
                         [&](const Aseprite_Asset_Open_Requested& x) {
                           // Watching begins only after a successful start; otherwise the default
                           // command is returned.
                           if (AsepriteEdit_OpenAsset(s, x.value)) watch = Editor_WatchCommand();
                         },
                         [&](const Aseprite_Layer_Toggled& x) { AsepriteEdit_ToggleLayer(s, x.name, x.on); },
                     });
  return watch;
}

ChangeClass AsepriteEdit_Classify(const UndoFrame& f, const AsepriteEditFamily& m) {
  return Undo_Visit(m, overloaded{[&](const Aseprite_Layer_Toggled&) {
                      return f.nodeP(labelf("Change the layers %s draws", f.n()));
                    }});
}

}  // namespace ambervane_editor
