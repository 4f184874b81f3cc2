// Music layers of the primary selected music player: adding one with a free
// name, removing one, and setting a layer's name, music file or volume.
#include <algorithm>
#include <cmath>
#include <string>

#include "editor/store/console_log.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"

namespace ambervane_editor {

namespace {

// The pointer borrows from s and is good only while s lives. A temporary passed in the Classify
// call below lasts until that full expression ends, which is after labelf has returned.
const char* c(const std::string& s) { return s.c_str(); }

// Null when there is no current scene, when the primary index is outside its nodes (-1 included),
// or when that node is not a music player. The pointer leads into the node itself, so edits
// through it change the project, and it must not be kept across a change to the node list.
std::vector<MusicLayerDef>* selectedLayers(State& s) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene || s.primaryNode < 0 || s.primaryNode >= int64_t(scene->nodes.size())) return nullptr;
  NodeDef& n = scene->nodes[size_t(s.primaryNode)];
  return n.kind == ambervane::SceneNodeKind::MusicPlayer ? &n.musicLayersMut() : nullptr;
}

// The match is exact, so "Drums" and "drums" count as two names.
bool nameTaken(const std::vector<MusicLayerDef>& layers, std::string_view name) {
  return std::any_of(layers.begin(), layers.end(), [&](const MusicLayerDef& l) { return l.name == name; });
}

void change(State& s, std::vector<MusicLayerDef>& layers, const Music_Layer_Changed& m) {
  if (m.index < 0 || m.index >= int64_t(layers.size())) return;
  MusicLayerDef& l = layers[size_t(m.index)];
  switch (m.field) {
    // Stored as typed, even when empty or a duplicate: the inspector's layer rows show a warning
    // for both.
    case MusicLayerField::Name: l.name = m.text; break;
    // "(None)" is the list's own entry, not a path, so it is stored as an empty string; layerRows
    // turns that back into "(None)".
    case MusicLayerField::Sound: l.sound = m.text == "(None)" ? std::string() : m.text; break;
    case MusicLayerField::Volume:
      // Tested before the rounding, because std::clamp would let NaN through and turn an infinity
      // into 0 or 2. Finite values go on: 0.125 becomes 12.5, then 13, then 0.13, and 2.5 ends at
      // 2.
      if (!std::isfinite(m.value)) {
        logLine(s, LogLevel::Warning, "The layer's volume keeps its value: it takes a number");
        return;
      }
      // Two decimals, halves away from zero (std::round), then [0, 2].
      l.volume = float(std::clamp(std::round(double(m.value) * 100) / 100, 0.0, 2.0));
      break;
  }
}

// "layer", or "layer N" with the smallest N from 2 that no layer has.
std::string freeName(const std::vector<MusicLayerDef>& layers) {
  if (!nameTaken(layers, "layer")) return "layer";
  // With "layer" and "layer 3" present this gives "layer 2". The list is finite, so a free number
  // is found.
  for (int64_t i = 2;; ++i) {
    std::string name = "layer " + std::to_string(i);
    if (!nameTaken(layers, name)) return name;
  }
}

}  // namespace

void MusicLayers_Update(State& s, const MusicLayersFamily& m) {
  std::vector<MusicLayerDef>* layers = selectedLayers(s);
  if (!layers) return;
  Msg_Visit<void>(m, overloaded{
                         [&](const Music_Layer_Added&) {
                           // The name is worked out before the list grows. The layer starts
                           // without a music file and at volume 1.
                           layers->push_back(MusicLayerDef{freeName(*layers), {}, 1});
                         },
                         [&](const Music_Layer_Removed& x) {
                           if (x.value >= 0 && x.value < int64_t(layers->size()))
                             layers->erase(layers->begin() + x.value);
                         },
                         [&](const Music_Layer_Changed& x) { change(s, *layers, x); },
                     });
}

ChangeClass MusicLayers_Classify(const UndoFrame& f, const MusicLayersFamily& m) {
  return Undo_Visit(m, overloaded{
                           [&](const Music_Layer_Added&) { return f.nodeP(labelf("Add a layer to %s", f.n())); },
                           [&](const Music_Layer_Removed&) { return f.nodeP(labelf("Remove a layer of %s", f.n())); },
                           [&](const Music_Layer_Changed& x) {
                             // The key holds the layer's index and field besides the scene and
                             // node, so edits of two layers, or of a name and a volume, get
                             // different keys. Adding and removing pass no key.
                             return f.nodeP(labelf("Change a layer's %s of %s", c(enumText(x.field)), f.n()),
                                            History_Key("music-layer", x.index, x.field, f.sceneIndex, f.primary));
                           },
                       });
}

}  // namespace ambervane_editor
