// Conversions from the engine's records of read files into the editor's records.
#pragma once

#include <string_view>

#include "editor/project/project.h"
#include "engine/formats/animation_set_reader.h"
#include "engine/records/project_records.h"
#include "engine/records/scene_records.h"

namespace ambervane_editor {

// The project's settings and lists from project.xml as read: settings, assets,
// buses ("Master" first), input actions, global scripts, achievements and
// players. Scenes and resource files are read separately; the file's
// `shaders` flag is not kept (the writer works it out from the scenes).
Project Project_FromData(const ambervane::ProjectData& data, std::string_view folder);

// A scene or component as read, with its nodes converted one for one.
SceneDef SceneDef_FromData(const ambervane::SceneData& data, std::string_view name, std::string_view component);

AnimationSetDef AnimationSetDef_FromData(const ambervane::AnimationSetData& data, std::string_view path);

}  // namespace ambervane_editor
