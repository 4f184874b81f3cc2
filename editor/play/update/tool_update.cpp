// The Play tool's records: the Live tab, the menu of the running game's
// nodes, the game the session plays, exports and stops (with the question
// before an export writes outside the project), its Pause, Stop and Build
// Scripts actions, and the scripts built again for another project.
#include "editor/play/update/export_prompt.h"
#include "editor/play/update/export_runner.h"
#include "editor/play/update/play_session.h"
#include "editor/session/session.h"
#include "editor/store/tool_updates.h"

namespace ambervane_editor::play_tool {

namespace {

constexpr GraphKind kMenuGraphs[] = {GraphKind::Live_Node};

constexpr ToolGame kGame{
    .play = Play_Start,
    .stop = Play_Stop,
    .exportTargets = ExportRun_Queue,
    .exportAsk = ExportPrompt_Ask,
    .exportAnswered = ExportPrompt_Answer,
    .exportStepDone = ExportRun_FileStepDone,
};

bool action(State& s, Action a, Command* out) {
  switch (a) {
    case Action::Pause: Play_Pause(s); return true;
    case Action::Stop: Play_Stop(s); return true;
    case Action::Build_Scripts:
      // Files renamed, added or removed outside since the last look are
      // seen before the build, so its catalog matches the files listed.
      Scripts_Refresh(s);
      *out = Play_BuildScripts(s);
      return true;
    default: return false;
  }
}

// Another project's scripts are built once more; a build that failed (no
// compiler, say) is not tried again by itself for the same folder read
// again (it keeps its catalog): it would only say the same again.
void projectOpened(State& s) {
  if (s.scriptCatalog.status != ScriptCatalogStatus::Failed) Play_ProjectOpened(s);
}

}  // namespace

extern const ToolUpdate kToolUpdate;
constinit const ToolUpdate kToolUpdate{
    .tab = BottomTab::Live,
    .menuGraphs = kMenuGraphs,
    .projectOpened = projectOpened,
    .action = action,
    .game = &kGame,
};

}  // namespace ambervane_editor::play_tool
