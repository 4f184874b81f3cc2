// The precompiled header of the tests of the editor's views (they link
// ambervane_editor_inspector_view and test_support_editor_view): the core's
// one, and the UI framework's frame and offscreen window the views are
// driven through.
#pragma once

#include "editor_core.h"

#include "editor/inspector_view/inspector_panel.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "support/editor/editor_frame.h"
#include "support/editor/editor_window.h"
