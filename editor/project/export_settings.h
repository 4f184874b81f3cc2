// The export settings' fields per target and export.ini, the file in which a
// project keeps them beside project.xml: writing the text of the settings
// that differ from the defaults, and reading it back entry by entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/values/msg_types.h"
#include "editor/project/project.h"

namespace ambervane_editor {

// ExportField is declared with the message types (Project Settings' rows
// send it).
inline constexpr int kExportFieldCount = 11;

enum class ExportFieldKind : int64_t { Text, Bool };

struct ExportFieldInfo {
  std::string_view key;  // the export.ini key
  std::string_view label;
  ExportFieldKind kind;
  std::string_view help;
};
extern const ExportFieldInfo EXPORT_FIELDS[kExportFieldCount];

// The fields a target offers, one bit per ExportField.
uint16_t ExportTarget_Fields(ExportTarget target);

// A stored text holds at most this many bytes: a path as long as the system
// takes one (PATH_MAX). export.ini's longer values are refused, never cut.
inline constexpr size_t kExportTextBytes = 4096;

// The text as a field stores it: at most kExportTextBytes bytes, cut at a
// character boundary (what the dialog does with a longer text typed in).
std::string ExportText_Cut(std::string_view text);

// The text of export.ini: empty when every target is at its defaults.
std::string ExportSettings_ToINI(const ExportSettings& settings);

// Applies export.ini's text to `settings` (which hold their defaults or an
// earlier state); returns one problem text per entry it could not use, in
// file order. Later entries win over earlier ones.
std::vector<std::string> ExportSettings_Parse(std::string_view text, ExportSettings& settings);

// export.ini's text with the settings that differ between `asRead` (what
// `text` gave) and `now` written into it, everything else kept as it is:
// entries the editor can't use, other sections, comments and the order.
// A changed setting replaces the line the reader took it from, else goes
// at the end of its target's section, else into a new section at the end.
std::string ExportSettings_UpdateINI(std::string_view text, const ExportSettings& asRead, const ExportSettings& now);

}  // namespace ambervane_editor
