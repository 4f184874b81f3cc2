// The prompt before an export writes outside the project folder.
#include "editor/play/update/export_prompt.h"

#include <fmt/format.h>

#include "editor/build_run/export_destination.h"
#include "editor/store/console_log.h"

namespace ambervane_editor {

namespace {

// An export request passes through two calls that share s.exporting. Asking fills the list of
// unconfirmed outside destinations and parks the requested target set; answering empties both and,
// on a yes, records each destination and hands the parked set back to be exported. The prompt's
// text is built from the same list, so it has to be read between the two calls.
std::string displayName(ExportTarget t) { return std::string(EXPORT_TARGETS[int(t)].name); }

bool requested(ExportTargetSet targets, int t) { return (targets & (ExportTargetSet(1) << t)) != 0; }

void keep(State& s, const ExportDestination& d) {
  if (std::string e = Export_ConfirmDestination(s.project.folder, d); !e.empty())
    logLine(s, LogLevel::Warning, fmt::format("Couldn't remember that {} was confirmed: {}", d.path, e));
}

}  // namespace

bool ExportPrompt_Ask(State& s, ExportTargetSet targets) {
  ExportRunState& r = s.exporting;
  // Both fields are reset first, so a new request replaces an unanswered one instead of adding to
  // its list.
  r.asking.clear();
  r.askingTargets = 0;
  for (int t = 0; t < kExportTargetCount; ++t) {
    if (!requested(targets, t)) continue;
    ExportTarget target = ExportTarget(t);
    for (ExportDestination& d :
         Export_OutsideDestinations(s.project.folder, target, s.project.exports[size_t(t)], false))
      if (!Export_DestinationConfirmed(s.project.folder, d)) r.asking.push_back({target, std::move(d)});
  }
  if (r.asking.empty()) return false;
  // The whole request is parked, not just the targets that need asking: with bits 0 and 2 set and
  // only target 2 unconfirmed, a yes returns 5 and a no drops both.
  r.askingTargets = targets;
  return true;
}

ExportTargetSet ExportPrompt_Answer(State& s, bool exportThere) {
  ExportRunState& r = s.exporting;
  ExportTargetSet targets = r.askingTargets;
  // Taking the list out before acting makes a repeated answer find it empty and return 0.
  std::vector<ExportAsk> asked = std::move(r.asking);
  r.asking.clear();
  r.askingTargets = 0;
  if (asked.empty()) return 0;
  if (!exportThere) {
    logLine(s, LogLevel::Info, "Export cancelled: nothing was written");
    return 0;
  }
  for (const ExportAsk& a : asked) keep(s, a.where);
  return targets;
}

std::vector<std::string> ExportPrompt_Lines(const State& s) {
  std::vector<std::string> lines;
  for (const ExportAsk& a : s.exporting.asking) {
    std::string line = fmt::format("{}: {}", displayName(a.target), a.where.path);
    if (a.where.resolved != a.where.path) line += fmt::format(" (leads to {})", a.where.resolved);
    lines.push_back(std::move(line));
  }
  lines.push_back(fmt::format(
      "The project's export settings name {} outside its folder {}. Exporting writes the game there and replaces "
      "files of the same names. Export There remembers your answer for this project and folder.",
      s.exporting.asking.size() == 1 ? "this destination" : "these destinations",
      Export_AbsolutePath(s.project.folder)));
  return lines;
}

}  // namespace ambervane_editor
