// Reading the player's script description into the catalog.
#include "editor/project/script_catalog.h"

#include <cmath>
#include <filesystem>

#include "editor/project/script_files.h"
#include "engine/json5/json5.h"

namespace ambervane_editor {

namespace {

using ambervane::Json5Doc;
using ambervane::Json5Kind;
using ambervane::Json5Node;

// Member `key` of the object node `obj`, or 0 when absent (0 is the root,
// never a member).
uint32_t member(const Json5Doc& doc, uint32_t obj, std::string_view key) {
  // Members are compared in document order, so when a key occurs twice the first one wins.
  for (uint32_t c = doc.firstChild(obj); c < doc.nodes[obj].end; c = doc.next(c))
    if (doc.key(doc.nodes[c]) == key) return c;
  return 0;
}

// A missing member and one of another kind both read as empty text, so callers cannot tell them
// apart.
std::string text(const Json5Doc& doc, uint32_t obj, std::string_view key) {
  uint32_t m = member(doc, obj, key);
  return m && doc.nodes[m].kind == Json5Kind::String ? std::string(doc.str(doc.nodes[m])) : std::string();
}

// An empty optional keeps "no number given" distinct from a real 0, which matters for a field's
// min and max.
std::optional<double> number(const Json5Doc& doc, uint32_t obj, std::string_view key) {
  uint32_t m = member(doc, obj, key);
  if (m && doc.nodes[m].kind == Json5Kind::Number) return doc.nodes[m].number;
  return std::nullopt;
}

// Truncated toward zero, and clamped first: a number from outside never
// converts with undefined behaviour.
int64_t toLine(double v) {
  // NaN is the one value unequal to itself. It would fail both range tests below and reach the
  // cast, which is undefined for it.
  if (!(v == v)) return 0;
  v = std::trunc(v);
  // The bound sits a little under 2^63 (about 9.223e18), so whatever passes fits the cast: 12.9
  // gives 12, 1e300 gives INT64_MAX.
  if (v >= 9.2e18) return INT64_MAX;
  if (v <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(v);
}

template <class F>
void forEachObject(const Json5Doc& doc, uint32_t array, F&& f) {
  // Index 0 is how member() reports an absent key, so a missing list simply yields no calls.
  if (!array || doc.nodes[array].kind != Json5Kind::Array) return;
  for (uint32_t c = doc.firstChild(array); c < doc.nodes[array].end; c = doc.next(c))
    if (doc.nodes[c].kind == Json5Kind::Object) f(c);
}

void read(const Json5Doc& doc, uint32_t array, std::vector<ScriptDesc>& out) {
  forEachObject(doc, array, [&](uint32_t o) {
    ScriptDesc d;
    d.name = text(doc, o, "name");
    d.file = text(doc, o, "file");
    d.line = toLine(number(doc, o, "line").value_or(0));
    // An unrecognised base does not drop the record; it falls back to Node2D.
    if (!ambervane::Enum_FromName(text(doc, o, "base"), d.base)) d.base = ambervane::SceneNodeKind::Node2D;
    forEachObject(doc, member(doc, o, "fields"), [&](uint32_t f) {
      ScriptFieldDesc fd;
      fd.name = text(doc, f, "name");
      fd.defaultValue = text(doc, f, "default");
      fd.hint = text(doc, f, "hint");
      fd.min = number(doc, f, "min");
      fd.max = number(doc, f, "max");
      if (!ambervane::Enum_FromName(text(doc, f, "type"), fd.type)) fd.type = ScriptFieldType::Float;
      uint32_t e = member(doc, f, "enum");
      // Entries that are not strings are skipped without leaving a gap: ["A", 3, "B"] gives A at 0
      // and B at 1.
      if (e && doc.nodes[e].kind == Json5Kind::Array)
        for (uint32_t c = doc.firstChild(e); c < doc.nodes[e].end; c = doc.next(c))
          if (doc.nodes[c].kind == Json5Kind::String) fd.enumNames.emplace_back(doc.str(doc.nodes[c]));
      d.fields.push_back(std::move(fd));
    });
    forEachObject(doc, member(doc, o, "events"), [&](uint32_t e) {
      d.events.push_back({text(doc, e, "name"), text(doc, e, "description"), text(doc, e, "data"), 0});
    });
    out.push_back(std::move(d));
  });
}

}  // namespace

ScriptCatalogParse ScriptCatalog_ParseAll(std::string_view output) {
  ScriptCatalogParse r;
  // The search runs from the end, so anything printed earlier is ignored. The match is exact:
  // "scripts" must be the first key, with no space after the brace.
  size_t at = output.rfind("{\"scripts\"");
  if (at == std::string_view::npos) return r;
  Json5Doc doc;
  if (!ambervane::Json5_Parse(output.substr(at), doc) || doc.nodes.empty() || doc.nodes[0].kind != Json5Kind::Object)
    return r;
  // A list absent from the description stays empty, and the parse still counts as found.
  read(doc, member(doc, 0, "scripts"), r.scripts);
  read(doc, member(doc, 0, "data"), r.data);
  read(doc, member(doc, 0, "nodeTypes"), r.nodeTypes);
  r.found = true;
  return r;
}

void ScriptCatalog_Store(ScriptCatalog& catalog, ScriptCatalogParse parsed) {
  if (!parsed.found) {
    catalog.status = ScriptCatalogStatus::Failed;
    return;
  }
  catalog.scripts = std::move(parsed.scripts);
  catalog.data = std::move(parsed.data);
  catalog.nodeTypes = std::move(parsed.nodeTypes);
  catalog.status = ScriptCatalogStatus::Ready;
}

// The pointer refers into the catalog's own vector, so it must not be kept across a
// ScriptCatalog_Store that replaces the lists.
const ScriptDesc* ScriptCatalog_Find(const ScriptCatalog& catalog, std::string_view name) {
  for (const ScriptDesc& d : catalog.scripts)
    if (d.name == name) return &d;
  return nullptr;
}

const ScriptDesc* ScriptCatalog_FindNodeType(const ScriptCatalog& catalog, std::string_view name) {
  for (const ScriptDesc& d : catalog.nodeTypes)
    if (d.name == name) return &d;
  return nullptr;
}

ScriptLocation Script_Location(const ScriptCatalog& catalog, const std::string& projectFolder, std::string_view name) {
  // A script wins over a node type of the same name. A record with an empty file is passed over,
  // so the next candidate or the conventional path is used.
  for (const ScriptDesc* d : {ScriptCatalog_Find(catalog, name), ScriptCatalog_FindNodeType(catalog, name)})
    if (d && !d->file.empty()) return {d->file, d->line};
  std::string file = projectFolder + "/" + ScriptFileFor(name);
  std::error_code ec;
  auto abs = std::filesystem::absolute(file, ec);
  // If the absolute path cannot be formed, the path is returned as it was joined. Normalising is
  // purely textual, folding "a/../b" to "b" without consulting the disk.
  return {ec ? file : abs.lexically_normal().string(), 1};
}

}  // namespace ambervane_editor
