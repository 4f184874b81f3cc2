// Feeds arbitrary bytes to the code editor's theme.json reader: the theme
// and base it reads, written back as theme.json, must read as the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "code_editor/config_files.h"
#include "code_editor/theme.h"

using namespace code_editor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Theme t = preset_theme(Theme_Preset::Ayu_Dark);
  Theme_Preset base = Theme_Preset::Ayu_Dark;
  std::string problem;
  if (!theme_from_json(text, &t, &base, &problem)) {
    if (problem.empty()) std::abort();
    return 0;
  }
  Theme back{};
  Theme_Preset backBase{};
  if (!theme_from_json(theme_overrides_json(t, base), &back, &backBase) || !(back == t) || backBase != base)
    std::abort();
  return 0;
}
