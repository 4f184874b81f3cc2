// Files holding values the reader refused: what the record keeps of them,
// the load warning that names them, and the save's rule that leaves a
// resource file alone until the user changes its record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/refused_values.h"

namespace ambervane_editor {

// The refused values of a record's file (they read as their defaults), the
// file's text as read and the text the writer made of the record as read.
// While the record still writes that text, the file keeps what the user
// wrote in it; once an edit changes the text, the save writes it and the
// edit replaces them.
struct RefusedOnRead {
  std::vector<std::string> values;  // each as RefusedValue_Describe gives it
  std::string fileText;
  std::string asRead;
  bool operator==(const RefusedOnRead&) const = default;
};

// A value of project.xml that its reader refused, kept by the project:
// nearly every save writes that file (scene list, settings), so leaving it
// alone is not enough. Each save writes the text in its place while the
// value's field still holds what the reader put there (its default, false
// for a flag); a save that writes the field's own value forgets the text.
struct RefusedText {
  std::string place;      // the element holding it, as project_refused.h names it; empty for the root
  std::string element;    // the element's name when the reader skipped it whole (a binding naming no key)
  std::string attribute;  // its name
  std::string text;       // as the file holds it
  bool operator==(const RefusedText&) const = default;
};

// Each refused value as RefusedValue_Describe gives it.
std::vector<std::string> Refused_Describe(const ambervane::RefusedValues& refused);

// The record of `refused`, read from `fileText`, with `asRead()` making the
// writer's text of the record as read; empty (nothing refused) when the
// list is, and then the record is not written to text at all: a project's
// open reads every theme, set and material.
template <class AsRead>
RefusedOnRead Refused_FromRead(const ambervane::RefusedValues& refused, std::string_view fileText, AsRead&& asRead) {
  RefusedOnRead out;
  if (refused.empty()) return out;
  out.values = Refused_Describe(refused);
  out.fileText = fileText;
  out.asRead = asRead();
  return out;
}

// The load warning for the file at `path`, empty when nothing was refused:
// "<path>: textColor \"#ffcc0\" isn't a colour; the default is used, and
// <then>" ("the defaults are" for several values).
std::string Refused_Warning(std::string_view path, const std::vector<std::string>& values, std::string_view then);
// The same for a resource file the save leaves alone: "...; the default is
// used, and the file is not saved over until you change it".
std::string Refused_Warning(std::string_view path, const RefusedOnRead& refused);

// Whether a save that would write `text` over `file` leaves it alone: the
// record still writes what was read, and the file still holds the text
// with the refused values (after a save wrote an edit there, an undo back
// to what was read is written too).
bool Refused_KeepsFile(const RefusedOnRead& refused, std::string_view text, const std::string& file);

// A file as it was read, with the writer's text of its record then: a save
// leaves the file alone while the record still writes that text, so the
// layout and comments of a file nobody changed stay. Empty when the file
// held something the writer would drop (its record is then written).
struct FileAsRead {
  std::string fileText;
  std::string asRead;
  bool operator==(const FileAsRead&) const = default;
};

// Whether the record still writes `asRead` as `text` and `file` still holds
// `fileText` (a file changed since, or unreadable now, is written).
bool File_UnchangedSinceRead(std::string_view fileText, std::string_view asRead, std::string_view text,
                             const std::string& file);

// Why the save left it alone, for the save's notes.
inline constexpr std::string_view kRefusedNotSaved =
    "it holds values the editor can't use, and you haven't changed it since";

}  // namespace ambervane_editor
