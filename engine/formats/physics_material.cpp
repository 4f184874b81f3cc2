// Reader and writer of physics material files.
#include "engine/formats/physics_material.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/formats/xml_read.h"

namespace ambervane {

static ProjectError parsePhysicsMaterial(std::string_view text, PhysicsMaterial& out) {
  out = PhysicsMaterial{};
  pugi::xml_document doc;
  if (ProjectError e = Xml_Parse(text, doc, /*reportErrors=*/true); e != ProjectError::None) return e;
  pugi::xml_node root = Xml_Root(doc);
  if (std::strcmp(root.name(), "material") != 0) return ProjectError::Invalid_XML;
  PhysicsMaterial m = kPhysicsMaterialDefaults;
  for (pugi::xml_attribute a = root.first_attribute(); a; a = a.next_attribute()) {
    std::string_view name = a.name(), v = Xml_Value(a);
    float x = 0;
    bool number = Text_ParseF32(v, x);
    x = std::isnan(x) ? 0.0f : std::max(x, 0.0f);
    if (name == "friction") {
      if (number) m.friction = x;
    } else if (name == "restitution") {
      if (number) m.restitution = std::min(x, 1.0f);
    } else if (name == "density") {
      if (number) m.density = x;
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

ProjectError ParsePhysicsMaterial(std::string_view text, PhysicsMaterial& out) {
  // Nothing may escape a reader; the only exception left after the size
  // bounds is running out of memory, reported as an unreadable file.
  try {
    return parsePhysicsMaterial(text, out);
  } catch (...) {
    out = PhysicsMaterial{};
    return ProjectError::Invalid_XML;
  }
}

}  // namespace ambervane
