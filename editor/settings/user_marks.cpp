// Per-user marks kept one a line.
#include "editor/settings/user_marks.h"

#include <fmt/format.h>

#include <cerrno>
#include <filesystem>

#include "base/atomic_file.h"
#include "base/whole_file.h"

namespace ambervane_editor {

namespace {

// Far above what a user allows by hand over years.
constexpr uint64_t kMaxMarksBytes = uint64_t{16} << 20;

bool plainKey(std::string_view key) { return key.find_first_of("\r\n") == std::string_view::npos; }
bool plainMark(std::string_view mark) {
  return !mark.empty() && mark.find_first_of(" \t\r\n") == std::string_view::npos;
}

std::string markLine(std::string_view mark, std::string_view key) { return fmt::format("{} {}", mark, key); }

std::string readMarks(const std::string& file) {
  std::string text;
  if (file.empty() || !ambervane::File_ReadWhole(file, text, kMaxMarksBytes)) return {};
  return text;
}

// Calls `each` with every line of the text, without its line break.
template <class Each>
void forLines(std::string_view text, Each each) {
  while (!text.empty()) {
    size_t nl = text.find('\n');
    each(text.substr(0, nl));
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
  }
}

}  // namespace

bool UserMarks_Has(const std::string& file, std::string_view mark, std::string_view key) {
  if (!plainMark(mark) || !plainKey(key)) return false;
  const std::string want = markLine(mark, key), text = readMarks(file);
  bool found = false;
  forLines(text, [&](std::string_view line) { found = found || line == want; });
  return found;
}

int UserMarks_Put(const std::string& file, std::string_view mark, std::string_view key, bool onlyOne) {
  if (file.empty() || !plainMark(mark) || !plainKey(key)) return EINVAL;
  const std::string want = markLine(mark, key), text = readMarks(file);
  // A line is "MARK KEY" with a mark without spaces: the key is what follows
  // the first space.
  const std::string suffix = " " + std::string(key);
  std::string kept;
  forLines(text, [&](std::string_view line) {
    bool sameKey = line.ends_with(suffix) && line.find(' ') == line.size() - suffix.size();
    if (line.empty() || line == want || (onlyOne && sameKey)) return;
    kept.append(line);
    kept += '\n';
  });
  kept += want + "\n";
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
  return ambervane::File_WriteAtomic(file, kept);
}

}  // namespace ambervane_editor
