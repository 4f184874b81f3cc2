// The `animation` element, shared by animation sets and node elements.
// Internal to the format readers.
#pragma once
#include <pugixml.hpp>

#include "engine/records/scene_records.h"

namespace ambervane {

AnimationData Xml_ParseAnimation(pugi::xml_node e);

}  // namespace ambervane
