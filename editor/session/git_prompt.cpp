// The Git tab's messages that the editor core answers while the Git
// integration is not built: the discard prompt's pending path. Everything
// else of the family says on the console that it is not built yet.
#include "editor/store/console_log.h"
#include "editor/store/tool_handlers.h"

namespace ambervane_editor {

namespace {

constexpr GitOp kGitDiscard = GitOp(11);

}  // namespace

void Git_Update(State& s, const GitFamily& m) {
  auto notBuilt = [&](const auto& x) { Tool_NotBuilt(s, x, kGitWhat); };
  Msg_Visit<void>(m, overloaded{
                         [&](const Git_Discard_Asked& x) {
                           s.git.discardPath = x.value;  // empty: the prompt closes
                         },
                         [&](const Git_Op_Requested& x) {
                           if (x.op != kGitDiscard) return notBuilt(x);
                           // The prompt closes whatever becomes of the job; nothing is thrown away.
                           s.git.discardPath.clear();
                           Tool_NotBuilt(s, x, "Discarding changes in the Git tab");
                         },
                         [&](const Git_Refresh_Requested& x) { notBuilt(x); },
                         [&](const Git_Snapshot_Read& x) { notBuilt(x); },
                         [&](const Git_Op_Finished& x) { notBuilt(x); },
                         [&](const Git_Message_Changed& x) { notBuilt(x); },
                         [&](const Git_Diff_Requested& x) { notBuilt(x); },
                         [&](const Git_Diff_Read& x) { notBuilt(x); },
                         [&](const Git_New_Branch_Changed& x) { notBuilt(x); },
                         [&](const Git_Remote_URL_Changed& x) { notBuilt(x); },
                     });
}

}  // namespace ambervane_editor
