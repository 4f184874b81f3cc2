// The Dialogue tab: header, graph, the selected node's name and steps (the
// controls of each step's kind), and the row of buttons that add steps.
#include "editor/dialogue/view/dialogue_panel.h"

#include "editor/main_view/panel_chrome.h"

#include <fmt/format.h>

#include <algorithm>

#include "editor/dialogue/update/dialogue_edit.h"
#include "editor/inspector_view/inspector_rows.h"
#include "editor/dialogue/view/dialogue_graph.h"
#include "editor/main_view/workspace_layout.h"
#include "engine/dialogue/dialogue_expr.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/scroll.h"
#include "orvel/widgets/select.h"
#include "orvel/widgets/text_input.h"

namespace ambervane_editor {

namespace {

using namespace orvel;
using ambervane::DialogueData;
using ambervane::DialogueNode;
using ambervane::DialogueStep;
using EngineKind = ambervane::DialogueStepKind;

// Addresses one editable value: a step's own field when `option` is -1, else a field of that
// option. The same key gives the widget's id and the message's target, so the two can't drift
// apart.
struct FieldKey {
  int64_t step = 0;
  int64_t option = -1;
  DialogueField field = DialogueField::Text;
};

// Covers the changes that need no field, kind or position; code that needs one of those fills a
// Dialogue_Changed itself.
Msg changed(DialogueOp op, int64_t step = 0, int64_t option = 0, std::string text = {}, int64_t delta = 0) {
  Dialogue_Changed m{};
  m.op = op;
  m.step = step;
  m.option = option;
  m.text = std::move(text);
  m.delta = delta;
  return Msg_Make(std::move(m));
}

// The text goes through temp_string because callers pass strings made by fmt::format that end with
// the calling expression.
View small(const Theme& th, std::string_view t, orvel::Color c) {
  return Inspector_Text(temp_string(t), c, th.font_xs);
}
View labeled(const Theme& th, std::string_view label, const View& control) {
  return row({small(th, label, th.fg_muted), control}, th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
}
Button_Options flat(const Theme& th, std::string_view id) { return Panel_CompactButton(th, id); }

// Step 3's text gives "dialogue-step-3-Text", and the text of its option 1 gives
// "dialogue-step-3-option-1-Text". The ids follow places, not steps: after a move, the same id
// belongs to whichever step now has that index.
std::string fieldKeyText(const FieldKey& k) {
  std::string_view name = ambervane::Enum_Name(k.field);
  return k.option < 0 ? fmt::format("dialogue-step-{}-{}", k.step, name)
                      : fmt::format("dialogue-step-{}-option-{}-{}", k.step, k.option, name);
}

View input(Ctx<Msg>* ctx, const FieldKey& k, const std::string& value, std::string_view placeholder, float width) {
  Text_Input_Result r =
      _text_input_impl(ctx, value, widget_id_from_text(fieldKeyText(k)), {.placeholder = placeholder, .width = width});
  // Each edit sends the field's whole new text, not the difference. The state isn't touched here;
  // the value shown comes from the dialogue passed in.
  if (r.edited) {
    Dialogue_Changed m{};
    m.op = k.option < 0 ? DialogueOp::Step_Field : DialogueOp::Option_Field;
    m.step = k.step;
    m.option = k.option;
    m.field = k.field;
    m.text = std::string(r.new_value);
    send(ctx, Msg_Make(std::move(m)));
  }
  return r.view;
}

// The key's own field is replaced by Target, for the id as well as the message, so a caller may
// leave it at its default as the jump step does.
View target(Ctx<Msg>* ctx, const FieldKey& k, const std::string& current, std::span<const std::string_view> targets) {
  FieldKey tk = k;
  tk.field = DialogueField::Target;
  // The stored name is shown as it is, even if no node has it, so a link to a missing node stays
  // visible. Just an empty one reads "(None)".
  std::string_view shown = current.empty() ? std::string_view("(None)") : std::string_view(current);
  return lazySelect(ctx, temp_string(shown), targets, widget_id_from_text(fieldKeyText(tk)), 110, {}, [&](size_t i) {
    Dialogue_Changed m{};
    m.op = k.option < 0 ? DialogueOp::Step_Field : DialogueOp::Option_Field;
    m.step = k.step;
    m.option = k.option;
    m.field = DialogueField::Target;
    // Picking the first entry sends the text "(None)", since the list's own text is used.
    m.text = std::string(targets[i]);
    return Msg_Make(std::move(m));
  });
}

// Drawn with or without a shown dialogue: the chooser, the new-dialogue button and the manual
// don't depend on one, while the node controls do.
View header(Ctx<Msg>* ctx, const State& s, const DialogueDef* shown, float P) {
  const Theme& th = *ctx->theme;
  std::vector<View> items;
  // A chooser with no entries would be of no use, so it is left out until the project has a
  // dialogue.
  if (!s.project.dialogues.empty()) {
    std::vector<std::string_view> paths;
    for (const DialogueDef& d : s.project.dialogues) paths.push_back(d.path);
    std::span<const std::string_view> opts = paths;
    items.push_back(lazySelect(ctx, shown ? std::string_view(shown->path) : std::string_view(), opts,
                               widget_id_from_text("dialogue-choose"), 220, "Choose a dialogue", [&](size_t i) {
                                 return Msg_Make(Dialogue_View{DialogueViewOp::Show, 0, std::string(opts[i]), {}});
                               }));
  }
  items.push_back(button(ctx, "\uF067  New Dialogue", Msg_Make(Dialogue_Created{}), flat(th, "dialogue-new")));
  if (shown) {
    const DialogueData& d = shown->data;
    // The button puts its node right of all others: 160 is the box width of 130 plus a gap of 30.
    // Nodes at x 20 and 200 give 360, and a dialogue without nodes gives 20.
    float x = 20;
    for (const DialogueNode& n : d.nodes) x = std::max(x, n.position.x + 160);
    Dialogue_Changed add{};
    add.op = DialogueOp::Node_Added;
    add.position = {x, 20};
    items.push_back(button(ctx, "\uF067  Node", Msg_Make(std::move(add)), flat(th, "dialogue-add-node")));
    std::vector<std::string_view> names;
    for (const DialogueNode& n : d.nodes) names.push_back(n.name);
    std::span<const std::string_view> opts = names;
    // The start is shown from the dialogue's own text, so a name that matches no node still
    // appears here.
    items.push_back(
        labeled(th, "Starts in",
                lazySelect(ctx, temp_string(d.start), opts, widget_id_from_text("dialogue-start"), 120, {},
                           [&](size_t i) { return changed(DialogueOp::Start_Set, 0, 0, std::string(opts[i])); })));
    items.push_back(small(th, fmt::format("{} nodes", d.nodes.size()), th.fg_muted));
    if (!shown->notLoaded.empty())
      items.push_back(small(th,
                            "Its file didn't load: " + shown->notLoaded +
                                ". It shows nothing of the file and is not saved over until you change it.",
                            th.warning));
  }
  items.push_back(button(ctx, "\uF05A  Manual", Msg_Make(Manual_Opened{"dialogue"}), flat(th, "dialogue-manual")));
  return wrap_row(items, th.spacing_md, th.spacing_xs, th.spacing_sm, P, th.surface);
}

// Appends the controls for one step to the caller's row. The caller adds the step's button before
// them and the condition, arrows and removal after them, which is why those are missing here.
void kindControls(Ctx<Msg>* ctx, const DialogueStep& st, int64_t i, std::span<const std::string_view> targets,
                  std::vector<View>& items) {
  const Theme& th = *ctx->theme;
  switch (st.kind) {
    case EngineKind::Line:
      items.push_back(labeled(th, "Speaker", input(ctx, {i, -1, DialogueField::Speaker}, st.speaker, "nobody", 90)));
      items.push_back(
          labeled(th, "Says",
                  input(ctx, {i, -1, DialogueField::Text}, st.text, "what they say ({$var} puts a variable in)", 280)));
      break;
    case EngineKind::Options:
      // An option's index is part of each id and message in its row, so equal texts in two options
      // don't mix up their fields.
      for (size_t j = 0; j < st.options.size(); ++j) {
        const ambervane::DialogueOption& o = st.options[j];
        int64_t oj = int64_t(j);
        items.push_back(
            row({input(ctx, {i, oj, DialogueField::Text}, o.text, "the choice", 140), small(th, "\u2192", th.fg_muted),
                 target(ctx, {i, oj, DialogueField::Target}, o.target, targets),
                 input(ctx, {i, oj, DialogueField::Condition}, o.condition, "shown if...", 100),
                 button(ctx, "\uF00D", changed(DialogueOp::Option_Removed, i, oj),
                        flat(th, fmt::format("dialogue-step-{}-option-{}-remove", i, j)))},
                th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center));
      }
      items.push_back(button(ctx, "\uF067  Option", changed(DialogueOp::Option_Added, i),
                             flat(th, fmt::format("dialogue-step-{}-option-add", i))));
      break;
    // The key's field is left at its default because target() sets it.
    case EngineKind::Jump: items.push_back(labeled(th, "Go to", target(ctx, {i, -1}, st.target, targets))); break;
    case EngineKind::Set:
      items.push_back(input(ctx, {i, -1, DialogueField::Variable}, st.variable, "$name", 90));
      items.push_back(small(th, "=", th.fg_muted));
      items.push_back(
          input(ctx, {i, -1, DialogueField::Expression}, st.expression, "a value: 5, $gold - 5, true", 180));
      break;
    case EngineKind::Command:
      items.push_back(
          input(ctx, {i, -1, DialogueField::Command}, st.command, "shake 2 (onCommand); wait 1 waits", 200));
      break;
    case EngineKind::Stop: items.push_back(small(th, "The conversation ends here.", th.fg_muted)); break;
  }
}

// A right press on a step header selects it and opens the step's menu.
void stepRightPress(Ctx<Msg>* ctx, int64_t i) {
  // Called once per step row in a frame, so it leaves at once when there is no right press.
  if (!ctx->widgets || !ctx->input || !ctx->input->mouse_pressed[2]) return;
  // The id must match the one stepRows gives the header button, as the rectangle is found through
  // it. A header that hasn't been laid out yet has no entry and can't be hit.
  auto it = ctx->widgets->states.find(widget_id_from_text(fmt::format("dialogue-step-{}", i)));
  if (it == ctx->widgets->states.end()) return;
  Rect r = it->second.last_rect;
  float x = ctx->input->mouse_pos[0], y = ctx->input->mouse_pos[1];
  if (r.w <= 0 || x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h) return;
  // With an overlay such as an open menu on screen, the press may belong to it and not to the
  // header beneath.
  if (!ctx->widgets->overlay_rects_prev.empty()) return;
  // Uses up the press, so the calls for the remaining steps return at their first line.
  ctx->input->mouse_pressed[2] = false;
  // The selection goes out before the menu. The menu's target carries the step's index without its
  // node, which is the selected one.
  send(ctx, Msg_Make(Dialogue_View{DialogueViewOp::Select_Step, i, {}, {}}));
  send(ctx, Msg_Make(Context_Menu_Opened{Vec2{x, y}, Ctx_Graph{GraphKind::Dialogue_Step, i, -1, {}}}));
}

// The steps a node shows at once: a node of hundreds of thousands (a long
// script imported) shows those around the selected step, with buttons to
// the ones before and after, and the tab keeps drawing every frame.
constexpr size_t kShownSteps = 200;

// A half-open range: `first` is shown, `end` is not.
struct StepWindow {
  size_t first = 0, end = 0;
};

// Divides the steps into pages of 200 and picks the one with the selected step. Of 1000 steps with
// 450 selected, 400 up to but not including 600 are shown. The last page is pulled back to stay
// full: with 1050 of 1100 selected it starts at 900, not 1000.
StepWindow stepWindow(const State& s, const DialogueNode& node) {
  const size_t n = node.steps.size();
  // This return also protects the subtraction below, which is unsigned and would wrap around for
  // fewer than 200 steps.
  if (n <= kShownSteps) return {0, n};
  // No selection counts as the first step, and an index past the end, left from a longer list, as
  // the last.
  size_t selected = s.dialogue.step < 0 ? 0 : std::min(size_t(s.dialogue.step), n - 1);
  size_t first = std::min(selected - selected % kShownSteps, n - kShownSteps);
  return {first, first + kShownSteps};
}

// The pager of a long node: which of its steps are shown and how many it
// has, with buttons to the steps before and after.
void stepWindowRow(Ctx<Msg>* ctx, const DialogueNode& node, StepWindow w, float P, std::vector<View>& column) {
  // The row counts from one: the range 400 to 600 reads "Steps 401 to 600". The buttons have no
  // page of their own to change; they select the step just outside the range, and stepWindow
  // follows. From that page, Earlier selects index 399 and shows 200 to 400, and Later selects 600
  // and shows 600 to 800. Paging therefore moves the selection too.
  const Theme& th = *ctx->theme;
  std::vector<View> items{
      small(th, fmt::format("Steps {} to {} of {}", w.first + 1, w.end, node.steps.size()), th.fg_muted)};
  if (w.first > 0)
    items.push_back(button(ctx, "\u2190 Earlier steps",
                           Msg_Make(Dialogue_View{DialogueViewOp::Select_Step, int64_t(w.first - 1), {}, {}}),
                           flat(th, "dialogue-steps-earlier")));
  if (w.end < node.steps.size())
    items.push_back(button(ctx, "Later steps \u2192",
                           Msg_Make(Dialogue_View{DialogueViewOp::Select_Step, int64_t(w.end), {}, {}}),
                           flat(th, "dialogue-steps-later")));
  column.push_back(wrap_row(items, th.spacing_sm, th.spacing_xs, th.spacing_xs, P));
}

// Appends one wrapped row per step in the window, and a warning line below a step whose condition
// can't be read. Nothing is built for steps outside the window, which keeps the cost of a long
// node bounded.
void stepRows(Ctx<Msg>* ctx, const State& s, const DialogueNode& node, std::span<const std::string_view> targets,
              float P, std::vector<View>& column) {
  const Theme& th = *ctx->theme;
  const StepWindow w = stepWindow(s, node);
  if (w.end - w.first < node.steps.size()) stepWindowRow(ctx, node, w, P, column);
  for (size_t k = w.first; k < w.end; ++k) {
    const DialogueStep& st = node.steps[k];
    // Ids and messages carry the index in the whole node, not the place in the window, so a change
    // on a later page reaches the right step.
    int64_t i = int64_t(k);
    // Runs before the header button is made and tests the rectangle stored for it.
    stepRightPress(ctx, i);
    Button_Options head = flat(th, fmt::format("dialogue-step-{}", i));
    if (i == s.dialogue.step)
      head.bg = th.primary, head.fg = th.on_primary;
    else
      head.bg = th.surface;
    std::vector<View> items;
    items.push_back(button(ctx, fmt::format("{} {}", i + 1, ambervane::DialogueStepKind_Name(st.kind)),
                           Msg_Make(Dialogue_View{DialogueViewOp::Select_Step, i, {}, {}}), head));
    kindControls(ctx, st, i, targets, items);
    items.push_back(labeled(th, "If", input(ctx, {i, -1, DialogueField::Condition}, st.condition, "always", 110)));
    items.push_back(button(ctx, "\u2191", changed(DialogueOp::Step_Moved, i, 0, {}, -1),
                           flat(th, fmt::format("dialogue-step-{}-up", i))));
    items.push_back(button(ctx, "\u2193", changed(DialogueOp::Step_Moved, i, 0, {}, 1),
                           flat(th, fmt::format("dialogue-step-{}-down", i))));
    items.push_back(button(ctx, "\uF1F8", changed(DialogueOp::Step_Removed, i),
                           flat(th, fmt::format("dialogue-step-{}-remove", i))));
    column.push_back(wrap_row(items, th.spacing_sm, th.spacing_xs, th.spacing_xs, P));
    // An empty condition is valid and means the step isn't limited, so it gets no warning. A
    // faulty one stays as typed with the message below it, since it is often just half written.
    if (!st.condition.empty() && !ambervane::Dialogue_IsExpression(st.condition))
      column.push_back(small(th, fmt::format("Step {}: \"{}\" isn't an expression", i + 1, st.condition), th.warning));
  }
}

// Fills `column` with the name row and the steps and returns the row of add buttons for the caller
// to put last. The selected node index must be valid; DialoguePanel checks it before calling.
View nodeEditor(Ctx<Msg>* ctx, const State& s, const DialogueData& d, float P, std::vector<View>& column) {
  const Theme& th = *ctx->theme;
  const DialogueNode& node = d.nodes[size_t(s.dialogue.node)];
  Text_Input_Result name = _text_input_impl(ctx, node.name, widget_id_from_text("dialogue-node-name"), {.width = 120});
  // A rename is requested on each edit, not when typing ends. An empty or taken name changes
  // nothing, as Dialogue_RenameNode refuses it.
  if (name.edited) send(ctx, changed(DialogueOp::Node_Renamed, 0, 0, std::string(name.new_value)));
  column.push_back(wrap_row(
      {Inspector_Text(temp_string("Node " + node.name), th.fg, th.font_sm), labeled(th, "Name", name.view),
       button(ctx, "\uF1F8  Remove Node", changed(DialogueOp::Node_Removed), flat(th, "dialogue-node-remove"))},
      th.spacing_md, th.spacing_xs, th.spacing_sm, P));
  // The names are views into the dialogue, which stays unchanged while the panel is built because
  // changes are sent as messages. The list includes the node itself, although the graph draws no
  // arrow for such a jump.
  std::vector<std::string_view> targets{"(None)"};
  for (const DialogueNode& n : d.nodes) targets.push_back(n.name);
  stepRows(ctx, s, node, targets, P, column);
  if (node.steps.empty())
    column.push_back(small(th,
                           "No steps yet: add a line below. A node runs its steps in order; when it runs out, the "
                           "conversation ends.",
                           th.fg_muted));
  std::vector<View> add{small(th, s.dialogue.step >= 0 ? "Add after the selected step:" : "Add:", th.fg_muted)};
  // The loop number is cast to the engine's kind for the name and to the message's kind for the
  // change, so both have to number the kinds alike, from 0 without gaps. A new kind gets its
  // button here by itself but needs its controls in kindControls.
  for (int k = 0; k < ambervane::kDialogueStepKindCount; ++k) {
    std::string_view kind = ambervane::DialogueStepKind_Name(EngineKind(k));
    Dialogue_Changed m{};
    m.op = DialogueOp::Step_Added;
    m.kind = DialogueStepKind(k);
    add.push_back(
        button(ctx, fmt::format("+ {}", kind), Msg_Make(std::move(m)), flat(th, fmt::format("dialogue-add-{}", kind))));
  }
  return wrap_row(add, th.spacing_sm, th.spacing_xs, th.spacing_sm, P);
}

}  // namespace

// The narrowest the node editor gets beside the graph: a line step's
// speaker and text fields side by side.
constexpr float kDialogueEditorMinW = 440;

// Puts the tab together in one of three ways: the header with a hint when no dialogue is shown,
// the graph with the node editor beside it, or the graph with the editor or a hint below it.
View DialoguePanel(Ctx<Msg>* ctx, const State& s) {
  const Theme& th = *ctx->theme;
  WorkspaceColumns cols = Workspace_Columns(s.layout.workspaceSize.x, s.layout.leftWidth, s.layout.rightWidth);
  // The width all rows wrap to: the centre column less the padding on both sides and 14 more.
  float P = cols.centre - 2 * th.spacing_sm - 14;
  const DialogueDef* shown = Dialogue_Shown(s);
  View head = header(ctx, s, shown, P);
  if (!shown)
    return col({head, Inspector_Text("Conversations: who says what, and the choices the player makes. Make one with "
                                     "New Dialogue (or import a Yarn Spinner .yarn file), then show it in the game "
                                     "with a DialogueBox node.",
                                     th.fg_muted, th.font_sm, 600)},
               th.spacing_xs, th.spacing_sm);
  const DialogueData& d = shown->data;
  // The selection can be -1 or outlast the nodes it pointed at, so both ends are tested. The cast
  // keeps the comparison signed.
  const bool nodeShown = s.dialogue.node >= 0 && s.dialogue.node < int64_t(d.nodes.size());
  // The node editor sits beside the graph when both fit side by side (no
  // box is cut off): at the panel's usual height it is then in view without
  // scrolling. Otherwise it follows below the graph.
  float graphW = 200;
  // Each box needs its full width plus 20: a node at x 300 makes the graph 450 wide.
  for (const DialogueNode& n : d.nodes) graphW = std::max(graphW, n.position.x + kDialogueBoxW + 20);
  // What is left for the editor. With P at 1000 and a graph of 450, that is 550 less the spacings,
  // so both fit side by side while the spacings take no more than 110.
  const float editorW = P - 2 * th.spacing_sm - graphW - th.spacing_md;
  if (nodeShown && editorW >= kDialogueEditorMinW) {
    std::vector<View> editor;
    // The editor is built before the graph here, so a right press on a step header is handled
    // first; in the layout below, the graph comes first. Either one clears the press it uses.
    View add = nodeEditor(ctx, s, d, editorW, editor);
    editor.push_back(add);
    View side = col(editor, th.spacing_xs, 0, editorW);
    // dialogueGraph takes two spacings off the width it is given; adding them here leaves the
    // canvas exactly graphW wide, as the fit test assumed.
    View both = row({dialogueGraph(ctx, s, *shown, graphW + 2 * th.spacing_sm), side}, th.spacing_md, 0, 0, 0,
                    Main_Align::Start, Cross_Align::Start);
    // Both layouts use the same scroll id, so they share one widget state when the panel's width
    // or the nodes' positions switch between them.
    return scroll(ctx, {0, 0}, col({head, both}, th.spacing_xs, th.spacing_sm, P),
                  widget_id_from_text("dialogue-scroll"), 40);
  }
  // The graph gets the full panel width here. Nodes further right than that are not counted in, as
  // the height alone follows the nodes.
  std::vector<View> column{head, dialogueGraph(ctx, s, *shown, P)};
  if (!nodeShown) {
    column.push_back(small(th,
                           "Click a node to edit its steps; double-click empty space for a new node; drag nodes to "
                           "arrange them.",
                           th.fg_muted));
  } else {
    // The steps go straight into the panel's column below the graph. The add row is pushed
    // afterwards, because nodeEditor returns it and doesn't append it.
    View add = nodeEditor(ctx, s, d, P, column);
    column.push_back(add);
  }
  View body = col(column, th.spacing_xs, th.spacing_sm, P);
  return scroll(ctx, {0, 0}, body, widget_id_from_text("dialogue-scroll"), 40);
}

}  // namespace ambervane_editor
