// Importing key bindings from VS Code's keybindings.json and Zed's
// keymap.json (both read as JSON5).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "code_editor/editor.h"

namespace ambervane {
struct Json5Doc;
}

namespace code_editor {

// The tally of one import.
struct Import_Result {
  int bound = 0, removed = 0, unsupported = 0, sequences = 0, other_context = 0;
  std::vector<std::string> unknown;  // the first eight unknown command names, in the order met
};

void note_unknown(Import_Result& r, std::string_view name);
void keymap_import_vscode(Keymap& k, const ambervane::Json5Doc& root, Import_Result& r);
void keymap_import_zed(Keymap& k, const ambervane::Json5Doc& root, Import_Result& r);
std::string import_summary(std::string_view source, const Import_Result& r);
// Where a source's file is when no import path is set: under $HOME/.config.
std::string keymap_import_default_path(int source);
// Source 0 is Zed, 1 VS Code. Applies, saves and reports on the status line;
// a missing or unreadable file changes nothing.
void editor_import_keymap(Editor& e, int source);

}  // namespace code_editor
