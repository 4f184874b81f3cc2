// Importing files into the project as the browser does: one file at once, or
// a large choice of them a slice per frame.
#include "editor/browser/update/browser_import.h"

#include <fmt/format.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>

#include "editor/assets/asset_import.h"
#include "editor/assets/yarn_import.h"
#include "editor/store/audio_preview.h"
#include "editor/project/assets_file.h"
#include "editor/browser/update/browser_rows.h"
#include "editor/store/console_log.h"
#include "orvel/services/thread_jobs.h"

namespace ambervane_editor {

namespace {

void writeAssetsFile(State& s) {
  std::string problem = Scripts_WriteAssetsFile(s.project);
  if (!problem.empty()) logLine(s, LogLevel::Warning, problem);
}

void showAsset(State& s, int64_t index) {
  Browser_RevealAsset(s, index);
  selectAsset(s, index);
  AudioPreview_Select(s, index);
}

// The Yarn scripts converting now, by file name, in the order they began.
std::vector<std::string>& yarnRunning() {
  static std::vector<std::string> names;
  return names;
}

std::string_view fileNameOf(std::string_view path) {
  if (size_t slash = path.rfind('/'); slash != std::string_view::npos) return path.substr(slash + 1);
  return path;
}

// The lines a Yarn import says: each warning, then what it became (nothing
// when `index` is -1: the script was refused, and the warnings say where).
void yarnLines(State& s, const std::string& path, const std::vector<std::string>& warnings, int64_t index, bool quiet) {
  // Each names the script and its line ("Yarn: Once.yarn, line 12: ...").
  for (const std::string& w : warnings)
    logLine(s, LogLevel::Warning, "Yarn: " + std::string(fileNameOf(path)) + ", " + w, true);
  if (quiet || index < 0) return;
  logLine(s, LogLevel::Info,
          "Imported " + std::string(fileNameOf(path)) + " as " + s.project.assets[size_t(index)].path, true);
}

// Imports the file with its notes and errors said; the new asset's index, or
// -1 when it failed. `quiet`: no line for the success itself (a batch says
// one for all).
int64_t importOne(State& s, const std::string& path, bool quiet) {
  AssetImportResult r = Project_ImportAsset(s.project, path);
  for (std::string& note : r.notes) logLine(s, LogLevel::Info, std::move(note));
  if (!r.error.empty()) {
    if (r.yarn) yarnLines(s, path, r.warnings, -1, true);
    logLine(s, LogLevel::Error, "Import failed: " + r.error);
    return -1;
  }
  ++s.changedOutsideHistory;
  if (r.yarn) {
    yarnLines(s, path, r.warnings, r.index, quiet);
  } else {
    // What the converter left out stands out from the import's own lines.
    if (r.dragonBones)
      for (const std::string& w : r.warnings) logLine(s, LogLevel::Warning, "DragonBones: " + w, true);
    if (!quiet)
      logLine(s, LogLevel::Info,
              "Imported " + s.project.assets[size_t(r.index)].path + " (Save to keep it in the project)");
  }
  return r.index;
}

// Delivered on the next pass of the loop, after a frame: a delay of nothing.
Command nextSlice() { return orvel::cmd_delay(Msg_Make(Asset_Import_Step{}), 0.0f); }

void finishBatch(State& s) {
  ImportBatch& b = s.browser.importBatch;
  writeAssetsFile(s);
  // By its path: an asset removed meanwhile moved the ones behind it.
  for (size_t i = 0; i < s.project.assets.size(); ++i)
    if (!b.lastAsset.empty() && s.project.assets[i].path == b.lastAsset) {
      showAsset(s, int64_t(i));
      break;
    }
  if (b.failed == 0)
    logLine(s, LogLevel::Info, fmt::format("Imported {} files (Save to keep them in the project)", b.imported));
  else
    logLine(s, LogLevel::Warning,
            fmt::format("Imported {} of {} files; {} failed (Save to keep them in the project)", b.imported,
                        b.files.size(), b.failed));
  b = ImportBatch{};
}

}  // namespace

void Browser_ImportFile(State& s, const std::string& path) {
  const int64_t index = importOne(s, path, false);
  if (index < 0) return;
  writeAssetsFile(s);
  showAsset(s, index);
}

Command Browser_ImportBatch(State& s, std::vector<std::string> files) {
  ImportBatch& b = s.browser.importBatch;
  if (files.empty()) return {};
  const bool running = b.active();
  logLine(s, LogLevel::Info, fmt::format("Importing {} files...", files.size()));
  b.files.insert(b.files.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
  // A batch already running goes on at its own pace: its next slice is on
  // its way.
  if (running) return {};
  return Browser_ImportStep(s);
}

Command Browser_ImportStep(State& s) {
  ImportBatch& b = s.browser.importBatch;
  if (!b.active()) return {};
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  for (size_t taken = 0; b.active() && taken < kImportSliceFiles; ++taken) {
    if (taken > 0 && std::chrono::duration<double>(Clock::now() - start).count() >= kImportSliceSeconds) break;
    const int64_t index = importOne(s, b.files[b.next++], true);
    if (index < 0) {
      b.failed++;
      continue;
    }
    b.imported++;
    b.lastAsset = s.project.assets[size_t(index)].path;
  }
  if (b.active()) return nextSlice();
  finishBatch(s);
  return {};
}

std::string Browser_ImportProgress(const State& s) {
  const ImportBatch& b = s.browser.importBatch;
  if (b.active()) return fmt::format("Importing {} of {} files", b.next, b.files.size());
  if (!yarnRunning().empty()) return fmt::format("Converting {}...", yarnRunning().front());
  return {};
}

namespace {

struct YarnJob {
  std::string path, folder;
};

Msg yarnWork(YarnJob job) {
  YarnConverted c = Yarn_ReadAndConvert(job.path);
  return Msg_Make(Yarn_Converted{std::move(job.path), std::move(job.folder), std::move(c.problem), std::move(c.data),
                                 std::move(c.warnings)});
}

}  // namespace

Command Browser_ImportYarn(State& s, const std::string& path) {
  // What a dialogue of the project would be refused for is refused now, as
  // the import of any file is (a folder or FIFO named .yarn blocks no thread).
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    AssetImportResult r = Project_ImportAsset(s.project, path);
    if (!r.error.empty()) logLine(s, LogLevel::Error, "Import failed: " + r.error);
    return {};
  }
  yarnRunning().push_back(std::string(fileNameOf(path)));
  logLine(s, LogLevel::Info, fmt::format("Converting {}...", fileNameOf(path)));
  return orvel::cmd_thread<Msg, YarnJob>(YarnJob{path, s.project.folder}, yarnWork);
}

void Browser_YarnConverted(State& s, const Yarn_Converted& m) {
  auto& running = yarnRunning();
  if (auto it = std::find(running.begin(), running.end(), fileNameOf(m.path)); it != running.end()) running.erase(it);
  if (m.folder != s.project.folder) {
    logLine(
        s, LogLevel::Warning,
        fmt::format("{} was converted for a project that is no longer open: nothing was added", fileNameOf(m.path)));
    return;
  }
  YarnImportResult r = Yarn_AddConverted(s.project, m.path, YarnConverted{m.problem, m.data, m.warnings});
  if (!r.problem.empty()) {
    yarnLines(s, m.path, r.warnings, -1, true);
    logLine(s, LogLevel::Error, "Import failed: " + r.problem);
    return;
  }
  ++s.changedOutsideHistory;
  yarnLines(s, m.path, r.warnings, r.assetIndex, false);
  writeAssetsFile(s);
  showAsset(s, r.assetIndex);
}

}  // namespace ambervane_editor
