// Script checks on the play session and the Live tab: what the play child
// is, whether its process group is gone after Stop, and what the running
// game reported.
#include <signal.h>

#include <fmt/format.h>

#include "editor/script_driver/script_check_kit.h"

namespace ambervane_editor {

namespace {

// The last play group seen, so a check after Stop can ask whether any of
// its processes is still alive.
pid_t g_lastGroup = 0;

const char* outputName(OutputMode m) {
  switch (m) {
    case OutputMode::None: return "None";
    case OutputMode::Build: return "Build";
    case OutputMode::Describe: return "Describe";
    case OutputMode::Game: return "Game";
  }
  return "None";
}

// "play_child NAME": None, Build, Describe or Game.
Outcome playChild(const CheckCtx& c) {
  if (c.s.play.process.pid > 0) g_lastGroup = c.s.play.process.pid;
  return Check_Exact(c, outputName(c.s.play.output));
}

// "play_group running|gone": whether any process of the last play child's
// group is alive.
Outcome playGroup(const CheckCtx& c) {
  if (c.s.play.process.pid > 0) g_lastGroup = c.s.play.process.pid;
  if (g_lastGroup <= 0) return Check_Exact(c, "gone");
  bool alive = Child_GroupAlive(g_lastGroup);
  return Check_Exact(c, alive ? "running" : "gone");
}

// "live FIELD VALUE": connected, scene, nodes (count), node N (its name),
// selected, paused, frames (frame times kept), value NAME (the shown value).
Outcome live(const CheckCtx& c) {
  const LiveState& l = c.s.live;
  auto [field, rest] = Check_FieldAndValue(c.expected);
  if (field == "connected") return Check_Exact(c, std::string("connected ") + Check_Bool(l.connected));
  if (field == "scene") return Check_Exact(c, "scene " + l.scene);
  if (field == "nodes") return Check_Exact(c, "nodes " + std::to_string(l.nodes.size()));
  if (field == "selected") return Check_Exact(c, "selected " + Check_OrNone(l.selected));
  if (field == "paused") return Check_Exact(c, std::string("paused ") + Check_Bool(l.paused));
  if (field == "has_frames") return Check_Exact(c, std::string("has_frames ") + Check_Bool(!l.frameTimes.empty()));
  if (field == "value") {
    std::vector<std::string> w = Check_Words(rest);
    if (w.empty()) return Check_Fail("live value NAME VALUE");
    for (const LiveProperty& p : l.properties)
      if (p.name == w[0]) return Check_Exact(c, "value " + p.name + " " + p.value);
    return Check_Fail("the Live tab shows no value " + w[0]);
  }
  return Check_Fail("live takes connected, scene, nodes, selected, paused, has_frames or value");
}

const CheckRow kPlayChecks[] = {
    {"play_child", playChild},
    {"play_group", playGroup},
    {"live", live},
};

}  // namespace

std::span<const CheckRow> Script_PlayChecks() { return kPlayChecks; }

}  // namespace ambervane_editor
