// Reading Yarn test plans and playing them against the dialogue runner.
#include "yarn_plan.h"

#include <charconv>

#include "engine/dialogue/dialogue_runner.h"
#include "engine/dialogue/yarn_convert.h"
#include "engine/formats/text_forms.h"

namespace ambervane {

namespace {

// Takes the text between the first and the last backtick, so backticks inside it are kept: from
// "`a `b` c` [disabled]" comes "a `b` c", and after holds " [disabled]". With no backtick or a
// single one it returns false and leaves both outputs untouched.
bool quoted(std::string_view rest, std::string& text, std::string_view& after) {
  size_t a = rest.find('`');
  size_t b = rest.rfind('`');
  if (a == std::string_view::npos || b == a) return false;
  text = std::string(rest.substr(a + 1, b - a - 1));
  after = rest.substr(b + 1);
  return true;
}

std::string show(std::string_view s) { return "`" + std::string(s) + "`"; }

// Words the runner's present state the way a plan step would be worded, for the "got" half of a
// difference. A line's speaker is joined as "speaker: text", the same form run() compares with the
// plan.
std::string describe(const DialogueRunner& r) {
  switch (r.state) {
    case DialogueState::Line: return "line " + show(r.speaker.empty() ? r.text : r.speaker + ": " + r.text);
    case DialogueState::Options: {
      std::string s = "options";
      for (size_t i = 0; i < r.options.size(); i++) s += (i ? ", " : " ") + show(r.options[i].text);
      return s;
    }
    case DialogueState::Command: return "command " + show(r.command);
    default: return "stop";
  }
}

// Plays runs of plan steps against one converted script. vars belongs to the player, not to a run,
// so values set in one run are still there in the next. result is filled in just before a method
// returns false and is what YarnPlan_Run then hands back.
struct Player {
  DialogueData data;
  DialogueVariables vars;
  PlanResult result;

  // Returns false in every case, so a caller can record the mismatch and stop with one return
  // statement.
  bool differ(const PlanStep& want, const std::string& expected, const DialogueRunner& r) {
    result.outcome = PlanOutcome::Difference;
    result.message = "plan line " + std::to_string(want.lineNumber) + ": expected " + expected + ", got " + describe(r);
    return false;
  }

  // Commands starting with "call" are function calls in Yarn, not commands
  // for the game; the plan's host answers assert() and ignores the rest.
  bool runCalls(DialogueRunner& r, int lineNumber) {
    // Loops because several calls may follow one another before anything the plan can name. As
    // run() does this ahead of each step, a Command step whose text starts with "call " never
    // finds a match.
    while (r.state == DialogueState::Command && r.command.substr(0, 5) == "call ") {
      std::string_view call = Text_Trim(std::string_view(r.command).substr(5));
      // The prefix ends in '(' and the last character must be ')', so the call has at least 8
      // characters and the size below can't wrap: "assert($a)" is 10 long and gives the 2
      // characters "$a".
      if (call.substr(0, 7) == "assert(" && call.back() == ')') {
        std::string_view inner = call.substr(7, call.size() - 8);
        DialogueEval e = Dialogue_Evaluate(&r, inner);
        if (!e.ok || !Dialogue_Truth(e.value)) {
          result.outcome = PlanOutcome::Difference;
          result.message = "before plan line " + std::to_string(lineNumber) + ": expected assert(" +
                           std::string(inner) + ") to hold, got " + (e.ok ? "false" : "no expression");
          return false;
        }
      }
      Dialogue_Continue(&r);
    }
    return true;
  }

  // Expects i at the first Option step of a block and moves it past the whole block, along with a
  // Select step that follows directly.
  bool options(DialogueRunner& r, const std::vector<PlanStep>& steps, size_t& i) {
    size_t first = i;
    while (i < steps.size() && steps[i].kind == PlanStepKind::Option) i++;
    // The runner leaves out options whose condition is false; Yarn lists
    // them as disabled. The offered list must equal the plan's enabled ones.
    std::vector<size_t> enabled;
    std::string expected = "options";
    for (size_t k = first; k < i; k++) {
      if (steps[k].disabled) continue;
      expected += (enabled.empty() ? " " : ", ") + show(steps[k].text);
      enabled.push_back(k);
    }
    // The counts are compared first, as the loop below indexes r.options by positions in enabled.
    if (r.state != DialogueState::Options || r.options.size() != enabled.size())
      return differ(steps[first], expected, r);
    for (size_t k = 0; k < enabled.size(); k++)
      if (r.options[k].text != steps[enabled[k]].text) return differ(steps[first], expected, r);
    // Without a Select step nothing is chosen, and the runner stays at its options for the next
    // step to be compared with.
    if (i >= steps.size() || steps[i].kind != PlanStepKind::Select) return true;
    const PlanStep& sel = steps[i++];
    // The plan counts from 1 and includes disabled options. With options at steps 3, 4 and 5 and
    // "select: 2", chosen is step 4; i is already 7, so the check below refuses anything from step
    // 6, the Select itself, on.
    size_t chosen = first + size_t(sel.selection - 1);
    if (sel.selection < 1 || chosen >= first + (i - 1 - first)) return differ(sel, "a selection among the options", r);
    if (steps[chosen].disabled) return differ(sel, "a selection of an enabled option", r);
    // The runner's index skips the disabled options, so only enabled ones ahead of the chosen one
    // count: if step 3 above is disabled, step 4 is the runner's option 0.
    int64_t shown = 0;
    for (size_t k : enabled) {
      if (k == chosen) break;
      shown++;
    }
    Dialogue_Choose(&r, shown);
    return true;
  }

  // Each run gets a fresh runner over the shared variables. True means every step was met; what
  // the script would do after the last step isn't looked at.
  bool run(const std::vector<PlanStep>& steps) {
    DialogueRunner r;
    r.shared = &vars;
    std::string start = Dialogue_FindNode(&data, "Start") >= 0 ? "Start" : "";
    size_t i = 0;
    // The leading Node and Set steps are applied before the dialogue starts; the last Node wins.
    // The first step of another kind ends this part, and i stays on it.
    for (; i < steps.size(); i++) {
      const PlanStep& s = steps[i];
      if (s.kind == PlanStepKind::Node)
        start = s.text;
      else if (s.kind == PlanStepKind::Set) {
        size_t eq = s.text.find('=');
        std::string name(Text_Trim(std::string_view(s.text).substr(0, eq)));
        // Evaluated against the variables so far, so a Set can use the value of an earlier one. An
        // expression that fails leaves the variable as it was.
        DialogueEval e = Dialogue_EvaluateWith(&vars, eq == std::string::npos ? "" : s.text.substr(eq + 1));
        if (e.ok) DialogueVariables_Set(&vars, name, e.value);
      } else
        break;
    }
    Dialogue_Start(&r, &data, start);
    while (i < steps.size()) {
      const PlanStep& s = steps[i];
      if (!runCalls(r, s.lineNumber)) return false;
      switch (s.kind) {
        case PlanStepKind::Line: {
          std::string got = r.speaker.empty() ? r.text : r.speaker + ": " + r.text;
          if (r.state != DialogueState::Line || got != s.text) return differ(s, "line " + show(s.text), r);
          Dialogue_Continue(&r);
          i++;
          break;
        }
        case PlanStepKind::Command:
          if (r.state != DialogueState::Command || r.command != s.text) return differ(s, "command " + show(s.text), r);
          Dialogue_Continue(&r);
          i++;
          break;
        case PlanStepKind::Option:
          if (!options(r, steps, i)) return false;
          break;
        case PlanStepKind::Stop:
          if (r.state != DialogueState::Finished) return differ(s, "stop", r);
          i++;
          break;
        default: i++; break;  // a selection with no options before it, a late set or node
      }
    }
    return true;
  }
};

}  // namespace

// Keeps reading after a bad line, but error holds just the first one, and only if it was empty on
// entry.
std::vector<PlanStep> YarnPlan_Parse(std::string_view text, std::string* error) {
  std::vector<PlanStep> out;
  int lineNumber = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t e = text.find('\n', pos);
    if (e == std::string_view::npos) e = text.size();
    std::string_view line = Text_Trim(text.substr(pos, e - pos));
    pos = e + 1;
    // Blank lines and comments count too, so the number matches the plan file as an editor shows
    // it.
    lineNumber++;
    if (line.empty() || line[0] == '#') {
      if (e == text.size()) break;
      continue;
    }
    PlanStep s{PlanStepKind::Stop, {}, false, 0, lineNumber};
    // Only the first colon splits the line, so "line: `Ann: hi`" has the key "line" and keeps
    // "Ann: hi" whole.
    size_t colon = line.find(':');
    std::string_view key = Text_Trim(line.substr(0, colon));
    std::string_view rest = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
    std::string_view after;
    bool ok = true;
    if (line == "---")
      s.kind = PlanStepKind::RunBreak;
    else if (line == "stop")
      s.kind = PlanStepKind::Stop;
    else if (key == "line")
      s.kind = PlanStepKind::Line, ok = quoted(rest, s.text, after);
    else if (key == "command")
      s.kind = PlanStepKind::Command, ok = quoted(rest, s.text, after);
    else if (key == "option") {
      s.kind = PlanStepKind::Option;
      ok = quoted(rest, s.text, after);
      // Looked for after the closing backtick only, so an option whose own text contains
      // "[disabled]" stays enabled.
      s.disabled = after.find("[disabled]") != std::string_view::npos;
    } else if (key == "select") {
      s.kind = PlanStepKind::Select;
      std::string_view n = Text_Trim(rest);
      ok = std::from_chars(n.data(), n.data() + n.size(), s.selection).ec == std::errc();
    } else if (key == "set")
      s.kind = PlanStepKind::Set, s.text = std::string(Text_Trim(rest));
    else if (key == "node")
      s.kind = PlanStepKind::Node, s.text = std::string(Text_Trim(rest));
    else if (key == "saliency")
      ok = true, s.kind = PlanStepKind::RunBreak, s.lineNumber = -1;
    else
      ok = false;
    if (!ok) {
      if (error && error->empty())
        *error = "plan line " + std::to_string(lineNumber) + " doesn't read: " + std::string(line);
      continue;
    }
    if (s.lineNumber >= 0) out.push_back(std::move(s));
    if (e == text.size()) break;
  }
  return out;
}

PlanResult YarnPlan_Run(std::string_view yarnText, std::string_view planText) {
  YarnConversion conv = Yarn_Convert(yarnText);
  // Any conversion warning ends the test before the plan is even parsed, with the first warning as
  // the reason; three warnings add "(and 2 more)".
  if (!conv.warnings.empty()) {
    PlanResult r{PlanOutcome::NotSupported, conv.warnings.front()};
    if (conv.warnings.size() > 1) r.message += " (and " + std::to_string(conv.warnings.size() - 1) + " more)";
    return r;
  }
  if (conv.data.nodes.empty()) return {PlanOutcome::NotSupported, "the script has no Yarn nodes"};
  std::string error;
  std::vector<PlanStep> steps = YarnPlan_Parse(planText, &error);
  if (!error.empty()) return {PlanOutcome::Difference, error};
  Player player;
  player.data = std::move(conv.data);
  std::vector<PlanStep> run;
  // Goes one past the last step so that the final run, which no break follows, is played too.
  // Empty runs, as between two breaks in a row, are skipped.
  for (size_t i = 0; i <= steps.size(); i++) {
    if (i < steps.size() && steps[i].kind != PlanStepKind::RunBreak) {
      run.push_back(steps[i]);
      continue;
    }
    if (!run.empty() && !player.run(run)) return player.result;
    run.clear();
  }
  return {};
}

std::string YarnPlan_Line(const PlanResult& r) {
  switch (r.outcome) {
    case PlanOutcome::Pass: return "pass";
    case PlanOutcome::NotSupported: return "not supported: " + r.message;
    default: return r.message;
  }
}

}  // namespace ambervane
