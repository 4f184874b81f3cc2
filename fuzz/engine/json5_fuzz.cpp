// Feeds arbitrary bytes to the JSON5 reader and the data-resource reader.
// Neither may crash; a parsed tree must be internally consistent.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/formats/data_resource.h"
#include "engine/json5/json5.h"

using namespace ambervane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Json5Doc doc;
  if (Json5_Parse(text, doc)) {
    for (uint32_t i = 0; i < doc.nodes.size(); i++) {
      const Json5Node& n = doc.nodes[i];
      if (n.end <= i || n.end > doc.nodes.size()) std::abort();
      if (static_cast<size_t>(n.text) + n.textLen > doc.texts.size()) std::abort();
      if (static_cast<size_t>(n.key) + n.keyLen > doc.texts.size()) std::abort();
      if (n.kind == Json5Kind::Array || n.kind == Json5Kind::Object) {
        uint32_t c = i + 1;
        for (uint32_t k = 0; k < n.count; k++) c = doc.nodes.at(c).end;
        if (c != n.end) std::abort();
      }
    }
  }
  std::string type;
  std::vector<ScriptPropData> values;
  ParseDataResource(text, type, values);
  return 0;
}
