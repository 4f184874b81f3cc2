// The viewport's messages as the update loop applies them: camera, drags and
// the 30 Hz tick.
#pragma once

#include "editor/store/update.h"

namespace ambervane_editor {

// The command that delivers the next Viewport_Tick on a fixed 33,333,333 ns
// grid of the raw monotonic clock (re-anchored after a late tick); with
// `changeNs` (a time of the same clock) later than the grid's next tick, at
// that time instead, re-anchoring the grid there.
Command nextViewportTick(ViewportState& v, int64_t nowNs, int64_t changeNs = -1);

// The viewport's tick at `nowNs`, the preview's next change known to be at
// `changeNs`: the picture is due, so the tick counts (the preview renders
// it) and the next one is asked for; or the last render found the change
// still ahead (the tick that came a grid step after a change, before the
// render told the next one), so it waits for that time, drawing nothing.
Command Viewport_TickAt(ViewportState& v, int64_t nowNs, int64_t changeNs);

// Raw monotonic clock in nanoseconds.
int64_t Viewport_NowNs();

}  // namespace ambervane_editor
