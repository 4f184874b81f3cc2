// The Events section of the node inspector, built each frame from the state.
#include "editor/inspector_view/events_section.h"

#include "editor/inspector_view/script_fields.h"

#include <fmt/format.h>

#include "editor/inspector/node_events.h"
#include "editor/project/node_ops.h"
#include "editor/project/node_scripts.h"
#include "editor/settings/keymap.h"
#include "editor/store/selection.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"

namespace ambervane_editor {

namespace {

using orvel::View;

// Lists a node's events with the listeners connected to each, and finds the listeners whose event
// is no longer offered. Inspector_EventsSection adds the header, then the events of the engine
// kind, the scripts and the globals through one Section, which marks every listener it shows. What
// is left unmarked at the end becomes a warning row. Events_BrokenListeners reaches its answer
// without drawing, through offered(), so a new source of events has to be added to both paths.
// Both hold back on script and global events until the script catalog is Ready.
std::string_view shortName(std::string_view event) {
  // Only the part after the last dot is kept: "script.door.opened" gives "opened", and a name
  // without a dot stays whole.
  size_t dot = event.rfind('.');
  return dot == std::string_view::npos ? event : event.substr(dot + 1);
}

View sectionButton(orvel::Ctx<Msg>* ctx, const std::string& key, std::string_view label, Msg m, bool disabled = false) {
  return Inspector_SmallButton(ctx, key, label, std::move(m), 1, disabled);
}

// The state shared by the row builders during one call of Inspector_EventsSection. It holds
// references to the state, the node and the caller's rows, so it must not outlive that call.
struct Section {
  orvel::Ctx<Msg>* ctx;
  const State& s;
  const NodeDef& n;
  int64_t node;
  // The full width for text in a row; the builders take the room for their buttons off it.
  float T;
  std::vector<View>& rows;
  // One flag per listener, at the same index as in n.listeners(). event() sets it, and the last
  // loop of the section reads it.
  std::vector<bool> shown;

  // `i` is the listener's position in the node's list and not a row number: it makes the button's
  // key and tells Listener_Removed which one to take away.
  void listenerRow(size_t i, std::string text, orvel::Color color) {
    const orvel::Theme& th = *ctx->theme;
    rows.push_back(orvel::row({orvel::flex(Inspector_Text(text, color, th.font_xs, T - 30)),
                               sectionButton(ctx, fmt::format("inspector-listener-remove-{}", i), "\u00d7",
                                             Msg_Make(Listener_Removed{node, int64_t(i)}))},
                              th.spacing_xs, 0, 0, 0, orvel::Main_Align::Start, orvel::Cross_Align::Center));
  }

  void event(std::string_view name, std::string_view description, std::string_view label, std::string_view global,
             const std::string& key, Msg m, bool disabled) {
    const orvel::Theme& th = *ctx->theme;
    View labelView = Inspector_Text(label, th.fg_muted, th.font_sm, T - 70);
    rows.push_back(
        orvel::row({tipLabel(ctx, shortName(name), labelView, description), orvel::flex(orvel::View_Spacer{}),
                    sectionButton(ctx, key, "Listen...", std::move(m), disabled)},
                   th.spacing_xs, 0, 0, 0, orvel::Main_Align::Start, orvel::Cross_Align::Center));
    // Every listener is compared for each event. Both the event and the global must match, so a
    // global's event and an equally named event of the node keep their listeners apart.
    for (size_t i = 0; i < n.listeners().size(); ++i) {
      const auto& l = n.listeners()[i];
      if (l.event != name || l.global != global) continue;
      // Marked even when the target is missing: the event exists, so the listener must not appear
      // again among those with no such event.
      shown[i] = true;
      const SceneDef* scene = State_CurrentScene(s);
      // Without a current scene the target can't be checked, and the listener is drawn as a normal
      // one.
      if (scene && !Listener_TargetFound(*scene, node, l))
        listenerRow(i, fmt::format("    \u2192 {}  {} (no node there)", l.target, l.handler), th.warning);
      else
        listenerRow(i, fmt::format("    \u2192 {}  {}", l.target, l.handler), th.fg);
    }
  }

  // `name` is both the text shown and the script given to New_Event_Opened, so it has to be the
  // script's real name and not a shortened label.
  void heading(std::string_view icon, std::string_view name, orvel::Color color, const std::string& key,
               std::string_view label) {
    const orvel::Theme& th = *ctx->theme;
    rows.push_back(orvel::row(
        {Inspector_Text(fmt::format("{}  {}", icon, name), color, th.font_xs), orvel::flex(orvel::View_Spacer{}),
         sectionButton(ctx, key, label, Msg_Make(New_Event_Opened{std::string(name)}))},
        th.spacing_xs, 0, 0, 0, orvel::Main_Align::Start, orvel::Cross_Align::Center));
  }

  void scriptEvents(const std::string& script, bool primary) {
    const orvel::Theme& th = *ctx->theme;
    // The primary script has fixed keys, while the others add the script's name. Two scripts of a
    // node with an event of the same name would otherwise share a button key.
    heading("\uf121", script, th.fg, primary ? "inspector-new-event" : "inspector-new-event-" + script, "New Event...");
    // The build hint appears for the primary script only, so a node with several scripts doesn't
    // repeat it.
    if (primary && !ScriptCatalog_Find(s.scriptCatalog, script))
      rows.push_back(Inspector_Text(fmt::format("Build the scripts{} to see {}'s events.",
                                                Keymap_Paren(s.settings.keymap, Action::Build_Scripts), script),
                                    th.fg_muted, th.font_xs, T));
    for (const ScriptEventDesc& e : Script_Events(s, script)) {
      std::string key =
          primary ? "inspector-event-listen-" + e.name : fmt::format("inspector-event-listen-{}-{}", script, e.name);
      event(e.name, e.description, shortName(e.name), {}, key, Msg_Make(Listener_Dialog_Opened{node, e.name}), false);
    }
  }
};

// Every event the node offers: its kind's, its scripts' and the globals'.
bool offered(const State& s, const NodeDef& n, const ambervane::NodeListenerData& l) {
  bool ready = s.scriptCatalog.status == ScriptCatalogStatus::Ready;
  // Only these events depend on the catalog. An engine event is judged at once, even before the
  // scripts are described.
  if (!l.global.empty() || l.event.starts_with("script.")) {
    if (!ready) return true;
    // A global's listener is compared with that global's script alone; a matching event of the
    // node itself doesn't count for it.
    if (!l.global.empty()) {
      for (const ScriptEventDesc& e : Script_Events(s, l.global))
        if (e.name == l.event) return true;
      return false;
    }
  }
  for (const ambervane::NodeEventInfo& e : Kind_EngineEvents(NodeDef_BuiltKind(s.project, n)))
    if (e.name == l.event) return true;
  // The same lookup serves the node's script, its custom kind and its further scripts, and the
  // first match ends the search.
  auto inScript = [&](const std::string& name) {
    for (const ScriptEventDesc& e : Script_Events(s, name))
      if (e.name == l.event) return true;
    return false;
  };
  if (inScript(NodeDef_Script(s.project, n))) return true;
  if (!n.customKind().empty() && inScript(n.customKind())) return true;
  for (const NodeScriptDef& m : n.moreScripts())
    if (inScript(m.name)) return true;
  return false;
}

}  // namespace

bool Listener_TargetFound(const SceneDef& scene, int64_t node, const ambervane::NodeListenerData& l) {
  // A global's listener has no path to resolve, so a renamed or removed node can't break it.
  if (!l.global.empty()) return true;
  return Scene_PathNamesNode(scene, node, l.target);
}

// The result holds positions in n.listeners(), in ascending order. Erasing several of them has to
// go from last to first, or the later positions shift.
std::vector<size_t> Events_BrokenListeners(const State& s, const NodeDef& n) {
  std::vector<size_t> out;
  for (size_t i = 0; i < n.listeners().size(); ++i)
    if (!offered(s, n, n.listeners()[i])) out.push_back(i);
  return out;
}

void Inspector_EventsSection(orvel::Ctx<Msg>* ctx, const State& s, int64_t node, const InspectorWidths& w,
                             std::vector<orvel::View>& rows) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  const SceneDef* scene = State_CurrentScene(s);
  // With no scene or a node index out of range nothing is added, not even the dividing line.
  if (!scene || node < 0 || size_t(node) >= scene->nodes.size()) return;
  const NodeDef& n = scene->nodes[size_t(node)];
  const float T = w.text + 82;
  const auto& engine = Kind_EngineEvents(NodeDef_BuiltKind(s.project, n));
  std::string script = NodeDef_Script(s.project, n);
  // The number in the title covers the node's own events: 3 of its kind, 2 of its script and 1 of
  // its custom kind give 6. The globals' events are not counted.
  size_t count = engine.size() + Script_Events(s, script).size();
  if (!n.customKind().empty()) count += Script_Events(s, n.customKind()).size();
  for (const NodeScriptDef& m : n.moreScripts()) count += Script_Events(s, m.name).size();

  View_Rect rule;
  rule.size = {0, 1};
  rule.color = th.border;
  rows.push_back(rule);
  // A node with listeners always has its section open, so the Show/Hide button is only added when
  // there are none.
  bool expanded = s.eventsShown || !n.listeners().empty();
  std::vector<View> title = {Inspector_Text(fmt::format("\uf0c1  Events ({})", count), th.fg, th.font_sm),
                             flex(View_Spacer{})};
  if (n.listeners().empty())
    title.push_back(sectionButton(ctx, "inspector-events-toggle", s.eventsShown ? "Hide" : "Show",
                                  Msg_Make(Inspector_Events_Toggled{})));
  rows.push_back(row(std::span<const View>(title), th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
  if (!expanded) return;

  // The values go in by position, so they must keep the order of Section's fields. `shown` needs
  // one entry per listener from the start, because event() writes to it by index.
  Section sec{ctx, s, n, node, T, rows, std::vector<bool>(n.listeners().size(), false)};
  for (const ambervane::NodeEventInfo& e : engine) {
    std::string name(e.name);
    sec.event(name, e.description, name, {}, "inspector-event-listen-" + name,
              Msg_Make(Listener_Dialog_Opened{node, name}), false);
  }
  if (!script.empty()) sec.scriptEvents(script, true);
  if (!n.customKind().empty()) sec.scriptEvents(n.customKind(), false);
  for (const NodeScriptDef& m : n.moreScripts()) sec.scriptEvents(m.name, false);

  if (!s.project.globals.empty()) {
    rows.push_back(Inspector_Text("Globals", th.fg, th.font_xs));
    // This tests the node's own script field, as the Listen buttons below do, so the hint appears
    // exactly when they are disabled.
    if (n.script().empty())
      rows.push_back(
          Inspector_Text("Give this node a script to listen to the globals' events.", th.fg_muted, th.font_xs, T));
    for (const GlobalDef& g : s.project.globals) {
      sec.heading("\uf0ac", g.script, th.fg_muted, "inspector-global-new-event-" + g.script, "+ Event");
      for (const ScriptEventDesc& e : Script_Events(s, g.script))
        sec.event(e.name, e.description, fmt::format("  {}", shortName(e.name)), g.script,
                  fmt::format("inspector-global-listen-{}-{}", g.script, e.name),
                  n.script().empty() ? Msg{} : Msg_Make(Global_Listen_Requested{node, g.script, e.name}),
                  n.script().empty());
    }
  }

  // Listeners no row showed: their event is gone or was renamed. They stay
  // on the node (and in the file) until removed here.
  bool ready = s.scriptCatalog.status == ScriptCatalogStatus::Ready;
  // This has to run after all the event rows, as a listener counts as lost only when none of them
  // claimed it.
  for (size_t i = 0; i < n.listeners().size(); ++i) {
    if (sec.shown[i]) continue;
    const auto& l = n.listeners()[i];
    // Before the catalog is Ready a script's events may just be unknown, so these listeners get no
    // warning and no row here. offered() applies the same rule.
    if ((!l.global.empty() || l.event.starts_with("script.")) && !ready) continue;
    // A global's name is put before the event: global "Score" with event "script.changed" reads
    // "Score.script.changed". The remove button still works, as it needs only the index.
    sec.listenerRow(i,
                    fmt::format("{}{} (no such event) \u2192 {}  {}", l.global.empty() ? "" : l.global + ".", l.event,
                                l.target, l.handler),
                    th.warning);
  }
}

}  // namespace ambervane_editor
