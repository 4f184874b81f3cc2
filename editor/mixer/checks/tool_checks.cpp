// The Mixer tool's UI-script checks: the bus the inspector shows and what
// its meters show.
#include <fmt/format.h>

#include "editor/mixer/view/mixer_widgets.h"
#include "editor/script_driver/script_render.h"
#include "editor/script_driver/tool_checks.h"

namespace ambervane_editor::mixer_tool {

namespace {

constexpr CheckRow kChecks[] = {
    {"bus_selection", "bus_selection INDEX", "The bus the Mixer tab selected (-1: none).",
     [](const CheckCtx& c) { return Check_Exact(c, std::to_string(c.s.mixer.bus)); }},
    // "KEY sounding|silent": a Mixer tab meter shows a level above -50 dB:
    // the level its bars were painted at in the last frame (a meter not
    // painted shows none).
    {"meter", "meter KEY sounding|silent", "Whether the meter KEY was painted above -50 dB last frame.",
     [](const CheckCtx& c) {
       std::vector<std::string> w = Check_Words(c.expected);
       if (w.size() < 2) return Check_Fail("expected a meter's key and sounding or silent");
       const orvel::Paint_Log* log = Script_LastPaint();
       float db = -100;
       const bool painted = log && Meter_Painted(*log, w[0], &db);
       std::string v = db > -50 ? "sounding" : "silent";
       const std::string how = !log ? "no frame painted yet" : !painted ? "not painted" : fmt::format("{:.1f} dB", db);
       return Outcome{fmt::format("{} ({})", v, how), v == Check_Join(w, 1)};
     }},
};

}  // namespace

extern const ToolChecks kToolChecks;
constinit const ToolChecks kToolChecks{.title = "The Mixer tab", .checks = kChecks};

}  // namespace ambervane_editor::mixer_tool
