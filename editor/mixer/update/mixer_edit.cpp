// The Mixer tab's messages: adding, removing and renaming buses, their
// volume, pan and mute. Every change routes the audio preview again, so
// what the user hears follows the faders at once.
#include "editor/mixer/update/mixer_edit.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "editor/project/buses.h"
#include "editor/store/audio_preview.h"
#include "editor/store/tool_handlers.h"

namespace ambervane_editor {

namespace {

bool within(int64_t i, const std::vector<BusDef>& buses) { return i >= 0 && i < int64_t(buses.size()); }

// "Bus", else "Bus N" with the smallest N from 2 that no bus has (without
// regard to case).
std::string freeBusName(const std::vector<BusDef>& buses) {
  if (BusNameProblem(buses, -1, "Bus").empty()) return "Bus";
  for (int64_t i = 2;; ++i) {
    std::string name = "Bus " + std::to_string(i);
    if (BusNameProblem(buses, -1, name).empty()) return name;
  }
}

void addBus(State& s) {
  auto& buses = s.project.buses;
  BusDef b;
  b.name = freeBusName(buses);
  buses.push_back(std::move(b));
  ++s.mixer.added;
  s.mixer.rename = BusRename{};
}

void removeBus(State& s, int64_t i) {
  auto& buses = s.project.buses;
  // Master carries every other bus and is never removed.
  if (i <= 0 || !within(i, buses)) return;
  Bus_RetargetNodes(s.project, buses[size_t(i)].name, "");
  buses.erase(buses.begin() + i);
  s.mixer.rename = BusRename{};
}

void renameBus(State& s, const Bus_Renamed& m) {
  auto& buses = s.project.buses;
  s.mixer.rename = BusRename{m.index, m.name, {}};
  if (m.index <= 0 || !within(m.index, buses)) return;
  BusDef& b = buses[size_t(m.index)];
  if (BusNameProblem(buses, m.index, m.name).empty()) {
    Bus_RetargetNodes(s.project, b.name, m.name);
    b.name = m.name;
  }
  s.mixer.rename.name = b.name;
}

// A value that is not a number takes the field's default: it never reaches
// the project file or the mixer.
float clampOr(float v, float lo, float hi, float def) { return std::isnan(v) ? def : std::clamp(v, lo, hi); }

}  // namespace

void Mixer_DropStaleRename(State& s) {
  const BusRename& r = s.mixer.rename;
  if (r.bus == 0 && r.text.empty()) return;
  const auto& buses = s.project.buses;
  if (!within(r.bus, buses) || buses[size_t(r.bus)].name != r.name) s.mixer.rename = BusRename{};
}

void Mixer_Update(State& s, const MixerFamily& m) {
  auto& buses = s.project.buses;
  Buses_EnsureMaster(buses);
  // A copy: the handling below may remove or rename the routed bus.
  const std::string routed = AudioPreview_RoutedBus();
  Msg_Visit<void>(m, overloaded{
                         [&](const Bus_Added&) { addBus(s); },
                         [&](const Bus_Removed& x) { removeBus(s, x.value); },
                         [&](const Bus_Renamed& x) { renameBus(s, x); },
                         [&](const Bus_Volume_Changed& x) {
                           if (within(x.index, buses))
                             buses[size_t(x.index)].volume =
                                 clampOr(x.value, ambervane::kBusVolumeMin, ambervane::kBusVolumeMax, 1);
                         },
                         [&](const Bus_Pan_Changed& x) {
                           if (within(x.index, buses))
                             buses[size_t(x.index)].pan =
                                 clampOr(x.value, ambervane::kBusPanMin, ambervane::kBusPanMax, 0);
                         },
                         [&](const Bus_Mute_Toggled& x) {
                           if (within(x.value, buses)) buses[size_t(x.value)].mute = !buses[size_t(x.value)].mute;
                         },
                     });
  Mixer_RoutePreview(s, routed);
}

ChangeClass Mixer_Classify(const UndoFrame& f, const MixerFamily& m) {
  return Undo_Visit(
      m, overloaded{
             [&](const Bus_Added&) { return f.project("Add a bus"); },
             [&](const Bus_Removed&) { return f.project("Remove a bus"); },
             [&](const Bus_Mute_Toggled&) { return f.project("Mute or unmute a bus"); },
             [&](const Bus_Renamed& x) { return f.project("Rename a bus", History_Key("bus-name", x.index)); },
             [&](const Bus_Volume_Changed& x) {
               return f.project("Change a bus's volume", History_Key("bus-volume", x.index));
             },
             [&](const Bus_Pan_Changed& x) { return f.project("Change a bus's pan", History_Key("bus-pan", x.index)); },
         });
}

}  // namespace ambervane_editor
