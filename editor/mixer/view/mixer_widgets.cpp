// The fader law, meter ballistics and the Mixer tab's canvas widgets.
#include "editor/mixer/view/mixer_widgets.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "orvel/core/temp_arena.h"
#include "orvel/render/shapes.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/canvas.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using Color = orvel::Color;

// Times here are whole nanoseconds in int64_t, the unit that wallNow returns and MeterState
// stores.
constexpr int64_t kSecond = 1'000'000'000;

// A control's drag: whether one is going on, the pointer coordinate and
// the value at the grab, and whether Shift was held then. Kept in the
// widget store beside the control.
struct ControlDrag {
  bool active = false;
  float grab = 0, value = 0;
  bool fine = false;
};

// The "-drag" suffix gives the drag its own store entry, apart from the control's canvas, so a
// grab survives from one frame's build to the next. Needs ctx->widgets to be set.
ControlDrag& dragOf(Ctx<Msg>* ctx, std::string_view key) {
  return widget_app_memory<ControlDrag>(
      widget_use(*ctx->widgets, widget_id_from_text(std::string(key) + "-drag"), Widget_Kind::Slider));
}

// A meter's ballistics, kept in the widget store beside the meter.
Widget_ID levelId(std::string_view key) { return widget_id_from_text(std::string(key) + "-level"); }

// Nanoseconds of the system's real-time clock. That clock can be stepped back, so Meter_Update
// clamps the elapsed time rather than relying on it to grow.
int64_t wallNow() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return int64_t(t.tv_sec) * kSecond + t.tv_nsec;
}

// std::round takes halves away from zero, so left and right pans, and cuts and boosts, round
// alike: 2.5 gives 3 and -2.5 gives -3.
double roundHalfAway(double v) { return std::round(v); }

void fill(Renderer* r, Rect rect, Color c, float radius) {
  const float rgba[4] = {c.r, c.g, c.b, c.a};
  draw_rect(r, rect, rgba, radius);
}

orvel::Color withAlpha(orvel::Color c, float a) { return {c.r, c.g, c.b, a}; }

// --- fader ----------------------------------------------------------------

struct Track {
  float position;
  Color groove, tick, thumb, thumbLine;
};

// The thumb is 16 high, so its top travels over the height less 16 and its centre runs from 8
// below the upper edge to 8 above the lower one. With a height of 116 and position 0.25, the
// thumb's top is at 75 and its centre at 83, where a tick of the same position would be.
// Mixer_Fader's hit test repeats this geometry, so change both together.
void paintFader(Track* t, const Canvas_Painter& p) {
  const Rect b = p.bounds;
  const float span = b.h - 16, top = b.y + 8;
  for (float db : {6.0f, 0.0f, -6.0f, -12.0f, -24.0f, -40.0f, -60.0f}) {
    const float y = top + (1 - (db + 60) / kFaderRangeDb) * span;
    // The 0 dB tick spans the full width and is drawn stronger than the others.
    const bool unity = db == 0;
    fill(p.r, unity ? Rect{b.x, y, b.w, 1} : Rect{b.x + 4, y, b.w - 8, 1}, withAlpha(t->tick, unity ? 0.9f : 0.5f), 0);
  }
  fill(p.r, Rect{b.x + b.w / 2 - 2, top, 4, span}, t->groove, 2);
  const float thumbTop = b.y + (1 - t->position) * span;
  fill(p.r, Rect{b.x + 1, thumbTop, b.w - 2, 16}, t->thumb, 3);
  fill(p.r, Rect{b.x + 3, thumbTop + 7, b.w - 6, 2}, t->thumbLine, 0);
}

// --- meter ----------------------------------------------------------------

struct Bars {
  // Both are in dB, not gain; values at or below -60 draw nothing.
  float levels[2], peaks[2];
  bool clip;
  Color background, green, yellow, red;
  // A view only: the text must live until painting, which is why Mixer_Meter makes it with
  // temp_string.
  std::string_view key;
};

// What the painter tells the paint log a meter's bar and fills are named.
std::string levelNote(std::string_view key) { return std::string(key) + " level"; }

void paintMeter(Bars* m, const Canvas_Painter& p) {
  const Rect b = p.bounds;
  fill(p.r, Rect{b.x, b.y, b.w, 6}, m->clip ? m->red : m->background, 1);
  const float barW = (b.w - 2) / 2;
  // Leaves 8 at the top for the clip lamp (6 high, then a gap of 2) and 8 at the bottom, matching
  // the fader's travel so that equal dB values line up when both have the same height.
  const Meter_Scale scale{b.y + 8, b.h - 16};
  // The note's name is built only while a paint log is recording, which spares an allocation per
  // meter otherwise.
  const std::string level = paint_log_current() ? levelNote(m->key) : std::string();
  for (int side = 0; side < 2; ++side) {
    const float x = b.x + side * (barW + 2);
    const Rect bar{x, scale.top, barW, scale.height};
    fill(p.r, bar, m->background, 1);
    // Meter_Painted takes its scale from this note, so the bar has to be noted before its lit
    // parts.
    paint_log_note(Paint_Op::Rect, bar, m->background, 1, m->key);
    const float shown = m->levels[side];
    if (shown > -60) {
      struct Zone {
        float lo, hi;
        Color c;
      } zones[] = {{-60, -12, m->green}, {-12, -3, m->yellow}, {-3, 6.0206f, m->red}};
      // Each zone is lit from its lower bound up to the level or its own upper bound. At -6 dB
      // green fills -60 to -12, yellow fills -12 to -6, and red is skipped.
      for (const Zone& z : zones) {
        if (shown <= z.lo) continue;
        const float upTo = std::min(shown, z.hi);
        const Rect lit{x, scale.yOf(upTo), barW, scale.yOf(z.lo) - scale.yOf(upTo)};
        fill(p.r, lit, z.c, 0);
        paint_log_note(Paint_Op::Rect, lit, z.c, 0, level);
      }
    }
    const float peak = m->peaks[side];
    if (peak > -60) {
      // The peak line has one colour, that of the zone it stands in, and is drawn last so it stays
      // visible over the lit bar.
      const Color c = peak > -3 ? m->red : peak > -12 ? m->yellow : m->green;
      fill(p.r, Rect{x, scale.yOf(peak) - 1, barW, 2}, c, 0);
    }
  }
}

// --- pan bar ----------------------------------------------------------------

struct Bar {
  float pan;
  Color track, fill, marker;
};

void paintPan(Bar* bar, const Canvas_Painter& p) {
  const Rect b = p.bounds;
  fill(p.r, Rect{b.x, b.y + b.h / 2 - 3, b.w, 6}, bar->track, 3);
  // Pan runs from -1 to 1 across the width: with a width of 64, a pan of 0.5 puts the marker 16
  // right of the centre. The min and fabs below let the same fill grow to the left for negative
  // pans.
  const float c = b.x + b.w / 2, px = c + b.w * bar->pan / 2;
  fill(p.r, Rect{std::min(c, px), b.y + b.h / 2 - 3, std::fabs(px - c), 6}, bar->fill, 3);
  fill(p.r, Rect{c - 0.5f, b.y + 1, 1, b.h - 2}, bar->marker, 0);
  fill(p.r, Rect{px - 2, b.y, 4, b.h}, bar->marker, 2);
}

// The pointer over a control drawn last frame, when a press may start on
// it: inside its clip, no overlay (an open menu) showing.
bool pressedOn(Ctx<Msg>* ctx, Widget_ID id, Rect* rect) {
  if (!ctx->input || !ctx->widgets || !ctx->input->pressed(Mouse_Button::Left)) return false;
  auto it = ctx->widgets->states.find(id);
  if (it == ctx->widgets->states.end() || !ctx->widgets->overlay_rects_prev.empty()) return false;
  const Rect r = it->second.last_rect;
  // A clip without width counts as none recorded, and the control's whole rectangle is used
  // instead.
  const Rect vis = it->second.clip_rect.w > 0 ? it->second.clip_rect : r;
  const float x = ctx->input->mouse_pos[0], y = ctx->input->mouse_pos[1];
  auto in = [&](const Rect& q) { return x >= q.x && y >= q.y && x < q.x + q.w && y < q.y + q.h; };
  // The point must be in both rectangles, so a part of the control that is scrolled out of sight
  // takes no press.
  if (!(r.w > 0) || !in(r) || !in(vis)) return false;
  *rect = r;
  return true;
}

// The rectangle of the last layout, since this frame's isn't known during the build. It is empty
// for a control not yet in the store, so callers raise its size to at least 1 before dividing by
// it.
Rect lastRect(Ctx<Msg>* ctx, Widget_ID id) {
  auto it = ctx->widgets->states.find(id);
  return it == ctx->widgets->states.end() ? Rect{} : it->second.last_rect;
}

bool shiftHeld(Ctx<Msg>* ctx) { return has_mod(ctx->input->modifiers, Modifier::Shift); }

// Arrow-key steps for a focused control: Right and Up +1, Left and Down -1,
// ten each with Shift.
int keySteps(Ctx<Msg>* ctx, Widget_ID id) {
  // Callers check ctx->widgets first; only the input is tested here.
  if (!ctx->input || ctx->widgets->focused_id != id) return 0;
  const Key_Set& k = ctx->input->keys_pressed;
  int steps =
      (k.has(Key::Right) ? 1 : 0) + (k.has(Key::Up) ? 1 : 0) - (k.has(Key::Left) ? 1 : 0) - (k.has(Key::Down) ? 1 : 0);
  // On the keys Shift makes steps coarser, while in a drag it makes the movement ten times finer.
  return shiftHeld(ctx) ? steps * 10 : steps;
}

// A double click or a Ctrl click puts the control back to its neutral value: 0 dB for the fader,
// centre for the pan.
bool resetClick(Ctx<Msg>* ctx) {
  return ctx->input->mouse_click_count[unsigned(Mouse_Button::Left)] >= 2 ||
         has_mod(ctx->input->modifiers, Modifier::Ctrl);
}

}  // namespace

// Takes 0xRRGGBB and returns linear light with full alpha, undoing the sRGB curve per channel:
// 0x80 is 0.502 encoded and becomes about 0.216.
orvel::Color Mixer_Srgb(unsigned rgb) {
  auto lin = [](unsigned v) {
    const double c = double(v) / 255.0;
    return float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  };
  return {lin((rgb >> 16) & 255), lin((rgb >> 8) & 255), lin(rgb & 255), 1};
}

float Fader_PositionToGain(float position) {
  // Written as a negation so that NaN also gives silence.
  if (!(position > 0)) return 0;
  const double db = double(std::clamp(position, 0.0f, 1.0f)) * kFaderRangeDb - 60;
  // Snaps to exactly 1 near 0 dB, so tests such as volume == 1 hold after a drag. Elsewhere the dB
  // value is rounded to tenths: 0.2 dB becomes 0 dB, 0.34 dB becomes 0.3 dB.
  if (std::fabs(db) < 0.25) return 1;
  return float(std::pow(10.0, roundHalfAway(db * 10) / 10 / 20));
}

float Fader_GainToPosition(float gain) {
  // A gain of 0.001 is -60 dB, the bottom of the travel; anything at or below it, and NaN, sits
  // there too.
  if (!(gain > 0.001f)) return 0;
  return std::clamp(float((20 * std::log10(double(gain)) + 60) / kFaderRangeDb), 0.0f, 1.0f);
}

std::string Mixer_VolumeText(float volume) {
  if (!(volume > 0.001f)) return "-inf";
  const double db = 20 * std::log10(double(volume));
  // Keeps values that would round to zero from showing a sign, as in "+0.0 dB" or "-0.0 dB". A
  // volume of 0.5 reads "-6.0 dB" and 2 reads "+6.0 dB".
  if (std::fabs(db) < 0.05) return "0.0 dB";
  return fmt::format("{:+.1f} dB", db);
}

std::string Mixer_PanText(float pan) {
  // Non-finite pans read as centre, as converting them to an integer would be undefined. 0.25
  // reads "R25" and -0.5 reads "L50".
  const int64_t n = std::isfinite(pan) ? int64_t(roundHalfAway(double(pan) * 100)) : 0;
  if (n == 0) return "C";
  return n > 0 ? fmt::format("R{}", n) : fmt::format("L{}", -n);
}

// A clipTime of 0 means no clip so far; otherwise the lamp stays lit for two seconds after the
// latest one.
bool Meter_ClipLit(const MeterState& m, int64_t now) { return m.clipTime != 0 && now - m.clipTime < 2 * kSecond; }

bool Meter_Update(MeterState& m, const float levels[2], int64_t now) {
  const double dt = double(now - m.lastTime) / double(kSecond);
  // The bar falls 24 dB a second, so 0.1 s lowers it by 2.4 dB. The clamp stops a clock stepped
  // back from raising it, and limits the fall after a long pause to 6 dB.
  const float fall = float(std::clamp(dt, 0.0, 0.25) * 24);
  for (int side = 0; side < 2; ++side) {
    const float level = levels[side];
    const float db = level > 0.00001f ? std::max(20 * std::log10(level), -100.0f) : -100.0f;
    // Rises are immediate; only falls are gradual.
    float shown = std::max(db, m.shown[side] - fall);
    if (shown < -60) shown = -100;
    m.shown[side] = shown;
    if (db >= m.peak[side]) {
      m.peak[side] = db;
      m.peakTime[side] = now;
    } else if (now - m.peakTime[side] > kSecond * 3 / 2) {
      m.peak[side] = shown;
    }
    if (level > 1) m.clipTime = now;
  }
  m.lastTime = now;
  // True while anything is still visible, even at a steady level, so the caller knows to ask for
  // another frame.
  return m.shown[0] > -60 || m.shown[1] > -60 || m.peak[0] > -60 || m.peak[1] > -60 || Meter_ClipLit(m, now);
}

float Meter_Scale::yOf(float db) const {
  return top + height * (1 - std::clamp((db + 60) / kFaderRangeDb, 0.0f, 1.0f));
}

// The inverse of yOf within the scale's range. It divides by the height, so the height must not be
// 0.
float Meter_Scale::dbAt(float y) const {
  return std::clamp((top + height - y) / height, 0.0f, 1.0f) * kFaderRangeDb - 60;
}

// Reads back from the paint log the highest level visibly lit on either side. It returns whether
// the meter's bar was noted at all; a bar without a visible lit part leaves db at -100.
bool Meter_Painted(const Paint_Log& log, std::string_view key, float* db) {
  const std::string level = levelNote(key);
  std::vector<Rect> clips;
  Meter_Scale scale;
  bool bar = false;
  *db = -100;
  for (const Paint_Record& r : log.records) {
    if (r.op == Paint_Op::Push_Clip) {
      clips.push_back(r.rect);
    } else if (r.op == Paint_Op::Pop_Clip) {
      if (!clips.empty()) clips.pop_back();
    } else if (r.op == Paint_Op::Rect && r.text == key) {
      scale = {r.rect.y, r.rect.h};
      bar = true;
    } else if (r.op == Paint_Op::Rect && bar && r.text == level) {
      float y0 = r.rect.y, y1 = r.rect.y + r.rect.h, x0 = r.rect.x, x1 = r.rect.x + r.rect.w;
      // Nested clips add up, so the fill is cut by every clip still open. A fill whose top is cut
      // off therefore reports the level at the cut.
      for (const Rect& c : clips) {
        y0 = std::max(y0, c.y), y1 = std::min(y1, c.y + c.h);
        x0 = std::max(x0, c.x), x1 = std::min(x1, c.x + c.w);
      }
      if (y1 > y0 && x1 > x0 && scale.height > 0) *db = std::max(*db, scale.dbAt(y0));
    }
  }
  return bar;
}

// Looks the level up without creating an entry; a meter that was never built reads as -100. Takes
// the louder side.
float levelMeter_Shown(const Widget_Store& store, std::string_view key) {
  auto it = store.states.find(levelId(key));
  if (it == store.states.end()) return -100;
  const MeterState& m = widget_app_memory<MeterState>(it->second);
  return std::max(m.shown[0], m.shown[1]);
}

View Mixer_Fader(Ctx<Msg>* ctx, int64_t bus, float volume, float height) {
  const Theme& th = *ctx->theme;
  const std::string key = fmt::format("mixer-fader-{}", bus);
  const Widget_ID id = widget_id_from_text(key);
  float position = Fader_GainToPosition(volume);
  // Sends only when the rounded gain differs from the state's, and moves the local position so
  // that the thumb is drawn at its new place this frame already.
  auto sendPosition = [&](float p) {
    p = std::clamp(p, 0.0f, 1.0f);
    const float gain = Fader_PositionToGain(p);
    if (gain != volume) send(ctx, Msg_Make(Bus_Volume_Changed{bus, gain}));
    position = p;
  };
  if (ctx->input && ctx->widgets) {
    if (int steps = keySteps(ctx, id)) sendPosition(position + float(steps) * 0.01f);
    const float travel = std::max(lastRect(ctx, id).h - 16, 1.0f);
    ControlDrag& drag = dragOf(ctx, key);
    Rect r;
    if (pressedOn(ctx, id, &r)) {
      ctx->widgets->focused_id = id;
      if (resetClick(ctx)) {
        if (volume != 1) send(ctx, Msg_Make(Bus_Volume_Changed{bus, 1.0f}));
      } else {
        const float y = ctx->input->mouse_pos[1];
        const float thumbTop = r.y + (1 - position) * travel;
        // A press off the thumb centres the thumb under the pointer: with a travel of 100, a press
        // 58 below the top gives 1 - 50 / 100 = 0.5. A press on the thumb leaves it in place, and
        // Shift suppresses the jump.
        if (!shiftHeld(ctx) && !(y >= thumbTop && y < thumbTop + 16)) sendPosition(1 - (y - r.y - 8) / travel);
        drag = ControlDrag{true, y, position, shiftHeld(ctx)};
      }
    } else if (drag.active) {
      if (!ctx->input->held(Mouse_Button::Left)) {
        drag = ControlDrag{};
      } else if (shiftHeld(ctx) != drag.fine) {
        // Pressing or releasing Shift in mid-drag starts again from the current spot; otherwise
        // the whole distance moved so far would be rescaled and the thumb would jump.
        drag = ControlDrag{true, ctx->input->mouse_pos[1], position, shiftHeld(ctx)};
      } else {
        // Measured from the grab, not from the last frame, so rounding the gain to tenths of a dB
        // doesn't swallow slow movements. With a travel of 100, moving up 10 adds 0.1, or 0.01
        // with Shift.
        const float moved = (drag.grab - ctx->input->mouse_pos[1]) / travel * (drag.fine ? 0.1f : 1.0f);
        const float p = std::clamp(drag.value + moved, 0.0f, 1.0f);
        if (Fader_PositionToGain(p) != volume) sendPosition(p);
      }
    }
  }
  auto* t = temp_new(Track{position, th.bg, th.fg_muted, th.fg, th.primary});
  return canvas(ctx, t, paintFader, id, 20, height, 20, height, Cursor_Shape::NS_Resize);
}

// moving is only ever set to true, never cleared, so the caller has to start it at false.
View Mixer_Meter(Ctx<Msg>* ctx, int64_t bus, const float levels[2], float height, bool* moving) {
  const Theme& th = *ctx->theme;
  const std::string_view key = temp_string(fmt::format("mixer-meter-{}", bus));
  const Widget_ID id = widget_id_from_text(key);
  const int64_t now = wallNow();
  MeterState m0;
  MeterState& m =
      ctx->widgets ? widget_app_memory<MeterState>(widget_use(*ctx->widgets, levelId(key), Widget_Kind::Slider)) : m0;
  // The first update then sees no time passed.
  if (m.lastTime == 0) m.lastTime = now;
  if (Meter_Update(m, levels, now) && moving) *moving = true;
  // Painting happens after this function returns, so what the painter needs is copied into the
  // frame's arena.
  auto* bars = temp_new(Bars{{m.shown[0], m.shown[1]},
                             {m.peak[0], m.peak[1]},
                             Meter_ClipLit(m, now),
                             th.bg,
                             Mixer_Srgb(0x4CC26A),
                             Mixer_Srgb(0xE0C341),
                             Mixer_Srgb(0xE0533D),
                             key});
  return canvas(ctx, bars, paintMeter, id, 12, height, 12, height);
}

View Mixer_Pan(Ctx<Msg>* ctx, int64_t bus, float pan, float width) {
  const Theme& th = *ctx->theme;
  const std::string key = fmt::format("mixer-pan-{}", bus);
  const Widget_ID id = widget_id_from_text(key);
  if (!std::isfinite(pan)) pan = 0;
  auto sendPan = [&](double p) {
    // Rounds to hundredths, the step that the label shows and the arrow keys use.
    const float v = float(std::clamp(roundHalfAway(p * 100) / 100, -1.0, 1.0));
    if (v != pan) send(ctx, Msg_Make(Bus_Pan_Changed{bus, v}));
  };
  if (ctx->input && ctx->widgets) {
    if (int steps = keySteps(ctx, id)) sendPan(double(pan) + steps * 0.01);
    ControlDrag& drag = dragOf(ctx, key);
    Rect r;
    if (pressedOn(ctx, id, &r)) {
      ctx->widgets->focused_id = id;
      if (resetClick(ctx)) {
        if (pan != 0) send(ctx, Msg_Make(Bus_Pan_Changed{bus, 0.0f}));
      } else {
        // Unlike the fader, a press doesn't move the pan; it only marks where the drag starts.
        drag = ControlDrag{true, ctx->input->mouse_pos[0], pan, shiftHeld(ctx)};
      }
    } else if (drag.active) {
      const float w = std::max(lastRect(ctx, id).w, 1.0f);
      if (!ctx->input->held(Mouse_Button::Left)) {
        drag = ControlDrag{};
      } else if (shiftHeld(ctx) != drag.fine) {
        drag = ControlDrag{true, ctx->input->mouse_pos[0], pan, shiftHeld(ctx)};
      } else {
        // The bar's width covers the whole range of 2: with a width of 64, moving 16 to the right
        // adds 0.5, or 0.05 with Shift.
        sendPan(double(drag.value) + double(ctx->input->mouse_pos[0] - drag.grab) / w * 2 * (drag.fine ? 0.1 : 1.0));
      }
    }
  }
  auto* bar = temp_new(Bar{pan, th.bg, th.primary, th.fg});
  return canvas(ctx, bar, paintPan, id, width, 14, width, 14, Cursor_Shape::EW_Resize);
}

}  // namespace ambervane_editor
