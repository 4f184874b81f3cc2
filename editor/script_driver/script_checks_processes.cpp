// Script checks on the editor's child processes and on the project's
// trust.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include <fmt/format.h>

#include "base/whole_file.h"
#include "editor/store/project_trust.h"
#include "editor/script_driver/script_check_kit.h"
#include "editor/script_driver/script_input.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace {

// "child_processes NAMES": the editor's processes below it, by program
// name in name order ("none" without any), from the process list.
Outcome childProcesses(const CheckCtx& c) {
  std::map<pid_t, std::vector<std::pair<pid_t, std::string>>> below;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
    std::string name = e.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string stat;
    if (!ambervane::File_ReadWhole(e.path().string() + "/stat", stat, 1 << 16)) continue;
    // "PID (COMM) STATE PPID ...": the name may hold spaces and ")".
    size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) != 2) continue;
    below[pid_t(ppid)].push_back({pid_t(std::atoi(name.c_str())), stat.substr(open + 1, close - open - 1)});
  }
  std::vector<std::string> names;
  std::vector<pid_t> todo = {getpid()};
  while (!todo.empty()) {
    pid_t p = todo.back();
    todo.pop_back();
    for (const auto& [child, comm] : below[p]) {
      names.push_back(comm);
      todo.push_back(child);
    }
  }
  std::sort(names.begin(), names.end());
  std::string v;
  for (const std::string& n : names) v += (v.empty() ? "" : ", ") + n;
  return Check_Exact(c, v.empty() ? std::string("none") : v);
}

// "project_trust VALUE": trusted, untrusted, refused or "no code".
Outcome projectTrust(const CheckCtx& c) {
  switch (ProjectTrust_Check(c.s.project.folder).verdict) {
    case TrustVerdict::Trusted: return Check_Exact(c, "trusted");
    case TrustVerdict::Untrusted: return Check_Exact(c, "untrusted");
    case TrustVerdict::Refused: return Check_Exact(c, "refused");
    case TrustVerdict::No_Code: break;
  }
  return Check_Exact(c, "no code");
}

const CheckRow kProcessChecks[] = {
    {"child_processes", "child_processes NAME, NAME, ...|none",
     "The editor's processes below it, by program name in name order.", childProcesses},
    {"project_trust", "project_trust trusted|untrusted|refused|no code", "The open project's trust.", projectTrust},
};

}  // namespace

std::span<const CheckRow> Script_ProcessChecks() { return kProcessChecks; }

}  // namespace ambervane_editor
