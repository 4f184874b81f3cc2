// The Play tool's UI-script checks (what the play child is, whether its
// process group is gone after Stop, the play state, what the running game
// reported, the export's run and its question), the command that picks a
// node of the running game and the message that types a value into the
// Live tab.
#include <signal.h>

#include <string>

#include <fmt/format.h>

#include "editor/script_driver/script_input.h"
#include "editor/script_driver/tool_checks.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor::play_tool {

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

// "live FIELD VALUE": connected, paused (true/false), nodes, properties
// (counts), selected (whether a live node is selected, or the selected node's
// id), prop NAME (a live property's value, "(none)"), scene, has_frames.
// Every field but prop and value also takes "> N": greater than N, with
// true and false read as 0.
Outcome live(const CheckCtx& c) {
  const LiveState& l = c.s.live;
  auto [field, rest] = Check_FieldAndValue(c.expected);
  if (field == "prop" || field == "value") {
    auto [name, want] = Check_FieldAndValue(rest);
    std::string v = "(none)";
    for (const LiveProperty& p : l.properties)
      if (p.name == name) v = p.value;
    return Check_FieldValue(want, v);
  }
  std::string v;
  if (field == "connected")
    v = Check_Bool(l.connected);
  else if (field == "paused")
    v = Check_Bool(l.paused);
  else if (field == "nodes")
    v = std::to_string(l.nodes.size());
  else if (field == "properties")
    v = std::to_string(l.properties.size());
  else if (field == "selected")
    v = rest == "true" || rest == "false" || rest.starts_with("> ") ? Check_Bool(!l.selected.empty())
                                                                    : Check_OrNone(l.selected);
  else if (field == "scene")
    v = l.scene;
  else if (field == "has_frames")
    v = Check_Bool(!l.frameTimes.empty());
  else
    return Check_Fail("unknown live field '" + field + "'");
  if (rest.starts_with("> ")) {
    int64_t n = 0, have = 0;
    if (!Script_ParseInt(ambervane::Text_Trim(rest.substr(2)), &n)) return Check_Fail("expected > and a number");
    Script_ParseInt(v, &have);
    return {v, have > n};
  }
  return Check_FieldValue(rest, v);
}

// "live_select NAME": picks the running game's node of that name in the
// Live tab, as a click on its row does.
bool liveSelect(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  for (const LiveNode& n : s.live.nodes)
    if (n.name == l.argText) return Script_LineQueued(ctx, l, Msg_Make(Live_Selected{n.id}));
  return Script_LineFailed(l.line + ": the running game has no node named " + std::string(l.argText));
}

// "send Live_Property_Edited NAME TEXT": the text typed into the field of
// the chosen node's value NAME.
bool propertyEdited(orvel::Ctx<Msg>* ctx, const ScriptLine& l, std::string_view value) {
  size_t sp = value.find(' ');
  std::string_view prop = sp == std::string_view::npos ? value : value.substr(0, sp);
  std::string_view text = sp == std::string_view::npos ? std::string_view() : value.substr(sp + 1);
  return Script_LineQueued(ctx, l, Msg_Make(Live_Property_Edited{std::string(prop), std::string(text)}));
}

constexpr CheckRow kChecks[] = {
    {"play", "play STATE", "The play state (Stopped, Building, ...).",
     [](const CheckCtx& c) { return Check_Exact(c, Check_Name(c.s.playState)); }},
    {"play_child", "play_child None|Build|Describe|Game", "What the play child process is.", playChild},
    {"play_group", "play_group running|gone", "Whether any process of the last play child's group is alive.",
     playGroup},
    {"live", "live FIELD VALUE | live FIELD > N",
     "The Live tab's connected, paused, nodes, properties, selected (true|false or an id), scene, has_frames, or prop "
     "NAME (a live property's value, (none) without it); > N: more than N.",
     live},
    // The export: "running" or "idle", then the targets done since it started;
    // the first word alone is enough to compare with.
    {"export", "export running|idle [N succeeded, M failed]",
     "The export and the targets done since it started; the first word alone is enough.",
     [](const CheckCtx& c) {
       const ExportRunState& r = c.s.exporting;
       const char* state = r.jobs.empty() ? "idle" : "running";
       std::string v = fmt::format("{} {} succeeded, {} failed", state, r.succeeded, r.failed);
       bool m = c.expected == v || c.expected == state;
       return Outcome{std::move(v), m};
     }},
    // The question before an export writes outside the project folder.
    {"export_prompt", "export_prompt open|closed", "The question before an export writes outside the project folder.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(!c.s.exporting.asking.empty())); }},
};

constexpr ToolCommandRow kCommands[] = {{"live_select", liveSelect}};

constexpr ScriptSendRow kSends[] = {{"Live_Property_Edited", propertyEdited}};

}  // namespace

extern const ToolChecks kToolChecks;
constinit const ToolChecks kToolChecks{.title = "The play session, the Live tab and the export",
                                       .checks = kChecks,
                                       .commands = kCommands,
                                       .sends = kSends};

}  // namespace ambervane_editor::play_tool
