// The inspector's LDtkLevel section. The rows read the state and the parsed
// project from the editor's LDtk cache and queue LDtk_Setting_Changed,
// LDtk_Open_Requested, LDtk_Instances_Toggled and LDtk_Entity_Framed; a
// project saved in LDtk shows its new levels, layers and entities on the
// next frame.
#include "editor/ldtk/view/ldtk_rows.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "editor/inspector/inspector_lookups.h"
#include "editor/ldtk/view/ldtk_thumbnail_view.h"
#include "editor/inspector_view/physics_rows.h"
#include "editor/ldtk/update/ldtk_explain.h"
#include "editor/project/node_list.h"
#include "editor/ldtk/model/ldtk_project.h"
#include "engine/importers/ldtk_nodes.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widgets/button.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

// Builds the inspector's rows for an LDtk level node from its settings and the parsed project.
// ldtkInspectorRows is the entry: it adds the file row, returns early without a readable project,
// and then calls the builders for the level, collision, layers, entities and instances, which can
// therefore take a project for granted. The controls change nothing themselves; each queues a
// message that the update applies to the node, and the rows built after that show the result. The
// order in which rows are pushed is the order of the section.
Msg setting(LDtkSettingField field, std::string_view text, bool flag = false, std::string_view name = {}) {
  return Msg_Make(LDtk_Setting_Changed{field, std::string(text), flag, std::string(name)});
}

// The chosen option's text is sent as it stands, so placeholders such as "(None)" or "No script"
// must be spelled as settingChanged compares them. The callback captures its arguments by
// reference and holds just for the duration of this call.
View choice(Ctx<Msg>* ctx, std::string_view shown, const std::vector<std::string_view>& options, LDtkSettingField field,
            const std::string& id, float width, std::string_view name = {}) {
  return KindSection_Choice(ctx, id, shown, std::span<const std::string_view>(options), width,
                            [&](std::string_view o) { return setting(field, o, false, name); });
}

// The node's index is part of the id, which keeps the same switch on two nodes apart.
View flag(Ctx<Msg>* ctx, int64_t index, std::string_view key, LDtkSettingField field, bool value) {
  return KindSection_Check(ctx, fmt::format("inspector-ldtk-{}-{}", key, index), value,
                           [&](bool on) { return setting(field, {}, on); });
}

std::string_view shownOr(const std::string& value, std::string_view placeholder) {
  // The value is put in temporary memory, so the view doesn't depend on the string it came from.
  return value.empty() ? placeholder : temp_string(value);
}

// A detail line: small, wrapped at the control width plus 82.
View detailText(const KindSection& k, std::string_view text, orvel::Color color) {
  return Inspector_Text(text, color, k.theme().font_xs, k.control + 82);
}
void detail(const KindSection& k, std::string_view text, orvel::Color color) {
  k.rows.push_back(detailText(k, text, color));
}

void heading(const KindSection& k, std::string_view text) {
  k.rows.push_back(Inspector_Text(text, k.theme().fg, k.theme().font_xs + 1));
}

// The level section: the thumbnail, where each placed level sits and how
// big it is, and for one level its background, neighbours and fields.
void levelRows(const KindSection& k, const ambervane::LDtkProject& project) {
  const ambervane::LDtkLevelSettings& t = k.n.ldtk();
  const Theme& th = k.theme();
  // Pushed before the levels are looked up, so the picture has its row even when no level is
  // placed.
  k.rows.push_back(ldtkThumbnailView(k.ctx, k.s, LDtkThumbnailSlot::Inspector, t.file, 260, 120, t.level, t.allLevels));
  std::vector<ambervane::LDtkPlacedLevel> placed;
  // The placed entries point at levels inside the project, which is why the address test below can
  // find their world.
  ambervane::LDtk_PlacedLevels(&project, t, &placed);
  if (placed.empty()) return;
  std::string title =
      t.allLevels ? fmt::format("\uF279  World: {} levels", placed.size()) : std::string("\uF279  Level");
  // A world of several depths shows one of them: the heading says which.
  std::string depths;
  if (t.allLevels)
    for (const ambervane::LDtkWorld& w : project.worlds) {
      // Finds the world that holds the first placed level: a world's levels lie side by side in
      // one vector, so an address from its first to its last element belongs to it. Empty worlds
      // are skipped first, as front and back need an element.
      if (w.levels.empty() || &w.levels.front() > placed[0].level || placed[0].level > &w.levels.back()) continue;
      int64_t depth = placed[0].level->worldDepth;
      // In a world of five levels with three at the shown depth, others is 2: the heading gains
      // the depth and a line says that 2 more lie at other depths.
      size_t others = size_t(std::count_if(w.levels.begin(), w.levels.end(),
                                           [&](const ambervane::LDtkLevel& l) { return l.worldDepth != depth; }));
      // The right world was found and has a single depth, so the heading needs no addition.
      if (others == 0) break;
      title += fmt::format(" at depth {}", depth);
      depths = fmt::format(
          "{} more at other depths: LDtk shows one depth at a time, that of the level named "
          "(or the first)",
          others);
    }
  heading(k, title);
  if (!depths.empty()) detail(k, depths, th.fg_muted);
  for (const auto& p : placed) {
    const ambervane::LDtkLevel& l = *p.level;
    int64_t grid = LDtkEdit_LevelGrid(l);
    // A level of 256 x 128 px on a 16 px grid reads 16 x 8 cells. A grid of 0 leaves the cells
    // out, which also avoids dividing by zero.
    std::string cells =
        grid > 0 ? fmt::format(" ({} x {} cells of {} px)", int64_t(l.size.x) / grid, int64_t(l.size.y) / grid, grid)
                 : std::string();
    detail(k,
           fmt::format("{}: {:.0f} x {:.0f} px{}, at ({:.0f}, {:.0f})", l.identifier, l.size.x, l.size.y, cells,
                       p.position.x, p.position.y),
           th.fg);
    // With the whole world shown each level keeps to one line; background, neighbours and fields
    // would swamp the list.
    if (!t.allLevels)
      for (const std::string& line : LDtkEdit_LevelDetails(project, l)) detail(k, line, th.fg_muted);
  }
}

// One select per IntGrid value of the collision layer, choosing its kind.
void collisionRows(const KindSection& k, const ambervane::LDtkLayerDef& def) {
  // The options are the same for every value and node, so they are built once, on the first call.
  static const std::vector<std::string_view> kinds(std::begin(LDTK_KIND_LABELS), std::end(LDTK_KIND_LABELS));
  for (const auto& v : def.intGridValues) {
    std::string label =
        v.identifier.empty() ? fmt::format("Value {}", v.value) : fmt::format("{} {}", v.value, v.identifier);
    // The value's number travels as text in the message's name, and settingChanged parses it back.
    std::string value = std::to_string(v.value);
    // The kind is the index into the label table, and settingChanged turns the label back into a
    // kind by its position in the same table.
    std::string_view shown = LDTK_KIND_LABELS[int(LDtkEdit_ValueKind(k.n.ldtk(), v.value))];
    k.row(label, choice(k.ctx, shown, kinds, LDtkSettingField::Collision_Value_Kind,
                        fmt::format("inspector-ldtk-value-{}-{}", v.value, k.index), k.control, value));
  }
  k.hint("Solid and one-way cells become one StaticBody; each area value an Area named after it.");
  bodySurfaceRows(k, true);
}

// What each kind of entity becomes and which script runs on it, with the
// plan the engine follows for it.
void entityRows(const KindSection& k, const ambervane::LDtkProject& project) {
  const State& s = k.s;
  const ambervane::LDtkLevelSettings& t = k.n.ldtk();
  const Theme& th = k.theme();
  std::vector<ambervane::LDtkPlacedLevel> placed;
  ambervane::LDtk_PlacedLevels(&project, t, &placed);
  heading(k, "\uF1B3  Entities");
  // The Becomes options by their display names; options that share a name
  // all send the first one's text.
  std::vector<std::string> becomes{LDTK_MAKE_LABELS[0], LDTK_MAKE_LABELS[3], LDTK_MAKE_LABELS[2], LDTK_MAKE_LABELS[4]};
  for (const AssetDef& a : s.project.assets)
    if (a.kind == AssetKind::Component) becomes.push_back(a.path);
  std::vector<std::string> shownNames = Asset_DisplayNames(becomes);
  std::vector<size_t> sends(becomes.size());
  // Components start at index 4. If the ones at 4 and 5 are both shown as "bat", sends[5] becomes
  // 4, so picking either sends the first one's path.
  for (size_t i = 0; i < becomes.size(); ++i) {
    sends[i] = i;
    for (size_t j = 0; j < i; ++j)
      if (shownNames[j] == shownNames[i]) {
        sends[i] = j;
        break;
      }
  }
  std::span<const std::string_view> becomeViews = KindSection_TempOptions(shownNames);
  // These two texts are the ones settingChanged tests for; any other text is stored as a script's
  // name.
  std::vector<std::string_view> runs{"Auto (named like it)", "No script"};
  for (const auto& d : s.scriptCatalog.scripts) runs.push_back(temp_string(d.name));
  for (const auto& def : project.entities) {
    ambervane::LDtkEntityComponent rule = ambervane::LDtk_EntityRule(t, def.identifier);
    // An Auto rule with a component path still makes that component, so the path is shown for it
    // as well as for a Component rule.
    const bool named = !rule.component.empty() && (rule.make == ambervane::LDtkEntityMake::Auto ||
                                                   rule.make == ambervane::LDtkEntityMake::Component);
    // A Component rule whose path is empty shows the Auto label.
    const auto make = rule.make == ambervane::LDtkEntityMake::Component ? ambervane::LDtkEntityMake::Auto : rule.make;
    std::string made = named ? rule.component : std::string(LDTK_MAKE_LABELS[int(make)]);
    // Swaps the stored path or label for its display name. A path that no asset has any more finds
    // no match and is shown in full.
    for (size_t i = 0; i < becomes.size(); ++i)
      if (becomes[i] == made) {
        made = shownNames[i];
        break;
      }
    LDtkEntityCount count = LDtkEdit_CountEntities(placed, def.identifier);
    heading(k, fmt::format("{} \u00D7{}", def.identifier, count.count));
    k.row("Becomes",
          lazySelect(k.ctx, temp_string(made), becomeViews,
                     widget_id_from_text(fmt::format("inspector-ldtk-component-{}-{}", def.identifier, k.index)),
                     k.control, {}, [&](size_t i) {
                       // The select reports an index, which goes through sends to the text that
                       // the update understands.
                       return setting(LDtkSettingField::Entity_Make, becomes[sends[i]], false, def.identifier);
                     }));
    // noScript is tested first, in the same order of precedence as the plan's text.
    std::string_view script = rule.noScript          ? std::string_view("No script")
                              : !rule.script.empty() ? temp_string(rule.script)
                                                     : std::string_view("Auto (named like it)");
    // A copy for each entity, because the line below may add a script that concerns this entity
    // alone.
    std::vector<std::string_view> options = runs;
    // A chosen script can be missing from the catalog, for example before the scripts are built;
    // it is added so that the select still offers the current choice.
    if (std::find(options.begin(), options.end(), script) == options.end()) options.push_back(script);
    k.row("Runs",
          choice(k.ctx, script, options, LDtkSettingField::Entity_Script,
                 fmt::format("inspector-ldtk-script-{}-{}", def.identifier, k.index), k.control, def.identifier));
    // count.first is null when no such entity is placed, and the plan then leaves out its field
    // line.
    LDtkEntityPlanLines plan = LDtkEdit_EntityPlan(s, t, def, count.first);
    // The warning color goes to all lines of the plan, not just to the one that caused it.
    for (const std::string& line : plan.lines) detail(k, line, plan.warn ? th.warning : th.fg_muted);
  }
}

// How the engine builds the first placed level, layer by layer.
void buildRows(const KindSection& k, const ambervane::LDtkProject& project) {
  const ambervane::LDtkLevelSettings& t = k.n.ldtk();
  const Theme& th = k.theme();
  std::vector<ambervane::LDtkPlacedLevel> placed;
  ambervane::LDtk_PlacedLevels(&project, t, &placed);
  if (placed.empty()) return;
  // One level is enough as the example, since the node's settings apply to the placed levels
  // alike.
  const ambervane::LDtkLevel& first = *placed[0].level;
  heading(k, fmt::format("\uF03A  How it's built{}",
                         t.allLevels ? fmt::format(" (as {}; every level alike)", first.identifier) : std::string()));
  detail(k, "Its layers, bottom first (LDtk lists them top first):", th.fg_muted);
  for (const LDtkBuildLine& line : LDtkEdit_BuildLines(project, t, first))
    detail(k, line.text, line.collision ? th.fg : th.fg_muted);
}

// Every entity instance of the placed levels, each a detail line wrapped
// like the others so that all its fields can be read; a click frames it.
void instanceRows(const KindSection& k, const ambervane::LDtkProject& project) {
  Ctx<Msg>* ctx = k.ctx;
  const ambervane::LDtkLevelSettings& t = k.n.ldtk();
  const Theme& th = k.theme();
  std::vector<ambervane::LDtkPlacedLevel> placed;
  ambervane::LDtk_PlacedLevels(&project, t, &placed);
  // Made before the Hide or Show test because the heading gives their number even while the list
  // is folded.
  std::vector<LDtkInstanceLine> lines = LDtkEdit_InstanceLines(placed);
  if (lines.empty()) return;
  Button_Options o = Inspector_ButtonLook(th, "inspector-ldtk-instances-toggle");
  o.padding = {th.spacing_sm, 1};
  View toggle = button(ctx, k.s.ldtkInstancesShown ? "Hide" : "Show", Msg_Make(LDtk_Instances_Toggled{}), o);
  View title = Inspector_Text(fmt::format("\uF3C5  In the level: {} entities", lines.size()), th.fg, th.font_xs + 1,
                              k.control + 22);
  k.rows.push_back(row({toggle, title}, th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
  // While folded, the heading with its button is the last row, and the world transforms aren't
  // computed.
  if (!k.s.ldtkInstancesShown) return;
  // Positions in the scene: the node's world transform carries them.
  Transform2D world;
  if (const SceneDef* scene = State_CurrentScene(k.s)) {
    std::vector<Transform2D> all = Scene_WorldTransforms(*scene);
    // An index outside the scene leaves the transform at its default value.
    if (k.index >= 0 && size_t(k.index) < all.size()) world = all[size_t(k.index)];
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    // The id comes from the line's position in the list, because two entities can have the same
    // text.
    const Widget_ID id = widget_id_from_text(fmt::format("inspector-ldtk-entity-{}", i));
    const ambervane::Vec2 p = lines[i].position;
    // The point runs along the node's x and y axes and then gets the origin added. For a node at
    // (100, 50) scaled by 2 without rotation, (10, 20) becomes (2 * 10 + 100, 2 * 20 + 50) = (120,
    // 90).
    const ambervane::Vec2 at{world.x.x * p.x + world.y.x * p.y + world.origin.x,
                             world.x.y * p.x + world.y.y * p.y + world.origin.y};
    // Hovering is asked by id before the clickable row is made, so both must use the same id for
    // the highlight to follow the pointer.
    View text = detailText(k, lines[i].text, widget_hovered(ctx, id) ? th.primary : th.fg_muted);
    k.rows.push_back(clickable_left(ctx, text, Msg_Make(LDtk_Entity_Framed{at}), id));
  }
}

}  // namespace

void ldtkInspectorRows(const KindSection& k) {
  Ctx<Msg>* ctx = k.ctx;
  const State& s = k.s;
  const ambervane::LDtkLevelSettings& t = k.n.ldtk();
  const Theme& th = k.theme();
  std::vector<std::string_view> files{"(None)"};
  for (const AssetDef& a : s.project.assets)
    if (a.kind == AssetKind::LDtk) files.push_back(temp_string(a.path));
  k.row("LDtk file", choice(ctx, shownOr(t.file, "(None)"), files, LDtkSettingField::File,
                            fmt::format("inspector-ldtk-file-{}", k.index), k.control));
  // A size of 1 means that just the placeholder is there, so the project has no LDtk asset.
  if (files.size() == 1) k.hint("No LDtk projects yet: import a .ldtk file (File > Import Asset)");
  // Without a file there is no project to read, and the rows below would have nothing to show.
  if (t.file.empty()) return;
  k.rows.push_back(inspectorRow(ctx, "",
                                button(ctx, "\uF279  Open in LDtk", Msg_Make(LDtk_Open_Requested{}),
                                       Inspector_ButtonLook(th, fmt::format("inspector-ldtk-open-{}", k.index)))));
  // Held until the function ends, because the placed levels and entity pointers used by the row
  // builders lead into this project.
  LDtkRef project = LDtkEdit_Project(s.project.folder, t.file);
  if (!project) {
    k.warning(fmt::format("{} can't be read as an LDtk project.", t.file));
    // The reason is a second warning, shown when the cache has one to give.
    if (std::string why = LDtkEdit_Error(s.project.folder, t.file); !why.empty()) k.warning(why);
    return;
  }
  // Paths it names that are not opened, each with its field and why.
  for (const std::string& refused : project->refused) k.warning(refused);
  std::vector<std::string_view> levels{"(first level)"};
  for (const auto& w : project->worlds)
    for (const auto& l : w.levels) levels.push_back(temp_string(l.identifier));
  k.row("Level", choice(ctx, shownOr(t.level, "(first level)"), levels, LDtkSettingField::Level,
                        fmt::format("inspector-ldtk-level-{}", k.index), k.control));
  k.row("Whole world", flag(ctx, k.index, "all", LDtkSettingField::All_Levels, t.allLevels));
  // A level can be renamed or removed in LDtk while the node still names it. The warning then
  // replaces the level rows, but the settings below stay open to editing.
  if (!t.level.empty() && !ambervane::LDtk_FindLevel(project.get(), t.level))
    k.warning(fmt::format("{} has no level '{}'.", t.file, t.level));
  else
    levelRows(k, *project);
  // Collision is made from the values of IntGrid cells, so the other layer types aren't offered.
  std::vector<std::string_view> layers{"(none)"};
  for (const auto& def : project->layers)
    if (def.type == ambervane::LDtkLayerType::IntGrid) layers.push_back(temp_string(def.identifier));
  k.row("Collision", choice(ctx, shownOr(t.collisionLayer, "(none)"), layers, LDtkSettingField::Collision_Layer,
                            fmt::format("inspector-ldtk-collision-{}", k.index), k.control));
  // The value rows come from the layer's definition. With no layer chosen, or one the project no
  // longer has, nothing matches and none are added.
  for (const auto& def : project->layers)
    if (def.identifier == t.collisionLayer) {
      collisionRows(k, def);
      break;
    }
  k.row("Entities", flag(ctx, k.index, "entities", LDtkSettingField::Spawn_Entities, t.spawnEntities));
  k.row("Background", flag(ctx, k.index, "background", LDtkSettingField::Background, t.background));
  k.row("Smooth tiles", flag(ctx, k.index, "smooth", LDtkSettingField::Smooth_Tiles, t.smoothTiles));
  buildRows(k, *project);
  // With spawning off no entity is made, so the choices about them are hidden; the list of
  // instances below is shown either way.
  if (t.spawnEntities && !project->entities.empty()) entityRows(k, *project);
  instanceRows(k, *project);
}

}  // namespace ambervane_editor
