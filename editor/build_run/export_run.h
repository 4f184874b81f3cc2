// The running part of an export inside the editor: the queued jobs (one per
// target, each with its input and plan), the command that runs now with the
// pipe carrying its output, and stopping it all. The editor's update drives
// it on ticks (editor/export_run); this part owns the process and the pipe.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/build_run/export_destination.h"
#include "editor/build_run/export_plan.h"

namespace ambervane_editor {

struct ExportJob {
  ExportInput input;
  ExportPlan plan;
  size_t step = 0;
};

// A destination outside the project folder that a requested export would
// write to, and the target whose it is.
struct ExportAsk {
  ExportTarget target = ExportTarget::Linux_x64;
  ExportDestination where;
};

// How a target's last export ended, as the Export tab shows it beside its
// Export button: empty while none ended since the project opened.
struct ExportOutcome {
  bool failed = false;
  std::string text;  // where the game is, or why it failed (with the step)
};

struct ExportRunState {
  std::vector<std::shared_ptr<ExportJob>> jobs;  // the first one runs
  std::array<ExportOutcome, kExportTargetCount> outcomes;
  bool waiting = false;          // queued behind a build of the player
  bool waitingForFiles = false;  // queued behind a cancelled export's file step
  bool running = false;          // a Run step's command runs
  // A file step (copy, pack, archive) runs on a worker thread, and the
  // serial its result must carry to count: unique in the process, so a
  // result of a cancelled export, or of another project's, is dropped.
  // The serials of the threads started here that have not yet reported,
  // a cancelled export's included: they may still write into its folder.
  bool fileStep = false;
  int64_t fileStepSerial = 0;
  std::vector<int64_t> fileStepsWriting;
  pid_t pid = -1;        // it leads its own process group
  int pipe = -1;         // read end: its standard output and error
  std::string pending;   // read, not yet a whole line
  std::string captured;  // the lines of a step with capture on
  int64_t succeeded = 0, failed = 0;
  // An export waiting for the user to confirm destinations outside the
  // project folder (the prompt is open while `asking` is not empty): the
  // targets requested, and what the prompt names.
  ExportTargetSet askingTargets = 0;
  std::vector<ExportAsk> asking;
};

// Starts argv in `dir` (empty: the editor's folder) in a process group of
// its own, its standard output and error on one non-blocking pipe; the
// empty text, or why it could not start.
std::string ExportRun_Spawn(ExportRunState& r, const std::vector<std::string>& argv, const std::string& dir);
// Reads what the pipe holds now, in reads of at most 4096 bytes (never
// waiting), and hands out every whole line; with `final`, the rest too.
void ExportRun_Drain(ExportRunState& r, bool final, const std::function<void(std::string)>& line);
// Whether the command still runs; when it ended, `exitCode` holds its code
// (128 + signal for a signal). False with `error` when it can't be polled.
struct ExportPoll {
  bool ended = false;
  int exitCode = 0;
  std::string error;
};
ExportPoll ExportRun_Poll(ExportRunState& r);
// Closes the pipe and forgets the process (after it ended).
void ExportRun_Close(ExportRunState& r);
// Kills the running command's whole process group, waits for it, drops
// every job and any question about destinations; true when there was an
// export to stop.
bool ExportRun_Stop(ExportRunState& r, const std::function<void(std::string)>& line);

}  // namespace ambervane_editor
