// The state snapshot of one editor as JSON: the caret and selections, the
// find bar, context menu, palette, the open tool window with its state, the
// language server's summary and the text. The test driver checks editor
// behaviour against its members.
#pragma once

#include <string>

#include "code_editor/editor.h"

namespace code_editor {

std::string editor_state_json(Editor& e);

// The value at a dotted path ("find.query", "keymap_editor.items.0") of a
// snapshot, as text: strings without quotes, lists as [..]. False when the
// path does not exist.
bool state_json_value(const std::string& json, std::string_view path, std::string* out);

}  // namespace code_editor
