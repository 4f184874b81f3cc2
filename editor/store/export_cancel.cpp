// Cancelling the export.
#include "editor/store/export_cancel.h"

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
  while (!line.empty() && line.back() == '\r') line.pop_back();
  s.output.push_back({LogLevel::Info, std::move(line)});
}

void Export_Cancel(State& s) {
  if (ExportRun_Stop(s.exporting, [&](std::string l) { Export_OutputLine(s, std::move(l)); }))
    logLine(s, LogLevel::Info, "Export cancelled");
}

}  // namespace ambervane_editor
