// The Timeline tab: clip bar, transport and track bar, the tracks canvas
// with its ruler, rows, keys and playhead, and the track and key editors.
// It only reads the state and queues Timeline messages.
#include "editor/timeline/view/view_timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/inspector_view/inspector_rows.h"
#include "editor/inspector_view/number_field.h"
#include "editor/main_view/panel_chrome.h"
#include "editor/main_view/workspace_layout.h"
#include "editor/project/animated_property.h"
#include "editor/project/node_ops.h"
#include "editor/store/selection.h"
#include "editor/store/undo_class.h"
#include "editor/timeline/update/timeline_edit.h"
#include "engine/records/enum_names.h"
#include "orvel/core/temp_arena.h"
#include "orvel/render/renderer.h"
#include "orvel/render/shapes.h"
#include "orvel/text/text.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/canvas.h"
#include "orvel/widgets/scroll.h"
#include "orvel/widgets/select.h"
#include "orvel/widgets/text_input.h"

namespace ambervane_editor {

// TimelinePanel writes this each time it lays out the canvas, at least 160. It stays 0 until a
// clip has been shown and keeps its last value while none is.
float timelineCanvasWidth = 0;

namespace {

using namespace orvel;
using ambervane::AnimatorClipData;
using ambervane::AnimatorTrackData;

// Ruler and row heights in pixels. The hit test, the painter and the canvas height all use them,
// so row i starts at 20 + 22 * i below the canvas top in each.
constexpr float kRuler = 20, kRow = 22;

// Wraps the operations that edit clips, tracks and keys; viewMsg wraps selection, playback and
// pointer state. Most edits name no track or key, so the selection says what they act on.
Msg changed(TimelineOp op, std::string text = {}, std::string path = {}, float number = 0, bool flag = false) {
  return Msg_Make(Timeline_Changed{op, std::move(text), std::move(path), number, flag});
}
// For Key_Selected `index` is the track and `other` the key. Track_Selected and Clip_Chosen use
// `index` alone, and Scrubbed carries its time in `number`.
Msg viewMsg(TimelineViewOp op, std::string text = {}, float number = 0, int64_t index = 0, int64_t other = 0) {
  return Msg_Make(Timeline_View{op, std::move(text), number, index, other});
}

View muted(const Theme& th, std::string_view t, float wrap = 0) {
  return Inspector_Text(temp_string(t), th.fg_muted, th.font_xs, wrap);
}
View labeled(const Theme& th, std::string_view label, const View& control) {
  return row({muted(th, label), control}, th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
}

void fill(Renderer* r, Rect rect, orvel::Color c) {
  const float col[4] = {c.r, c.g, c.b, c.a};
  draw_rect(r, rect, col, 0);
}
// Here y is the top of the text; the ascent is added because draw_text is given the baseline.
void textAt(Renderer* r, std::string_view t, float x, float y, orvel::Color c, float size) {
  draw_text(r, t, x, y + text_ascent(r, size, 0), c, size, 0);
}

// Finds where a widget was laid out, from the widget store. The result is empty, and clipOut
// untouched, for an unknown widget or a stale one: in frame 10 a last_frame of 9 still counts, 8
// does not. Callers must test the width before they use clipOut.
Rect lastRectOf(Ctx<Msg>* ctx, Widget_ID id, Rect* clipOut) {
  if (!ctx || !ctx->widgets) return {};
  auto it = ctx->widgets->states.find(id);
  if (it == ctx->widgets->states.end() || it->second.last_frame + 1 < ctx->widgets->frame) return {};
  *clipOut = it->second.clip_rect.w > 0 ? it->second.clip_rect : it->second.last_rect;
  return it->second.last_rect;
}

// `half` runs from the centre to a corner, so the shape is 2 * half wide and high.
void diamond(Renderer* r, float x, float y, float half, orvel::Color c) {
  const float col[4] = {c.r, c.g, c.b, c.a};
  const float pts[4][2] = {{x, y - half}, {x + half, y}, {x, y + half}, {x - half, y}};
  draw_polygon(r, pts, true, col);
}

// The left and top edges count as inside, the right and bottom ones do not, so an empty rect
// contains nothing.
bool inside(Rect r, float x, float y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

// The key of a track row under x: the last within 6 px; -1 for none.
int64_t keyAt(const TimelineGeometry& g, const AnimatorTrackData& t, float x) {
  int64_t hit = -1;
  // The loop does not stop at the first hit: later keys are painted over earlier ones, so where
  // keys overlap the one on top wins.
  for (size_t k = 0; k < t.keys.size(); ++k)
    if (std::fabs(g.xOf(t.keys[k].time) - x) <= 6) hit = int64_t(k);
  return hit;
}

// Turns this frame's mouse input into messages, using the canvas rect of the previous layout
// because the canvas is built after this runs. `s` stays as it was at the start of the frame, so
// what a press sends shows up in it only later.
void canvasPointer(Ctx<Msg>* ctx, const State& s, const AnimatorClipData& clip) {
  Rect vis;
  Rect r = lastRectOf(ctx, widget_id_from_text(kTimelineCanvasKey), &vis);
  // The width test comes first because lastRectOf gives an empty rect when ctx or its widgets are
  // null, which protects the reads after it. An overlay in the last frame, such as an open list,
  // keeps its clicks from also reaching the canvas below.
  if (r.w <= 0 || !ctx->input || !ctx->widgets->overlay_rects_prev.empty()) return;
  Input& in = *ctx->input;
  TimelineGeometry g{r, clip.length};
  float x = in.mouse_pos[0], y = in.mouse_pos[1];
  bool shift = has_mod(in.modifiers, Modifier::Shift);
  float t = g.timeAt(x);
  // This is -1 on the ruler and below the last row, so each use as an index tests it first.
  int64_t track = g.trackAt(y, int64_t(clip.tracks.size()));
  bool inArea = x >= r.x + g.label();
  // The pointer must be in the clip rect too, or a part of the canvas that is scrolled out of view
  // would take presses meant for what is drawn there.
  bool in1 = inside(r, x, y) && inside(vis, x, y);
  if (in.mouse_pressed[2] && in1) {
    // The right press selects what it is on; the menu then acts on that.
    Ctx_Graph target{GraphKind::Timeline_Track, track, -1, Vec2{Timeline_SnapTime(shift, std::max(t, 0.0f)), 0}};
    // Keys are looked for only right of the label column; a right press on a track's name selects
    // the whole track.
    if (track >= 0 && inArea) {
      int64_t k = keyAt(g, clip.tracks[size_t(track)], x);
      if (k >= 0) {
        send(ctx, viewMsg(TimelineViewOp::Key_Selected, {}, 0, track, k));
        target.graph = GraphKind::Timeline_Key;
        target.sub = k;
      } else {
        send(ctx, viewMsg(TimelineViewOp::Track_Selected, {}, 0, track));
      }
    } else if (track >= 0) {
      send(ctx, viewMsg(TimelineViewOp::Track_Selected, {}, 0, track));
    }
    // This goes out after the selection messages. On the ruler nothing is selected, and the target
    // has track -1 with just the time under the pointer.
    send(ctx, Msg_Make(Context_Menu_Opened{Vec2{x, y}, target}));
    // Uses up the press, so code that reads the input later in this frame does not act on it
    // again.
    in.mouse_pressed[2] = false;
  } else if (in.mouse_pressed[0] && in1) {
    // A press on a track's name selects it and leaves the playhead alone.
    if (track >= 0 && !inArea) {
      send(ctx, viewMsg(TimelineViewOp::Track_Selected, {}, 0, track));
    } else {
      int64_t k = track >= 0 ? keyAt(g, clip.tracks[size_t(track)], x) : -1;
      // The selection has to go before Drag_Begin: the drag branch below moves whatever key the
      // state has selected, not the key under the pointer.
      if (k >= 0) {
        send(ctx, viewMsg(TimelineViewOp::Key_Selected, {}, 0, track, k));
        send(ctx, viewMsg(TimelineViewOp::Drag_Begin));
      } else if (track >= 0 && in.mouse_click_count[0] > 1) {
        // Key_Added carries neither track nor time, so the track is selected and the playhead
        // placed before it. Reordering these three would key the wrong place.
        send(ctx, viewMsg(TimelineViewOp::Track_Selected, {}, 0, track));
        send(ctx, viewMsg(TimelineViewOp::Scrubbed, {}, Timeline_SnapTime(shift, t)));
        send(ctx, changed(TimelineOp::Key_Added));
      } else {
        // A press on the ruler leaves the selected track as it is. The playhead follows the
        // pointer without snapping, here and while scrubbing.
        if (track >= 0) send(ctx, viewMsg(TimelineViewOp::Track_Selected, {}, 0, track));
        send(ctx, viewMsg(TimelineViewOp::Scrubbed, {}, t));
        send(ctx, viewMsg(TimelineViewOp::Scrub_Begin));
      }
    }
  } else if (in.mouse_buttons[0] && (in.mouse_delta[0] != 0 || in.mouse_delta[1] != 0)) {
    if (s.timeline.dragging) {
      float to = Timeline_SnapTime(shift, t);
      // The selected indices may no longer fit the clip, so track and key are both checked before
      // they are read.
      const AnimatorTrackData* tr = s.timeline.track >= 0 && s.timeline.track < int64_t(clip.tracks.size())
                                        ? &clip.tracks[size_t(s.timeline.track)]
                                        : nullptr;
      // Nothing is sent while the key already has the snapped time, so small movements within one
      // 0.05 s step do not queue edits.
      if (tr && s.timeline.key >= 0 && s.timeline.key < int64_t(tr->keys.size()) &&
          tr->keys[size_t(s.timeline.key)].time != to)
        send(ctx, changed(TimelineOp::Key_Moved, {}, {}, to));
    } else if (s.timeline.scrubbing) {
      send(ctx, viewMsg(TimelineViewOp::Scrubbed, {}, t));
    }
  }
  // Kept out of the chain above, so a frame with both movement and release sends the last move and
  // then the end. Where the pointer is does not matter.
  if (in.mouse_released[0]) {
    if (s.timeline.dragging) send(ctx, viewMsg(TimelineViewOp::Drag_End));
    if (s.timeline.scrubbing) send(ctx, viewMsg(TimelineViewOp::Scrub_End));
  }
}

// `clip` is null when the Animator has none; the bar then offers just the buttons to add a clip
// and to open the manual.
View clipBar(Ctx<Msg>* ctx, const State& s, const NodeDef& a, const AnimatorClipData* clip, float w) {
  const Theme& th = *ctx->theme;
  std::vector<View> items;
  const auto& clips = a.animator().clips;
  if (!clips.empty()) {
    // One label per clip in clip order, so the index the list returns is the clip's index. The
    // star marks the clip named by autoplay.
    std::vector<std::string_view> labels;
    for (const AnimatorClipData& c : clips)
      labels.push_back(temp_string(c.name == a.animator().autoplay ? c.name + " \u2605" : c.name));
    // The clamp needs a list that is not empty, which the test above ensures. With three clips, a
    // stored index of 7 shows the third.
    std::string_view shown = labels[size_t(std::clamp<int64_t>(s.timeline.clip, 0, int64_t(clips.size()) - 1))];
    items.push_back(
        labeled(th, "Clip", lazySelect(ctx, shown, labels, widget_id_from_text("timeline-clip"), 130, {}, [](size_t i) {
                  return viewMsg(TimelineViewOp::Clip_Chosen, {}, 0, int64_t(i));
                })));
  }
  items.push_back(
      button(ctx, "\uF067  Clip", changed(TimelineOp::Clip_Added), {.id = widget_id_from_text("timeline-add-clip")}));
  if (clip) {
    // An empty nameEdit means no rename is under way. Otherwise the typed text is shown in place
    // of the clip's name, with the verdict on it beside the field.
    std::string_view name = s.timeline.nameEdit.empty() ? std::string_view(clip->name) : s.timeline.nameEdit;
    Text_Input_Result tr = _text_input_impl(ctx, name, widget_id_from_text("timeline-clip-name"), {.width = 110});
    if (tr.edited) send(ctx, viewMsg(TimelineViewOp::Name_Typed, std::string(tr.new_value)));
    items.push_back(labeled(th, "Name", tr.view));
    if (!s.timeline.nameEdit.empty()) {
      int64_t ci = std::clamp<int64_t>(s.timeline.clip, 0, int64_t(clips.size()) - 1);
      items.push_back(
          Inspector_Text(temp_string(Timeline_ClipNameProblem(a, ci, s.timeline.nameEdit)), th.warning, th.font_xs));
    }
    // The lower limit keeps the length above zero; at zero, xOf would put all keys at the left
    // end.
    items.push_back(labeled(th, "Length",
                            numberField(ctx, s, "timeline-length", TimelineNumber::Length, clip->length,
                                        {.step = 0.1, .width = 110, .lo = 0.01, .hi = 3600, .decimals = 2})));
    Checkbox_Result loop = _checkbox_impl(ctx, clip->loop, "Loop", widget_id_from_text("timeline-loop"));
    if (loop.changed) send(ctx, changed(TimelineOp::Clip_Loop, {}, {}, 0, loop.new_value));
    items.push_back(loop.view);
    // Autoplay is stored as a name, so this compares names. The button is a toggle: it sends the
    // opposite of the current state, and has the theme's default colours while on.
    bool starts = a.animator().autoplay == clip->name;
    Button_Options look{.id = widget_id_from_text("timeline-autoplay")};
    if (!starts) look.bg = th.surface, look.fg = th.fg;
    items.push_back(button(ctx, "Starts with this", changed(TimelineOp::Clip_Autoplay, {}, {}, 0, !starts), look));
    items.push_back(button(ctx, "\uF1F8  Remove Clip", changed(TimelineOp::Clip_Removed),
                           {.id = widget_id_from_text("timeline-remove-clip")}));
  }
  items.push_back(button(ctx, "\uF05A  Manual", Msg_Make(Manual_Opened{"animation"}),
                         {.id = widget_id_from_text("timeline-manual")}));
  return wrap_row(items, th.spacing_md, th.spacing_xs, 0, w);
}

// Builds play, rewind and time, then the choice of node and property for a new track. `A` is the
// Animator's index and must be valid in `scene`.
View transportBar(Ctx<Msg>* ctx, const State& s, const SceneDef& scene, int64_t A, const AnimatorClipData& clip,
                  float w) {
  const Theme& th = *ctx->theme;
  std::vector<View> items;
  bool playing = s.timeline.playing;
  Button_Options play{.id = widget_id_from_text("timeline-play")};
  if (!playing) play.bg = th.surface, play.fg = th.fg;
  items.push_back(button(ctx, playing ? "\uF04C  Pause" : "\uF04B  Play", viewMsg(TimelineViewOp::Play_Toggled), play));
  items.push_back(button(ctx, "To the Start", viewMsg(TimelineViewOp::Rewound),
                         {.id = widget_id_from_text("timeline-rewind"), .bg = th.surface, .fg = th.fg}));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f s of %.2f", double(s.timeline.time), double(clip.length));
  items.push_back(muted(th, buf));
  // The node choices: every node but the Animator, by path from its parent.
  int64_t parent = scene.nodes[size_t(A)].parent;
  // The Animator is left out of this list, so positions after it are one less than the node
  // indices.
  std::vector<std::string_view> paths;
  for (size_t i = 0; i < scene.nodes.size(); ++i)
    if (int64_t(i) != A) paths.push_back(temp_string(Scene_NodePath(scene, parent, int64_t(i))));
  TimelineTrackChoice choice = Timeline_TrackChoice(s);
  const std::string& chosen = choice.path;
  if (!paths.empty())
    items.push_back(labeled(
        th, "Track",
        lazySelect(ctx, temp_string(chosen), paths, widget_id_from_text("timeline-track-node"), 130, {}, [&](size_t i) {
          // Undoes that gap: with the Animator at index 2, entry 1 is node 1 and entry 2 is node
          // 3.
          int64_t node = int64_t(i) < A ? int64_t(i) : int64_t(i) + 1;
          return viewMsg(TimelineViewOp::New_Node_Chosen, std::string(paths[i]), 0, node);
        })));
  // No track for a node that no path names: it would drive another one.
  if (!choice.problem.empty())
    items.push_back(Inspector_Text(temp_string(choice.problem), th.warning, th.font_xs, 420));
  // With -1 the property list and the + Track button are left out, so a track cannot be added
  // while there is a problem with the node.
  int64_t target = choice.problem.empty() ? choice.node : -1;
  std::vector<std::string> keys;
  if (target >= 0) keys = Timeline_Properties(s, scene.nodes[size_t(target)]);
  if (target >= 0) {
    std::vector<std::string_view> labels;
    for (const std::string& k : keys) labels.push_back(temp_string(AnimatedProperty_Label(k)));
    // Keeps the chosen property if this node has it, else takes the node's first, else none. This
    // matters after a switch to another kind of node.
    std::string prop = std::find(keys.begin(), keys.end(), s.timeline.property) != keys.end() ? s.timeline.property
                       : keys.empty()                                                         ? std::string()
                                                                                              : keys.front();
    items.push_back(lazySelect(ctx, temp_string(AnimatedProperty_Label(prop)), labels,
                               widget_id_from_text("timeline-track-property"), 130, {},
                               [&](size_t i) { return viewMsg(TimelineViewOp::New_Property_Chosen, keys[i]); }));
    // The message takes the property as its text and the node as its path.
    if (!keys.empty())
      items.push_back(button(ctx, "\uF067  Track", changed(TimelineOp::Track_Added, prop, chosen),
                             {.id = widget_id_from_text("timeline-add-track")}));
  }
  // An event track drives no node, so it is offered whatever the node choice is, and it sends no
  // path.
  items.push_back(button(ctx, "\uF067  Event Track", changed(TimelineOp::Track_Added, "event"),
                         {.id = widget_id_from_text("timeline-add-event-track")}));
  return wrap_row(items, th.spacing_md, th.spacing_xs, 0, w);
}

// The selected track must be a valid index into clip.tracks; TimelinePanel checks that before the
// call.
View trackEditor(Ctx<Msg>* ctx, const State& s, const SceneDef& scene, int64_t A, const AnimatorClipData& clip,
                 float w) {
  const Theme& th = *ctx->theme;
  const AnimatorTrackData& t = clip.tracks[size_t(s.timeline.track)];
  bool event = t.property == "event";
  std::vector<View> items;
  items.push_back(muted(th, "Track: " + Timeline_TrackName(t)));
  items.push_back(button(ctx, event ? "\uF067  Event" : "\uF067  Key", changed(TimelineOp::Key_Added),
                         {.id = widget_id_from_text("timeline-key")}));
  if (!event) {
    // Bool and Text properties get no Steps box. A property that is not in the list keeps the box.
    bool steps = true;
    for (const ambervane::AnimatorProperty& p : ambervane::Animator_Properties())
      if (p.key == t.property)
        steps = p.kind != ambervane::AnimatorValueKind::Bool && p.kind != ambervane::AnimatorValueKind::Text;
    if (steps) {
      Checkbox_Result c = _checkbox_impl(ctx, t.step, "Steps", widget_id_from_text("timeline-track-step"));
      if (c.changed) send(ctx, changed(TimelineOp::Track_Step, {}, {}, 0, c.new_value));
      items.push_back(c.view);
    }
    // Resolved again on each build, so the warning follows nodes that are renamed, moved or
    // removed.
    if (Timeline_ResolvePath(scene, A, t.node) < 0)
      items.push_back(Inspector_Text(temp_string("No node at \"" + t.node + "\""), th.warning, th.font_xs));
  }
  items.push_back(button(ctx, "Key All Tracks", changed(TimelineOp::Keys_Recorded),
                         {.id = widget_id_from_text("timeline-key-all"), .bg = th.surface, .fg = th.fg}));
  items.push_back(button(ctx, "\uF1F8  Remove Track", changed(TimelineOp::Track_Removed),
                         {.id = widget_id_from_text("timeline-remove-track")}));
  return wrap_row(items, th.spacing_md, th.spacing_xs, 0, w);
}

// Needs a valid selected track and a valid key in it, both checked by TimelinePanel.
View keyEditor(Ctx<Msg>* ctx, const State& s, const AnimatorClipData& clip, float w) {
  const Theme& th = *ctx->theme;
  const AnimatorTrackData& t = clip.tracks[size_t(s.timeline.track)];
  const ambervane::AnimatorKeyData& k = t.keys[size_t(s.timeline.key)];
  bool event = t.property == "event";
  std::vector<View> items;
  // The upper limit is the clip's length, so a key cannot be typed past the end.
  items.push_back(labeled(th, "Key at",
                          numberField(ctx, s, "timeline-key-time", TimelineNumber::Key_Time, k.time,
                                      {.step = 0.05, .width = 110, .lo = 0, .hi = clip.length, .decimals = 2})));
  Text_Input_Result v = _text_input_impl(ctx, k.value, widget_id_from_text("timeline-key-value"), {.width = 120});
  if (v.edited) send(ctx, changed(TimelineOp::Key_Value, std::string(v.new_value)));
  items.push_back(labeled(th, event ? "Event" : "Value", v.view));
  // The curve shapes the way from this key to the next, which events and stepped tracks do not
  // have. The choice is sent by name, not by position in the list.
  if (!event && !t.step) {
    std::vector<std::string_view> names;
    for (const auto& e : ambervane::EnumTraits<ambervane::EaseType>::entries) names.push_back(e.name);
    items.push_back(
        labeled(th, "Curve to the next",
                lazySelect(ctx, ambervane::Enum_Name(k.ease), names, widget_id_from_text("timeline-key-ease"), 110, {},
                           [&](size_t i) { return changed(TimelineOp::Key_Ease, std::string(names[i])); })));
  }
  items.push_back(button(ctx, "\uF1F8  Remove Key", changed(TimelineOp::Key_Removed),
                         {.id = widget_id_from_text("timeline-remove-key")}));
  return wrap_row(items, th.spacing_md, th.spacing_xs, 0, w);
}

}  // namespace

// The label column takes 35% of the width, from 60 to 170 pixels: a width of 400 gives 140, one of
// 600 stops at 170.
float TimelineGeometry::label() const { return std::clamp(0.35f * r.w, 60.0f, 170.0f); }
// The 20 is a margin of 10 pixels on each side, so keys at both ends show whole. The minimum of 1
// keeps timeAt from dividing by zero on a narrow canvas.
float TimelineGeometry::area() const { return std::max(r.w - label() - 20, 1.0f); }
// With r.x 0, width 400 and length 2, the area is 240 pixels from x 150, so time 1 lies at 150 +
// 120 = 270. A length of zero puts everything at the start.
float TimelineGeometry::xOf(float t) const { return r.x + label() + 10 + (length > 0 ? t / length * area() : 0); }
// The inverse of xOf, held within the clip: positions over the labels give 0 and those past the
// area give the length.
float TimelineGeometry::timeAt(float x) const {
  float t = (x - r.x - label() - 10) / area() * length;
  // NaN is tested first because clamp would pass it through.
  return std::isnan(t) ? 0 : std::clamp(t, 0.0f, length);
}
int64_t TimelineGeometry::trackAt(float y, int64_t tracks) const {
  if (y < r.y + kRuler) return -1;
  // For example, 50 pixels below the top is (50 - 20) / 22 = 1.36, so row 1. The test above keeps
  // the index from going negative.
  int64_t i = int64_t(std::floor((y - r.y - kRuler) / kRow));
  return i < tracks ? i : -1;
}

std::string Timeline_TrackName(const AnimatorTrackData& t) {
  if (t.property == "event") return "Events";
  std::string path = t.node.empty() || t.node == "." ? std::string("(parent)") : t.node;
  return path + " " + AnimatedProperty_Label(t.property);
}

// Rounds to the nearest 0.05 s: 0.52 becomes 0.5 and 0.53 becomes 0.55. `free` is the Shift key's
// state.
float Timeline_SnapTime(bool free, float t) { return free ? t : std::round(t / 0.05f) * 0.05f; }

std::string Timeline_FitLabel(std::string_view label, float column, float small) {
  // Estimates a character as 0.6 of the font size, and allows at least 3. A column of 170 at size
  // 11 holds 160 / 6.6, so 24: a longer label keeps 23 characters and the ellipsis.
  int c = std::max(int(std::floor((column - 10) / (small * 0.6f))), 3);
  // Count code points; cut after c - 1 of them.
  int n = 0;
  size_t cut = 0;
  for (size_t i = 0; i < label.size(); ++i) {
    // Skips UTF-8 continuation bytes, so `cut` falls on the start of a character and never splits
    // one.
    if ((static_cast<unsigned char>(label[i]) & 0xC0) == 0x80) continue;
    if (n == c - 1) cut = i;
    ++n;
  }
  if (n <= c) return std::string(label);
  return std::string(label.substr(0, cut)) + "\u2026";
}

// Draws from the record alone. What is drawn later covers what came before, so the background goes
// first and the playhead last.
void Timeline_PaintCanvas(TimelineCanvasData* d, const Canvas_Painter& p) {
  Renderer* r = p.r;
  const Rect R = p.bounds;
  TimelineGeometry g{R, d->length};
  fill(r, R, d->surface);
  // Ruler.
  float tickStep = d->length > 20 ? 1.0f : 0.1f;
  // The label spacing grows with the length: a 3 s clip has ticks each 0.1 s and labels each 0.5
  // s, a 30 s clip has 1 s and 5 s.
  float labelStep = d->length > 20 ? 5.0f : d->length > 4 ? 1.0f : d->length > 1 ? 0.5f : 0.25f;
  // Ticks past the visible width would be drawn on top of each other: skip
  // to one per two pixels at most.
  float perPixel = d->length > 0 ? d->length / g.area() : 1;
  // For example, 1000 s over 240 pixels is 4.17 s per pixel, so with 1 s ticks every ninth is
  // drawn.
  int every = std::max(1, int(std::ceil(2 * perPixel / tickStep)));
  // The small addition keeps the last tick when the division lands just under a whole number. A
  // negative or NaN length gives -1, and the loop does not run.
  long count = d->length >= 0 ? long(std::floor((d->length + 0.0001f) / tickStep)) : -1;
  const Rect V = Canvas_VisiblePart(r, R);
  // A label needs room for its text: one that would run into the last is
  // left out (its tick stays).
  float labelEnd = -1e9f;
  for (long i = 0; i <= count; i += every) {
    // Computed from the index rather than summed, so rounding errors do not build up along the
    // ruler.
    float t = float(i) * tickStep;
    // A float time can fall just beside a multiple of the label step, so both sides are accepted:
    // 0.5 with step 0.5 leaves 0.0005 and is major, 0.6 leaves 0.1005 and is not.
    float m = std::fmod(t + 0.0005f, labelStep);
    bool major = m < 0.001f || labelStep - m < 0.001f;
    float x = g.xOf(t);
    // The 40 pixels on the left let a label that starts outside the visible part still show its
    // end.
    if (x < V.x - 40 || x > V.x + V.w) continue;
    if (major) {
      fill(r, {x, R.y + 4, 1, 16}, d->border);
      char buf[32];
      int n = std::snprintf(buf, sizeof buf, "%gs", std::round(double(t) * 100) / 100);
      if (x + 3 >= labelEnd) {
        textAt(r, buf, x + 3, R.y + 2, d->muted, d->small);
        // Uses the same 0.6 estimate plus a gap of 4: three characters at size 11 reserve 23.8
        // pixels.
        labelEnd = x + 3 + float(n) * d->small * 0.6f + 4;
      }
    } else {
      fill(r, {x, R.y + 12, 1, 8}, d->border);
    }
  }
  // Rows.
  float L = g.label();
  for (size_t i = 0; i < d->rows.size(); ++i) {
    const TimelineTrackRow& row = d->rows[i];
    float top = R.y + kRuler + kRow * float(i);
    // Rows run downwards, so the first one below the visible part ends the loop, while those above
    // it are only skipped.
    if (top > V.y + V.h) break;
    if (top + kRow < V.y) continue;
    if (int64_t(i) == d->selectedTrack)
      fill(r, {R.x, top, R.w, kRow}, orvel::Color{d->primary.r, d->primary.g, d->primary.b, 0.15f});
    fill(r, {R.x, top, R.w, 1}, d->border);
    textAt(r, Timeline_FitLabel(row.label, L, d->small), R.x + 6, top + 4, row.missing ? d->warning : d->fg, d->small);
    float mid = top + 11;
    // Takes the first and last keys as the ends, which relies on the keys being in time order.
    // Keys at the same place still get a line one pixel long.
    if (row.keys.size() >= 2) {
      float x0 = g.xOf(row.keys.front()), x1 = g.xOf(row.keys.back());
      fill(r, {x0, mid, std::max(x1 - x0, 1.0f), 1}, d->muted);
    }
    // Keys closer than a pixel to the last drawn one add nothing visible.
    float lastX = -1e9f;
    for (size_t k = 0; k < row.keys.size(); ++k) {
      bool sel = int64_t(k) == row.selectedKey;
      float x = g.xOf(row.keys[k]);
      // The selected key is exempt from the thinning, so it can't vanish in a dense group. The 6
      // pixels at each side are its half width, so diamonds cut by the edge are still drawn.
      if ((!sel && x - lastX < 1) || x < V.x - 6 || x > V.x + V.w + 6) continue;
      // Moves on only for drawn keys: of keys at 10.0, 10.6 and 11.2, the second is skipped and
      // the third drawn, being 1.2 from the first.
      lastX = x;
      diamond(r, x, mid, sel ? 6.0f : 5.0f, sel ? d->primary : row.event ? d->warning : d->fg);
    }
  }
  if (d->rows.empty())
    textAt(r, "No tracks yet: choose a node and a property above, then + Track.", R.x + 6, R.y + 24, d->muted,
           d->small);
  // Drawn after the rows so that their backgrounds and keys do not cover the column line or the
  // playhead, which is 2 pixels wide and centred on its time.
  fill(r, {R.x + L - 1, R.y, 1, R.h}, d->border);
  fill(r, {g.xOf(d->playhead) - 1, R.y, 2, R.h}, d->playheadColor);
}

// Builds the tab from the top down and stops early when there is no Animator or no clip. The calls
// below count on those checks, since they take the scene and the clip by reference.
View TimelinePanel(Ctx<Msg>* ctx, const State& s) {
  const Theme& th = *ctx->theme;
  WorkspaceColumns cols = Workspace_Columns(s.layout.workspaceSize.x, s.layout.leftWidth, s.layout.rightWidth);
  float W = std::max(cols.centre - 2 * th.spacing_sm, 200.0f);
  float rowW = W - 14;
  const NodeDef* a = Timeline_AnimatorNode(s);
  if (!a)
    return col({Inspector_Text("Select an Animator node to edit its clips: keyframes that move, turn, scale, color, "
                               "show and hide other nodes, or change their script's fields, over time. Add Node > "
                               "Animator makes one.",
                               th.fg_muted, th.font_sm, 560)},
               0, th.spacing_md);
  const SceneDef& scene = *State_CurrentScene(s);
  int64_t A = Timeline_Animator(s);
  const AnimatorClipData* clip = Timeline_Clip(s);
  std::vector<View> parts;
  parts.push_back(clipBar(ctx, s, *a, clip, rowW));
  if (!clip) {
    parts.push_back(muted(th,
                          "This Animator has no clips yet: + Clip makes one. A clip is a length of time with tracks; "
                          "each track moves one property of one node through its keys.",
                          rowW));
  } else {
    parts.push_back(transportBar(ctx, s, scene, A, *clip, rowW));
    // A tick is requested only if none is already running, so frames drawn during playback do not
    // start a second chain of them.
    if (s.timeline.playing && !s.timeline.ticking && Timeline_Focused()) send(ctx, Msg_Make(Timeline_Tick_Requested{}));
    View_Rect divider;
    divider.size = {rowW, 1};
    divider.color = th.border;
    parts.push_back(divider);
    // Runs before the canvas call below, and looks the canvas up under the same key that call
    // gives it.
    canvasPointer(ctx, s, *clip);
    // The painter's record lives until the frame is painted; one record is
    // kept and refilled, so its lists keep their storage from frame to frame
    // (the frame's arena runs no destructors).
    static thread_local TimelineCanvasData record;
    // There is one record per thread, so a second panel built in the same frame would overwrite
    // what the first is about to paint.
    TimelineCanvasData* data = &record;
    // Resizing keeps the old rows' contents, so the loop must set each field again, or a row would
    // show last frame's data.
    data->rows.resize(clip->tracks.size());
    for (size_t i = 0; i < clip->tracks.size(); ++i) {
      const AnimatorTrackData& t = clip->tracks[i];
      TimelineTrackRow& row = data->rows[i];
      row.label = Timeline_TrackName(t);
      row.keys.clear();
      for (const auto& k : t.keys) row.keys.push_back(k.time);
      // Only the selected track gets the key index; otherwise each row would highlight its key of
      // that number.
      row.selectedKey = int64_t(i) == s.timeline.track ? s.timeline.key : -1;
      row.event = t.property == "event";
      row.missing = !row.event && Timeline_ResolvePath(scene, A, t.node) < 0;
    }
    data->selectedTrack = s.timeline.track;
    data->length = clip->length;
    data->playhead = s.timeline.time;
    timelineCanvasWidth = std::max(W - 14 - 2 * th.spacing_sm, 160.0f);
    data->width = timelineCanvasWidth;
    data->fg = th.fg, data->muted = th.fg_muted, data->primary = th.primary, data->surface = th.surface;
    data->border = th.border, data->warning = th.warning, data->small = th.font_xs;
    // Counts at least one row, which leaves room for the hint the painter shows when there are no
    // tracks.
    float h = kRuler + kRow * float(std::max<size_t>(clip->tracks.size(), 1));
    parts.push_back(canvas(ctx, data, &Timeline_PaintCanvas, widget_id_from_text(kTimelineCanvasKey),
                           timelineCanvasWidth, h, 0, 0, Cursor_Shape::Pointer));
    // A selection that no longer fits the clip just hides the editors. These tests also guard the
    // unchecked indexing inside both of them.
    if (s.timeline.track >= 0 && s.timeline.track < int64_t(clip->tracks.size())) {
      parts.push_back(trackEditor(ctx, s, scene, A, *clip, rowW));
      if (s.timeline.key >= 0 && s.timeline.key < int64_t(clip->tracks[size_t(s.timeline.track)].keys.size()))
        parts.push_back(keyEditor(ctx, s, *clip, rowW));
    }
    parts.push_back(muted(th,
                          "Move the playhead on the ruler. Key records the track's node as it is now: move or change "
                          "the node, then Key. Double-click a track to key it there; drag keys to move them (Shift: "
                          "without snapping). Event keys fire the Animator's onEvent: listen to it in the inspector's "
                          "Events.",
                          rowW));
  }
  View body = col(parts, th.spacing_xs, th.spacing_sm, W);
  return scroll(ctx, {0, 0}, body, widget_id_from_text("timeline-scroll"), 40);
}

}  // namespace ambervane_editor
