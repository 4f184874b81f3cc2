// Feeds arbitrary bytes to the JSON5 reader and the data-resource reader.
// Neither may crash; a parsed tree must be internally consistent, read plainly
// or small (members left out, whole numbers packed, a budget), and the small
// tree holds the same whole-number arrays as the plain one.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/formats/data_resource.h"
#include "engine/formats/json_view.h"
#include "engine/json5/json5.h"

using namespace ambervane;

namespace {

void checkTree(const Json5Doc& doc) {
  for (uint32_t i = 0; i < doc.nodes.size(); i++) {
    const Json5Node& n = doc.nodes[i];
    if (n.end <= i || n.end > doc.nodes.size()) std::abort();
    if (n.packed) {
      if (n.kind != Json5Kind::Array || n.end != i + 1 || size_t(n.text) + n.count > doc.packed.size()) std::abort();
      continue;
    }
    if (n.kind == Json5Kind::String && static_cast<size_t>(n.text) + n.textLen > doc.texts.size()) std::abort();
    if (static_cast<size_t>(n.key) + n.keyLen > doc.texts.size()) std::abort();
    if (n.kind == Json5Kind::Array || n.kind == Json5Kind::Object) {
      uint32_t c = i + 1;
      for (uint32_t k = 0; k < n.count; k++) c = doc.nodes.at(c).end;
      if (c != n.end) std::abort();
    }
  }
}

// The sum of every number in the tree, through the readers' view.
double sum(JsonView v) {
  double s = v.isNum() ? v.num() : 0;
  if (v.is(Json5Kind::Array)) v.each([&](JsonView e) { s += sum(e); });
  if (v.is(Json5Kind::Object))
    for (uint32_t c = v.i + 1, k = 0; k < v.node()->count; ++k, c = v.doc->nodes[c].end) s += sum({v.doc, c});
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Json5Doc doc;
  const bool plain = Json5_Parse(text, doc);
  if (plain) checkTree(doc);
  Json5Options options;
  options.packIntegers = true;
  options.maxTreeBytes = size * 8 + 4096;
  Json5Doc small;
  Json5Error err;
  const bool packed = Json5_Parse(text, small, &err, options);
  if (packed) checkTree(small);
  // Packing changes no text's verdict but the budget's, and no number.
  if (packed && !plain) std::abort();
  if (plain && !packed && err.kind != Json5ErrorKind::Over_Budget) std::abort();
  if (plain && packed) {
    double a = sum({&doc, 0}), b = sum({&small, 0});
    if (!(a == b || (a != a && b != b))) std::abort();
  }
  options.keep = [](std::string_view key) { return key.size() % 2 == 0; };
  Json5Doc filtered;
  if (Json5_Parse(text, filtered, nullptr, options)) checkTree(filtered);
  std::string type;
  std::vector<ScriptPropData> values;
  ParseDataResource(text, type, values);
  return 0;
}
