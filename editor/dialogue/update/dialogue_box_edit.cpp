// DialogueBox settings applied to the primary selected node: its dialogue
// and start node, size, typing speed, letter size, padding, colours,
// switches and font, numbers limited and colours refused unless they read.
#include <algorithm>
#include <cmath>

#include "editor/dialogue/update/dialogue_edit.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace {

using K = ambervane::SceneNodeKind;

// A value that is not a number takes the lower limit.
float limited(float v, float lo, float hi) { return std::isnan(v) ? lo : std::clamp(v, lo, hi); }

// Parsing goes into a temporary, so text that doesn't read as a colour leaves the old one in
// place.
void setColor(ambervane::Color& c, const std::string& text) {
  ambervane::Color read;
  if (ambervane::ParseColor(text, read)) c = read;
}

void apply(State& s, const DialogueBox_Setting_Changed& m) {
  SceneDef* scene = State_CurrentScene(s);
  // A message can arrive with no scene or no primary node. It is then ignored, as it is when the
  // primary node isn't a DialogueBox.
  if (!scene || s.primaryNode < 0 || s.primaryNode >= int64_t(scene->nodes.size())) return;
  NodeDef& n = scene->nodes[size_t(s.primaryNode)];
  if (n.kind != K::DialogueBox) return;
  // "(None)" is the list entry for no choice and is stored as empty text.
  const std::string text = m.text == "(None)" ? std::string() : m.text;
  ambervane::DialogueBoxSettings& b = n.dialogueBoxMut();
  switch (m.field) {
    case DialogueBoxField::Dialogue:
      n.dialogueMut() = text;
      // Picking a dialogue also brings it up in the Dialogue tab. Choosing none leaves the tab as
      // it is.
      if (!text.empty()) dialogueShow(s, text);
      break;
    // The entry for the dialogue's own start is stored as empty text, so the box names no node and
    // a rename in Dialogue_RetargetBoxes passes it by.
    case DialogueBoxField::Start: n.dialogueStartMut() = text == "(the dialogue's start)" ? std::string() : text; break;
    // A width of 10 becomes 16, 5000 becomes 4096 and a value that isn't a number becomes 16. The
    // limits are applied here, whatever the sender allowed.
    case DialogueBoxField::Width: b.size.x = limited(m.value, 16, 4096); break;
    case DialogueBoxField::Height: b.size.y = limited(m.value, 16, 4096); break;
    case DialogueBoxField::Type_Speed: b.typeSpeed = limited(m.value, 0, 1000); break;
    case DialogueBoxField::Font_Size: b.fontSize = limited(m.value, 4, 200); break;
    case DialogueBoxField::Padding: b.padding = limited(m.value, 0, 200); break;
    case DialogueBoxField::Background: setColor(b.background, text); break;
    case DialogueBoxField::Text_Color: setColor(b.textColor, text); break;
    case DialogueBoxField::Name_Color: setColor(b.nameColor, text); break;
    case DialogueBoxField::Pick_Color: setColor(b.pickColor, text); break;
    case DialogueBoxField::Autostart: b.autostart = m.flag; break;
    case DialogueBoxField::Hide_When_Done: b.hideWhenDone = m.flag; break;
    case DialogueBoxField::Font: b.font = text; break;
  }
}

}  // namespace

void DialogueBoxEdit_Update(State& s, const DialogueBoxEditFamily& m) {
  Msg_Visit<void>(m, overloaded{[&](const DialogueBox_Setting_Changed& x) { apply(s, x); }});
}

ChangeClass DialogueBoxEdit_Classify(const UndoFrame& f, const DialogueBoxEditFamily& m) {
  return Undo_Visit(m, overloaded{[&](const DialogueBox_Setting_Changed& x) {
                      using D = DialogueBoxField;
                      // The fields listed are the five that apply limits as numbers, so a new
                      // numeric setting belongs in both places.
                      return UndoFrame_KeyedSetting(f, "Change the %s of %s", "dialogue-box", x.field,
                                                    {D::Width, D::Height, D::Type_Speed, D::Font_Size, D::Padding});
                    }});
}

}  // namespace ambervane_editor
