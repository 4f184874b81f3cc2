// Feeds arbitrary bytes to editor.ini's reader, its [keymap] lines included.
// What it reads must come back the same through the writer, and the
// Settings dialog's merged save (only the changed settings written into the
// file's own text) must read back as the settings saved.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/settings/keymap.h"
#include "editor/settings/settings.h"

using namespace ambervane_editor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Settings read;
  Settings_Parse(read, text);
  Settings back;
  // Compared as written, as the save compares them: a colour override that
  // went keeps its last value in the record, unused.
  if (!Settings_Parse(back, Settings_Format(read)).empty() || !Settings_Changes(read, back).empty()) std::abort();
  // Back to the defaults, written into the file's text.
  const Settings defaults;
  Settings merged;
  Settings_Parse(merged, Settings_SetIniValues(text, Settings_Changes(read, defaults)));
  if (!Settings_Changes(defaults, merged).empty()) {
    for (const IniLine& l : Settings_Changes(defaults, merged))
      std::fprintf(stderr, "merged save reads [%s] %s = %s\n", l.section.c_str(), l.key.c_str(), l.value.c_str());
    std::abort();
  }
  // The whole input as one written chord.
  Chord c;
  if (Chord_Parse(text, &c)) {
    Chord again;
    if (!Chord_Parse(Chord_Format(c), &again) || !(again == c)) std::abort();
  }
  return 0;
}
