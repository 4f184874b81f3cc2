// The dialogue runner: entering nodes, the stepping loop, choices and the
// substitution of braced expressions into texts.
#include "engine/dialogue/dialogue_runner.h"

namespace ambervane {

namespace {

// Walks a dialogue step by step and stops whenever the host has something to show. Dialogue_Start
// picks the node and calls dialogueRun, which passes steps to runStep until one presents something
// or the dialogue ends; after that the host calls Dialogue_Continue, or Dialogue_Choose for
// options. The position lives in `node` and `step`, with `step` already pointing past the step
// being run. Conditions, assignments and braced texts are evaluated against the variables that
// DialogueRunner_Variables selects.
void clearOptions(DialogueRunner* r) { r->options.clear(); }

// An expression that fails counts as not holding, so its step or option is skipped.
bool conditionHolds(DialogueRunner* r, const std::string& condition) {
  if (condition.empty()) return true;
  DialogueEval e = Dialogue_Evaluate(r, condition);
  return e.ok && Dialogue_Truth(e.value);
}

// Runs one step; true when the run stops at something to present, and
// `ended` when the dialogue is over.
bool runStep(DialogueRunner* r, const DialogueStep& st, bool& ended) {
  switch (st.kind) {
    case DialogueStepKind::Stop: ended = true; return false;
    case DialogueStepKind::Line:
      r->speaker = Dialogue_Interpolate(r, st.speaker);
      r->text = Dialogue_Interpolate(r, st.text);
      r->state = DialogueState::Line;
      return true;
    case DialogueStepKind::Options: {
      for (size_t i = 0; i < st.options.size(); i++) {
        const DialogueOption& o = st.options[i];
        if (!conditionHolds(r, o.condition)) continue;
        // Keeps the original position, as hidden options shift the list: with option 1 of 0 to 2
        // hidden, shown index 1 stands for option 2.
        r->options.push_back({Dialogue_Interpolate(r, o.text), int64_t(i)});
      }
      // With nothing to offer, the run goes on to the next step instead of stopping at an empty
      // choice.
      if (r->options.empty()) return false;
      // dialogueRun has already advanced `step`, so one less is this step.
      r->optionsStep = r->step - 1;
      r->state = DialogueState::Options;
      return true;
    }
    case DialogueStepKind::Jump: {
      int64_t to = Dialogue_FindNode(r->data, st.target);
      if (to < 0)
        ended = true;
      else
        dialogueEnter(r, to);
      return false;
    }
    case DialogueStepKind::Set: {
      DialogueEval e = Dialogue_Evaluate(r, st.expression);
      // The value is a copy of whatever it read, so storing it over the
      // variable it came from ("$a to $a + 1") reads nothing freed.
      if (e.ok) DialogueVariables_Set(&DialogueRunner_Variables(*r), st.variable, std::move(e.value));
      return false;
    }
    case DialogueStepKind::Command:
      r->command = Dialogue_Interpolate(r, st.command);
      r->state = DialogueState::Command;
      return true;
  }
  return false;
}

}  // namespace

// Needs a valid index and non-null data, as neither is checked here. The visit counts on entry, so
// visited() is already true for a node within its own steps.
void dialogueEnter(DialogueRunner* r, int64_t node) {
  r->node = node;
  r->step = 0;
  DialogueRunner_Variables(*r).visits[r->data->nodes[size_t(node)].name] += 1;
}

bool dialogueRun(DialogueRunner* r) {
  clearOptions(r);
  bool ended = false;
  for (int pass = 0; pass < kDialogueMaxPasses && !ended; pass++) {
    // Checked on each pass because a jump may have changed the node.
    if (!r->data || r->node < 0 || size_t(r->node) >= r->data->nodes.size()) {
      ended = true;
      break;
    }
    const DialogueNode& n = r->data->nodes[size_t(r->node)];
    // Running off the last step ends the dialogue; it does not fall through into the next node.
    if (r->step < 0 || size_t(r->step) >= n.steps.size()) {
      ended = true;
      break;
    }
    const DialogueStep& st = n.steps[size_t(r->step)];
    // Must come before runStep: a jump sets `step` to 0, and advancing afterwards would skip the
    // first step of the new node.
    r->step++;
    if (!conditionHolds(r, st.condition)) continue;
    if (runStep(r, st, ended)) return true;
  }
  // Also reached when the pass limit runs out.
  r->state = DialogueState::Finished;
  return false;
}

bool Dialogue_Start(DialogueRunner* r, const DialogueData* data, std::string_view startName) {
  r->data = data;
  r->node = 0;
  r->step = 0;
  clearOptions(r);
  if (!data || data->nodes.empty()) {
    r->state = DialogueState::Finished;
    return false;
  }
  // The caller's name wins over the dialogue's own start, and with neither the first node is used.
  // Variables and visit counts are not reset, so they carry over from earlier runs.
  std::string_view name = !startName.empty() ? startName : std::string_view(data->start);
  int64_t at = name.empty() ? 0 : Dialogue_FindNode(data, name);
  if (at < 0) {
    r->state = DialogueState::Finished;
    return false;
  }
  dialogueEnter(r, at);
  return dialogueRun(r);
}

bool Dialogue_Continue(DialogueRunner* r) { return dialogueRun(r); }

void Dialogue_Choose(DialogueRunner* r, int64_t shownIndex) {
  // A choice outside the shown list changes nothing, and the options stay open.
  if (r->state != DialogueState::Options || shownIndex < 0 || size_t(shownIndex) >= r->options.size()) return;
  const DialogueData* d = r->data;
  if (!d || r->node < 0 || size_t(r->node) >= d->nodes.size()) {
    r->state = DialogueState::Finished;
    return;
  }
  const DialogueNode& n = d->nodes[size_t(r->node)];
  int64_t to = -1;
  if (r->optionsStep >= 0 && size_t(r->optionsStep) < n.steps.size()) {
    const DialogueStep& st = n.steps[size_t(r->optionsStep)];
    // Maps the shown index back to the option in the step.
    int64_t oi = r->options[size_t(shownIndex)].index;
    if (oi >= 0 && size_t(oi) < st.options.size()) to = Dialogue_FindNode(d, st.options[size_t(oi)].target);
  }
  if (to < 0) {
    clearOptions(r);
    r->state = DialogueState::Finished;
    return;
  }
  // Enter first, then run: dialogueRun clears the options and starts from the new position.
  dialogueEnter(r, to);
  dialogueRun(r);
}

// "Hi {1 + 2}!" becomes "Hi 3!". Inserted values are not scanned again, so braces in a variable's
// text stay as they are.
std::string Dialogue_Interpolate(DialogueRunner* r, std::string_view text) {
  if (text.find('{') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  for (;;) {
    size_t open = text.find('{', pos);
    if (open == std::string_view::npos) break;
    size_t close = text.find('}', open + 1);
    // An unclosed brace ends the loop, and the rest is copied literally below.
    if (close == std::string_view::npos) break;
    out.append(text.substr(pos, open - pos));
    DialogueEval e = Dialogue_Evaluate(r, text.substr(open + 1, close - open - 1));
    if (e.ok)
      out += DialogueValue_Text(e.value);
    else
      out.append(text.substr(open, close - open + 1));
    pos = close + 1;
  }
  out.append(text.substr(pos));
  return out;
}

void DialogueVariables_Set(DialogueVariables* vars, std::string_view name, DialogueValue value) {
  auto it = vars->values.find(std::string(name));
  if (it != vars->values.end())
    it->second = std::move(value);
  else
    vars->values.emplace(std::string(name), std::move(value));
}

void DialogueVariables_Destroy(DialogueVariables* vars) { *vars = {}; }

// Clears only the runner's own variables; the shared set and the `data` pointer are left alone.
void DialogueRunner_Destroy(DialogueRunner* r) {
  DialogueVariables_Destroy(&r->own);
  r->options.clear();
  r->speaker.clear();
  r->text.clear();
  r->command.clear();
  r->state = DialogueState::Idle;
  r->node = r->step = r->optionsStep = 0;
}

}  // namespace ambervane
