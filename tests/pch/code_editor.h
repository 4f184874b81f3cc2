// The precompiled header of the code editor's tests (they link
// ambervane_code_editor, whose SDL definitions the shared one lacks): the
// shared one's headers and the code editor's own.
#pragma once

#include "common.h"

#include "code_editor/buffer.h"
#include "code_editor/editor.h"
#include "code_editor/keymap.h"
#include "code_editor/syntax.h"
