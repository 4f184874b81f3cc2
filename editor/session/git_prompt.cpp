// The Git tab's messages that the editor core answers while the Git
// integration is not built: the discard prompt's pending path. Everything
// else of the family says on the console that it is not built yet.
#include "editor/store/console_log.h"
#include "editor/store/tool_handlers.h"

namespace ambervane_editor {

namespace {

constexpr GitOp kGitDiscard = GitOp(11);

}  // namespace

bool Git_Update(State& s, const Msg& m, Command&) {
  if (const auto* x = Msg_Get<Git_Discard_Asked>(m)) {
    s.gitDiscardPath = x->value;  // empty: the prompt closes
    return true;
  }
  if (const auto* x = Msg_Get<Git_Op_Requested>(m); x && x->op == kGitDiscard) {
    // The prompt closes whatever becomes of the job; nothing is thrown away.
    s.gitDiscardPath.clear();
    return Tool_NotBuilt(s, m, "Discarding changes (Git)");
  }
  return Tool_NotBuilt(s, m, "The Git tab");
}

}  // namespace ambervane_editor
