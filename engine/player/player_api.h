/* The engine's C face: what a game's compiled scripts and its generated entry
   package call (the Odin binding package engine.odin at the engine tree's
   root declares the same list with `foreign import`). Plain C types only;
   strings are a pointer and a length and need no terminating zero. The
   layouts of the records here are fixed: the build writes their offsets and
   sizes out (player_api_layout) and a test holds the binding to them. */
#ifndef AMBERVANE_PLAYER_API_H
#define AMBERVANE_PLAYER_API_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct AvString {
  const char* data;
  int64_t len;
} AvString;

/* One exported field of a script record: its name, its kind (the engine's
   ScriptFieldType value: 0 Float, 1 Int, 2 Bool, 3 String, ...), its storage
   width (ScriptValueType: 0 default, 1 f32, 2 f64, 3 i32, 4 i64, ...), where
   it sits in the record and its default value as text. */
typedef struct AvScriptField {
  AvString name;
  int32_t type;
  int32_t storage;
  int64_t offset;
  AvString defaultValue;
} AvScriptField;

/* A script type. Every script record starts with three pointers (its node,
   its scene, its game); its fields follow. `update` runs once per frame with
   the frame's time in seconds. */
typedef struct AvScriptType {
  AvString name;
  AvString file;
  int64_t line;
  AvString base; /* the node kind it extends, by name; empty for Node2D */
  int64_t size;
  int64_t align;
  const AvScriptField* fields;
  int64_t fieldCount;
  void (*ready)(void* self);
  void (*update)(void* self, double deltaTime);
} AvScriptType;

/* Registers a script type before the game starts; false when the record is
   malformed (no name, a size below the three head pointers, a field outside
   the record). A name registered twice keeps its first type. */
bool AvScript_Register(const AvScriptType* type);

/* Runs the game with the program's arguments: the project folder, "--dev",
   "--live", "--scene NAME", "--restore FILE", "--audio-device NAME",
   "--describe-scripts", "--frames N", "--software". Returns the exit code. */
int32_t AvPlayer_Main(int32_t argc, char** argv);

/* Nodes, by the opaque pointers a script record's head holds. */
void* AvScene_FindNode(void* scene, AvString name);
void AvNode_Position(void* node, float* x, float* y);
void AvNode_SetPosition(void* node, float x, float y);
void AvNode_SetVisible(void* node, bool visible);

/* One line of the game's log: level 0 debug, 1 info, 2 warning, 3 error. */
void AvLog_Write(int32_t level, AvString text);

/* Dialogue boxes: finds one by node name, starts a dialogue at a node (empty:
   the box's own start node), holds its typing and input, releases it. */
void* AvDialogue_FindBox(void* scene, AvString name);
bool AvDialogue_Start(void* box, AvString startNode);
void AvDialogue_Hold(void* box);
void AvDialogue_Release(void* box);
/* Whether the box still runs a dialogue. */
bool AvDialogue_Running(void* box);

#ifdef __cplusplus
}
#endif

#endif
