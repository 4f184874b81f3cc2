// In-game UI node kinds: constructors of labels, menus, touch controls and
// dialogue boxes, and the touch action list text. Controls are built in
// ui_controls.cpp, menus run in ui_menu_input.cpp, touch controls in
// touch_controls.cpp, the dialogue box in dialogue_box.cpp.
#include "engine/ui/ui_nodes.h"

#include <cmath>

#include "engine/core/game.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace ambervane {

namespace {

// The cast works because `node` is the first member of DialogueBox, so both share one address. The
// rectangle starts at the node's own origin, and the size is read at each call, so a later change
// to the settings shows at once.
NodeBounds dialogueBoxBounds(Node* node) {
  auto* b = reinterpret_cast<DialogueBox*>(node);
  return {{0, 0, b->settings.size.x, b->settings.size.y}, true};
}

// Runs as the node's destroy hook, set in CreateDialogueBox, because the runner is torn down by an
// explicit call.
void dialogueBoxDestroy(Node* node) {
  auto* b = reinterpret_cast<DialogueBox*>(node);
  DialogueRunner_Destroy(&b->runner);
}

std::string_view trim(std::string_view s) {
  // The two ends close in on each other and `b` never passes `a`, so text of blanks alone gives an
  // empty view. The result still points into `s`.
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\n' || s[a] == '\r')) a++;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\n' || s[b - 1] == '\r')) b--;
  return s.substr(a, b - a);
}

}  // namespace

Label* CreateLabel(Scene* scene, std::string_view text, float size, Color color) {
  Label* l = CreateNode<Label>(scene);
  l->text = text;
  l->size = size;
  l->color = color;
  l->node.transformMode = TransformMode::Position_Only;
  l->node.draw = Label_draw;
  l->node.getBounds = Label_getBounds;
  return l;
}

Vec2 UI_ScreenPoint(const Node* node) {
  Vec2 p = node->position;
  // Goes from the parent outwards, and at each ancestor scales first, then rotates, then moves.
  // With p = (10, 0) under a parent at (100, 50), scale 2 and rotation 90, sx is 20 and the point
  // becomes (100, 70).
  for (const Node* a = node->parent; a; a = a->parent) {
    float rad = a->rotation * 0.017453292f;
    float sx = a->scale.x * p.x, sy = a->scale.y * p.y;
    p = {a->position.x + sx * std::cos(rad) - sy * std::sin(rad),
         a->position.y + sx * std::sin(rad) + sy * std::cos(rad)};
  }
  const Scene* s = node->scene;
  int layer = int(node->layer);
  // `screenLayers` holds one bit per layer; the test against 8 comes before the shift, so a higher
  // layer counts as a world layer.
  bool screen = layer < 8 && s && ((s->screenLayers >> layer) & 1);
  if (s && s->camera && !screen) p = Transform2D_Apply(Camera2D_ViewTransform(s->camera), p);
  return p;
}

std::string_view menuItemKindName(MenuItemKind kind) {
  switch (kind) {
    case MenuItemKind::Label: return "Label";
    case MenuItemKind::Checkbox: return "Checkbox";
    case MenuItemKind::Radio: return "Radio";
    case MenuItemKind::Slider: return "Slider";
    case MenuItemKind::Select: return "Select";
    // Covers Button and also a value outside the enum, so the caller gets a usable name either
    // way.
    default: return "Button";
  }
}

Menu* CreateMenu(Scene* scene) {
  Menu* m = CreateNode<Menu>(scene);
  // Menu_update returns the focused item, which the update hook has no use for; the lambda drops
  // it.
  m->node.update = [](Node* n, FrameEvents e, double dt) { Menu_update(n, e, dt); };
  m->node.draw = Menu_draw;
  m->node.getBounds = Menu_getBounds;
  m->node.transformMode = TransformMode::Position_Only;
  for (EventSubject* e : {&m->onButtonPressed, &m->onValueChanged, &m->onFocusChanged, &m->onBackPressed})
    EventSubject_Init(e, m->node.arena);
  return m;
}

bool Menu_AddItem(Menu* menu, std::string_view label, MenuCallback onChange, void* userData) {
  if (!menu || menu->itemCount >= kMenuMaxItems) return false;
  MenuItem& it = menu->items[static_cast<size_t>(menu->itemCount)];
  // Resets the whole slot, so options, values or a style left in it don't reach the new item.
  it = MenuItem{};
  it.label = label;
  it.onChange = onChange;
  it.userData = userData;
  // Must come before the increment, while `itemCount` is still the new item's index. A new menu
  // has focus -1, so its first item takes the focus and later ones leave it alone.
  if (menu->focused < 0 && it.enabled && it.kind != MenuItemKind::Label) menu->focused = menu->itemCount;
  menu->itemCount++;
  return true;
}

// Cuts one name off the front at each pass: "jump, fire,,use,run" gives "jump", "fire", an empty
// name and "use", and "run" is not reached.
std::array<std::string_view, 4> TouchControl_ParseActions(std::string_view text) {
  std::array<std::string_view, 4> out{};
  if (text.empty()) return out;
  for (size_t i = 0; i < 4; ++i) {
    size_t comma = text.find(',');
    // Without a comma, `find` gives npos and `substr` takes all that is left, so the last name
    // needs no case of its own.
    out[i] = trim(text.substr(0, comma));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return out;
}

// Shared set-up of joysticks and buttons. Call it once per control, since each call adds the node
// to the game's list again.
void touchControlInit(TouchControl* c, TouchControlKind kind, const TouchControlSettings& settings) {
  c->kind = kind;
  c->settings = settings;
  c->node.transformMode = TransformMode::Position_Only;
  c->node.update = touchControlUpdate;
  c->node.destroy = touchControlDestroy;
  c->node.getBounds = touchControlBounds;
  c->node.draw = touchControlDraw;
  // The list keeps a pointer to the node itself, not a copy. A control whose scene has no game is
  // not listed.
  if (c->node.scene && c->node.scene->game) c->node.scene->game->input.touchControls.push_back(&c->node);
}

VirtualJoystick* CreateVirtualJoystick(Scene* scene, const TouchControlSettings& settings,
                                       const std::array<std::string_view, 4>& actions) {
  VirtualJoystick* j = CreateNode<VirtualJoystick>(scene);
  touchControlInit(&j->control, TouchControlKind::Joystick, settings);
  for (size_t i = 0; i < 4; ++i) j->control.actions[i] = actions[i];
  return j;
}

TouchControlSettings TouchButton_DefaultSettings() {
  TouchControlSettings s;
  s.radius = 40;
  s.deadzone = 0.2f;
  s.zone = {0, 0};
  s.floating = false;
  s.visibility = TouchVisibility::Touch_Screens;
  s.mouse = true;
  s.color = Color{255, 255, 255, 255};
  s.opacity = 0.5f;
  return s;
}

TouchButton* CreateTouchButton(Scene* scene, const TouchControlSettings& settings, std::string_view text,
                               std::string_view action) {
  // `{}` applies the struct's member defaults, so the fields below are set to zero by hand to get
  // the all-zero value to compare with.
  TouchControlSettings zero{};
  zero.radius = 0;
  zero.deadzone = 0;
  zero.mouse = false;
  zero.color = Color{0, 0, 0, 0};
  zero.opacity = 0;
  TouchButton* b = CreateNode<TouchButton>(scene);
  // The choice is all or nothing: settings with only a radius of 60 are taken as given, opacity 0
  // included, and are not filled up from the defaults.
  touchControlInit(&b->control, TouchControlKind::Button, settings == zero ? TouchButton_DefaultSettings() : settings);
  b->control.actions[0] = action;
  b->text = text;
  EventSubject_Init(&b->onPressed, b->control.node.arena);
  EventSubject_Init(&b->onReleased, b->control.node.arena);
  return b;
}

// Only stores the names of the dialogue and its start node; nothing is loaded or started here, and
// `started` stays false.
DialogueBox* CreateDialogueBox(Scene* scene, const DialogueBoxSettings& settings, std::string_view dialogue,
                               std::string_view startNode) {
  DialogueBox* b = CreateNode<DialogueBox>(scene);
  b->settings = settings;
  b->dialogue = dialogue;
  b->startNode = startNode;
  b->node.transformMode = TransformMode::Position_Only;
  b->node.update = dialogueBoxUpdate;
  b->node.draw = dialogueBoxDraw;
  b->node.destroy = dialogueBoxDestroy;
  b->node.getBounds = dialogueBoxBounds;
  for (EventSubject* e : {&b->onLine, &b->onCommand, &b->onFinished}) EventSubject_Init(e, b->node.arena);
  return b;
}

}  // namespace ambervane
