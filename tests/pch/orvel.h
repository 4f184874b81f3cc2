// The precompiled header of the UI framework's tests (they link orvel): the
// shared one and the framework's core, renderer and widget store.
#pragma once

#include "common.h"

#include "orvel/core/temp_arena.h"
#include "orvel/core/view.h"
#include "orvel/render/renderer.h"
#include "orvel/render/shapes.h"
#include "orvel/widget/widget_store.h"
