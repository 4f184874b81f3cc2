// The editor's message table: every variant of Msg, one row each, grouped by
// the family that owns it. A row is X(tag, Family, Name, DEF|EXT|QUIET,
// UNDO|NO_UNDO, F(type, field)...): DEF rows get their payload record
// generated from the row, EXT rows name a record their owner already
// declares with the same fields, and QUIET rows are DEF rows of messages
// nobody clicks (periodic ticks and the results of worker jobs). UNDO rows are the messages that may
// record an undo step: their family's classification has a case for each of
// them and for no NO_UNDO row, and a row that states neither does not
// compile (undo_class.h's Undo_Visit).
// Tags are fixed numbers (saved scripts and logs name them); code names a
// tag through its record (kTagOf<Code_Tick>), never by its number. The tag
// count is the highest tag, and msg.cpp checks at compile time that the
// tags run from 1 to it, each used once; a new message takes the next
// number. The record of the variant `Action` is Action_Msg, since the action
// enumeration it carries is called Action; its name in the tag tables is
// "Action". Include this only through msg.h.
#pragma once

// clang-format off
#define AMBERVANE_MSGS_ContextMenu(X)                                                                                   \
  X(354, ContextMenu, Context_Menu_Opened, DEF, NO_UNDO, F(Vec2, at) F(ContextTarget, target))                          \
  X(355, ContextMenu, Context_Menu_Closed, DEF, NO_UNDO)                                                                \
  X(356, ContextMenu, Node_Command, DEF, UNDO, F(NodeCommand, op))                                                      \
  X(357, ContextMenu, Add_Node_Here, DEF, NO_UNDO, F(Vec2, value))                                                      \
  X(358, ContextMenu, Paste_Here, DEF, UNDO, F(Vec2, value))                                                            \
  X(359, ContextMenu, Tab_Command, DEF, NO_UNDO, F(TabCommand, op) F(int64_t, index) F(bool, code))                     \
  X(360, ContextMenu, File_Command, DEF, NO_UNDO, F(FileCommand, op) F(std::string, path))                              \
  X(361, ContextMenu, Log_Command, DEF, NO_UNDO, F(LogCommand, op) F(bool, output) F(int64_t, line))                    \
  X(362, ContextMenu, Script_Open_External, DEF, NO_UNDO, F(std::string, file))                                         \
  X(363, ContextMenu, Asset_Add_To_Scene, DEF, NO_UNDO, F(int64_t, value))                                              \
  X(364, ContextMenu, Graph_Command, DEF, NO_UNDO, F(GraphKind, graph) F(GraphOp, op) F(int64_t, item) F(int64_t, sub)) \
  X(365, ContextMenu, Text_Copied, DEF, NO_UNDO, F(std::string, value))

// Keep notes above the #define: lines that end in a backslash are joined before comments are
// removed, so a // note between two rows would swallow every row after it. Rows need not stand in
// tag order either. Msg_TagOf reads the tag from an array built in this same row order, with 0 in
// front for the empty message: Settings_Capture_Started is the 22nd row, so its variant index is
// 22 and its tag 227. Moving a row shifts the indices and leaves the tags alone.
#define AMBERVANE_MSGS_SettingsDialog(X)                                                                    \
  X(148, SettingsDialog, Settings_Tab_Changed, DEF, NO_UNDO, F(int64_t, value))                             \
  X(149, SettingsDialog, Settings_Theme_Changed, DEF, NO_UNDO, F(std::string, value))                       \
  X(150, SettingsDialog, Settings_Value_Changed, DEF, NO_UNDO, F(SettingsField, field) F(double, value))    \
  X(151, SettingsDialog, Settings_Theme_Color_Changed, DEF, NO_UNDO, F(ThemeColor, color) F(Float4, value)) \
  X(152, SettingsDialog, Settings_Theme_Color_Reset, DEF, NO_UNDO, F(ThemeColor, value))                    \
  X(153, SettingsDialog, Settings_Theme_Preset_Chosen, DEF, NO_UNDO, F(std::string, value))                 \
  X(154, SettingsDialog, Settings_Search_Changed, DEF, NO_UNDO, F(std::string, value))                      \
  X(155, SettingsDialog, Settings_Code_Editor_Path_Changed, DEF, NO_UNDO, F(std::string, value))            \
  X(156, SettingsDialog, Settings_Code_Editor_Args_Changed, DEF, NO_UNDO, F(std::string, value))            \
  X(157, SettingsDialog, Settings_Code_Editor_Browse, DEF, NO_UNDO)                                         \
  X(158, SettingsDialog, Settings_Code_Editor_Picked, DEF, NO_UNDO,                                         \
    F(std::string, path) F(bool, cancelled) F(std::vector<std::string>, paths))                             \
  X(159, SettingsDialog, Settings_Optimized_Play_Changed, DEF, NO_UNDO, F(bool, value))                     \
  X(160, SettingsDialog, Settings_Hot_Reload_Changed, DEF, NO_UNDO, F(bool, value))                         \
  X(161, SettingsDialog, Settings_Wheel_Pans_Changed, DEF, NO_UNDO, F(bool, value))                         \
  X(162, SettingsDialog, Settings_Builtin_Editor_Changed, DEF, NO_UNDO, F(bool, value))                     \
  X(163, SettingsDialog, Settings_Auto_Close_Changed, DEF, NO_UNDO, F(bool, value))                         \
  X(164, SettingsDialog, Settings_OLS_Path_Changed, DEF, NO_UNDO, F(std::string, value))                    \
  X(165, SettingsDialog, Settings_LDtk_Path_Changed, DEF, NO_UNDO, F(std::string, value))                   \
  X(166, SettingsDialog, Settings_Aseprite_Path_Changed, DEF, NO_UNDO, F(std::string, value))               \
  X(167, SettingsDialog, Settings_Audio_Device_Changed, DEF, NO_UNDO, F(std::string, value))                \
  X(168, SettingsDialog, Settings_Odin_Path_Changed, DEF, NO_UNDO, F(std::string, value))                   \
  X(227, SettingsDialog, Settings_Capture_Started, DEF, NO_UNDO, F(Action, action) F(int64_t, slot))        \
  X(228, SettingsDialog, Settings_Key_Captured, DEF, NO_UNDO, F(orvel::Key, key) F(orvel::Modifiers, mods)) \
  X(229, SettingsDialog, Settings_Capture_Cancelled, DEF, NO_UNDO)                                          \
  X(230, SettingsDialog, Settings_Key_Cleared, DEF, NO_UNDO, F(Action, action) F(int64_t, slot))            \
  X(231, SettingsDialog, Settings_Key_Reset, DEF, NO_UNDO, F(Action, value))                                \
  X(232, SettingsDialog, Settings_Tab_Reset, DEF, NO_UNDO)                                                  \
  X(233, SettingsDialog, Settings_Applied, DEF, NO_UNDO, F(bool, close))                                    \
  X(234, SettingsDialog, Settings_Cancelled, DEF, NO_UNDO)                                                  \
  X(291, SettingsDialog, Open_Keyboard_Settings, DEF, NO_UNDO)

// Confirm_Chosen and Disk_Changed_Chosen carry the same single ConfirmChoice, yet they are
// separate records, so the answer to one question cannot be read as the answer to the other:
// Msg_Get compares the tag (48 against 376) and the family before it hands out a payload. A
// default-built Project_Trust_Chosen carries false, as every generated field starts from its
// type's {} value.
#define AMBERVANE_MSGS_Session(X)                                                                                               \
  X(48, Session, Confirm_Chosen, DEF, NO_UNDO, F(ConfirmChoice, value))                                                         \
  X(61, Session, New_Project_Name_Changed, DEF, NO_UNDO, F(std::string, value))                                                 \
  X(62, Session, New_Project_Location_Changed, DEF, NO_UNDO, F(std::string, value))                                             \
  X(63, Session, New_Project_Browse, DEF, NO_UNDO)                                                                              \
  X(64, Session, New_Project_Location_Chosen, DEF, NO_UNDO,                                                                     \
    F(std::string, path) F(bool, cancelled) F(std::vector<std::string>, paths))                                                 \
  X(65, Session, New_Project_Created, DEF, NO_UNDO)                                                                             \
  X(66, Session, New_Project_Cancelled, DEF, NO_UNDO)                                                                           \
  X(67, Session, Open_Project_Chosen, DEF, NO_UNDO, F(std::string, path) F(bool, cancelled) F(std::vector<std::string>, paths)) \
  X(68, Session, Recent_Project_Chosen, DEF, NO_UNDO, F(int64_t, value))                                                        \
  X(69, Session, Recent_Projects_Cleared, DEF, NO_UNDO)                                                                         \
  X(376, Session, Disk_Changed_Chosen, DEF, NO_UNDO, F(ConfirmChoice, value))                                                   \
  X(384, Session, Project_Trust_Chosen, DEF, NO_UNDO, F(bool, value))

// F splits its arguments at commas, and angle brackets do not protect one:
// std::vector<std::string> passes, but a type such as std::map<int, int> would need an alias
// first. The three picks share path, cancelled and paths, and cancelled starts as false, so the
// sender has to set it when a pick was given up. In Project_Archive_Extracted three strings stand
// in a row, and a positional initialiser that swaps them still compiles.
#define AMBERVANE_MSGS_ProjectArchive(X)                                                                         \
  X(70, ProjectArchive, Project_Archive_Path_Chosen, DEF, NO_UNDO,                                               \
    F(std::string, path) F(bool, cancelled) F(std::vector<std::string>, paths))                                  \
  X(71, ProjectArchive, Project_Archive_Open_Chosen, DEF, NO_UNDO,                                               \
    F(std::string, path) F(bool, cancelled) F(std::vector<std::string>, paths))                                  \
  X(72, ProjectArchive, Project_Archive_Destination_Chosen, DEF, NO_UNDO,                                        \
    F(std::string, path) F(bool, cancelled) F(std::vector<std::string>, paths))                                  \
  X(73, ProjectArchive, Project_Archive_Written, DEF, NO_UNDO, F(std::string, archive) F(ArchiveResult, result)) \
  X(74, ProjectArchive, Project_Archive_Extracted, DEF, NO_UNDO,                                                 \
    F(std::string, archive) F(std::string, root) F(std::string, problem) F(int64_t, files))

// Git_Identity_Changed holds the highest tag, so kMsgTagCount is 385, kIndex has 386 entries (0
// stays unused) and the next new message takes 386. The maximum is taken over the rows of all
// families, so the place of the highest tag does not matter. Deleting a row with a lower tag
// leaves a hole: buildIndex finds a -1 there, clears valid, and the static_assert stops the build.
#define AMBERVANE_MSGS_Git(X)                                                                                               \
  X(173, Git, Git_Refresh_Requested, DEF, NO_UNDO, F(bool, watch))                                                          \
  X(174, Git, Git_Snapshot_Read, QUIET, NO_UNDO, F(GitSnapshotRef, snapshot))                                               \
  X(175, Git, Git_Op_Requested, DEF, NO_UNDO, F(GitOp, op) F(std::string, arg))                                             \
  X(176, Git, Git_Op_Finished, QUIET, NO_UNDO, F(GitOp, op) F(bool, ok) F(std::string, output))                             \
  X(177, Git, Git_Message_Changed, DEF, NO_UNDO, F(std::string, value))                                                     \
  X(178, Git, Git_Diff_Requested, DEF, NO_UNDO, F(std::string, value))                                                      \
  X(179, Git, Git_Diff_Read, DEF, NO_UNDO, F(std::string, path) F(std::string, text))                                       \
  X(180, Git, Git_Discard_Asked, DEF, NO_UNDO, F(std::string, value))                                                       \
  X(181, Git, Git_New_Branch_Changed, DEF, NO_UNDO, F(std::string, value))                                                  \
  X(182, Git, Git_Remote_URL_Changed, DEF, NO_UNDO, F(std::string, value))                                                  \
  X(377, Git, Git_Switch_Asked, DEF, NO_UNDO, F(std::string, value))                                                        \
  X(385, Git, Git_Identity_Changed, DEF, NO_UNDO, F(std::string, name) F(std::string, email) F(bool, global) F(bool, open))

// The Family column has to repeat the macro's suffix. The variant is put together from the rows of
// this list, while MsgTraits takes the family from the column; if the two disagreed, tagOps would
// ask another family's variant to hold this record, which does not compile. The two UNDO rows (183
// and 222) need cases in the family's classification, the two open requests must have none.
#define AMBERVANE_MSGS_LDtkEdit(X)                                                           \
  X(183, LDtkEdit, LDtk_Setting_Changed, DEF, UNDO,                                          \
    F(LDtkSettingField, field) F(std::string, text) F(bool, flag) F(std::string, name))      \
  X(222, LDtkEdit, LDtk_Level_Picked, DEF, UNDO, F(std::string, file) F(std::string, level)) \
  X(223, LDtkEdit, LDtk_Open_Requested, DEF, NO_UNDO)                                        \
  X(224, LDtkEdit, LDtk_Asset_Open_Requested, DEF, NO_UNDO, F(int64_t, value))

// The family row gives UNDO_NODE as the widest state a step of this family may cover, and
// Aseprite_Layer_Toggled is the one row that needs it. A new UNDO row that changes more than a
// node means widening that family row too, not only adding a case to the classification.
// Aseprite_Asset_Open_Requested stays outside undo altogether.
#define AMBERVANE_MSGS_AsepriteEdit(X)                                                      \
  X(225, AsepriteEdit, Aseprite_Asset_Open_Requested, DEF, NO_UNDO, F(int64_t, value))      \
  X(226, AsepriteEdit, Aseprite_Layer_Toggled, DEF, UNDO, F(std::string, name) F(bool, on))

// One record serves every setting: `field` says which one is meant, and the value travels in text,
// value or flag. The members a sender leaves out arrive as "", 0 and false, which look the same as
// a chosen empty text, zero or false. A reader therefore has to decide by `field` which member to
// read, never by testing which of them is set.
#define AMBERVANE_MSGS_TileMapEdit(X)                                                  \
  X(184, TileMapEdit, TileMap_Setting_Changed, DEF, UNDO,                              \
    F(TileMapSettingField, field) F(std::string, text) F(double, value) F(bool, flag))

// Tile_Brush is the stroke itself, one message per phase with its world position, and is not to be
// confused with Tile_Brush_Chosen, which only carries a choice. That choice is a uint32_t where
// the other numeric choices are int64_t, so brace-initialising it from an int64_t variable is a
// narrowing conversion and does not compile. The stroke and the two layer edits (185, 192, 193)
// are the rows that may record undo; choosing a tool, brush, layer, terrain or tileset may not.
#define AMBERVANE_MSGS_TilePaint(X)                                                                \
  X(185, TilePaint, Tile_Brush, DEF, UNDO, F(Vec2, world) F(TileBrushPhase, phase) F(bool, erase)) \
  X(186, TilePaint, Tile_Tool_Chosen, DEF, NO_UNDO, F(TilePaintTool, value))                       \
  X(187, TilePaint, Tile_Brush_Chosen, DEF, NO_UNDO, F(uint32_t, value))                           \
  X(188, TilePaint, Tile_Layer_Chosen, DEF, NO_UNDO, F(std::string, value))                        \
  X(189, TilePaint, Tile_Terrain_Chosen, DEF, NO_UNDO, F(std::string, value))                      \
  X(190, TilePaint, Tile_Tileset_Chosen, DEF, NO_UNDO, F(int64_t, value))                          \
  X(191, TilePaint, Tile_Brush_Turned, DEF, NO_UNDO, F(int64_t, value))                            \
  X(192, TilePaint, Tile_Layer_Added, DEF, UNDO)                                                   \
  X(193, TilePaint, Tile_Layer_Reverted, DEF, UNDO)

// Timeline_View is an UNDO row, unlike Dialogue_View and SM_View, so the classification must have
// a case for it and decide there which operations deserve a step. Its index and other are both
// int64_t and both start at 0, so a swapped pair in an initialiser goes unnoticed by the compiler.
// The tick and its request are QUIET: Msg_TagQuiet gives true for 220 and 221 and false for the
// other three.
#define AMBERVANE_MSGS_Timeline(X)                                                                   \
  X(194, Timeline, Timeline_Changed, DEF, UNDO,                                                      \
    F(TimelineOp, op) F(std::string, text) F(std::string, path) F(float, number) F(bool, flag))      \
  X(219, Timeline, Timeline_View, DEF, UNDO,                                                         \
    F(TimelineViewOp, op) F(std::string, text) F(float, number) F(int64_t, index) F(int64_t, other)) \
  X(220, Timeline, Timeline_Tick, QUIET, NO_UNDO)                                                    \
  X(221, Timeline, Timeline_Tick_Requested, QUIET, NO_UNDO)                                          \
  X(366, Timeline, Timeline_Key_Here, DEF, UNDO, F(float, value))

// A family of one record still follows the rules of Msg_Visit. The visitor needs a case that takes
// UI_Setting_Changed by its type; a bare generic lambda would also accept MsgNoRecord and is
// refused by the catch-all check. The variant has two alternatives even here, index 0 for the
// empty message and index 1 for this record, so an empty family message yields R().
#define AMBERVANE_MSGS_UIEdit(X)                                                                                       \
  X(195, UIEdit, UI_Setting_Changed, DEF, UNDO, F(UIField, field) F(double, value) F(std::string, text) F(bool, flag))

// Scene_Lighting_Changed sends the lighting flag, the ambient colour and bodyShadows together.
// There is no mark for "leave as it is": a sender that wants to change just the colour must fill
// in the present lighting and bodyShadows as well, or they arrive as false. In
// Light_Setting_Changed the number is a float, while UI_Setting_Changed has a double, so a double
// variable in its braces is a narrowing error until it is cast.
#define AMBERVANE_MSGS_LightEdit(X)                                             \
  X(196, LightEdit, Light_Setting_Changed, DEF, UNDO,                           \
    F(LightField, field) F(float, value) F(std::string, text) F(bool, flag))    \
  X(209, LightEdit, Scene_Lighting_Changed, DEF, UNDO,                          \
    F(int64_t, scene) F(bool, lighting) F(Color, ambient) F(bool, bodyShadows))

// The records are plain aggregates, so they can be filled with designated initialisers, which name
// the members and may skip some, as in {.field = f, .index = 2}. The names must then follow the
// order of this row; writing index before field does not compile in C++. With five members this is
// easier to check than a positional list, where flag and index have to be reached through value
// and text.
#define AMBERVANE_MSGS_TouchEdit(X)                                                            \
  X(197, TouchEdit, Touch_Setting_Changed, DEF, UNDO,                                          \
    F(TouchField, field) F(float, value) F(std::string, text) F(bool, flag) F(int64_t, index))

// The records of all families are declared in one namespace, so a name used here cannot be used
// again in another family: it would define the struct twice. Take care with the near names:
// Node_Script_Changed (77) and Script_Open_File (79) belong to Scripts and reach that family's
// update, not this one. Here a script is added and opened by a string but removed by a number.
#define AMBERVANE_MSGS_NodeScripts(X)                                        \
  X(241, NodeScripts, Node_Script_Added, DEF, UNDO, F(std::string, value))   \
  X(242, NodeScripts, Node_Script_Removed, DEF, UNDO, F(int64_t, value))     \
  X(243, NodeScripts, Node_Script_Open, DEF, NO_UNDO, F(std::string, value))

// Audio_Convert_Requested and Font_MSDF_Make_Requested each carry one number; the matching results
// are QUIET and bring their own copies of the strings, because a worker's message outlives the
// frame that asked for it. Audio_Converted returns an index beside its source path, whereas
// Font_MSDF_Made has strings only, so its reader has no index to go by. The list of assets may
// have changed by the time a result arrives, so an index in it needs checking before use.
#define AMBERVANE_MSGS_AssetImport(X)                                                                                    \
  X(244, AssetImport, Asset_Filter_Changed, DEF, NO_UNDO, F(int64_t, index) F(ambervane::TextureFilter, filter))         \
  X(245, AssetImport, Asset_MSDF_Changed, DEF, NO_UNDO, F(int64_t, index) F(bool, on))                                   \
  X(246, AssetImport, Font_MSDF_Make_Requested, DEF, NO_UNDO, F(int64_t, value))                                         \
  X(247, AssetImport, Audio_Convert_Requested, DEF, NO_UNDO, F(int64_t, value))                                          \
  X(248, AssetImport, Audio_Converted, QUIET, NO_UNDO,                                                                   \
    F(int64_t, index) F(std::string, source) F(std::string, output) F(std::string, problem))                             \
  X(372, AssetImport, Font_MSDF_Made, QUIET, NO_UNDO, F(std::string, path) F(std::string, font) F(std::string, problem))

// Atlas_Packed keeps its AtlasData by value. kMsgBodyBytes is the size of the largest record of
// the whole table plus one alignment unit, so a member added to a big record here can enlarge
// every Msg, even an empty one. Moving a Msg also runs the copy constructor of its variant, so the
// packed data is copied at each hand-over. `serial` travels with the result, which lets a reader
// tell one request's answer from another's.
#define AMBERVANE_MSGS_AtlasEdit(X)                                                          \
  X(249, AtlasEdit, Atlas_Created, DEF, NO_UNDO)                                             \
  X(250, AtlasEdit, Atlas_Image_Added, DEF, NO_UNDO, F(std::string, value))                  \
  X(251, AtlasEdit, Atlas_Image_Removed, DEF, NO_UNDO, F(int64_t, value))                    \
  X(252, AtlasEdit, Atlas_Padding_Changed, DEF, NO_UNDO, F(int64_t, value))                  \
  X(253, AtlasEdit, Atlas_Filter_Changed, DEF, NO_UNDO, F(ambervane::TextureFilter, value))  \
  X(254, AtlasEdit, Atlas_Pack_Requested, DEF, NO_UNDO)                                      \
  X(382, AtlasEdit, Atlas_Packed, QUIET, NO_UNDO, F(int64_t, serial) F(std::string, problem) \
    F(bool, written) F(ambervane::AtlasData, data))

// Three of the four rows have no fields. Their generated structs are empty, made as Mesh_Bound{},
// and still count as records of their own with a tag, a variant index and a case in the update. As
// they carry nothing, whatever they act on has to come from the editor's state at the time they
// are applied, not from the time they were sent. All four rows say UNDO, so the classification
// covers the whole family.
#define AMBERVANE_MSGS_SkeletonEdit(X)                                          \
  X(255, SkeletonEdit, Skeleton_Setting_Changed, DEF, UNDO,                     \
    F(SkeletonField, field) F(float, value) F(std::string, text) F(bool, flag)) \
  X(256, SkeletonEdit, Skeleton_Bone_Added, DEF, UNDO)                          \
  X(257, SkeletonEdit, Mesh_Made, DEF, UNDO)                                    \
  X(258, SkeletonEdit, Mesh_Bound, DEF, UNDO)

// Dialogue_Changed is the widest of these records, with eight members and one `op` that says what
// is meant. Append a new member at the end: put between step and option, which are both int64_t,
// it would shift later values in positional initialisers, and some of those would still compile.
// Dialogue_View and Dialogue_Created are NO_UNDO, so edits to the dialogue must go through tag 259
// to be undoable.
#define AMBERVANE_MSGS_DialogueEdit(X)                                                                                          \
  X(259, DialogueEdit, Dialogue_Changed, DEF, UNDO,                                                                             \
    F(DialogueOp, op) F(int64_t, step) F(int64_t, option) F(DialogueField, field) F(DialogueStepKind, kind)                     \
        F(std::string, text) F(Vec2, position) F(int64_t, delta))                                                               \
  X(260, DialogueEdit, Dialogue_View, DEF, NO_UNDO, F(DialogueViewOp, op) F(int64_t, index) F(std::string, path) F(Vec2, grab)) \
  X(261, DialogueEdit, Dialogue_Created, DEF, NO_UNDO)

// Plugin_Row_Changed names its target with three int64_t in the order plugin, inspector, node,
// then two strings, id and value. The compiler cannot catch a swap within either group, so check
// the order at each place that builds one. The two UNDO rows (264 and 265) are those that run or
// feed a plugin, and the family's undo range is the whole project; the tick, the rebuild, the
// new-plugin and the trust messages record nothing.
#define AMBERVANE_MSGS_Plugins(X)                                                                       \
  X(263, Plugins, Plugins_Tick, QUIET, NO_UNDO)                                                         \
  X(264, Plugins, Plugin_Command_Run, DEF, UNDO, F(int64_t, plugin) F(int64_t, command))                \
  X(265, Plugins, Plugin_Row_Changed, DEF, UNDO,                                                        \
    F(int64_t, plugin) F(int64_t, inspector) F(int64_t, node) F(std::string, id) F(std::string, value)) \
  X(266, Plugins, Plugin_New_Requested, DEF, NO_UNDO)                                                   \
  X(267, Plugins, Plugins_Rebuild_Requested, DEF, NO_UNDO)                                              \
  X(375, Plugins, Plugins_Trust_Granted, DEF, NO_UNDO)

// Tag 262 follows the dialogue editor's 259 to 261 but belongs to this family: Msg_TagFamily(262)
// looks up the row and returns DialogueBoxEdit. Neighbouring numbers say nothing about the family.
// The undo range differs as well, a node here against the whole project for DialogueEdit, so a
// setting moved between the two would also change how much its step may cover.
#define AMBERVANE_MSGS_DialogueBoxEdit(X)                                          \
  X(262, DialogueBoxEdit, DialogueBox_Setting_Changed, DEF, UNDO,                  \
    F(DialogueBoxField, field) F(float, value) F(std::string, text) F(bool, flag))

// The number of a family comes from its place in AMBERVANE_MSG_FAMILIES, not from the order of
// these lists. LineEdit is the 21st row there, so MsgFamily::LineEdit is 21, and the same number
// picks its entry in kFamilyNames and kBodyOps, whose entry 0 stands for the empty message. Moving
// this macro changes nothing; moving its family row renumbers it and the families between, so a
// stored family number would not stay valid, whereas a tag would.
#define AMBERVANE_MSGS_LineEdit(X)                                                                                          \
  X(198, LineEdit, Line_Setting_Changed, DEF, UNDO, F(LineField, field) F(float, value) F(std::string, text) F(bool, flag))

// All three rows may record a step, Shader_New_Requested included, although the update of this
// family also returns a command. Parameter values travel as text whatever their type, so the
// receiver has to parse them and to deal with text that does not parse. In
// Node_Shader_Param_Changed the name comes before the value; both are strings, and a swap
// compiles.
#define AMBERVANE_MSGS_ShaderEdit(X)                                                                   \
  X(199, ShaderEdit, Node_Shader_Changed, DEF, UNDO, F(std::string, value))                            \
  X(200, ShaderEdit, Node_Shader_Param_Changed, DEF, UNDO, F(std::string, name) F(std::string, value)) \
  X(201, ShaderEdit, Shader_New_Requested, DEF, UNDO, F(bool, forSelected))

// A new navigation setting that fits a number or a flag needs only another NavField value, with no
// new tag. A new message costs more: the next free tag, a case in the family's update and, if it
// says UNDO, one in the classification. Since the update is declared NO_CMD, a message that has to
// start a command would also mean changing the family row to CMD and the update's return type with
// it.
#define AMBERVANE_MSGS_NavEdit(X)                                                                    \
  X(202, NavEdit, Nav_Setting_Changed, DEF, UNDO, F(NavField, field) F(double, value) F(bool, flag))

// The rows stand in the order 21, 133, 76, 206, which is allowed, since kIndex finds a row by its
// tag and not by its position. The play and export ticks are QUIET, the rest count as messages
// somebody causes. The family is UNDO_NONE and has no UNDO row; the first one added would need the
// family row widened and a classification written beside the update.
#define AMBERVANE_MSGS_Live(X)                                                                \
  X(21, Live, Play_Tick, QUIET, NO_UNDO)                                                      \
  X(133, Live, Export_Tick, QUIET, NO_UNDO)                                                   \
  X(76, Live, Scripts_Auto_Build, DEF, NO_UNDO)                                               \
  X(206, Live, Live_Command, DEF, NO_UNDO, F(std::string, value))                             \
  X(207, Live, Live_Selected, DEF, NO_UNDO, F(std::string, value))                            \
  X(208, Live, Live_Property_Edited, DEF, NO_UNDO, F(std::string, name) F(std::string, text))

// Tag 204 between these two belongs to CameraTools. SM_Changed carries the edits to be undone,
// SM_View the changes of view that must not leave a step, so a new operation has to be put under
// the right `op` type: an edit added to SMViewOp would never reach the undo classification.
// `index` starts at 0, so a sender that forgets it addresses item 0 rather than nothing.
#define AMBERVANE_MSGS_States(X)                                                                         \
  X(203, States, SM_Changed, DEF, UNDO,                                                                  \
    F(SMOp, op) F(int64_t, index) F(std::string, text) F(float, number) F(bool, flag) F(Vec2, position)) \
  X(205, States, SM_View, DEF, NO_UNDO, F(SMViewOp, op) F(int64_t, index) F(Vec2, grab))

// The member order here is field, value, flag, text, whereas Line_Setting_Changed and
// Light_Setting_Changed have text before flag. An initialiser copied from one of those puts the
// string where the bool is expected, so name the members or check the order when reusing code
// between the setting families.
#define AMBERVANE_MSGS_CameraTools(X)                                             \
  X(204, CameraTools, Camera_Tool_Changed, DEF, UNDO,                             \
    F(CameraToolField, field) F(float, value) F(bool, flag) F(std::string, text))

// These two names begin with Project_Settings_, and their tags lie between 101 and 104 of the
// ProjectSettings list, yet the rows say SceneFlowEdit. The message is therefore built in this
// family's variant and visited by this family's update, and a case for it in the ProjectSettings
// update would never be reached. Neither row records undo, and the family is UNDO_NONE to match.
#define AMBERVANE_MSGS_SceneFlowEdit(X)                                                        \
  X(102, SceneFlowEdit, Project_Settings_Transition_Changed, DEF, NO_UNDO,                     \
    F(TransitionField, field) F(std::string, text) F(double, value))                           \
  X(103, SceneFlowEdit, Project_Settings_Loading_Changed, DEF, NO_UNDO, F(std::string, value))

// Theme_Field_Changed names its field with a string rather than an enumeration value, so a
// misspelt name compiles and must be handled when the message is applied. The value is text too
// and has to be parsed there. All four rows are UNDO with the project as the widest range, which
// leaves room for Theme_Project_Set as well as for changes to a single node.
#define AMBERVANE_MSGS_ThemeEdit(X)                                                             \
  X(210, ThemeEdit, Theme_Field_Changed, DEF, UNDO, F(std::string, field) F(std::string, text)) \
  X(211, ThemeEdit, Theme_Font_Changed, DEF, UNDO, F(std::string, value))                       \
  X(212, ThemeEdit, Theme_Created, DEF, UNDO, F(bool, forSelected))                             \
  X(213, ThemeEdit, Theme_Project_Set, DEF, UNDO, F(bool, value))

// Material_Field_Changed has no text member, so a material property that is not a float needs
// either a new member at the end of the row or a message of its own. Material_Created, like
// Theme_Created, has the bool forSelected, which is false unless the sender sets it;
// Material_Created{} and Material_Created{true} are thus different requests under the same tag.
#define AMBERVANE_MSGS_MaterialEdit(X)                                                             \
  X(214, MaterialEdit, Material_Field_Changed, DEF, UNDO, F(MaterialField, field) F(float, value)) \
  X(215, MaterialEdit, Material_Created, DEF, UNDO, F(bool, forSelected))

// Only Collision_Traced may record a step. The numbers and the sprite chosen beforehand are
// NO_UNDO, so trying out values leaves no trail of steps and the result is undone as one change.
// Collision_Traced has no fields: the settings must already be in the state when it is applied, so
// messages 216 and 217 have to be sent before it, not after.
#define AMBERVANE_MSGS_TraceEdit(X)                                                             \
  X(216, TraceEdit, Trace_Setting_Changed, DEF, NO_UNDO, F(TraceNumber, field) F(float, value)) \
  X(217, TraceEdit, Trace_Sprite_Chosen, DEF, NO_UNDO, F(int64_t, value))                       \
  X(218, TraceEdit, Collision_Traced, DEF, UNDO)

// Nearly every row is NO_UNDO: the single edits of the settings record nothing, and
// Project_Settings_Applied is the point where a step may be made. Export_Target_Run (130) is the
// other UNDO row. Marking one edit UNDO would demand a case in the classification and could split
// one Apply into several steps. With 46 rows this is the longest list, and its update needs a case
// for each; MsgOneOf lets rows of like shape share one.
#define AMBERVANE_MSGS_ProjectSettings(X)                                                                                   \
  X(92, ProjectSettings, Project_Settings_Name_Changed, DEF, NO_UNDO, F(std::string, value))                                \
  X(93, ProjectSettings, Project_Settings_Scale_Changed, DEF, NO_UNDO, F(std::string, value))                               \
  X(94, ProjectSettings, Project_Settings_Renderer_Changed, DEF, NO_UNDO, F(ambervane::RenderBackend, value))               \
  X(95, ProjectSettings, Project_Settings_Texture_Filter_Changed, DEF, NO_UNDO, F(ambervane::TextureFilter, value))         \
  X(96, ProjectSettings, Project_Settings_Background_Changed, DEF, NO_UNDO, F(Float4, value))                               \
  X(97, ProjectSettings, Project_Settings_Start_Changed, DEF, NO_UNDO, F(std::string, value))                               \
  X(98, ProjectSettings, Project_Settings_Locale_Changed, DEF, NO_UNDO, F(std::string, value))                              \
  X(99, ProjectSettings, Project_Settings_Icon_Changed, DEF, NO_UNDO, F(std::string, value))                                \
  X(100, ProjectSettings, Project_Settings_Size_Changed, DEF, NO_UNDO, F(int64_t, axis) F(double, value))                   \
  X(101, ProjectSettings, Project_Settings_Applied, DEF, UNDO, F(bool, reopen))                                             \
  X(104, ProjectSettings, Project_Settings_Cancelled, DEF, NO_UNDO)                                                         \
  X(292, ProjectSettings, Open_Grid_Settings, DEF, NO_UNDO)                                                                 \
  X(105, ProjectSettings, Project_Settings_Physics_Changed, DEF, NO_UNDO, F(PhysicsTarget, field) F(double, value))         \
  X(106, ProjectSettings, Project_Settings_Physics_Debug_Changed, DEF, NO_UNDO, F(bool, value))                             \
  X(107, ProjectSettings, Project_Settings_Physics_Smoothing_Changed, DEF, NO_UNDO, F(bool, value))                         \
  X(108, ProjectSettings, Project_Settings_Window_Changed, DEF, NO_UNDO, F(WindowField, field) F(bool, value))              \
  X(109, ProjectSettings, Project_Settings_Grid_Changed, DEF, NO_UNDO, F(GridTarget, field) F(double, value))               \
  X(110, ProjectSettings, Project_Settings_Audio_Changed, DEF, NO_UNDO, F(bool, channels) F(int64_t, value))                \
  X(117, ProjectSettings, Global_Added, DEF, NO_UNDO, F(std::string, value))                                                \
  X(118, ProjectSettings, Global_Removed, DEF, NO_UNDO, F(int64_t, value))                                                  \
  X(119, ProjectSettings, Global_Selected, DEF, NO_UNDO, F(int64_t, value))                                                 \
  X(120, ProjectSettings, Global_Moved, DEF, NO_UNDO, F(int64_t, index) F(int64_t, delta))                                  \
  X(121, ProjectSettings, Project_Settings_Tab_Changed, DEF, NO_UNDO, F(ProjectSettingsTab, value))                         \
  X(122, ProjectSettings, Steam_Setting_Changed, DEF, NO_UNDO,                                                              \
    F(SteamField, field) F(int64_t, index) F(std::string, text) F(bool, flag))                                              \
  X(123, ProjectSettings, Steam_Achievement_Added, DEF, NO_UNDO)                                                            \
  X(124, ProjectSettings, Steam_Achievement_Removed, DEF, NO_UNDO, F(int64_t, value))                                       \
  X(125, ProjectSettings, Players_Setting_Changed, DEF, NO_UNDO, F(PlayersField, field) F(std::string, text) F(bool, flag)) \
  X(126, ProjectSettings, Export_Target_Selected, DEF, NO_UNDO, F(ExportTarget, value))                                     \
  X(127, ProjectSettings, Export_Target_Enabled, DEF, NO_UNDO, F(ExportTarget, target) F(bool, value))                      \
  X(128, ProjectSettings, Export_Text_Changed, DEF, NO_UNDO,                                                                \
    F(ExportTarget, target) F(ExportField, field) F(std::string, text))                                                     \
  X(129, ProjectSettings, Export_Flag_Changed, DEF, NO_UNDO, F(ExportTarget, target) F(ExportField, field) F(bool, value))  \
  X(130, ProjectSettings, Export_Target_Run, DEF, UNDO, F(ExportTarget, value))                                             \
  X(131, ProjectSettings, Export_Cancel_Requested, DEF, NO_UNDO)                                                            \
  X(316, ProjectSettings, Input_New_Name_Changed, DEF, NO_UNDO, F(std::string, value))                                      \
  X(317, ProjectSettings, Input_Action_Added, DEF, NO_UNDO)                                                                 \
  X(318, ProjectSettings, Input_Defaults_Added, DEF, NO_UNDO)                                                               \
  X(319, ProjectSettings, Input_Action_Selected, DEF, NO_UNDO, F(int64_t, value))                                           \
  X(320, ProjectSettings, Input_Action_Removed, DEF, NO_UNDO, F(int64_t, value))                                            \
  X(321, ProjectSettings, Input_Action_Moved, DEF, NO_UNDO, F(int64_t, index) F(int64_t, delta))                            \
  X(322, ProjectSettings, Input_Action_Renamed, DEF, NO_UNDO, F(std::string, value))                                        \
  X(323, ProjectSettings, Input_Deadzone_Changed, DEF, NO_UNDO, F(float, value))                                            \
  X(324, ProjectSettings, Input_Binding_Added, DEF, NO_UNDO, F(ambervane::InputBinding, binding))                           \
  X(325, ProjectSettings, Input_Binding_Removed, DEF, NO_UNDO, F(int64_t, value))                                           \
  X(326, ProjectSettings, Input_Capture_Started, DEF, NO_UNDO, F(orvel::Modifiers, value))                                  \
  X(327, ProjectSettings, Input_Capture_Cancelled, DEF, NO_UNDO)                                                            \
  X(328, ProjectSettings, Input_Device_Changed, DEF, NO_UNDO, F(int64_t, value))

// EXT rows generate no struct: AMBERVANE_MSG_DEF_EXT expands to nothing, so the records must
// already be declared by a header that msg.h includes before it expands the table. The F(...)
// parts of these rows are never expanded into members, so editing one here changes no code; change
// the owner's struct and then bring the row into line. Tags, traits and body size work as for DEF
// rows, with sizeof taken from the owner's record.
#define AMBERVANE_MSGS_SceneSettings(X)                                                                          \
  X(1, SceneSettings, Scene_Screen_Layer_Toggled, EXT, UNDO, F(int64_t, scene) F(ambervane::RenderLayer, layer)) \
  X(2, SceneSettings, Scene_Background_Changed, EXT, UNDO,                                                       \
    F(int64_t, scene) F(bool, on) F(Color, color) F(bool, fromProject))                                          \
  X(3, SceneSettings, Scene_Gravity_Toggled, EXT, UNDO, F(int64_t, scene) F(bool, on))                           \
  X(4, SceneSettings, Scene_Gravity_Changed, EXT, UNDO, F(int64_t, scene) F(int64_t, axis) F(double, value))

// Anim_Tick_Requested and Anim_Tick are two messages, both QUIET, both without fields, and neither
// may record undo, so playback leaves no steps. Twelve of the 18 rows are UNDO. Anim_Set_New is
// NO_UNDO while Anim_Set_From_Node is UNDO, so do not take one as the pattern for the other.
// Anim_Name_Typed carries the Widget_ID beside the text, so the receiver knows which widget the
// typing came from.
#define AMBERVANE_MSGS_AnimEdit(X)                                                      \
  X(329, AnimEdit, Anim_Selected, DEF, NO_UNDO, F(int64_t, value))                      \
  X(330, AnimEdit, Anim_Sheet_Texture_Changed, DEF, UNDO, F(std::string, value))        \
  X(331, AnimEdit, Anim_Asset_Shown, DEF, NO_UNDO, F(std::string, value))               \
  X(332, AnimEdit, Anim_Set_From_Node, DEF, UNDO)                                       \
  X(333, AnimEdit, Anim_Set_New, DEF, NO_UNDO)                                          \
  X(334, AnimEdit, Anim_Added, DEF, UNDO)                                               \
  X(335, AnimEdit, Anim_Duplicated, DEF, UNDO)                                          \
  X(336, AnimEdit, Anim_Removed, DEF, UNDO)                                             \
  X(337, AnimEdit, Anim_Moved, DEF, UNDO, F(int64_t, value))                            \
  X(338, AnimEdit, Anim_Name_Typed, DEF, UNDO, F(Widget_ID, id) F(std::string, text))   \
  X(339, AnimEdit, Anim_Field_Changed, DEF, UNDO, F(AnimField, field) F(double, value)) \
  X(340, AnimEdit, Anim_Loop_Changed, DEF, UNDO, F(bool, value))                        \
  X(341, AnimEdit, Anim_Mode_Changed, DEF, UNDO, F(std::string, value))                 \
  X(342, AnimEdit, Anim_Autoplay_Set, DEF, UNDO)                                        \
  X(343, AnimEdit, Anim_Frame_Clicked, DEF, UNDO, F(int64_t, frame) F(bool, end))       \
  X(344, AnimEdit, Anim_Playback_Toggled, DEF, NO_UNDO)                                 \
  X(345, AnimEdit, Anim_Tick, QUIET, NO_UNDO)                                           \
  X(346, AnimEdit, Anim_Tick_Requested, QUIET, NO_UNDO)

// Code_Tick_Requested carries a float, seconds, which is 0 if the sender leaves it out; Code_Tick
// itself has no fields. In Code_Open_Requested line and character are both int64_t, so only their
// order keeps them apart, and both default to 0. No row is UNDO, so an edit made through these
// messages never becomes a step of the editor's undo history.
#define AMBERVANE_MSGS_CodeTabs(X)                                                                                              \
  X(49, CodeTabs, Code_Tab_Selected, DEF, NO_UNDO, F(int64_t, value))                                                           \
  X(50, CodeTabs, Code_Tab_Close_Requested, DEF, NO_UNDO, F(int64_t, value))                                                    \
  X(51, CodeTabs, Code_Close_Chosen, DEF, NO_UNDO, F(ConfirmChoice, value))                                                     \
  X(52, CodeTabs, Code_Open_Requested, DEF, NO_UNDO, F(std::string, path) F(int64_t, line) F(int64_t, character))               \
  X(53, CodeTabs, Code_Save_Requested, DEF, NO_UNDO)                                                                            \
  X(54, CodeTabs, Code_Tick_Requested, QUIET, NO_UNDO, F(float, seconds))                                                       \
  X(55, CodeTabs, Code_Reloaded, DEF, NO_UNDO, F(std::string, path))                                                            \
  X(56, CodeTabs, Code_Disk_Chosen, DEF, NO_UNDO, F(bool, value))                                                               \
  X(57, CodeTabs, Code_Dialog_Requested, DEF, NO_UNDO, F(CodeDialog, value))                                                    \
  X(58, CodeTabs, Code_Dialog_Picked, DEF, NO_UNDO, F(std::string, path) F(bool, cancelled) F(std::vector<std::string>, paths)) \
  X(59, CodeTabs, Code_Tick, QUIET, NO_UNDO)                                                                                    \
  X(60, CodeTabs, Code_Focused, DEF, NO_UNDO)

// Bus_Removed and Bus_Mute_Toggled call their bus `value`, the other three that name a bus call it
// `index`. A case shared through MsgOneOf is compiled for each record it takes, so it can only
// read a member that all of them have under the same name; mixing Bus_Pan_Changed with Bus_Removed
// fails on x.index. All six rows are UNDO with project-wide range.
#define AMBERVANE_MSGS_Mixer(X)                                                   \
  X(298, Mixer, Bus_Added, DEF, UNDO)                                             \
  X(299, Mixer, Bus_Removed, DEF, UNDO, F(int64_t, value))                        \
  X(300, Mixer, Bus_Renamed, DEF, UNDO, F(int64_t, index) F(std::string, name))   \
  X(301, Mixer, Bus_Volume_Changed, DEF, UNDO, F(int64_t, index) F(float, value)) \
  X(302, Mixer, Bus_Pan_Changed, DEF, UNDO, F(int64_t, index) F(float, value))    \
  X(303, Mixer, Bus_Mute_Toggled, DEF, UNDO, F(int64_t, value))

// An effect is found by two numbers, the bus first and the index within it second; both are
// int64_t, so Bus_Effect_Removed{index, bus} compiles and would address another effect.
// Bus_Effect_Moved adds a third of the same type, delta, a distance and not a target position.
// Opening the effects is the one row that is NO_UNDO.
#define AMBERVANE_MSGS_BusEffects(X)                                                                   \
  X(304, BusEffects, Bus_Effects_Opened, DEF, NO_UNDO, F(int64_t, value))                              \
  X(305, BusEffects, Bus_Effect_Added, DEF, UNDO, F(int64_t, bus) F(ambervane::AudioEffectKind, kind)) \
  X(306, BusEffects, Bus_Effect_Removed, DEF, UNDO, F(int64_t, bus) F(int64_t, index))                 \
  X(307, BusEffects, Bus_Effect_Moved, DEF, UNDO, F(int64_t, bus) F(int64_t, index) F(int64_t, delta)) \
  X(308, BusEffects, Bus_Effect_Changed, DEF, UNDO,                                                    \
    F(int64_t, bus) F(int64_t, index) F(BusEffectField, field) F(float, value) F(bool, flag))

// The range of undo here is a node, although the neighbouring Mixer and BusEffects families reach
// the whole project, so a change to the buses must not be slipped into this update: its step would
// not cover them. Music_Layer_Changed uses `field` to choose between text and value; the other
// member stays at "" or 0 and carries no meaning.
#define AMBERVANE_MSGS_MusicLayers(X)                                                 \
  X(309, MusicLayers, Music_Layer_Added, DEF, UNDO)                                   \
  X(310, MusicLayers, Music_Layer_Removed, DEF, UNDO, F(int64_t, value))              \
  X(311, MusicLayers, Music_Layer_Changed, DEF, UNDO,                                 \
    F(int64_t, index) F(MusicLayerField, field) F(std::string, text) F(float, value))

// Action_Msg is named so because its field type already owns the name Action. variantName strips
// the suffix: the name has 10 characters, the suffix "_Msg" 4, and the first 6 give "Action". So
// Msg_TagName(20) is "Action" and Msg_TagFromName("Action") is 20, while
// Msg_TagFromName("Action_Msg") finds nothing and gives 0. Only tags 20 and 89 may record undo.
// The resize and measure messages are layout changes and leave no step.
#define AMBERVANE_MSGS_Workspace(X)                                                                         \
  X(5, Workspace, Script_Usage_Clicked, DEF, NO_UNDO, F(int64_t, scene) F(int64_t, node))                   \
  X(20, Workspace, Action_Msg, DEF, UNDO, F(Action, value))                                                 \
  X(35, Workspace, Browser_Tree_Resized, DEF, NO_UNDO, F(float, value))                                     \
  X(75, Workspace, Quit_Without_Asking, DEF, NO_UNDO)                                                       \
  X(89, Workspace, Scene_Action, DEF, UNDO, F(SceneOp, op) F(int64_t, scene))                               \
  X(132, Workspace, Export_Requested, DEF, NO_UNDO, F(ExportTargetSet, value))                              \
  X(380, Workspace, Export_File_Step_Done, QUIET, NO_UNDO, F(int64_t, serial) F(std::string, error)         \
    F(std::vector<std::string>, lines))                                                                     \
  X(140, Workspace, About_Closed, DEF, NO_UNDO)                                                             \
  X(141, Workspace, Manual_Opened, DEF, NO_UNDO, F(std::string, value))                                     \
  X(142, Workspace, About_Link_Opened, DEF, NO_UNDO, F(std::string, value))                                 \
  X(169, Workspace, Toolchain_Install_Requested, DEF, NO_UNDO)                                              \
  X(170, Workspace, Toolchain_Install_Finished, DEF, NO_UNDO, F(std::string, problem) F(std::string, path)) \
  X(171, Workspace, Toolchain_Emscripten_Requested, DEF, NO_UNDO)                                           \
  X(172, Workspace, Toolchain_Emscripten_Finished, DEF, NO_UNDO, F(std::string, problem))                   \
  X(268, Workspace, Browser_Body_Measured, DEF, NO_UNDO, F(float, value))                                   \
  X(270, Workspace, Left_Resized, DEF, NO_UNDO, F(float, value))                                            \
  X(271, Workspace, Center_Resized, DEF, NO_UNDO, F(float, value))                                          \
  X(272, Workspace, Viewport_Resized, DEF, NO_UNDO, F(float, value))                                        \
  X(273, Workspace, Scene_Tree_Resized, DEF, NO_UNDO, F(float, value))                                      \
  X(274, Workspace, Workspace_Measured, DEF, NO_UNDO, F(Vec2, value))                                       \
  X(275, Workspace, Bottom_Tab_Changed, DEF, NO_UNDO, F(int64_t, value))                                    \
  X(276, Workspace, Scene_Tab_Changed, DEF, NO_UNDO, F(int64_t, value))                                     \
  X(277, Workspace, Scene_Tab_Closed, DEF, NO_UNDO, F(int64_t, value))                                      \
  X(278, Workspace, Tool_Selected, DEF, NO_UNDO, F(Tool, value))                                            \
  X(378, Workspace, Export_Destination_Chosen, DEF, NO_UNDO, F(bool, value))

// A drag runs as Viewport_Drag_Begin, any number of Viewport_Drag_Move, then Viewport_Drag_End.
// Begin and Move are UNDO and End is not, so the classification sees the change while it happens;
// work done only at End would not be recorded. Viewport_Zoomed multiplies by a factor that
// defaults to 0, not 1, so a default-built record does not mean "no zoom" and the sender must
// always set it.
#define AMBERVANE_MSGS_Viewport(X)                                                          \
  X(23, Viewport, Viewport_Measured, DEF, NO_UNDO, F(Vec2, value))                          \
  X(24, Viewport, Viewport_Panned, DEF, NO_UNDO, F(Vec2, value))                            \
  X(25, Viewport, Viewport_Zoomed, DEF, NO_UNDO, F(float, factor) F(Vec2, anchor))          \
  X(26, Viewport, Viewport_Drag_Begin, DEF, UNDO,                                           \
    F(DragMode, mode) F(int64_t, node) F(Vec2, mouse) F(bool, additive) F(bool, duplicate)) \
  X(27, Viewport, Viewport_Drag_Move, DEF, UNDO, F(Vec2, mouse) F(bool, constrain))         \
  X(28, Viewport, Viewport_Drag_End, DEF, NO_UNDO)                                          \
  X(29, Viewport, Viewport_Tick, QUIET, NO_UNDO)                                            \
  X(30, Viewport, Viewport_Tick_Requested, QUIET, NO_UNDO)                                  \
  X(143, Viewport, Viewport_Content_Measured, DEF, NO_UNDO, F(Float4, value))               \
  X(374, Viewport, Viewport_Game_Input_Toggled, DEF, NO_UNDO)                               \
  X(379, Viewport, Viewport_File_Problem, QUIET, NO_UNDO, F(std::string, value))

// Align_Nodes is the only row that may record a step; adding, moving and clearing guides is
// NO_UNDO. The family still has the scene as its undo range because of that one row. Guide_Moved
// and Guide_Removed address a guide by number, and the first calls it index, the second value. A
// number kept across a removal may point at another guide.
#define AMBERVANE_MSGS_ViewportTools(X)                                            \
  X(367, ViewportTools, Align_Nodes, DEF, UNDO, F(AlignOp, op))                    \
  X(368, ViewportTools, Guide_Added, DEF, NO_UNDO, F(bool, vertical) F(float, at)) \
  X(369, ViewportTools, Guide_Moved, DEF, NO_UNDO, F(int64_t, index) F(float, at)) \
  X(370, ViewportTools, Guide_Removed, DEF, NO_UNDO, F(int64_t, value))            \
  X(371, ViewportTools, Guides_Cleared, DEF, NO_UNDO)

// A drag starts with Tree_Drag_Pressed, which keeps the node and the start point, goes on with
// Tree_Drag_Started and can end in three ways: dropped in the tree (43), dropped on the code (45)
// or cancelled (44). Only the first may record undo. Note that Tree_Selection_Clicked carries a
// row, not a node, so the number has to be translated against the rows shown, while 40, 41 and 281
// do not name a row.
#define AMBERVANE_MSGS_Tree(X)                                                            \
  X(39, Tree, Tree_Selection_Clicked, DEF, NO_UNDO, F(int64_t, row) F(bool, range))       \
  X(40, Tree, Node_Right_Clicked, DEF, NO_UNDO, F(int64_t, value))                        \
  X(41, Tree, Tree_Drag_Pressed, DEF, NO_UNDO, F(int64_t, node) F(Vec2, start))           \
  X(42, Tree, Tree_Drag_Started, DEF, NO_UNDO)                                            \
  X(43, Tree, Tree_Drag_Dropped, DEF, UNDO, F(int64_t, target) F(DropPosition, position)) \
  X(44, Tree, Tree_Drag_Cancelled, DEF, NO_UNDO)                                          \
  X(45, Tree, Tree_Drag_Dropped_On_Code, DEF, NO_UNDO)                                    \
  X(281, Tree, Node_Toggled, DEF, NO_UNDO, F(int64_t, value))

// The scene's selection, which the tree, the viewport and the UI-script
// driver make alike (its update: session/selection_update.cpp).
#define AMBERVANE_MSGS_SceneSelection(X)                                      \
  X(36, SceneSelection, Node_Pick_Toggled, DEF, NO_UNDO, F(int64_t, value))   \
  X(37, SceneSelection, Node_Pick_Added, DEF, NO_UNDO, F(int64_t, value))     \
  X(38, SceneSelection, Node_Primary_Picked, DEF, NO_UNDO, F(int64_t, value)) \
  X(282, SceneSelection, Node_Selected, DEF, NO_UNDO, F(int64_t, value))      \
  X(283, SceneSelection, Node_Picked, DEF, NO_UNDO, F(int64_t, value))

// A name edited in place, in a row of the browser or of the tree (its update
// and undo label: session/rename_update.cpp).
#define AMBERVANE_MSGS_InlineRename(X)                                           \
  X(134, InlineRename, Rename_Started, DEF, NO_UNDO, F(int64_t, value))          \
  X(135, InlineRename, Rename_Text_Changed, DEF, NO_UNDO, F(std::string, value)) \
  X(136, InlineRename, Rename_Focused, DEF, NO_UNDO)                             \
  X(137, InlineRename, Rename_Committed, DEF, UNDO, F(bool, byKey))              \
  X(138, InlineRename, Rename_Cancelled, DEF, NO_UNDO)

// The family row says FOLLOW: this update may hand back a second message, which is applied at once
// within the same update, and the command returned is then that second message's.
// Number_Text_Changed sends its limits lo and hi with the text, since both default to 0 and a
// sender that omits them leaves a range of 0 to 0. The rows for links, the end of an edit, focus,
// preview and ramp selection or dragging are NO_UNDO; the other 14 may record a step.
#define AMBERVANE_MSGS_Inspector(X)                                                                          \
  X(85, Inspector, Inspector_Link_Toggled, DEF, NO_UNDO, F(LinkedPair, value))                               \
  X(86, Inspector, Number_Text_Changed, DEF, UNDO,                                                           \
    F(NumberTarget, target) F(Widget_ID, id) F(std::string, text) F(double, lo) F(double, hi))               \
  X(87, Inspector, Number_Edit_Ended, DEF, NO_UNDO, F(uint64_t, value))                                      \
  X(88, Inspector, Refocus_Done, DEF, NO_UNDO)                                                               \
  X(284, Inspector, Node_Renamed, DEF, UNDO, F(std::string, value))                                          \
  X(285, Inspector, Node_Visibility_Changed, DEF, UNDO, F(bool, value))                                      \
  X(286, Inspector, Node_Field_Changed, DEF, UNDO, F(NodeField, field) F(double, value))                     \
  X(287, Inspector, Node_Text_Changed, DEF, UNDO, F(NodeTextField, field) F(std::string, value))             \
  X(288, Inspector, Node_Flag_Changed, DEF, UNDO, F(NodeFlag, flag) F(bool, value))                          \
  X(289, Inspector, Node_Layer_Toggled, DEF, UNDO, F(bool, mask) F(int64_t, layer))                          \
  X(290, Inspector, Node_Points_Changed, DEF, UNDO, F(Widget_ID, id) F(std::string, text))                   \
  X(294, Inspector, Audio_Field_Changed, DEF, UNDO, F(AudioField, field) F(float, value))                    \
  X(295, Inspector, Audio_Flag_Changed, DEF, UNDO, F(AudioFlag, flag) F(bool, value))                        \
  X(296, Inspector, Audio_Preview_Requested, DEF, NO_UNDO, F(bool, value))                                   \
  X(347, Inspector, Particle_Field_Changed, DEF, UNDO, F(std::string, name) F(std::string, value))           \
  X(348, Inspector, Particle_Axis_Changed, DEF, UNDO, F(std::string, name) F(int64_t, axis) F(float, value)) \
  X(349, Inspector, Particle_Link_Toggled, DEF, NO_UNDO, F(int64_t, value))                                  \
  X(350, Inspector, Particles_Reset, DEF, UNDO)                                                              \
  X(351, Inspector, Ramp_Edited, DEF, UNDO, F(std::string, text) F(int64_t, selected))                       \
  X(352, Inspector, Ramp_Stop_Selected, DEF, NO_UNDO, F(int64_t, value))                                     \
  X(353, Inspector, Ramp_Drag_Changed, DEF, NO_UNDO, F(bool, value))

// Yarn_Converted holds a DialogueData by value and a list of warnings, so like Atlas_Packed it
// counts towards the size of every Msg. Asset_Dropped is the only UNDO row; importing, removing
// and changing the kind of an asset are NO_UNDO, so they cannot be taken back through the undo
// history. Asset_Dropped carries only the world position, so the asset itself has to be known from
// the earlier Asset_Drag_Pressed.
#define AMBERVANE_MSGS_Browser(X)                                                                                               \
  X(31, Browser, Browser_Search_Changed, DEF, NO_UNDO, F(std::string, value))                                                   \
  X(32, Browser, Asset_Import_Result, DEF, NO_UNDO, F(std::string, path) F(bool, cancelled) F(std::vector<std::string>, paths)) \
  X(33, Browser, Asset_Remove_Confirmed, DEF, NO_UNDO, F(bool, deleteFile))                                                     \
  X(34, Browser, Asset_Remove_Cancelled, DEF, NO_UNDO)                                                                          \
  X(47, Browser, Asset_Dropped_On_Code, DEF, NO_UNDO)                                                                           \
  X(90, Browser, Browser_Focus_Changed, DEF, NO_UNDO, F(bool, value))                                                           \
  X(91, Browser, Browser_Right_Clicked, DEF, NO_UNDO, F(int64_t, value))                                                        \
  X(144, Browser, Asset_Drag_Pressed, DEF, NO_UNDO, F(int64_t, asset) F(Vec2, start))                                           \
  X(145, Browser, Asset_Drag_Started, DEF, NO_UNDO)                                                                             \
  X(146, Browser, Asset_Dropped, DEF, UNDO, F(Vec2, world))                                                                     \
  X(147, Browser, Asset_Drag_Cancelled, DEF, NO_UNDO)                                                                           \
  X(279, Browser, Browser_Toggled, DEF, NO_UNDO, F(int64_t, value))                                                             \
  X(280, Browser, Browser_Selected, DEF, NO_UNDO, F(int64_t, value))                                                            \
  X(297, Browser, Asset_Kind_Changed, DEF, NO_UNDO, F(int64_t, index) F(AssetKind, kind))                                       \
  X(381, Browser, Asset_Import_Step, QUIET, NO_UNDO)                                                                            \
  X(383, Browser, Yarn_Converted, QUIET, NO_UNDO,                                                                               \
    F(std::string, path) F(std::string, folder) F(std::string, problem) F(ambervane::DialogueData, data)                        \
    F(std::vector<std::string>, warnings))

// The dialog for a new event sends each change on its own (15 to 17), and New_Event_Created has no
// fields, so the name, description and kind must be collected in the state before it arrives. The
// same holds for Listener_Target_Chosen, which gives only the target; the node and event come from
// Listener_Dialog_Opened. Global_Listen_Requested brings everything itself. The undoable rows are
// 8, 9 and 13.
#define AMBERVANE_MSGS_Events(X)                                                                                   \
  X(6, Events, Listener_Dialog_Opened, DEF, NO_UNDO, F(int64_t, node) F(std::string, event))                       \
  X(7, Events, Listener_Dialog_Cancelled, DEF, NO_UNDO)                                                            \
  X(8, Events, Listener_Target_Chosen, DEF, UNDO, F(int64_t, value))                                               \
  X(9, Events, Listener_Removed, DEF, UNDO, F(int64_t, node) F(int64_t, index))                                    \
  X(10, Events, Inspector_Events_Toggled, DEF, NO_UNDO)                                                            \
  X(11, Events, LDtk_Instances_Toggled, DEF, NO_UNDO)                                                              \
  X(12, Events, LDtk_Entity_Framed, DEF, NO_UNDO, F(Vec2, value))                                                  \
  X(13, Events, Global_Listen_Requested, DEF, UNDO, F(int64_t, node) F(std::string, global) F(std::string, event)) \
  X(14, Events, New_Event_Opened, DEF, NO_UNDO, F(std::string, value))                                             \
  X(15, Events, New_Event_Name_Changed, DEF, NO_UNDO, F(std::string, value))                                       \
  X(16, Events, New_Event_Description_Changed, DEF, NO_UNDO, F(std::string, value))                                \
  X(17, Events, New_Event_Kind_Changed, DEF, NO_UNDO, F(EventDataKind, value))                                     \
  X(18, Events, New_Event_Created, DEF, NO_UNDO)                                                                   \
  X(19, Events, New_Event_Cancelled, DEF, NO_UNDO)

// Script_Prop_Changed sends defaultValue beside value, both as text, so the receiver can compare
// the two without looking up the script's declaration. The three strings name, value and
// defaultValue stand side by side, and a swap compiles. New_Script_Created is UNDO but
// New_Data_Created is not, although the two dialogs otherwise send much the same messages.
// Scripts_Described is the one QUIET row.
#define AMBERVANE_MSGS_Scripts(X)                                                                  \
  X(77, Scripts, Node_Script_Changed, DEF, UNDO, F(std::string, value))                            \
  X(78, Scripts, Script_Prop_Changed, DEF, UNDO,                                                   \
    F(std::string, name) F(std::string, value) F(std::string, defaultValue) F(PropTarget, target)) \
  X(79, Scripts, Script_Open_File, DEF, NO_UNDO, F(std::string, file) F(int64_t, line))            \
  X(80, Scripts, Editor_Process_Check, DEF, NO_UNDO)                                               \
  X(81, Scripts, New_Script_Opened, DEF, NO_UNDO)                                                  \
  X(82, Scripts, New_Script_Name_Changed, DEF, NO_UNDO, F(std::string, value))                     \
  X(83, Scripts, New_Script_Created, DEF, UNDO)                                                    \
  X(84, Scripts, New_Script_Cancelled, DEF, NO_UNDO)                                               \
  X(111, Scripts, New_Script_Kind_Changed, DEF, NO_UNDO, F(ScriptKind, value))                     \
  X(112, Scripts, New_Data_Opened, DEF, NO_UNDO)                                                   \
  X(113, Scripts, New_Data_Name_Changed, DEF, NO_UNDO, F(std::string, value))                      \
  X(114, Scripts, New_Data_Type_Changed, DEF, NO_UNDO, F(std::string, value))                      \
  X(115, Scripts, New_Data_Created, DEF, NO_UNDO)                                                  \
  X(116, Scripts, New_Data_Cancelled, DEF, NO_UNDO)                                                \
  X(373, Scripts, Scripts_Described, QUIET, NO_UNDO, F(std::string, value))

// Opening, creating and starting to rename a component are NO_UNDO; only adding an instance (312)
// and making one unique (315) may record a step, with the scene as the widest range.
// Component_Made_Unique has no fields and therefore depends on what is selected or open when it is
// applied. Component_Close_Chosen has its own tag so that its ConfirmChoice cannot be mistaken for
// the one in Code_Close_Chosen.
#define AMBERVANE_MSGS_Components(X)                                               \
  X(46, Components, Component_Close_Chosen, DEF, NO_UNDO, F(ConfirmChoice, value)) \
  X(293, Components, Component_Opened, DEF, NO_UNDO, F(int64_t, value))            \
  X(312, Components, Component_Instance_Added, DEF, UNDO, F(int64_t, value))       \
  X(313, Components, Component_New, DEF, NO_UNDO)                                  \
  X(314, Components, Component_Rename_Started, DEF, NO_UNDO, F(int64_t, value))    \
  X(315, Components, Component_Made_Unique, DEF, UNDO)

// There are three ways to add: Add_Node_Confirmed carries nothing and relies on the highlight kept
// in the state, Add_Node_Kind_Chosen names a built-in kind and Add_Node_Type_Chosen a type by
// string. All three are UNDO, so a new way to add needs its case in the classification too.
// Add_Node_Highlight_Moved has to be applied before a confirmation, or the confirmation acts on
// the old highlight.
#define AMBERVANE_MSGS_AddNode(X)                                                      \
  X(235, AddNode, Add_Node_Search_Changed, DEF, NO_UNDO, F(std::string, value))        \
  X(236, AddNode, Add_Node_Highlight_Moved, DEF, NO_UNDO, F(int64_t, value))           \
  X(237, AddNode, Add_Node_Confirmed, DEF, UNDO)                                       \
  X(238, AddNode, Add_Node_Kind_Chosen, DEF, UNDO, F(ambervane::SceneNodeKind, value)) \
  X(239, AddNode, Add_Node_Type_Chosen, DEF, UNDO, F(std::string, value))              \
  X(240, AddNode, Add_Node_Cancelled, DEF, NO_UNDO)

// These messages change nothing: the family's handler is NONE, so there is no update to visit them
// and no case to write. They still need tags and records, because a Msg with tag 0 is the empty
// message and could not be told apart by name. A message that has to alter state belongs in a
// family with an update; put here, it would compile and have no effect. All three are QUIET, so
// Msg_TagQuiet gives true for each.
#define AMBERVANE_MSGS_WakeUp(X)                  \
  X(22, WakeUp, Script_Tick, QUIET, NO_UNDO)      \
  X(139, WakeUp, Frame_Requested, QUIET, NO_UNDO) \
  X(269, WakeUp, Preview_Tick, QUIET, NO_UNDO)

// The families, in table order (MsgFamily numbers them from 1). A row is
// F(Family, Handler, Returns, Undo):
//   Handler  TOOL  the family's update (<Family>_Update) is written in its
//                  tool's folder and visits the family's message;
//            NONE  the messages change nothing (wake-ups).
//   Returns  CMD when the update returns a command, NO_CMD when it does not,
//            FOLLOW when it may hand back a message that applies at once,
//            in the same update (whose command is then that message's).
//   Undo     the widest part of the state a message of the family may record
//            an undo step for: UNDO_NONE, UNDO_NODE, UNDO_SCENE or
//            UNDO_PROJECT. Every family but UNDO_NONE ones gives its
//            classification (<Family>_Classify) beside its update; a family
//            is UNDO_NONE exactly when none of its rows says UNDO.
// Dispatch, the handlers' declarations and the handler count are generated
// from these rows (store/tool_handlers.h, shell/dispatch.cpp).
#define AMBERVANE_MSG_FAMILIES(F)                \
  F(ContextMenu,     TOOL, CMD,    UNDO_SCENE)   \
  F(SettingsDialog,  TOOL, CMD,    UNDO_NONE)    \
  F(Session,         TOOL, CMD,    UNDO_NONE)    \
  F(ProjectArchive,  TOOL, CMD,    UNDO_NONE)    \
  F(Git,             TOOL, CMD,    UNDO_NONE)    \
  F(LDtkEdit,        TOOL, CMD,    UNDO_SCENE)   \
  F(AsepriteEdit,    TOOL, CMD,    UNDO_NODE)    \
  F(TileMapEdit,     TOOL, CMD,    UNDO_NODE)    \
  F(TilePaint,       TOOL, NO_CMD, UNDO_NODE)    \
  F(Timeline,        TOOL, CMD,    UNDO_NODE)    \
  F(UIEdit,          TOOL, NO_CMD, UNDO_NODE)    \
  F(LightEdit,       TOOL, NO_CMD, UNDO_PROJECT) \
  F(TouchEdit,       TOOL, NO_CMD, UNDO_NODE)    \
  F(NodeScripts,     TOOL, CMD,    UNDO_NODE)    \
  F(AssetImport,     TOOL, CMD,    UNDO_NONE)    \
  F(AtlasEdit,       TOOL, CMD,    UNDO_NONE)    \
  F(SkeletonEdit,    TOOL, NO_CMD, UNDO_SCENE)   \
  F(DialogueEdit,    TOOL, NO_CMD, UNDO_PROJECT) \
  F(Plugins,         TOOL, CMD,    UNDO_PROJECT) \
  F(DialogueBoxEdit, TOOL, NO_CMD, UNDO_NODE)    \
  F(LineEdit,        TOOL, NO_CMD, UNDO_NODE)    \
  F(ShaderEdit,      TOOL, CMD,    UNDO_NODE)    \
  F(NavEdit,         TOOL, NO_CMD, UNDO_NODE)    \
  F(Live,            TOOL, CMD,    UNDO_NONE)    \
  F(States,          TOOL, NO_CMD, UNDO_NODE)    \
  F(CameraTools,     TOOL, NO_CMD, UNDO_NODE)    \
  F(SceneFlowEdit,   TOOL, NO_CMD, UNDO_NONE)    \
  F(ThemeEdit,       TOOL, NO_CMD, UNDO_PROJECT) \
  F(MaterialEdit,    TOOL, NO_CMD, UNDO_PROJECT) \
  F(TraceEdit,       TOOL, NO_CMD, UNDO_SCENE)   \
  F(ProjectSettings, TOOL, CMD,    UNDO_PROJECT) \
  F(SceneSettings,   TOOL, NO_CMD, UNDO_PROJECT) \
  F(AnimEdit,        TOOL, CMD,    UNDO_PROJECT) \
  F(CodeTabs,        TOOL, CMD,    UNDO_NONE)    \
  F(Mixer,           TOOL, NO_CMD, UNDO_PROJECT) \
  F(BusEffects,      TOOL, NO_CMD, UNDO_PROJECT) \
  F(MusicLayers,     TOOL, NO_CMD, UNDO_NODE)    \
  F(Workspace,       TOOL, CMD,    UNDO_PROJECT) \
  F(Viewport,        TOOL, CMD,    UNDO_SCENE)   \
  F(ViewportTools,   TOOL, NO_CMD, UNDO_SCENE)   \
  F(Tree,            TOOL, NO_CMD, UNDO_SCENE)   \
  F(SceneSelection,  TOOL, NO_CMD, UNDO_NONE)    \
  F(InlineRename,    TOOL, NO_CMD, UNDO_PROJECT) \
  F(Inspector,       TOOL, FOLLOW, UNDO_SCENE)   \
  F(Browser,         TOOL, CMD,    UNDO_SCENE)   \
  F(Events,          TOOL, NO_CMD, UNDO_NODE)    \
  F(Scripts,         TOOL, CMD,    UNDO_PROJECT) \
  F(Components,      TOOL, NO_CMD, UNDO_SCENE)   \
  F(AddNode,         TOOL, NO_CMD, UNDO_SCENE)   \
  F(WakeUp,          NONE, NO_CMD, UNDO_NONE)
// clang-format on
