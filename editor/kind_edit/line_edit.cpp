// Line and trail settings applied to the primary selected line or trail.
#include <algorithm>
#include <cmath>

#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor {

namespace {

// round(v / step) * step with halves away from zero, then clamped.
float stepped(float v, float step, float lo, float hi) { return std::clamp(std::round(v / step) * step, lo, hi); }

// Reads the name into a local and assigns only on success, so a text that names no value of E
// leaves the field as it was.
template <class E>
void setEnum(E& field, const std::string& name) {
  E v{};
  if (ambervane::Enum_FromName(name, v)) field = v;
}

// Same rule as setEnum: a text that doesn't parse keeps the old colour.
void setColor(ambervane::Color& field, const std::string& text) {
  ambervane::Color c;
  if (ambervane::ParseColor(text, c)) field = c;
}

// Writes the one field the message names. Numbers are rounded to the field's step and then
// clamped: a width of 2.36 with step 0.1 is 23.6 steps, rounds to 24 and is stored as 2.4.
void apply(ambervane::LineSettings& l, const Line_Setting_Changed& m) {
  using L = LineField;
  // A number that is not finite never reaches the record.
  bool finite = std::isfinite(m.value);
  switch (m.field) {
    case L::Width:
      if (finite) l.width = stepped(m.value, 0.1f, 0, 500);
      break;
    case L::End_Width:
      if (finite) l.endWidth = stepped(m.value, 0.1f, 0, 500);
      break;
    case L::Color: setColor(l.color, m.text); break;
    // This replaces the whole end colour, its alpha included, so it also overwrites what
    // End_Opacity stored.
    case L::End_Color: setColor(l.endColor, m.text); break;
    case L::End_Opacity:
      // Opacity from 0 to 1 becomes the alpha byte: 0.5 gives 127.5, which rounds to 128. The
      // clamp comes before the cast so that 2 ends as 255 and does not wrap.
      if (finite) l.endColor.a = uint8_t(std::clamp(std::round(double(m.value) * 255), 0.0, 255.0));
      break;
    case L::Joint: setEnum(l.joint, m.text); break;
    case L::Round_Caps: l.roundCaps = m.flag; break;
    case L::Closed: l.closed = m.flag; break;
    case L::Texture_Mode: setEnum(l.textureMode, m.text); break;
    case L::Lifetime:
      if (finite) l.lifetime = stepped(m.value, 0.01f, 0.01f, 30);
      // The lower limit is one step, so a lifetime of 0 is stored as 0.01. Min_Distance keeps its
      // own one-step minimum of 0.1.
      break;
    case L::Min_Distance:
      if (finite) l.minDistance = stepped(m.value, 0.1f, 0.1f, 500);
      break;
    case L::Emitting: l.emitting = m.flag; break;
  }
}

}  // namespace

void LineEdit_Update(State& s, const LineEditFamily& m) {
  Msg_Visit<void>(m, overloaded{[&](const Line_Setting_Changed& x) {
                    SceneDef* scene = State_CurrentScene(s);
                    if (!scene || s.primaryNode < 0 || s.primaryNode >= int64_t(scene->nodes.size())) return;
                    NodeDef& n = scene->nodes[size_t(s.primaryNode)];
                    // Lines and trails share one LineSettings record, so a field can be set on
                    // either kind. Other kinds are ignored before lineMut is called.
                    if (n.kind == ambervane::SceneNodeKind::Line2D || n.kind == ambervane::SceneNodeKind::Trail2D)
                      apply(n.lineMut(), x);
                  }});
}

ChangeClass LineEdit_Classify(const UndoFrame& f, const LineEditFamily& m) {
  return Undo_Visit(m, overloaded{[&](const Line_Setting_Changed& x) {
                      // Only the fields that carry a number are listed; colours, choices and flags
                      // are not. A new numeric field needs a decision here as well as a case in
                      // apply.
                      return UndoFrame_KeyedSetting(f, "Change the %s of %s", "line", x.field,
                                                    {LineField::Width, LineField::End_Width, LineField::End_Opacity,
                                                     LineField::Lifetime, LineField::Min_Distance});
                    }});
}

}  // namespace ambervane_editor
