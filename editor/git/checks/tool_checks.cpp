// The Git tool's UI-script checks (the repository as the tab knows it, its
// dialogs, its diff pane) and commands: git run in the project folder as a
// user would in a terminal, and the messages of its operations.
#include <algorithm>

#include "editor/assets/tool_process.h"
#include "editor/git/model/git_snapshot.h"
#include "editor/script_driver/tool_checks.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor::git_tool {

namespace {

std::string count(size_t n) { return std::to_string(n); }

const char* gitAvailability(GitAvailability a) {
  switch (a) {
    case GitAvailability::Missing: return "Missing";
    case GitAvailability::Not_Repo: return "Not_Repo";
    case GitAvailability::Repo: return "Repo";
    case GitAvailability::Broken: return "Broken";
    default: return "Unknown";
  }
}

constexpr CheckRow kChecks[] = {
    {"git_discard_dialog", "git_discard_dialog open|closed", "The Git tab's prompt before discarding a file's changes.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(!c.s.git.discardPath.empty())); }},
    {"git_switch_dialog", "git_switch_dialog open|closed", "The Git tab's prompt before switching branches.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(!c.s.git.switchAsk.empty())); }},
    {"git_identity_dialog", "git_identity_dialog open|closed",
     "The Git tab's prompt for the name and e-mail address a commit records.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(c.s.git.identityAsk)); }},
    {"git", "git busy|idle", "Whether the Git tab runs an operation, reads the repository or waits to.",
     [](const CheckCtx& c) {
       const GitState& g = c.s.git;
       return Check_Exact(c, g.busy || g.reading || g.refreshWanted ? "busy" : "idle");
     }},
    {"git_state", "git_state Missing|Not_Repo|Repo|Broken|Unknown",
     "What the Git tab found: no git, no repository, a repository, a broken one.",
     [](const CheckCtx& c) { return Check_Exact(c, gitAvailability(Git_Snapshot(c.s.git).availability)); }},
    {"git_branch", "git_branch NAME", "The repository's branch.",
     [](const CheckCtx& c) { return Check_Exact(c, Git_Snapshot(c.s.git).branch); }},
    {"git_changes", "git_changes N", "How many changed files the Git tab lists.",
     [](const CheckCtx& c) { return Check_Exact(c, count(Git_Snapshot(c.s.git).changes.size())); }},
    {"git_staged", "git_staged N", "How many of them are staged.",
     [](const CheckCtx& c) {
       const GitSnapshot& g = Git_Snapshot(c.s.git);
       return Check_Exact(c, count(size_t(std::count_if(g.changes.begin(), g.changes.end(), GitChange_Staged))));
     }},
    {"git_commits", "git_commits N", "How many commits the Git tab's log shows.",
     [](const CheckCtx& c) { return Check_Exact(c, count(Git_Snapshot(c.s.git).log.size())); }},
    {"git_last_commit", "git_last_commit SUBJECT|none", "The newest commit's subject.",
     [](const CheckCtx& c) {
       const GitSnapshot& g = Git_Snapshot(c.s.git);
       return Check_Exact(c, g.log.empty() ? std::string("none") : g.log[0].subject);
     }},
    {"git_diff", "git_diff PATH|none", "The file whose diff the Git tab shows.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OrNone(c.s.git.diffPath)); }},
    {"git_diff_contains", "git_diff_contains TEXT", "Passes when the shown diff holds TEXT.",
     [](const CheckCtx& c) -> Outcome {
       if (c.s.git.diffText.find(c.expected) != std::string::npos) return {std::string(c.expected), true};
       return {"(not in the diff)", false};
     }},
};

// "outside_git ARGS...": git run in the project folder with the line's
// words (no shell), as the user would run it in a terminal while the editor
// has the project open: a commit, checkout or stage the editor did not make.
bool outsideGit(const State& s, orvel::Ctx<Msg>*, const ScriptLine& l) {
  if (s.project.folder.empty()) return Script_LineFailed(l.line + ": no project is open");
  std::vector<std::string> argv{"git", "-C", s.project.folder};
  ambervane::Text_ForEachField(l.argText, [&](std::string_view w) { argv.emplace_back(w); });
  ToolProcessResult r = ToolProcess_Run(argv, 30000);
  if (!r.started) return Script_LineFailed(l.line + ": git is missing");
  if (!r.exited || r.code != 0) return Script_LineFailed(l.line + ": " + ToolProcess_Trim(r.err + r.out));
  return Script_LineOk(l);
}

constexpr ToolCommandRow kCommands[] = {{"outside_git", outsideGit}};

// A git operation that went well, by its name, as its job reports it when
// it ends: what follows it, without waiting for git.
bool opFinished(orvel::Ctx<Msg>* ctx, const ScriptLine& l, std::string_view value) {
#define AMBERVANE_GIT_OP_FINISHED_(op, label) \
  if (value == #op) return Script_LineQueued(ctx, l, Msg_Make(Git_Op_Finished{GitOp::op, true, {}}));
  AMBERVANE_GIT_OPS(AMBERVANE_GIT_OP_FINISHED_)
#undef AMBERVANE_GIT_OP_FINISHED_
  return Script_LineFailed(l.line + ": unknown message or value");
}

bool switchBranch(orvel::Ctx<Msg>* ctx, const ScriptLine& l, std::string_view value) {
  return Script_LineQueued(ctx, l, Msg_Make(Git_Op_Requested{GitOp::Switch_Branch, std::string(value)}));
}

constexpr ScriptSendRow kSends[] = {{"Git_Op_Finished", opFinished}, {"Git_Switch_Branch", switchBranch}};

}  // namespace

extern const ToolChecks kToolChecks;
constinit const ToolChecks kToolChecks{
    .title = "The Git tab", .checks = kChecks, .commands = kCommands, .sends = kSends};

}  // namespace ambervane_editor::git_tool
