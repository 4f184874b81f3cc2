// Resource files holding values the reader refused: the record, the load
// warning and the save's rule.
#include "editor/project/refused_file.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "base/whole_file.h"

namespace ambervane_editor {

std::vector<std::string> Refused_Describe(const ambervane::RefusedValues& refused) {
  std::vector<std::string> out;
  for (const ambervane::RefusedValue& r : refused) out.push_back(ambervane::RefusedValue_Describe(r));
  return out;
}

std::string Refused_Warning(std::string_view path, const std::vector<std::string>& values, std::string_view then) {
  if (values.empty()) return {};
  return fmt::format("{}: {}; {} used, and {}", path, fmt::join(values, ", "),
                     values.size() > 1 ? "the defaults are" : "the default is", then);
}

std::string Refused_Warning(std::string_view path, const RefusedOnRead& refused) {
  return Refused_Warning(path, refused.values, "the file is not saved over until you change it");
}

bool File_UnchangedSinceRead(std::string_view fileText, std::string_view asRead, std::string_view text,
                             const std::string& file) {
  if (text != asRead) return false;
  std::string now;
  // A file that can't be read now is not what was read: it is written.
  return ambervane::File_ReadWhole(file, now, fileText.size() + 1) && now == fileText;
}

bool Refused_KeepsFile(const RefusedOnRead& refused, std::string_view text, const std::string& file) {
  return !refused.values.empty() && File_UnchangedSinceRead(refused.fileText, refused.asRead, text, file);
}

}  // namespace ambervane_editor
