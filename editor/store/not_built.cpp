// The one console line of a part of the editor that is not built yet.
#include <string>

#include "editor/store/console_log.h"
#include "editor/store/tool_handlers.h"

namespace ambervane_editor {

namespace {

// Messages nobody clicks: periodic ticks and the results of worker jobs.
bool quiet(uint16_t tag) {
  switch (tag) {
    case 54:   // Code_Tick_Requested
    case 59:   // Code_Tick
    case 174:  // Git_Snapshot_Read
    case 176:  // Git_Op_Finished
    case 220:  // Timeline_Tick
    case 221:  // Timeline_Tick_Requested
    case 248:  // Audio_Converted
    case 263:  // Plugins_Tick
    case 345:  // Anim_Tick
    case 346:  // Anim_Tick_Requested
      return true;
  }
  return false;
}

}  // namespace

bool Tool_NotBuilt(State& s, const Msg& m, const char* what) {
  if (!quiet(m.tag))
    logLine(s, LogLevel::Warning, std::string(what) + " is not built yet (" + std::string(Msg_TagName(m.tag)) + ")");
  return true;
}

}  // namespace ambervane_editor
