// The browser's part in the project's life and in the update cycle: an
// import still running stops when another project opens (its files were
// chosen for the old one), a folder holding an item just chosen for the
// user to see opens, a click or a key on one of its rows chooses that
// row's item even when it was chosen already, and its menu's Add to Scene
// adds the asset as a drag dropped at the centre of the viewport's view
// would. Its actions: Import Asset opens the import dialog, Remove Asset
// asks about the chosen asset, and the node actions go to its chosen scene
// while it has the keyboard.
#include <array>

#include "editor/browser/update/browser_import.h"
#include "editor/browser/update/browser_rows.h"
#include "editor/store/tool_updates.h"
#include "editor/viewport/viewport_math.h"
#include "orvel/services/file_commands.h"

namespace ambervane_editor::browser_tool {

namespace {

Msg importChosen(orvel::File_Dialog_Result r) {
  return Msg_Make(Asset_Import_Result{std::move(r.path), r.cancelled, std::move(r.paths)});
}

// The import dialog's filters: everything importable first, then by kind.
const std::array<orvel::File_Filter, 6> kImportFilters{{
    {"Images, audio, fonts, LDtk levels and translations",
     "png;jpg;jpeg;bmp;gif;tga;webp;qoi;aseprite;ase;wav;ogg;mp3;flac;m4a;aac;opus;wma;webm;mp4;m4b;amr;ac3;ttf;otf;"
     "fnt;ldtk;csv"},
    {"Images", "png;jpg;jpeg;bmp;gif;tga;webp;qoi;aseprite;ase"},
    {"Audio", "wav;ogg;mp3;flac;m4a;aac;opus;wma;webm;mp4;m4b;amr;ac3"},
    {"Fonts", "ttf;otf;fnt"},
    {"LDtk projects", "ldtk"},
    {"Translations (CSV)", "csv"},
}};

bool action(State& s, Action a, Command* out) {
  switch (a) {
    // Many files, starting in the settings' import folder.
    case Action::Import_Asset:
      *out = orvel::cmd_open_file_dialog<Msg>(kImportFilters, importChosen, s.settings.import_folder.view(), true);
      return true;
    case Action::Remove_Asset:
      if (s.chosenItem.kind == ProjectItemKind::Asset && s.chosenItem.index >= 0 &&
          s.chosenItem.index < int64_t(s.project.assets.size()))
        s.browser.assetRemove =
            AssetRemoveQuestion{true, s.chosenItem.index, s.project.assets[size_t(s.chosenItem.index)].path};
      *out = {};
      return true;
    default: return false;
  }
}

// A node action goes to the chosen scene row while the browser has the
// keyboard (a paste of a copied scene also with no row or a folder chosen,
// then at index -1).
bool sceneActionTarget(const State& s, Action a, SceneOp* op, int64_t* index) {
  if (!s.browser.focused) return false;
  const ProjectItem& b = s.chosenItem;
  bool sceneRow = b.kind == ProjectItemKind::Scene && b.index >= 0 && b.index < int64_t(s.project.scenes.size());
  switch (a) {
    case Action::Delete_Node: *op = SceneOp::Delete; break;
    case Action::Duplicate_Node: *op = SceneOp::Duplicate; break;
    case Action::Copy_Node: *op = SceneOp::Copy; break;
    case Action::Cut_Node: *op = SceneOp::Cut; break;
    case Action::Rename_Node: *op = SceneOp::Rename; break;
    case Action::Paste_Node:
      if (!s.sceneCopied || !(b.kind == ProjectItemKind::None || b.kind == ProjectItemKind::Folder || sceneRow))
        return false;
      *op = SceneOp::Paste;
      *index = sceneRow ? b.index : -1;
      return true;
    default: return false;
  }
  if (!sceneRow) return false;
  *index = b.index;
  return true;
}

bool contextCommand(State& s, const Msg& m, Command* out) {
  const Asset_Add_To_Scene* add = Msg_Get<Asset_Add_To_Scene>(m);
  if (!add) return false;
  *out = {};
  const int64_t asset = add->value;
  if (asset < 0 || asset >= int64_t(s.project.assets.size())) return true;
  s.browser.drag.asset = asset;
  const ViewportState& v = s.viewport;
  Vec2 centre = Viewport_LocalToWorld(v, Vec2{v.size.x / 2, v.size.y / 2});
  *out = orvel::cmd_msg(Msg_Make(Asset_Dropped{centre}));
  return true;
}

}  // namespace

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{
    .projectOpened = [](State& s) { s.browser.importBatch = ImportBatch{}; },
    .action = action,
    .contextCommand = contextCommand,
    .folderShown = [](State& s, ProjectFolder folder) { s.browser.expanded[size_t(folder)] = true; },
    .choosesItem =
        [](const State& s, const Msg& m) {
          const Browser_Selected* pick = Msg_Get<Browser_Selected>(m);
          return pick && pick->value >= 0 && pick->value < int64_t(BrowserRows(s).size());
        },
    .sceneActionTarget = sceneActionTarget,
    .importFile =
        [](State& s, const std::string& path) {
          Browser_ImportFile(s, path);
          return true;
        },
};

}  // namespace ambervane_editor::browser_tool
