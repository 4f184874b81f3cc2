// The script catalog: what the compiled game scripts declare (scripts, data
// types, script-defined node types, their exported fields and events), read
// from the JSON description the built player prints for "--describe-scripts".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/enum_names.h"
#include "engine/records/enums.h"

// The catalog's status has a name table of the engine's kind (read by value
// name), so it is declared where that machinery lives; the field types are
// the engine's own (engine/records/enums.h).
namespace ambervane {
// clang-format off
#define AMBERVANE_SCRIPT_CATALOG_STATUS_VALUES(X) \
  X(Unknown)                                      \
  X(Building)                                     \
  X(Ready)                                        \
  X(Failed)
// clang-format on
AMBERVANE_ENUM(ScriptCatalogStatus, int32_t, AMBERVANE_SCRIPT_CATALOG_STATUS_VALUES)
}  // namespace ambervane

namespace ambervane_editor {

using ambervane::ScriptCatalogStatus;
using ambervane::ScriptFieldType;

struct ScriptFieldDesc {
  std::string name{};
  ScriptFieldType type = ScriptFieldType::Float;
  std::string defaultValue{};  // `default`
  std::optional<double> min{}, max{};
  std::string hint{};
  std::vector<std::string> enumNames{};  // `enum`
  bool operator==(const ScriptFieldDesc&) const = default;
};

// The engine's event record, with its texts owned by the catalog.
struct ScriptEventDesc {
  std::string name, description, dataHint;
  size_t offset = 0;
  bool operator==(const ScriptEventDesc&) const = default;
};

struct ScriptDesc {
  std::string name{};
  std::string file{};
  int64_t line = 0;
  std::vector<ScriptFieldDesc> fields{};
  std::vector<ScriptEventDesc> events{};
  ambervane::SceneNodeKind base = ambervane::SceneNodeKind::Node2D;
  bool operator==(const ScriptDesc&) const = default;
};

struct ScriptCatalog {
  ScriptCatalogStatus status = ScriptCatalogStatus::Unknown;
  std::vector<ScriptDesc> scripts, data, nodeTypes;
};

struct ScriptCatalogParse {
  bool found = false;
  std::vector<ScriptDesc> scripts, data, nodeTypes;
};

// Reads the last description in the player's whole output.
ScriptCatalogParse ScriptCatalog_ParseAll(std::string_view output);
// Replaces the lists when the parse found a description (status Ready),
// else keeps them (status Failed).
void ScriptCatalog_Store(ScriptCatalog& catalog, ScriptCatalogParse parsed);
// First record of that exact name, or nullptr.
const ScriptDesc* ScriptCatalog_Find(const ScriptCatalog& catalog, std::string_view name);
const ScriptDesc* ScriptCatalog_FindNodeType(const ScriptCatalog& catalog, std::string_view name);

// Where a script or node type is declared: the catalog's file and line, else
// the conventional file (ScriptFileFor) made absolute, line 1.
struct ScriptLocation {
  std::string file;
  int64_t line = 1;
};
ScriptLocation Script_Location(const ScriptCatalog& catalog, const std::string& projectFolder, std::string_view name);

}  // namespace ambervane_editor
