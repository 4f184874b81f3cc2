// The live channel in the editor: sending commands, reading the game's tree,
// node, stats, set and snapshot messages, and the Live tab's messages.
#include "editor/play/live_edit.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "editor/play/play_session.h"
#include "editor/store/console_log.h"
#include "editor/store/tool_handlers.h"
#include "engine/json5/json5.h"

namespace ambervane_editor {

namespace {

using ambervane::Json5Doc;
using ambervane::Json5Kind;
using ambervane::Json5Node;

// While a pause or resume is pending, a stats message that contradicts it is ignored for this
// long, counted from pauseSentAt.
constexpr int64_t kPauseGraceNs = 2'000'000'000;

// The member of object node `obj` named `key`, or 0.
uint32_t member(const Json5Doc& d, uint32_t obj, std::string_view key) {
  // Node 0 is the message itself and can't be its own member, so index 0 is free to mean "not
  // found". A node that isn't an object gives 0 too, so callers may pass any node index.
  if (d.nodes[obj].kind != Json5Kind::Object) return 0;
  for (uint32_t c = d.firstChild(obj), k = 0; k < d.nodes[obj].count; ++k, c = d.next(c))
    if (d.key(d.nodes[c]) == key) return c;
  return 0;
}
// No conversion between kinds: a missing key or a value of another kind gives the empty default
// here, 0 in num and false in boolean. A number sent as "60" therefore reads as 0.
std::string str(const Json5Doc& d, uint32_t obj, std::string_view key) {
  uint32_t m = member(d, obj, key);
  return m && d.nodes[m].kind == Json5Kind::String ? std::string(d.str(d.nodes[m])) : std::string();
}
double num(const Json5Doc& d, uint32_t obj, std::string_view key) {
  uint32_t m = member(d, obj, key);
  return m && d.nodes[m].kind == Json5Kind::Number && std::isfinite(d.nodes[m].number) ? d.nodes[m].number : 0;
}
bool boolean(const Json5Doc& d, uint32_t obj, std::string_view key) {
  uint32_t m = member(d, obj, key);
  return m && d.nodes[m].kind == Json5Kind::Bool && d.nodes[m].boolean;
}
// Elements of the array member `key` that are objects.
template <class F>
void eachObject(const Json5Doc& d, uint32_t obj, std::string_view key, F&& f) {
  // Calls f with the node index of each object element, in order. A missing or non-array member
  // makes no call, and elements of other kinds are skipped.
  uint32_t a = member(d, obj, key);
  if (!a || d.nodes[a].kind != Json5Kind::Array) return;
  for (uint32_t c = d.firstChild(a), k = 0; k < d.nodes[a].count; ++k, c = d.next(c))
    if (d.nodes[c].kind == Json5Kind::Object) f(c);
}

// Cuts the fraction off, so 12.9 becomes 12. The range test comes before the integer cast and is
// written negated so that NaN fails it too; what fails counts as 0.
int64_t truncCount(double v) {
  float f = float(v);
  if (!(f > -2e9f && f < 2e9f)) return 0;
  return int64_t(f);
}

// Replaces the scene name and the whole node list. The selection, its properties and its edits
// stay as they were.
void readTree(LiveState& live, const Json5Doc& d) {
  live.scene = str(d, 0, "scene");
  live.nodes.clear();
  std::unordered_map<std::string, int64_t> depths;
  eachObject(d, 0, "nodes", [&](uint32_t n) {
    LiveNode node{str(d, n, "id"),     str(d, n, "name"),        str(d, n, "type"),
                  str(d, n, "parent"), boolean(d, n, "visible"), 0};
    // Depth comes from the parent's recorded depth, so a parent has to come before its children: a
    // root gets 0, its child 1, a grandchild 2. A node whose parent hasn't been seen gets 1.
    if (!node.parent.empty()) {
      auto it = depths.find(node.parent);
      node.depth = it == depths.end() ? 1 : it->second + 1;
    }
    depths[node.id] = node.depth;
    live.nodes.push_back(std::move(node));
  });
}

void readStats(LiveState& live, const Json5Doc& d) {
  LiveStats& st = live.stats;
  st.fps = float(num(d, 0, "fps"));
  st.frame = float(num(d, 0, "frame"));
  st.update = float(num(d, 0, "update"));
  st.physics = float(num(d, 0, "physics"));
  st.draw = float(num(d, 0, "draw"));
  st.nodes = truncCount(num(d, 0, "nodes"));
  st.drawn = truncCount(num(d, 0, "drawn"));
  bool reported = boolean(d, 0, "paused");
  // Stats printed before the game handled a pause would flip the button back. After "pause", a
  // report of false 0.1 s later is ignored; a report of true ends the wait, and so does any report
  // once the grace time is over.
  bool young = Play_Now() - live.pauseSentAt < kPauseGraceNs;
  if (!(live.pausePending && reported != live.paused && young)) {
    live.paused = reported;
    live.pausePending = false;
  }
  live.frameTimes.push_back(st.frame);
  // One time is added per stats message, so dropping one from the front is enough to keep the
  // limit.
  if (live.frameTimes.size() > kLiveFrameTimes) live.frameTimes.erase(live.frameTimes.begin());
}

// True for a non-empty text without blanks, tabs or line breaks, which can stand as one field of a
// space-separated command.
bool oneWord(std::string_view w) {
  if (w.empty()) return false;
  for (char c : w)
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return false;
  return true;
}

}  // namespace

bool Live_Send(State& s, std::string_view command) {
  // A line break ends a command on the channel, so text holding one would arrive as two commands.
  // It is refused here, and the one ending break is added below.
  if (command.find_first_of("\r\n") != std::string_view::npos) return false;
  std::string line(command);
  line += '\n';
  return Child_Write(s.play.process, line);
}

// The id and name must be single words because spaces separate the fields; the text comes last and
// may hold spaces, as in "set 12 title Hello world". Line breaks in it become spaces so that
// Live_Send accepts it. An empty result means there is no command to send.
std::string Live_SetCommand(std::string_view id, std::string_view name, std::string_view text) {
  if (!oneWord(id) || !oneWord(name)) return {};
  std::string t(text);
  for (char& c : t)
    if (c == '\n' || c == '\r') c = ' ';
  return fmt::format("set {} {} {}", id, name, t);
}

void Live_Reset(LiveState& live) { live = LiveState{}; }

// The scale never drops below 33.4, so the division is defined even without times. The second
// value is where 16.7 falls as a fraction of the height: 0.5 at the smallest scale, 0.25 when the
// longest time is 66.8.
LiveGraph Live_GraphScale(std::span<const float> times) {
  float scale = 33.4f;
  for (float t : times) scale = std::max(scale, t);
  return {scale, 16.7f / scale};
}

void Live_Ingest(State& s, std::string_view message) {
  while (!message.empty() && message.back() == '\r') message.remove_suffix(1);
  // One document kept between messages: a game sends several a second, and
  // its node and text buffers keep their room.
  static thread_local Json5Doc d;
  // Lines that aren't a JSON5 object are dropped without touching the state. An object marks the
  // channel connected even if its type is unknown.
  if (!ambervane::Json5_Parse(message, d) || d.nodes.empty() || d.nodes[0].kind != Json5Kind::Object) return;
  LiveState& live = s.live;
  live.connected = true;
  uint32_t t = member(d, 0, "type");
  if (!t || d.nodes[t].kind != Json5Kind::String) return;
  std::string_view type = d.str(d.nodes[t]);
  if (type == "tree") {
    readTree(live, d);
  } else if (type == "node") {
    // An answer for a node that was selected earlier can arrive after the selection moved on; it
    // must not fill the new node's list.
    if (str(d, 0, "id") != live.selected) return;
    live.properties.clear();
    eachObject(d, 0, "properties", [&](uint32_t p) {
      live.properties.push_back({str(d, p, "name"), str(d, p, "value")});
    });
  } else if (type == "stats") {
    readStats(live, d);
  } else if (type == "set") {
    if (boolean(d, 0, "ok")) return;
    std::string prop = str(d, 0, "property");
    auto it = live.edits.find(prop);
    logLine(s, LogLevel::Warning,
            fmt::format("Live: {} isn't a value of {}", it == live.edits.end() ? "" : it->second, prop));
  } else if (type == "snapshot") {
    HotReload& r = s.play.reload;
    // Outside the Snapshot phase no reload waits for this answer, so a late one is ignored.
    if (r.phase != ReloadPhase::Snapshot) return;
    r.snapshotAnswered = true;
    r.snapshotOk = boolean(d, 0, "ok");
  }
}

void Live_Update(State& s, const LiveFamily& m) {
  Msg_Visit<void>(m, overloaded{
                         [&](const Live_Command& c) {
                           Live_Send(s, c.value);
                           logLine(s, LogLevel::Info, "Live: " + c.value);
                           if (c.value == "pause" || c.value == "resume") {
                             s.live.pausePending = true;
                             s.live.pauseSentAt = Play_Now();
                           }
                           if (c.value == "pause") {
                             s.live.paused = true;
                             // The play state moves just between Playing and Paused, so a command
                             // sent in another state, such as during a build, leaves it alone.
                             if (s.playState == PlayState::Playing) s.playState = PlayState::Paused;
                           } else if (c.value == "resume") {
                             s.live.paused = false;
                             if (s.playState == PlayState::Paused) s.playState = PlayState::Playing;
                           }
                         },
                         [&](const Live_Selected& x) {
                           // The selection is set before the command goes out, since the "node"
                           // answer is matched against it. Properties and edits are keyed by name
                           // and belong to the previous node, so they are cleared.
                           s.live.selected = x.value;
                           s.live.properties.clear();
                           s.live.edits.clear();
                           Live_Send(s, "select " + x.value);
                         },
                         [&](const Live_Property_Edited& x) {
                           if (s.live.selected.empty()) return;
                           s.live.edits[x.name] = x.text;
                           std::string cmd = Live_SetCommand(s.live.selected, x.name, x.text);
                           if (!cmd.empty()) Live_Send(s, cmd);
                         },
                     });
}

}  // namespace ambervane_editor
