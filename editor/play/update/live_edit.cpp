// The live channel in the editor: sending commands, reading the game's tree,
// node, stats, set and snapshot messages, the Live tab's messages, and the
// ticks that drive the running game and the export.
#include "editor/play/update/live_edit.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "base/text_lines.h"
#include "editor/play/model/live_message.h"
#include "editor/play/update/export_runner.h"
#include "editor/play/update/play_session.h"
#include "editor/store/console_log.h"
#include "editor/store/tool_handlers.h"

namespace ambervane_editor {

namespace {

constexpr int64_t kPauseGraceNs = 2'000'000'000;

int64_t truncCount(double v) {
  float f = float(v);
  // Written as a negation so that NaN, for which both comparisons are false, also gives 0. A count
  // of 12.9 becomes 12, and 3e9 is out of range and becomes 0.
  if (!(f > -2e9f && f < 2e9f)) return 0;
  return int64_t(f);
}

// The depth of each node: its parent's plus one (1 for a parent the tree
// has not listed before it). Ids are found through an open table of node
// positions kept between trees, so a tree costs no allocation once the
// game's tree stopped growing.
void readTree(LiveState& live, const LiveMessage& m) {
  live.scene.assign(m.str(0, "scene"));
  const LiveValue* list = m.find(0, "nodes");
  // A missing list, or one that isn't an array, counts as an empty tree and clears the nodes shown
  // before.
  size_t n = list && list->kind == LiveValue::Kind::Array ? list->count : 0;
  // Surviving elements still hold the previous tree's values, so the loop below has to set every
  // field of each node, depth included.
  live.nodes.resize(n);
  static thread_local std::vector<int32_t> slots;
  // The size is a power of two so that masking with size - 1 wraps an index, and at least 2 * n so
  // that an empty slot remains to end every probe. 20 nodes get 64 slots, since 32 is below 40.
  size_t size = 16;
  while (size < 2 * n) size *= 2;
  slots.assign(size, -1);
  std::hash<std::string_view> hash;
  for (size_t i = 0; i < n; ++i) {
    LiveNode& node = live.nodes[i];
    // One pass over the node's members: no key repeats inside an object.
    std::string_view id, name, type, parent;
    bool visible = false;
    for (const LiveMember& f : m.members(m.elements[list->first + i])) {
      // A member of the wrong kind reads as empty text or false, the same as a missing one.
      bool text = f.value.kind == LiveValue::Kind::String;
      if (LiveKey_Equal(f.key, "id"))
        id = text ? f.value.text : std::string_view();
      else if (LiveKey_Equal(f.key, "name"))
        name = text ? f.value.text : std::string_view();
      else if (LiveKey_Equal(f.key, "type"))
        type = text ? f.value.text : std::string_view();
      else if (LiveKey_Equal(f.key, "parent"))
        parent = text ? f.value.text : std::string_view();
      else if (LiveKey_Equal(f.key, "visible"))
        visible = f.value.kind == LiveValue::Kind::Bool && f.value.boolean;
    }
    node.id.assign(id);
    node.name.assign(name);
    node.type.assign(type);
    node.parent.assign(parent);
    node.visible = visible;
    node.depth = 0;
    if (!node.parent.empty()) {
      node.depth = 1;
      // Probes onward from the hash until the parent's id or an empty slot turns up. The slots
      // hold only earlier nodes, whose depths are final, so one pass is enough: root 0, child 1,
      // grandchild 2. The node itself is entered after this lookup, so it can't be found as its
      // own parent.
      for (size_t h = hash(node.parent) & (size - 1);; h = (h + 1) & (size - 1)) {
        if (slots[h] < 0) break;
        if (live.nodes[size_t(slots[h])].id == node.parent) {
          node.depth = live.nodes[size_t(slots[h])].depth + 1;
          break;
        }
      }
    }
    // A repeated id takes over its slot, as the later of two equal keys does.
    size_t h = hash(node.id) & (size - 1);
    while (slots[h] >= 0 && live.nodes[size_t(slots[h])].id != node.id) h = (h + 1) & (size - 1);
    slots[h] = int32_t(i);
  }
}

void readStats(LiveState& live, const LiveMessage& m) {
  LiveStats& st = live.stats;
  // One pass over the members: no key repeats inside an object.
  double fps = 0, frame = 0, update = 0, physics = 0, draw = 0, nodes = 0, drawn = 0;
  bool reported = false;
  for (const LiveMember& f : m.members(0)) {
    if (f.value.kind == LiveValue::Kind::Bool) {
      if (LiveKey_Equal(f.key, "paused")) reported = f.value.boolean;
      continue;
    }
    // A skipped value leaves its zero from above, so each report replaces all the figures and none
    // survive from the report before.
    if (f.value.kind != LiveValue::Kind::Number || !std::isfinite(f.value.number)) continue;
    double v = f.value.number;
    if (LiveKey_Equal(f.key, "fps"))
      fps = v;
    else if (LiveKey_Equal(f.key, "frame"))
      frame = v;
    else if (LiveKey_Equal(f.key, "update"))
      update = v;
    else if (LiveKey_Equal(f.key, "physics"))
      physics = v;
    else if (LiveKey_Equal(f.key, "draw"))
      draw = v;
    else if (LiveKey_Equal(f.key, "nodes"))
      nodes = v;
    else if (LiveKey_Equal(f.key, "drawn"))
      drawn = v;
  }
  st.fps = float(fps);
  st.frame = float(frame);
  st.update = float(update);
  st.physics = float(physics);
  st.draw = float(draw);
  st.nodes = truncCount(nodes);
  st.drawn = truncCount(drawn);
  bool young = Play_Now() - live.pauseSentAt < kPauseGraceNs;
  // A report that contradicts a pause or resume sent less than 2 s ago is taken as older than the
  // command and ignored. Agreement or the end of the grace period settles it in the game's favour:
  // after a pause at 10 s, "not paused" is ignored at 11 s but accepted at 12 s.
  if (!(live.pausePending && reported != live.paused && young)) {
    live.paused = reported;
    live.pausePending = false;
  }
  live.frameTimes.push_back(st.frame);
  // One entry is added per report, so dropping the oldest one keeps the history at
  // kLiveFrameTimes.
  if (live.frameTimes.size() > kLiveFrameTimes) live.frameTimes.erase(live.frameTimes.begin());
}

// An empty word fails too, because it would shift the later fields of a command whose parts are
// separated by blanks.
bool oneWord(std::string_view w) {
  if (w.empty()) return false;
  for (char c : w)
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return false;
  return true;
}

}  // namespace

bool Live_Send(State& s, std::string_view command) {
  if (command.find_first_of("\r\n") != std::string_view::npos) return false;
  std::string line(command);
  line += '\n';
  return Child_Write(s.play.process, line);
}

std::string Live_SetCommand(std::string_view id, std::string_view name, std::string_view text) {
  if (!oneWord(id) || !oneWord(name)) return {};
  std::string t(text);
  for (char& c : t)
    if (c == '\n' || c == '\r') c = ' ';
  // The text goes last because it alone may hold blanks: id "a", name "b" and a text of "1", a
  // line break and "2" give "set a b 1 2".
  return fmt::format("set {} {} {}", id, name, t);
}

// Replacing the whole state also clears tooLarge, so the next game can raise that warning again.
void Live_Reset(LiveState& live) { live = LiveState{}; }

LiveGraph Live_GraphScale(std::span<const float> times) {
  // Starting from 33.4 keeps the budget line at half height, also for an empty span, until a frame
  // takes longer: a 66.8 ms frame moves it to 0.25.
  float scale = 33.4f;
  for (float t : times) scale = std::max(scale, t);
  return {scale, 16.7f / scale};
}

void Live_TooLarge(State& s) {
  if (s.live.tooLarge) return;
  s.live.tooLarge = true;
  logLine(s, LogLevel::Warning,
          fmt::format("Live: the game sent a message larger than {} MiB, which the Live tab can't read: its nodes "
                      "or values aren't shown",
                      kMaxChildLine >> 20));
}

std::string_view Live_NoNodesText(const LiveState& live) {
  return live.tooLarge ? "The game's scene is too large to show here (see the Console)." : "No nodes.";
}

void Live_Ingest(State& s, std::string_view message) {
  message = ambervane::Line_DropCR(message, true);
  // One record and document kept between messages: a game sends several a
  // second, and their buffers keep their room.
  static thread_local LiveMessage m;
  static thread_local ambervane::Json5Doc doc;
  if (!LiveMessage_Read(message, m, doc)) return;
  LiveState& live = s.live;
  // Any message that can be read marks the game connected, even if its type is missing or unknown.
  live.connected = true;
  const LiveValue* t = m.find(0, "type");
  if (!t || t->kind != LiveValue::Kind::String) return;
  std::string_view type = t->text;
  if (type == "tree") {
    readTree(live, m);
  } else if (type == "node") {
    // The selection may have moved on since the request, and a late answer for the earlier node
    // must not fill the new node's properties.
    if (m.str(0, "id") != live.selected) return;
    live.properties.clear();
    m.eachObject(0, "properties", [&](uint32_t p) {
      live.properties.push_back({std::string(m.str(p, "name")), std::string(m.str(p, "value"))});
    });
  } else if (type == "stats") {
    readStats(live, m);
  } else if (type == "set") {
    std::string prop(m.str(0, "property"));
    // The reply is matched by property name alone, so the oldest waiting entry of that name is
    // taken, which relies on replies arriving in sending order. The entry is removed on success as
    // well; otherwise the next refusal would be paired with an older text.
    std::optional<std::string> sent;
    for (auto w = live.setsWaiting.begin(); w != live.setsWaiting.end(); ++w)
      if (w->first == prop) {
        sent = std::move(w->second);
        live.setsWaiting.erase(w);
        break;
      }
    if (m.flag(0, "ok")) return;
    auto it = live.edits.find(prop);
    // The sent text is preferred because edits may already hold something typed later; edits is
    // the fallback when the entry was pushed out of the queue.
    const std::string shown = sent ? *sent : it == live.edits.end() ? std::string() : it->second;
    logLine(s, LogLevel::Warning, fmt::format("Live: {} isn't a value of {}", shown, prop));
  } else if (type == "snapshot") {
    HotReload& r = s.play.reload;
    // An answer outside the snapshot phase is dropped so that it can't count for another stage of
    // the reload.
    if (r.phase != ReloadPhase::Snapshot) return;
    r.snapshotAnswered = true;
    r.snapshotOk = m.flag(0, "ok");
  }
}

Command Live_Update(State& s, const LiveFamily& m) {
  Command out;
  Msg_Visit<void>(m, overloaded{
                         [&](const Play_Tick&) { out = Play_OnTick(s); },
                         [&](const Export_Tick&) { out = ExportRun_Tick(s); },
                         [&](const Scripts_Auto_Build&) { out = Play_AutoBuild(s); },
                         [&](const Live_Command& c) {
                           Live_Send(s, c.value);
                           logLine(s, LogLevel::Info, "Live: " + c.value);
                           if (c.value == "pause" || c.value == "resume") {
                             // Marks the change below as not yet confirmed; readStats ends the
                             // wait.
                             s.live.pausePending = true;
                             s.live.pauseSentAt = Play_Now();
                           }
                           if (c.value == "pause") {
                             s.live.paused = true;
                             // The guards here and below only swap Playing and Paused, so any
                             // other play state is left alone.
                             if (s.playState == PlayState::Playing) s.playState = PlayState::Paused;
                           } else if (c.value == "resume") {
                             s.live.paused = false;
                             if (s.playState == PlayState::Paused) s.playState = PlayState::Playing;
                           }
                         },
                         [&](const Live_Selected& x) {
                           s.live.selected = x.value;
                           s.live.properties.clear();
                           // Edits are keyed by property name only, so the old node's typed text
                           // would otherwise appear under the new node's equally named properties.
                           s.live.edits.clear();
                           Live_Send(s, "select " + x.value);
                         },
                         [&](const Live_Property_Edited& x) {
                           if (s.live.selected.empty()) return;
                           // Stored before sending, so the typed text is kept even when the
                           // command can't be sent.
                           s.live.edits[x.name] = x.text;
                           std::string cmd = Live_SetCommand(s.live.selected, x.name, x.text);
                           if (cmd.empty() || !Live_Send(s, cmd)) return;
                           auto& waiting = s.live.setsWaiting;
                           // Only commands that were written get queued, and the oldest gives way
                           // at the limit, so a game that never replies can't make the queue grow.
                           if (waiting.size() >= kLiveSetsWaiting) waiting.pop_front();
                           waiting.emplace_back(x.name, x.text);
                         },
                     });
  return out;
}

}  // namespace ambervane_editor
