// Scripts: the run-time description of a script type, script data on nodes,
// the field grammar that turns scene-file texts into field values, and the
// ready step that resolves node-path fields.
#pragma once
#include <cstdint>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/records/enums.h"

namespace ambervane {

struct Collision;
struct Game;

// The exact storage of a field where a kind allows more than one.
enum class ScriptValueType : int32_t { Default, F32, F64, I32, I64, U8, U16, U32, U64 };

struct ScriptField {
  std::string name;
  ScriptFieldType type = ScriptFieldType::Float;
  size_t offset = 0;
  ScriptValueType odinType = ScriptValueType::Default;  // F64 / I32 pick those widths; enums their width
  std::string defaultValue;
  std::optional<double> min, max;
  std::string hint;                    // for node fields, the expected kind's name
  const TypeInfo* nodeType = nullptr;  // expected node kind
  std::vector<std::string> enumNames;  // in enumeration order
  std::vector<int64_t> enumValues;     // the value at each position (empty: the position itself)
};

struct ScriptInfo {
  std::string name;
  const TypeInfo* type = nullptr;
  const TypeInfo* pointerType = nullptr;
  int64_t size = 0, align = 0;
  std::string file;
  int64_t line = 0;
  std::vector<ScriptField> fields;
  std::vector<NodeEventInfo> events;
  void (*ready)(void* self) = nullptr;
  void (*update)(void* self, FrameEvents events, double deltaTime) = nullptr;
  void (*draw)(void* self, Renderer* renderer) = nullptr;
  void (*destroy)(void* self) = nullptr;
  void (*collisionEnter)(void* self, Collision* collision) = nullptr;
  void (*collisionExit)(void* self, Collision* collision) = nullptr;
  void (*areaEnter)(void* self, Collision* collision) = nullptr;
  void (*areaExit)(void* self, Collision* collision) = nullptr;
  void (*sceneChanged)(void* self, Scene* scene) = nullptr;
  void (*loaded)(void* self) = nullptr;
};

// Every script record starts with these three words; its own fields follow.
struct ScriptHead {
  Node* node;
  Scene* scene;
  Game* game;
};

// The script registry. A built game's scripts register here before its first
// scene is built (the player's C façade does it for them); the records live
// as long as the program. A name registered twice keeps its first record.
ScriptInfo* Script_Register(ScriptInfo info);
ScriptInfo* Script_Find(std::string_view name);
// Every registered script, in registration order.
std::vector<ScriptInfo*> Script_All();

EventSubject* Script_FindEvent(void* data, const ScriptInfo* info, std::string_view name);
// Attaches a script of `info` with field values from `props`; none when the
// type is already on the node or memory runs out.
void* Node_AttachScript(Node* node, ScriptInfo* info, const std::vector<ScriptPropData>& props);
std::pmr::vector<std::pmr::string> scriptInitFields(void* data, const ScriptInfo* info,
                                                    const std::vector<ScriptPropData>& props,
                                                    std::pmr::memory_resource* arena);
// The field grammar: parses `text` for `field` and writes it at data+offset.
// False (nothing written) when the text does not parse.
bool Script_SetField(void* data, const ScriptField& field, std::string_view text, std::pmr::memory_resource* arena);
// Custom script, main script, then the extra scripts, in that order.
std::vector<NodeScript*> Node_Scripts(Node* node);
// Runs a script's ready step once: resolves its node fields, then `ready`.
void Script_Ready(Node* node, NodeScript* script);

// Where a string field's value is stored in script data.
using ScriptString = std::string_view;

}  // namespace ambervane
