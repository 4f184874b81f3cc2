// The bus effects inspector. Every control sends a bus-effect message; the
// tool clamps and stores the value and routes the audio preview again, so
// changes are heard while a sound plays.
#include "editor/mixer/view/bus_effects_inspector.h"

#include <fmt/format.h>

#include <algorithm>
#include <span>

#include "editor/inspector_view/value_slider.h"
#include "engine/records/enum_names.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/select.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using ambervane::AudioEffect;
using ambervane::AudioEffectKind;

// What a control needs to address its value: the bus, the effect's position in the chain and the
// field. The callbacks below are plain functions without captures, so this travels with the widget
// and comes back to them.
struct EffectPayload {
  int64_t bus = 0, index = 0;
  BusEffectField field{};
};

// Bus_Effect_Changed has room for a number and a flag, and the update reads one of them depending
// on the field. The flag is false here because a slider's field uses the number; onBypass does the
// reverse and sends 0 as the number.
Msg onValue(EffectPayload p, float v) { return Msg_Make(Bus_Effect_Changed{p.bus, p.index, p.field, v, false}); }
Msg onBypass(EffectPayload p, bool on) { return Msg_Make(Bus_Effect_Changed{p.bus, p.index, p.field, 0, on}); }
// Turns the chosen label back into a kind by its position: the label at index 2 gives
// AudioEffectKind(2). The labels must therefore stay in the order of the enum's values.
Msg onAdd(int64_t bus, std::string_view label) {
  for (size_t k = 0; k < std::size(BUS_EFFECT_LABELS); ++k)
    if (label == BUS_EFFECT_LABELS[k]) return Msg_Make(Bus_Effect_Added{bus, AudioEffectKind(k)});
  // A message has to be returned even when no label matches; this one carries neither a bus nor an
  // effect.
  return Msg_Make(Preview_Tick{});
}

// One parameter slider of a kind: its row label, field, range, step,
// decimals and the default a new effect starts with.
struct ParamRow {
  const char* label;
  BusEffectField field;
  // The limits repeat those that the update clamps to in bus_effects_edit.cpp. Change both
  // together, or the slider offers values that are stored as something else.
  float lo, hi, step;
  int decimals;
  float def;
  // Points to the member that the row shows, so one loop can read the parameters of every kind. It
  // must name the same parameter as field, which is what the change message carries.
  float AudioEffect::*value;
};
// Shared by the low-pass and high-pass filters. The update keeps three decimals of resonance, so
// the default 0.707 is stored whole although the slider moves by 0.01.
constexpr ParamRow kFilterRows[] = {
    {"Cutoff Hz", BusEffectField::Cutoff, 20, 20000, 10, 0, 1000, &AudioEffect::cutoff},
    {"Resonance", BusEffectField::Resonance, 0.3f, 10, 0.01f, 2, 0.707f, &AudioEffect::resonance},
};
// Feedback ends at 0.95: below 1, each repeat is quieter than the one before, so the echo dies
// away.
constexpr ParamRow kEchoRows[] = {
    {"Delay s", BusEffectField::Delay, 0.01f, 2, 0.01f, 2, 0.3f, &AudioEffect::delay},
    {"Feedback", BusEffectField::Feedback, 0, 0.95f, 0.01f, 2, 0.4f, &AudioEffect::feedback},
    {"Wet mix", BusEffectField::Mix, 0, 1, 0.01f, 2, 0.3f, &AudioEffect::mix},
};
constexpr ParamRow kReverbRows[] = {
    {"Room size", BusEffectField::Room_Size, 0, 1, 0.01f, 2, 0.5f, &AudioEffect::roomSize},
    {"Damp highs", BusEffectField::Damping, 0, 1, 0.01f, 2, 0.5f, &AudioEffect::damping},
    {"Wet mix", BusEffectField::Mix, 0, 1, 0.01f, 2, 0.3f, &AudioEffect::mix},
};

// The span refers to the constant tables above, so it stays valid after the return.
std::span<const ParamRow> rowsOf(AudioEffectKind k) {
  switch (k) {
    case AudioEffectKind::LowPass:
    case AudioEffectKind::HighPass: return kFilterRows;
    case AudioEffectKind::Echo: return kEchoRows;
    case AudioEffectKind::Reverb: return kReverbRows;
  }
  // Reached for a kind outside the four: the effect then has its title, buttons and bypass but no
  // sliders, and can still be moved or removed.
  return {};
}

View rule(const Theme& th) {
  View_Rect r;
  r.size = {0, 1};
  r.color = th.border;
  return r;
}

// Effect i: its rule, title with the move and remove buttons, bypass and
// the parameters of its kind.
void effectRows(Ctx<Msg>* ctx, const Theme& th, int64_t bus, int64_t i, const AudioEffect& e, float sliderWidth,
                std::vector<View>& rows) {
  rows.push_back(rule(th));
  // Holds the index inside the label table, so a kind value beyond it shows the last label instead
  // of reading past the end.
  const size_t kind = std::min(size_t(e.kind), std::size(BUS_EFFECT_LABELS) - 1);
  // Makes one of the title's icon buttons. The effect's index and the part name form its id, which
  // keeps the three buttons apart within an effect and between effects.
  auto small = [&](const char* icon, std::string_view part, Msg m) {
    Button_Options o{.id = widget_id_from_text(BusEffects_Key(i, part)),
                     .bg = th.surface,
                     .fg = th.fg_muted,
                     .radius = th.radius_sm,
                     .padding = orvel::Vec2{th.spacing_xs, 1},
                     .font_size = th.font_xs};
    return button(ctx, icon, std::move(m), o);
  };
  // Titles count from 1 while messages carry the index from 0. The arrows stay enabled at the ends
  // of the chain: "up" on the first effect asks for index -1, which the update ignores.
  rows.push_back(row({flex(Inspector_Text(fmt::format("{}. {}", i + 1, BUS_EFFECT_LABELS[kind]),
                                          e.bypass ? th.fg_muted : th.fg, th.font_sm)),
                      small("\uF062", "up", Msg_Make(Bus_Effect_Moved{bus, i, -1})),
                      small("\uF063", "down", Msg_Make(Bus_Effect_Moved{bus, i, 1})),
                      small("\uF1F8", "remove", Msg_Make(Bus_Effect_Removed{bus, i}))},
                     th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
  rows.push_back(inspectorRow(ctx, "Bypass",
                              checkbox_payload(ctx, e.bypass, "", EffectPayload{bus, i, BusEffectField::Bypass},
                                               onBypass, widget_id_from_text(BusEffects_Key(i, "Bypass")))));
  // The rows depend on the effect's kind, and e.*r.value reads the matching member from this
  // effect.
  for (const ParamRow& r : rowsOf(e.kind)) {
    View slider = valueSlider(
        ctx, BusEffects_Key(i, ambervane::Enum_Name(r.field)), e.*r.value, EffectPayload{bus, i, r.field}, onValue,
        {.lo = r.lo, .hi = r.hi, .step = r.step, .decimals = r.decimals, .defaultValue = r.def, .width = sliderWidth});
    rows.push_back(inspectorRow(ctx, r.label, slider));
  }
}

}  // namespace

// Index 2 and part "up" give "bus-effect-2-up".
std::string BusEffects_Key(int64_t index, std::string_view part) {
  return fmt::format("bus-effect-{}-{}", index, part);
}

// bus must be a valid index into the project's buses, because it is used below without a check;
// -1, the state's value for no bus, must not get here.
View busEffectsInspector(Ctx<Msg>* ctx, const State& s, int64_t bus, const InspectorWidths& w) {
  const Theme& th = *ctx->theme;
  const BusDef& b = s.project.buses[size_t(bus)];
  const float wrap = 82 + w.text;
  // The sliders follow the text width within limits: 60 gives 80, 150 stays 150 and 300 gives 200.
  const float sliderWidth = std::clamp(w.text, 80.0f, 200.0f);
  std::vector<View> rows;
  rows.push_back(Inspector_Text("\uF028  " + b.name, th.fg, th.font_base));
  rows.push_back(Inspector_Text(bus == 0 ? "Master bus: its effects change everything the game plays."
                                         : "Mix bus: its effects change the sounds that play on it.",
                                th.fg_muted, th.font_xs, wrap));
  // The stored count is limited before it is used as an index: -1 shows no effects and 12 shows
  // eight. The update applies the same upper limit of 8.
  const int64_t count = std::clamp<int64_t>(b.effectCount, 0, 8);
  for (int64_t i = 0; i < count; ++i) effectRows(ctx, th, bus, i, b.effects[size_t(i)], sliderWidth, rows);
  rows.push_back(rule(th));
  // A full chain shows the limit in place of the list; the update also refuses a ninth effect.
  if (count >= 8) {
    rows.push_back(Inspector_Text(fmt::format("A bus takes {} effects at most.", 8), th.fg_muted, th.font_xs, wrap));
  } else {
    // Static, so the span handed to the select still points to live memory after this function
    // returns. A further effect kind needs its label added here as well as a case in rowsOf.
    static constexpr std::string_view kOptions[] = {BUS_EFFECT_LABELS[0], BUS_EFFECT_LABELS[1], BUS_EFFECT_LABELS[2],
                                                    BUS_EFFECT_LABELS[3]};
    View add = select_payload(ctx, std::string_view(), std::span<const std::string_view>(kOptions), bus, onAdd,
                              widget_id_from_text("bus-effect-add"), w.text, "Choose an effect");
    rows.push_back(inspectorRow(ctx, "Add effect", add));
  }
  rows.push_back(Inspector_Text(
      "Effects run in order on everything mixed on the bus. Preview a sound on it (its inspector's Preview) to hear "
      "them; Bypass compares with and without.",
      th.fg_muted, th.font_xs, wrap));
  rows.push_back(button(ctx, "\uF05A  Manual", Msg_Make(Manual_Opened{"audio_effects_and_music"}),
                        Inspector_ButtonLook(th, "bus-effect-manual")));
  return col(std::span<const View>(rows), th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Stretch);
}

}  // namespace ambervane_editor
