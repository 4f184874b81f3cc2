// The New Script, New Data Resource, New Event and Listen dialogs: a
// column of a title, labelled rows, a message line that says what will
// happen or what is wrong, and Cancel / Create. Each name is checked on
// every frame and Create stays disabled while it has a problem.
#include "editor/main_view/script_dialogs_view.h"
#include "editor/main_view/panel_chrome.h"

#include <fmt/format.h>

#include <cmath>

#include "editor/inspector/node_events.h"
#include "editor/inspector/script_dialogs.h"
#include "editor/main_view/add_node_dialog.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "editor/project/data_resources.h"
#include "editor/project/node_ops.h"
#include "editor/project/node_scripts.h"
#include "editor/project/script_files.h"
#include "editor/store/selection.h"
#include "editor/store/state.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/scroll.h"
#include "orvel/widgets/select.h"
#include "orvel/widgets/shortcut.h"
#include "orvel/widgets/text_input.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

namespace {

using orvel::View;

// The Listen dialog's width, and what its title, notes and Cancel row take
// beside the list of candidates (titles and notes of two lines each).
constexpr float kListenerDialogWidth = 420, kListenerDialogRoom = 300;

// The order must follow ScriptKind: the dialog uses the kind's value as an index into this table,
// and scriptKindChanged turns an index back into a ScriptKind. A new kind needs its label at the
// matching place.
constexpr std::string_view kKindLabels[] = {
    "Node script (attached to a node)",
    "Global script (runs all game)",
    "Data type (for data resources)",
};

View text(std::string_view str, float size, orvel::Color color, float wrap = 0) {
  return Panel_Text(str, color, size, wrap);
}

// A label column of `labelWidth`, then the control (flexible for inputs).
View fieldRow(const orvel::Theme& th, std::string_view label, float labelWidth, float size, View control, bool grow) {
  using namespace orvel;
  // The fixed width of the label column makes the controls of successive rows start at the same x.
  // With `grow` the control takes the rest of the row, as the name inputs do; without it the
  // control keeps its own width, as the selects do.
  return row({col({text(label, size, th.fg)}, 0, 0, labelWidth), grow ? flex(control) : control}, th.spacing_sm, 0, 0,
             0, Main_Align::Start, Cross_Align::Center);
}

// The widget identity is derived from `key`, so buttons shown together each need a different key.
orvel::Button_Options secondary(const orvel::Theme& th, std::string_view key) {
  orvel::Button_Options o;
  o.id = orvel::widget_id_from_text(key);
  o.bg = th.surface;
  o.fg = th.fg;
  o.font_size = th.font_sm;
  return o;
}

// Unlike secondary, this leaves the background and text colour at the defaults of Button_Options,
// which sets Create apart from Cancel.
orvel::Button_Options primaryButton(const orvel::Theme& th, std::string_view key, bool disabled) {
  orvel::Button_Options o;
  o.id = orvel::widget_id_from_text(key);
  o.font_size = th.font_sm;
  o.disabled = disabled;
  return o;
}

// Builds the row of Cancel and Create and also registers what Enter does. `createEnabled` governs
// both the button and the Enter key, so a name with a problem can't be submitted by either way.
View footer(orvel::Ctx<Msg>* ctx, std::string_view prefix, Msg cancel, Msg create, bool createEnabled) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  // The prefix keeps the identities of the dialogs' buttons apart: "new-script" gives
  // "new-script-cancel" and "new-script-create".
  std::string c = std::string(prefix) + "-cancel", k = std::string(prefix) + "-create";
  // The flexible spacer pushes both buttons to the right edge. `create` is copied into the button
  // here because it is needed once more below; moving it at this point would leave default_button
  // an emptied message.
  View buttons = row({flex(View_Spacer{}), button(ctx, "Cancel", std::move(cancel), secondary(th, c)),
                      button(ctx, "Create", create, primaryButton(th, k, !createEnabled))},
                     th.spacing_sm);
  // Enter in a field creates, as the button would; Escape cancels (the dialog).
  default_button(ctx, createEnabled, std::move(create));
  return buttons;
}

// Stretch gives each row the full width of the column, which the flexible inputs and the footer's
// spacer need in order to have room to fill.
View body(const orvel::Theme& th, std::initializer_list<View> kids) {
  return orvel::col(kids, th.spacing_sm, th.spacing_lg, 0, 0, orvel::Main_Align::Start, orvel::Cross_Align::Stretch);
}

// The view returned while a dialog isn't open. It calls the same dialog widget with open = false,
// and `key` has to be the one the open dialog uses, so that both states belong to one widget
// identity.
View closed(orvel::Ctx<Msg>* ctx, std::string_view key) {
  return orvel::dialog<Msg>(ctx, false, orvel::View_Spacer{}, nullptr, orvel::widget_id_from_text(key), 0, 0, 480);
}

// Returns null when there is no current scene, nothing is selected (a negative index) or the index
// lies past the end of the scene's nodes. The pointer refers into the scene itself, so it is for
// use at once and not for keeping across a change of the nodes.
const NodeDef* primaryNode(const State& s) {
  const SceneDef* scene = State_CurrentScene(s);
  if (!scene || s.primaryNode < 0 || size_t(s.primaryNode) >= scene->nodes.size()) return nullptr;
  return &scene->nodes[size_t(s.primaryNode)];
}

// The change handlers copy the text into the message, because a string_view would only be good as
// long as the buffer it points into.
Msg scriptNameChanged(std::string_view v) { return Msg_Make(New_Script_Name_Changed{std::string(v)}); }
Msg scriptCancelled() { return Msg_Make(New_Script_Cancelled{}); }
// The select hands back the chosen label, not its index, so the label is looked up again: "Global
// script (runs all game)" is found at i = 1 and becomes ScriptKind(1). Labels therefore have to
// differ from one another.
Msg scriptKindChanged(std::string_view label) {
  for (size_t i = 0; i < std::size(kKindLabels); ++i)
    if (kKindLabels[i] == label) return Msg_Make(New_Script_Kind_Changed{ScriptKind(i)});
  // Reached only for a label that isn't in the table; the kind then falls back to a node script.
  return Msg_Make(New_Script_Kind_Changed{ScriptKind::Node});
}
Msg dataNameChanged(std::string_view v) { return Msg_Make(New_Data_Name_Changed{std::string(v)}); }
Msg dataCancelled() { return Msg_Make(New_Data_Cancelled{}); }
Msg eventNameChanged(std::string_view v) { return Msg_Make(New_Event_Name_Changed{std::string(v)}); }
Msg eventDescriptionChanged(std::string_view v) { return Msg_Make(New_Event_Description_Changed{std::string(v)}); }
Msg eventCancelled() { return Msg_Make(New_Event_Cancelled{}); }
// Works as scriptKindChanged does, with kEventDataLabels in the order of EventDataKind; an unknown
// label means an event without data.
Msg eventKindChanged(std::string_view label) {
  for (size_t i = 0; i < std::size(kEventDataLabels); ++i)
    if (kEventDataLabels[i] == label) return Msg_Make(New_Event_Kind_Changed{EventDataKind(i)});
  return Msg_Make(New_Event_Kind_Changed{EventDataKind::None});
}
Msg listenerCancelled() { return Msg_Make(Listener_Dialog_Cancelled{}); }

// Strips spaces and tabs at both ends and keeps those inside. For "  Fast Ship\t" (12 characters)
// a stops at 2 and b at 11, leaving the 9 characters "Fast Ship". A text of blanks alone ends with
// a == b and gives an empty string.
std::string trimmedName(std::string_view t) {
  size_t a = 0, b = t.size();
  while (a < b && (t[a] == ' ' || t[a] == '\t')) ++a;
  while (b > a && (t[b - 1] == ' ' || t[b - 1] == '\t')) --b;
  return std::string(t.substr(a, b - a));
}

}  // namespace

// Decides the message and the state of Create together. The checks run from the least to the most
// complete input, and only the last return enables Create.
DialogNote NewScript_Note(const State& s) {
  const NewScriptDialog& d = s.newScript;
  std::string name = trimmedName(d.name);
  std::string problem = ScriptNameProblem(name);
  // An untouched field gets a neutral hint and no warning. The raw name is tested here, so a name
  // of blanks alone passes this line and is judged by ScriptNameProblem as an empty name.
  if (d.name.empty())
    return {"A struct and its ready/update procedures, in the project's scripts package.", false, false};
  if (!problem.empty()) return {problem, true, false};
  std::string suffix;
  // The order of these three steps sets which suffix wins. With the node Hero selected the suffix
  // starts as " and attaches it to Hero"; a global script replaces it, and a data type clears it,
  // since neither is attached to a node.
  if (const NodeDef* n = primaryNode(s)) suffix = " and attaches it to " + n->name;
  if (d.kind == ScriptKind::Global) suffix = " and adds it to the globals";
  if (d.kind == ScriptKind::Data) suffix.clear();
  return {fmt::format("Creates {}{}, then opens it in your code editor.", ScriptFileFor(name), suffix), false, true};
}

DialogNote NewData_Note(const State& s) {
  const NewDataDialog& d = s.newData;
  std::string problem = DataNameProblem(s.project, d.name);
  // This comes before any check of the name: without a registered data type there is nothing to
  // create, whatever the name is.
  if (s.scriptCatalog.data.empty())
    return {fmt::format("No data types yet: register one in a script (e.Data_Register) and build{}.",
                        keyParen(s, Action::Build_Scripts)),
            true, false};
  // Create needs a chosen type as well as a name without problems; the message line below speaks
  // only of the name and the path.
  bool enabled = problem.empty() && !d.type.empty();
  if (d.name.empty())
    return {"A file holding one value of a data type, shared by everything that loads it.", false, false};
  if (!problem.empty()) return {problem, true, false};
  return {fmt::format("Creates {}.", DataPathFor(trimmedName(d.name))), false, enabled};
}

// Here NewEvent_Problem does all the checking, and Create is enabled exactly when it reports
// nothing.
DialogNote NewEvent_Note(const State& s) {
  const NewEventDialog& d = s.newEvent;
  std::string problem = NewEvent_Problem(s);
  if (problem.empty())
    return {fmt::format("Adds {} to {}'s struct, with how to fire it. Saved and built, it's listed here to listen to.",
                        d.name, d.script),
            false, true};
  // An empty name is still refused, but its message is shown in the muted colour; it turns into a
  // warning once something has been typed.
  return {problem, !d.name.empty(), false};
}

View NewScript_DialogView(const State& s, orvel::Ctx<Msg>* ctx) {
  using namespace orvel;
  if (!s.newScript.open) return closed(ctx, "new-script-dialog");
  const Theme& th = *ctx->theme;
  // The identities are worked out from constant keys, so they are computed once and reused on
  // later frames.
  static const Widget_ID nameId = widget_id_from_text("new-script-name");
  static const Widget_ID kindId = widget_id_from_text("new-script-kind");
  // One note feeds both the message line and the footer, so the text and the state of Create can't
  // disagree within a frame.
  DialogNote note = NewScript_Note(s);
  // The modulo keeps the label index inside the table for any value of `kind`: with three labels,
  // 2 stays 2 and a stray 3 becomes 0.
  View content = body(
      th, {text("New Script", th.font_lg, th.fg),
           fieldRow(
               th, "Name", 60, th.font_sm,
               text_input_simple(ctx, s.newScript.name, scriptNameChanged, nameId, {.placeholder = "PlayerController"}),
               true),
           fieldRow(th, "Kind", 60, th.font_sm,
                    select_simple<Msg>(ctx, kKindLabels[size_t(s.newScript.kind) % std::size(kKindLabels)], kKindLabels,
                                       scriptKindChanged, kindId, 260),
                    false),
           text(note.text, th.font_xs, note.warning ? th.warning : th.fg_muted, 400), View_Spacer{th.spacing_sm},
           footer(ctx, "new-script", scriptCancelled(), Msg_Make(New_Script_Created{}), note.createEnabled)});
  // The dialog is given scriptCancelled itself to call on dismissal, while the footer holds the
  // message it returns, so Escape and the Cancel button have the same effect. `nameId` is the
  // widget that gets the focus, which lets the user type a name at once.
  return dialog(ctx, true, content, scriptCancelled, widget_id_from_text("new-script-dialog"), nameId, 440, 480);
}

View NewData_DialogView(const State& s, orvel::Ctx<Msg>* ctx) {
  using namespace orvel;
  if (!s.newData.open) return closed(ctx, "new-data-dialog");
  const Theme& th = *ctx->theme;
  static const Widget_ID nameId = widget_id_from_text("new-data-name");
  static const Widget_ID typeId = widget_id_from_text("new-data-type");
  DialogNote note = NewData_Note(s);
  std::vector<std::string> types = Script_DataTypes(s);
  // `types` is destroyed when this function returns, but the view built from it is used
  // afterwards. The array of options and the text of each one therefore go into the frame's
  // temporary memory.
  std::string_view* options = temp_array<std::string_view>(types.size());
  std::vector<Msg> msgs;
  for (size_t i = 0; i < types.size(); ++i) {
    options[i] = temp_string(types[i]);
    // Message i must belong to option i. The types are known only at run time, so this select
    // takes one ready message per option where the other dialogs map a fixed label back to an enum
    // value.
    msgs.push_back(Msg_Make(New_Data_Type_Changed{types[i]}));
  }
  View content = body(
      th,
      {text("New Data Resource", th.font_lg, th.fg),
       fieldRow(th, "Name", 60, th.font_sm,
                text_input_simple(ctx, s.newData.name, dataNameChanged, nameId, {.placeholder = "Fast Ship"}), true),
       fieldRow(th, "Type", 60, th.font_sm,
                _select_impl<Msg>(ctx, s.newData.type, {options, types.size()}, msgs, typeId, 240), false),
       text(note.text, th.font_xs, note.warning ? th.warning : th.fg_muted, 400), View_Spacer{th.spacing_sm},
       footer(ctx, "new-data", dataCancelled(), Msg_Make(New_Data_Created{}), note.createEnabled)});
  return dialog(ctx, true, content, dataCancelled, widget_id_from_text("new-data-dialog"), nameId, 440, 480);
}

View NewEvent_DialogView(const State& s, orvel::Ctx<Msg>* ctx) {
  using namespace orvel;
  if (!s.newEvent.open) return closed(ctx, "new-event-dialog");
  const Theme& th = *ctx->theme;
  static const Widget_ID nameId = widget_id_from_text("new-event-name");
  static const Widget_ID descId = widget_id_from_text("new-event-description");
  static const Widget_ID kindId = widget_id_from_text("new-event-kind");
  DialogNote note = NewEvent_Note(s);
  // An out-of-range kind shows the first label, so the table is never read past its end.
  size_t kind = size_t(s.newEvent.kind) < std::size(kEventDataLabels) ? size_t(s.newEvent.kind) : 0;
  View content = body(
      th,
      {text("New Event on " + s.newEvent.script, th.font_lg, th.fg),
       fieldRow(th, "Name", 90, th.font_sm,
                text_input_simple(ctx, s.newEvent.name, eventNameChanged, nameId, {.placeholder = "onCoinCollected"}),
                true),
       fieldRow(th, "What it means", 90, th.font_sm,
                text_input_simple(ctx, s.newEvent.description, eventDescriptionChanged, descId,
                                  {.placeholder = "The hero picked up a coin"}),
                true),
       fieldRow(th, "Data", 90, th.font_sm,
                select_simple<Msg>(ctx, kEventDataLabels[kind], kEventDataLabels, eventKindChanged, kindId, 220),
                false),
       text(note.text, th.font_xs, note.warning ? th.warning : th.fg_muted, 400),
       footer(ctx, "new-event", eventCancelled(), Msg_Make(New_Event_Created{}), note.createEnabled)});
  return dialog(ctx, true, content, eventCancelled, widget_id_from_text("new-event-dialog"), nameId, 460, 480);
}

// The candidates scroll within the window (wheel, bar, the keys of a
// focused list, and a candidate reached with Tab comes into view), so
// Cancel and the rest of the dialog stay on screen in a scene of many
// scripts.
View listenerTargetList(orvel::Ctx<Msg>* ctx, const std::vector<View>& targets) {
  using namespace orvel;
  const Theme& th = *ctx->theme;
  // Each candidate is one button of one line (the default padding of the
  // small spacing above and below); the rows leave the scroll bar its own
  // strip at the right. The dialog and its column each pad by the large
  // spacing.
  const float pitch = std::ceil(line_height(ctx, th.font_sm, th.font_sm * 1.35f) + 2 * th.spacing_sm) + th.spacing_xs;
  // Two paddings on two sides make four large spacings. With a large spacing of 16 the list is 420
  // - 64 = 356 wide and its rows 344.
  const float width = kListenerDialogWidth - 4 * th.spacing_lg, kBarRoom = 12;
  View content = col(std::span<const View>(targets), th.spacing_xs, 0, width - kBarRoom, 0, Main_Align::Start,
                     Cross_Align::Stretch);
  float winW = 0, winH = 0;
  window_logical_size(ctx, &winW, &winH);
  // Each pitch includes the gap below its row, but n rows have only n - 1 gaps, so one is taken
  // off: ten rows of pitch 39 with gaps of 4 need 386. The list must not be empty, or this height
  // would be negative; the caller shows a note in that case.
  float height = DialogList_Height(float(targets.size()) * pitch - th.spacing_xs, pitch, winH, kListenerDialogRoom);
  return scroll(ctx, orvel::Vec2{width, height}, content, widget_id_from_text("listener-targets"), 40, {}, {}, true);
}

View Listener_DialogView(const State& s, orvel::Ctx<Msg>* ctx) {
  using namespace orvel;
  const SceneDef* scene = State_CurrentScene(s);
  const ListenerDialog& d = s.listenerDialog;
  // `d.node` is an index kept in the state and is checked against the current scene on every
  // frame. If it no longer fits, the dialog is drawn closed, though `d.open` itself is left as it
  // is.
  if (!d.open || !scene || d.node < 0 || size_t(d.node) >= scene->nodes.size()) return closed(ctx, "listener-dialog");
  const Theme& th = *ctx->theme;
  const NodeDef& n = scene->nodes[size_t(d.node)];
  // Stays empty when the engine events of this node's kind include none of that name.
  std::string description;
  for (const ambervane::NodeEventInfo& e : Kind_EngineEvents(NodeDef_BuiltKind(s.project, n)))
    if (e.name == d.event) description = std::string(e.description);
  std::vector<View> kids = {
      text("Listen to " + n.name + "'s " + d.event, th.font_lg, th.fg, 380),
      text(description, th.font_xs, th.fg_muted, 380),
      text("Which script listens? It gets a handler, opened in the code editor, called whenever the event happens "
           "(connected before ready).",
           th.font_xs, th.fg_muted, 380)};
  std::vector<View> targets;
  // Each target is an index into the nodes of the current scene and is used without a further
  // check.
  for (int64_t t : Listener_Targets(s)) {
    const NodeDef& tn = scene->nodes[size_t(t)];
    std::string path = Scene_NodePath(*scene, -1, t);
    // The label shows the path without its leading slash, "World/Hero" for "/World/Hero".
    if (path.starts_with('/')) path.erase(0, 1);
    std::string label = fmt::format("\uf121  {}   ({})", tn.script(), path);
    // The node index makes the key unique, so two nodes that share a script still get separate
    // buttons.
    std::string key = fmt::format("listener-target-{}", t);
    targets.push_back(button(ctx, label, Msg_Make(Listener_Target_Chosen{t}), secondary(th, key)));
  }
  if (targets.empty())
    kids.push_back(text("No node in this scene has a script yet: add one first (right-click a node > Add Script...).",
                        th.font_xs, th.fg_muted, 380));
  else
    kids.push_back(listenerTargetList(ctx, targets));
  kids.push_back(
      row({flex(View_Spacer{}), button(ctx, "Cancel", listenerCancelled(), secondary(th, "listener-cancel"))},
          th.spacing_sm));
  // This repeats the layout of body, which takes a fixed initializer list, because the rows here
  // are gathered in a vector.
  View content =
      col(std::span<const View>(kids), th.spacing_sm, th.spacing_lg, 0, 0, Main_Align::Start, Cross_Align::Stretch);
  // The list takes the keyboard when the dialog opens: Up, Down, Page Up,
  // Page Down, Home and End move it at once.
  Widget_ID focus = targets.empty() ? 0 : widget_id_from_text("listener-targets");
  // The focus key has to equal the one listenerTargetList gives its scroll area; with no
  // candidates there is no list, and 0 asks for no particular widget.
  return dialog(ctx, true, content, listenerCancelled, widget_id_from_text("listener-dialog"), focus,
                kListenerDialogWidth, 480);
}

}  // namespace ambervane_editor
