// The Timeline tab: the clip bar, the transport and track bar, the tracks
// canvas (ruler, rows, keys, playhead) with its pointer handling, and the
// editors of the selected track and key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "orvel/core/ctx.h"
#include "orvel/core/types.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

orvel::View TimelinePanel(orvel::Ctx<Msg>* ctx, const State& s);

// The width of the tracks canvas last built; the test driver reads it.
extern float timelineCanvasWidth;

// The canvas's widget key.
inline constexpr std::string_view kTimelineCanvasKey = "timeline-canvas";

// "Events" for the event track, else the node path ("(parent)" for "." or
// empty) and the property's label.
std::string Timeline_TrackName(const ambervane::AnimatorTrackData& track);
// t unchanged when free, else rounded to the nearest 0.05 s.
float Timeline_SnapTime(bool free, float t);

// The tracks canvas's geometry for a canvas at `r` and a clip of `length`.
struct TimelineGeometry {
  orvel::Rect r;
  float length = 0;
  float label() const;  // label column width
  float area() const;   // time area width
  float xOf(float t) const;
  float timeAt(float x) const;
  // The track under a height, -1 off the rows.
  int64_t trackAt(float y, int64_t tracks) const;
};

// One track row of the canvas and the painter's record.
struct TimelineTrackRow {
  std::string label;
  std::vector<float> keys;
  int64_t selectedKey = -1;
  bool event = false, missing = false;
};
struct TimelineCanvasData {
  std::vector<TimelineTrackRow> rows;
  int64_t selectedTrack = -1;
  float length = 0, playhead = 0, width = 0;
  orvel::Color fg, muted, primary, surface, border, warning;
  orvel::Color playheadColor{1.0f, 0.35f, 0.30f, 1.0f};
  float small = 11;
};
void Timeline_PaintCanvas(TimelineCanvasData* d, const orvel::Canvas_Painter& p);
// Shortens a label to the characters that fit the label column.
std::string Timeline_FitLabel(std::string_view label, float column, float small);

}  // namespace ambervane_editor
