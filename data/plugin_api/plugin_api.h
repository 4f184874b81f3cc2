/* The editor's plugin interface as C records: the host table the editor
 * hands every plugin procedure, the record a plugin's entry returns and the
 * command, importer, inspector and inspector-row records inside it. The
 * Odin package plugin_api.odin beside this file declares the same layouts;
 * both sides read each other's records directly, so every size and offset is
 * fixed here and checked at compile time (64-bit: a string and a slice are a
 * pointer and a length, 16 bytes; int and procedure values 8 bytes).
 *
 * A plugin library exports one C procedure:
 *   AmbervanePlugin ambervane_plugin(AmbervaneHost* host);
 */
#ifndef AMBERVANE_PLUGIN_API_H
#define AMBERVANE_PLUGIN_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define AMBERVANE_PLUGIN_API_VERSION 1

typedef struct AmbervaneString {
  const char* data;
  int64_t len;
} AmbervaneString;

typedef struct AmbervaneSlice {
  const void* data;
  int64_t len;
} AmbervaneSlice;

typedef struct AmbervaneProperty {
  AmbervaneString value;
  int64_t ok; /* 1 when the property was read */
} AmbervaneProperty;

typedef struct AmbervaneImported {
  AmbervaneString asset;
  AmbervaneString error;
} AmbervaneImported;

typedef struct AmbervaneHost {
  int64_t apiVersion;
  void (*log)(AmbervaneString text, int64_t warning);
  AmbervaneString (*projectFolder)(void);
  AmbervaneString (*sceneName)(void);
  int64_t (*nodeCount)(void);
  int64_t (*parentOf)(int64_t node);
  AmbervaneSlice (*childrenOf)(int64_t node); /* of int64_t */
  AmbervaneProperty (*getProperty)(int64_t node, AmbervaneString name);
  int64_t (*setProperty)(int64_t node, AmbervaneString name, AmbervaneString value);
  int64_t (*insertNode)(AmbervaneString kind, AmbervaneString name, int64_t parent);
  void (*deleteNode)(int64_t node);
  int64_t (*selectedNode)(void);
  AmbervaneSlice (*selection)(void); /* of int64_t */
  void (*selectNode)(int64_t node);
  AmbervaneSlice (*assetPaths)(void); /* of AmbervaneString */
  AmbervaneString (*assetKind)(AmbervaneString path);
  int64_t (*addAsset)(AmbervaneString path);
} AmbervaneHost;

typedef struct AmbervaneCommand {
  AmbervaneString name;
  AmbervaneString description;
  void (*run)(AmbervaneHost* host);
} AmbervaneCommand;

typedef struct AmbervaneImporter {
  AmbervaneSlice extensions; /* of AmbervaneString */
  AmbervaneString description;
  AmbervaneImported (*importFile)(AmbervaneHost* host, AmbervaneString path);
} AmbervaneImporter;

typedef enum AmbervaneInspectorRowKind {
  AMBERVANE_ROW_NOTE = 0,
  AMBERVANE_ROW_TEXT = 1,
  AMBERVANE_ROW_FIELD = 2,
  AMBERVANE_ROW_CHECK = 3,
  AMBERVANE_ROW_CHOICE = 4,
  AMBERVANE_ROW_BUTTON = 5
} AmbervaneInspectorRowKind;

typedef struct AmbervaneInspectorRow {
  AmbervaneString id;
  AmbervaneString label;
  int64_t kind; /* AmbervaneInspectorRowKind */
  AmbervaneString value;
  AmbervaneSlice options; /* of AmbervaneString */
} AmbervaneInspectorRow;

typedef struct AmbervaneInspector {
  AmbervaneSlice targets; /* of AmbervaneString */
  AmbervaneSlice (*rows)(AmbervaneHost* host, int64_t node); /* of AmbervaneInspectorRow */
  void (*changed)(AmbervaneHost* host, int64_t node, AmbervaneString id, AmbervaneString value);
} AmbervaneInspector;

typedef struct AmbervanePlugin {
  AmbervaneString name;
  AmbervaneString description;
  int64_t version;
  AmbervaneSlice commands;   /* of AmbervaneCommand */
  AmbervaneSlice importers;  /* of AmbervaneImporter */
  AmbervaneSlice inspectors; /* of AmbervaneInspector */
} AmbervanePlugin;

typedef AmbervanePlugin (*AmbervanePluginEntry)(AmbervaneHost* host);

#ifdef __cplusplus
#define AMBERVANE_STATIC_ASSERT static_assert
#else
#define AMBERVANE_STATIC_ASSERT _Static_assert
#endif
AMBERVANE_STATIC_ASSERT(sizeof(AmbervaneString) == 16, "a string is 16 bytes");
AMBERVANE_STATIC_ASSERT(sizeof(AmbervaneSlice) == 16, "a slice is 16 bytes");
AMBERVANE_STATIC_ASSERT(sizeof(AmbervaneHost) == 136, "the host table is 17 words");
AMBERVANE_STATIC_ASSERT(offsetof(AmbervaneHost, addAsset) == 128, "addAsset is slot 16");
AMBERVANE_STATIC_ASSERT(sizeof(AmbervanePlugin) == 88, "the plugin record is 88 bytes");
AMBERVANE_STATIC_ASSERT(offsetof(AmbervanePlugin, version) == 32, "version follows the two strings");
AMBERVANE_STATIC_ASSERT(offsetof(AmbervanePlugin, inspectors) == 72, "inspectors come last");
AMBERVANE_STATIC_ASSERT(sizeof(AmbervaneCommand) == 40, "a command is 40 bytes");
AMBERVANE_STATIC_ASSERT(sizeof(AmbervaneImporter) == 40, "an importer is 40 bytes");
AMBERVANE_STATIC_ASSERT(sizeof(AmbervaneInspector) == 32, "an inspector is 32 bytes");
AMBERVANE_STATIC_ASSERT(sizeof(AmbervaneInspectorRow) == 72, "an inspector row is 72 bytes");
AMBERVANE_STATIC_ASSERT(offsetof(AmbervaneInspectorRow, kind) == 32, "kind follows id and label");
AMBERVANE_STATIC_ASSERT(offsetof(AmbervaneInspectorRow, options) == 56, "options come last");

#ifdef __cplusplus
}
#endif

#endif
