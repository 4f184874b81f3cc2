// The precompiled header of the editor's store floor: the model's, and the
// state every part of the store reads.
#pragma once

#include "editor_model.h"

#include "editor/store/state.h"
