// Engine records of read files into editor records.
#include "editor/project/project_from_data.h"

namespace ambervane_editor {

// Copies the engine's parsed records into fresh editor records, leaving at their defaults the
// fields that only the loader can fill. For a project those include scenes, resource files and
// export settings, which project_load.cpp adds afterwards. Asset kinds and buses pass through the
// helpers in project.cpp; an asset of unknown kind stays in the list as an Image.
Project Project_FromData(const ambervane::ProjectData& d, std::string_view folder) {
  Project p;
  p.name = d.name;
  p.folder = std::string(folder);
  p.gameSize = d.gameSize;
  p.scaleMode = d.scaleMode;
  p.renderer = d.renderer;
  p.textureFilter = d.textureFilter;
  p.background = d.background;
  p.startScene = d.startScene;
  p.locale = d.locale;
  p.icon = d.icon;
  p.physics = d.physics;
  p.window = d.window;
  p.audioOutput = {d.audioOutput.frequency, d.audioOutput.channels, {}};
  p.grid = d.grid;
  p.uiTheme = d.uiTheme;
  p.transition = d.transition;
  p.loadingScene = d.loadingScene;
  p.steam = d.steam;
  p.players = d.players;
  p.achievements = d.achievements;
  for (const auto& a : d.assets) p.assets.push_back({a.path, AssetKind_FromName(a.kind), a.filter, a.msdf});
  p.buses = Buses_FromData(d.buses);
  for (const auto& a : d.actions) p.actions.push_back({a.name, a.deadzone, a.bindings});
  for (const auto& g : d.globals) p.globals.push_back({g.name, g.props});
  return p;
}

// Name and component path come from the caller, as the data isn't asked for them. An empty
// component marks an ordinary scene; savedFile is set by the caller afterwards.
SceneDef SceneDef_FromData(const ambervane::SceneData& data, std::string_view name, std::string_view component) {
  SceneDef s;
  s.name = std::string(name);
  s.component = std::string(component);
  s.settings = data.settings;
  s.nodes.reserve(data.nodes.size());
  for (const auto& n : data.nodes) s.nodes.push_back(NodeDef_FromData(n));
  return s;
}

// Returns a whole new record, so notes such as refused and notSaved must be set after assigning
// it, as Project_LoadAnimationSet does.
AnimationSetDef AnimationSetDef_FromData(const ambervane::AnimationSetData& d, std::string_view path) {
  AnimationSetDef s;
  s.path = std::string(path);
  s.texture = d.texture;
  s.columns = d.columns;
  s.rows = d.rows;
  s.margin = d.margin;
  s.spacing = d.spacing;
  s.autoplay = d.autoplay;
  s.animations = d.animations;
  return s;
}

}  // namespace ambervane_editor
