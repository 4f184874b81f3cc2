// The value types that message payloads carry: the enumerations and small
// records of the tools that own each message family. Values that the
// application core reads (labels, merge keys, dispatch) are listed here; a
// tool that is built later adds the rest of its values at the end of its
// enumeration, so stored numbers keep their meaning.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "engine/records/basic_types.h"
#include "engine/records/enum_names.h"

// Declares an editor enumeration whose value names print and parse through
// the engine's Enum_Name / Enum_FromName.
#define AMBERVANE_EDITOR_ENUM(Name, Under, LIST)                             \
  namespace ambervane_editor {                                               \
  enum class Name : Under { LIST(AMBERVANE_ENUM_DECL_) };                    \
  }                                                                          \
  template <>                                                                \
  struct ambervane::EnumTraits<ambervane_editor::Name> {                     \
    using E = ambervane_editor::Name;                                        \
    static constexpr std::string_view typeName = #Name;                      \
    static constexpr bool sequential = true;                                 \
    static constexpr EnumEntry<E> entries[] = {LIST(AMBERVANE_ENUM_ENTRY_)}; \
  };

// The 68 menu and keymap actions, stored and compared by number.
// clang-format off
#define AMBERVANE_ACTION_VALUES(X)       \
  X(New_Project)                         \
  X(Open_Project)                        \
  X(Save_Project)                        \
  X(Save_Project_As)                     \
  X(Export)                              \
  X(Export_Project_Archive)              \
  X(Export_Project_Archive_With_History) \
  X(Open_Project_Archive)                \
  X(Quit)                                \
  X(Undo)                                \
  X(Redo)                                \
  X(Add_Node)                            \
  X(Delete_Node)                         \
  X(Duplicate_Node)                      \
  X(Copy_Node)                           \
  X(Cut_Node)                            \
  X(Paste_Node)                          \
  X(Rename_Node)                         \
  X(Save_As_Component)                   \
  X(Add_Script)                          \
  X(Play_Scene)                          \
  X(Open_Project_Settings)               \
  X(Select_All)                          \
  X(Toggle_Grid)                         \
  X(Toggle_Snap)                         \
  X(Toggle_Collision_Shapes)             \
  X(Toggle_Lighting)                     \
  X(Toggle_Physics_Debug)                \
  X(Play)                                \
  X(Pause)                               \
  X(Stop)                                \
  X(Toggle_Bottom_Panel)                 \
  X(Clear_Console)                       \
  X(About)                               \
  X(User_Manual)                         \
  X(Tool_Select)                         \
  X(Tool_Move)                           \
  X(Tool_Rotate)                         \
  X(Tool_Scale)                          \
  X(Tool_Pan)                            \
  X(Tool_Transform)                      \
  X(Tool_Zoom)                           \
  X(Toggle_Local_Axes)                   \
  X(Toggle_Guides)                       \
  X(Frame_Selected)                      \
  X(View_Fit)                            \
  X(Zoom_In)                             \
  X(Zoom_Out)                            \
  X(Zoom_100)                            \
  X(Toggle_Animation)                    \
  X(Deselect)                            \
  X(Nudge_Left)                          \
  X(Nudge_Right)                         \
  X(Nudge_Up)                            \
  X(Nudge_Down)                          \
  X(Nudge_Left_Large)                    \
  X(Nudge_Right_Large)                   \
  X(Nudge_Up_Large)                      \
  X(Nudge_Down_Large)                    \
  X(Import_Asset)                        \
  X(Remove_Asset)                        \
  X(Toggle_Preview_Panel)                \
  X(Play_Audio_Preview)                  \
  X(Stop_Audio_Preview)                  \
  X(Open_Settings)                       \
  X(Build_Scripts)                       \
  X(Open_Script)                         \
  X(Close_Code_Tab)
// Builds the numbered vocabularies and tagged targets that editor messages carry. Each name list
// is expanded twice, once into the enumerators and once into the EnumTraits table that the
// engine's name functions read, so a name is written in one place. The macro opens and closes
// ambervane_editor itself and specialises an engine template, so it has to be used at global
// scope. The structs further down pair such values with indices and are gathered in the
// PropTarget, NumberTarget and ContextTarget variants, where the held type tells a handler how to
// read the data. Order carries meaning throughout: an enumerator's number and a variant's index
// both follow it.
AMBERVANE_EDITOR_ENUM(Action, int64_t, AMBERVANE_ACTION_VALUES)

#define AMBERVANE_TOOL_VALUES(X) \
  X(Select)                      \
  X(Move)                        \
  X(Rotate)                      \
  X(Scale)                       \
  X(Transform)                   \
  X(Zoom)                        \
  X(Pan)
AMBERVANE_EDITOR_ENUM(Tool, int64_t, AMBERVANE_TOOL_VALUES)
#define AMBERVANE_SCENE_OP_VALUES(X) \
  X(New)                             \
  X(Open)                            \
  X(Play)                            \
  X(Rename)                          \
  X(Duplicate)                       \
  X(Copy)                            \
  X(Cut)                             \
  X(Paste)                           \
  X(Delete)                          \
  X(Set_Start)
AMBERVANE_EDITOR_ENUM(SceneOp, int64_t, AMBERVANE_SCENE_OP_VALUES)
#define AMBERVANE_ALIGN_OP_VALUES(X) \
  X(Left)                            \
  X(Center)                          \
  X(Right)                           \
  X(Top)                             \
  X(Middle)                          \
  X(Bottom)                          \
  X(Distribute_Horizontally)         \
  X(Distribute_Vertically)
AMBERVANE_EDITOR_ENUM(AlignOp, int64_t, AMBERVANE_ALIGN_OP_VALUES)
#define AMBERVANE_NODE_COMMAND_VALUES(X) \
  X(Toggle_Visible)                      \
  X(Move_Up)                             \
  X(Move_Down)                           \
  X(Reset_Position)                      \
  X(Reset_Rotation)                      \
  X(Reset_Scale)                         \
  X(Reset_Transform)                     \
  X(Bring_Forward)                       \
  X(Send_Backward)                       \
  X(Select_Children)                     \
  X(Select_Parent)                       \
  X(Copy_Path)                           \
  X(Expand_All)                          \
  X(Collapse_All)                        \
  X(Animate_Aseprite)
AMBERVANE_EDITOR_ENUM(NodeCommand, int64_t, AMBERVANE_NODE_COMMAND_VALUES)
#define AMBERVANE_DRAG_MODE_VALUES(X) \
  X(None)                             \
  X(Move)                             \
  X(Move_X)                           \
  X(Move_Y)                           \
  X(Rotate)                           \
  X(Scale)                            \
  X(Scale_Axes)                       \
  X(Scale_X)                          \
  X(Scale_Y)                          \
  X(Pan)                              \
  X(Box)                              \
  X(Zoom_Box)
AMBERVANE_EDITOR_ENUM(DragMode, int64_t, AMBERVANE_DRAG_MODE_VALUES)
#define AMBERVANE_NODE_FIELD_VALUES(X) \
  X(Position_X)                        \
  X(Position_Y)                        \
  X(Rotation)                          \
  X(Scale_X)                           \
  X(Scale_Y)                           \
  X(Layer)                             \
  X(Z_Index)                           \
  X(Font_Size)                         \
  X(Zoom)                              \
  X(Columns)                           \
  X(Rows)                              \
  X(Margin)                            \
  X(Spacing)                           \
  X(Friction)                          \
  X(Restitution)                       \
  X(Density)                           \
  X(Gravity_Scale)                     \
  X(Linear_Damping)                    \
  X(Angular_Damping)                   \
  X(Floor_Max_Angle)                   \
  X(Shape_Width)                       \
  X(Shape_Height)                      \
  X(Radius)                            \
  X(Target_X)                          \
  X(Target_Y)                          \
  X(Offset_X)                          \
  X(Offset_Y)                          \
  X(Lower)                             \
  X(Upper)                             \
  X(Motor_Speed)                       \
  X(Max_Motor)                         \
  X(Hertz)                             \
  X(Damping)                           \
  X(Nine_Width)                        \
  X(Nine_Height)
AMBERVANE_EDITOR_ENUM(NodeField, int64_t, AMBERVANE_NODE_FIELD_VALUES)
#define AMBERVANE_NODE_TEXT_FIELD_VALUES(X) \
  X(Text)                                   \
  X(Texture)                                \
  X(Color)                                  \
  X(Autoplay)                               \
  X(Animation_Set)                          \
  X(Pivot_Slice)                            \
  X(Nine_Slice)                             \
  X(Slice)                                  \
  X(Region)                                 \
  X(Component)                              \
  X(Sound)                                  \
  X(Bus)                                    \
  X(Shape)                                  \
  X(Joint_Kind)                             \
  X(Body_A)                                 \
  X(Body_B)                                 \
  X(Process_Mode)                           \
  X(Blend_Mode)                             \
  X(Groups)                                 \
  X(Material)
AMBERVANE_EDITOR_ENUM(NodeTextField, int64_t, AMBERVANE_NODE_TEXT_FIELD_VALUES)
#define AMBERVANE_NODE_FLAG_VALUES(X) \
  X(Centered)                         \
  X(Fixed_Rotation)                   \
  X(Bullet)                           \
  X(Disabled)                         \
  X(Enabled)                          \
  X(Exclude_Parent)                   \
  X(Limit)                            \
  X(Motor)                            \
  X(Spring)                           \
  X(Collide_Connected)                \
  X(Y_Sort)                           \
  X(One_Way)                          \
  X(Effect_Screen_Layers)
AMBERVANE_EDITOR_ENUM(NodeFlag, int64_t, AMBERVANE_NODE_FLAG_VALUES)
#define AMBERVANE_TIMELINE_OP_VALUES(X) \
  X(Clip_Added)                         \
  X(Clip_Removed)                       \
  X(Clip_Renamed)                       \
  X(Clip_Length)                        \
  X(Clip_Loop)                          \
  X(Clip_Autoplay)                      \
  X(Autoplay_Named)                     \
  X(Speed)                              \
  X(Track_Added)                        \
  X(Track_Removed)                      \
  X(Track_Step)                         \
  X(Key_Added)                          \
  X(Keys_Recorded)                      \
  X(Key_Removed)                        \
  X(Key_Time)                           \
  X(Key_Moved)                          \
  X(Key_Value)                          \
  X(Key_Ease)
AMBERVANE_EDITOR_ENUM(TimelineOp, int64_t, AMBERVANE_TIMELINE_OP_VALUES)
#define AMBERVANE_TIMELINE_VIEW_OP_VALUES(X) \
  X(Clip_Chosen)                             \
  X(Scrubbed)                                \
  X(Play_Toggled)                            \
  X(Rewound)                                 \
  X(Track_Selected)                          \
  X(Key_Selected)                            \
  X(New_Node_Chosen)                         \
  X(New_Property_Chosen)                     \
  X(Drag_Begin)                              \
  X(Drag_End)                                \
  X(Scrub_Begin)                             \
  X(Scrub_End)                               \
  X(Name_Typed)
AMBERVANE_EDITOR_ENUM(TimelineViewOp, int64_t, AMBERVANE_TIMELINE_VIEW_OP_VALUES)
#define AMBERVANE_SM_OP_VALUES(X) \
  X(State_Added)                  \
  X(State_Removed)                \
  X(State_Renamed)                \
  X(State_Animation)              \
  X(State_Moved)                  \
  X(Start_Set)                    \
  X(Target_Set)                   \
  X(Transition_Added)             \
  X(Transition_Removed)           \
  X(Transition_Condition)         \
  X(Transition_After)             \
  X(Transition_On_Finished)       \
  X(Param_Added)                  \
  X(Param_Removed)                \
  X(Param_Renamed)                \
  X(Param_Kind)                   \
  X(Param_Value)
AMBERVANE_EDITOR_ENUM(SMOp, int64_t, AMBERVANE_SM_OP_VALUES)
#define AMBERVANE_SM_VIEW_OP_VALUES(X) \
  X(Select_State)                      \
  X(Select_Transition)                 \
  X(Drag_Begin)                        \
  X(Drag_End)
AMBERVANE_EDITOR_ENUM(SMViewOp, int64_t, AMBERVANE_SM_VIEW_OP_VALUES)
#define AMBERVANE_DIALOGUE_OP_VALUES(X) \
  X(Node_Added)                         \
  X(Node_Removed)                       \
  X(Node_Renamed)                       \
  X(Node_Moved)                         \
  X(Start_Set)                          \
  X(Step_Added)                         \
  X(Step_Removed)                       \
  X(Step_Moved)                         \
  X(Step_Field)                         \
  X(Option_Added)                       \
  X(Option_Removed)                     \
  X(Option_Field)
AMBERVANE_EDITOR_ENUM(DialogueOp, int64_t, AMBERVANE_DIALOGUE_OP_VALUES)
#define AMBERVANE_DIALOGUE_VIEW_OP_VALUES(X) \
  X(Show)                                    \
  X(Select_Node)                             \
  X(Select_Step)                             \
  X(Drag_Begin)                              \
  X(Drag_End)
AMBERVANE_EDITOR_ENUM(DialogueViewOp, int64_t, AMBERVANE_DIALOGUE_VIEW_OP_VALUES)
#define AMBERVANE_DIALOGUE_FIELD_VALUES(X) \
  X(Speaker)                               \
  X(Text)                                  \
  X(Condition)                             \
  X(Target)                                \
  X(Variable)                              \
  X(Expression)                            \
  X(Command)
AMBERVANE_EDITOR_ENUM(DialogueField, int64_t, AMBERVANE_DIALOGUE_FIELD_VALUES)
// The engine's step kinds, in its order (the values convert by number).
#define AMBERVANE_DIALOGUE_STEP_KIND_VALUES(X) \
  X(Line)                                      \
  X(Options)                                   \
  X(Jump)                                      \
  X(Set)                                       \
  X(Command)                                   \
  X(Stop)
AMBERVANE_EDITOR_ENUM(DialogueStepKind, int64_t, AMBERVANE_DIALOGUE_STEP_KIND_VALUES)
// The timeline's numbers a number field edits, and the collision tracer's.
#define AMBERVANE_TIMELINE_NUMBER_VALUES(X) \
  X(Length)                                 \
  X(Speed)                                  \
  X(Key_Time)
AMBERVANE_EDITOR_ENUM(TimelineNumber, int64_t, AMBERVANE_TIMELINE_NUMBER_VALUES)
#define AMBERVANE_TRACE_NUMBER_VALUES(X) \
  X(Threshold)                           \
  X(Detail)
AMBERVANE_EDITOR_ENUM(TraceNumber, int64_t, AMBERVANE_TRACE_NUMBER_VALUES)
// A number of the animation being edited (its frames and speed) or of its
// sprite sheet (grid, margin, spacing), as the Animation tab's fields edit.
#define AMBERVANE_ANIM_FIELD_VALUES(X) \
  X(Start)                             \
  X(End)                               \
  X(FPS)                               \
  X(Columns)                           \
  X(Rows)                              \
  X(Margin)                            \
  X(Spacing)
AMBERVANE_EDITOR_ENUM(AnimField, int64_t, AMBERVANE_ANIM_FIELD_VALUES)
// The file dialog open for the code tabs.
#define AMBERVANE_CODE_DIALOG_VALUES(X) \
  X(None)                               \
  X(Open)                               \
  X(Save_As)
AMBERVANE_EDITOR_ENUM(CodeDialog, int64_t, AMBERVANE_CODE_DIALOG_VALUES)
#define AMBERVANE_TILE_BRUSH_PHASE_VALUES(X) \
  X(Begin)                                   \
  X(Move)                                    \
  X(End)                                     \
  X(Hover)
AMBERVANE_EDITOR_ENUM(TileBrushPhase, int64_t, AMBERVANE_TILE_BRUSH_PHASE_VALUES)
#define AMBERVANE_UI_FIELD_VALUES(X) \
  X(Width)                           \
  X(Height)                          \
  X(Margin)                          \
  X(Columns)                         \
  X(Padding)                         \
  X(Spacing)                         \
  X(Value)                           \
  X(Min)                             \
  X(Max)                             \
  X(Max_Length)                      \
  X(Patch_Left)                      \
  X(Patch_Top)                       \
  X(Patch_Right)                     \
  X(Patch_Bottom)                    \
  X(Text_Size)                       \
  X(Placeholder)                     \
  X(Anchor)                          \
  X(Layout)                          \
  X(Align)                           \
  X(Justify)                         \
  X(Expand)                          \
  X(Disabled)                        \
  X(Direction)                       \
  X(Show_Value)                      \
  X(Show_Loading)                    \
  X(Text_Align)                      \
  X(Theme)                           \
  X(Action)
AMBERVANE_EDITOR_ENUM(UIField, int64_t, AMBERVANE_UI_FIELD_VALUES)
#define AMBERVANE_LIGHT_FIELD_VALUES(X) \
  X(Energy)                             \
  X(Radius)                             \
  X(Angle)                              \
  X(Color)                              \
  X(Kind)                               \
  X(Shadows)
AMBERVANE_EDITOR_ENUM(LightField, int64_t, AMBERVANE_LIGHT_FIELD_VALUES)
#define AMBERVANE_TOUCH_FIELD_VALUES(X) \
  X(Action)                             \
  X(Radius)                             \
  X(Deadzone)                           \
  X(Zone_Width)                         \
  X(Zone_Height)                        \
  X(Floating)                           \
  X(Visibility)                         \
  X(Mouse)                              \
  X(Color)                              \
  X(Opacity)
AMBERVANE_EDITOR_ENUM(TouchField, int64_t, AMBERVANE_TOUCH_FIELD_VALUES)
#define AMBERVANE_LINE_FIELD_VALUES(X) \
  X(Width)                             \
  X(End_Width)                         \
  X(End_Opacity)                       \
  X(Lifetime)                          \
  X(Min_Distance)                      \
  X(Color)                             \
  X(End_Color)                         \
  X(Joint)                             \
  X(Round_Caps)                        \
  X(Closed)                            \
  X(Texture_Mode)                      \
  X(Emitting)
AMBERVANE_EDITOR_ENUM(LineField, int64_t, AMBERVANE_LINE_FIELD_VALUES)
#define AMBERVANE_CAMERA_TOOL_FIELD_VALUES(X) \
  X(Factor_X)                                 \
  X(Factor_Y)                                 \
  X(Repeat_X)                                 \
  X(Repeat_Y)                                 \
  X(Transition)                               \
  X(Zoom)                                     \
  X(Border)                                   \
  X(Camera)
#define AMBERVANE_NAV_FIELD_VALUES(X) \
  X(Cell_Size)                        \
  X(Agent_Radius)                     \
  X(Diagonal)                         \
  X(Speed)                            \
  X(Arrive_Distance)                  \
  X(Avoid_Radius)                     \
  X(Auto_Move)
AMBERVANE_EDITOR_ENUM(NavField, int64_t, AMBERVANE_NAV_FIELD_VALUES)
AMBERVANE_EDITOR_ENUM(CameraToolField, int64_t, AMBERVANE_CAMERA_TOOL_FIELD_VALUES)
#define AMBERVANE_SKELETON_FIELD_VALUES(X) \
  X(Bone_Length)                           \
  X(IK_Tip)                                \
  X(IK_Target)                             \
  X(IK_Length)                             \
  X(IK_Bend)                               \
  X(IK_Enabled)                            \
  X(Mesh_Columns)                          \
  X(Mesh_Rows)
AMBERVANE_EDITOR_ENUM(SkeletonField, int64_t, AMBERVANE_SKELETON_FIELD_VALUES)
#define AMBERVANE_DIALOGUE_BOX_FIELD_VALUES(X) \
  X(Dialogue)                                  \
  X(Start)                                     \
  X(Width)                                     \
  X(Height)                                    \
  X(Type_Speed)                                \
  X(Font_Size)                                 \
  X(Padding)                                   \
  X(Background)                                \
  X(Text_Color)                                \
  X(Name_Color)                                \
  X(Pick_Color)                                \
  X(Autostart)                                 \
  X(Hide_When_Done)                            \
  X(Font)
AMBERVANE_EDITOR_ENUM(DialogueBoxField, int64_t, AMBERVANE_DIALOGUE_BOX_FIELD_VALUES)
#define AMBERVANE_LDTK_SETTING_FIELD_VALUES(X) \
  X(File)                                      \
  X(Level)                                     \
  X(All_Levels)                                \
  X(Collision_Layer)                           \
  X(Collision_Values)                          \
  X(Spawn_Entities)                            \
  X(Background)                                \
  X(Smooth_Tiles)                              \
  X(Entity_Component)                          \
  X(Entity_Make)                               \
  X(Entity_Script)                             \
  X(Collision_Value_Kind)
AMBERVANE_EDITOR_ENUM(LDtkSettingField, int64_t, AMBERVANE_LDTK_SETTING_FIELD_VALUES)
#define AMBERVANE_TILE_MAP_SETTING_FIELD_VALUES(X) \
  X(File)                                          \
  X(Frame)                                         \
  X(Layer)                                         \
  X(Collision)                                     \
  X(Animate)                                       \
  X(Tag)
#define AMBERVANE_TILE_PAINT_TOOL_VALUES(X) \
  X(Paint)                                  \
  X(Erase)                                  \
  X(Rectangle)                              \
  X(Fill)                                   \
  X(Pick)                                   \
  X(Terrain)
AMBERVANE_EDITOR_ENUM(TilePaintTool, int64_t, AMBERVANE_TILE_PAINT_TOOL_VALUES)
AMBERVANE_EDITOR_ENUM(TileMapSettingField, int64_t, AMBERVANE_TILE_MAP_SETTING_FIELD_VALUES)
#define AMBERVANE_TRANSITION_FIELD_VALUES(X) \
  X(Kind)                                    \
  X(Duration)                                \
  X(Color)
AMBERVANE_EDITOR_ENUM(TransitionField, int64_t, AMBERVANE_TRANSITION_FIELD_VALUES)
#define AMBERVANE_MATERIAL_FIELD_VALUES(X) \
  X(Friction)                              \
  X(Restitution)                           \
  X(Density)
AMBERVANE_EDITOR_ENUM(MaterialField, int64_t, AMBERVANE_MATERIAL_FIELD_VALUES)
#define AMBERVANE_BOTTOM_TAB_VALUES(X) \
  X(Console)                           \
  X(Output)                            \
  X(Animation)                         \
  X(Mixer)                             \
  X(Git)                               \
  X(Tiles)                             \
  X(Timeline)                          \
  X(Live)                              \
  X(States)                            \
  X(Dialogue)                          \
  X(Plugins)
AMBERVANE_EDITOR_ENUM(BottomTab, int64_t, AMBERVANE_BOTTOM_TAB_VALUES)
#define AMBERVANE_AUDIO_FIELD_VALUES(X) \
  X(Volume)                             \
  X(Pitch)                              \
  X(Pan)                                \
  X(Max_Distance)                       \
  X(Attenuation)                        \
  X(Fade_In)                            \
  X(Fade_Out)
AMBERVANE_EDITOR_ENUM(AudioField, int64_t, AMBERVANE_AUDIO_FIELD_VALUES)
#define AMBERVANE_AUDIO_FLAG_VALUES(X) \
  X(Loop)                              \
  X(Autostart)
AMBERVANE_EDITOR_ENUM(AudioFlag, int64_t, AMBERVANE_AUDIO_FLAG_VALUES)
#define AMBERVANE_MUSIC_LAYER_FIELD_VALUES(X) \
  X(Name)                                     \
  X(Sound)                                    \
  X(Volume)
AMBERVANE_EDITOR_ENUM(MusicLayerField, int64_t, AMBERVANE_MUSIC_LAYER_FIELD_VALUES)
#define AMBERVANE_BUS_EFFECT_FIELD_VALUES(X) \
  X(Bypass)                                  \
  X(Cutoff)                                  \
  X(Resonance)                               \
  X(Delay)                                   \
  X(Feedback)                                \
  X(Room_Size)                               \
  X(Damping)                                 \
  X(Mix)
AMBERVANE_EDITOR_ENUM(BusEffectField, int64_t, AMBERVANE_BUS_EFFECT_FIELD_VALUES)
#define AMBERVANE_LINKED_PAIR_VALUES(X) \
  X(Position)                           \
  X(Scale)
AMBERVANE_EDITOR_ENUM(LinkedPair, int64_t, AMBERVANE_LINKED_PAIR_VALUES)
#define AMBERVANE_CONFIRM_CHOICE_VALUES(X) \
  X(Save)                                  \
  X(Discard)                               \
  X(Cancel)
AMBERVANE_EDITOR_ENUM(ConfirmChoice, int64_t, AMBERVANE_CONFIRM_CHOICE_VALUES)
#define AMBERVANE_PLAY_STATE_VALUES(X) \
  X(Stopped)                           \
  X(Building)                          \
  X(Playing)                           \
  X(Paused)
AMBERVANE_EDITOR_ENUM(PlayState, int64_t, AMBERVANE_PLAY_STATE_VALUES)
#define AMBERVANE_LOG_COMMAND_VALUES(X) \
  X(Copy_Line)                          \
  X(Copy_All)
AMBERVANE_EDITOR_ENUM(LogCommand, int64_t, AMBERVANE_LOG_COMMAND_VALUES)
// What a file item of a context menu does with its path.
#define AMBERVANE_FILE_COMMAND_VALUES(X) \
  X(Show_In_Folder)                      \
  X(Copy_Path)                           \
  X(Copy_Relative_Path)
AMBERVANE_EDITOR_ENUM(FileCommand, int64_t, AMBERVANE_FILE_COMMAND_VALUES)
// What a scene or code tab's context menu item does with its tab.
#define AMBERVANE_TAB_COMMAND_VALUES(X) \
  X(Close)                              \
  X(Close_Others)                       \
  X(Close_Right)                        \
  X(Close_All)                          \
  X(Close_Saved)                        \
  X(Show_In_Browser)                    \
  X(Save)
AMBERVANE_EDITOR_ENUM(TabCommand, int64_t, AMBERVANE_TAB_COMMAND_VALUES)
// The bottom-dock panel a context menu was opened in.
#define AMBERVANE_GRAPH_KIND_VALUES(X) \
  X(States)                            \
  X(Dialogue)                          \
  X(Timeline_Track)                    \
  X(Timeline_Key)                      \
  X(Mixer_Bus)                         \
  X(Git_Change)                        \
  X(Live_Node)                         \
  X(Animation)                         \
  X(Dialogue_Step)                     \
  X(Plugin)
AMBERVANE_EDITOR_ENUM(GraphKind, int64_t, AMBERVANE_GRAPH_KIND_VALUES)
#define AMBERVANE_GRAPH_OP_VALUES(X) X(None)
AMBERVANE_EDITOR_ENUM(GraphOp, int64_t, AMBERVANE_GRAPH_OP_VALUES)
// The export settings' fields (export.ini keys, Project Settings rows).
#define AMBERVANE_EXPORT_FIELD_VALUES(X) \
  X(Output_Folder)                       \
  X(Executable_Name)                     \
  X(Page_Title)                          \
  X(Optimize)                            \
  X(Bundle_Libraries)                    \
  X(Single_File)                         \
  X(Hide_Console)                        \
  X(Bundle_Identifier)                   \
  X(Archive)                             \
  X(Steam_App_ID)                        \
  X(Steam_Depot_ID)
AMBERVANE_EDITOR_ENUM(ExportField, int64_t, AMBERVANE_EXPORT_FIELD_VALUES)
#define AMBERVANE_SCRIPT_KIND_VALUES(X) \
  X(Node)                               \
  X(Global)                             \
  X(Data)
// clang-format on
AMBERVANE_EDITOR_ENUM(ScriptKind, int64_t, AMBERVANE_SCRIPT_KIND_VALUES)
// clang-format off
#define AMBERVANE_EVENT_DATA_KIND_VALUES(X) \
  X(None)                                   \
  X(Int)                                    \
  X(Float)                                  \
  X(Bool)                                   \
  X(String)                                 \
  X(Node)
// clang-format on
AMBERVANE_EDITOR_ENUM(EventDataKind, int64_t, AMBERVANE_EVENT_DATA_KIND_VALUES)

// The number fields of the Settings dialog, the editor theme's colours and
// the tabs of the two settings dialogs.
// clang-format off
#define AMBERVANE_SETTINGS_FIELD_VALUES(X) \
  X(Font_Size)                             \
  X(Spacing)                               \
  X(Row_Height)                            \
  X(Undo_Merge_Ms)                         \
  X(Undo_Group_Max_Ms)                     \
  X(Undo_Limit)                            \
  X(Rotate_Snap)                           \
  X(Scale_Snap)                            \
  X(Corner_Radius)                         \
  X(Selection_Opacity)
#define AMBERVANE_THEME_COLOR_VALUES(X) \
  X(Bg)                                 \
  X(Surface)                            \
  X(Elevated)                           \
  X(Border)                             \
  X(Fg)                                 \
  X(Fg_Muted)                           \
  X(Primary)                            \
  X(On_Primary)                         \
  X(Selection)                          \
  X(Success)                            \
  X(Warning)                            \
  X(Danger)
#define AMBERVANE_SETTINGS_TAB_VALUES(X) \
  X(Appearance)                          \
  X(Editor)                              \
  X(Keyboard)                            \
  X(Toolchain)                           \
  X(Project)
#define AMBERVANE_PROJECT_SETTINGS_TAB_VALUES(X) \
  X(General)                                     \
  X(Input)                                       \
  X(Globals)                                     \
  X(Export)                                      \
  X(Grid)                                        \
  X(Steam)
#define AMBERVANE_PHYSICS_TARGET_VALUES(X) \
  X(Pixels_Per_Meter)                      \
  X(Gravity_X)                             \
  X(Gravity_Y)
#define AMBERVANE_WINDOW_FIELD_VALUES(X) \
  X(Fullscreen)                          \
  X(VSync)                               \
  X(High_DPI)
#define AMBERVANE_GRID_TARGET_VALUES(X) \
  X(Width)                              \
  X(Height)                             \
  X(Major_Every)                        \
  X(Opacity)                            \
  X(Major_Opacity)
#define AMBERVANE_STEAM_FIELD_VALUES(X) \
  X(App_ID)                             \
  X(Cloud_Saves)                        \
  X(Name)                               \
  X(Title)                              \
  X(Description)                        \
  X(Hidden)
#define AMBERVANE_PLAYERS_FIELD_VALUES(X) \
  X(Max_Players)                          \
  X(Keyboard)                             \
  X(Join_Action)
// clang-format on
AMBERVANE_EDITOR_ENUM(PhysicsTarget, int64_t, AMBERVANE_PHYSICS_TARGET_VALUES)
AMBERVANE_EDITOR_ENUM(WindowField, int64_t, AMBERVANE_WINDOW_FIELD_VALUES)
AMBERVANE_EDITOR_ENUM(GridTarget, int64_t, AMBERVANE_GRID_TARGET_VALUES)
AMBERVANE_EDITOR_ENUM(SteamField, int64_t, AMBERVANE_STEAM_FIELD_VALUES)
AMBERVANE_EDITOR_ENUM(PlayersField, int64_t, AMBERVANE_PLAYERS_FIELD_VALUES)
AMBERVANE_EDITOR_ENUM(SettingsField, int64_t, AMBERVANE_SETTINGS_FIELD_VALUES)
AMBERVANE_EDITOR_ENUM(ThemeColor, int64_t, AMBERVANE_THEME_COLOR_VALUES)
AMBERVANE_EDITOR_ENUM(SettingsTab, int64_t, AMBERVANE_SETTINGS_TAB_VALUES)
AMBERVANE_EDITOR_ENUM(ProjectSettingsTab, int64_t, AMBERVANE_PROJECT_SETTINGS_TAB_VALUES)

namespace ambervane_editor {

using Vec2 = ambervane::Vec2;
using Color = ambervane::Color;
using Float4 = std::array<float, 4>;
// Bit n set: ExportTarget n is in the set.
using ExportTargetSet = uint32_t;
// The UI framework's widget identity (the same type as orvel::Widget_ID).
using Widget_ID = uint64_t;

// The owner of a script property value.
struct SelectedNodeTarget {
  // Needed although there is nothing to compare: the == of std::variant calls the == of the
  // alternative it holds, so PropTarget, and ScriptPropTarget which contains it, would not compare
  // without this line. Two of these values are always equal, so moving the selection to another
  // node does not by itself make the target differ.
  bool operator==(const SelectedNodeTarget&) const = default;
};
// Alternative 1 of PropTarget. The index says which entry is meant and the type says which kind of
// owner, so DraftGlobalTarget{2} and DataTarget{2} are unequal inside PropTarget: variants compare
// their tags, here 1 and 2, before they look at the contents.
struct DraftGlobalTarget {
  // The default 0 is an ordinary index and not a mark for "none", so code that builds this target
  // has to set the entry it means.
  int64_t index = 0;
  // Compares the index alone. Being defaulted, it takes in a field added later without a change
  // here, and C++20 derives != from it.
  bool operator==(const DraftGlobalTarget&) const = default;
};
// Laid out like DraftGlobalTarget but kept a type of its own. If the two were made aliases of one
// struct, PropTarget would hold the same type twice, and std::get, std::get_if and
// std::holds_alternative by type would no longer compile for it.
struct DataTarget {
  // A signed number with no range check in the struct: a negative or too large value can be
  // stored, so bounds have to be tested where the index is used for a lookup.
  int64_t index = 0;
  // Equality is by position, not by identity: once entries are removed or reordered, two equal
  // targets built at different times can stand for different entries.
  bool operator==(const DataTarget&) const = default;
};
// Alternative 3 of PropTarget. It holds a script index but no node, so the node that the script
// belongs to has to come from outside this value.
struct NodeScriptTarget {
  // The one thing that tells two such targets apart: {0} and {1} are different owners, so a
  // property of the same name under each gives two unequal ScriptPropTarget values.
  int64_t index = 0;
  bool operator==(const NodeScriptTarget&) const = default;
};
// The last alternative of PropTarget, tag 4. It is as empty as SelectedNodeTarget, yet the two
// never compare equal in the variant because the tags 0 and 4 differ. A further owner placed after
// this one leaves the present tags as they are; placed earlier, it would shift them.
struct NodeCustomTarget {
  // With no fields the result is true for any two values; the line is there so that PropTarget as
  // a whole can be compared.
  bool operator==(const NodeCustomTarget&) const = default;
};
using PropTarget = std::variant<SelectedNodeTarget, DraftGlobalTarget, DataTarget, NodeScriptTarget, NodeCustomTarget>;

// What a number field edits. The inspector tools add their own targets.
// A script field's number: `component` 0 and 1 are the x and y of a
// two-component field (`other` holding the other one), anything else a
// plain number.
struct ScriptPropTarget {
  // An owned copy, so the target stays usable after the string it was made from is gone. The name
  // alone does not identify a property: it has to be read together with the owner in `target`.
  std::string name;
  // A default-built variant holds its first alternative, SelectedNodeTarget. An owner that was
  // never set therefore looks just like the selected node, and any other owner must be assigned
  // explicitly.
  PropTarget target;
  // Kept as text and compared as text: "1" and "1.0" make two targets unequal even though they
  // read as the same number.
  std::string defaultValue;
  // A mark for the code that handles the value; it converts nothing here, and `other` remains a
  // double whichever way it is set.
  bool integer = false;
  // Only 0 and 1 select half of a pair. The default -1 means a plain number, and so would 2, so
  // test for the two valid values and not merely for "not negative".
  int64_t component = -1;
  // Lets an edit of one half write the whole pair without reading the other half again. For a
  // field holding (3, 5), the x target has component 0 and other 5, so typing 7 gives (7, 5); the
  // y target has component 1 and other 3. For a plain number it has no meaning and can stay 0.
  double other = 0;
  // Compares all the fields, `other` included. When y goes from 5 to 6, the target for x built
  // afterwards is unequal to the one built before, although it names the same property and
  // component. The doubles are compared exactly, and a NaN in `other` would make a target unequal
  // even to itself.
  bool operator==(const ScriptPropTarget&) const = default;
};
// The duration of the project's scene transition.
struct TransitionTimeTarget {
  // Holds no index because the project's duration is a single value, so any two of these are
  // equal. This allows the type to be compared directly; it does not make NumberTarget comparable,
  // since that takes an == on every alternative.
  bool operator==(const TransitionTimeTarget&) const = default;
};
// Alternative 11 of NumberTarget. It has no ==, and the variant's == needs one for each
// alternative, so two NumberTarget values cannot be compared as a whole: take the alternative out
// with std::get_if and compare its fields.
struct UINumberTarget {
  // The braces set the field to number zero instead of leaving it indeterminate. UIField also
  // lists entries such as Placeholder and Theme, and the type accepts them here, so the code that
  // builds the target has to pick a field that holds a number.
  UIField field{};
};
// Separate from UINumberTarget so that the variant's tag, 12 against 11, tells which enumeration
// `field` belongs to. The bare numbers overlap: a field number of 3 exists in both lists and names
// something different in each.
struct NavNumberTarget {
  // Starts at number zero, which is a real field. "No field" is expressed one level up, by a
  // NumberTarget that holds std::monostate.
  NavField field{};
};
// Carries neither a state nor a transition index, so the item being edited has to be found outside
// the message. If that item can change between building the target and handling it, the edit goes
// to whatever is current by then.
struct SMAfterTarget {};
// An axis of the game's window size (0 width, 1 height).
struct GameSizeTarget {
  // Defaults to the width. For a window of 1280 by 720, axis 0 stands for the 1280 and axis 1 for
  // the 720; the struct does not reject other numbers.
  int64_t axis = 0;
};
// An axis of a scene's own gravity.
struct SceneGravityTarget {
  // Comes first in the aggregate, so SceneGravityTarget{2, 1} means scene 2, axis 1. Both members
  // have the same type, so swapped arguments compile without a warning and address another scene.
  int64_t scene = 0;
  // Only the scene and the axis together name the value: the same axis under two scenes is two
  // separate numbers, unlike PhysicsTarget, whose Gravity_X and Gravity_Y carry no scene.
  int64_t axis = 0;
};
// The shown frame of a tile map's Aseprite file.
struct TileMapFrameTarget {};
// The padding between an atlas's images.
struct AtlasPaddingTarget {};
// Alternative 15 of NumberTarget. The wrapper holds which field is edited but not the node that
// owns it, so the handler needs the node from elsewhere.
struct CameraToolNumber {
  // CameraToolField mixes entries of different sorts, Factor_X and Zoom beside Camera, and nothing
  // here narrows the choice. The zero start is a valid field too, so an omitted assignment goes
  // unnoticed by the compiler.
  CameraToolField field{};
};
// Each number field edits one of these (none: it edits nothing).
using NumberTarget =
    std::variant<std::monostate, NodeField, SettingsField, ScriptPropTarget, GameSizeTarget, PhysicsTarget, GridTarget,
                 SceneGravityTarget, AnimField, TileMapFrameTarget, TimelineNumber, UINumberTarget, NavNumberTarget,
                 TransitionTimeTarget, SMAfterTarget, CameraToolNumber, TraceNumber, AtlasPaddingTarget>;

// What a right click opened the context menu on; the variant's index is the
// target's tag (0: no target).
struct Ctx_Node {
  // -1 cannot be an index, so a default-built value names no node. Check for it before using the
  // number for a lookup; a Ctx_Node in the variant does not by itself prove that a node was set.
  int64_t node = -1;
  // Has no initialiser here, so its starting value is whatever Vec2 itself provides. Read it only
  // when `viewport` is true.
  Vec2 world;             // the world point under the pointer (viewport only)
  // Decides whether `world` may be used. A menu action that places something at the pointer can do
  // so for a viewport click; for a click in the tree there is no point, and a position has to be
  // chosen some other way.
  bool viewport = false;  // false: the scene tree
  // The point takes part through Vec2's own ==, so two clicks on one node at different places are
  // different targets. To ask only whether the same node is meant, compare `node`.
  bool operator==(const Ctx_Node&) const = default;
};
// A click in the viewport that has a point but no node, tag 2. A click on a node there is a
// Ctx_Node with `viewport` true, so code that handles every viewport click has to look at both
// alternatives.
struct Ctx_Viewport {
  // Unlike the point in Ctx_Node it is meaningful whenever this alternative is held, so no flag
  // goes with it. It is in world units, not screen pixels, and so does not depend on later panning
  // or zooming.
  Vec2 world;
  // Two targets are equal only if their points are, so a second click elsewhere in empty space
  // counts as a new target.
  bool operator==(const Ctx_Viewport&) const = default;
};
// The scene tree with no node named, tag 3. The type alone is the information; a click on a node
// of the tree is a Ctx_Node with `viewport` false instead.
struct Ctx_Tree {
  // Always true between two of these, and required because ContextTarget can only be compared if
  // each of its alternatives can.
  bool operator==(const Ctx_Tree&) const = default;
};
// The browser's current selection is what the menu is about.
struct Ctx_Browser {
  // Says nothing about which files are selected: two browser targets are equal even when the
  // selection changed in between. Code that caches something per target has to watch the selection
  // separately.
  bool operator==(const Ctx_Browser&) const = default;
};
// Same shape as Ctx_Code_Tab, told apart by type: in ContextTarget scene tab 2 and code tab 2 have
// the tags 5 and 6 and are unequal.
struct Ctx_Scene_Tab {
  // A position, not a lasting identity. If scene 1 is deleted while a target holds 3, that number
  // now refers to the scene that used to be at 4, so resolve it before changing the list and check
  // it against the list's size.
  int64_t scene = 0;  // index in the project's scene list
  bool operator==(const Ctx_Scene_Tab&) const = default;
};
// Refers to a tab by its place among the open ones and holds no path, so the file has to be read
// from the tab list while that index still fits.
struct Ctx_Code_Tab {
  // Closing tabs shifts it. A command such as Close_Others or Close_Right works relative to this
  // tab, so its position has to be followed, or the tabs to close worked out, before the first one
  // goes.
  int64_t tab = 0;  // index in the open code tabs
  bool operator==(const Ctx_Code_Tab&) const = default;
};
struct Ctx_Log {
  // Listed first, so Ctx_Log{true, 4} is row 4 of the Output list. The default, false, selects the
  // Console.
  bool output = false;  // true: the Output list; false: the Console
  // A negative value lets the menu open on the list's empty area. An action on a single row, such
  // as Copy_Line, needs a row of 0 or more, while Copy_All can do without one.
  int64_t line = -1;    // the row, negative for none
  // Both members must match, so the "no row" targets of the two lists, {false, -1} and {true, -1},
  // remain unequal.
  bool operator==(const Ctx_Log&) const = default;
};
// Shared by all the panels that GraphKind lists, so `item` and `sub` have no fixed meaning: read
// `graph` first and interpret the indices by it. A new kind needs no new alternative in
// ContextTarget, but each place that switches on `graph` has to know it.
struct Ctx_Graph {
  // GraphKind has no entry for "none", so the number zero set here looks like a real panel.
  // Absence of a target is expressed by ContextTarget holding std::monostate.
  GraphKind graph{};
  // Defaults to 0 and not to -1 as in Ctx_Node, so an unset item cannot be told from the first
  // one; the code that opens the menu has to fill it in.
  int64_t item = 0;
  // A second index for kinds that one number does not pin down, as a key is only known together
  // with its track. Where it has no use, leave it at 0: it takes part in ==, and a stray value
  // would make two targets for the same item differ.
  int64_t sub = 0;
  // Unlike the `world` points above, this one is not named as a world position, so do not mix the
  // two without a conversion. It has no initialiser here and starts as Vec2 itself provides.
  Vec2 local;
  // Panel, both indices and the point must all match. Two right clicks on the same item at
  // different points are therefore unequal; compare `graph`, `item` and `sub` to test for the same
  // item.
  bool operator==(const Ctx_Graph&) const = default;
};
// Tag 9 of ContextTarget. It holds no list of nodes, so whatever the menu's commands act on has to
// be looked up when a command runs.
struct Ctx_Align {
  // True for any two values, so reopening this menu gives an equal target even if the things it
  // acts on have changed.
  bool operator==(const Ctx_Align&) const = default;
};
// Belongs to the current scene without saying which one that is. After a switch to another scene
// the same number refers to that scene's guides, so a target should not be kept across the switch.
struct Ctx_Guide {
  // Removing an earlier guide moves the later ones down by one: with guides 0, 1 and 2, deleting 0
  // leaves the old guide 2 at index 1. Check it against the list's size before use.
  int64_t guide = 0;  // index in the current scene's guide list
  // Completes the set that ContextTarget needs: each of its alternatives, std::monostate included,
  // has an ==, so whole targets can be compared directly. An alternative added later needs one as
  // well, or such comparisons stop compiling.
  bool operator==(const Ctx_Guide&) const = default;
};
using ContextTarget = std::variant<std::monostate, Ctx_Node, Ctx_Viewport, Ctx_Tree, Ctx_Browser, Ctx_Scene_Tab,
                                   Ctx_Code_Tab, Ctx_Log, Ctx_Graph, Ctx_Align, Ctx_Guide>;

}  // namespace ambervane_editor
