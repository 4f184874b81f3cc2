// The precompiled header of the tests of the editor's core (they link
// ambervane_editor_core): the shared one, the core's fixture (state,
// messages, update, dispatch, history) and the project headers most of them
// name.
#pragma once

#include "common.h"

#include "base/atomic_file.h"
#include "editor/project/new_project.h"
#include "editor/project/project_load.h"
#include "editor/project/project_save.h"
#include "editor/project/scene_writer.h"
#include "editor/store/audio_preview.h"
#include "editor/store/project_reveal.h"
#include "editor/store/state.h"
#include "engine/formats/scene_reader.h"
#include "support/editor/core_fixture.h"
