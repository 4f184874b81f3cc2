// Reader and writer of physics material files.
#include "engine/formats/physics_material.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/formats/xml_read.h"

namespace ambervane {

// Notes a value whose text doesn't read as a number, or that reads as
// infinite (and is kept so by the limits).
static void noteRefused(const XmlRefusals& notes, pugi::xml_attribute a, bool number, float value) {
  if (!notes.list) return;
  if (!number)
    notes.note(a.name(), Xml_Terminated(a.value()), kNotANumber);
  else if (!std::isfinite(value))
    notes.note(a.name(), Xml_Terminated(a.value()), kNotFinite);
}

static ProjectError parsePhysicsMaterial(std::string_view text, PhysicsMaterial& out, RefusedValues* refused) {
  out = PhysicsMaterial{};
  pugi::xml_document doc;
  if (ProjectError e = Xml_Parse(text, doc, /*reportErrors=*/true); e != ProjectError::None) return e;
  pugi::xml_node root = Xml_Root(doc);
  if (std::strcmp(root.name(), "material") != 0) return ProjectError::Invalid_XML;
  PhysicsMaterial m = kPhysicsMaterialDefaults;
  const XmlRefusals notes{refused, {}};
  for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute()) {
    std::string_view name = a.name(), v = Xml_Value(a);
    float x = 0;
    bool number = Text_ParseF32(v, x);
    x = std::isnan(x) ? 0.0f : std::max(x, 0.0f);
    if (name == "friction") {
      if (number) m.friction = x;
      noteRefused(notes, a, number, m.friction);
    } else if (name == "restitution") {
      if (number) m.restitution = std::min(x, 1.0f);
      noteRefused(notes, a, number, m.restitution);
    } else if (name == "density") {
      if (number) m.density = x;
      noteRefused(notes, a, number, m.density);
    } else if (name == "formatVersion") {
      int64_t version;
      if (Text_ParseInt(v, version) && version >= kUnsupportedFormatVersion) return ProjectError::Unsupported_Version;
    }
  }
  out = m;
  return ProjectError::None;
}

std::string FormatPhysicsMaterial(const PhysicsMaterial& m) {
  return "<material formatVersion=\"13\" friction=\"" + Text_FormatF32(m.friction) + "\" restitution=\"" +
         Text_FormatF32(m.restitution) + "\" density=\"" + Text_FormatF32(m.density) + "\"/>\n";
}

ProjectError ParsePhysicsMaterial(std::string_view text, PhysicsMaterial& out, RefusedValues* refused) {
  if (refused) refused->clear();
  // Nothing may escape a reader; the only exception left after the size
  // bounds is running out of memory, reported as an unreadable file.
  try {
    ProjectError e = parsePhysicsMaterial(text, out, refused);
    if (e != ProjectError::None && refused) refused->clear();
    return e;
  } catch (...) {
    out = PhysicsMaterial{};
    if (refused) refused->clear();
    return ProjectError::Invalid_XML;
  }
}

}  // namespace ambervane
