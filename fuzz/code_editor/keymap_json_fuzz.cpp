// Feeds arbitrary bytes to the code editor's keymap.json reader on both
// platforms' defaults: the bindings it makes, written back as keymap.json
// and read again over the defaults, must be the same bindings.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "code_editor/config_files.h"
#include "code_editor/keymap.h"

using namespace code_editor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (Platform p : {Platform::Other, Platform::MacOS}) {
    Keymap k = keymap_default(p);
    std::string problem;
    if (!keymap_apply_overrides(k, text, &problem)) {
      if (problem.empty()) std::abort();
      continue;
    }
    Keymap back = keymap_default(p);
    if (!keymap_apply_overrides(back, keymap_overrides_json(k, p)) || back.map != k.map) std::abort();
  }
  return 0;
}
