// The precompiled header of the engine's tests (they link ambervane_engine):
// the shared one, the engine's test helpers and the engine headers most of
// them name.
#pragma once

#include "common.h"

#include "engine/builder/scene_builder.h"
#include "engine/core/camera_nodes.h"
#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/formats/scene_reader.h"
#include "engine/physics/physics.h"
#include "engine/resources/resource_manager.h"
#include "engine/shader/shader_bundle.h"
#include "engine/ui/ui_nodes.h"
#include "support/engine/core_test_util.h"
#include "support/engine/render_fixture.h"
