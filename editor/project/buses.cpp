// Bus names, the sound nodes on a bus, and carrying those nodes along when
// a bus is renamed or removed.
#include "editor/project/buses.h"

#include "base/case_fold.h"

namespace ambervane_editor {

namespace {

using K = ambervane::SceneNodeKind;

bool isSound(const NodeDef& n) {
  return n.kind == K::AudioPlayer || n.kind == K::AudioPlayer2D || n.kind == K::MusicPlayer;
}

}  // namespace

std::string BusNameProblem(const std::vector<BusDef>& buses, int64_t index, std::string_view name) {
  std::string_view trimmed = ambervane::Text_TrimSpace(name);
  if (trimmed.empty()) return "Give it a name";
  if (trimmed.size() != name.size()) return "No spaces at the ends";
  for (size_t i = 0; i < buses.size(); ++i)
    if (int64_t(i) != index && ambervane::Text_EqualFold(buses[i].name, name))
      return "There's already a bus with that name";
  return {};
}

int64_t Bus_NodeCount(const Project& p, std::string_view name) {
  const bool master = name.empty() || name == "Master";
  int64_t count = 0;
  for (const SceneDef& sc : p.scenes)
    for (const NodeDef& n : sc.nodes) {
      if (!isSound(n)) continue;
      const bool onMaster = n.bus().empty() || n.bus() == "Master";
      if (master ? onMaster : n.bus() == name) ++count;
    }
  return count;
}

int64_t Bus_RetargetNodes(Project& p, std::string_view from, std::string_view to) {
  int64_t changed = 0;
  for (SceneDef& sc : p.scenes) {
    // Found through the const list so that only the changed records are
    // copied out of the storage undo shares.
    const NodeList& nodes = sc.nodes;
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (!isSound(nodes[i]) || nodes[i].bus() != from) continue;
      sc.nodes[i].busMut() = std::string(to);
      ++changed;
    }
  }
  return changed;
}

void Buses_EnsureMaster(std::vector<BusDef>& buses) {
  if (!buses.empty()) return;
  buses.emplace_back();
  buses[0].name = "Master";
}

}  // namespace ambervane_editor
