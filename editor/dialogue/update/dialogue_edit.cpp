// The dialogue editor's updates: node, step and option edits of the shown
// dialogue (renames carry their links along, the DialogueBoxes that start at
// the node too), the tab's selection and node drags, new dialogues, and the
// undo steps they make.
#include "editor/dialogue/update/dialogue_edit.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "editor/project/assets_file.h"
#include "editor/project/dialogue_files.h"
#include "editor/store/project_reveal.h"
#include "editor/store/console_log.h"
#include "editor/store/tool_handlers.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace {

using ambervane::DialogueData;
using ambervane::DialogueNode;
using ambervane::DialogueOption;
using ambervane::DialogueStep;
using EngineKind = ambervane::DialogueStepKind;

// Returns a reference, so the empty text is static to outlive the call. Otherwise the result is
// the argument itself and is valid only as long as that is.
const std::string& noneAsEmpty(const std::string& text) {
  static const std::string empty;
  return text == "(None)" ? empty : text;
}

// Values that aren't numbers need their own test, because comparing them with 0 is false.
float atLeastZero(float v) { return std::isnan(v) || v < 0 ? 0.0f : v; }

std::string* stepField(DialogueStep& st, DialogueField f) {
  switch (f) {
    case DialogueField::Speaker: return &st.speaker;
    case DialogueField::Text: return &st.text;
    case DialogueField::Condition: return &st.condition;
    case DialogueField::Target: return &st.target;
    case DialogueField::Variable: return &st.variable;
    case DialogueField::Expression: return &st.expression;
    case DialogueField::Command: return &st.command;
  }
  return nullptr;
}

// An option has only these three fields. Any other gives null, and the caller then changes
// nothing.
std::string* optionField(DialogueOption& o, DialogueField f) {
  switch (f) {
    case DialogueField::Text: return &o.text;
    case DialogueField::Condition: return &o.condition;
    case DialogueField::Target: return &o.target;
    default: return nullptr;
  }
}

DialogueStep newStep(DialogueStepKind kind) {
  DialogueStep st;
  // The editor's kind becomes the engine's by number, so both enums must keep the same order. The
  // clamp keeps an out-of-range number within the engine's kinds.
  st.kind = EngineKind(std::clamp<int64_t>(int64_t(kind), 0, ambervane::kDialogueStepKindCount - 1));
  switch (st.kind) {
    case EngineKind::Line: st.text = "..."; break;
    case EngineKind::Options: st.options = {{"Yes", "", ""}, {"No", "", ""}}; break;
    case EngineKind::Set:
      st.variable = "$flag";
      st.expression = "true";
      break;
    case EngineKind::Command: st.command = "wait 1"; break;
    default: break;
  }
  return st;
}

// The node and step operations, on the selected node.
void applyToNode(State& s, DialogueData& d, const Dialogue_Changed& m) {
  int64_t ni = s.dialogue.node;
  // The selection isn't checked when it is set, so it is checked here before any operation uses
  // it.
  if (ni < 0 || ni >= int64_t(d.nodes.size())) return;
  DialogueNode& node = d.nodes[size_t(ni)];
  auto& steps = node.steps;
  bool stepValid = m.step >= 0 && m.step < int64_t(steps.size());
  switch (m.op) {
    case DialogueOp::Node_Removed:
      // The erase invalidates the node and steps references taken above, so this case must return
      // without using them.
      d.nodes.erase(d.nodes.begin() + ni);
      // Removing the last of three nodes moves the selection from 2 to 1; removing the only node
      // gives -1, which means none.
      s.dialogue.node = std::min<int64_t>(ni, int64_t(d.nodes.size()) - 1);
      s.dialogue.step = -1;
      return;
    case DialogueOp::Node_Renamed: {
      // The old name is copied because the rename overwrites it. The boxes then get the name as
      // stored on the node, which is trimmed and may differ from the message's text.
      const std::string old = node.name;
      // The boxes that start at the node follow it, in the same undo step.
      if (Dialogue_RenameNode(d, size_t(ni), m.text))
        Dialogue_RetargetBoxes(s.project, s.dialogue.path, old, d.nodes[size_t(ni)].name);
      return;
    }
    case DialogueOp::Node_Moved: node.position = {atLeastZero(m.position.x), atLeastZero(m.position.y)}; return;
    case DialogueOp::Step_Added: {
      int64_t sel = s.dialogue.step;
      // The new step goes right after the selected one: with step 1 of four selected it becomes
      // step 2. Without a valid selection it goes to the end. Either way it becomes the selected
      // step.
      int64_t at = sel >= 0 && sel < int64_t(steps.size()) ? sel + 1 : int64_t(steps.size());
      steps.insert(steps.begin() + at, newStep(m.kind));
      s.dialogue.step = at;
      return;
    }
    case DialogueOp::Step_Removed:
      if (!stepValid) return;
      steps.erase(steps.begin() + m.step);
      s.dialogue.step = -1;
      return;
    case DialogueOp::Step_Moved: {
      int64_t to = m.step + m.delta;
      // Moving the first step up or the last one down lands outside the list and does nothing.
      if (!stepValid || to < 0 || to >= int64_t(steps.size())) return;
      std::swap(steps[size_t(m.step)], steps[size_t(to)]);
      // The selection follows the moved step, so repeated moves carry on with the same one.
      s.dialogue.step = to;
      return;
    }
    case DialogueOp::Step_Field:
      if (std::string* f = stepValid ? stepField(steps[size_t(m.step)], m.field) : nullptr) *f = noneAsEmpty(m.text);
      return;
    case DialogueOp::Option_Added:
      if (stepValid) steps[size_t(m.step)].options.push_back({"Option", "", ""});
      return;
    case DialogueOp::Option_Removed:
    case DialogueOp::Option_Field: {
      if (!stepValid) return;
      auto& options = steps[size_t(m.step)].options;
      // Both option operations share these checks; m.option is used as an index only after they
      // pass.
      if (m.option < 0 || m.option >= int64_t(options.size())) return;
      if (m.op == DialogueOp::Option_Removed)
        options.erase(options.begin() + m.option);
      else if (std::string* f = optionField(options[size_t(m.option)], m.field))
        *f = noneAsEmpty(m.text);
      return;
    }
    default: return;
  }
}

void apply(State& s, const Dialogue_Changed& m) {
  DialogueDef* def = Dialogue_Shown(s);
  if (!def) return;
  DialogueData& d = def->data;
  switch (m.op) {
    case DialogueOp::Node_Added: {
      // The name is chosen before the node is added, so the search for a free name doesn't meet
      // the new node itself.
      std::string name = Dialogue_NewNodeName(d);
      d.nodes.push_back({name, m.position, {}});
      s.dialogue.node = int64_t(d.nodes.size()) - 1;
      s.dialogue.step = -1;
      // The first node added to a dialogue without a start becomes its start.
      if (d.start.empty()) d.start = name;
      break;
    }
    case DialogueOp::Start_Set: d.start = m.text; break;
    default: applyToNode(s, d, m);
  }
  // An edit makes the dialogue the user's: one whose file failed to load
  // (held empty) is saved over from now on, once it holds something.
  if (!def->notLoaded.empty() && (!d.nodes.empty() || !d.start.empty())) def->notLoaded.clear();
}

void view(State& s, const Dialogue_View& m) {
  switch (m.op) {
    case DialogueViewOp::Show: dialogueShow(s, m.path); return;
    case DialogueViewOp::Select_Node:
      // The index is stored unchecked, so whoever reads the selection has to test its range. The
      // step is reset because it belonged to the node selected before.
      s.dialogue.node = m.index;
      s.dialogue.step = -1;
      return;
    case DialogueViewOp::Select_Step: s.dialogue.step = m.index; return;
    case DialogueViewOp::Drag_Begin:
      s.dialogue.dragging = true;
      s.dialogue.grab = m.grab;
      // Each drag gets a new serial, which DialogueEdit_Classify puts into the undo key for moves.
      // Two drags of the same node therefore have different keys.
      s.dragSerial++;
      return;
    case DialogueViewOp::Drag_End: s.dialogue.dragging = false; return;
  }
}

void create(State& s) {
  // If the dialogue can't be added, the reason is logged and neither the tab nor the layout
  // changes.
  DialogueAdded r = dialogueAdd(s.project, dialoguePathFor(s.project, "dialogue"), Dialogue_NewData());
  if (!r.problem.empty()) {
    logLine(s, LogLevel::Error, r.problem);
    return;
  }
  const std::string path = s.project.dialogues[size_t(r.index)].path;
  // DialogueEdit_Classify has no case for Dialogue_Created, so the change is marked here as one
  // made outside the undo history.
  ++s.changedOutsideHistory;
  dialogueShow(s, path);
  // Relies on dialogueAdd having put the new asset at the end of the asset list.
  Browser_RevealAsset(s, int64_t(s.project.assets.size()) - 1);
  s.layout.bottomTab = BottomTab::Dialogue;
  s.layout.bottomPanelOpen = true;
  logLine(s, LogLevel::Info, "Made " + path + ": edit it in the Dialogue tab");
  // A failure to write the assets file is only a warning; the new dialogue stays in the project
  // and open in the tab.
  if (std::string problem = Scripts_WriteAssetsFile(s.project); !problem.empty())
    logLine(s, LogLevel::Warning, problem);
}

}  // namespace

// Looks the dialogue up by path on each call, and gives null when the path matches none. Don't
// keep the pointer across a change to the dialogues list.
const DialogueDef* Dialogue_Shown(const State& s) {
  for (const DialogueDef& d : s.project.dialogues)
    if (d.path == s.dialogue.path) return &d;
  return nullptr;
}

// The as_const picks the const overload; without it this function would call itself forever.
DialogueDef* Dialogue_Shown(State& s) { return const_cast<DialogueDef*>(Dialogue_Shown(std::as_const(s))); }

void dialogueShow(State& s, std::string_view path) {
  // Showing the dialogue that is already open keeps its selected node and step.
  if (s.dialogue.path == path) return;
  s.dialogue.path = std::string(path);
  s.dialogue.node = 0;
  s.dialogue.step = -1;
  s.dialogue.dragging = false;
  s.dialogue.grab = {0, 0};
}

std::string Dialogue_NewNodeName(const DialogueData& d) {
  // Tries "Node", then "Node2", "Node3" and so on, so with "Node" and "Node2" taken the result is
  // "Node3".
  std::string name = "Node";
  for (int n = 2; ambervane::Dialogue_FindNode(&d, name) >= 0; ++n) name = "Node" + std::to_string(n);
  return name;
}

bool Dialogue_RenameNode(DialogueData& d, size_t index, std::string_view text) {
  std::string name(ambervane::Text_Trim(text));
  // Refuses a bad index, a blank name, an unchanged name and one that another node already has.
  // Links are held by name, so two nodes sharing one would make them ambiguous.
  if (index >= d.nodes.size() || name.empty() || name == d.nodes[index].name ||
      ambervane::Dialogue_FindNode(&d, name) >= 0)
    return false;
  // A copy is needed because the links are compared with the old name throughout, and the node's
  // own name is replaced at the end.
  const std::string old = d.nodes[index].name;
  for (DialogueNode& n : d.nodes)
    for (DialogueStep& st : n.steps) {
      // Targets are compared whatever the step's kind, so a link kept in a step that isn't
      // currently of a jumping kind follows too.
      if (st.target == old) st.target = name;
      for (DialogueOption& o : st.options)
        if (o.target == old) o.target = name;
    }
  if (d.start == old) d.start = name;
  d.nodes[index].name = std::move(name);
  return true;
}

int64_t Dialogue_RetargetBoxes(Project& p, std::string_view path, std::string_view from, std::string_view to) {
  int64_t changed = 0;
  // Components are held in the same list as scenes, so boxes inside them are updated as well.
  for (SceneDef& sc : p.scenes) {
    // Found through the const list so that only the changed records are
    // copied out of the storage undo shares.
    const NodeList& nodes = sc.nodes;
    for (size_t i = 0; i < nodes.size(); ++i) {
      const NodeDef& n = nodes[i];
      if (n.kind != ambervane::SceneNodeKind::DialogueBox || n.dialogue() != path || n.dialogueStart() != from)
        continue;
      sc.nodes[i].dialogueStartMut() = std::string(to);
      ++changed;
    }
  }
  return changed;
}

void DialogueEdit_Update(State& s, const DialogueEditFamily& m) {
  Msg_Visit<void>(m, overloaded{
                         [&](const Dialogue_Changed& x) { apply(s, x); },
                         [&](const Dialogue_View& x) { view(s, x); },
                         [&](const Dialogue_Created&) { create(s); },
                     });
}

// Chooses the undo label and key for an edit. Adding, removing and reordering get no key; field
// edits, renames and node moves do.
ChangeClass DialogueEdit_Classify(const UndoFrame& f, const DialogueEditFamily& m) {
  const State& s = f.s;
  return Undo_Visit(
      m, overloaded{[&](const Dialogue_Changed& x) {
        const DialogueDef* d = Dialogue_Shown(s);
        // With no dialogue shown, apply changes nothing either, so there is nothing to record.
        if (!d) return ChangeClass{};
        std::string label =
            labelf("Edit the dialogue %s (%s)", Path_LastElement(d->path).c_str(), enumText(x.op).c_str());
        switch (x.op) {
          case DialogueOp::Node_Renamed:
          case DialogueOp::Step_Field:
          case DialogueOp::Option_Field:
            // The key holds the dialogue, node, operation, step, option and field, so typing on in
            // one field keeps the same key and moving to another field changes it.
            return f.project(std::move(label),
                             History_Key("dialogue-field", d->path, s.dialogue.node, x.op, x.step, x.option, x.field));
          case DialogueOp::Node_Moved:
            return f.project(std::move(label), History_Key("dialogue-move", d->path, s.dialogue.node, s.dragSerial));
          default: return f.project(std::move(label));
        }
      }});
}

}  // namespace ambervane_editor
