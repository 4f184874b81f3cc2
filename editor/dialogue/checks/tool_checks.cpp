// The Dialogue tool's UI-script checks (the dialogue its tab shows, its
// nodes and steps), the commands on its graph's nodes and the messages
// that make a dialogue and pick a node.
#include <string>

#include "editor/dialogue/update/dialogue_edit.h"
#include "editor/dialogue/view/dialogue_graph.h"
#include "editor/script_driver/script_gestures.h"
#include "editor/script_driver/script_input.h"
#include "editor/script_driver/tool_checks.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor::dialogue_tool {

namespace {

// "step INDEX FIELD VALUE": a field of a step of the selected dialogue node.
Outcome dialogueStep(const ambervane::DialogueNode* node, std::string_view rest) {
  // The caller must have made sure that there are at least two words, as w[0] and w[1] are used
  // without a check.
  std::vector<std::string> w = Check_Words(rest);
  int64_t i = -1;
  // The node is null when the selection is out of range, which gives the same failure as a bad
  // index.
  if (!node || !Script_ParseInt(w[0], &i) || i < 0 || i >= int64_t(node->steps.size()))
    return Check_Fail("no such step");
  const ambervane::DialogueStep& st = node->steps[size_t(i)];
  std::string v;
  if (w[1] == "text")
    v = st.text;
  else if (w[1] == "speaker")
    v = st.speaker;
  else if (w[1] == "kind")
    v = std::string(ambervane::DialogueStepKind_Name(st.kind));
  else if (w[1] == "options")
    v = std::to_string(st.options.size());
  else if (w[1] == "target")
    v = st.target;
  else
    return Check_Fail("unknown step field '" + w[1] + "'");
  // The value keeps the text's own spaces: it is what follows the field word.
  std::string_view after = rest.substr(rest.find(w[1], rest.find(w[0]) + w[0].size()) + w[1].size());
  // The search for the field word starts after the index word. For "0 text text me" it stops at
  // the first "text", leaving "text me" as the expected value.
  return Check_FieldValue(ambervane::Text_Trim(after), v);
}

// The Dialogue tab's dialogue: its path, counts, start and selection.
Outcome dialogueCheck(const CheckCtx& c) {
  const DialogueDef* d = Dialogue_Shown(c.s);
  auto [field, rest] = Check_FieldAndValue(c.expected);
  // This is answered before the null test below, so that a script can check for "none" when no
  // dialogue is shown.
  if (field == "shown") return Check_FieldValue(rest, d ? d->path : std::string("none"));
  if (!d) return Check_Fail("no dialogue shown");
  const ambervane::DialogueData& data = d->data;
  int64_t sel = c.s.dialogue.node;
  // The selected index can lie outside the list: it is -1 after the last node is removed, and
  // Select_Node stores what it is given. The name and step count then read "none", while position
  // and step_text fail.
  bool has = sel >= 0 && sel < int64_t(data.nodes.size());
  std::string v;
  if (field == "nodes")
    v = std::to_string(data.nodes.size());
  else if (field == "start")
    v = data.start;
  else if (field == "selected" || field == "node")
    v = has ? data.nodes[size_t(sel)].name : "none";
  else if (field == "steps")
    v = has ? std::to_string(data.nodes[size_t(sel)].steps.size()) : "none";
  else if (field == "step" && Check_Words(rest).size() >= 2)
    return dialogueStep(has ? &data.nodes[size_t(sel)] : nullptr, rest);
  else if (field == "step")
    v = std::to_string(c.s.dialogue.step);
  else if (field == "position") {
    // Coordinates are compared as one text, x and y joined by ", ", so the expected value has to
    // be written in that form.
    if (!has) return Check_Fail("no node selected");
    v = Check_Float(data.nodes[size_t(sel)].position.x) + ", " + Check_Float(data.nodes[size_t(sel)].position.y);
  } else if (field == "step_text") {
    int64_t st = c.s.dialogue.step;
    if (!has || st < 0 || st >= int64_t(data.nodes[size_t(sel)].steps.size())) return Check_Fail("no step selected");
    v = data.nodes[size_t(sel)].steps[size_t(st)].text;
  } else
    return Check_Fail("unknown dialogue field '" + field + "'");
  // Every field that has set v ends in this one comparison. "step" followed by a single word
  // compares the selected step's index, which is -1 when none is selected; with two or more words
  // it goes to dialogueStep instead.
  return Check_FieldValue(rest, v);
}

// The help text lists the field names by hand, so a field added to dialogueCheck or dialogueStep
// has to be added here as well.
constexpr CheckRow kChecks[] = {{"dialogue", "dialogue FIELD VALUE",
                                 "The Dialogue tab's shown (path or none), nodes, start, selected, steps, step, step I "
                                 "text|speaker|kind|options|target, position or step_text.",
                                 dialogueCheck}};

// The value is unused, but the parameter stays so that the function fits the same table as
// selectNode.
bool created(orvel::Ctx<Msg>* ctx, const ScriptLine& l, std::string_view) {
  return Script_LineQueued(ctx, l, Msg_Make(Dialogue_Created{}));
}

// Only text that isn't a number fails the line. The index isn't compared with the node count, so a
// script can select a node that doesn't exist and dialogueCheck then reports "none".
bool selectNode(orvel::Ctx<Msg>* ctx, const ScriptLine& l, std::string_view value) {
  int64_t n = 0;
  if (!Script_ParseInt(value, &n)) return Script_LineFailed(l.line + ": unknown message or value");
  return Script_LineQueued(ctx, l, Msg_Make(Dialogue_View{DialogueViewOp::Select_Node, n, {}, {}}));
}

// click_dialogue_node, right_click_dialogue_node and drag_dialogue_node N:
// node N's box in the Dialogue graph as it was drawn last frame.
template <BoxGesture G>
bool nodeCommand(const State& s, orvel::Ctx<Msg>*, const ScriptLine& l) {
  // The gesture is a template argument, so each command in the table below is its own plain
  // function with no state to carry.
  const DialogueDef* d = Dialogue_Shown(s);
  int64_t i = atoi(l.args, 0, 0);
  if (!d || i < 0 || i >= int64_t(d->data.nodes.size()))
    return Script_LineFailed(l.line + ": no node " + std::to_string(i) + " in the Dialogue tab");
  Vec2 pos = d->data.nodes[size_t(i)].position;
  // The point is worked out from the node's stored position: a node at (100, 40) is hit at the
  // graph origin plus (165, 59). A change to how the graph places or sizes its boxes must be
  // matched here.
  return Script_BoxGesture(l, {dialogueGraphOrigin.x + pos.x + 65, dialogueGraphOrigin.y + pos.y + 19}, G);
}

constexpr ToolCommandRow kCommands[] = {{"click_dialogue_node", nodeCommand<BoxGesture::Left>},
                                        {"right_click_dialogue_node", nodeCommand<BoxGesture::Right>},
                                        {"drag_dialogue_node", nodeCommand<BoxGesture::Drag>}};

constexpr ScriptSendRow kSends[] = {{"Dialogue_Created", created}, {"Dialogue_Select_Node", selectNode}};

}  // namespace

// A const object at namespace scope is private to its file by default; this declaration gives it
// external linkage. With constinit the table is filled at compile time, so it doesn't depend on
// the order in which files are initialised.
extern const ToolChecks kToolChecks;
constinit const ToolChecks kToolChecks{
    .title = "The Dialogue tab", .checks = kChecks, .commands = kCommands, .sends = kSends};

}  // namespace ambervane_editor::dialogue_tool
