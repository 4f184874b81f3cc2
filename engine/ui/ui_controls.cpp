// UI controls: building a control from scene data, its text, the scene's one
// focus, the control's screen rectangle and the theme that applies to it.
#include "engine/ui/ui_controls.h"

#include <SDL2/SDL_keyboard.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game.h"
#include "engine/core/join_path.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace ambervane {

namespace {

// The test behind the casts from Node to UIControl. Types are compared by address, so a new
// control type has to be listed here; otherwise Control_Of returns null and the shared update and
// draw callbacks do nothing for it.
bool isControlType(const TypeInfo* t) {
  return t == &Panel::Type || t == &Button::Type || t == &ProgressBar::Type || t == &TextField::Type ||
         t == &ScrollBox::Type || t == &RichText::Type;
}

// A size from a file as layout may use it: NaN and negatives give `fallback`,
// huge values stop at the limit.
float usable(float v, float fallback, float limit) {
  if (!(v >= 0)) return fallback;
  return std::min(v, limit);
}

// T has to hold its UIControl as `control`. All kinds share the same callbacks, which tell them
// apart by `kind`. The event subjects are set up with the node's arena.
template <class T>
UIControl* createControl(Scene* scene, ControlKind kind) {
  T* t = CreateNode<T>(scene);
  UIControl* c = &t->control;
  c->kind = kind;
  c->node.transformMode = TransformMode::Position_Only;
  c->node.update = controlUpdate;
  c->node.draw = controlDraw;
  c->node.getBounds = controlBounds;
  EventSubject_Init(&c->onFocusChanged, c->node.arena);
  if constexpr (std::is_same_v<T, Button>) EventSubject_Init(&t->onPressed, c->node.arena);
  if constexpr (std::is_same_v<T, TextField>) {
    EventSubject_Init(&t->onChanged, c->node.arena);
    EventSubject_Init(&t->onSubmitted, c->node.arena);
  }
  return c;
}

bool canHoldFocus(const UIControl* c) {
  return (c->kind == ControlKind::Button || c->kind == ControlKind::TextField) && !c->settings.disabled &&
         !c->clipped && Control_VisibleInTree(c);
}

}  // namespace

UIControl* Control_Of(Node* node) {
  // The cast relies on the node sitting at the very start of the control's record.
  return node && isControlType(node->type) ? reinterpret_cast<UIControl*>(node) : nullptr;
}

bool Control_VisibleInTree(const UIControl* c) {
  for (const Node* n = &c->node; n; n = n->parent)
    if (!n->visible) return false;
  return true;
}

Node* uiBuildNode(Scene* scene, const SceneNodeData& d, Texture* texture) {
  UIControl* c = nullptr;
  switch (d.kind) {
    case SceneNodeKind::Panel: c = createControl<Panel>(scene, ControlKind::Panel); break;
    case SceneNodeKind::Button: c = createControl<Button>(scene, ControlKind::Button); break;
    case SceneNodeKind::ProgressBar: c = createControl<ProgressBar>(scene, ControlKind::ProgressBar); break;
    case SceneNodeKind::TextField: c = createControl<TextField>(scene, ControlKind::TextField); break;
    case SceneNodeKind::ScrollBox: c = createControl<ScrollBox>(scene, ControlKind::ScrollBox); break;
    case SceneNodeKind::RichText: c = createControl<RichText>(scene, ControlKind::RichText); break;
    // A kind that is not a control yields a plain node, with neither the data's position nor the
    // texture applied here.
    default: return CreateNode<Node>(scene);
  }
  if (c->kind == ControlKind::Button || c->kind == ControlKind::TextField || c->kind == ControlKind::RichText)
    Control_SetText(c, d.text());
  c->settings = d.ui();
  // The position in the scene data is an offset from the anchor; layout derives the node's real
  // position from it.
  c->offset = d.position;
  c->texture = texture;
  return &c->node;
}

void Control_SetText(UIControl* c, std::string_view text) {
  if (!c || c->kind == ControlKind::Panel || c->kind == ControlKind::ScrollBox) return;
  // assign keeps the string's storage when the new text fits: a script that
  // sets the text every frame allocates nothing after the first time.
  c->text.assign(text.data(), text.size());
  if (c->kind == ControlKind::TextField) {
    auto* f = reinterpret_cast<TextField*>(c);
    f->caret = std::clamp<int64_t>(f->caret, 0, int64_t(c->text.size()));
    // Steps back off continuation bytes so the caret never splits a character: in "aé" a caret at
    // 2 points at the second byte of "é" and moves to 1.
    while (f->caret > 0 && f->caret < int64_t(c->text.size()) &&
           (static_cast<unsigned char>(c->text[size_t(f->caret)]) & 0xC0) == 0x80)
      f->caret--;
  }
}

// The scene keeps the focus as an id, not a pointer, so an id that is no longer in the index
// simply reads as no focus.
UIControl* uiFocused(Scene* scene) {
  if (!scene || scene->ui.focus == Uuid{}) return nullptr;
  auto it = scene->index.find(scene->ui.focus);
  return it == scene->index.end() ? nullptr : Control_Of(it->second);
}

void Control_Focus(Scene* scene, UIControl* c) {
  if (!scene) return;
  UIControl* current = uiFocused(scene);
  // Focusing the holder again changes nothing: its caret stays and no event fires.
  if (c == current) return;
  if (c && !canHoldFocus(c)) return;
  // Stored before either listener is told, so a handler that asks for the focus sees the new
  // holder.
  scene->ui.focus = c ? c->node.id : Uuid{};
  Game* game = scene->game;
  if (current) {
    // Stopping comes before the start below, so a move from one field to another ends with text
    // input on.
    if (current->kind == ControlKind::TextField && game && game->window) SDL_StopTextInput();
    Event_Notify(&current->onFocusChanged, current, EventData(false));
  }
  if (c) {
    if (c->kind == ControlKind::TextField) {
      reinterpret_cast<TextField*>(c)->caret = int64_t(c->text.size());
      if (game && game->window) SDL_StartTextInput();
    }
    Event_Notify(&c->onFocusChanged, c, EventData(true));
  }
}

FRect Control_GetRect(UIControl* c) {
  ensureLayout(c);
  Vec2 p = UI_ScreenPoint(&c->node);
  return {p.x, p.y, c->size.x, c->size.y};
}

std::string themeFont(Game* game, ThemeData* t) {
  if (!game || !t || t->font.empty() || t->font == kDefaultFontName) return kDefaultFontName;
  // The joined path is kept in the theme, so later calls reuse it.
  if (t->fontPath.empty()) t->fontPath = JoinPath(game->projectDir, t->font);
  return t->fontPath;
}

// The nearest theme wins: the control's own, then those of its control ancestors, then the game's,
// then the built-in defaults.
std::string Control_Theme(const UIControl* c, UITheme* out) {
  Game* game = c->node.scene ? c->node.scene->game : nullptr;
  ThemeData* found = nullptr;
  for (const Node* n = &c->node; n && !found; n = n->parent) {
    const UIControl* a = isControlType(n->type) ? reinterpret_cast<const UIControl*>(n) : nullptr;
    // A parent that is not a control ends the search, so themes set above a plain node do not
    // reach the controls under it.
    if (!a) break;
    // When loading gives null the loop goes on, and the next ancestor's theme gets its chance.
    if (!a->settings.theme.empty()) found = Game_LoadTheme(game, a->settings.theme);
  }
  if (!found && game && !game->uiTheme.empty()) found = Game_LoadTheme(game, game->uiTheme);
  if (!found) {
    *out = UITheme{};
    return kDefaultFontName;
  }
  *out = found->theme;
  return themeFont(game, found);
}

ControlStyle Control_Style(const UIControl* c) {
  ControlStyle s;
  s.font = Control_Theme(c, &s.theme);
  float themeTs = usable(s.theme.textSize, 20, kUIMaxTextSize);
  s.ts = c->settings.textSize > 0 ? std::min(c->settings.textSize, kUIMaxTextSize) : themeTs;
  // `usable` lets zero through, so a theme text size of 0 ends up as 1 here.
  if (!(s.ts > 0)) s.ts = 1;
  // A negative or NaN padding means "not set" and falls back to the theme, while 0 is a real
  // value. Spacing works alike, but a text size must be above 0 to count as set.
  s.pad =
      c->settings.padding >= 0 ? std::min(c->settings.padding, kUIMaxExtent) : usable(s.theme.padding, 0, kUIMaxExtent);
  s.sp =
      c->settings.spacing >= 0 ? std::min(c->settings.spacing, kUIMaxExtent) : usable(s.theme.spacing, 0, kUIMaxExtent);
  return s;
}

}  // namespace ambervane
