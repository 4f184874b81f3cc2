// The Mixer tab's strips, the scrolling row and the pinned Master strip.
#include "editor/mixer/view/mixer_panel.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "editor/main_view/h_scroll.h"
#include "editor/mixer/view/mixer_widgets.h"
#include "editor/project/buses.h"
#include "editor/store/audio_preview.h"
#include "orvel/core/temp_arena.h"
#include "orvel/paint/paint.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/canvas.h"
#include "orvel/widgets/scroll.h"
#include "orvel/widgets/text_input.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

constexpr float kStripWidth = 72;
constexpr std::string_view kRowKey = "mixer-buses";
// The strip's controls with the fader at its shortest (60).
constexpr float kStripMinHeight = 236;

std::string keyOf(std::string_view part, int64_t bus) { return fmt::format("mixer-{}-{}", part, bus); }

View text(std::string_view s, orvel::Color c, float size) {
  View_Text t;
  t.str = temp_string(s);
  t.size = size;
  t.color = c;
  return t;
}

Msg onRename(int64_t bus, std::string_view t) { return Msg_Make(Bus_Renamed{bus, std::string(t)}); }

// The strip's name: "Master" as text, another bus's name field showing the
// refused text while a rename is refused, with the problem beside it.
View nameRow(Ctx<Msg>* ctx, const State& s, int64_t i, float width) {
  const Theme& th = *ctx->theme;
  const BusDef& b = s.project.buses[size_t(i)];
  if (i == 0) return text("Master", th.fg, th.font_sm);
  const bool renaming = s.mixer.rename.bus == i;
  const std::string_view value = renaming ? std::string_view(s.mixer.rename.text) : std::string_view(b.name);
  Text_Input_Options o{.width = width, .padding = orvel::Vec2{th.spacing_xs, 2}};
  View field = text_input_payload(ctx, value, i, onRename, widget_id_from_text(keyOf("name", i)), o);
  const std::string problem = BusNameProblem(s.project.buses, i, value);
  if (problem.empty() || value == b.name) return field;
  return col({tooltip(ctx, field, problem, widget_id_from_text(keyOf("name-tip", i))),
              text("Can't use it", th.danger, th.font_xs)},
             2, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

struct FaderData {
  int64_t bus;
  float volume;
  float levels[2];
  bool* ticked;  // the frame's flag, shared by every strip (temporary arena)
};

// Built at layout, after the panel's own build has returned: a meter still
// falling or holding asks for the next frame here, once a frame however
// many strips move.
View faderAndMeter(Ctx<Msg>* ctx, FaderData* d, orvel::Vec2 size) {
  const float h = std::max(size.y, 60.0f);
  View fader = Mixer_Fader(ctx, d->bus, d->volume, h);
  bool moving = false;
  View meter = Mixer_Meter(ctx, d->bus, d->levels, h, &moving);
  if (moving && !*d->ticked) {
    *d->ticked = true;
    send(ctx, Msg_Make(Preview_Tick{}));
  }
  return row({fader, meter}, ctx->theme->spacing_xs, 0, 0, 0, Main_Align::Center, Cross_Align::Start);
}

// `compact`: the panel is shorter than the strip.
View channelStrip(Ctx<Msg>* ctx, const State& s, int64_t i, const float levels[2], float height, bool compact,
                  bool* ticked) {
  const Theme& th = *ctx->theme;
  const BusDef& b = s.project.buses[size_t(i)];
  const float pad = th.spacing_xs, content = kStripWidth - 2 * pad;
  const std::string busName = i == 0 ? std::string("Master") : b.name;
  const int64_t count = Bus_NodeCount(s.project, i == 0 ? std::string_view() : std::string_view(b.name));
  std::vector<View> header;
  header.push_back(tooltip(ctx, text(temp_string(fmt::format("\uF028 {}", count)), th.fg_muted, th.font_xs),
                           fmt::format("{} sound node{} on {}", count, count == 1 ? "" : "s", busName),
                           widget_id_from_text(keyOf("count-tip", i))));
  if (i > 0) {
    header.push_back(flex(View_Spacer{}));
    Button_Options o{.id = widget_id_from_text(keyOf("remove", i)),
                     .bg = th.surface,
                     .fg = th.fg_muted,
                     .radius = th.radius_sm,
                     .padding = orvel::Vec2{2, 0},
                     .font_size = th.font_xs};
    header.push_back(tooltip(ctx, button(ctx, "\uF1F8", Msg_Make(Bus_Removed{i}), o),
                             "Remove the bus (its sounds go to Master)", widget_id_from_text(keyOf("remove-tip", i))));
  }
  const int64_t effects = std::clamp<int64_t>(b.effectCount, 0, 8);
  const bool inspected = s.mixer.bus == i;
  Button_Options fx{.id = widget_id_from_text(keyOf("fx", i)),
                    .bg = inspected ? th.primary : th.surface,
                    .fg = inspected ? th.on_primary : th.fg_muted,
                    .radius = th.radius_sm,
                    .padding = orvel::Vec2{2, 2},
                    .font_size = th.font_xs,
                    .width = content};
  View fxButton = tooltip(ctx,
                          button(ctx, effects ? temp_string(fmt::format("FX {}", effects)) : std::string_view("FX"),
                                 Msg_Make(Bus_Effects_Opened{i}), fx),
                          "The bus's effects (filters, echo, reverb): shown in the inspector",
                          widget_id_from_text(keyOf("fx-tip", i)));
  auto* fd = temp_new(FaderData{i, b.volume, {levels[0], levels[1]}, ticked});
  View meters = flex(sized(ctx, fd, faderAndMeter, 0, 60));
  const bool muted = b.mute;
  Button_Options mo{.id = widget_id_from_text(keyOf("mute", i)),
                    .bg = muted ? Mixer_Srgb(0xE0A030) : th.bg,
                    .fg = muted ? Mixer_Srgb(0x1A1A1A) : th.fg,
                    .radius = th.radius_sm,
                    .padding = orvel::Vec2{2, 2},
                    .font_size = th.font_xs,
                    .width = content};
  View mute = tooltip(ctx, button(ctx, "M", Msg_Make(Bus_Mute_Toggled{i}), mo),
                      muted ? "Muted: click to hear it" : "Mute", widget_id_from_text(keyOf("mute-tip", i)));
  View head = row(std::span<const View>(header), 2, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
  View pan[2] = {text(temp_string(Mixer_PanText(b.pan)), th.fg_muted, th.font_xs), Mixer_Pan(ctx, i, b.pan, content)};
  View volume = text(temp_string(Mixer_VolumeText(b.volume)), th.fg_muted, th.font_xs);
  View name = nameRow(ctx, s, i, content);
  // A strip shorter than its controls with the shortest fader shows the
  // bus's name and mute button right under the header, where they are seen
  // without scrolling; the fader and the volume follow and scroll.
  View body = !compact ? col({head, fxButton, pan[0], pan[1], meters, volume, mute, name}, th.spacing_xs, pad,
                             kStripWidth, height, Main_Align::Start, Cross_Align::Stretch, th.surface, th.radius_sm)
                       : col({head, name, mute, fxButton, pan[0], pan[1], meters, volume}, th.spacing_xs, pad,
                             kStripWidth, height, Main_Align::Start, Cross_Align::Stretch, th.surface, th.radius_sm);
  // Stamped as used this frame, so the right-click test knows it is shown.
  const Widget_ID strip = widget_id_from_text(keyOf("strip", i));
  if (ctx->widgets) widget_use(*ctx->widgets, strip, Widget_Kind::None);
  return zone(strip, body);
}

// A right press inside a strip drawn last frame opens the bus's menu.
void stripMenus(Ctx<Msg>* ctx, const State& s) {
  if (!ctx->input || !ctx->widgets || !ctx->input->pressed(Mouse_Button::Right)) return;
  Widget_Store& store = *ctx->widgets;
  if (!store.overlay_rects_prev.empty()) return;
  const float x = ctx->input->mouse_pos[0], y = ctx->input->mouse_pos[1];
  for (size_t i = 0; i < s.project.buses.size(); ++i) {
    auto it = store.states.find(widget_id_from_text(keyOf("strip", int64_t(i))));
    if (it == store.states.end() || it->second.last_frame + 1 < store.frame) continue;
    const Rect r = it->second.last_rect;
    const Rect vis = it->second.clip_rect.w > 0 ? it->second.clip_rect : r;
    if (!(x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h && x >= vis.x && x < vis.x + vis.w)) continue;
    ctx->input->mouse_pressed[unsigned(Mouse_Button::Right)] = false;
    send(ctx, Msg_Make(Context_Menu_Opened{Vec2{x, y}, Ctx_Graph{GraphKind::Mixer_Bus, int64_t(i), -1, Vec2{}}}));
    return;
  }
}

struct BodyData {
  const State* s;
  AudioPreviewPeaks peaks;
  std::string routed;
};

View mixerBody(Ctx<Msg>* ctx, BodyData* d, orvel::Vec2 size) {
  const State& s = *d->s;
  const Theme& th = *ctx->theme;
  const float sp = th.spacing_xs;
  const float W = size.x, H = size.y;
  // The meters are built later than this function returns (sized views), so
  // their flag lives in the frame's arena, not on this stack.
  bool* ticked = temp_new(false);
  const size_t n = s.project.buses.size();
  const float scrollWidth = std::max(kStripWidth, W - kStripWidth - 32 - 5 * sp - 1);
  // A panel shorter than a strip needs scrolls up and down instead of
  // squeezing the strip's controls over each other.
  const float rowHeight = std::max(H - 2 * sp, kStripMinHeight);
  float height = rowHeight;
  const float rowWidth = (kStripWidth + sp) * float(n > 0 ? n - 1 : 0) - sp;
  const bool bar = rowWidth > scrollWidth;
  if (bar) height = std::max(0.0f, height - 12);
  // Too short for the strips (the default layout's panel is): every strip,
  // Master's too, takes the order that shows name and mute first.
  const bool compact = H - 2 * sp - (bar ? 12 : 0) < kStripMinHeight;
  std::vector<View> strips;
  const float silent[2] = {0, 0};
  for (size_t i = 1; i < n; ++i) {
    const bool routed = !d->routed.empty() && s.project.buses[i].name == d->routed;
    strips.push_back(channelStrip(ctx, s, int64_t(i), routed ? d->peaks.bus : silent, height, compact, ticked));
  }
  View content = strips.empty()
                     ? text("No buses yet: + adds one", th.fg_muted, th.font_sm)
                     : row(std::span<const View>(strips), sp, 0, 0, 0, Main_Align::Start, Cross_Align::Start);
  // A bus was added since the last frame: the row shows its end.
  static int64_t shownAdded = 0;
  if (s.mixer.added != shownAdded) hScroll_ToEnd(ctx, kRowKey);
  shownAdded = s.mixer.added;
  // A panel shorter than the strips scrolls up and down: the vertical wheel
  // over the strips is its, so the faders under the fold can be reached;
  // the horizontal wheel and the bar still move the row.
  const bool panelScrolls = rowHeight > H - 2 * sp;
  View scroller = hScroll(ctx, kRowKey, content, scrollWidth, rowHeight, false, !panelScrolls);
  Button_Options add{.id = widget_id_from_text("mixer-add"),
                     .bg = th.surface,
                     .fg = th.fg,
                     .radius = th.radius_sm,
                     .font_size = th.font_sm,
                     .width = 32};
  View addButton = tooltip(ctx, button(ctx, "\uF067", Msg_Make(Bus_Added{}), add), "Add a bus",
                           widget_id_from_text("mixer-add-tip"));
  View_Rect divider;
  divider.size = {1, rowHeight};
  divider.color = th.border;
  View master = n > 0 ? channelStrip(ctx, s, 0, d->peaks.master, rowHeight, compact, ticked) : View(View_Spacer{});
  stripMenus(ctx, s);
  View body = row({scroller, flex(View_Spacer{}), addButton, divider, master}, sp, sp, W, 0, Main_Align::Start,
                  Cross_Align::Start);
  if (!panelScrolls) return body;
  return scroll(ctx, orvel::Vec2{W, H}, body, widget_id_from_text("mixer-scroll"), 40);
}

}  // namespace

View MixerPanel(Ctx<Msg>* ctx, const State& s) {
  // Peaks are read (and reset) once a frame, before the strips lay out.
  auto* d = temp_new(BodyData{&s, AudioPreview_TakePeaks(), AudioPreview_RoutedBus()});
  const AudioPreviewStatus st = AudioPreview_Status();
  if (st.playing) send(ctx, Msg_Make(Preview_Tick{}));
  if (s.project.buses.empty()) {
    // A project without buses shows Master alone, without changing it.
    static State withMaster;
    withMaster.project.buses.clear();
    Buses_EnsureMaster(withMaster.project.buses);
    d->s = &withMaster;
  }
  return sized(ctx, d, mixerBody);
}

}  // namespace ambervane_editor
