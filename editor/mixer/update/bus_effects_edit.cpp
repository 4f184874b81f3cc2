// A bus's effect chain: opening it in the inspector, adding, removing and
// reordering effects and changing one parameter. Values are clamped to
// their ranges, never refused; every change routes the audio preview again.
#include <algorithm>
#include <cmath>
#include <string>

#include "editor/project/buses.h"
#include "editor/store/audio_preview.h"
#include "editor/store/inspector_subject.h"
#include "editor/store/tool_handlers.h"
#include "engine/records/enum_names.h"

namespace ambervane_editor {

namespace {

using ambervane::AudioEffect;

const char* c(const std::string& s) { return s.c_str(); }

// The effect slot named by a message, or null when the bus or the index is
// outside the lists.
BusDef* busAt(State& s, int64_t bus) {
  auto& buses = s.project.buses;
  return bus >= 0 && bus < int64_t(buses.size()) ? &buses[size_t(bus)] : nullptr;
}

bool effectIndex(const BusDef& b, int64_t i) { return i >= 0 && i < std::min<int64_t>(b.effectCount, 8); }

void opened(State& s, int64_t bus) {
  s.mixer.bus = bus;
  Inspector_Show(s, ToolSubject{"mixer", bus, {}});
  s.primaryNode = -1;
  s.selection.clear();
  s.dataEdit.selection = -1;
  s.theme.selection = -1;
  s.material.selection = -1;
}

void added(State& s, const Bus_Effect_Added& m) {
  BusDef* b = busAt(s, m.bus);
  if (!b || b->effectCount >= 8 || b->effectCount < 0) return;
  AudioEffect e = ambervane::AUDIO_EFFECT_DEFAULTS;
  e.kind = m.kind;
  b->effects[size_t(b->effectCount++)] = e;
}

void removed(State& s, const Bus_Effect_Removed& m) {
  BusDef* b = busAt(s, m.bus);
  if (!b || !effectIndex(*b, m.index)) return;
  const size_t n = size_t(std::min<int64_t>(b->effectCount, 8));
  std::move(b->effects.begin() + m.index + 1, b->effects.begin() + n, b->effects.begin() + m.index);
  b->effects[n - 1] = AudioEffect{};
  b->effectCount = int64_t(n) - 1;
}

void moved(State& s, const Bus_Effect_Moved& m) {
  BusDef* b = busAt(s, m.bus);
  if (!b || !effectIndex(*b, m.index)) return;
  const int64_t to = m.index + m.delta;
  if (!effectIndex(*b, to)) return;
  std::swap(b->effects[size_t(m.index)], b->effects[size_t(to)]);
}

// Half away from zero, as the rows show the values.
double roundTo(double v, double scale) { return std::round(v * scale) / scale; }

void changed(State& s, const Bus_Effect_Changed& m) {
  BusDef* b = busAt(s, m.bus);
  if (!b || !effectIndex(*b, m.index)) return;
  AudioEffect& e = b->effects[size_t(m.index)];
  const AudioEffect& d = ambervane::AUDIO_EFFECT_DEFAULTS;
  // A value that is not a number takes the field's default: it never
  // reaches the project file or the mixer.
  auto store = [&](float& field, float def, double lo, double hi, double scale) {
    field = std::isnan(m.value) ? def : float(std::clamp(roundTo(double(m.value), scale), lo, hi));
  };
  switch (m.field) {
    case BusEffectField::Bypass: e.bypass = m.flag; break;
    case BusEffectField::Cutoff: store(e.cutoff, d.cutoff, 20, 20000, 1); break;
    case BusEffectField::Resonance: store(e.resonance, d.resonance, 0.3, 10, 1000); break;
    case BusEffectField::Delay: store(e.delay, d.delay, 0.01, 2, 1000); break;
    case BusEffectField::Feedback: store(e.feedback, d.feedback, 0, 0.95, 1000); break;
    case BusEffectField::Room_Size: store(e.roomSize, d.roomSize, 0, 1, 1000); break;
    case BusEffectField::Damping: store(e.damping, d.damping, 0, 1, 1000); break;
    case BusEffectField::Mix: store(e.mix, d.mix, 0, 1, 1000); break;
    default: break;
  }
}

}  // namespace

void BusEffects_Update(State& s, const BusEffectsFamily& m) {
  Msg_Visit<void>(m, overloaded{
                         [&](const Bus_Effects_Opened& x) { opened(s, x.value); },
                         [&](const Bus_Effect_Added& x) { added(s, x); },
                         [&](const Bus_Effect_Removed& x) { removed(s, x); },
                         [&](const Bus_Effect_Moved& x) { moved(s, x); },
                         [&](const Bus_Effect_Changed& x) { changed(s, x); },
                     });
  Mixer_RoutePreview(s, AudioPreview_RoutedBus());
}

ChangeClass BusEffects_Classify(const UndoFrame& f, const BusEffectsFamily& m) {
  return Undo_Visit(
      m, overloaded{
             [&](const Bus_Effect_Removed&) { return f.project("Remove a bus effect"); },
             [&](const Bus_Effect_Moved&) { return f.project("Move a bus effect"); },
             [&](const Bus_Effect_Added& x) { return f.project(labelf("Add a %s to a bus", c(enumText(x.kind)))); },
             [&](const Bus_Effect_Changed& x) {
               return f.project(labelf("Change a bus effect's %s", c(enumText(x.field))),
                                History_Key("bus-effect", x.bus, x.index, x.field));
             },
         });
}

}  // namespace ambervane_editor
