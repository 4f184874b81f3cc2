// project.xml: game-wide settings, scenes, assets, scripts, buses, players,
// achievements and input actions.
#pragma once
#include <string_view>

#include "engine/records/project_records.h"

namespace ambervane {

// On any error the record is empty (all zero).
ProjectError ParseProject(std::string_view text, ProjectData& out);

}  // namespace ambervane
