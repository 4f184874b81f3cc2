// The game's side of the live channel: commands in, "@@live " messages out,
// and the snapshot that keeps a game's state across a hot reload.
#include "engine/player/live_game.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "base/atomic_file.h"
#include "base/text_lines.h"
#include "engine/core/game.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/script.h"
#include "engine/formats/file_read.h"
#include "engine/json5/json5.h"
#include "engine/records/enum_names.h"
#include "engine/ui/ui_controls.h"

namespace ambervane {

namespace {

// Turns command lines into changes on the running scene and appends the answers to a caller's
// string. LiveGame_Feed gathers bytes into lines for LiveGame_Command, and LiveGame_AfterFrame
// adds the periodic messages; both work on one LiveGame, which holds the pause, selection and
// partial input. Node messages, the set command and snapshots share a single text form of a node's
// values: propsOf writes it and setProp reads it back. Nodes are addressed by their index in the
// scene's list, so an id holds only while that list keeps its order.
constexpr size_t kMaxSnapshotBytes = size_t(64) << 20;

// Gives the shortest text that reads back as the same double, at most 24 characters, so the buffer
// can't run out. Infinity and NaN become 0 because JSON has no number for them and the stats
// message writes these texts unquoted.
std::string num(double v) {
  if (!std::isfinite(v)) return "0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The whole id must be a decimal index: "12" finds node 12, while "12x", "-1", an empty id or an
// index past the end gives null.
Node* nodeById(Scene* scene, std::string_view id) {
  if (!scene || id.empty()) return nullptr;
  size_t i = 0;
  auto [p, ec] = std::from_chars(id.data(), id.data() + id.size(), i);
  if (ec != std::errc() || p != id.data() + id.size() || i >= scene->nodes.size()) return nullptr;
  return scene->nodes[i];
}

// The inverse of nodeById, found by a linear search; a node outside the list gives an empty id.
std::string idOf(Scene* scene, const Node* n) {
  for (size_t i = 0; i < scene->nodes.size(); ++i)
    if (scene->nodes[i] == n) return std::to_string(i);
  return "";
}

// A script field's value as text, in the grammar Script_SetField reads.
bool fieldText(const void* data, const ScriptField& f, std::string* out) {
  // The field is known only by its byte offset, so its bytes are copied out with memcpy, which
  // needs neither alignment nor a typed pointer. The storage type picks how many bytes are read.
  const char* at = static_cast<const char*>(data) + f.offset;
  auto get = [&](auto v) {
    std::memcpy(&v, at, sizeof v);
    return v;
  };
  switch (f.type) {
    case ScriptFieldType::Float:
      *out = num(f.odinType == ScriptValueType::F64 ? get(double{}) : double(get(float{})));
      return true;
    case ScriptFieldType::Int:
      *out = std::to_string(f.odinType == ScriptValueType::I32 ? int64_t(get(int32_t{})) : get(int64_t{}));
      return true;
    case ScriptFieldType::Bool: *out = get(bool{}) ? "true" : "false"; return true;
    // Leaves `out` untouched. propsOf then omits the field and setProp refuses it, so both agree
    // on which fields exist.
    default: return false;
  }
}

struct Prop {
  std::string name, value;
};

// A UI control's position is its offset from its anchor, as its scene file
// and the Inspector have it: the layout places the control from that every
// frame, so it is the value shown and set.
Vec2 positionOf(Node* n) {
  if (UIControl* c = Control_Of(n)) return c->offset;
  return n->position;
}

void setPosition(Node* n, Vec2 p) {
  if (UIControl* c = Control_Of(n))
    Control_SetOffset(c, p);
  else
    n->position = p;
}

// Lists the node's own four values first, then the fields of each attached script. The names are
// the ones setProp accepts, so a value listed here can be sent back under its name.
std::vector<Prop> propsOf(Node* n) {
  const Vec2 at = positionOf(n);
  std::vector<Prop> out = {{"position_x", num(at.x)},
                           {"position_y", num(at.y)},
                           {"rotation", num(n->rotation)},
                           {"visible", n->visible ? "true" : "false"}};
  for (NodeScript* s : Node_Scripts(n))
    for (const ScriptField& f : s->info->fields) {
      std::string v;
      if (fieldText(s->data, f, &v)) out.push_back({f.name, v});
    }
  return out;
}

// Accepts the text only if all of it is a number: "1.5 " fails. The finite test is needed because
// from_chars also reads "inf" and "nan". `out` may already be written when this returns false, so
// callers use it only on success.
bool parseFloat(std::string_view t, float* out) {
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), *out);
  return ec == std::errc() && p == t.data() + t.size() && std::isfinite(*out) && std::fabs(*out) < 1e9f;
}

// Sets one property from its text; false when the node has no such value or
// the text is not one.
bool setProp(Node* n, std::string_view name, std::string_view text) {
  float v = 0;
  if (name == "position_x" || name == "position_y") {
    if (!parseFloat(text, &v)) return false;
    // Both coordinates are read so that the other one survives: setting position_x to 10 on a node
    // at (3, 4) gives (10, 4).
    Vec2 at = positionOf(n);
    (name == "position_x" ? at.x : at.y) = v;
    setPosition(n, at);
    return true;
  }
  if (name == "rotation") {
    if (!parseFloat(text, &v)) return false;
    n->rotation = v;
    return true;
  }
  if (name == "visible") {
    if (text != "true" && text != "false") return false;
    n->visible = text == "true";
    return true;
  }
  // Reached only when no built-in name matched; the first script field with the name decides the
  // result.
  for (NodeScript* s : Node_Scripts(n))
    for (const ScriptField& f : s->info->fields)
      if (f.name == name) {
        std::string dummy;
        if (!fieldText(s->data, f, &dummy)) return false;  // only the kinds shown can be set
        return Script_SetField(s->data, f, text, n->arena);
      }
  return false;
}

// Splits off the next blank-separated word.
std::string_view word(std::string_view& rest) {
  size_t sp = rest.find(' ');
  std::string_view w = rest.substr(0, sp);
  rest = sp == std::string_view::npos ? std::string_view() : rest.substr(sp + 1);
  return w;
}

}  // namespace

std::string LiveGame_JsonString(std::string_view s) {
  std::string o = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      o += '\\';
      o += char(c);
    } else if (c < 0x20) {
      char b[8];
      std::snprintf(b, sizeof b, "\\u%04x", c);
      o += b;
    } else {
      o += char(c);
    }
  }
  return o + "\"";
}

// Sends a flat list in which each node names its parent by id; a node without a parent has an
// empty one. A null scene gives an empty name and no nodes.
std::string LiveGame_TreeMessage(Scene* scene) {
  std::string o = "{\"type\":\"tree\",\"scene\":" + LiveGame_JsonString(scene ? scene->name : "") + ",\"nodes\":[";
  if (scene)
    for (size_t i = 0; i < scene->nodes.size(); ++i) {
      Node* n = scene->nodes[i];
      if (i) o += ',';
      o += "{\"id\":\"" + std::to_string(i) + "\",\"parent\":\"" + (n->parent ? idOf(scene, n->parent) : "") +
           "\",\"visible\":" + (n->visible ? "true" : "false") + ",\"name\":" + LiveGame_JsonString(n->name) +
           ",\"type\":" + LiveGame_JsonString(n->type ? n->type->name : "Node") + "}";
    }
  return o + "]}";
}

std::string LiveGame_NodeMessage(Scene* scene, std::string_view id) {
  Node* n = nodeById(scene, id);
  std::string o = "{\"type\":\"node\",\"id\":" + LiveGame_JsonString(id);
  // An id that finds no node is answered without a "properties" list, which tells it apart from a
  // node that was found.
  if (!n) return o + "}";
  o += ",\"properties\":[";
  bool first = true;
  for (const Prop& p : propsOf(n)) {
    o += std::string(first ? "" : ",") + "{\"name\":" + LiveGame_JsonString(p.name) +
         ",\"value\":" + LiveGame_JsonString(p.value) + "}";
    first = false;
  }
  return o + "]}";
}

std::string LiveGame_StatsMessage(const LiveFrameStats& s, bool paused) {
  return "{\"type\":\"stats\",\"fps\":" + num(s.fps) + ",\"frame\":" + num(s.frame) + ",\"update\":" + num(s.update) +
         ",\"physics\":" + num(s.physics) + ",\"draw\":" + num(s.draw) + ",\"nodes\":" + std::to_string(s.nodes) +
         ",\"drawn\":" + std::to_string(s.drawn) + ",\"paused\":" + (paused ? "true" : "false") + "}";
}

// Watch, select, set and snapshot are answered, whereas pause, resume and step only change `live`.
// An unknown command is ignored without an answer.
void LiveGame_Command(LiveGame& live, Scene* scene, std::string_view line, std::string& out) {
  line = Line_DropCR(line, true);
  std::string_view rest = line;
  std::string_view cmd = word(rest);
  auto say = [&](const std::string& json) { out += "@@live " + json + "\n"; };
  if (cmd == "watch") {
    live.watching = true;
    say(LiveGame_TreeMessage(scene));
  } else if (cmd == "pause") {
    live.paused = true;
  } else if (cmd == "resume") {
    live.paused = false;
    // Drops steps still queued, so they don't carry over into the next pause.
    live.steps = 0;
  } else if (cmd == "step") {
    if (live.paused) ++live.steps;
  } else if (cmd == "select") {
    // Copied because `rest` views the caller's line, which LiveGame_Feed clears after the command.
    live.selected = std::string(rest);
    say(LiveGame_NodeMessage(scene, live.selected));
  } else if (cmd == "set") {
    std::string_view id = word(rest);
    std::string_view prop = word(rest);
    Node* n = nodeById(scene, id);
    // The value is everything left on the line, so it may contain blanks, as may the snapshot path
    // below.
    bool ok = n && !prop.empty() && setProp(n, prop, rest);
    if (ok) Log_Info("Live: {} of {} is now {}", prop, n->name, rest);
    say("{\"type\":\"set\",\"ok\":" + std::string(ok ? "true" : "false") +
        ",\"property\":" + LiveGame_JsonString(prop) + "}");
    // Sends the node's values again at once, so the editor needn't wait for the next periodic
    // message.
    if (ok && live.selected == id) say(LiveGame_NodeMessage(scene, id));
  } else if (cmd == "snapshot") {
    std::string error;
    bool ok = !rest.empty() && LiveGame_WriteSnapshot(scene, std::string(rest), &error);
    if (!ok) Log_Error("Couldn't save the game's state: {}", error.empty() ? "no file named" : error);
    say(std::string("{\"type\":\"snapshot\",\"ok\":") + (ok ? "true" : "false") + "}");
  }
}

void LiveGame_CountNodes(const Scene* scene, LiveFrameStats& stats) {
  stats.nodes = scene ? int64_t(scene->nodes.size()) : 0;
  stats.drawn = scene && scene->game ? scene->game->profile.drawn : 0;
}

// Input may be cut anywhere: "pau" followed by "se\nres" runs "pause" and keeps "res" pending for
// the next call.
void LiveGame_Feed(LiveGame& live, Scene* scene, std::string_view bytes, std::string& out) {
  while (!bytes.empty()) {
    size_t nl = bytes.find('\n');
    std::string_view part = bytes.substr(0, nl);
    if (!live.overlong) {
      // Tested before appending, so the pending text never exceeds the limit: 65000 bytes held
      // plus 1000 new ones pass 65536, and the line is given up.
      if (live.pending.size() + part.size() > kLiveMaxLine) {
        live.overlong = true;
        live.pending.clear();
      } else {
        live.pending.append(part);
      }
    }
    if (nl == std::string_view::npos) return;
    // The command's line is a view of `live.pending`, so that string must stay unchanged until the
    // command returns.
    if (!live.overlong) LiveGame_Command(live, scene, live.pending, out);
    live.pending.clear();
    live.overlong = false;
    bytes.remove_prefix(nl + 1);
  }
}

void LiveGame_AfterFrame(LiveGame& live, Scene* scene, const LiveFrameStats& stats, std::string& out) {
  // Counted even when nobody watches, so the message rhythm depends on the game's start and not on
  // when watching began.
  ++live.frame;
  if (!live.watching) return;
  // Trees go out on frames 1, 61 and 121, stats on 1, 16, 31 and 46; a frame due for both sends
  // the tree first.
  if (live.frame % 60 == 1) out += "@@live " + LiveGame_TreeMessage(scene) + "\n";
  if (live.frame % 15 == 1) {
    out += "@@live " + LiveGame_StatsMessage(stats, live.paused) + "\n";
    if (!live.selected.empty()) out += "@@live " + LiveGame_NodeMessage(scene, live.selected) + "\n";
  }
}

// Every value is written as a JSON string, numbers included, because LiveGame_Restore passes the
// text to setProp and skips values of other kinds. `error` must not be null.
bool LiveGame_WriteSnapshot(Scene* scene, const std::string& path, std::string* error) {
  if (!scene) {
    *error = "no scene runs";
    return false;
  }
  std::string o = "{\"scene\":" + LiveGame_JsonString(scene->name) + ",\"nodes\":[";
  for (size_t i = 0; i < scene->nodes.size(); ++i) {
    Node* n = scene->nodes[i];
    o += std::string(i ? "," : "") + "{\"name\":" + LiveGame_JsonString(n->name) + ",\"values\":{";
    bool first = true;
    for (const Prop& p : propsOf(n)) {
      o += std::string(first ? "" : ",") + LiveGame_JsonString(p.name) + ":" + LiveGame_JsonString(p.value);
      first = false;
    }
    o += "}}";
  }
  o += "]}\n";
  if (int e = File_WriteAtomic(path, o); e != 0) {
    *error = path + ": " + std::strerror(e);
    return false;
  }
  return true;
}

// Needs a scene that is not null. Success means the file was a readable snapshot, not that every
// value was applied: entries that no longer fit the scene are passed over.
bool LiveGame_Restore(Scene* scene, const std::string& path, std::string* error) {
  std::string text;
  if (!ReadWholeFile(path, text)) {
    *error = path + ": can't read it";
    return false;
  }
  if (text.size() > kMaxSnapshotBytes) {
    *error = path + ": larger than a snapshot can be";
    return false;
  }
  Json5Doc doc;
  Json5Error je;
  if (!Json5_Parse(text, doc, &je) || doc.nodes.empty() || doc.nodes[0].kind != Json5Kind::Object) {
    *error = path + ": not a snapshot (" + (je.message.empty() ? "not an object" : Json5_Describe(je)) + ")";
    return false;
  }
  // Index 0 is the root object, which is never its own member, so 0 can stand for "not found";
  // `values` below relies on the same.
  uint32_t nodes = 0;
  for (uint32_t c = doc.firstChild(0), k = 0; k < doc.nodes[0].count; ++k, c = doc.next(c))
    if (doc.key(doc.nodes[c]) == "nodes" && doc.nodes[c].kind == Json5Kind::Array) nodes = c;
  if (!nodes) {
    *error = path + ": it lists no nodes";
    return false;
  }
  size_t index = 0;
  // `index` advances for skipped entries too, which keeps each later entry lined up with its node.
  for (uint32_t c = doc.firstChild(nodes), k = 0; k < doc.nodes[nodes].count; ++k, c = doc.next(c), ++index) {
    if (index >= scene->nodes.size() || doc.nodes[c].kind != Json5Kind::Object) continue;
    Node* n = scene->nodes[index];
    std::string_view name;
    uint32_t values = 0;
    for (uint32_t m = doc.firstChild(c), j = 0; j < doc.nodes[c].count; ++j, m = doc.next(m)) {
      if (doc.key(doc.nodes[m]) == "name" && doc.nodes[m].kind == Json5Kind::String) name = doc.str(doc.nodes[m]);
      if (doc.key(doc.nodes[m]) == "values" && doc.nodes[m].kind == Json5Kind::Object) values = m;
    }
    // A node that moved to another place in the scene keeps its fresh state.
    if (name != n->name || !values) continue;
    for (uint32_t m = doc.firstChild(values), j = 0; j < doc.nodes[values].count; ++j, m = doc.next(m))
      if (doc.nodes[m].kind == Json5Kind::String) setProp(n, doc.key(doc.nodes[m]), doc.str(doc.nodes[m]));
  }
  return true;
}

}  // namespace ambervane
