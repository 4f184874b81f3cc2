// The colour ramp editor of a particle emitter: the bar with a marker per
// stop (click the strip to add a stop, press a marker to select and drag
// it) and the rows of the selected stop (add, remove, position, colour,
// alpha). Every edit leaves as the whole ramp's text.
#pragma once

#include "editor/inspector_view/kind_section.h"
#include "engine/records/scene_records.h"

namespace ambervane_editor {

void colorRampEditor(const KindSection& k, const ambervane::ColorRamp& ramp);

// The ramp with stop `moved` at position t, re-sorted stably; the moved
// stop's new index goes to *index.
ambervane::ColorRamp ColorRamp_MoveStop(const ambervane::ColorRamp& ramp, int moved, float t, int* index);
// The ramp without stop i (refused below 3 stops: returns false).
bool ColorRamp_RemoveStop(ambervane::ColorRamp& ramp, int i);

}  // namespace ambervane_editor
