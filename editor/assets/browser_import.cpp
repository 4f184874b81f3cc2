// Importing one file into the project as the browser does.
#include "editor/assets/browser_import.h"

#include "editor/assets/asset_import.h"
#include "editor/store/audio_preview.h"
#include "editor/project/assets_file.h"
#include "editor/store/browser_rows.h"
#include "editor/store/console_log.h"

namespace ambervane_editor {

// Runs one import and reports it: the result's notes reach the console whether or not it
// succeeded, and an error ends the work there. On success the project is marked as changed,
// warnings and a closing line are logged, and the assets script is rewritten before the new row is
// revealed and selected.
void Browser_ImportFile(State& s, const std::string& path) {
  AssetImportResult r = Project_ImportAsset(s.project, path);
  for (std::string& note : r.notes) logLine(s, LogLevel::Info, std::move(note));
  if (!r.error.empty()) {
    logLine(s, LogLevel::Error, "Import failed: " + r.error);
    return;
  }
  s.changedOutsideHistory = true;
  if (r.yarn) {
    for (const std::string& w : r.warnings) logLine(s, LogLevel::Warning, "Yarn: " + w, true);
    std::string_view name = path;
    if (size_t slash = name.rfind('/'); slash != std::string_view::npos) name = name.substr(slash + 1);
    logLine(s, LogLevel::Info, "Imported " + std::string(name) + " as " + s.project.assets[size_t(r.index)].path, true);
  } else {
    // What the converter left out stands out from the import's own lines.
    if (r.dragonBones)
      for (const std::string& w : r.warnings) logLine(s, LogLevel::Warning, "DragonBones: " + w, true);
    logLine(s, LogLevel::Info,
            "Imported " + s.project.assets[size_t(r.index)].path + " (Save to keep it in the project)");
  }
  // A failed write is only a warning: the asset is already in the project, so it is still revealed
  // and selected below.
  std::string problem = Scripts_WriteAssetsFile(s.project);
  if (!problem.empty()) logLine(s, LogLevel::Warning, problem);
  Browser_RevealAsset(s, r.index);
  selectAsset(s, r.index);
  AudioPreview_Select(s, r.index);
}

}  // namespace ambervane_editor
