// Animation set writer.
#include "editor/project/anim_writer.h"

#include <cmath>

namespace ambervane_editor {

void writeAnimation(XmlWriter& w, const AnimationDef& a) {
  xml_open(w, "animation");
  xml_attr(w, "name", a.name);
  xml_attrInt(w, "start", a.start);
  xml_attrInt(w, "end", a.end);
  xml_attrF32(w, "fps", a.fps);
  if (a.loop) xml_attrBool(w, "loop", true);
  if (a.playMode != AnimationPlayMode::Forward) xml_attrRaw(w, "playMode", ambervane::Enum_Name(a.playMode));
  if (a.repeat > 0) xml_attrInt(w, "repeat", a.repeat);
  if (!a.durations.empty()) {
    // Milliseconds rounded to the nearest thousandth. The truncation stays
    // in floats so huge or NaN durations cannot overflow an integer.
    std::string s;
    for (size_t i = 0; i < a.durations.size(); ++i) {
      if (i) s.push_back(' ');
      float us = a.durations[i] * 1000.f * 1000.f + 0.5f;
      AppendF32(s, std::trunc(us) / 1000.f);
    }
    xml_attrRaw(w, "durations", s);
  }
  bool anyEvent = false;
  for (const auto& e : a.events) anyEvent |= !e.empty();
  if (anyEvent) {
    std::string s;
    for (size_t i = 0; i < a.events.size(); ++i) {
      if (i) s.push_back(';');
      s += a.events[i];
    }
    xml_attr(w, "events", s);
  }
  xml_closeEmpty(w);
}

std::string AnimationSetToXML(const AnimationSetDef& set) {
  XmlWriter w = xmlWriter();
  w.put(XML_DECLARATION);
  xml_open(w, "animations");
  xml_attrInt(w, "formatVersion", 13);
  if (!set.texture.empty()) xml_attr(w, "texture", set.texture);
  xml_attrInt(w, "columns", set.columns);
  xml_attrInt(w, "rows", set.rows);
  if (!(set.margin == 0)) xml_attrF32(w, "margin", set.margin);
  if (!(set.spacing == 0)) xml_attrF32(w, "spacing", set.spacing);
  if (!set.autoplay.empty()) xml_attr(w, "autoplay", set.autoplay);
  if (set.animations.empty()) {
    xml_closeEmpty(w);
    return xml_take(w);
  }
  xml_endOpen(w);
  for (const auto& a : set.animations) writeAnimation(w, a);
  xml_close(w, "animations");
  return xml_take(w);
}

}  // namespace ambervane_editor
