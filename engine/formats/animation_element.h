// The `animation` element, shared by animation sets and node elements.
// Internal to the format readers.
#pragma once
#include <pugixml.hpp>

#include "engine/records/scene_records.h"

namespace ambervane {

struct ListBudget;

// The event list counts against `budget`; when it goes over, the events are
// left empty and budget.over is set.
AnimationData Xml_ParseAnimation(pugi::xml_node e, ListBudget& budget);

}  // namespace ambervane
