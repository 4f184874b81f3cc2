// Cancelling the export.
#include "editor/store/export_cancel.h"

#include "base/text_lines.h"
#include "editor/build_run/output_level.h"
#include "editor/store/console_log.h"

namespace ambervane_editor {

void Export_OutputLine(State& s, std::string line) {
  ExportRunState& r = s.exporting;
  bool capture = false;
  if (!r.jobs.empty()) {
    const ExportJob& j = *r.jobs.front();
    capture = j.step < j.plan.steps.size() && j.plan.steps[j.step].capture;
  }
  if (capture) {
    r.captured += line + "\n";
    return;
  }
  // Shown like the game's own output: the level its header or an "Error"
  // in it gives, the text after a log header's date.
  ParsedLogLine p = parseLogLine(ambervane::Line_DropCR(line, true));
  Output_AppendBounded(s.output, p.level, std::string(p.text));
}

void Export_Cancel(State& s) {
  // An export waiting behind the prompt about files changed on disk goes
  // too: the prompt's answer then only saves.
  if (s.session.diskPending == SessionAction::Export) s.session.diskPending = SessionAction::None;
  s.session.exportPending = 0;
  if (ExportRun_Stop(s.exporting, [&](std::string l) { Export_OutputLine(s, std::move(l)); }))
    logLine(s, LogLevel::Info, "Export cancelled");
}

}  // namespace ambervane_editor
