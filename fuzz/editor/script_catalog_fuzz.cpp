// Feeds arbitrary bytes to the reader of the player's script description
// (its whole output, the description last). Nothing may crash; a found
// description stored in the catalog is what lookups then find.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/project/script_catalog.h"

using namespace ambervane_editor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ScriptCatalogParse parsed = ScriptCatalog_ParseAll(text);
  if (!parsed.found && (!parsed.scripts.empty() || !parsed.data.empty() || !parsed.nodeTypes.empty())) std::abort();
  const bool found = parsed.found;
  ScriptCatalog catalog;
  ScriptCatalog_Store(catalog, std::move(parsed));
  if (catalog.status != (found ? ambervane::ScriptCatalogStatus::Ready : ambervane::ScriptCatalogStatus::Failed))
    std::abort();
  for (const ScriptDesc& d : catalog.scripts) {
    const ScriptDesc* f = ScriptCatalog_Find(catalog, d.name);
    if (!f || f->name != d.name) std::abort();
    Script_Location(catalog, "/project", d.name);
  }
  for (const ScriptDesc& d : catalog.nodeTypes)
    if (!ScriptCatalog_FindNodeType(catalog, d.name)) std::abort();
  return 0;
}
