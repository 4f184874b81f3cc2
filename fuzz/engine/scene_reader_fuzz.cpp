// Feeds arbitrary bytes to the XML readers: scene, component, project and
// animation set. None may crash, hang or read out of bounds, whatever the
// input; a scene that reads must have valid parent indices, and the scene
// reader must give what the full way alone gives (the same error, warnings
// and records), whichever way the text went.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/formats/animation_set_reader.h"
#include "engine/formats/node_reader.h"
#include "engine/formats/project_reader.h"
#include "engine/formats/scene_reader.h"

using namespace ambervane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  SceneData scene;
  ReadWarnings warnings;
  const ProjectError error = SceneData_Parse(text, scene, &warnings);
  if (error == ProjectError::None) {
    for (size_t i = 0; i < scene.nodes.size(); i++) {
      const SceneNodeData& n = scene.nodes[i];
      if (n.parent < -1 || n.parent >= static_cast<int64_t>(i)) std::abort();
      for (const TileLayerData& t : n.tilemap().painted)
        if (t.tiles.size() != static_cast<size_t>(t.columns * t.rows)) std::abort();
      for (int32_t v : n.mesh().triangles)
        if (v < 0 || static_cast<size_t>(v) >= n.mesh().vertices.size()) std::abort();
      if (n.items().size() > kMaxListItems) std::abort();
    }
  }
  SceneData full;
  ReadWarnings fullWarnings;
  if (SceneDocument_ParseFullWay(text, full, &fullWarnings, false) != error || fullWarnings != warnings) std::abort();
  // Records holding a NaN equal nothing, themselves included: those are
  // left to the tests, which compare their texts.
  if (scene == scene && !(full == scene)) std::abort();
  SceneData component;
  ParseComponent(text, component, nullptr);
  ProjectData project;
  ParseProject(text, project);
  AnimationSetData set;
  ParseAnimationSet(text, set);
  return 0;
}
