// project.xml: game-wide settings, scenes, assets, scripts, buses, players,
// achievements and input actions.
#pragma once
#include <string_view>

#include "engine/formats/refused_values.h"
#include "engine/records/project_records.h"

namespace ambervane {

// On any error the record is empty (all zero). `refused`, when given, gets
// the values whose text the reader could not use (they keep the default);
// it is empty on an error.
ProjectError ParseProject(std::string_view text, ProjectData& out, RefusedValues* refused = nullptr);

}  // namespace ambervane
