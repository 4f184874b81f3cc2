// The `animation` element, shared by animation sets and node elements.
// Internal to the format readers.
#pragma once
#include "engine/formats/xml_doc.h"
#include "engine/records/scene_records.h"

namespace ambervane {

struct ListBudget;

struct XmlRefusals;

// The event list counts against `budget`; when it goes over, the events are
// left empty and budget.over is set. Text it can't use is noted in
// `refused` when given.
AnimationData Xml_ParseAnimation(XmlNode e, ListBudget& budget, const XmlRefusals* refused = nullptr);

}  // namespace ambervane
