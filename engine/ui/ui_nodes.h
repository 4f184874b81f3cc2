// In-game UI node kinds: labels, menus, the six UI controls, touch controls
// and the dialogue box. Their records and constructors live here; input
// handling, layout and dialogue playback come with the in-game UI module,
// and drawing with the renderer.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dialogue/dialogue_runner.h"
#include "engine/core/node.h"

namespace ambervane {

struct Texture;  // engine/render
struct Game;
struct Menu;
struct MenuItem;

inline constexpr const char* kDefaultFontName = "engine:default_font";

struct Label {
  Node node;
  std::string text;
  float size = 24;
  Color color = kWhite;
  bool centered = true;
  std::string font = kDefaultFontName;
  static const TypeInfo Type;
};

enum class MenuItemKind : int32_t { Label, Button, Checkbox, Radio, Slider, Select };

// Where a node's origin is on the screen: its position carried through its
// ancestors' rotations, scales and positions and, on a world layer under a
// camera, through the camera's view. Sizes are never scaled with it.
Vec2 UI_ScreenPoint(const Node* node);

// The kind's name as scene files write it.
std::string_view menuItemKindName(MenuItemKind kind);

// Called when an item is chosen or changed.
using MenuCallback = void (*)(Menu* menu, MenuItem* item);

// The default is the look of a menu built from a scene.
struct MenuStyle {
  std::string font = kDefaultFontName;
  float textSize = 26;
  Vec2 itemSize{360, 56};
  float spacing = 14, padding = 18, cornerRadius = 10, borderWidth = 1;
  float controlWidth = 0.45f;  // a fraction of the item width
  Color textColor{180, 190, 215, 255};
  Color textFocusedColor{20, 24, 40, 255};
  Color textDisabledColor{90, 98, 120, 255};
  Color labelColor{235, 240, 255, 255};
  Color backgroundColor{35, 42, 65, 255};
  Color backgroundFocusedColor{120, 200, 255, 255};
  Color borderColor{70, 80, 115, 255};
  Color borderFocusedColor{200, 235, 255, 255};
  Color controlColor{20, 24, 40, 255};
  Color controlFocusedColor{235, 245, 255, 255};
  Color accentColor{255, 190, 70, 255};
  Color popupColor{28, 34, 54, 255};
  Color popupHighlightColor{120, 200, 255, 255};
};

struct MenuItem {
  MenuItemKind kind = MenuItemKind::Button;
  std::string label;
  bool enabled = true;
  MenuCallback onChange = nullptr;
  void* userData = nullptr;
  MenuStyle* style = nullptr;  // none: the menu's
  bool checked = false;
  int32_t group = 0;
  float value = 0, minValue = 0, maxValue = 0, step = 0;
  std::vector<std::string> options;
  int32_t selectedOption = 0;
  std::string action;  // the game action of a scene menu's item; userData points here
};

inline constexpr int kMenuMaxItems = 32;

enum class MenuCommand : uint8_t { None, Up, Down, Left, Right, Accept, Cancel };

struct Menu {
  Node node;
  MenuStyle style;
  std::array<MenuItem, kMenuMaxItems> items;
  int32_t itemCount = 0;
  int32_t focused = -1;
  MenuCallback onBack = nullptr;  // Cancel with no popup open
  int32_t dragging = -1;
  bool popupOpen = false;
  int32_t popupHover = -1;
  MenuCommand held = MenuCommand::None;
  float repeatTimer = 0;
  int32_t reportedFocus = -1;
  bool focusReported = false;
  EventSubject onButtonPressed;
  EventSubject onValueChanged;
  EventSubject onFocusChanged;
  EventSubject onBackPressed;
  static const TypeInfo Type;
};

Label* CreateLabel(Scene* scene, std::string_view text, float size, Color color);
// The label's translated text, unwrapped, at the node (centred on it when
// `centered`); its bounds need the scene's game for the fonts.
void Label_draw(Node* node, Renderer* renderer);
NodeBounds Label_getBounds(Node* node);
Menu* CreateMenu(Scene* scene);
// Appends a Button item; false (nothing added) when the menu is full.
bool Menu_AddItem(Menu* menu, std::string_view label, MenuCallback onChange, void* userData);
// Input by actions (or fixed keys without them) and the mouse; returns the
// focused item.
int32_t Menu_update(Node* node, FrameEvents events, double dt);
// Runs one command; true when it ended this frame's input (a button was
// pressed, or back was handled).
bool Menu_Command(Menu* menu, MenuCommand command, bool repeat);
void Menu_draw(Node* node, Renderer* renderer);
// A rounded panel: the border colour filled, the fill colour inset by the
// border width on top (no border: the fill alone).
void drawPanel(Renderer* r, Color fill, Color border, FRect rect, float radius, float borderWidth);
NodeBounds Menu_getBounds(Node* node);
bool Menu_Activate(Menu* menu, int32_t index);
void Menu_AdjustFocused(Menu* menu, int direction);
void Menu_CheckRadio(Menu* menu, int32_t index);
void Menu_SetSliderValue(Menu* menu, int32_t index, float value);
// The item's control (slider, select box) and a select's popup option, in
// the menu's coordinates.
FRect menuControlRect(const Menu* menu, int32_t index);
FRect menuPopupOptionRect(const Menu* menu, int32_t index, int32_t option);
// The style an item is drawn and measured in: its own, else the menu's.
const MenuStyle& Menu_ItemStyle(const Menu* menu, int32_t index);
// The menu's origin on the screen (through ancestors and the camera).
Vec2 Menu_ScreenOrigin(const Menu* menu);

enum class ControlKind : int32_t { Panel, Button, ProgressBar, TextField, ScrollBox, RichText };

// The record every control kind begins with, told apart by `kind`; each kind
// has its own type (below) so scripts and tests can ask for it. Layout writes
// the node's position and `size`; input writes the pointer state.
struct UIControl {
  Node node;
  ControlKind kind = ControlKind::Panel;
  UISettings settings;
  // The caption of a Button, the marked-up text of a RichText, the text being
  // edited of a TextField (its buffer: UTF-8, edited in place); empty for
  // Panel and ScrollBox. Setting it reuses the string's storage.
  std::string text;
  Texture* texture = nullptr;
  Vec2 offset;  // the scene's position, an offset from the anchored place
  Vec2 size;    // what the last layout gave
  bool hovered = false, pressed = false;
  bool clipped = false;  // partly or wholly outside its ScrollBox
  uint64_t layoutStamp = 0;
  EventSubject onFocusChanged;
  static const TypeInfo Type;
};
struct Panel {
  UIControl control;
  static const TypeInfo Type;
};
struct Button {
  UIControl control;
  EventSubject onPressed;
  static const TypeInfo Type;
};
struct ProgressBar {
  UIControl control;
  static const TypeInfo Type;
};
struct TextField {
  UIControl control;
  int64_t caret = 0;  // byte index into the text, on a code-point boundary
  float blink = 0;    // seconds since the last key
  EventSubject onChanged;
  EventSubject onSubmitted;
  static const TypeInfo Type;
};
struct ScrollBox {
  UIControl control;
  float scroll = 0;  // pixels scrolled down, kept in range by layout
  float contentHeight = 0;
  static const TypeInfo Type;
};
struct RichText {
  UIControl control;
  static const TypeInfo Type;
};

// Makes the control of a UI kind from its record (a plain Node for any other
// kind); the texture comes from `loadTexture` when the record names one.
Node* uiBuildNode(Scene* scene, const SceneNodeData& data, Texture* texture);

enum class TouchControlKind : int32_t { Joystick, Button };

struct TouchControl {
  Node node;
  TouchControlKind kind = TouchControlKind::Joystick;
  TouchControlSettings settings;
  std::array<std::string, 4> actions;
  bool held = false, byMouse = false;
  int64_t finger = 0;  // the holding finger's SDL id
  Vec2 base, value;
  uint64_t updatedFrame = 0;
  static const TypeInfo Type;
};
struct VirtualJoystick {
  TouchControl control;
  static const TypeInfo Type;
};
struct TouchButton {
  TouchControl control;
  std::string text;
  EventSubject onPressed;
  EventSubject onReleased;
  static const TypeInfo Type;
};

// The action list text split at commas: four trimmed names, missing ones
// empty, anything after the fourth ignored. The views point into `text`.
std::array<std::string_view, 4> TouchControl_ParseActions(std::string_view text);
void touchControlInit(TouchControl* control, TouchControlKind kind, const TouchControlSettings& settings);
void touchControlUpdate(Node* node, FrameEvents events, double dt);
void touchControlDraw(Node* node, Renderer* renderer);
void touchControlDestroy(Node* node);
NodeBounds touchControlBounds(Node* node);
// The action list as one line: names joined by ",", up to the last
// non-empty one.
std::string TouchControl_FormatActions(const std::array<std::string, 4>& actions);
// Whether a touch control is drawn now (its visibility rule).
bool TouchControl_Shown(const TouchControl* control);
// The game's touch input for a frame, after Input_ReadEvents: fingers and
// (where allowed) the mouse take controls, joysticks deflect and push their
// actions, buttons press theirs and fire their events. An action comes up
// again when no control pushes it and none of its bindings holds it; a
// button touched and let go within the frame presses its action once.
void TouchControls_Update(Game* game, FrameEvents events);
VirtualJoystick* CreateVirtualJoystick(Scene* scene, const TouchControlSettings& settings,
                                       const std::array<std::string_view, 4>& actions);
// Settings whose every field is zero are replaced by the button defaults.
TouchButton* CreateTouchButton(Scene* scene, const TouchControlSettings& settings, std::string_view text,
                               std::string_view action);
TouchControlSettings TouchButton_DefaultSettings();

struct DialogueBox {
  Node node;
  DialogueBoxSettings settings;
  std::string dialogue, startNode;
  DialogueRunner runner;
  float typed = 0;
  int32_t pick = 0;
  double waiting = 0;
  bool held = false, started = false;
  EventSubject onLine;
  EventSubject onCommand;
  EventSubject onFinished;
  static const TypeInfo Type;
};

DialogueBox* CreateDialogueBox(Scene* scene, const DialogueBoxSettings& settings, std::string_view dialogue,
                               std::string_view startNode);

// How many plain commands one update hands out at most; a dialogue whose
// commands lead back to themselves without a line goes on at the next
// update instead of keeping the game in one frame for ever.
inline constexpr int kDialogueBoxCommandsPerUpdate = 1000;

// Loads the box's dialogue (through the game's cache) and starts it at the
// node (empty: the dialogue's own start). Scripts call it for a box that
// does not start by itself.
void DialogueBox_Start(DialogueBox* box, std::string_view startNode);
// Keeps the box on the current command until DialogueBox_Release; for an
// onCommand listener whose command takes time.
void DialogueBox_Hold(DialogueBox* box);
// Ends a hold: the next update continues the dialogue.
void DialogueBox_Release(DialogueBox* box);
// The game's dialogue of that path as written, read once (from the game
// pack or the project folder) and kept, a failed load as none.
const DialogueData* Game_LoadDialogue(Game* game, const std::string& path);
// The box's settings as drawn and hit: sizes, speeds and colours from files
// limited to what the box can use.
DialogueBoxSettings DialogueBox_UsableSettings(const DialogueBoxSettings& s);
void dialogueBoxUpdate(Node* node, FrameEvents events, double dt);
void dialogueBoxDraw(Node* node, Renderer* renderer);

}  // namespace ambervane
