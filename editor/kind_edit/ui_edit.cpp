// UI control settings applied to the primary selected control, and the
// button action labels both ways.
#include "editor/kind_edit/ui_edit.h"

#include <cmath>
#include <limits>

#include "editor/project/scene_list.h"
#include "editor/store/console_log.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"

namespace ambervane_editor {

namespace {

using K = ambervane::SceneNodeKind;

// These three texts are both shown and read back: UI_ActionLabel and UI_ActionChoices hand them
// out, and uiActionFromChoice compares against them whole.
constexpr std::string_view kNoAction = "(none: scripts listen to onPressed)";
constexpr std::string_view kQuit = "Quit the game";
constexpr std::string_view kClose = "Close this (back to the scene under it)";

// The primary selected node if it is one of the kinds listed here, else null. A new control kind
// must be added to the switch before its settings can be edited.
NodeDef* selectedControl(State& s) {
  SceneDef* scene = State_CurrentScene(s);
  if (!scene || s.primaryNode < 0 || s.primaryNode >= int64_t(scene->nodes.size())) return nullptr;
  NodeDef& n = scene->nodes[size_t(s.primaryNode)];
  switch (n.kind) {
    case K::Panel:
    case K::Button:
    case K::ProgressBar:
    case K::TextField:
    case K::ScrollBox:
    case K::RichText: return &n;
    default: return nullptr;
  }
}

// An unknown name leaves the field unchanged.
template <class E>
void setEnum(E& field, const std::string& name) {
  E v{};
  if (ambervane::Enum_FromName(name, v)) field = v;
}

// The fields that carry a number in `value` (the others carry a text or a
// flag).
bool takesNumber(UIField f) {
  using U = UIField;
  // UIEdit_Update checks the number only for the fields listed here. A new numeric field must be
  // added, or an infinite or oversized value would reach apply.
  switch (f) {
    case U::Width:
    case U::Height:
    case U::Margin:
    case U::Columns:
    case U::Padding:
    case U::Spacing:
    case U::Value:
    case U::Min:
    case U::Max:
    case U::Max_Length:
    case U::Patch_Left:
    case U::Patch_Top:
    case U::Patch_Right:
    case U::Patch_Bottom:
    case U::Text_Size: return true;
    default: return false;
  }
}

// Negative numbers become 0.
float positive(float f) { return f > 0 ? f : 0; }
// Everything at or below -1 is stored as exactly -1, so -7 becomes -1 while 0 stays a real setting
// of its own.
float themeOr(float f) { return f > -1 ? f : -1; }

// Relies on UIEdit_Update having checked the number. Margin, Value, Min and Max are stored without
// limits, and nothing here keeps Min below Max.
void apply(ambervane::UISettings& u, const UI_Setting_Changed& m) {
  using U = UIField;
  float f = float(m.value);
  int64_t n = int64_t(f);
  switch (m.field) {
    case U::Width: u.size.x = positive(f); break;
    case U::Height: u.size.y = positive(f); break;
    case U::Anchor: setEnum(u.anchor, m.text); break;
    case U::Margin: u.margin = f; break;
    case U::Layout: setEnum(u.layout, m.text); break;
    case U::Align: setEnum(u.align, m.text); break;
    case U::Justify: setEnum(u.justify, m.text); break;
    // The fraction is dropped and the result is at least 1: 2.7 gives 2 columns, while 0 and -3
    // give 1.
    case U::Columns: u.columns = n >= 2 ? n : 1; break;
    case U::Padding: u.padding = themeOr(f); break;
    case U::Spacing: u.spacing = themeOr(f); break;
    case U::Expand: u.expand = m.flag; break;
    case U::Disabled: u.disabled = m.flag; break;
    case U::Value: u.value = f; break;
    case U::Min: u.minValue = f; break;
    case U::Max: u.maxValue = f; break;
    case U::Direction: setEnum(u.direction, m.text); break;
    case U::Show_Value: u.showValue = m.flag; break;
    case U::Show_Loading: u.showLoading = m.flag; break;
    case U::Max_Length: u.maxLength = n > 0 ? n : 0; break;
    case U::Patch_Left: u.patchMargins[0] = positive(f); break;
    case U::Patch_Top: u.patchMargins[1] = positive(f); break;
    case U::Patch_Right: u.patchMargins[2] = positive(f); break;
    case U::Patch_Bottom: u.patchMargins[3] = positive(f); break;
    case U::Text_Size: u.textSize = positive(f); break;
    case U::Text_Align: setEnum(u.textAlign, m.text); break;
    // The entry for the parent's theme is stored as an empty name.
    case U::Theme: u.theme = m.text == "(its parent's)" ? std::string() : m.text; break;
    case U::Placeholder: u.placeholder = m.text; break;
    case U::Action: u.action = uiActionFromChoice(m.text); break;
  }
}

}  // namespace

// Turns a stored action into its label; uiActionFromChoice is the way back. "push:Menu" shows as
// "Open Menu over this" and is read back as "push:Menu". The prefixes, their lengths and the
// wording must change in both functions together.
std::string UI_ActionLabel(std::string_view action) {
  if (action.empty()) return std::string(kNoAction);
  if (action == "quit") return std::string(kQuit);
  if (action == "pop") return std::string(kClose);
  if (action.starts_with("scene:")) return "Go to " + std::string(action.substr(6));
  if (action.starts_with("push:")) return "Open " + std::string(action.substr(5)) + " over this";
  // An action of no known form is shown as it is, and uiActionFromChoice also returns unknown
  // labels as they are.
  return std::string(action);
}

std::string uiActionFromChoice(std::string_view label) {
  if (label == kQuit) return "quit";
  if (label == kNoAction) return {};
  if (label == kClose) return "pop";
  if (label.starts_with("Go to ")) return "scene:" + std::string(label.substr(6));
  constexpr std::string_view open = "Open ", over = " over this";
  // The length check keeps the two parts from sharing a space. "Open over this" has 14 characters,
  // starts and ends correctly, but 14 - 5 - 10 would wrap below zero; it falls through and is
  // returned unchanged.
  if (label.size() >= open.size() + over.size() && label.starts_with(open) && label.ends_with(over))
    return "push:" + std::string(label.substr(open.size(), label.size() - open.size() - over.size()));
  return std::string(label);
}

// The fixed choices come first, then each scene twice: once to go to and once to open on top.
std::vector<std::string> UI_ActionChoices(const Project& p) {
  std::vector<std::string> out{std::string(kNoAction), std::string(kQuit), std::string(kClose)};
  std::vector<std::string_view> scenes = Project_SceneNames(p);
  for (std::string_view s : scenes) out.push_back("Go to " + std::string(s));
  for (std::string_view s : scenes) out.push_back("Open " + std::string(s) + " over this");
  return out;
}

void UIEdit_Update(State& s, const UIEditFamily& m) {
  Msg_Visit<void>(m, overloaded{[&](const UI_Setting_Changed& x) {
                    NodeDef* n = selectedControl(s);
                    if (!n) return;
                    // Tested while the value still has its full range, because apply narrows it to
                    // float: 1e39 is finite but too large. The setting then stays as it was and
                    // the console says why.
                    if (takesNumber(x.field) &&
                        !(std::isfinite(x.value) && std::fabs(x.value) <= double(std::numeric_limits<float>::max()))) {
                      logLine(s, LogLevel::Warning,
                              std::string(ambervane::Enum_Name(x.field)) + " of " + n->name +
                                  " keeps its value: the number isn't finite or doesn't fit a 32-bit float");
                      return;
                    }
                    apply(n->uiMut(), x);
                  }});
}

ChangeClass UIEdit_Classify(const UndoFrame& f, const UIEditFamily& m) {
  return Undo_Visit(m, overloaded{[&](const UI_Setting_Changed& x) {
                      using U = UIField;
                      // The list holds the same fields as takesNumber, plus Placeholder, which
                      // carries a text.
                      return UndoFrame_KeyedSetting(
                          f, "Change %s of %s", "ui", x.field,
                          {U::Width, U::Height, U::Margin, U::Columns, U::Padding, U::Spacing, U::Value, U::Min, U::Max,
                           U::Max_Length, U::Patch_Left, U::Patch_Top, U::Patch_Right, U::Patch_Bottom, U::Text_Size,
                           U::Placeholder});
                    }});
}

}  // namespace ambervane_editor
