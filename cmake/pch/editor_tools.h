// The precompiled header of the editor's tools floor: the store's, with the
// messages, update's declaration, the tools' handler table, the console and
// the selection (all of the store floor below the tools).
#pragma once

#include "editor_store.h"

#include "editor/store/console_log.h"
#include "editor/store/msg.h"
#include "editor/store/selection.h"
#include "editor/store/tool_handlers.h"
#include "editor/store/update.h"
