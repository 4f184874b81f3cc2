// Cancelling the export.
#include "editor/store/export_cancel.h"

#include "editor/store/console_log.h"

namespace ambervane_editor {

void Export_Cancel(State& s) {
  ExportRunState& r = s.exporting;
  bool capture = false;
  if (!r.jobs.empty()) {
    const ExportJob& j = *r.jobs.front();
    capture = j.step < j.plan.steps.size() && j.plan.steps[j.step].capture;
  }
  auto line = [&](std::string l) {
    if (capture) {
      r.captured += l + "\n";
      return;
    }
    while (!l.empty() && l.back() == '\r') l.pop_back();
    s.output.push_back({LogLevel::Info, std::move(l)});
  };
  if (ExportRun_Stop(r, line)) logLine(s, LogLevel::Info, "Export cancelled");
}

}  // namespace ambervane_editor
