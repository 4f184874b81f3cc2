// The inspector's sentences about an LDtk level node, made from the parsed
// project and the node's settings only.
#include "editor/ldtk/update/ldtk_explain.h"

#include <fmt/format.h>

#include "editor/ldtk/model/ldtk_project.h"
#include "editor/project/component_edit.h"
#include "editor/project/node_scripts.h"
#include "editor/project/script_files.h"

namespace ambervane_editor {

namespace {

namespace av = ambervane;

// Puts into words what the engine makes of an LDtk level under a node's settings. The functions
// read their arguments and return text, without changing the state. LDtkEdit_BuildLines joins what
// a layer makes with its extras, and LDtkEdit_EntityPlan sets the node's rule for an entity
// against the project's components and the script catalog. LDtkEdit_CountEntities supplies the
// sample instance whose fields that plan lists. Kinds of collision come from LDtkEdit_ValueKind
// throughout, so the sentences and the counts agree.
std::string valueText(const av::LDtkValue& v, int64_t grid) {
  std::string out;
  if (!av::LDtk_ValueText(v, grid, &out)) out.clear();
  return out;
}

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

// "5 Water", or the bare number when the value has no name.
std::string valueLabel(const av::LDtkIntGridValue& v) {
  return v.identifier.empty() ? std::to_string(v.value) : fmt::format("{} {}", v.value, v.identifier);
}

// The file name of a component path without ".component.xml" (or without
// its extension).
std::string componentName(std::string_view path) {
  // "enemies/bat.component.xml" becomes "bat", and "bat.xml" does too. The double suffix needs its
  // own test, because cutting at the last dot alone would leave "bat.component".
  size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  constexpr std::string_view kSuffix = ".component.xml";
  // The name must be longer than the suffix, so a file called just ".component.xml" isn't cut down
  // to nothing here.
  if (name.size() > kSuffix.size() && name.substr(name.size() - kSuffix.size()) == kSuffix)
    return std::string(name.substr(0, name.size() - kSuffix.size()));
  size_t dot = name.find_last_of('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string layerMakes(const av::LDtkProject& project, const av::LDtkLevelSettings& t, const av::LDtkLayer& layer) {
  switch (layer.type) {
    case av::LDtkLayerType::IntGrid: {
      int64_t cells = 0;
      // A cell of 0 is empty, so the comparison adds 1 for each filled cell.
      for (int32_t v : layer.intGrid) cells += v != 0;
      // An IntGrid layer with tiles made by its rules is described by those tiles; without any,
      // its cells' value colors are what is drawn.
      std::string drawn = layer.tiles.empty() ? std::string("its values' colors drawn")
                                              : fmt::format("its rules' {} tiles drawn", layer.tiles.size());
      if (layer.identifier != t.collisionLayer)
        return fmt::format("IntGrid: {}; {} cells, no collision (pick it as Collision above)", drawn, cells);
      // Stands when the project has no definition for this layer and the values can't be named one
      // by one.
      std::string values = "every value solid";
      // The level's layer holds the cells, while the names of the values are in the project's
      // definition, so the two are matched by identifier.
      for (const av::LDtkLayerDef& def : project.layers)
        if (def.identifier == layer.identifier) {
          // Indexed by LDtkCollisionKind, so the words must keep the enum's order: None, Solid,
          // One_Way, Area. A new kind needs a word here and a counter in LDtkEdit_CollisionCounts.
          static constexpr const char* kWords[] = {"nothing", "solid", "one-way", "an Area"};
          std::vector<std::string> parts;
          // A solid value 1 named Walls and an area value 5 named Water read "1 Walls solid, 5
          // Water an Area".
          for (const auto& v : def.intGridValues)
            parts.push_back(fmt::format("{} {}", valueLabel(v), kWords[int(LDtkEdit_ValueKind(t, v.value))]));
          values = join(parts, ", ");
          break;
        }
      return fmt::format("IntGrid: {}; COLLISION: {} of its {} cells ({})", drawn, LDtkEdit_CollisionCounts(t, layer),
                         cells, values);
    }
    case av::LDtkLayerType::Entities:
      return t.spawnEntities ? fmt::format("entities: {}, made as below", layer.entities.size())
                             : fmt::format("entities: {}, not made (Entities is off)", layer.entities.size());
    case av::LDtkLayerType::Tiles: return fmt::format("tiles: drawn ({} tiles)", layer.tiles.size());
    case av::LDtkLayerType::AutoLayer:
      return fmt::format("auto-layer: drawn ({} tiles from its rules)", layer.tiles.size());
  }
  // Reached by a layer type that none of the cases handles; its line then has no description.
  return {};
}

// The result brings its own leading space and brackets, so it can be put straight after a
// sentence, and is empty when nothing is unusual. An opacity of 0.5 on a hidden layer gives "
// (opacity 50%, hidden in LDtk)".
std::string layerExtras(const av::LDtkLayer& layer) {
  std::vector<std::string> parts;
  if (layer.parallax.x != 0 || layer.parallax.y != 0)
    parts.push_back(fmt::format("parallax {:.2f}, {:.2f}", layer.parallax.x, layer.parallax.y));
  if (layer.opacity < 1) parts.push_back(fmt::format("opacity {:.0f}%", layer.opacity * 100));
  if (!layer.visible) parts.push_back("hidden in LDtk");
  return parts.empty() ? std::string() : fmt::format(" ({})", join(parts, ", "));
}

}  // namespace

int64_t LDtkEdit_LevelGrid(const av::LDtkLevel& level) {
  // Layers may differ in grid size; the first positive one stands for the level. A result of 0
  // means no grid is known, so test it before dividing by it.
  for (const auto& layer : level.layers)
    if (layer.gridSize > 0) return layer.gridSize;
  return 0;
}

std::vector<std::string> LDtkEdit_LevelDetails(const av::LDtkProject& project, const av::LDtkLevel& level) {
  std::vector<std::string> out;
  // Each channel is padded to two hex digits, so 16, 18, 24 reads #101218.
  out.push_back(
      fmt::format("Background #{:02x}{:02x}{:02x}{}", level.bgColor.r, level.bgColor.g, level.bgColor.b,
                  level.background.path.empty() ? std::string() : fmt::format(", image {}", level.background.path)));
  if (!level.neighbours.empty()) {
    std::vector<std::string> names;
    for (const av::LDtkNeighbour& n : level.neighbours) {
      // A neighbour is stored by its iid. That id stays as the name when no level in any of the
      // worlds has it.
      std::string name = n.levelIid;
      for (const auto& w : project.worlds)
        for (const auto& l : w.levels)
          if (l.iid == n.levelIid) name = l.identifier;
      names.push_back(fmt::format("{} ({})", name, n.dir));
    }
    out.push_back(fmt::format("Neighbours: {}", join(names, ", ")));
  }
  const int64_t grid = LDtkEdit_LevelGrid(level);
  for (const av::LDtkField& f : level.fields) {
    std::string v = valueText(f.value, grid);
    out.push_back(fmt::format("{} = {}", f.identifier, v.empty() ? "(none)" : v));
  }
  return out;
}

std::string LDtkEdit_CollisionCounts(const av::LDtkLevelSettings& settings, const av::LDtkLayer& layer) {
  // One counter per kind, indexed by the enum's value. Slot 0 collects the filled cells that don't
  // collide, which the text leaves out.
  int64_t counts[4] = {0, 0, 0, 0};
  // Cells 1, 1, 0, 2, 5 with 1 solid, 2 one-way and 5 an area give "2 solid, 1 one-way, 1 in
  // areas".
  for (int32_t v : layer.intGrid)
    if (v != 0) ++counts[int(LDtkEdit_ValueKind(settings, v))];
  std::vector<std::string> parts;
  if (counts[int(LDtkCollisionKind::Solid)]) parts.push_back(fmt::format("{} solid", counts[1]));
  if (counts[int(LDtkCollisionKind::One_Way)]) parts.push_back(fmt::format("{} one-way", counts[2]));
  if (counts[int(LDtkCollisionKind::Area)]) parts.push_back(fmt::format("{} in areas", counts[3]));
  return parts.empty() ? std::string("none") : join(parts, ", ");
}

std::vector<LDtkBuildLine> LDtkEdit_BuildLines(const av::LDtkProject& project, const av::LDtkLevelSettings& settings,
                                               const av::LDtkLevel& level) {
  std::vector<LDtkBuildLine> out;
  // Counts down with an unsigned index: the test comes before the decrement, so the body sees size
  // - 1 down to 0, and a level without layers gives no lines.
  for (size_t i = level.layers.size(); i-- > 0;) {
    const av::LDtkLayer& layer = level.layers[i];
    out.push_back({fmt::format("\u2022  {} \u2014 {}{}", layer.identifier, layerMakes(project, settings, layer),
                               layerExtras(layer)),
                   layer.type == av::LDtkLayerType::IntGrid && layer.identifier == settings.collisionLayer});
  }
  return out;
}

LDtkEntityPlanLines LDtkEdit_EntityPlan(const State& s, const av::LDtkLevelSettings& settings,
                                        const av::LDtkEntityDef& def, const av::LDtkEntity* first) {
  LDtkEntityPlanLines plan;
  // The rule is what the node's settings say, while made below is what it comes to. Both are
  // needed, since a rectangle can be chosen or can be what an Auto rule falls back to.
  const av::LDtkEntityComponent rule = av::LDtk_EntityRule(settings, def.identifier);
  std::string script, source;
  bool fromComponent = false, missingComponent = false;
  const av::LDtkEntityMake made = av::LDtk_EntityMade(settings, def.identifier);
  switch (made) {
    case av::LDtkEntityMake::Code:
      plan.lines.push_back(
          "\u2192 what code makes (e.LDtk_RegisterEntity); its rectangle, with a warning, if nothing registered it");
      break;
    case av::LDtkEntityMake::Rectangle:
      plan.lines.push_back(rule.make == av::LDtkEntityMake::Rectangle
                               ? "\u2192 its rectangle and tile (chosen)"
                               : "\u2192 its rectangle and tile (nothing mapped; code can make it instead: "
                                 "e.LDtk_RegisterEntity)");
      break;
    // Returns at once because nothing is made: there is no script or field to tell about, and warn
    // stays false.
    case av::LDtkEntityMake::Skip: plan.lines.push_back("\u2192 nothing: its entities aren't made"); return plan;
    case av::LDtkEntityMake::Auto:
    case av::LDtkEntityMake::Component: {
      // A path no component of the project has (its file renamed or removed
      // outside the editor): the game can't read it and makes nothing.
      const bool known = Project_FindComponentIndex(s.project, rule.component) >= 0;
      missingComponent = !known;
      plan.lines.push_back(fmt::format("\u2192 component {} ({}){}", componentName(rule.component),
                                       rule.make == av::LDtkEntityMake::Component ? "chosen" : "mapped",
                                       known ? "" : ", but the project has no such component"));
      // A component's own script is that of the root node, nodes[0], in the scene made from the
      // same component path.
      for (const SceneDef& scene : s.project.scenes)
        if (scene.component == rule.component && !scene.nodes.empty()) {
          std::string runs = NodeDef_Script(s.project, scene.nodes[0]);
          if (!runs.empty()) script = runs, source = "the component's", fromComponent = true;
          break;
        }
      break;
    }
  }
  const ScriptCatalog& catalog = s.scriptCatalog;
  // The order decides which script is named: the component's own, then the rule's choice, then one
  // named like the entity. "No script" stops the last two but doesn't override a component's
  // script.
  if (!fromComponent && !rule.noScript) {
    if (!rule.script.empty())
      script = rule.script, source = "chosen";
    else if (ScriptCatalog_Find(catalog, def.identifier))
      script = def.identifier, source = "named like the entity";
  }
  // Until the catalog is ready, a name missing from it proves nothing, so the complaint about an
  // unknown script waits for that. The plain "no script" line also holds when the project has no
  // scripts of its own; otherwise the text asks for a build.
  const bool ready = catalog.status == ScriptCatalogStatus::Ready;
  if (!script.empty())
    plan.lines.push_back(
        fmt::format("   runs script {} ({}){}", script, source,
                    ready && !ScriptCatalog_Find(catalog, script) ? ", but no script has that name" : ""));
  else if (rule.noScript)
    plan.lines.push_back("   no script (chosen)");
  else if (ready || !Scripts_HaveOwn(s.project.folder, s.scriptFiles))
    plan.lines.push_back(fmt::format("   no script (one named {} would run on it)", def.identifier));
  else
    plan.lines.push_back(
        fmt::format("   a script named {} would run on it (build the scripts to see)", def.identifier));
  // The fields are read from one placed instance, so an entity that isn't in the placed levels
  // gets no field line.
  if (first && !first->fields.empty()) {
    const ScriptDesc* desc = script.empty() ? nullptr : ScriptCatalog_Find(catalog, script);
    std::vector<std::string> parts;
    for (const av::LDtkField& f : first->fields) {
      // Without a known script there is nothing to match against, and the fields are listed by
      // name alone.
      if (!desc) {
        parts.push_back(f.identifier);
        continue;
      }
      // Keeps the script's spelling of the name, which is what the arrow points to. If several
      // script fields match, the last one is shown.
      std::string match;
      for (const ScriptFieldDesc& sf : desc->fields)
        if (av::LDtk_FieldMatches(f.identifier, sf.name)) match = sf.name;
      parts.push_back(match.empty() ? fmt::format("{} (no script field)", f.identifier)
                                    : fmt::format("{} \u2192 {}.{}", f.identifier, script, match));
    }
    plan.lines.push_back(fmt::format("   fields: {}", join(parts, ", ")));
  }
  // Warns about what nobody decided: an Auto rule that ends as a rectangle with no script found. A
  // chosen rectangle or a chosen "No script" is left alone, and a missing component warns however
  // it was set.
  plan.warn = missingComponent || (made == av::LDtkEntityMake::Rectangle && rule.make == av::LDtkEntityMake::Auto &&
                                   !rule.noScript && script.empty());
  return plan;
}

LDtkEntityCount LDtkEdit_CountEntities(const std::vector<av::LDtkPlacedLevel>& placed, std::string_view identifier) {
  LDtkEntityCount c;
  for (const auto& p : placed)
    for (const auto& layer : p.level->layers)
      for (const auto& e : layer.entities)
        if (e.identifier == identifier) {
          // Points into the project's own entity, so it lasts as long as the project does. It
          // stays null exactly when the count is 0.
          if (!c.first) c.first = &e;
          ++c.count;
        }
  return c;
}

std::vector<LDtkInstanceLine> LDtkEdit_InstanceLines(const std::vector<av::LDtkPlacedLevel>& placed) {
  std::vector<LDtkInstanceLine> out;
  for (const auto& p : placed)
    for (const auto& layer : p.level->layers)
      for (const auto& e : layer.entities) {
        // An entity's pixels count from its level's corner, so the level's place is added: (24,
        // 40) in a level placed at (256, 0) gives (280, 40).
        av::Vec2 at{e.px.x + p.position.x, e.px.y + p.position.y};
        std::vector<std::string> fields;
        // Values here use the grid of the entity's own layer, not the level's first grid as the
        // level fields do.
        for (const av::LDtkField& f : e.fields)
          fields.push_back(fmt::format("{}={}", f.identifier, valueText(f.value, layer.gridSize)));
        // The level's name is added when several levels are placed, where the position alone
        // wouldn't tell them apart. The text rounds the position, but the line keeps the exact one
        // for framing.
        out.push_back({fmt::format("{}  ({:.0f}, {:.0f}){}{}", e.identifier, at.x, at.y,
                                   placed.size() > 1 ? fmt::format("  {}", p.level->identifier) : std::string(),
                                   fields.empty() ? std::string() : fmt::format("  {}", join(fields, " "))),
                       at});
      }
  return out;
}

}  // namespace ambervane_editor
