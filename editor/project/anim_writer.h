// Animation sets (".anim.xml") and the `animation` element, as the editor writes them.
#pragma once

#include <string>

#include "editor/project/records.h"
#include "editor/project/xml_writer.h"

namespace ambervane_editor {

// One `animation` element on one line at the writer's depth.
void writeAnimation(XmlWriter& w, const AnimationDef& a);
// The whole text of an animation set file.
std::string AnimationSetToXML(const AnimationSetDef& set);

}  // namespace ambervane_editor
