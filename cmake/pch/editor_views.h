// The precompiled header of the editor's view floors (the inspector's
// widgets, the main view) and the UI test driver: the tools' header and the
// UI framework's widgets they are built of.
#pragma once

#include "editor_tools.h"

#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/select.h"
#include "orvel/widgets/text_input.h"
