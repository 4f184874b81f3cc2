// The code editor's own configuration files in its folder beside the
// editor settings: keymap.json (differences from the default bindings) and
// theme.json (the base preset and the colours that differ from it). Both
// are read as JSON5 and rewritten whole, atomically, after every change.
#pragma once

#include <string>
#include <string_view>

#include "code_editor/editor.h"

namespace code_editor {

std::string color_hex(Color c);
bool parse_color_hex(std::string_view text, Color* out);
std::string theme_field_title(std::string_view name);

// The keymap.json text for a keymap (only its differences from `platform`'s defaults).
std::string keymap_overrides_json(const Keymap& k, Platform platform);
// Applies keymap.json's text to a keymap; false when it is not a JSON5
// object, with where it stopped reading in `problem` ("line 3, column 5: key
// expected").
bool keymap_apply_overrides(Keymap& k, std::string_view text, std::string* problem = nullptr);
std::string theme_overrides_json(const Theme& t, Theme_Preset base);
bool theme_from_json(std::string_view text, Theme* out, Theme_Preset* base, std::string* problem = nullptr);

// Reading and writing the files of the editor's configuration folder.
// The savers return an error text (empty on success or without a folder),
// so a failed write is reported rather than shown as done.
//
// A file that is there but does not read (a typo in a hand edit) is never
// overwritten: loading keeps the defaults, notes the problem in
// `keymap_file_problem` / `theme_file_problem` and leaves one line for the
// console in `config_notices`; while the problem stands, a saver writes
// nothing and says the change is kept in memory only. The next load that
// reads the file clears it (and says so once).
void editor_load_keymap(Editor& e);
std::string editor_save_keymap(Editor& e);
bool editor_load_theme(Editor& e);
std::string editor_save_theme(Editor& e);
// The status line after a change that was saved with `save_result` (what
// a saver returned): `done`, `done` with the note that the change is kept in
// memory only, or the error of a failed write.
std::string config_save_status(const std::string& save_result, const std::string& done);
// Makes the preset the theme and base, saves and says so on the status line.
void editor_apply_preset(Editor& e, Theme_Preset p);

}  // namespace code_editor
