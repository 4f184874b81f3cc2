// Enumerations that the project, scene and animation-set files name. Values
// are numbered in declaration order unless given; files store the names.
#pragma once
#include "engine/records/enum_names.h"

namespace ambervane {

// Result of every reader of the engine's file formats. Too_Large: the file
// goes over one of the readers' limits on totals (nodes, list entries, tile
// cells); the reader's warnings say which.
// clang-format off
#define AMBERVANE_PROJECT_ERROR_VALUES(X) \
  X(None)                                 \
  X(File_Not_Found)                       \
  X(Invalid_XML)                          \
  X(Wrong_Root)                           \
  X(Unsupported_Version)                  \
  X(Too_Large)
// AMBERVANE_ENUM runs the list twice, once for the enumerators and once for the EnumTraits table
// of names, so both keep the same order. Values follow position: None is 0, File_Not_Found 1,
// Invalid_XML 2, Wrong_Root 3, Unsupported_Version 4 and Too_Large 5. Because None is 0, a
// zero-initialised ProjectError means success. Inserting a result in the middle renumbers those
// after it, which matters wherever the number rather than the name is kept. The expansion contains
// a specialisation of EnumTraits, so the line has to stand at namespace scope inside ambervane,
// not in a class or function.
AMBERVANE_ENUM(ProjectError, int32_t, AMBERVANE_PROJECT_ERROR_VALUES)

#define AMBERVANE_SCENE_NODE_KIND_VALUES(X) \
  X(Node2D)                                 \
  X(Sprite)                                 \
  X(AnimatedSprite)                         \
  X(Camera)                                 \
  X(Label)                                  \
  X(Menu)                                   \
  X(StaticBody)                             \
  X(DynamicBody)                            \
  X(CharacterMover)                         \
  X(Area)                                   \
  X(CollisionShape)                         \
  X(RayCast)                                \
  X(Joint)                                  \
  X(ParticleEmitter)                        \
  X(Component)                              \
  X(AudioPlayer)                            \
  X(AudioPlayer2D)                          \
  X(MusicPlayer)                            \
  X(LDtkLevel)                              \
  X(TileMap)                                \
  X(Animator)                               \
  X(Light2D)                                \
  X(LightOccluder)                          \
  X(NavRegion)                              \
  X(NavAgent)                               \
  X(StateMachine)                           \
  X(ParallaxLayer)                          \
  X(CameraZone)                             \
  X(CameraView)                             \
  X(Panel)                                  \
  X(Button)                                 \
  X(ProgressBar)                            \
  X(TextField)                              \
  X(ScrollBox)                              \
  X(RichText)                               \
  X(VirtualJoystick)                        \
  X(TouchButton)                            \
  X(ScreenEffect)                           \
  X(Line2D)                                 \
  X(Trail2D)                                \
  X(Skeleton2D)                             \
  X(Bone2D)                                 \
  X(SkinnedMesh)                            \
  X(IKChain)                                \
  X(DialogueBox)
AMBERVANE_ENUM(SceneNodeKind, int64_t, AMBERVANE_SCENE_NODE_KIND_VALUES)
inline constexpr int kSceneNodeKindCount = 45;

// The list is a macro that applies its parameter to each name, so adding a value means adding one
// row, with a backslash on every row but the last. A line comment cannot go between rows: lines
// are joined before comments are removed, and it would swallow the rest of the list. The parameter
// is replaced wherever its name occurs, so a list taking X cannot hold a value called X; the Key
// list below, which has one, names its parameter ITEM. The names become the stored spelling, so
// renaming a row changes the text that Enum_FromName accepts.
#define AMBERVANE_SCENE_NODE_CATEGORY_VALUES(X) \
  X(Scene)                                      \
  X(Graphics)                                   \
  X(UI)                                         \
  X(Physics)                                    \
  X(Audio)
// Numbered Scene 0, Graphics 1, UI 2, Physics 3, Audio 4. As the enumeration is sequential,
// Enum_Name uses the value as an index: UI gives entries[2], whose name is "UI". The fixed int64_t
// type can also hold numbers that have no name, so the index is checked first; 5 or -1 gives the
// empty text. In the other direction Enum_FromName compares the names one by one: "Physics" gives
// 3, while "physics" returns false and leaves the caller's variable as it was. Enum_Count yields 5
// from the table itself and follows the list when it grows.
AMBERVANE_ENUM(SceneNodeCategory, int64_t, AMBERVANE_SCENE_NODE_CATEGORY_VALUES)

#define AMBERVANE_PROCESS_MODE_VALUES(X) \
  X(Inherit)                             \
  X(Pausable)                            \
  X(WhenPaused)                          \
  X(Always)                              \
  X(Disabled)
AMBERVANE_ENUM(ProcessMode, uint8_t, AMBERVANE_PROCESS_MODE_VALUES)
#define AMBERVANE_BLEND_MODE_VALUES(X) \
  X(Blend)                             \
  X(Add)                               \
  X(Multiply)                          \
  X(Modulate)                          \
  X(None)
AMBERVANE_ENUM(BlendMode, uint8_t, AMBERVANE_BLEND_MODE_VALUES)
#define AMBERVANE_RENDER_LAYER_VALUES(X) \
  X(Layer1)                              \
  X(Layer2)                              \
  X(Layer3)                              \
  X(Layer4)                              \
  X(Layer5)                              \
  X(Layer6)                              \
  X(Layer7)                              \
  X(Layer8)
AMBERVANE_ENUM(RenderLayer, uint8_t, AMBERVANE_RENDER_LAYER_VALUES)
#define AMBERVANE_LIGHT_KIND_VALUES(X) \
  X(Point)                             \
  X(Spot)
AMBERVANE_ENUM(LightKind, int64_t, AMBERVANE_LIGHT_KIND_VALUES)
#define AMBERVANE_LINE_JOINT_VALUES(X) \
  X(Sharp)                             \
  X(Round)
AMBERVANE_ENUM(LineJoint, int64_t, AMBERVANE_LINE_JOINT_VALUES)
#define AMBERVANE_LINE_TEXTURE_MODE_VALUES(X) \
  X(Stretch)                                  \
  X(Tile)
AMBERVANE_ENUM(LineTextureMode, int64_t, AMBERVANE_LINE_TEXTURE_MODE_VALUES)
#define AMBERVANE_ANIMATION_PLAY_MODE_VALUES(X) \
  X(Forward)                                    \
  X(Reverse)                                    \
  X(PingPong)                                   \
  X(PingPongReverse)
AMBERVANE_ENUM(AnimationPlayMode, int64_t, AMBERVANE_ANIMATION_PLAY_MODE_VALUES)
#define AMBERVANE_COLLISION_SHAPE_KIND_VALUES(X) \
  X(Rectangle)                                   \
  X(Circle)                                      \
  X(Capsule)                                     \
  X(Polygon)                                     \
  X(Segment)
AMBERVANE_ENUM(CollisionShapeKind, int64_t, AMBERVANE_COLLISION_SHAPE_KIND_VALUES)
#define AMBERVANE_JOINT_KIND_VALUES(X) \
  X(Revolute)                          \
  X(Distance)                          \
  X(Prismatic)                         \
  X(Weld)                              \
  X(Wheel)
AMBERVANE_ENUM(JointKind, int64_t, AMBERVANE_JOINT_KIND_VALUES)
#define AMBERVANE_STATE_MACHINE_PARAM_KIND_VALUES(X) \
  X(Float)                                           \
  X(Bool)                                            \
  X(Trigger)
AMBERVANE_ENUM(StateMachineParamKind, int64_t, AMBERVANE_STATE_MACHINE_PARAM_KIND_VALUES)
#define AMBERVANE_EASE_TYPE_VALUES(X) \
  X(Linear)                           \
  X(InQuad)                           \
  X(OutQuad)                          \
  X(InOutQuad)                        \
  X(InCubic)                          \
  X(OutCubic)                         \
  X(InOutCubic)                       \
  X(InSine)                           \
  X(OutSine)                          \
  X(InOutSine)                        \
  X(InExpo)                           \
  X(OutExpo)                          \
  X(InOutExpo)                        \
  X(InBack)                           \
  X(OutBack)                          \
  X(InOutBack)                        \
  X(OutElastic)                       \
  X(OutBounce)
AMBERVANE_ENUM(EaseType, int64_t, AMBERVANE_EASE_TYPE_VALUES)
#define AMBERVANE_LDTK_ENTITY_MAKE_VALUES(X) \
  X(Auto)                                    \
  X(Component)                               \
  X(Code)                                    \
  X(Rectangle)                               \
  X(Skip)
AMBERVANE_ENUM(LDtkEntityMake, int64_t, AMBERVANE_LDTK_ENTITY_MAKE_VALUES)
#define AMBERVANE_UI_ANCHOR_VALUES(X) \
  X(Top_Left)                         \
  X(Top)                              \
  X(Top_Right)                        \
  X(Left)                             \
  X(Center)                           \
  X(Right)                            \
  X(Bottom_Left)                      \
  X(Bottom)                           \
  X(Bottom_Right)                     \
  X(Full)                             \
  X(Top_Wide)                         \
  X(Bottom_Wide)                      \
  X(Left_Tall)                        \
  X(Right_Tall)
AMBERVANE_ENUM(UIAnchor, int64_t, AMBERVANE_UI_ANCHOR_VALUES)
#define AMBERVANE_UI_LAYOUT_VALUES(X) \
  X(None)                             \
  X(Row)                              \
  X(Column)                           \
  X(Grid)
AMBERVANE_ENUM(UILayout, int64_t, AMBERVANE_UI_LAYOUT_VALUES)
#define AMBERVANE_UI_ALIGN_VALUES(X) \
  X(Start)                           \
  X(Center)                          \
  X(End)                             \
  X(Stretch)
AMBERVANE_ENUM(UIAlign, int64_t, AMBERVANE_UI_ALIGN_VALUES)
#define AMBERVANE_PROGRESS_DIRECTION_VALUES(X) \
  X(Right)                                     \
  X(Left)                                      \
  X(Up)                                        \
  X(Down)
AMBERVANE_ENUM(ProgressDirection, int64_t, AMBERVANE_PROGRESS_DIRECTION_VALUES)
#define AMBERVANE_UI_TEXT_ALIGN_VALUES(X) \
  X(Auto)                                 \
  X(Left)                                 \
  X(Center)                               \
  X(Right)
AMBERVANE_ENUM(UITextAlign, int64_t, AMBERVANE_UI_TEXT_ALIGN_VALUES)
#define AMBERVANE_TOUCH_VISIBILITY_VALUES(X) \
  X(Touch_Screens)                           \
  X(Always)                                  \
  X(Never)
AMBERVANE_ENUM(TouchVisibility, int64_t, AMBERVANE_TOUCH_VISIBILITY_VALUES)
#define AMBERVANE_PARTICLE_SHAPE_VALUES(X) \
  X(Circle)                                \
  X(Ellipse)                               \
  X(Rectangle)                             \
  X(Pixel)                                 \
  X(Line)                                  \
  X(Texture)                               \
  X(Custom)
AMBERVANE_ENUM(ParticleShape, int64_t, AMBERVANE_PARTICLE_SHAPE_VALUES)

// Project file enumerations.
#define AMBERVANE_SCALE_MODE_VALUES(X) \
  X(Letterbox)                         \
  X(Stretch)                           \
  X(IntegerScale)                      \
  X(Overscan)                          \
  X(None)
AMBERVANE_ENUM(ScaleMode, int64_t, AMBERVANE_SCALE_MODE_VALUES)
#define AMBERVANE_RENDER_BACKEND_VALUES(X) \
  X(Auto)                                  \
  X(OpenGL)                                \
  X(OpenGLES2)                             \
  X(Vulkan)                                \
  X(GPU)                                   \
  X(Direct3D11)                            \
  X(Direct3D12)                            \
  X(Metal)                                 \
  X(Software)
AMBERVANE_ENUM(RenderBackend, int64_t, AMBERVANE_RENDER_BACKEND_VALUES)
#define AMBERVANE_TEXTURE_FILTER_VALUES(X) \
  X(Default)                               \
  X(Smooth)                                \
  X(Pixel)
AMBERVANE_ENUM(TextureFilter, int64_t, AMBERVANE_TEXTURE_FILTER_VALUES)
#define AMBERVANE_TRANSITION_KIND_VALUES(X) \
  X(None)                                   \
  X(Fade)                                   \
  X(Wipe_Left)                              \
  X(Wipe_Right)                             \
  X(Wipe_Up)                                \
  X(Wipe_Down)                              \
  X(Circle)
AMBERVANE_ENUM(TransitionKind, int64_t, AMBERVANE_TRANSITION_KIND_VALUES)
#define AMBERVANE_AUDIO_EFFECT_KIND_VALUES(X) \
  X(LowPass)                                  \
  X(HighPass)                                 \
  X(Echo)                                     \
  X(Reverb)
AMBERVANE_ENUM(AudioEffectKind, int64_t, AMBERVANE_AUDIO_EFFECT_KIND_VALUES)

// Input devices. Keys carry SDL's scancode numbers.
#define AMBERVANE_MOUSE_BUTTON_VALUES(X) \
  X(Left)                                \
  X(Middle)                              \
  X(Right)                               \
  X(Back)                                \
  X(Forward)                             \
  X(WheelUp)                             \
  X(WheelDown)                           \
  X(WheelLeft)                           \
  X(WheelRight)
AMBERVANE_ENUM(MouseButton, int64_t, AMBERVANE_MOUSE_BUTTON_VALUES)
#define AMBERVANE_GAMEPAD_BUTTON_VALUES(X) \
  X(South, 0)                              \
  X(East, 1)                               \
  X(West, 2)                               \
  X(North, 3)                              \
  X(Back, 4)                               \
  X(Guide, 5)                              \
  X(Start, 6)                              \
  X(LeftStick, 7)                          \
  X(RightStick, 8)                         \
  X(LeftShoulder, 9)                       \
  X(RightShoulder, 10)                     \
  X(DpadUp, 11)                            \
  X(DpadDown, 12)                          \
  X(DpadLeft, 13)                          \
  X(DpadRight, 14)                         \
  X(Misc, 15)                              \
  X(Touchpad, 20)
AMBERVANE_ENUM_VALUES(GamepadButton, int64_t, AMBERVANE_GAMEPAD_BUTTON_VALUES)
#define AMBERVANE_GAMEPAD_AXIS_VALUES(X) \
  X(LeftX)                               \
  X(LeftY)                               \
  X(RightX)                              \
  X(RightY)                              \
  X(LeftTrigger)                         \
  X(RightTrigger)
AMBERVANE_ENUM(GamepadAxis, int64_t, AMBERVANE_GAMEPAD_AXIS_VALUES)
#define AMBERVANE_KEY_VALUES(ITEM) \
  ITEM(Unknown, 0)                 \
  ITEM(A, 4)                       \
  ITEM(B, 5)                       \
  ITEM(C, 6)                       \
  ITEM(D, 7)                       \
  ITEM(E, 8)                       \
  ITEM(F, 9)                       \
  ITEM(G, 10)                      \
  ITEM(H, 11)                      \
  ITEM(I, 12)                      \
  ITEM(J, 13)                      \
  ITEM(K, 14)                      \
  ITEM(L, 15)                      \
  ITEM(M, 16)                      \
  ITEM(N, 17)                      \
  ITEM(O, 18)                      \
  ITEM(P, 19)                      \
  ITEM(Q, 20)                      \
  ITEM(R, 21)                      \
  ITEM(S, 22)                      \
  ITEM(T, 23)                      \
  ITEM(U, 24)                      \
  ITEM(V, 25)                      \
  ITEM(W, 26)                      \
  ITEM(X, 27)                      \
  ITEM(Y, 28)                      \
  ITEM(Z, 29)                      \
  ITEM(Num1, 30)                   \
  ITEM(Num2, 31)                   \
  ITEM( Num3, 32)                  \
  ITEM(Num4, 33)                   \
  ITEM(Num5, 34)                   \
  ITEM(Num6, 35)                   \
  ITEM(Num7, 36)                   \
  ITEM(Num8, 37)                   \
  ITEM(Num9, 38)                   \
  ITEM(Num0, 39)                   \
  ITEM(Enter, 40)                  \
  ITEM(Escape, 41)                 \
  ITEM(Backspace, 42)              \
  ITEM(Tab, 43)                    \
  ITEM(Space, 44)                  \
  ITEM(Minus, 45)                  \
  ITEM(Equals, 46)                 \
  ITEM(LeftBracket, 47)            \
  ITEM(RightBracket, 48)           \
  ITEM(Backslash, 49)              \
  ITEM(Semicolon, 51)              \
  ITEM(Apostrophe, 52)             \
  ITEM(Grave, 53)                  \
  ITEM(Comma, 54)                  \
  ITEM(Period, 55)                 \
  ITEM(Slash, 56)                  \
  ITEM(CapsLock, 57)               \
  ITEM(F1, 58)                     \
  ITEM(F2, 59)                     \
  ITEM(F3, 60)                     \
  ITEM(F4, 61)                     \
  ITEM( F5, 62)                    \
  ITEM(F6, 63)                     \
  ITEM(F7, 64)                     \
  ITEM(F8, 65)                     \
  ITEM(F9, 66)                     \
  ITEM(F10, 67)                    \
  ITEM(F11, 68)                    \
  ITEM(F12, 69)                    \
  ITEM(PrintScreen, 70)            \
  ITEM(ScrollLock, 71)             \
  ITEM(Pause, 72)                  \
  ITEM(Insert, 73)                 \
  ITEM(Home, 74)                   \
  ITEM(PageUp, 75)                 \
  ITEM(Delete, 76)                 \
  ITEM(End, 77)                    \
  ITEM(PageDown, 78)               \
  ITEM(Right, 79)                  \
  ITEM(Left, 80)                   \
  ITEM(Down, 81)                   \
  ITEM(Up, 82)                     \
  ITEM(NumLock, 83)                \
  ITEM(KeypadDivide, 84)           \
  ITEM(KeypadMultiply, 85)         \
  ITEM(KeypadMinus, 86)            \
  ITEM(KeypadPlus, 87)             \
  ITEM(KeypadEnter, 88)            \
  ITEM(Keypad1, 89)                \
  ITEM(Keypad2, 90)                \
  ITEM(Keypad3, 91)                \
  ITEM(Keypad4, 92)                \
  ITEM(Keypad5, 93)                \
  ITEM(Keypad6, 94)                \
  ITEM(Keypad7, 95)                \
  ITEM(Keypad8, 96)                \
  ITEM(Keypad9, 97)                \
  ITEM(Keypad0, 98)                \
  ITEM(KeypadPeriod, 99)           \
  ITEM(LeftCtrl, 224)              \
  ITEM(LeftShift, 225)             \
  ITEM(LeftAlt, 226)               \
  ITEM(LeftSuper, 227)             \
  ITEM(RightCtrl, 228)             \
  ITEM(RightShift, 229)            \
  ITEM(RightAlt, 230)              \
  ITEM(RightSuper, 231)
// clang-format on
AMBERVANE_ENUM_VALUES(Key, int64_t, AMBERVANE_KEY_VALUES)

// The kind of a script's exported field: how the engine stores and parses
// it, and how the editor's catalog and field controls name and show it.
// clang-format off
#define AMBERVANE_SCRIPT_FIELD_TYPE_VALUES(X) \
  X(Float)                                    \
  X(Int)                                      \
  X(Bool)                                     \
  X(String)                                   \
  X(Vector2)                                  \
  X(Color)                                    \
  X(Enum)                                     \
  X(Texture)                                  \
  X(Sound)                                    \
  X(Font)                                     \
  X(Data)                                     \
  X(Component)                                \
  X(Music)                                    \
  X(Node)                                     \
  X(Animation)
// clang-format on
AMBERVANE_ENUM(ScriptFieldType, int32_t, AMBERVANE_SCRIPT_FIELD_TYPE_VALUES)

}  // namespace ambervane
