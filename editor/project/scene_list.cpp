// Scene list operations: names, copies, rename with references, scene settings.
#include "editor/project/scene_list.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "base/case_fold.h"
#include "base/utf8.h"
#include "editor/project/project_paths.h"

namespace ambervane_editor {

static constexpr std::string_view FORBIDDEN = "/\\:*?\"<>|";

// Every rule of a scene name but the duplicate test.
static std::string ownNameProblem(std::string_view name) {
  // A scene's name becomes its file's name: bytes that are not text would
  // make a file no other program can name, and every rule below reads the
  // name as code points.
  if (!ambervane::utf8_valid(name)) return "the name isn't valid UTF-8 text";
  const std::string_view trimmed = ambervane::Text_TrimSpace(name);
  if (trimmed.empty()) return "give the scene a name";
  if (trimmed.size() != name.size()) return "the name can't start or end with spaces";
  if (name.find_first_of(FORBIDDEN) != std::string_view::npos) return "the name can't contain / \\ : * ? \" < > |";
  for (size_t i = 0; i < name.size();) {
    const ambervane::Utf8_Decoded d = ambervane::utf8_decode(name, i);
    // A line break, a tab or any other control character in a file's name
    // makes a file that lists, scripts and other programs show or split
    // wrongly.
    if (ambervane::utf8_is_control(d.cp))
      return "the name can't contain control characters such as a line break or a tab";
    i += size_t(d.width);
  }
  if (name == "." || name == "..") return "that name is reserved";
  // The scene's file is NAME.scene.xml: past the file system's limit on a
  // file name the file can't be made, and every save of the project would
  // then fail.
  if (std::string tooLong = FileName_TooLongProblem(name, kSceneFileSuffix); !tooLong.empty()) return tooLong;
  return {};
}

static std::string duplicateProblem(std::string_view other) {
  return fmt::format("there's already a scene named {}", other);
}

std::string SceneNameProblem(const Project& project, std::string_view name, int64_t exclude) {
  if (std::string problem = ownNameProblem(name); !problem.empty()) return problem;
  // Compared as a case-insensitive file system would compare the two files.
  for (size_t i = 0; i < project.scenes.size(); ++i) {
    const auto& s = project.scenes[i];
    if (static_cast<int64_t>(i) == exclude || !s.component.empty()) continue;
    if (ambervane::Text_EqualFold(s.name, name)) return duplicateProblem(s.name);
  }
  return {};
}

SceneFileCheck::SceneFileCheck(const Project& project) : project_(project) {
  own_.reserve(project.sceneFiles.size());
  for (const std::string& rel : project.sceneFiles) own_.insert(rel);
  for (const SceneDef& s : project.scenes)
    if (!s.component.empty()) components_.emplace(s.component, s.name);
}

void SceneFileCheck::addFile(const std::string& rel) {
  if (!own_.insert(rel).second || !idsTaken_) return;
  if (auto id = Path_FileId(JoinPath_Inside(project_.folder, rel))) ownIds_.insert(*id);
}

// Another spelling of one of the project's own files ("scenes/./A.scene.xml",
// a letter case the file system ignores, a link to it) is the same file.
bool SceneFileCheck::ownsSameFile(const std::string& file) const {
  if (!idsTaken_) {
    idsTaken_ = true;
    for (const std::string& rel : own_)
      if (auto id = Path_FileId(JoinPath_Inside(project_.folder, rel))) ownIds_.insert(*id);
  }
  const auto id = Path_FileId(file);
  return id && ownIds_.contains(*id);
}

std::string SceneFileCheck::problem(std::string_view name) const {
  const std::string rel = Scene_FileForName(name);
  // A scene written there would replace the component, which the project
  // then reads as a scene it can't use.
  if (auto c = components_.find(rel); c != components_.end())
    return fmt::format("{} is the file of the component {}", rel, c->second);
  if (project_.folder.empty() || own_.contains(rel)) return {};
  const std::string file = JoinPath_Inside(project_.folder, rel);
  struct stat st {};
  if (file.empty() || ::lstat(file.c_str(), &st) != 0) return {};
  if (ownsSameFile(file)) return {};
  return fmt::format("there's already a file {} that the project doesn't list", rel);
}

std::string Project_SceneFileTaken(const Project& project, std::string_view name) {
  return SceneFileCheck(project).problem(name);
}

std::string SceneName_Sanitize(std::string_view name) {
  // The same white space and the same decoding as the check above: a name
  // cleaned here must pass every rule but the duplicate test, or numbering
  // it would never end.
  const std::string_view trimmed = ambervane::Text_TrimSpace(name);
  std::string out;
  out.reserve(trimmed.size());
  for (size_t i = 0; i < trimmed.size();) {
    const ambervane::Utf8_Decoded d = ambervane::utf8_decode(trimmed, i);
    const bool bad = d.cp == ambervane::Replacement_Character && d.width == 1;
    const bool clean = !bad && !ambervane::utf8_is_control(d.cp) &&
                       (d.cp >= 0x80 || FORBIDDEN.find(char(d.cp)) == std::string_view::npos);
    if (clean)
      out.append(trimmed.substr(i, size_t(d.width)));
    else
      out.push_back('_');
    i += size_t(d.width);
  }
  // Cleaning never makes the text longer: it is cut to fit once clean.
  out = std::string(Name_FitBytes(out, kSceneNameMaxBytes));
  if (out.empty() || out == "." || out == "..") out = "Scene";
  return out;
}

namespace {

// Why a name can't be given to a scene: its own rules or another scene's
// name (which stays so while scenes are only added), or its file.
enum class NameUse { Free, Name, File };

// `wanted`, or the first free name made from it. `start` (optional) is the
// first number worth trying for the name's base: the numbers before it gave
// names taken for good; it moves on past such names as they are met.
template <class Use>
std::string uniqueName(std::string_view wanted, Use&& use, std::unordered_map<std::string, int64_t>* start) {
  if (use(wanted) == NameUse::Free) return std::string(wanted);
  // A name with a problem other than a duplicate would never become free by
  // numbering (a forbidden character stays forbidden): clean it first, so
  // the loop below only has the finitely many existing names to get past.
  std::string clean = SceneName_Sanitize(wanted);
  if (use(clean) == NameUse::Free) return clean;
  size_t end = clean.size();
  while (end > 0 && clean[end - 1] >= '0' && clean[end - 1] <= '9') --end;
  std::string base = end == 0 ? clean : clean.substr(0, end);
  int64_t first = 2;
  int64_t* known = nullptr;
  if (start) {
    known = &(*start)[base];
    first = std::max<int64_t>(first, *known);
  }
  bool takenSoFar = true;
  for (int64_t n = first;; ++n) {
    // The number goes after as much of the name as still fits in a file name.
    const std::string number = std::to_string(n);
    std::string candidate = std::string(Name_FitBytes(base, kSceneNameMaxBytes - number.size())) + number;
    const NameUse u = use(candidate);
    if (u == NameUse::Free) return candidate;
    takenSoFar = takenSoFar && u == NameUse::Name;
    if (known && takenSoFar) *known = n + 1;
  }
}

}  // namespace

std::string Project_UniqueSceneName(const Project& project, std::string_view wanted) {
  return uniqueName(
      wanted,
      [&](std::string_view name) {
        if (!SceneNameProblem(project, name, -1).empty()) return NameUse::Name;
        return Project_SceneFileTaken(project, name).empty() ? NameUse::Free : NameUse::File;
      },
      nullptr);
}

SceneNamer::SceneNamer(const Project& project) : files_(project) {
  for (const SceneDef& s : project.scenes) {
    if (!s.component.empty()) continue;
    fold(s.name);
    first_.try_emplace(fold_, s.name);
  }
}

void SceneNamer::fold(std::string_view name) const {
  fold_.clear();
  ambervane::Text_AppendFolded(fold_, name);
}

std::string SceneNamer::problem(std::string_view name) const {
  if (std::string problem = ownNameProblem(name); !problem.empty()) return problem;
  // Valid text: equal folded texts are the names equal ignoring case.
  fold(name);
  if (auto it = first_.find(fold_); it != first_.end()) return duplicateProblem(it->second);
  return {};
}

std::string SceneNamer::unique(std::string_view wanted) {
  return uniqueName(
      wanted,
      [&](std::string_view name) {
        if (!problem(name).empty()) return NameUse::Name;
        return files_.problem(name).empty() ? NameUse::Free : NameUse::File;
      },
      &next_);
}

void SceneNamer::added(std::string_view name, const std::string& file) {
  fold(name);
  first_.try_emplace(fold_, name);
  files_.addFile(file);
}

int64_t Project_AddSceneCopy(Project& project, const SceneDef& scene, int64_t position) {
  // A component scene is its file: a second record of it would save over it.
  if (!scene.component.empty()) return -1;
  SceneDef copy = SceneDef_Clone(scene);
  // A new scene: it gets an identity of its own. Keeping the source's would
  // let a copy placed before its source take that identity over, and the
  // source's undo steps would then land in the copy.
  copy.id = 0;
  copy.name = Project_UniqueSceneName(project, scene.name);
  int64_t n = static_cast<int64_t>(project.scenes.size());
  if (position < 0 || position > n) position = n;
  project.scenes.insert(project.scenes.begin() + position, std::move(copy));
  return position;
}

std::vector<std::string_view> Project_SceneNames(const Project& project) {
  std::vector<std::string_view> names;
  for (const auto& s : project.scenes)
    if (s.component.empty()) names.push_back(s.name);
  return names;
}

static bool renameAction(std::string& action, std::string_view oldName, std::string_view newName) {
  for (std::string_view prefix : {std::string_view("scene:"), std::string_view("push:")}) {
    if (action.size() == prefix.size() + oldName.size() && action.compare(0, prefix.size(), prefix) == 0 &&
        action.compare(prefix.size(), std::string::npos, oldName) == 0) {
      action = std::string(prefix) + std::string(newName);
      return true;
    }
  }
  return false;
}

static int64_t renameProps(Props& props, std::string_view owner, bool nodeType, std::string_view oldName,
                           std::string_view newName, const SceneFieldLookup& catalog) {
  if (!catalog.isSceneField) return 0;
  int64_t count = 0;
  for (auto& p : props) {
    if (p.value != oldName) continue;
    if (!catalog.isSceneField(catalog.user, owner, nodeType, p.name)) continue;
    p.value = std::string(newName);
    count++;
  }
  return count;
}

std::string SceneRenameProblem(const Project& project, int64_t index, std::string_view newName) {
  if (index < 0 || index >= static_cast<int64_t>(project.scenes.size())) return "no such scene";
  if (std::string problem = SceneNameProblem(project, newName, index); !problem.empty()) return problem;
  if (project.scenes[static_cast<size_t>(index)].name == newName) return {};
  // The scene's file takes the new name at the next save: a file there that
  // is not one of the project's own scenes would be replaced.
  return Project_SceneFileTaken(project, newName);
}

RenameResult Project_RenameScene(Project& project, int64_t index, std::string_view newName, SceneFieldLookup catalog) {
  RenameResult r;
  r.problem = SceneRenameProblem(project, index, newName);
  if (!r.problem.empty()) return r;
  auto& scene = project.scenes[static_cast<size_t>(index)];
  if (scene.name == newName) return r;
  const std::string oldName = scene.name;
  scene.name = std::string(newName);
  if (project.startScene == oldName) {
    project.startScene = std::string(newName);
    r.count = 1;
  }
  if (project.loadingScene == oldName) {
    project.loadingScene = std::string(newName);
    r.count++;
  }
  for (auto& s : project.scenes) {
    for (auto& n : s.nodes) {
      for (auto& item : n.itemsMut()) r.count += renameAction(item.action, oldName, newName);
      r.count += renameAction(n.uiMut().action, oldName, newName);
      r.count += renameProps(n.propsMut(), n.script(), false, oldName, newName, catalog);
      for (auto& ms : n.moreScriptsMut()) r.count += renameProps(ms.props, ms.name, false, oldName, newName, catalog);
      if (!n.customKind().empty())
        r.count += renameProps(n.customPropsMut(), n.customKind(), true, oldName, newName, catalog);
    }
  }
  return r;
}

bool SceneSettings_Update(Project& project, const SceneSettingsMsg& msg) {
  auto sceneOf = [&](int64_t i) -> SceneDef* {
    if (i < 0 || i >= static_cast<int64_t>(project.scenes.size())) return nullptr;
    auto& s = project.scenes[static_cast<size_t>(i)];
    return s.component.empty() ? &s : nullptr;
  };
  std::visit(
      [&](const auto& m) {
        using T = std::decay_t<decltype(m)>;
        SceneDef* s = sceneOf(m.scene);
        if (!s) return;
        auto& st = s->settings;
        if constexpr (std::is_same_v<T, Scene_Screen_Layer_Toggled>) {
          // Only the eight layers have a bit; another value changes nothing.
          if (static_cast<unsigned>(m.layer) > 7u) return;
          auto bit = static_cast<uint8_t>(1u << static_cast<unsigned>(m.layer));
          st.screenLayers = static_cast<uint8_t>(st.screenLayers ^ bit);
        } else if constexpr (std::is_same_v<T, Scene_Background_Changed>) {
          st.hasBackground = m.on;
          st.background = m.color;
          if (m.on && m.fromProject) st.background = project.background;
        } else if constexpr (std::is_same_v<T, Scene_Gravity_Toggled>) {
          st.hasGravity = m.on;
          if (m.on && st.gravity.x == 0 && st.gravity.y == 0) st.gravity = project.physics.gravity;
        } else {
          if (!st.hasGravity) return;
          if (m.axis <= 0)
            st.gravity.x = static_cast<float>(m.value);
          else
            st.gravity.y = static_cast<float>(m.value);
        }
      },
      msg);
  return true;
}

}  // namespace ambervane_editor
