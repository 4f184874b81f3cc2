// Feeds arbitrary bytes to the UI theme readers: the game's `.theme.xml`
// reader on the bytes, and the editor's load of the same file from a
// project folder, whose record written back must read as the same theme.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "../scratch_file.h"
#include "editor/project/theme_file.h"
#include "engine/ui/ui_theme.h"

using namespace ambervane;
using namespace ambervane_editor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ThemeData parsed;
  RefusedValues refused;
  if (ParseTheme(text, &parsed, &refused) != ProjectError::None && !refused.empty()) std::abort();
  fuzz_scratch::Write("t.theme.xml", data, size);
  ThemeDef def;
  if (!Project_LoadTheme(fuzz_scratch::Folder().string(), "t.theme.xml", def).empty()) return 0;
  const std::string once = ThemeDef_ToXML(def);
  ThemeData back;
  if (ParseTheme(once, &back) != ProjectError::None) std::abort();
  if (!(back.theme == def.theme) || back.font != def.font) std::abort();
  return 0;
}
