// The project browser's messages: search, focus, the rows' clicks, toggles
// and right clicks; importing chosen files; the Remove Asset answer; an
// asset's kind switch; and the asset drag with its drop into the scene or
// onto a script. The undo label of an asset dropped into the scene.
#include <fmt/format.h>

#include "editor/assets/asset_field.h"
#include "editor/assets/asset_import.h"
#include "editor/assets/asset_paths.h"
#include "editor/project/asset_usage.h"
#include "editor/assets/asset_remove.h"
#include "editor/browser/update/browser_import.h"
#include "editor/assets/import_options.h"
#include "editor/assets/sound_convert.h"
#include "editor/store/audio_preview.h"
#include "editor/project/assets_file.h"
#include "editor/project/component_edit.h"
#include "editor/project/node_ops.h"
#include "editor/session/component_cases.h"
#include "editor/session/history.h"
#include "editor/assets/scene_sprite.h"
#include "editor/session/scene_tabs.h"
#include "editor/browser/update/browser_rows.h"
#include "editor/store/console_log.h"
#include "editor/store/scene_queries.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "editor/store/tool_updates.h"

namespace ambervane_editor {

namespace {

bool rowAt(const State& s, int64_t row, BrowserRow* out) {
  std::vector<BrowserRow> rows = BrowserRows(s);
  if (row < 0 || row >= int64_t(rows.size())) return false;
  *out = rows[size_t(row)];
  return true;
}

void writeAssetsFile(State& s) {
  std::string problem = Scripts_WriteAssetsFile(s.project);
  if (!problem.empty()) logLine(s, LogLevel::Warning, problem);
}

// The chosen files: sounds in formats the engine does not play are
// converted to Ogg Vorbis first (a job each), the rest imported now.
Command importChosen(State& s, const Asset_Import_Result& m) {
  std::vector<std::string> files = m.paths;
  if (files.empty() && !m.path.empty()) files.push_back(m.path);
  if (m.cancelled || files.empty()) return {};
  // The next import dialog opens where this one chose; the settings file
  // keeps it (a folder name cannot carry a line break into it). Only that
  // line of the file changes: what else it holds may have changed since the
  // editor read it (another editor's Settings, a hand edit).
  std::string_view first = files.front();
  size_t slash = first.find_last_of('/');
  std::string_view folder = first.empty() ? "." : slash == std::string_view::npos ? "." : first.substr(0, slash);
  if (folder.empty()) folder = "/";
  std::string cleaned = Settings_CleanText(folder);
  if (s.settings.import_folder.view() != cleaned) {
    s.settings.import_folder.set(cleaned);
    if (!s.settingsPath.empty()) {
      std::string err = Settings_SaveValues(s.settingsPath, {{"editor", "import_folder", cleaned}});
      if (!err.empty()) logLine(s, LogLevel::Warning, "Settings: " + err);
    }
  }
  std::vector<Command> jobs;
  // Many files are imported a slice per frame, not inside this message: the
  // window keeps drawing, and one line sums them up.
  std::vector<std::string> plain;
  for (const std::string& f : files) {
    // A tool's importer of the file's extension (a plugin's) comes before the editor's own.
    if (Tool_OfferImport(s, f)) continue;
    // A Yarn script converts on a worker thread: a long one never holds the window.
    if (Asset_KindForPath(f).route == ImportRoute::Yarn) {
      Command c = Browser_ImportYarn(s, f);
      if (c.kind != orvel::Command_Kind::None) jobs.push_back(c);
      continue;
    }
    if (!Asset_NeedsConversion(f)) {
      plain.push_back(f);
      continue;
    }
    Command c = Audio_Convert(s, f, -1);
    if (c.kind != orvel::Command_Kind::None) jobs.push_back(c);
  }
  if (plain.size() > kImportAtOnce) {
    jobs.push_back(Browser_ImportBatch(s, std::move(plain)));
  } else {
    for (const std::string& f : plain) Browser_ImportFile(s, f);
    if (files.size() > 1) logLine(s, LogLevel::Info, fmt::format("Imported {} files", files.size()));
  }
  return jobs.empty() ? Command{} : orvel::cmd_batch_list(jobs);
}

// A component scene that is about to go: the workspace moves off it first.
void leaveComponentScene(State& s, const std::string& path) {
  int64_t c = Project_FindComponentIndex(s.project, path);
  if (c < 0) return;
  if (c == s.currentScene) {
    int64_t to = 0;
    for (size_t i = 0; i < s.project.scenes.size(); ++i)
      if (s.project.scenes[i].component.empty()) {
        to = int64_t(i);
        break;
      }
    openScene(s, to);
  }
  if (c < s.currentScene) s.currentScene--;
  History_SceneRemoved(s, s.project.scenes[size_t(c)].id);
}

void removeConfirmed(State& s, bool deleteFile) {
  AssetRemoveQuestion q = s.browser.assetRemove;
  s.browser.assetRemove = AssetRemoveQuestion{};
  if (q.index < 0 || q.index >= int64_t(s.project.assets.size())) return;
  const std::string path = s.project.assets[size_t(q.index)].path;
  if (path != q.path) {
    // The list changed under the question: the index names another file now.
    logLine(s, LogLevel::Warning, "The asset list changed since the question: nothing was removed or deleted");
    return;
  }
  std::string name(Asset_FileName(path));
  int64_t used = AssetUsage(s.project, path);
  const bool projectTheme = s.project.uiTheme == path;
  ++s.changedOutsideHistory;
  leaveComponentScene(s, path);
  std::string problem = Project_RemoveAsset(s.project, q.index, deleteFile);
  Tool_AssetRemoved(s, path, deleteFile && problem.empty());
  if (!problem.empty()) {
    logLine(s, LogLevel::Error, problem);
  } else {
    std::string suffix = used >= 1 ? fmt::format(" (still used by {} node{})", used, used == 1 ? "" : "s") : "";
    if (projectTheme) suffix += "; the project still names it as its theme";
    logLine(s, LogLevel::Info, fmt::format("{} {}{}", deleteFile ? "Deleted" : "Removed", name, suffix));
  }
  if (s.currentScene >= int64_t(s.project.scenes.size()))
    s.currentScene = std::max<int64_t>(int64_t(s.project.scenes.size()) - 1, 0);
  s.chosenItem = ProjectItem{};
  writeAssetsFile(s);
}

void kindChanged(State& s, const Asset_Kind_Changed& m) {
  if (m.index < 0 || m.index >= int64_t(s.project.assets.size())) return;
  AssetDef& a = s.project.assets[size_t(m.index)];
  auto sound = [](AssetKind k) { return k == AssetKind::Audio || k == AssetKind::Music; };
  if (!sound(a.kind) || !sound(m.kind)) return;
  a.kind = m.kind;
  ++s.changedOutsideHistory;
  Browser_RevealAsset(s, m.index);
  logLine(
      s, LogLevel::Info,
      fmt::format("{} is {} now", Asset_FileName(a.path), m.kind == AssetKind::Music ? "music (streamed)" : "a sound"));
  writeAssetsFile(s);
}

void dropped(State& s, Vec2 world) {
  int64_t asset = s.browser.drag.asset;
  s.browser.drag = AssetDrag{};
  if (asset < 0 || asset >= int64_t(s.project.assets.size())) return;
  const AssetDef a = s.project.assets[size_t(asset)];
  if (a.kind == AssetKind::Component) {
    Component_AddInstance(s, a.path, world);
    return;
  }
  SceneDef* scene = State_CurrentScene(s);
  if (!scene) return;
  const std::string base(Asset_FileName(a.path));
  // The node added under the primary node at the point, and what the
  // console says after its name.
  int64_t at = -1;
  std::string said;
  switch (a.kind) {
    case AssetKind::Image:
      for (const ToolUpdate* tool : Tool_Updates())
        if (at < 0 && tool->imageDropped) at = tool->imageDropped(s, *scene, a.path, base, world, &said);
      if (at < 0)
        at = Scene_AddSpriteAt(*scene, a.path, s.primaryNode, world,
                               Asset_EffectiveFilter(s.project, a) == ambervane::TextureFilter::Pixel);
      break;
    case AssetKind::Animation:
      at = Scene_AddAnimatedSpriteAt(*scene, a.path, s.primaryNode, world);
      said = ", playing " + base;
      break;
    default:
      for (const ToolUpdate* tool : Tool_Updates())
        if (at < 0 && tool->assetDropped) at = tool->assetDropped(s, *scene, a, base, world, &said);
      if (at < 0) return;
      break;
  }
  // The new node becomes the one selected.
  s.selection.clear();
  s.primaryNode = at;
  Selection_Normalize(s);
  logLine(s, LogLevel::Info, "Added " + scene->nodes[size_t(at)].name + said);
}

}  // namespace

void Browser_SelectRow(State& s, int64_t row) {
  BrowserRow r;
  if (!rowAt(s, row, &r)) return;
  s.chosenItem = BrowserRow_Selection(r);
  switch (r.kind) {
    case ProjectItemKind::Folder: s.browser.expanded[size_t(r.folder)] = !s.browser.expanded[size_t(r.folder)]; break;
    case ProjectItemKind::Scene: openScene(s, r.index); break;
    case ProjectItemKind::Asset:
      selectAsset(s, r.index);
      AudioPreview_Select(s, r.index);
      break;
    default: break;
  }
}

void Browser_ToggleRow(State& s, int64_t row) {
  BrowserRow r;
  if (rowAt(s, row, &r) && r.kind == ProjectItemKind::Folder)
    s.browser.expanded[size_t(r.folder)] = !s.browser.expanded[size_t(r.folder)];
}

void Browser_RightClickRow(State& s, int64_t row) {
  BrowserRow r;
  s.chosenItem = rowAt(s, row, &r) ? BrowserRow_Selection(r) : ProjectItem{};
}

Command Browser_Update(State& s, const BrowserFamily& m) {
  Command out;
  Msg_Visit<void>(m, overloaded{
                         [&](const Browser_Focus_Changed& x) { s.browser.focused = x.value; },
                         [&](const Browser_Search_Changed& x) { s.browser.search = x.value; },
                         [&](const Browser_Selected& x) { Browser_SelectRow(s, x.value); },
                         [&](const Browser_Toggled& x) { Browser_ToggleRow(s, x.value); },
                         [&](const Browser_Right_Clicked& x) { Browser_RightClickRow(s, x.value); },
                         [&](const Asset_Import_Result& x) { out = importChosen(s, x); },
                         [&](const Asset_Import_Step&) { out = Browser_ImportStep(s); },
                         [&](const Yarn_Converted& x) { Browser_YarnConverted(s, x); },
                         [&](const Asset_Remove_Confirmed& x) { removeConfirmed(s, x.deleteFile); },
                         [&](const Asset_Remove_Cancelled&) { s.browser.assetRemove = AssetRemoveQuestion{}; },
                         [&](const Asset_Dropped_On_Code&) {
                           int64_t asset = s.browser.drag.asset;
                           s.browser.drag = AssetDrag{};
                           AssetFieldEdit e = AssetField_Insert(s, asset);
                           logLine(s, e.ok ? LogLevel::Info : LogLevel::Warning, std::move(e.message));
                         },
                         [&](const Asset_Drag_Pressed& x) {
                           s.browser.drag = AssetDrag{true, false, x.asset, x.start};
                         },
                         [&](const Asset_Drag_Started&) { s.browser.drag.started = true; },
                         [&](const Asset_Dropped& x) { dropped(s, x.world); },
                         [&](const Asset_Drag_Cancelled&) { s.browser.drag = AssetDrag{}; },
                         [&](const Asset_Kind_Changed& x) { kindChanged(s, x); },
                     });
  return out;
}

ChangeClass Browser_Classify(const UndoFrame& f, const BrowserFamily& m) {
  return Undo_Visit(m, overloaded{[&](const Asset_Dropped&) {
                      int64_t a = f.s.browser.drag.asset;
                      bool level = a >= 0 && a < int64_t(f.s.project.assets.size()) &&
                                   f.s.project.assets[size_t(a)].kind == AssetKind::LDtk;
                      return f.sceneKind(level ? "Add level" : "Add sprite");
                    }});
}

}  // namespace ambervane_editor
