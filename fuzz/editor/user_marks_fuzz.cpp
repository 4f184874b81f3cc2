// Feeds arbitrary bytes to the user-mark file reader and writer, as the
// file: a mark put is then there, the lines it didn't replace are kept, and
// putting the same mark again changes nothing.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "../scratch_file.h"
#include "editor/settings/user_marks.h"

using namespace ambervane_editor;

namespace {

std::string fileText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // The input's first line as a mark and its key, when it is one.
  std::string_view first = text.substr(0, text.find('\n'));
  const size_t space = first.find(' ');
  std::string_view mark = first.substr(0, space), key = space == std::string_view::npos ? "" : first.substr(space + 1);
  for (bool onlyOne : {false, true}) {
    const std::string file = fuzz_scratch::Write("marks", data, size);
    UserMarks_Has(file, mark, key);
    const std::string_view putKey = onlyOne ? key : std::string_view("/home/user/game");
    if (UserMarks_Put(file, "0123abcd", putKey, onlyOne) != 0) {
      if (putKey.find_first_of("\r\n") == std::string_view::npos) std::abort();
      continue;
    }
    if (!UserMarks_Has(file, "0123abcd", putKey)) std::abort();
    const std::string once = fileText(file);
    // Every other line of the input is still there.
    std::string_view rest = text;
    while (!rest.empty()) {
      const size_t nl = rest.find('\n');
      const std::string_view line = rest.substr(0, nl);
      rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
      const size_t sp = line.find(' ');
      const bool sameKey = sp != std::string_view::npos && line.substr(sp + 1) == putKey;
      if (line.empty() || (onlyOne && sameKey)) continue;
      if (once.find(std::string(line) + "\n") == std::string::npos) std::abort();
    }
    if (UserMarks_Put(file, "0123abcd", putKey, onlyOne) != 0 || fileText(file) != once) std::abort();
  }
  return 0;
}
