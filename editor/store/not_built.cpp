// The one console line of a part of the editor that is not built yet.
#include <string>

#include "editor/store/console_log.h"
#include "editor/store/tool_handlers.h"

namespace ambervane_editor {

void Tool_NotBuilt(State& s, uint16_t tag, const char* what) {
  if (!Msg_TagQuiet(tag)) logLine(s, LogLevel::Warning, std::string(what) + " is not built yet");
}

}  // namespace ambervane_editor
