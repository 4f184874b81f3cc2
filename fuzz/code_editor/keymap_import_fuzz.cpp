// Feeds arbitrary bytes to the key binding import from VS Code's
// keybindings.json and Zed's keymap.json (read as JSON5, as the import
// does). Nothing may crash; the tally names at most eight unknown commands,
// and the imported bindings survive the keymap.json round trip.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "code_editor/config_files.h"
#include "code_editor/keymap_import.h"
#include "engine/json5/json5.h"

using namespace code_editor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ambervane::Json5Doc d;
  if (!ambervane::Json5_Parse(text, d) || d.nodes.empty() || d.nodes[0].kind != ambervane::Json5Kind::Array) return 0;
  for (int source : {0, 1}) {
    Keymap k = keymap_default(Platform::Other);
    Import_Result r;
    if (source == 1)
      keymap_import_vscode(k, d, r);
    else
      keymap_import_zed(k, d, r);
    if (r.unknown.size() > 8 || r.bound < 0 || r.removed < 0) std::abort();
    import_summary(source == 1 ? "VS Code" : "Zed", r);
    Keymap back = keymap_default(Platform::Other);
    if (!keymap_apply_overrides(back, keymap_overrides_json(k, Platform::Other)) || back.map != k.map) std::abort();
  }
  return 0;
}
