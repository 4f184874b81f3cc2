// Saving the project: scenes, resources, project.xml, stale scene files and
// the component files renames left.
#include "editor/project/project_save.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "base/atomic_file.h"
#include "base/case_fold.h"
#include "editor/project/dialogue_files.h"
#include "editor/project/export_settings.h"
#include "editor/project/project_paths.h"
#include "editor/project/project_refused.h"
#include "editor/project/anim_writer.h"
#include "editor/project/component_edit.h"
#include "editor/project/assets_file.h"
#include "editor/project/data_resources.h"
#include "editor/project/guides.h"
#include "editor/project/modified_mark.h"
#include "editor/project/node_ops.h"
#include "editor/project/project_load.h"
#include "editor/project/scene_list.h"
#include "editor/project/scene_writer.h"
#include "editor/project/theme_file.h"
#include "editor/project/write_target.h"
#include "engine/formats/atlas_file.h"
#include "engine/formats/scene_reader.h"

namespace ambervane_editor {

namespace fs = std::filesystem;

namespace {

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A file directly in a folder of the project, by its folder and its name's
// ending: "DIR/NAME.EXT" with a name of its own.
bool isFileDirectlyIn(const std::string& rel, std::string_view dir, std::string_view ext) {
  if (rel.size() <= dir.size() + 1 + ext.size() || !rel.starts_with(dir) || rel[dir.size()] != '/' ||
      !rel.ends_with(ext))
    return false;
  std::string_view name(rel);
  name = name.substr(dir.size() + 1, name.size() - dir.size() - 1 - ext.size());
  return name.find('/') == std::string_view::npos && name != "." && name != "..";
}

// A stale entry of sceneFiles may be deleted only when it is a scene file
// directly in the project's scenes folder: "scenes/NAME.scene.xml".
bool isSceneFilePath(const std::string& rel) { return isFileDirectlyIn(rel, "scenes", kSceneFileSuffix); }

std::string writeFailed(const std::string& shown, int err) {
  return fmt::format("Couldn't write {}: {}", shown, std::strerror(err));
}

// Where a scene is written: its file in the project folder, or, when that
// name is a symbolic link leading out of the folder, the link itself, which
// a regular file in the (real) scenes folder replaces. Empty when neither.
struct SceneTarget {
  std::string file;
  bool overLink = false;
  std::string refused;  // why a component's file is not written, when it isn't
};

SceneTarget fileTarget(const Project& p, const std::string& rel) {
  if (std::string file = JoinPath_Inside(p.folder, rel); !file.empty()) return {std::move(file), false};
  const fs::path relPath(rel);
  const std::string folder = JoinPath_Inside(p.folder, relPath.parent_path().string());
  if (folder.empty()) return {};
  std::string file = ambervane::JoinPath(folder, relPath.filename().string());
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {};
  return {std::move(file), true};
}

// A component is written only inside the folder.
SceneTarget sceneTarget(const Project& p, const SceneDef& s) {
  const std::string rel = Scene_FilePath(s);
  return s.component.empty() ? fileTarget(p, rel) : SceneTarget{JoinPath_Inside(p.folder, rel), false};
}

// Every scene's file is checked before the first one is written, so a
// refused save leaves the folder as it was: a scene never replaces a file
// the project doesn't own or a component's file, nor writes outside the
// folder (the save stops before project.xml: it would name a file that was
// never written, and the scene's old file, no longer named, would be
// deleted with its nodes).
std::string sceneTargets(const Project& p, std::vector<SceneTarget>& targets) {
  const SceneFileCheck check(p);
  // project.xml names each component's file: one that is another of the
  // project's files (a scene's, a script) is left alone.
  std::optional<WriteCheck> own;
  targets.assign(p.scenes.size(), {});
  for (size_t i = 0; i < p.scenes.size(); ++i) {
    const SceneDef& s = p.scenes[i];
    if (!s.notSaved.empty()) continue;
    const std::string rel = Scene_FilePath(s);
    if (s.component.empty())
      if (std::string taken = check.problem(s.name); !taken.empty())
        return fmt::format("Couldn't save the scene {}: {}", s.name, taken);
    if (!s.component.empty()) {
      if (!own) own.emplace(p);
      if (own->file(WriteTarget_Resource(AssetKind::Component, rel), &targets[i].refused).empty()) continue;
    }
    targets[i] = sceneTarget(p, s);
    if (targets[i].file.empty() && s.component.empty())
      return fmt::format("Couldn't save the scene {}: its file {} would be outside the project folder", s.name, rel);
  }
  return {};
}

// Where each scene goes in this save: an empty target for a scene that is
// skipped (kept from saving, outside the folder, or clean with its own file
// in place). A problem when some scene can't be saved: then nothing is.
std::string scenesToWrite(Project& p, const SaveOptions& o, std::vector<SceneTarget>& targets) {
  if (std::string problem = sceneTargets(p, targets); !problem.empty()) return problem;
  // A scene over a bound of its readers (nodes, nesting, painted cells, list
  // entries) would save and then fail to open, the whole project with it:
  // nothing is written, and the scene keeps its edits for the user to cut
  // down.
  for (const SceneDef& s : p.scenes) {
    if (!s.notSaved.empty()) continue;
    if (std::string over = Scene_FileBoundProblem(s); !over.empty())
      return fmt::format("Couldn't save {}: it {}", Scene_FilePath(s), over);
  }
  for (size_t i = 0; i < p.scenes.size(); ++i) {
    const SceneDef& s = p.scenes[i];
    SceneTarget& t = targets[i];
    std::string rel = Scene_FilePath(s);
    if (!s.notSaved.empty()) {
      if (o.notes) o.notes->push_back(fmt::format("{} was not saved: {}", rel, s.notSaved));
      continue;
    }
    if (t.file.empty()) {
      if (o.notes)
        o.notes->push_back(fmt::format("{} was not saved: {}", rel,
                                       t.refused.empty() ? "it is outside the project folder" : t.refused));
      continue;
    }
    // A clean scene whose own file is in place needs no text; a file there
    // the scene wasn't read from or saved to (another scene's, before the
    // two trade places) must be written.
    if (o.editVersion >= 0 && !t.overLink && s.savedFile == rel && fileExists(t.file) &&
        !Scene_IsDirty(p, static_cast<int64_t>(i), o.editVersion))
      t = SceneTarget{};
  }
  return {};
}

// The scenes' files without writing them: checked, or stamped (every file
// a scene is saved to, whether it can be saved now or not). Checking takes
// the targets the save found (`known`) when it has them: finding them looks
// at every scene's path on disk.
std::string lookAtScenes(Project& p, const SaveOptions& o, SaveWrites& w, const std::vector<SceneTarget>* known) {
  if (w.mode() == SaveWriteMode::Stamp) {
    for (const SceneDef& s : p.scenes)
      if (std::string file = sceneTarget(p, s).file; s.notSaved.empty() && !file.empty()) w.wrote(file);
    return {};
  }
  std::vector<SceneTarget> found;
  if (!known) {
    if (std::string problem = scenesToWrite(p, o, found); !problem.empty()) return problem;
    known = &found;
  }
  const std::vector<SceneTarget>& targets = *known;
  for (size_t i = 0; i < p.scenes.size(); ++i)
    if (!targets[i].file.empty())
      w.put(targets[i].file, Scene_FilePath(p.scenes[i]), [&] { return SceneToXML(p.scenes[i]); });
  return {};
}

std::string saveScenes(Project& p, const SaveOptions& o, SaveWrites& w, const std::vector<SceneTarget>& targets) {
  std::string text;
  for (size_t i = 0; i < p.scenes.size(); ++i) {
    SceneDef& s = p.scenes[i];
    const SceneTarget& t = targets[i];
    if (t.file.empty()) continue;
    std::string rel = Scene_FilePath(s);
    text.clear();
    uint64_t hash = SceneToXML_Hash(s, text);
    // Marked saved (and stamped as the editor's own) once its file is in
    // place, when the save's batch is committed.
    auto placed = [&p, &o, &w, i, rel, hash, file = t.file] {
      SceneDef& scene = p.scenes[i];
      w.wrote(file);
      // The project's own from now on, even if this save fails later on.
      if (scene.component.empty() && std::find(p.sceneFiles.begin(), p.sceneFiles.end(), rel) == p.sceneFiles.end())
        p.sceneFiles.push_back(rel);
      Scene_MarkSavedAs(scene, hash);
      scene.savedFile = rel;
      Scene_NoteDirty(scene, o.editVersion, false);
      scene.dirtyKnown = o.editVersion >= 0;
    };
    if (int err = w.putScene(t.file, text, t.overLink, placed)) return writeFailed(t.file, err);
  }
  return {};
}

std::string saveResources(const Project& p, const SaveOptions& o, SaveWrites& w) {
  // A record is written back only to a file of its own: a path the project
  // names that is another of its files (a scene, a script, project.xml) is
  // left alone with a note.
  const WriteCheck check(p);
  if (std::string problem = Project_SaveData(p, o.notes, &w, &check); !problem.empty()) return problem;
  // A file holding values its reader refused keeps them while its record
  // still writes what was read from it.
  auto save = [&](AssetKind kind, const std::string& rel, const std::string& notSaved,
                  const std::function<std::string()>& make, const RefusedOnRead& refused) -> std::string {
    if (!notSaved.empty()) {
      if (o.notes) o.notes->push_back(fmt::format("{} was not saved: {}", rel, notSaved));
      return {};
    }
    std::string file = JoinPath_Inside(p.folder, rel);
    if (file.empty()) {
      if (o.notes) o.notes->push_back(fmt::format("{} was not saved: it is outside the project folder", rel));
      return {};
    }
    if (std::string problem; check.file(WriteTarget_Resource(kind, rel), &problem).empty()) {
      if (o.notes) o.notes->push_back(fmt::format("{} was not saved: {}", rel, problem));
      return {};
    }
    std::optional<std::string> text;
    auto textOnce = [&]() -> std::string {
      if (!text) text = make();
      return *text;
    };
    if (!refused.values.empty() && Refused_KeepsFile(refused, textOnce(), file)) {
      // Kept as it is, and still the editor's to write (see the themes).
      w.wrote(file);
      if (o.notes) o.notes->push_back(fmt::format("{} was not saved: {}", rel, kRefusedNotSaved));
      return {};
    }
    if (int err = w.put(file, rel, textOnce)) return writeFailed(rel, err);
    return {};
  };
  for (const AnimationSetDef& a : p.animationSets)
    if (std::string e = save(
            AssetKind::Animation, a.path, a.notSaved, [&] { return AnimationSetToXML(a); }, a.refused);
        !e.empty())
      return e;
  if (std::string e = Project_SaveDialogues(p, o.notes, &w, &check); !e.empty()) return e;
  // A theme whose file failed to load holds defaults, not the file: it is
  // left alone until the user edits it. So is one nobody changed since it
  // was read: its file may be laid out by hand, with comments. That file is
  // still noted as the editor's to write, so a change another program makes
  // to it is seen before an edit is saved over it.
  for (const ThemeDef& t : p.themes) {
    if (!t.asRead.asRead.empty() && t.notLoaded.empty()) {
      const std::string file = JoinPath_Inside(p.folder, t.path);
      if (!file.empty() && File_UnchangedSinceRead(t.asRead.fileText, t.asRead.asRead, ThemeDef_ToXML(t), file)) {
        w.wrote(file);
        continue;
      }
    }
    if (std::string e = save(
            AssetKind::Theme, t.path, t.notLoaded, [&] { return ThemeDef_ToXML(t); }, t.refused);
        !e.empty())
      return e;
  }
  // An atlas whose last packing wrote nothing holds images its file lacks:
  // its list is written with the rectangles of the picture on disk (the
  // images not in it yet have none), so no image the user added is lost.
  // One being packed is not: the packing writes its list with the new
  // rectangles, and an older list written beside it would undo that.
  for (const AtlasDef& a : p.atlases) {
    if (a.notWritten.empty() || a.packing) continue;
    if (o.notes)
      o.notes->push_back(fmt::format("{} is saved with all its images, but its picture is an earlier packing ({})",
                                     a.path, a.notWritten));
    if (std::string e = save(AssetKind::Atlas, a.path, {}, [&] { return ambervane::FormatAtlas(a.data); }, {});
        !e.empty())
      return e;
  }
  for (const MaterialDef& m : p.materials)
    if (std::string e = save(
            AssetKind::PhysicsMaterial, m.path, m.notSaved, [&] { return MaterialDef_ToText(m); }, m.refused);
        !e.empty())
      return e;
  return Guides_Save(p, &w);
}

// Only files the project listed and no longer has, and only scene files in
// the scenes folder, never one that is a kept scene's file under another
// name (a letter case the file system ignores, a link to it).
std::vector<std::string> staleScenes(const Project& p) {
  std::vector<std::string> kept, stale;
  for (const SceneDef& s : p.scenes)
    if (s.component.empty()) kept.push_back(Scene_FilePath(s));
  auto keptAs = [&](const std::string& file) {
    for (const std::string& rel : kept)
      if (std::string k = JoinPath_Inside(p.folder, rel); !k.empty() && Path_SameFile(k, file)) return true;
    return false;
  };
  for (const std::string& rel : p.sceneFiles) {
    if (std::find(kept.begin(), kept.end(), rel) != kept.end() || !isSceneFilePath(rel)) continue;
    std::string file = JoinPath_Inside(p.folder, rel);
    struct stat st {};
    if (file.empty() || ::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || keptAs(file)) continue;
    stale.push_back(rel);
  }
  return stale;
}

// The stale scene files go (a failed deletion is ignored) and sceneFiles
// keeps the scenes' own.
void deleteStaleScenes(Project& p) {
  for (const std::string& rel : staleScenes(p)) (void)::unlink(JoinPath_Inside(p.folder, rel).c_str());
  std::vector<std::string> kept;
  for (const SceneDef& s : p.scenes)
    if (s.component.empty()) kept.push_back(Scene_FilePath(s));
  p.sceneFiles = std::move(kept);
}

// The component files renames left, once every scene is saved: no saved
// scene names them any more. Never a file the project still uses, nor one
// that is a component's file under another letter case (one file where
// names ignore case); a failed deletion is ignored.
void deleteLeftComponents(Project& p) {
  if (p.componentFilesLeft.empty()) return;
  for (const SceneDef& s : p.scenes)
    if (!s.notSaved.empty()) return;  // its file may still name them
  for (const std::string& rel : p.componentFilesLeft) {
    if (!isFileDirectlyIn(rel, kComponentFolder, kComponentSuffix)) continue;
    const std::string file = JoinPath_Inside(p.folder, rel);
    struct stat st {};
    if (file.empty() || ::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    bool used = false;
    for (const AssetDef& a : p.assets)
      used = used || a.path == rel ||
             (ambervane::Text_EqualFold(a.path, rel) && Path_SameFile(JoinPath_Inside(p.folder, a.path), file));
    for (const SceneDef& s : p.scenes) used = used || s.component == rel;
    if (!used) (void)::unlink(file.c_str());
  }
  p.componentFilesLeft.clear();
}

// export.ini when there is something to say or the file exists already
// (settings returned to their defaults leave an empty file, not stale ones).
std::string saveExportSettings(const Project& p, const SaveOptions& o, SaveWrites& w) {
  const std::string file = ambervane::JoinPath(p.folder, "export.ini");
  if (!p.exportsNotSaved.empty() && p.exports == p.exportsAsLoaded) {
    // Unless a save earlier on wrote changes the user has since taken
    // back: the file then gets its own text again.
    std::string onDisk;
    if (!ambervane::File_ReadWhole(file, onDisk, ambervane::kMaxDataFileBytes) || onDisk == p.exportsText) {
      if (o.notes) o.notes->push_back(fmt::format("export.ini was not saved: {}", p.exportsNotSaved));
      return {};
    }
  }
  // A file with entries the editor can't use gets the changed settings
  // written into its own text, so those entries and its comments stay.
  std::string text = p.exportsNotSaved.empty() ? ExportSettings_ToINI(p.exports)
                                               : ExportSettings_UpdateINI(p.exportsText, p.exportsAsLoaded, p.exports);
  struct stat st {};
  if (text.empty() && ::lstat(file.c_str(), &st) != 0) return {};
  if (int err = w.put(file, "export.ini", [&] { return text; })) return writeFailed(file, err);
  return {};
}

std::string projectFile(const Project& p) { return ambervane::JoinPath(p.folder, "project.xml"); }

// Every file the save writes, in its order, looked at without writing:
// checked against the disk or stamped. Notes are the writing pass's.
void lookAtFiles(Project& p, const SaveOptions& o, SaveWrites& w, const std::vector<SceneTarget>* scenes = nullptr) {
  SaveOptions quiet = o;
  quiet.notes = nullptr;
  // A save that stops before writing (a scene that can't be saved, a
  // resource refused) has nothing to check past that.
  if (!lookAtScenes(p, quiet, w, scenes).empty() || !saveResources(p, quiet, w).empty()) return;
  w.put(projectFile(p), "project.xml", [&] { return ProjectToXML(p); });
  // A stale scene file is deleted: one that changed on disk since counts
  // like a file written over.
  if (w.mode() == SaveWriteMode::Check)
    for (const std::string& rel : staleScenes(p)) w.removes(JoinPath_Inside(p.folder, rel), rel);
  // The generated assets file is the editor's own, made from the project:
  // it is written over whatever is there.
  saveExportSettings(p, quiet, w);
}

}  // namespace

std::string Scene_FilePath(const SceneDef& scene) {
  return scene.component.empty() ? Scene_FileForName(scene.name) : scene.component;
}

void Project_OwnSceneFiles(Project& p) {
  for (const SceneDef& s : p.scenes) {
    if (!s.component.empty()) continue;
    std::string rel = Scene_FilePath(s);
    if (std::find(p.sceneFiles.begin(), p.sceneFiles.end(), rel) == p.sceneFiles.end())
      p.sceneFiles.push_back(std::move(rel));
  }
}

std::vector<std::string> Project_ChangedOnDisk(Project& p, const SaveOptions& o) {
  if (p.disk.folder != p.folder) return {};
  SaveWrites check(p.disk, SaveWriteMode::Check);
  lookAtFiles(p, o, check);
  return check.changed();
}

void Project_StampFiles(Project& p) {
  p.disk = DiskStamps{p.folder, {}};
  SaveWrites stamp(p.disk, SaveWriteMode::Stamp);
  lookAtFiles(p, {}, stamp);
}

void Project_StampFile(const Project& p, const std::string& path) {
  if (std::string file = JoinPath_Inside(p.folder, path); !file.empty()) DiskStamps_Note(p.disk, file);
}

std::string Project_Save(Project& p, const SaveOptions& o) {
  // Stamps of another folder say nothing of this one's files.
  if (p.disk.folder != p.folder) p.disk = DiskStamps{p.folder, {}};
  // A project read from or saved to its folder before, whose folder is gone
  // now (moved, renamed or deleted by another program), is not saved: the
  // save would make a new folder at the old place holding only the files it
  // writes, away from the project's pictures, sounds and scripts.
  if (!p.disk.files.empty())
    if (std::error_code dirEc; !fs::is_directory(p.folder, dirEc))
      return fmt::format(
          "The project folder {} is no longer there (moved, renamed or deleted): nothing was saved; Save As saves "
          "the project in another folder",
          p.folder);
  // The scenes folder.
  const std::string scenesDir = ambervane::JoinPath(p.folder, "scenes");
  std::error_code ec;
  fs::create_directories(scenesDir, ec);
  if (std::error_code dirEc; ec && !fs::is_directory(scenesDir, dirEc))
    return fmt::format("Couldn't create {}: {}", scenesDir, ec.message());
  // Where each scene goes, found once for the check and the writing; its
  // notes are said only when the save goes ahead.
  std::vector<std::string> sceneNotes;
  SaveOptions sceneOptions = o;
  sceneOptions.notes = o.notes ? &sceneNotes : nullptr;
  std::vector<SceneTarget> targets;
  if (std::string problem = scenesToWrite(p, sceneOptions, targets); !problem.empty()) return problem;
  if (!o.overwriteChanged && p.disk.folder == p.folder) {
    SaveWrites check(p.disk, SaveWriteMode::Check);
    lookAtFiles(p, o, check, &targets);
    if (!check.changed().empty()) {
      std::vector<std::string> changed = check.changed();
      std::string problem = DiskChanged_Problem(changed);
      if (o.changedOnDisk) *o.changedOnDisk = std::move(changed);
      return problem;
    }
  }
  if (o.notes) o.notes->insert(o.notes->end(), sceneNotes.begin(), sceneNotes.end());
  SaveWrites w(p.disk, SaveWriteMode::Write);
  // Scenes and components, then resource files, then project.xml, last of
  // what it names. The scenes and resources are written into one batch and
  // replace their files together before project.xml: the disk is waited
  // for a few times, not twice per file. A write that fails stops the save
  // with the files before it in place, as when each replaced its own at once.
  {
    SaveBatch batch;
    w.setBatch(&batch);
    std::string e = saveScenes(p, o, w, targets);
    if (e.empty()) e = saveResources(p, o, w);
    w.setBatch(nullptr);
    // A file that fails at the commit comes before the one that failed here.
    if (std::string c = SaveBatch_Commit(batch); !c.empty()) e = std::move(c);
    if (!e.empty()) return e;
  }
  const std::string projectPath = projectFile(p);
  std::vector<bool> written;  // the refused texts the file keeps
  if (int err = w.put(projectPath, "project.xml", [&] { return ProjectToXML(p, written); }))
    return writeFailed(projectPath, err);
  Project_ForgetReplacedTexts(p, written);
  // Stale scene files, now that project.xml no longer names them.
  deleteStaleScenes(p);
  deleteLeftComponents(p);
  // The generated assets file (by its own rules).
  if (std::string e = Scripts_WriteAssetsFile(p); !e.empty()) return e;
  // Export settings.
  return saveExportSettings(p, o, w);
}

}  // namespace ambervane_editor
