// The LDtkEdit family's update: the level node's settings, the level a
// thumbnail click shows, and opening a project in the outside LDtk program;
// the level node a dropped project becomes.
#include "editor/ldtk/update/ldtk_edit.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "editor/project/node_list.h"
#include "editor/project/node_ops.h"
#include "editor/project/outside_editor.h"
#include "editor/store/console_log.h"
#include "editor/store/outside_open.h"
#include "editor/store/scene_queries.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace {

// Applies the LDtk messages to the editor's state. LDtkEdit_Update hands each message to its
// handler: setting changes edit the primary selected node, a picked level goes to a node found by
// its file, and the two open requests start the outside program. The handlers change the current
// scene's nodes in place and do nothing when the node or asset they need is absent.
// LDtkEdit_Classify describes the setting and level messages for the undo history, so a new
// message that edits a scene needs a case in both visitors.
std::string_view fileName(std::string_view path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The message carries a file and a level but no node, so the node to change is looked up by the
// file it shows.
void levelPicked(State& s, const LDtk_Level_Picked& m) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene) return;
  auto shows = [&](int64_t i) {
    const NodeDef& n = scene->nodes[size_t(i)];
    return n.kind == ambervane::SceneNodeKind::LDtkLevel && n.ldtk().file == m.file;
  };
  // The primary node wins when several nodes show the same file. With nodes 2 and 5 both showing
  // it, a primary node of 5 changes node 5, while a primary node of 0 lets the search below stop
  // at node 2.
  int64_t target = -1;
  if (s.primaryNode >= 0 && s.primaryNode < int64_t(scene->nodes.size()) && shows(s.primaryNode))
    target = s.primaryNode;
  // The target < 0 test does two jobs: it skips the search when the primary node matched, and ends
  // it at the first match.
  for (int64_t i = 0; target < 0 && i < int64_t(scene->nodes.size()); ++i)
    if (shows(i)) target = i;
  if (target < 0) {
    logLine(s, LogLevel::Info,
            fmt::format("No LDtkLevel node shows {} in {}: drag it into the viewport to add one", fileName(m.file),
                        scene->name));
    return;
  }
  NodeDef& n = scene->nodes[size_t(target)];
  n.ldtkMut().level = m.level;
  // With the whole-world switch left on, the node would go on showing a world instead of the one
  // picked level.
  n.ldtkMut().allLevels = false;
  s.selection = {target};
  // The selection and the primary index move together, so the next setting message, which looks at
  // primaryNode, edits this same node.
  s.primaryNode = target;
  Selection_Normalize(s);
}

// The settings of the primary selected node when it is an LDtkLevel node.
ambervane::LDtkLevelSettings* editedSettings(State& s) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene || s.primaryNode < 0 || s.primaryNode >= int64_t(scene->nodes.size())) return nullptr;
  NodeDef& n = scene->nodes[size_t(s.primaryNode)];
  // The pointer leads into the scene's node, so use it at once and don't keep it while nodes are
  // added or removed.
  return n.kind == ambervane::SceneNodeKind::LDtkLevel ? &n.ldtkMut() : nullptr;
}

// `text`, or empty when it is the placeholder standing for no value.
std::string orEmpty(const std::string& text, std::string_view placeholder) {
  return text == placeholder ? std::string() : text;
}

// Values are separated by white space; commas around a value are dropped,
// so "1, 2, 3" reads while "1,2,3" does not.
std::vector<int64_t> parseValues(std::string_view text) {
  // Keeps the order of the text and any duplicates, and drops what isn't a positive number: "4, x
  // 0 2" gives 4 and 2. Empty text gives an empty list.
  std::vector<int64_t> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    // Trailing white space, or a comma standing alone, leaves an empty piece here, which the test
    // below skips.
    std::string_view piece = text.substr(start, i - start);
    while (!piece.empty() && piece.front() == ',') piece.remove_prefix(1);
    while (!piece.empty() && piece.back() == ',') piece.remove_suffix(1);
    // Zero is refused because a cell of 0 is an empty cell, and because a lone 0 in the stored
    // list has a meaning of its own: no value is solid.
    int64_t v = 0;
    if (!piece.empty() && ambervane::Text_ParseInt(piece, v) && v > 0) out.push_back(v);
  }
  return out;
}

// Which parts of the message count depends on the field: the switches read flag, the others read
// text. The entity fields also take the entity's identifier from name, and Collision_Value_Kind
// takes the value's number from it. The placeholder texts must match the ones the inspector
// offers.
void settingChanged(State& s, const LDtk_Setting_Changed& m) {
  ambervane::LDtkLevelSettings* st = editedSettings(s);
  if (!st) return;
  switch (m.field) {
    case LDtkSettingField::File:
      st->file = orEmpty(m.text, "(None)");
      // A level name belongs to the file it was picked from, so a newly chosen file starts at its
      // first level.
      st->level.clear();
      break;
    case LDtkSettingField::Level: st->level = orEmpty(m.text, "(first level)"); break;
    case LDtkSettingField::All_Levels: st->allLevels = m.flag; break;
    case LDtkSettingField::Spawn_Entities: st->spawnEntities = m.flag; break;
    case LDtkSettingField::Background: st->background = m.flag; break;
    case LDtkSettingField::Smooth_Tiles: st->smoothTiles = m.flag; break;
    case LDtkSettingField::Collision_Layer: st->collisionLayer = orEmpty(m.text, "(none)"); break;
    case LDtkSettingField::Collision_Values: st->collisionValues = parseValues(m.text); break;
    case LDtkSettingField::Entity_Component: {
      ambervane::LDtkEntityComponent& r = ldtkRule(*st, m.name);
      r.component = orEmpty(m.text, "(None)");
      // An Auto rule keeps Auto: the engine uses its component all the same.
      if (!r.component.empty() && r.make != ambervane::LDtkEntityMake::Auto)
        r.make = ambervane::LDtkEntityMake::Component;
      // This comes last because r refers into the rules being tidied; don't use r after it.
      ldtkDropDefaultRules(*st);
      break;
    }
    case LDtkSettingField::Entity_Make: {
      ambervane::LDtkEntityComponent& r = ldtkRule(*st, m.name);
      // The position in the label table is the enum's value, so the table must keep the order of
      // LDtkEntityMake. Blank labels are passed over, so an empty text can't match one.
      auto label = std::find_if(std::begin(LDTK_MAKE_LABELS), std::end(LDTK_MAKE_LABELS),
                                [&](const char* l) { return *l && m.text == l; });
      if (label != std::end(LDTK_MAKE_LABELS)) {
        r.make = ambervane::LDtkEntityMake(label - std::begin(LDTK_MAKE_LABELS));
        // An Auto rule still uses its component path, so choosing Auto without clearing the path
        // would leave the old component in force.
        r.component.clear();
      } else {
        r.make = ambervane::LDtkEntityMake::Component;
        // Text that is no label is taken as a component's path, which is what the Becomes list
        // sends for component assets.
        r.component = m.text;
      }
      ldtkDropDefaultRules(*st);
      break;
    }
    case LDtkSettingField::Entity_Script: {
      ambervane::LDtkEntityComponent& r = ldtkRule(*st, m.name);
      // Both parts are reset first, so a name and noScript can't be set together. Auto is what
      // remains when neither is set: an empty name with noScript off.
      r.script.clear();
      r.noScript = false;
      if (m.text == "No script")
        r.noScript = true;
      else if (m.text != "Auto (named like it)")
        r.script = m.text;
      ldtkDropDefaultRules(*st);
      break;
    }
    case LDtkSettingField::Collision_Value_Kind: {
      int64_t v = 0;
      // A name that isn't a number leaves the settings untouched.
      if (!ambervane::Text_ParseInt(m.name, v)) return;
      auto label = std::find_if(std::begin(LDTK_KIND_LABELS), std::end(LDTK_KIND_LABELS),
                                [&](const char* l) { return m.text == l; });
      LDtkCollisionKind kind = label == std::end(LDTK_KIND_LABELS)
                                   ? LDtkCollisionKind::None
                                   : LDtkCollisionKind(label - std::begin(LDTK_KIND_LABELS));
      LDtkEdit_SetCollisionKind(s, *st, v, kind);
      break;
    }
    default: break;
  }
}

}  // namespace

void LDtkEdit_SetCollisionKind(State& s, ambervane::LDtkLevelSettings& st, int64_t value, LDtkCollisionKind kind) {
  std::vector<int64_t> values;
  // The layer's definition gives the full set of values and their order, which the rebuilt lists
  // follow.
  if (LDtkRef project = LDtkEdit_Project(s.project.folder, st.file)) {
    for (const auto& def : project->layers)
      if (def.identifier == st.collisionLayer) {
        for (const auto& v : def.intGridValues) values.push_back(v.value);
        break;
      }
  }
  // A value the definition doesn't list, or any value when the project can't be read, is added so
  // that the choice is still stored.
  if (std::ranges::find(values, value) == values.end()) values.push_back(value);
  std::vector<LDtkCollisionKind> kinds;
  // The present kinds are read before the lists are cleared below, since LDtkEdit_ValueKind works
  // them out from those same lists.
  for (int64_t v : values) kinds.push_back(v == value ? kind : LDtkEdit_ValueKind(st, v));
  st.collisionValues.clear();
  st.oneWayValues.clear();
  st.areaValues.clear();
  bool allSolid = true;
  // With values 1, 2 and 3 all solid, making 2 one-way gives solid values 1 and 3 and one-way
  // value 2. Making 2 solid again turns allSolid true, and the solid list goes back to empty.
  for (size_t i = 0; i < values.size(); ++i) {
    allSolid = allSolid && kinds[i] == LDtkCollisionKind::Solid;
    if (kinds[i] == LDtkCollisionKind::Solid) st.collisionValues.push_back(values[i]);
    if (kinds[i] == LDtkCollisionKind::One_Way) st.oneWayValues.push_back(values[i]);
    if (kinds[i] == LDtkCollisionKind::Area) st.areaValues.push_back(values[i]);
  }
  // The empty list means every value is solid; the single 0, none is.
  if (allSolid)
    st.collisionValues.clear();
  else if (st.collisionValues.empty())
    st.collisionValues.push_back(0);
}

int64_t Scene_AddLDtkAt(SceneDef& scene, std::string_view file, int64_t parent, ambervane::Vec2 world) {
  const int64_t n = int64_t(scene.nodes.size());
  if (parent < 0 || parent >= n) parent = -1;
  // A component scene that already has nodes takes the new node under its root, node 0, rather
  // than as a second top-level node.
  if (parent < 0 && !scene.component.empty() && n > 0) parent = 0;
  int64_t at =
      Scene_InsertNode(scene, Scene_UniqueNodeName(scene, "Level"), ambervane::SceneNodeKind::LDtkLevel, parent);
  // The reference is taken after the insertion, which may move the nodes in memory.
  NodeDef& node = scene.nodes[size_t(at)];
  node.ldtkMut().file = std::string(file);
  // Uses the parent recorded in the inserted node, so the index is one that holds after the
  // insertion.
  node.position = Scene_WholePointInParent(scene, node.parent, world);
  return at;
}

bool LDtkEdit_OpenInLDtk(State& s, std::string_view path) {
  std::vector<LogLine> lines;
  bool started = Program_OpenProjectFile({"ldtk", "LDtk", "https://ldtk.io"}, s.project.folder, path, lines);
  // The lines are logged whether or not the program started, so a failed start is explained in the
  // console too.
  for (LogLine& l : lines) logLine(s, l.level, std::move(l.text));
  return started;
}

Command LDtkEdit_Update(State& s, const LDtkEditFamily& m) {
  // Stays empty unless the LDtk program started; the early returns in the visitor leave it so.
  Command watch;
  Msg_Visit<void>(m, overloaded{
                         [&](const LDtk_Setting_Changed& x) { settingChanged(s, x); },
                         [&](const LDtk_Level_Picked& x) { levelPicked(s, x); },
                         [&](const LDtk_Open_Requested&) {
                           const SceneDef* scene = State_CurrentScene(s);
                           if (!scene || s.primaryNode < 0 || s.primaryNode >= int64_t(scene->nodes.size())) return;
                           const NodeDef& n = scene->nodes[size_t(s.primaryNode)];
                           if (n.kind == ambervane::SceneNodeKind::LDtkLevel && !n.ldtk().file.empty() &&
                               LDtkEdit_OpenInLDtk(s, std::string(n.ldtk().file)))
                             watch = Editor_WatchCommand();
                         },
                         [&](const LDtk_Asset_Open_Requested& x) {
                           if (x.value < 0 || x.value >= int64_t(s.project.assets.size())) return;
                           if (LDtkEdit_OpenInLDtk(s, std::string(s.project.assets[size_t(x.value)].path)))
                             watch = Editor_WatchCommand();
                         },
                     });
  return watch;
}

ChangeClass LDtkEdit_Classify(const UndoFrame& f, const LDtkEditFamily& m) {
  return Undo_Visit(
      m, overloaded{
             [&](const LDtk_Setting_Changed& x) {
               // Typed collision values carry a history key made from the scene and the primary
               // node, so edits to another node get another key. The other settings pass none.
               if (x.field == LDtkSettingField::Collision_Values)
                 return f.nodeP(labelf("Change the collision values of %s", f.n()),
                                History_Key("ldtk-values", f.sceneIndex, f.primary));
               return f.nodeP(labelf("Change %s of %s", enumText(x.field).c_str(), f.n()));
             },
             [&](const LDtk_Level_Picked& x) { return f.sceneKind(labelf("Show level %s", x.level.c_str())); },
         });
}

}  // namespace ambervane_editor
