// The colour ramp editor: pointer handling on the bar from last frame's
// rectangle, the bar's painter (checkerboard, colour strips, outline,
// markers) and the selected stop's rows.
#include "editor/inspector_view/particle_ramp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/formats/particle_settings.h"
#include "orvel/core/temp_arena.h"
#include "orvel/render/shapes.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/canvas.h"
#include "orvel/widgets/color_picker.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using ambervane::ColorRamp;

// Shows a colour ramp as a bar and turns pointer and control input into edits of it. An edit is
// made on a copy of the ramp and sent whole, with the index of the stop that should be selected
// afterwards. Each frame the selected stop is clamped, the pointer is handled against the
// rectangle the widget store kept for the bar, and then the bar and the selected stop's rows are
// built. A drag spans many frames, so whether one is running lives in the inspector state, which
// messages switch on and off.
constexpr float kStripHeight = 22, kBarHeight = 38, kHitRadius = 6;

// What the painter needs, held by value so that it does not depend on the caller's ramp.
struct Bar {
  ColorRamp ramp;
  int selected = 0;
  orvel::Color accent, border;
};

void rgba(orvel::Color c, float out[4]) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

void fill(Renderer* r, Rect rect, orvel::Color c) {
  float f[4];
  rgba(c, f);
  draw_rect(r, rect, f, 0);
}

// Alpha is coverage and not a gamma-encoded channel, so it is only scaled: 128 gives about 0.502.
orvel::Color linear(ambervane::Color c) {
  orvel::Color l = Color_ToLinear(c);
  l.a = float(c.a) / 255.0f;
  return l;
}

// Later fills cover earlier ones: the checkerboard comes first so that it shows through
// translucent colours, and the markers come last.
void paintBar(Bar* b, const Canvas_Painter& p) {
  const float x = p.bounds.x, y = p.bounds.y, w = p.bounds.w;
  // Squares are 6 pixels, cut off at the edges: with a height of 22 the rows start at 0, 6, 12 and
  // 18, and the last is 4 high.
  for (float ro = 0; ro < kStripHeight; ro += 6)
    for (float co = 0; co < w; co += 6) {
      float g = (int(co / 6) + int(ro / 6)) % 2 ? 130.0f / 255.0f : 180.0f / 255.0f;
      g = Color_ToLinear(ambervane::Color{uint8_t(g * 255), uint8_t(g * 255), uint8_t(g * 255), 255}).r;
      fill(p.r, Rect{x + co, y + ro, std::min(w - co, 6.0f), std::min(kStripHeight - ro, 6.0f)}, {g, g, g, 1});
    }
  // Each 2 pixel strip takes the ramp's colour at its middle: on a bar 200 wide the first one
  // samples 1 / 200 = 0.005.
  for (float g = 0; g < w; g += 2)
    fill(p.r, Rect{x + g, y, std::min(w - g, 2.0f), kStripHeight},
         linear(ambervane::ColorRamp_Evaluate(b->ramp, (g + 1) / w)));
  fill(p.r, Rect{x, y, w, 1}, b->border);
  fill(p.r, Rect{x, y + kStripHeight - 1, w, 1}, b->border);
  fill(p.r, Rect{x, y, 1, kStripHeight}, b->border);
  fill(p.r, Rect{x + w - 1, y, 1, kStripHeight}, b->border);
  for (int i = 0; i < std::min(b->ramp.count, 8); ++i) {
    const ambervane::ColorStop& st = b->ramp.stops[size_t(i)];
    orvel::Color mark = i == b->selected ? b->accent : orvel::Color{1, 1, 1, 1};
    // A marker is centred on its stop, so at position 0 its swatch reaches 5 pixels left of the
    // bar. The selected one differs by colour and a thicker outline.
    float cx = x + st.position * w, t = i == b->selected ? 2.0f : 1.0f;
    fill(p.r, Rect{cx - 1, y + 17, 2, 7}, mark);
    fill(p.r, Rect{cx - 5, y + 24, 10, 12}, linear(st.color));
    fill(p.r, Rect{cx - 5, y + 24, 10, t}, mark);
    fill(p.r, Rect{cx - 5, y + 36 - t, 10, t}, mark);
    fill(p.r, Rect{cx - 5, y + 24, t, 12}, mark);
    fill(p.r, Rect{cx + 5 - t, y + 24, t, 12}, mark);
  }
}

Msg edited(const ColorRamp& r, int selected) {
  return Msg_Make(Ramp_Edited{ambervane::FormatColorRamp(r), int64_t(selected)});
}

// A press selects or adds a stop and starts a drag, later frames with the button held move stop s,
// and the first frame without it ends the drag.
void pointer(const KindSection& k, Widget_ID id, const ColorRamp& ramp, int s) {
  if (!k.ctx->input || !k.ctx->widgets) return;
  Widget_Store& store = *k.ctx->widgets;
  auto it = store.states.find(id);
  // Before the bar has been laid out there is no rectangle to test against, and the width is a
  // divisor below.
  if (it == store.states.end() || !(it->second.last_rect.w > 0)) return;
  const Rect r = it->second.last_rect, clip = it->second.clip_rect;
  const Input& in = *k.ctx->input;
  float px = in.mouse_pos[0], py = in.mouse_pos[1];
  float t = std::clamp((px - r.x) / r.w, 0.0f, 1.0f);
  bool inside = px >= r.x && px < r.x + r.w && py >= r.y && py < r.y + r.h;
  // A clip rectangle without width counts as no clipping; otherwise a press on a scrolled-away
  // part of the bar is ignored.
  if (clip.w > 0) inside = inside && px >= clip.x && px < clip.x + clip.w && py >= clip.y && py < clip.y + clip.h;
  // A press while an overlay or a modal was open last frame does not start anything here. A drag
  // already running skips this test.
  bool free = store.overlay_rects_prev.empty() && !(store.modal_rect_prev.w > 0);
  if (inside && free && in.pressed(Mouse_Button::Left)) {
    int hit = -1;
    // Only the horizontal distance counts, so a press on the strip near a stop selects it instead
    // of adding one. The last match wins: with markers at 100 and 102, a press at 101 takes the
    // later stop.
    for (int i = 0; i < ramp.count; ++i)
      if (std::fabs(px - (r.x + ramp.stops[size_t(i)].position * r.w)) <= kHitRadius) hit = i;
    if (hit >= 0) {
      send(k.ctx, Msg_Make(Ramp_Stop_Selected{hit}));
      send(k.ctx, Msg_Make(Ramp_Drag_Changed{true}));
    } else if (py < r.y + kStripHeight) {
      ColorRamp copy = ramp;
      // The new stop gets the colour the ramp already has at t. A negative index means that no
      // stop was added, and then nothing is sent.
      int added = ambervane::ColorRamp_AddStop(&copy, t, ambervane::ColorRamp_Evaluate(ramp, t));
      if (added < 0) return;
      // The edit goes first because the added index is only meaningful in the new ramp.
      send(k.ctx, edited(copy, added));
      send(k.ctx, Msg_Make(Ramp_Stop_Selected{added}));
      send(k.ctx, Msg_Make(Ramp_Drag_Changed{true}));
    }
    return;
  }
  // From here on the pointer may be outside the bar; t is clamped, so the stop rests at an end.
  if (!k.s.inspector.rampDragging) return;
  if (in.mouse_buttons[0]) {
    // Nothing is sent while the pointer rests. The count test matters for an empty ramp, where s
    // is 0.
    if (s < ramp.count && ramp.stops[size_t(s)].position != t) {
      int index = s;
      ColorRamp moved = ColorRamp_MoveStop(ramp, s, t, &index);
      send(k.ctx, edited(moved, index));
    }
  } else {
    send(k.ctx, Msg_Make(Ramp_Drag_Changed{false}));
  }
}

View small(const KindSection& k, std::string_view key, std::string_view label, std::string_view tip, Msg msg,
           bool disabled) {
  Button_Options o = Inspector_ButtonLook(k.theme(), key);
  o.disabled = disabled;
  View b = button(k.ctx, label, std::move(msg), o);
  return tooltip(k.ctx, b, tip, widget_id_from_text(std::string(key) + "-tip"));
}

struct StopPayload {
  ColorRamp ramp;
  int index = 0;
};

void stopRows(const KindSection& k, const ColorRamp& ramp, int s) {
  const Theme& th = k.theme();
  std::string idx = std::to_string(k.index);
  const ambervane::ColorStop& stop = ramp.stops[size_t(s)];
  // Add: halfway to the next stop (or the previous one for the last).
  int n = s + 1 < ramp.count ? s + 1 : (s > 0 ? s - 1 : s);
  // Between stops at 0.2 and 0.6 the new one lands at 0.4. With a single stop n equals s, so m is
  // that stop's own position.
  float m = (stop.position + ramp.stops[size_t(n)].position) * 0.5f;
  ColorRamp added = ramp;
  // Both edits are worked out on copies every frame, since their outcome also decides whether the
  // button is disabled.
  int addedAt = ambervane::ColorRamp_AddStop(&added, m, ambervane::ColorRamp_Evaluate(ramp, m));
  ColorRamp removed = ramp;
  bool canRemove = ColorRamp_RemoveStop(removed, s);
  View add = small(k, "inspector-ramp-add-" + idx, "\uF067  Add", "Add a stop next to this one (or click the bar)",
                   edited(added, addedAt), addedAt < 0);
  // Selection stays at the same index, or moves to the new last stop: removing stop 3 of four
  // leaves three, so index 2.
  View remove = small(k, "inspector-ramp-remove-" + idx, "\uF1F8  Remove", "Remove this stop (a ramp keeps two)",
                      edited(removed, std::min(s, removed.count - 1)), !canRemove);
  char label[32];
  std::snprintf(label, sizeof label, "Stop %d / %d", s + 1, int(ramp.count));
  k.row(temp_string(label), row({add, remove}, th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
  StopPayload payload{ramp, s};
  ValueSlider_Options po{.lo = 0, .hi = 1, .step = 0.001f, .decimals = 3, .width = k.control};
  k.row("Position", KindSection_Slider(k.ctx, "inspector-ramp-position-" + idx, stop.position, po, [&](float v) {
          // The moved stop may pass a neighbour, so the index sent is where it landed and the rows
          // stay on the same stop.
          int index = payload.index;
          ColorRamp moved = ColorRamp_MoveStop(payload.ramp, payload.index, v, &index);
          return edited(moved, index);
        }));
  Color_Picker_Result pick = _color_picker_impl(k.ctx, Color_ToLinear(stop.color),
                                                widget_id_from_text("inspector-ramp-color-" + idx), k.control);
  if (pick.changed) {
    ColorRamp copy = ramp;
    // The stop's present alpha is passed along, because alpha has its own slider below.
    copy.stops[size_t(s)].color = KindSection_PickedColor(pick.new_value, stop.color.a);
    send(k.ctx, edited(copy, s));
  }
  k.row("Color", pick.view);
  ValueSlider_Options ao{.lo = 0, .hi = 255, .step = 1, .decimals = 0, .width = k.control};
  k.row("Alpha", KindSection_Slider(k.ctx, "inspector-ramp-alpha-" + idx, float(stop.color.a), ao, [&](float v) {
          ColorRamp copy = payload.ramp;
          // Rounded and clamped before the cast, as a float outside 0 to 255 has no defined
          // uint8_t value.
          copy.stops[size_t(payload.index)].color.a = uint8_t(std::clamp(std::round(double(v)), 0.0, 255.0));
          return edited(copy, payload.index);
        }));
}

}  // namespace

// With positions 0, 0.5 and 1, moving stop 0 to 0.7 sorts to 0.5, 0.7, 1 and sets *index to 1. An
// index out of range returns the ramp unchanged with *index equal to moved; index may be null.
ColorRamp ColorRamp_MoveStop(const ColorRamp& ramp, int moved, float t, int* index) {
  ColorRamp r = ramp;
  int count = std::clamp(int(r.count), 0, 8);
  if (index) *index = moved;
  if (moved < 0 || moved >= count) return r;
  r.stops[size_t(moved)].position = std::clamp(t, 0.0f, 1.0f);
  // A stable insertion sort that carries each stop's old index along, so
  // the moved stop is found where it lands.
  std::array<int, 8> from{0, 1, 2, 3, 4, 5, 6, 7};
  for (int i = 1; i < count; ++i) {
    ambervane::ColorStop v = r.stops[size_t(i)];
    int f = from[size_t(i)], j = i;
    // The strict comparison keeps stops at equal positions in their old order, so a drag onto a
    // neighbour does not swap the two.
    for (; j > 0 && r.stops[size_t(j - 1)].position > v.position; --j) {
      r.stops[size_t(j)] = r.stops[size_t(j - 1)];
      from[size_t(j)] = from[size_t(j - 1)];
    }
    r.stops[size_t(j)] = v;
    from[size_t(j)] = f;
  }
  for (int i = 0; i < count && index; ++i)
    if (from[size_t(i)] == moved) *index = i;
  return r;
}

// Closes the gap by shifting later stops down and clears the freed slot, so no old stop remains
// past the count. A refusal leaves the ramp untouched.
bool ColorRamp_RemoveStop(ColorRamp& ramp, int i) {
  int count = std::clamp(int(ramp.count), 0, 8);
  if (count < 3 || i < 0 || i >= count) return false;
  for (int j = i; j + 1 < count; ++j) ramp.stops[size_t(j)] = ramp.stops[size_t(j + 1)];
  ramp.stops[size_t(count - 1)] = {};
  ramp.count = count - 1;
  return true;
}

void colorRampEditor(const KindSection& k, const ColorRamp& ramp) {
  const Theme& th = k.theme();
  // The stored selection can point past a ramp that has become shorter. The inner max keeps the
  // upper bound from falling below 0 when the ramp is empty.
  int s = int(std::clamp<int64_t>(k.s.inspector.rampStop, 0, std::max<int64_t>(ramp.count - 1, 0)));
  // The pointer code and the canvas must share this id: it is how the rectangle of the drawn bar
  // is found again.
  Widget_ID id = widget_id_from_text("inspector-ramp-" + std::to_string(k.index));
  pointer(k, id, ramp, s);
  Bar* bar = temp_new(Bar{ramp, s, th.primary, th.border});
  k.row("Ramp", canvas(k.ctx, bar, paintBar, id, k.control, kBarHeight, 0, 0, Cursor_Shape::Pointer));
  // The stop rows read stops[s], so they need at least one stop; an empty ramp shows only its bar.
  if (ramp.count < 1) return;
  stopRows(k, ramp, s);
}

}  // namespace ambervane_editor
