// Importing one file into the project as the browser does.
#include "editor/assets/browser_import.h"

#include "editor/assets/asset_import.h"
#include "editor/store/audio_preview.h"
#include "editor/project/assets_file.h"
#include "editor/store/browser_rows.h"
#include "editor/store/console_log.h"

namespace ambervane_editor {

void Browser_ImportFile(State& s, const std::string& path) {
  AssetImportResult r = Project_ImportAsset(s.project, path);
  for (std::string& note : r.notes) logLine(s, LogLevel::Info, std::move(note));
  if (!r.error.empty()) {
    logLine(s, LogLevel::Error, "Import failed: " + r.error);
    return;
  }
  s.changedOutsideHistory = true;
  logLine(s, LogLevel::Info,
          "Imported " + s.project.assets[size_t(r.index)].path + " (Save to keep it in the project)");
  std::string problem = Scripts_WriteAssetsFile(s.project);
  if (!problem.empty()) logLine(s, LogLevel::Warning, problem);
  Browser_RevealAsset(s, r.index);
  selectAsset(s, r.index);
  AudioPreview_Select(s, r.index);
}

}  // namespace ambervane_editor
