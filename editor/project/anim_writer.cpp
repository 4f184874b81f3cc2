// Animation set writer.
#include "editor/project/anim_writer.h"

#include <cmath>

namespace ambervane_editor {

// The ` name="` texts of an animation element's attributes.
namespace lead {
// Writes an animation set as XML, leaving out many optional attributes when they hold their
// default. AnimationSetToXML writes the root's attributes first, then lets writeAnimation add one
// self-closed element per animation. Attributes must be written before their element's opening tag
// is ended.
constexpr XmlPiece durations = Xml_Lead("durations");
constexpr XmlPiece end = Xml_Lead("end");
constexpr XmlPiece events = Xml_Lead("events");
constexpr XmlPiece fps = Xml_Lead("fps");
constexpr XmlPiece loop = Xml_Lead("loop");
constexpr XmlPiece name = Xml_Lead("name");
constexpr XmlPiece playMode = Xml_Lead("playMode");
constexpr XmlPiece repeat = Xml_Lead("repeat");
constexpr XmlPiece start = Xml_Lead("start");
}  // namespace lead

void writeAnimation(XmlWriter& w, const AnimationDef& a) {
  Xml_Open(w, "animation");
  Xml_Attr(w, lead::name, a.name);
  Xml_AttrInt(w, lead::start, a.start);
  Xml_AttrInt(w, lead::end, a.end);
  Xml_AttrF32(w, lead::fps, a.fps);
  if (a.loop) Xml_AttrBool(w, lead::loop, true);
  if (a.playMode != AnimationPlayMode::Forward) Xml_AttrRaw(w, lead::playMode, ambervane::Enum_Name(a.playMode));
  if (a.repeat > 0) Xml_AttrInt(w, lead::repeat, a.repeat);
  if (!a.durations.empty()) {
    // Milliseconds rounded to the nearest thousandth. The truncation stays
    // in floats so huge or NaN durations cannot overflow an integer.
    std::string s;
    for (size_t i = 0; i < a.durations.size(); ++i) {
      if (i) s.push_back(' ');
      // Seconds become microseconds, and the added half makes the truncation round: 0.0833333
      // gives about 83333.8, then 83333, and is written as 83.333 milliseconds.
      float us = a.durations[i] * 1000.f * 1000.f + 0.5f;
      Xml_AppendF32(s, std::trunc(us) / 1000.f);
    }
    Xml_AttrRaw(w, lead::durations, s);
  }
  bool anyEvent = false;
  // Events are matched to their place by position, so one non-empty entry makes the whole list be
  // written, blanks included: "", "hit", "" becomes ";hit;".
  for (const auto& e : a.events) anyEvent |= !e.empty();
  if (anyEvent) {
    std::string s;
    for (size_t i = 0; i < a.events.size(); ++i) {
      if (i) s.push_back(';');
      s += a.events[i];
    }
    Xml_Attr(w, lead::events, s);
  }
  Xml_CloseEmpty(w);
}

std::string AnimationSetToXML(const AnimationSetDef& set) {
  XmlWriter w = xmlWriter();
  w.put(XML_DECLARATION);
  Xml_Open(w, "animations");
  Xml_AttrInt(w, "formatVersion", 13);
  if (!set.texture.empty()) Xml_Attr(w, "texture", set.texture);
  Xml_AttrInt(w, "columns", set.columns);
  Xml_AttrInt(w, "rows", set.rows);
  // Written as a negated equality, which also holds for NaN, so only a zero is left out.
  if (!(set.margin == 0)) Xml_AttrF32(w, "margin", set.margin);
  if (!(set.spacing == 0)) Xml_AttrF32(w, "spacing", set.spacing);
  if (!set.autoplay.empty()) Xml_Attr(w, "autoplay", set.autoplay);
  // Without animations the root closes itself and gets no separate end tag.
  if (set.animations.empty()) {
    Xml_CloseEmpty(w);
    return Xml_Take(w);
  }
  Xml_EndOpen(w);
  for (const auto& a : set.animations) writeAnimation(w, a);
  Xml_Close(w, "animations");
  return Xml_Take(w);
}

}  // namespace ambervane_editor
