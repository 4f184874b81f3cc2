// Paths for new files made from a name the user typed: sanitized, lower
// case, numbered until no asset of the project (ignoring case) and nothing
// in the project folder takes them.
#pragma once

#include <string>
#include <string_view>

#include "editor/project/project.h"

namespace ambervane_editor {

// Every character (a whole UTF-8 sequence) other than an ASCII letter, digit
// or '-' becomes one '_'.
std::string Name_Sanitize(std::string_view s);
// The same, then lower case.
std::string Name_FileSafe(std::string_view name);

// "<folder>/<name><suffix>", else "<folder>/<name>_2<suffix>", _3, ...: the
// first free one. The name is the wanted text trimmed, sanitized and lower
// cased, `fallback` when nothing is left, cut so that the file's name (the
// number and `suffix` with it) fits in kFileNameMaxBytes.
std::string Project_FreePath(const Project& project, std::string_view folder, std::string_view wanted,
                             std::string_view fallback, std::string_view suffix);

}  // namespace ambervane_editor
