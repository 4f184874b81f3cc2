// The inspector's LDtkLevel section. The rows read the state and the parsed
// project from the editor's LDtk cache and queue LDtk_Setting_Changed and
// LDtk_Open_Requested; a project saved in LDtk shows its new levels, layers
// and entities on the next frame.
#include "editor/inspector_view/ldtk_rows.h"

#include <string>

#include <fmt/format.h>

#include "editor/inspector_view/physics_rows.h"
#include "editor/ldtk/ldtk_edit.h"
#include "engine/importers/ldtk_nodes.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widgets/button.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

// One message serves every setting in this section, and the field tells which of the other members
// matters: text for selects, flag for checkboxes. The name says which IntGrid value or entity a
// per-item setting belongs to and stays empty for the others.
Msg setting(LDtkSettingField field, std::string_view text, bool flag = false, std::string_view name = {}) {
  return Msg_Make(LDtk_Setting_Changed{field, std::string(text), flag, std::string(name)});
}

// The picked option's own text becomes the message text, entries such as "(None)" or "(first
// level)" included. These labels are therefore part of what the message's receiver sees, and
// rewording one changes the message too.
View choice(Ctx<Msg>* ctx, std::string_view shown, const std::vector<std::string_view>& options, LDtkSettingField field,
            const std::string& id, float width, std::string_view name = {}) {
  return KindSection_Choice(ctx, id, shown, std::span<const std::string_view>(options), width,
                            [&](std::string_view o) { return setting(field, o, false, name); });
}

// The text stays empty here; only the flag carries the new state.
View flag(Ctx<Msg>* ctx, int64_t index, std::string_view key, LDtkSettingField field, bool value) {
  return KindSection_Check(ctx, fmt::format("inspector-ldtk-{}-{}", key, index), value,
                           [&](bool on) { return setting(field, {}, on); });
}

// An unset setting is stored as empty text, so the select shows the placeholder, which is also the
// first entry of its list.
std::string_view shownOr(const std::string& value, std::string_view placeholder) {
  return value.empty() ? placeholder : temp_string(value);
}

// The level section: where each placed level sits and how big it is.
void levelRows(const KindSection& k, const ambervane::LDtkProject& project) {
  const ambervane::LDtkLevelSettings& t = k.n.ldtk;
  const Theme& th = k.theme();
  std::vector<ambervane::LDtkPlacedLevel> placed;
  ambervane::LDtk_PlacedLevels(&project, t, &placed);
  // With nothing placed, even the caption is left out, so no empty block appears.
  if (placed.empty()) return;
  k.rows.push_back(Inspector_Text(
      t.allLevels ? fmt::format("\uF279  World: {} levels", placed.size()) : std::string("\uF279  Level"), th.fg,
      th.font_xs + 1));
  for (const auto& p : placed) {
    const ambervane::LDtkLevel& l = *p.level;
    // The grid is that of the first layer with a positive size. It stays 0 when there is none,
    // which drops the cell text below and also keeps the division from running with zero.
    int64_t grid = 0;
    for (const auto& layer : l.layers)
      if (layer.gridSize > 0) {
        grid = layer.gridSize;
        break;
      }
    // Integer division counts whole cells only: a level of 320 x 180 px on a 16 px grid reads "(20
    // x 11 cells of 16 px)", although 180 / 16 is 11.25.
    std::string cells =
        grid > 0 ? fmt::format(" ({} x {} cells of {} px)", int64_t(l.size.x) / grid, int64_t(l.size.y) / grid, grid)
                 : std::string();
    k.rows.push_back(Inspector_Text(fmt::format("{}: {:.0f} x {:.0f} px{}, at ({:.0f}, {:.0f})", l.identifier, l.size.x,
                                                l.size.y, cells, p.position.x, p.position.y),
                                    th.fg, th.font_xs, k.control + 82));
  }
}

// One select per IntGrid value of the collision layer, choosing its kind.
void collisionRows(const KindSection& k, const ambervane::LDtkLayerDef& def) {
  // The labels are the same for every value and every frame, so the list is built once, on the
  // first call.
  static const std::vector<std::string_view> kinds(std::begin(LDTK_KIND_LABELS), std::end(LDTK_KIND_LABELS));
  for (const auto& v : def.intGridValues) {
    // A value 2 with the identifier "water" is labelled "2 water"; without an identifier it is
    // labelled "Value 2".
    std::string label =
        v.identifier.empty() ? fmt::format("Value {}", v.value) : fmt::format("{} {}", v.value, v.identifier);
    // The number travels as text in the message's name, which is how the receiver knows which
    // IntGrid value the chosen kind is for.
    std::string value = std::to_string(v.value);
    // The kind is used directly as an index, so the label table must keep the order of the kind
    // enumeration and have an entry for each of its values.
    std::string_view shown = LDTK_KIND_LABELS[int(LDtkEdit_ValueKind(k.n.ldtk, v.value))];
    k.row(label, choice(k.ctx, shown, kinds, LDtkSettingField::Collision_Value_Kind,
                        fmt::format("inspector-ldtk-value-{}-{}", v.value, k.index), k.control, value));
  }
  k.hint("Solid and one-way cells become one StaticBody; each area value an Area named after it.");
  bodySurfaceRows(k, true);
}

// What each kind of entity becomes and which script runs on it.
void entityRows(const KindSection& k, const ambervane::LDtkProject& project) {
  const State& s = k.s;
  const ambervane::LDtkLevelSettings& t = k.n.ldtk;
  const Theme& th = k.theme();
  k.rows.push_back(Inspector_Text("\uF1B3  Entities", th.fg, th.font_xs + 1));
  // The fixed choices are picked from the label table by index, in display order rather than table
  // order, and entry 1 is not offered. The project's component assets follow by path, so a single
  // select covers both built-in results and components.
  std::vector<std::string_view> becomes{LDTK_MAKE_LABELS[0], LDTK_MAKE_LABELS[3], LDTK_MAKE_LABELS[2],
                                        LDTK_MAKE_LABELS[4]};
  for (const AssetDef& a : s.project.assets)
    if (a.kind == AssetKind::Component) becomes.push_back(temp_string(a.path));
  // These two texts appear again below where the current script is shown. Both places must spell
  // them alike, or the search there misses and adds a second entry.
  std::vector<std::string_view> runs{"Auto (named like it)", "No script"};
  for (const auto& d : s.scriptCatalog.scripts) runs.push_back(temp_string(d.name));
  for (const auto& def : project.entities) {
    ambervane::LDtkEntityComponent rule = ambervane::LDtk_EntityRule(t, def.identifier);
    // A component path is shown only when the rule names one and its make is Auto or Component.
    // With any other make the label of that make is shown, even if a path is still stored.
    const bool named = !rule.component.empty() && (rule.make == ambervane::LDtkEntityMake::Auto ||
                                                   rule.make == ambervane::LDtkEntityMake::Component);
    // Component without a path has nothing to name, so it is shown as Auto. When a path is
    // present, this value is not used.
    const auto make = rule.make == ambervane::LDtkEntityMake::Component ? ambervane::LDtkEntityMake::Auto : rule.make;
    std::string_view made = named ? temp_string(rule.component) : std::string_view(LDTK_MAKE_LABELS[int(make)]);
    k.rows.push_back(Inspector_Text(def.identifier, th.fg, th.font_xs + 1));
    k.row("Becomes",
          choice(k.ctx, made, becomes, LDtkSettingField::Entity_Make,
                 fmt::format("inspector-ldtk-component-{}-{}", def.identifier, k.index), k.control, def.identifier));
    // The order of the tests matters: the no-script flag wins over a stored script name, and only
    // a rule with neither is shown as automatic.
    std::string_view script = rule.noScript          ? std::string_view("No script")
                              : !rule.script.empty() ? temp_string(rule.script)
                                                     : std::string_view("Auto (named like it)");
    // Each entity works on its own copy of the list, because a script that the catalog doesn't
    // hold is added below for that entity alone. The current choice thus stays visible and
    // selectable even when its script is gone from the catalog.
    std::vector<std::string_view> options = runs;
    if (std::find(options.begin(), options.end(), script) == options.end()) options.push_back(script);
    k.row("Runs",
          choice(k.ctx, script, options, LDtkSettingField::Entity_Script,
                 fmt::format("inspector-ldtk-script-{}-{}", def.identifier, k.index), k.control, def.identifier));
  }
}

}  // namespace

// The rows build up in stages. Without a file only the file row shows, with a hint if there is
// nothing to pick. A file that can't be read adds the open button and a warning. Everything after
// that reads the parsed project and relies on the null check having passed.
void ldtkInspectorRows(const KindSection& k) {
  Ctx<Msg>* ctx = k.ctx;
  const State& s = k.s;
  const ambervane::LDtkLevelSettings& t = k.n.ldtk;
  const Theme& th = k.theme();
  std::vector<std::string_view> files{"(None)"};
  for (const AssetDef& a : s.project.assets)
    if (a.kind == AssetKind::LDtk) files.push_back(temp_string(a.path));
  k.row("LDtk file", choice(ctx, shownOr(t.file, "(None)"), files, LDtkSettingField::File,
                            fmt::format("inspector-ldtk-file-{}", k.index), k.control));
  // The list starts with "(None)", so a size of 1 means that the project has no LDtk assets.
  if (files.size() == 1) k.hint("No LDtk projects yet: import a .ldtk file (File > Import Asset)");
  if (t.file.empty()) return;
  k.rows.push_back(inspectorRow(ctx, "",
                                button(ctx, "\uF279  Open in LDtk", Msg_Make(LDtk_Open_Requested{}),
                                       Inspector_ButtonLook(th, fmt::format("inspector-ldtk-open-{}", k.index)))));
  // The reference is held until the function ends, since the rows below read levels, layers and
  // entities straight from the parsed project.
  LDtkRef project = LDtkEdit_Project(s.project.folder, t.file);
  if (!project) {
    k.warning(fmt::format("{} can't be read as an LDtk project.", t.file));
    return;
  }
  // Levels of all the project's worlds go into one flat list by identifier; the world's own name
  // is not shown.
  std::vector<std::string_view> levels{"(first level)"};
  for (const auto& w : project->worlds)
    for (const auto& l : w.levels) levels.push_back(temp_string(l.identifier));
  k.row("Level", choice(ctx, shownOr(t.level, "(first level)"), levels, LDtkSettingField::Level,
                        fmt::format("inspector-ldtk-level-{}", k.index), k.control));
  k.row("Whole world", flag(ctx, k.index, "all", LDtkSettingField::All_Levels, t.allLevels));
  // An empty level name stands for the first level and needs no lookup. A name that the project
  // doesn't have gets a warning in place of the level rows, while the settings below still show.
  if (!t.level.empty() && !ambervane::LDtk_FindLevel(project.get(), t.level))
    k.warning(fmt::format("{} has no level '{}'.", t.file, t.level));
  else
    levelRows(k, *project);
  // Only IntGrid layers hold the cell values that collision is made from, so layers of other types
  // are not offered.
  std::vector<std::string_view> layers{"(none)"};
  for (const auto& def : project->layers)
    if (def.type == ambervane::LDtkLayerType::IntGrid) layers.push_back(temp_string(def.identifier));
  k.row("Collision", choice(ctx, shownOr(t.collisionLayer, "(none)"), layers, LDtkSettingField::Collision_Layer,
                            fmt::format("inspector-ldtk-collision-{}", k.index), k.control));
  // The value rows need the layer's definition, which is found by name. If no layer matches,
  // because none is chosen or it was renamed in LDtk, the value rows are left out.
  for (const auto& def : project->layers)
    if (def.identifier == t.collisionLayer) {
      collisionRows(k, def);
      break;
    }
  k.row("Entities", flag(ctx, k.index, "entities", LDtkSettingField::Spawn_Entities, t.spawnEntities));
  k.row("Background", flag(ctx, k.index, "background", LDtkSettingField::Background, t.background));
  k.row("Smooth tiles", flag(ctx, k.index, "smooth", LDtkSettingField::Smooth_Tiles, t.smoothTiles));
  // Entity rules matter only while entities are spawned, so their rows appear with that checkbox
  // on and at least one entity defined.
  if (t.spawnEntities && !project->entities.empty()) entityRows(k, *project);
}

}  // namespace ambervane_editor
