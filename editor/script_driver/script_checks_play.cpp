// Script checks on the play session and the Live tab: what the play child
// is, whether its process group is gone after Stop, and what the running
// game reported.
#include <signal.h>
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

// The last play group seen, so a check after Stop can ask whether any of
// its processes is still alive.
pid_t g_lastGroup = 0;

const char* outputName(OutputMode m) {
  switch (m) {
    case OutputMode::None: return "None";
    case OutputMode::Build: return "Build";
    case OutputMode::Describe: return "Describe";
    case OutputMode::Game: return "Game";
  }
  return "None";
}

// "play_child NAME": None, Build, Describe or Game.
Outcome playChild(const CheckCtx& c) {
  if (c.s.play.process.pid > 0) g_lastGroup = c.s.play.process.pid;
  return Check_Exact(c, outputName(c.s.play.output));
}

// "play_group running|gone": whether any process of the last play child's
// group is alive.
Outcome playGroup(const CheckCtx& c) {
  if (c.s.play.process.pid > 0) g_lastGroup = c.s.play.process.pid;
  if (g_lastGroup <= 0) return Check_Exact(c, "gone");
  bool alive = Child_GroupAlive(g_lastGroup);
  return Check_Exact(c, alive ? "running" : "gone");
}

// "live FIELD VALUE": connected, paused (true/false), nodes, properties
// (counts), selected (whether a live node is selected, or the selected node's
// id), prop NAME (a live property's value, "(none)"), scene, has_frames.
// Every field but prop and value also takes "> N": greater than N, with
// true and false read as 0.
Outcome live(const CheckCtx& c) {
  const LiveState& l = c.s.live;
  auto [field, rest] = Check_FieldAndValue(c.expected);
  if (field == "prop" || field == "value") {
    auto [name, want] = Check_FieldAndValue(rest);
    std::string v = "(none)";
    for (const LiveProperty& p : l.properties)
      if (p.name == name) v = p.value;
    return Check_FieldValue(want, v);
  }
  std::string v;
  if (field == "connected")
    v = Check_Bool(l.connected);
  else if (field == "paused")
    v = Check_Bool(l.paused);
  else if (field == "nodes")
    v = std::to_string(l.nodes.size());
  else if (field == "properties")
    v = std::to_string(l.properties.size());
  else if (field == "selected")
    v = rest == "true" || rest == "false" || rest.starts_with("> ") ? Check_Bool(!l.selected.empty())
                                                                    : Check_OrNone(l.selected);
  else if (field == "scene")
    v = l.scene;
  else if (field == "has_frames")
    v = Check_Bool(!l.frameTimes.empty());
  else
    return Check_Fail("unknown live field '" + field + "'");
  if (rest.starts_with("> ")) {
    int64_t n = 0, have = 0;
    if (!Script_ParseInt(ambervane::Text_Trim(rest.substr(2)), &n)) return Check_Fail("expected > and a number");
    Script_ParseInt(v, &have);
    return {v, have > n};
  }
  return Check_FieldValue(rest, v);
}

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

const CheckRow kPlayChecks[] = {
    {"child_processes", childProcesses},
    {"project_trust", projectTrust},
    {"play_child", playChild},
    {"play_group", playGroup},
    {"live", live},
};

}  // namespace

std::span<const CheckRow> Script_PlayChecks() { return kPlayChecks; }

}  // namespace ambervane_editor
