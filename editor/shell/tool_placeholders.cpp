// The updates of the tools that are not built yet, generated from the
// message table's PLACEHOLDER rows: each takes its family's messages and
// says so on the console, never pretending the work was done.
#include "editor/store/tool_handlers.h"

namespace ambervane_editor {

#define AMBERVANE_PLACEHOLDER_CMD(Fam, What)             \
  Command Fam##_Update(State& s, const Fam##Family& m) { \
    Tool_NotBuilt(s, Msg_TagOf(m), What);                \
    return {};                                           \
  }
#define AMBERVANE_PLACEHOLDER_NO_CMD(Fam, What) \
  void Fam##_Update(State& s, const Fam##Family& m) { Tool_NotBuilt(s, Msg_TagOf(m), What); }
#define AMBERVANE_PLACEHOLDER_TOOL(Fam, Returns, What)
#define AMBERVANE_PLACEHOLDER_NONE(Fam, Returns, What)
#define AMBERVANE_PLACEHOLDER_PLACEHOLDER(Fam, Returns, What) AMBERVANE_PLACEHOLDER_##Returns(Fam, What)
#define AMBERVANE_PLACEHOLDER_(Fam, Handler, Returns, What, Undo) AMBERVANE_PLACEHOLDER_##Handler(Fam, Returns, What)
AMBERVANE_MSG_FAMILIES(AMBERVANE_PLACEHOLDER_)
#undef AMBERVANE_PLACEHOLDER_

}  // namespace ambervane_editor
