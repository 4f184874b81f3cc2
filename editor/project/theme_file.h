// The project's in-game UI theme files: reading one into its record,
// writing a record as the file's text, and making a new theme file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/project/project.h"

namespace ambervane_editor {

// The newest theme file format this editor writes and reads.
inline constexpr int kThemeFormatVersion = 13;

// Reads the theme file at `path` (relative to `folder`) into `out`. On
// failure the record keeps the path with an empty font and the default
// values, says why in `notLoaded`, and the result is the problem ("Couldn't
// read <path>" or "<path> isn't a theme file (<error>)"); empty on success.
// Numbers that are not finite keep their default. Values the reader
// refused (and those numbers) are noted in `refused`, for the load's
// warning (Refused_Warning) and the save.
std::string Project_LoadTheme(const std::string& folder, const std::string& path, ThemeDef& out);

// The file text: one line, the theme element with the format version, the
// font (escaped) when there is one and every value that differs from the
// default, in field order.
std::string ThemeDef_ToXML(const ThemeDef& theme);

// The file name of a theme's path without its last two extensions
// (themes/dark.theme.xml gives dark).
std::string Theme_Name(std::string_view path);

// The n-th candidate path of a new theme with that base name:
// "themes/<base>.theme.xml" for n below 2, else "themes/<base>_<n>.theme.xml".
std::string Theme_CandidatePath(std::string_view base, int64_t n);

// Makes a theme file with the defaults at the first candidate path of the
// base name (trimmed and lower-cased; empty gives "theme") that no asset has
// (compared without regard to case) and no file occupies, and adds its asset
// and record. Returns the record's index, or -1 with the problem ("Couldn't
// write <path>: <reason>"), having added nothing.
int64_t Project_CreateTheme(Project& p, std::string_view base, std::string& problem);

}  // namespace ambervane_editor
