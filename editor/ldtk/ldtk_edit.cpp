// LDtk level nodes in the editor: the project cache, the node for a dropped
// project, level picks and the outside LDtk program.
#include "editor/ldtk/ldtk_edit.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include <fmt/format.h>

#include "editor/project/node_list.h"
#include "editor/project/node_ops.h"
#include "editor/project/outside_editor.h"
#include "editor/project/project_paths.h"
#include "engine/core/join_path.h"
#include "editor/store/console_log.h"
#include "editor/store/scene_queries.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"

namespace ambervane_editor {

namespace {

// Caches parsed LDtk projects, places and retargets LDtkLevel nodes, and starts the outside LDtk
// program. LDtkEdit_Update is where the messages arrive: a picked level goes to levelPicked, and
// the two open requests check their index and end in LDtkEdit_OpenInLDtk. LDtkEdit_Classify gives
// setting changes and level picks their undo labels. The cache is shared by every caller of
// LDtkEdit_Project and keeps one entry per full path, a null project included.
struct CacheEntry {
  int64_t modified = 0;
  LDtkRef project;  // null: the file failed at this time
};

// Built on first use. Entries are overwritten but not erased, so the map grows with each different
// path asked for.
std::unordered_map<std::string, CacheEntry>& cache() {
  static std::unordered_map<std::string, CacheEntry> c;
  return c;
}

// Nanoseconds, so two saves within one second can still differ: 5 s and 20 ns gives 5000000020. 0
// means the file can't be queried.
int64_t modifiedNs(const std::string& full) {
  struct stat st {};
  if (::stat(full.c_str(), &st) != 0) return 0;
  return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// The result is a view into `path` and must not outlive it. A path without a slash comes back
// whole.
std::string_view fileName(std::string_view path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void levelPicked(State& s, const LDtk_Level_Picked& m) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene) return;
  // Indexes without a range check, so callers pass only valid node indexes.
  auto shows = [&](int64_t i) {
    const NodeDef& n = scene->nodes[size_t(i)];
    return n.kind == ambervane::SceneNodeKind::LDtkLevel && n.ldtk.file == m.file;
  };
  // The primary node wins if it shows the file, otherwise the first match in node order. With
  // primary 4 on another file and nodes 2 and 6 on this one, node 2 is taken.
  int64_t target = -1;
  if (s.primaryNode >= 0 && s.primaryNode < int64_t(scene->nodes.size()) && shows(s.primaryNode))
    target = s.primaryNode;
  for (int64_t i = 0; target < 0 && i < int64_t(scene->nodes.size()); ++i)
    if (shows(i)) target = i;
  if (target < 0) {
    logLine(s, LogLevel::Info,
            fmt::format("No LDtkLevel node shows {} in {}: drag it into the viewport to add one", fileName(m.file),
                        scene->name));
    return;
  }
  NodeDef& n = scene->nodes[size_t(target)];
  n.ldtk.level = m.level;
  // Picking one level ends the showing of all levels.
  n.ldtk.allLevels = false;
  s.selection = {target};
  s.primaryNode = target;
  Selection_Normalize(s);
}

}  // namespace

LDtkRef LDtkEdit_Project(std::string_view folder, std::string_view file) {
  if (file.empty()) return nullptr;
  std::string full = JoinPath_Inside(folder, file);
  if (full.empty()) return nullptr;
  // Taken before the load: a file saved while it is being parsed then has a newer stamp, and the
  // next call reads it again.
  const int64_t stamp = modifiedNs(full);
  auto it = cache().find(full);
  // Tests for equality, not age, so putting back an older file also causes a reload. A cached null
  // is returned here too, which keeps a broken file from being parsed on every call.
  if (it != cache().end() && it->second.modified == stamp) return it->second.project;
  std::string error;
  ambervane::LDtkProject* p = stamp ? ambervane::LDtk_LoadFile(full, &error) : nullptr;
  LDtkRef ref(p,
              [](const ambervane::LDtkProject* q) { ambervane::LDtk_Destroy(const_cast<ambervane::LDtkProject*>(q)); });
  // A shared_ptr made from null with a deleter still owns a control block; the reset leaves a
  // plain empty reference to cache.
  if (!p) ref.reset();
  // The entry is replaced; a project handed out before lives on in its
  // holders.
  cache()[full] = CacheEntry{stamp, ref};
  return ref;
}

size_t LDtkEdit_CacheSize() { return cache().size(); }

int64_t Scene_AddLDtkAt(SceneDef& scene, std::string_view file, int64_t parent, ambervane::Vec2 world) {
  const int64_t n = int64_t(scene.nodes.size());
  if (parent < 0 || parent >= n) parent = -1;
  // In a component scene that already has nodes, a node without a valid parent goes under node 0
  // instead of becoming a second root.
  if (parent < 0 && !scene.component.empty() && n > 0) parent = 0;
  int64_t at =
      Scene_InsertNode(scene, Scene_UniqueNodeName(scene, "Level"), ambervane::SceneNodeKind::LDtkLevel, parent);
  // Taken after the insertion, which can move the nodes in memory.
  NodeDef& node = scene.nodes[size_t(at)];
  node.ldtk.file = std::string(file);
  node.position = Scene_WholePointInParent(scene, node.parent, world);
  return at;
}

// True means the process was started, not that LDtk managed to open the file.
bool LDtkEdit_OpenInLDtk(State& s, std::string_view path) {
  ProgramLookup prog = Script_FindEditorProgram("ldtk");
  if (!prog.found) {
    logLine(s, LogLevel::Error,
            fmt::format("Couldn't find LDtk ('{}'). Get it from https://ldtk.io, then set its path in Settings > "
                        "Editor",
                        prog.path));
    return false;
  }
  // The program gets an absolute path and starts in the file's folder, so
  // it finds the project whatever its own working folder.
  std::string full = ambervane::JoinPath(s.project.folder, path);
  // With an error code, absolute() reports failure here instead of throwing, and the joined path
  // is used as it is.
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(full, ec);
  std::string absolute = ec ? full : abs.lexically_normal().string();
  std::string folder = std::filesystem::path(absolute).parent_path().string();
  if (folder.empty()) folder = ".";
  // The child starts in the project file's folder, so a relative program path would be resolved
  // from there.
  std::string program = std::filesystem::absolute(prog.path, ec).string();
  if (ec) program = prog.path;
  int err = 0;
  pid_t pid = Process_Spawn({program, absolute}, folder, err);
  if (pid < 0) {
    logLine(s, LogLevel::Error, fmt::format("Couldn't start LDtk ({}): {}", program, std::strerror(err)));
    return false;
  }
  // Nothing in the editor waits for LDtk: the child is reaped when it exits.
  Process_ReapInBackground(pid);
  logLine(s, LogLevel::Info, fmt::format("Opened {} in LDtk", fileName(path)));
  return true;
}

Command LDtkEdit_Update(State& s, const LDtkEditFamily& m) {
  Msg_Visit<void>(m, overloaded{
                         [&](const LDtk_Setting_Changed& x) { Tool_NotBuilt(s, x, "Changing LDtk level settings"); },
                         [&](const LDtk_Level_Picked& x) { levelPicked(s, x); },
                         [&](const LDtk_Open_Requested&) {
                           const SceneDef* scene = State_CurrentScene(s);
                           // The primary index can be -1 or past the end of the current scene; the
                           // request is then dropped silently.
                           if (!scene || s.primaryNode < 0 || s.primaryNode >= int64_t(scene->nodes.size())) return;
                           const NodeDef& n = scene->nodes[size_t(s.primaryNode)];
                           if (n.kind == ambervane::SceneNodeKind::LDtkLevel && !n.ldtk.file.empty())
                             LDtkEdit_OpenInLDtk(s, std::string(n.ldtk.file));
                         },
                         [&](const LDtk_Asset_Open_Requested& x) {
                           // The message carries an index into the project's assets, and one out
                           // of range is ignored.
                           if (x.value < 0 || x.value >= int64_t(s.project.assets.size())) return;
                           LDtkEdit_OpenInLDtk(s, std::string(s.project.assets[size_t(x.value)].path));
                         },
                     });
  return {};
}

ChangeClass LDtkEdit_Classify(const UndoFrame& f, const LDtkEditFamily& m) {
  return Undo_Visit(
      m, overloaded{
             [&](const LDtk_Setting_Changed& x) {
               // Of the setting fields, only the collision values pass a history key, made from
               // f.S and f.P.
               if (x.field == LDtkSettingField::Collision_Values)
                 return f.nodeP(labelf("Change the collision values of %s", f.n()),
                                History_Key("ldtk-values", f.S, f.P));
               // The temporary string from enumText lives until the full expression ends, so its
               // c_str() is valid inside labelf.
               return f.nodeP(labelf("Change %s of %s", enumText(x.field).c_str(), f.n()));
             },
             [&](const LDtk_Level_Picked& x) { return f.sceneKind(labelf("Show level %s", x.level.c_str())); },
         });
}

}  // namespace ambervane_editor
