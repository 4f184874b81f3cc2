// Node events and listeners: the events a node offers, connecting a
// listener, writing a new event into a script, and the Events family.
#include "editor/inspector/node_events.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "base/atomic_file.h"
#include "base/whole_file.h"
#include "editor/project/node_ops.h"
#include "editor/project/node_scripts.h"
#include "editor/project/project_paths.h"
#include "editor/project/script_struct.h"
#include "editor/store/console_log.h"
#include "editor/store/msg.h"
#include "editor/store/open_scripts.h"
#include "editor/store/script_fields.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "engine/builder/node_kind_steps.h"
#include "engine/core/game.h"
#include "engine/core/join_path.h"
#include "engine/core/scene.h"

namespace ambervane_editor {

namespace {

constexpr uint64_t kScriptMaxBytes = 16u << 20;

// Each kind's engine record type and its events.
struct KindTypes {
  std::vector<const ambervane::TypeInfo*> types;
  std::vector<std::vector<ambervane::NodeEventInfo>> events;
};

// Each kind's record type is known once a node of it exists: one node of
// every kind is made in a scratch scene, its type and events read, and the
// scene dropped. The type records are static, so they and the event texts
// outlive it.
KindTypes readKindTypes() {
  using ambervane::SceneNodeKind;
  constexpr size_t count = std::size(ambervane::EnumTraits<SceneNodeKind>::entries);
  KindTypes out;
  out.types.resize(count, nullptr);
  out.events.resize(count);
  ambervane::Game game;
  ambervane::Scene scene;
  ambervane::Scene_Init(&scene);
  scene.game = &game;
  ambervane::BuildFrame f{&scene, "", false, 0};
  for (size_t i = 0; i < count; ++i) {
    SceneNodeKind k = ambervane::EnumTraits<SceneNodeKind>::entries[i].value;
    if (k == SceneNodeKind::Component) continue;
    ambervane::SceneNodeData d;
    d.kind = k;
    d.name = "probe";
    if (ambervane::Node* n = ambervane::Builder_KindNode(f, d)) {
      out.types[size_t(k)] = n->type;
      out.events[size_t(k)] = ambervane::NodeType_Events(n->type);
    }
  }
  ambervane::Scene_Destroy(&scene);
  return out;
}

const SceneDef* currentScene(const State& s) { return State_CurrentScene(s); }

bool validNode(const SceneDef* scene, int64_t i) { return scene && i >= 0 && size_t(i) < scene->nodes.size(); }

std::string baseName(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string absoluteFile(const State& s, const std::string& rel) {
  std::string joined = ambervane::JoinPath(s.project.folder, rel);
  std::error_code ec;
  std::filesystem::path abs = std::filesystem::absolute(joined, ec);
  return ec ? joined : abs.string();
}

// A script's text as the writers below change it: the code tab's buffer
// when scripts open in the built-in editor (the tab is opened when it
// isn't, and its unsaved edits are kept), else the file on disk.
struct ScriptSource {
  std::string path;  // the tab's path, else the file
  std::string text;
  bool inTab = false;
};

// Reads the script at `rel` for an edit; on failure the problem's text
// (an unreadable file is named as `shown`).
// A file a link takes outside the project is refused before anything is
// opened: the editor writes nothing through such links.
std::string openScript(State& s, const std::string& rel, const std::string& shown, ScriptSource& out) {
  out = ScriptSource{absoluteFile(s, rel), {}, false};
  if (std::string outside = Project_LinkThrough(s.project.folder, out.path); !outside.empty())
    return baseName(rel) + " not changed: " + outside;
  if (s.settings.code_editor_builtin) {
    const std::string* tab = Scripts_Open(s, out.path, 0) ? Scripts_Shown(s) : nullptr;
    if (!tab) return "Couldn't read " + shown;
    out.path = *tab;
    std::optional<std::string> text = Scripts_Text(out.path);
    if (!text) return "Couldn't read " + shown;
    out.text = std::move(*text);
    out.inTab = true;
    return {};
  }
  if (!ambervane::File_ReadWhole(out.path, out.text, kScriptMaxBytes)) return "Couldn't read " + shown;
  return {};
}

// The script's text the next edit starts from: its code tab's when scripts
// open in the built-in editor and a tab holds it, else the file's.
std::string currentText(const State& s, const std::string& rel) {
  std::string file = absoluteFile(s, rel);
  if (s.settings.code_editor_builtin)
    if (std::optional<std::string> text = Scripts_Text(Scripts_AbsolutePath(file))) return *text;
  std::string text;
  if (!ambervane::File_ReadWhole(file, text, kScriptMaxBytes)) text.clear();
  return text;
}

bool isGlobal(const State& s, std::string_view name) {
  for (const GlobalDef& g : s.project.globals)
    if (g.script == name) return true;
  return false;
}

const KindTypes& kindTypes() {
  static const KindTypes table = readKindTypes();
  return table;
}

}  // namespace

const std::vector<ambervane::NodeEventInfo>& Kind_EngineEvents(ambervane::SceneNodeKind kind) {
  static const std::vector<ambervane::NodeEventInfo> none;
  const KindTypes& table = kindTypes();
  size_t k = size_t(kind);
  return k < table.events.size() ? table.events[k] : none;
}

bool Kind_IsEngineType(ambervane::SceneNodeKind kind, std::string_view type) {
  const KindTypes& table = kindTypes();
  size_t k = size_t(kind);
  const ambervane::TypeInfo* t = k < table.types.size() ? table.types[k] : nullptr;
  // Up the chain of records each one embeds first (bounded: a table that
  // pointed back at itself would loop).
  for (int depth = 0; t && depth < 64; ++depth) {
    if (t->name == type) return true;
    if (t->shape != ambervane::TypeShape::Struct || t->fields.empty() || !t->fields[0].embedded) return false;
    t = t->fields[0].type;
  }
  return false;
}

const std::vector<ScriptEventDesc>& Script_Events(const State& s, std::string_view name) {
  static const std::vector<ScriptEventDesc> none;
  if (const ScriptDesc* d = ScriptCatalog_Find(s.scriptCatalog, name)) return d->events;
  if (const ScriptDesc* d = ScriptCatalog_FindNodeType(s.scriptCatalog, name)) return d->events;
  return none;
}

std::vector<int64_t> Listener_Targets(const State& s) {
  std::vector<int64_t> out;
  if (const SceneDef* scene = currentScene(s))
    for (size_t i = 0; i < scene->nodes.size(); ++i)
      if (!scene->nodes[i].script().empty()) out.push_back(int64_t(i));
  return out;
}

EventResult Listener_Connect(State& s, int64_t node, int64_t target, std::string_view event, std::string_view global) {
  SceneDef* scene = State_CurrentScene(s);
  if (!validNode(scene, node) || !validNode(scene, target)) return {false, "No node"};
  const NodeDef& src = scene->nodes[size_t(node)];
  const NodeDef& dst = scene->nodes[size_t(target)];
  if (dst.script().empty()) return {false, dst.name + " has no script to listen with"};
  const std::string type = dst.script();
  std::string rel = Script_FileOf(s.project, s.scriptFiles, type);
  if (rel.empty()) return {false, "No file in scripts/ registers " + type};

  // The event's description, from the global's script, the node's script
  // or the engine's kind, by exact name.
  std::string description, dataHint;
  std::string srcScript = NodeDef_Script(s.project, src);
  if (!global.empty() || event.starts_with("script.")) {
    for (const ScriptEventDesc& e : Script_Events(s, global.empty() ? std::string_view(srcScript) : global))
      if (e.name == event) {
        description = e.description, dataHint = e.dataHint;
        break;
      }
  } else {
    for (const ambervane::NodeEventInfo& e : Kind_EngineEvents(NodeDef_BuiltKind(s.project, src)))
      if (e.name == event) {
        description = std::string(e.description), dataHint = std::string(e.dataHint);
        break;
      }
  }

  ScriptSource script;
  if (std::string problem = openScript(s, rel, rel, script); !problem.empty()) return {false, problem};
  const std::string& text = script.text;
  ScriptStruct st = NodeField_FindStruct(text, {});
  std::string alias = st.found ? st.alias : "e";
  std::string sourceName = global.empty() ? src.name : std::string(global);

  HandlerText h;
  h.source = sourceName;
  h.event = std::string(event);
  h.description = description;
  h.type = type;
  h.alias = alias;
  h.handler = Listener_HandlerName(sourceName, event, Listener_RegisteredHandlers(text));
  h.dataHint = dataHint;
  if (!global.empty()) {
    std::string g(global);
    std::string lower = g;
    if (!lower.empty() && lower[0] >= 'A' && lower[0] <= 'Z') lower[0] = char(lower[0] - 'A' + 'a');
    h.senderHint = lower + " := " + alias + ".Global(" + g + ")";
  } else if (event.starts_with("script.") && !srcScript.empty()) {
    h.senderHint = "sender := " + alias + ".Node_GetScript(source, " + srcScript + ")";
  }
  std::string handler = Listener_HandlerSource(h);
  if (script.inTab) {
    // At the end of the buffer: a line break first when its last line has
    // text, then the handler; the caret goes to the handler's body.
    std::vector<std::string_view> lines = Script_Lines(text);
    int64_t last = lines.empty() ? 0 : int64_t(lines.size()) - 1;
    int64_t column = lines.empty() ? 0 : int64_t(lines.back().size());
    std::string piece = (text.empty() || text.ends_with('\n') ? "" : "\n") + handler;
    if (!Scripts_InsertAt(script.path, last, column, piece))
      return {false, "The code editor couldn't take the handler"};
    size_t header = piece.find(" :: proc(");
    int64_t body =
        last + int64_t(std::count(piece.begin(), piece.begin() + int64_t(piece.find('\n', header)), '\n')) + 1;
    Scripts_GotoLine(script.path, body, 0);
  } else if (ambervane::File_WriteAtomic(script.path, Script_AppendText(text, handler)) != 0) {
    return {false, "Couldn't write " + rel};
  }

  NodeDef& from = scene->nodes[size_t(node)];
  from.listenersMut().push_back(ambervane::NodeListenerData{
      std::string(event), global.empty() ? Scene_NodePath(*scene, node, target) : std::string("."), h.handler,
      std::string(global)});
  return {true, dst.name + " now listens to " + sourceName + "'s " + std::string(event) + ": " + type + "_" +
                    h.handler + " in " + baseName(rel) + " (save to build it)"};
}

EventResult Listener_Attach(State& s, int64_t target) {
  std::string event = s.listenerDialog.event;
  return Listener_Connect(s, s.listenerDialog.node, target, event, {});
}

std::string NewEvent_Problem(const State& s) {
  const NewEventDialog& d = s.newEvent;
  if (std::string p = EventName_Problem(d.name); !p.empty()) return p;
  for (const ScriptEventDesc& e : Script_Events(s, d.script)) {
    std::string_view shortName = e.name;
    if (size_t dot = shortName.rfind('.'); dot != std::string_view::npos) shortName = shortName.substr(dot + 1);
    if (shortName == d.name) return d.script + " already has " + d.name + ".";
  }
  std::string rel = Script_FileOf(s.project, s.scriptFiles, d.script);
  if (rel.empty()) return "No file in scripts/ registers " + d.script + ".";
  // The struct as it stands: a field of that name (one added by an earlier
  // New Event the catalog doesn't know yet included) would be declared twice.
  for (const std::string& field : NodeField_FindStruct(currentText(s, rel), d.script).fieldNames)
    if (field == d.name) return d.script + " already has " + d.name + ".";
  return {};
}

EventResult NewEvent_Insert(State& s) {
  if (std::string p = NewEvent_Problem(s); !p.empty()) return {false, p};
  const NewEventDialog& d = s.newEvent;
  std::string rel = Script_FileOf(s.project, s.scriptFiles, d.script);
  ScriptSource script;
  if (std::string problem = openScript(s, rel, absoluteFile(s, rel), script); !problem.empty()) return {false, problem};
  ScriptStruct st = NodeField_FindStruct(script.text, d.script);
  if (!st.found) return {false, script.path + " has no struct " + d.script + " with `using script:`"};
  std::string piece = NewEvent_Source(d.name, d.description, d.kind, st.alias, isGlobal(s, d.script));
  if (script.inTab) {
    // The comment line, then the field, where the caret goes.
    if (!CodeTab_InsertField(script.path, script.text, st.closeLine, piece, st.closeLine + 1))
      return {false, "The code editor couldn't take the event"};
  } else if (ambervane::File_WriteAtomic(script.path, Script_InsertField(script.text, st.closeLine, piece)) != 0) {
    return {false, "Couldn't write " + script.path};
  }
  return {true, "Added the event " + d.name + " to " + d.script + " in " + baseName(rel) +
                    " (save to build it, then listen to it in the Events section)"};
}

void Events_Update(State& s, const EventsFamily& m) {
  auto report = [&](const EventResult& r) { logLine(s, r.ok ? LogLevel::Info : LogLevel::Warning, r.text); };
  Msg_Visit<void>(
      m, overloaded{
             [&](const Listener_Dialog_Opened& x) {
               s.listenerDialog = ListenerDialog{true, x.node, x.event};
             },
             [&](const Listener_Dialog_Cancelled&) { s.listenerDialog.open = false; },
             [&](const Listener_Target_Chosen& x) {
               EventResult r = Listener_Attach(s, x.value);
               s.listenerDialog.open = false;
               report(r);
             },
             [&](const Global_Listen_Requested& x) { report(Listener_Connect(s, x.node, x.node, x.event, x.global)); },
             [&](const Listener_Removed& x) {
               SceneDef* scene = State_CurrentScene(s);
               if (!validNode(scene, x.node)) return;
               auto& list = scene->nodes[size_t(x.node)].listenersMut();
               if (x.index < 0 || size_t(x.index) >= list.size()) return;
               list.erase(list.begin() + x.index);
             },
             [&](const Inspector_Events_Toggled&) { s.eventsShown = !s.eventsShown; },
             [&](const LDtk_Instances_Toggled&) { s.ldtkInstancesShown = !s.ldtkInstancesShown; },
             [&](const LDtk_Entity_Framed& x) { s.viewport.pan = x.value; },
             [&](const New_Event_Opened& x) {
               s.newEvent = NewEventDialog{true, x.value, "on", "", EventDataKind::None};
             },
             [&](const New_Event_Name_Changed& x) { s.newEvent.name = x.value; },
             [&](const New_Event_Description_Changed& x) { s.newEvent.description = x.value; },
             [&](const New_Event_Kind_Changed& x) { s.newEvent.kind = x.value; },
             [&](const New_Event_Created&) {
               EventResult r = NewEvent_Insert(s);
               if (r.ok) s.newEvent.open = false;
               report(r);
             },
             [&](const New_Event_Cancelled&) { s.newEvent.open = false; },
         });
}

}  // namespace ambervane_editor
