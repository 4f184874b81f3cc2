// The Mixer tab's own controls: the fader law (a decibel scale from -60 dB
// to +6 dB with a unity detent), the level meter's ballistics, the texts a
// strip shows, and the fader, pan bar and meter widgets drawn on canvases.
// Their interaction state (the control being dragged, each meter's falling
// level and held peak) lives here, keyed by widget identity, outside the
// State: none of it is undoable or saved.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/store/msg.h"
#include "orvel/core/ctx.h"
#include "orvel/core/view.h"
#include "orvel/paint/paint_log.h"

namespace ambervane_editor {

// The linear colour of an sRGB hex value (0xRRGGBB), opaque.
orvel::Color Mixer_Srgb(unsigned rgb);

// The fader's scale: 0 at the bottom, 1 at the top.
inline constexpr float kFaderRangeDb = 66.0206f;  // -60 dB to +6.0206 dB (a gain of 2)
float Fader_PositionToGain(float position);
float Fader_GainToPosition(float gain);

// "-inf", "0.0 dB" or "%+.1f dB" for a bus volume; "C", "R%d" or "L%d" for
// a pan.
std::string Mixer_VolumeText(float volume);
std::string Mixer_PanText(float pan);

// One meter's ballistics: the level shown on each side in dB (-100: off),
// the held peaks and when they were taken, and when the clip light lit.
struct MeterState {
  float shown[2] = {-100, -100};
  float peak[2] = {-100, -100};
  int64_t peakTime[2] = {0, 0};
  int64_t clipTime = 0;
  int64_t lastTime = 0;
};
// One frame of the meter at wall-clock time `now` (ns) with the linear
// peaks measured since the last frame. True while it still moves (a level
// or peak above -60 dB or the clip light on), so the panel asks for
// another frame.
bool Meter_Update(MeterState& m, const float levels[2], int64_t now);
bool Meter_ClipLit(const MeterState& m, int64_t now);

// The higher shown level of the meter under that key in dB, -100 when it
// has no state.
float levelMeter_Shown(const orvel::Widget_Store& store, std::string_view key);

// The meter's scale over a bar from `top` down `height` pixels: -60 dB at
// its bottom, +6 dB at its top. The one mapping, both ways: the top of a
// level's fill, and the level a fill reaching up to y shows (levels past
// the ends sit at them).
struct Meter_Scale {
  float top = 0, height = 0;
  float yOf(float db) const;
  float dbAt(float y) const;
};

// The level the meter under that key was painted at in the log, in dB: the
// higher of its two bars, read from the tops of their fills as far as the
// clips they were painted under show them (-100: no fill shows). The
// painter notes each bar and its fills in the paint log when one is
// installed. False when the log holds no bar of that meter.
bool Meter_Painted(const orvel::Paint_Log& log, std::string_view key, float* db);

// The fader ("mixer-fader-%d"), the stereo meter ("mixer-meter-%d") and the
// pan bar ("mixer-pan-%d") of bus `bus`. The fader and the pan bar send
// Bus_Volume_Changed and Bus_Pan_Changed.
orvel::View Mixer_Fader(orvel::Ctx<Msg>* ctx, int64_t bus, float volume, float height);
orvel::View Mixer_Meter(orvel::Ctx<Msg>* ctx, int64_t bus, const float levels[2], float height, bool* moving);
orvel::View Mixer_Pan(orvel::Ctx<Msg>* ctx, int64_t bus, float pan, float width);

}  // namespace ambervane_editor
