// The export runner: queueing, advancing through the steps, ticks, failure
// and cancelling.
#include "editor/play/update/export_runner.h"

#include <fmt/format.h>

#include <algorithm>

#include "editor/build_run/export_steps.h"
#include "editor/build_run/toolchain.h"
#include "editor/store/console_log.h"
#include "editor/store/export_cancel.h"
#include "editor/store/project_trust.h"
#include "orvel/services/thread_jobs.h"

namespace ambervane_editor {

namespace {

constexpr double kTickSeconds = 0.1;

std::string displayName(ExportTarget t) { return std::string(EXPORT_TARGETS[int(t)].name); }

void outputLine(State& s, LogLevel level, std::string text) { s.output.push_back({level, std::move(text)}); }

Command tickLater() { return orvel::cmd_delay(Msg_Make(Export_Tick{}), kTickSeconds); }

void failJob(State& s, const std::string& message) {
  ExportRunState& r = s.exporting;
  if (r.jobs.empty()) return;
  const ExportJob& job = *r.jobs.front();
  logLine(s, LogLevel::Error, fmt::format("Export {}: {}", displayName(job.plan.target), message));
  const std::string_view step =
      job.step < job.plan.steps.size() ? std::string_view(job.plan.steps[job.step].label) : "";
  r.outcomes[size_t(job.plan.target)] = {true, step.empty() ? message : fmt::format("{}: {}", step, message)};
  ++r.failed;
  r.jobs.erase(r.jobs.begin());
}

// A file step and what it needs, copied for its worker thread, which
// touches nothing else: its lines come back in its message.
struct FileStepJob {
  ExportStep step;
  std::string captured;
  int64_t serial = 0;
};

// The last file step's serial handed out.
int64_t g_lastFileStepSerial = 0;

Msg fileStepWork(FileStepJob job) {
  std::vector<std::string> lines;
  std::string error = Export_RunFileStep(job.step, job.captured, [&](const std::string& l) { lines.push_back(l); });
  return Msg_Make(Export_File_Step_Done{job.serial, std::move(error), std::move(lines)});
}

void drain(State& s, bool final) {
  ExportRun_Drain(s.exporting, final, [&](std::string l) { Export_OutputLine(s, std::move(l)); });
}

Command advance(State& s) {
  ExportRunState& r = s.exporting;
  while (!r.jobs.empty()) {
    ExportJob& job = *r.jobs.front();
    std::string name = displayName(job.plan.target);
    if (job.step >= job.plan.steps.size()) {
      std::string where = job.plan.archive.empty() ? job.plan.outputDir
                                                   : fmt::format("{} (and {})", job.plan.outputDir, job.plan.archive);
      logLine(s, LogLevel::Info, fmt::format("Exported {} to {}", name, where));
      r.outcomes[size_t(job.plan.target)] = {false, where};
      ++r.succeeded;
      r.jobs.erase(r.jobs.begin());
      continue;
    }
    const ExportStep& step = job.plan.steps[job.step];
    // A file step copies the atlases' files: it waits for the ones being
    // packed (packings wait for the step in turn).
    if (step.kind != ExportStepKind::Run && !s.atlas.packing.empty()) {
      if (!r.waitingForFiles) outputLine(s, LogLevel::Info, "Export: waiting for the atlases being packed");
      r.waitingForFiles = true;
      return tickLater();
    }
    outputLine(s, LogLevel::Info, fmt::format("[{}] {}", name, step.label));
    if (step.kind != ExportStepKind::Run) {
      r.fileStep = true;
      r.fileStepSerial = ++g_lastFileStepSerial;
      r.fileStepsWriting.push_back(r.fileStepSerial);
      return orvel::cmd_thread<Msg, FileStepJob>(FileStepJob{step, r.captured, r.fileStepSerial}, fileStepWork);
    }
    std::string joined;
    for (const std::string& a : step.argv) joined += (joined.empty() ? "" : " ") + a;
    outputLine(s, LogLevel::Info, "$ " + joined);
    std::string program = step.argv.empty() ? std::string() : step.argv[0];
    if (std::string e = ExportRun_Spawn(r, step.argv, step.dir); !e.empty()) {
      outputLine(s, LogLevel::Error, e);
      failJob(s, "couldn't start " + program);
      continue;
    }
    r.captured.clear();
    return tickLater();
  }
  outputLine(s, r.failed > 0 ? LogLevel::Warning : LogLevel::Info,
             fmt::format("Export finished: {} succeeded, {} failed", r.succeeded, r.failed));
  return {};
}

void showOutput(State& s) {
  s.layout.bottomPanelOpen = true;
  s.layout.bottomTab = BottomTab::Output;
}

// Files the export would copy or write into are still being written by a
// worker of another job.
bool filesBeingWritten(const State& s) {
  const ExportRunState& r = s.exporting;
  return (!r.fileStep && !r.fileStepsWriting.empty()) || s.fontAtlases.making > 0 || !s.atlas.packing.empty();
}

// What the export says it waits for, the first time it waits.
const char* waitingFor(const State& s) {
  if (!s.exporting.fileStepsWriting.empty())
    return "Export: waiting for the cancelled export to finish writing its files";
  if (s.fontAtlases.making > 0) return "Export: waiting for the fonts' MSDF atlases";
  return "Export: waiting for the atlases being packed";
}

// The queued jobs' first steps. A build of the player writes to the Output
// tab too, so while one runs the export waits for it on its ticks.
Command begin(State& s) {
  ExportRunState& r = s.exporting;
  // A cancelled export's file step can't be stopped and may write into the
  // same folder, and a font's MSDF atlas being made or an atlas being packed
  // is a file the export copies: the export waits for them.
  const bool wasWaiting = r.waitingForFiles;
  r.waitingForFiles = filesBeingWritten(s);
  if (r.waitingForFiles) {
    if (!wasWaiting) outputLine(s, LogLevel::Info, waitingFor(s));
    return tickLater();
  }
  s.exporting.waiting = Play_BuildingPlayer(s.play);
  return s.exporting.waiting ? tickLater() : advance(s);
}

}  // namespace

Command ExportRun_Queue(State& s, ExportTargetSet targets) {
  ExportRunState& r = s.exporting;
  r.succeeded = r.failed = 0;
  bool needsEmscripten = false;
  for (int t = 0; t < kExportTargetCount; ++t) {
    if (!(targets & (ExportTargetSet(1) << t))) continue;
    ExportTarget target = ExportTarget(t);
    auto job = std::make_shared<ExportJob>();
    job->input = Export_Input(s.project, target, s.settings.odin_path.view());
    std::string error;
    job->plan = Export_Plan(job->input, &error);
    if (error.empty() && job->input.odin.empty() && (job->input.hasScripts || job->input.prebuiltPlayer.empty()))
      error = "No Odin compiler to build the game with: install one in Settings > Toolchain";
    // The scripts are compiled into the exported game: not before the user
    // trusts the project (the question opens; export again after it).
    if (error.empty() && job->input.hasScripts && !ProjectTrust_Allows(s, TrustFor::Export))
      error =
          "this project's scripts are built only once you trust the project: answer the question, then export "
          "again";
    if (error.empty() && target == ExportTarget::Web) {
      if (!Toolchain_EmsdkDir().found || !Toolchain_SDLMixerDir().found) {
        s.toolchain.exportAfterEmscripten = true;
        needsEmscripten = true;
        continue;
      }
      if (job->input.webMixerScript.empty())
        error =
            "The web export needs tools/build_web_mixer.sh, which this editor doesn't have (releases ship it "
            "next to the editor)";
    }
    if (!error.empty()) {
      logLine(s, LogLevel::Error, fmt::format("Export {}: {}", displayName(target), error));
      r.outcomes[size_t(target)] = {true, error};
      ++r.failed;
      continue;
    }
    r.outcomes[size_t(target)] = {};
    r.jobs.push_back(std::move(job));
  }
  // The Output tab is the export's from here on, unless a build of the
  // player still writes to it: its lines then stay until the export begins.
  if (r.jobs.empty() || !Play_BuildingPlayer(s.play))
    s.output.clear();
  else
    logLine(s, LogLevel::Info, "Export: waiting for the player build to finish");
  if (needsEmscripten) {
    logLine(s, LogLevel::Info, "The web export needs Emscripten: installing it first (the export runs after)");
    Command install = orvel::cmd_msg(Msg_Make(Toolchain_Emscripten_Requested{}));
    return r.jobs.empty() ? install : orvel::cmd_batch(install, begin(s));
  }
  // Nothing queued: every target failed before a step, and the Console
  // says why. The bottom panel stays where the user has it.
  if (r.jobs.empty()) return {};
  showOutput(s);
  return begin(s);
}

Command ExportRun_Tick(State& s) {
  ExportRunState& r = s.exporting;
  if (r.waitingForFiles) return filesBeingWritten(s) ? tickLater() : begin(s);
  if (r.waiting) {
    if (Play_BuildingPlayer(s.play)) return tickLater();
    if (s.playerBuildFailed) {
      // The build failed and its errors are in the Output tab, where its
      // message sends the user: the export, which would build the same
      // scripts, does not start and leaves them there.
      r.waiting = false;
      while (!r.jobs.empty())
        failJob(s, "not started: the player build it waited for failed, and its lines stay in the Output tab");
      showOutput(s);
      return {};
    }
    s.output.clear();
    showOutput(s);
    return begin(s);
  }
  if (!r.running) return {};
  drain(s, false);
  ExportPoll p = ExportRun_Poll(r);
  if (!p.ended) return tickLater();
  drain(s, true);
  ExportRun_Close(r);
  if (r.jobs.empty()) return advance(s);
  ExportJob& job = *r.jobs.front();
  const ExportStep& step = job.plan.steps[job.step];
  if (!p.error.empty())
    failJob(s, fmt::format("lost track of {}: {}", step.argv.empty() ? "" : step.argv[0], p.error));
  else if (p.exitCode != 0)
    failJob(s, fmt::format("{} failed (exit code {}). See the Output tab", step.label, p.exitCode));
  else
    ++job.step;
  return advance(s);
}

Command ExportRun_FileStepDone(State& s, const Export_File_Step_Done& d) {
  ExportRunState& r = s.exporting;
  std::erase(r.fileStepsWriting, d.serial);
  if (r.waitingForFiles) return {};  // the next tick begins the export that waits
  if (!r.fileStep || d.serial != r.fileStepSerial || r.jobs.empty()) return {};
  r.fileStep = false;
  for (const std::string& l : d.lines) outputLine(s, LogLevel::Info, l);
  if (d.error.empty())
    ++r.jobs.front()->step;
  else
    failJob(s, d.error);
  return advance(s);
}

}  // namespace ambervane_editor
