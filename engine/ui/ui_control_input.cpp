// Control input: pointer state and presses, the scroll wheel, text editing
// in the focused text field, and moving the scene's one focus by input
// actions or fixed keys.
#include <SDL2/SDL_events.h>

#include <algorithm>
#include <cmath>

#include "base/utf8.h"
#include "engine/canvas/frame_arena.h"
#include "engine/core/game.h"
#include "engine/core/hooks.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/text/text_draw.h"
#include "engine/ui/ui_controls.h"

namespace ambervane {

namespace {

// SDL scancodes, which name key positions and not characters. They are compared with
// keysym.scancode and used as indices into keysPressed.
constexpr int kEnter = 40, kEscape = 41, kBackspace = 42, kTab = 43, kSpace = 44, kHome = 74, kDelete = 76, kEnd = 77,
              kRight = 79, kLeft = 80, kDown = 81, kUp = 82, kPadEnter = 88;

// Tells an action that is not defined from one that is not pressed; actionPressed returns false
// for both. readDirection needs the difference to choose between actions and fixed keys.
bool hasAction(Game* game, std::string_view name) {
  for (const ActionState& a : game->input.actions)
    if (a.data.name == name) return true;
  return false;
}
bool actionPressed(Game* game, std::string_view name) {
  for (const ActionState& a : game->input.actions)
    if (a.data.name == name) return a.pressed;
  return false;
}

// Byte index of the code point before `at`: at most four bytes back, one
// byte when what is there does not end exactly at `at`.
size_t previousBoundary(std::string_view s, size_t at) {
  if (at == 0) return 0;
  for (size_t back = 1; back <= 4 && back <= at; back++) {
    unsigned char b = static_cast<unsigned char>(s[at - back]);
    // Continuation bytes are stepped over until a lead byte turns up. For "é" (C3 A9) with `at` 2,
    // A9 is skipped, then C3 decodes to width 2, which equals `back`, so the result is 0.
    if ((b & 0xC0) == 0x80) continue;
    Utf8_Decoded d = utf8_decode(s, at - back);
    if (d.width > 0 && size_t(d.width) == back) return at - back;
    break;
  }
  return at - 1;
}
size_t nextBoundary(std::string_view s, size_t at) {
  if (at >= s.size()) return s.size();
  Utf8_Decoded d = utf8_decode(s, at);
  // Moves on by at least one byte even where decoding fails, so loops built on this function end,
  // and never past the end of the string.
  return std::min(s.size(), at + size_t(std::max(1, d.width)));
}

// Counts the same steps the Right key takes. maxLength is measured in this unit, not in bytes.
size_t codePointCount(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); n++) i = nextBoundary(s, i);
  return n;
}

// Appends a code point as UTF-8; anything that is not a Unicode scalar value
// becomes U+FFFD.
void appendCodePoint(std::string& out, size_t at, uint32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  char b[4];
  size_t n;
  if (cp < 0x80) {
    b[0] = char(cp);
    n = 1;
  } else if (cp < 0x800) {
    b[0] = char(0xC0 | (cp >> 6));
    b[1] = char(0x80 | (cp & 0x3F));
    n = 2;
  } else if (cp < 0x10000) {
    // U+20AC takes this branch and becomes E2 82 AC.
    b[0] = char(0xE0 | (cp >> 12));
    b[1] = char(0x80 | ((cp >> 6) & 0x3F));
    b[2] = char(0x80 | (cp & 0x3F));
    n = 3;
  } else {
    b[0] = char(0xF0 | (cp >> 18));
    b[1] = char(0x80 | ((cp >> 12) & 0x3F));
    b[2] = char(0x80 | ((cp >> 6) & 0x3F));
    b[3] = char(0x80 | (cp & 0x3F));
    n = 4;
  }
  // Inserts at `at` and not at the end, so text behind the caret moves along. `at` must not exceed
  // the string's size, or insert throws.
  out.insert(at, b, n);
}

bool canNavigate(const UIControl* c, bool hidden) {
  return (c->kind == ControlKind::Button || c->kind == ControlKind::TextField) && !c->settings.disabled && !hidden &&
         !c->clipped;
}

// `px` counts from the control's left edge. The caret passes each code point whose right edge is
// not beyond the pointer. With padding 10, prefix widths 8, 16 and 24 and px 30, the edges are 18,
// 26 and 34, so the caret lands after the second one. Without a resource manager widths are 0, and
// a click past the padding goes to the end.
void caretUnderPointer(TextField* f, float px) {
  UIControl* c = &f->control;
  Game* game = c->node.scene->game;
  ControlStyle st = Control_Style(c);
  std::string_view s = c->text;
  size_t i = 0;
  while (i < s.size()) {
    size_t next = nextBoundary(s, i);
    float w = game->resourceManager
                  ? MeasureText(game->resourceManager, s.substr(0, next), st.font, st.ts, FrameArena_ThisThread()).x
                  : 0;
    if (w + st.pad > px) break;
    i = next;
  }
  f->caret = int64_t(i);
}

// Applies the frame's key and text events to the focused field.
void editText(TextField* f, FrameEvents events, double dt) {
  UIControl* c = &f->control;
  // Advanced before the early return, since the caret has to blink in frames without events.
  f->blink += float(dt);
  if (events.count == 0) return;
  std::string& buf = c->text;
  bool changed = false;
  size_t caret = size_t(std::clamp<int64_t>(f->caret, 0, int64_t(buf.size())));
  for (size_t i = 0; i < events.count; i++) {
    const SDL_Event& e = events.data[i];
    if (e.type == SDL_KEYDOWN) {
      f->blink = 0;
      switch (int(e.key.keysym.scancode)) {
        case kEnter:
        // Submits the text as it is at this point in the event order; characters later in the same
        // batch are not in it yet.
        case kPadEnter: Event_Notify(&f->onSubmitted, c, EventData(std::string_view(buf))); break;
        case kBackspace:
          if (caret > 0) {
            // Removes a whole code point: in "aé" with the caret at 3, p is 1 and two bytes go.
            size_t p = previousBoundary(buf, caret);
            buf.erase(p, caret - p);
            caret = p;
            changed = true;
          }
          break;
        case kDelete:
          if (caret < buf.size()) {
            buf.erase(caret, nextBoundary(buf, caret) - caret);
            changed = true;
          }
          break;
        case kHome: caret = 0; break;
        case kEnd: caret = buf.size(); break;
        case kRight: caret = nextBoundary(buf, caret); break;
        case kLeft: caret = previousBoundary(buf, caret); break;
        default: break;
      }
    } else if (e.type == SDL_TEXTINPUT) {
      std::string_view in(e.text.text);
      // Counted once per event and then kept up by hand in the loop. A limit of zero or less means
      // no limit.
      size_t count = codePointCount(buf);
      int64_t limit = c->settings.maxLength;
      for (size_t j = 0; j < in.size();) {
        // What fits is kept and the rest dropped: with a maxLength of 5 and 4 code points present,
        // an incoming "abc" adds just "a".
        if (limit > 0 && int64_t(count) >= limit) break;
        Utf8_Decoded d = utf8_decode(in, j);
        // Bytes that do not decode become U+FFFD, and `j` still moves on, so malformed input
        // cannot stall the loop.
        uint32_t cp = d.width > 0 ? uint32_t(d.cp) : 0xFFFD;
        j += size_t(std::max(1, d.width));
        size_t before = buf.size();
        appendCodePoint(buf, caret, cp);
        caret += buf.size() - before;
        count++;
        changed = true;
      }
      f->blink = 0;
    }
  }
  f->caret = int64_t(caret);
  // Listeners hear once per call, after the caret is stored, however many edits the batch held.
  // Moving the caret alone does not count as a change.
  if (changed) Event_Notify(&f->onChanged, c, EventData(std::string_view(buf)));
}

// Each axis is -1, 0 or 1 with y growing downwards, so dy 1 means down.
struct Direction {
  int dx = 0, dy = 0;
  bool accept = false;
  bool done = false;  // the input was used up already (Enter without actions)
};

bool typesText(FrameEvents events) {
  for (size_t i = 0; i < events.count; i++)
    if (events.data[i].type == SDL_TEXTINPUT) return true;
  return false;
}

// Turns one update's input into a step, from the project's actions or else from fixed keys. Either
// way a focused text field gives up the focus by vertical moves alone, since Left, Right, Space
// and Enter belong to its editing.
Direction readDirection(UIControl* c, UIControl* focused, Scene* scene, FrameEvents events) {
  Game* game = scene->game;
  Direction d;
  bool fieldFocused = focused && focused->kind == ControlKind::TextField;
  // A key that types into the focused field belongs to the field: letters
  // bound to "ui_up" or "ui_down" (W and S by default) must not carry the
  // focus away in the middle of a word. The arrows and Tab type nothing.
  if (fieldFocused && typesText(events)) return d;
  // The existence of "ui_accept" alone decides the source: once it is defined, the fixed keys
  // below are not read at all.
  if (hasAction(game, "ui_accept")) {
    if (actionPressed(game, "ui_up")) d.dy = -1;
    if (actionPressed(game, "ui_down")) d.dy = 1;
    if (fieldFocused) return d;
    bool l = actionPressed(game, "ui_left"), r = actionPressed(game, "ui_right");
    if (l) d.dx = -1;
    if (r) d.dx = 1;
    // Horizontal input cancels vertical, so a step has one axis and never goes diagonally.
    if (l || r) d.dy = 0;
    d.accept = actionPressed(game, "ui_accept");
    return d;
  }
  const auto& keys = game->input.pointer.keysPressed;
  if (keys[kDown])
    d.dy = 1;
  else if (keys[kUp])
    d.dy = -1;
  // Tab acts like Down and wins over Up when both are pressed.
  if (keys[kTab]) d.dy = 1;
  if (fieldFocused) return d;
  if (keys[kEnter]) {
    // Enter is dealt with completely here. The stamp is set before the focus moves or the button
    // fires, so controls updated later in the same pass leave this key alone.
    scene->ui.navigated = scene->ui.stamp;
    if (!focused)
      Control_Focus(scene, c);
    else if (focused->kind == ControlKind::Button)
      press(reinterpret_cast<Button*>(focused));
    d.done = true;
    return d;
  }
  if (keys[kLeft]) d.dx = -1;
  if (keys[kRight]) d.dx = 1;
  if (keys[kLeft] || keys[kRight]) d.dy = 0;
  d.accept = keys[kSpace];
  return d;
}

FRect centreOf(FRect r) { return {r.x + r.w / 2, r.y + r.h / 2, 0, 0}; }

// Handles a direct ScrollBox parent and no box further up. With padding 10 and a box 100 high the
// room is 80; a child at y 95 and 30 high ends at 115, so scroll grows by 35. A child at y -20
// gives a top of -30, and scroll drops by 30.
void scrollIntoView(UIControl* winner) {
  UIControl* box = Control_Of(winner->node.parent);
  if (!box || box->kind != ControlKind::ScrollBox) return;
  auto* sb = reinterpret_cast<ScrollBox*>(box);
  float pad = Control_Style(box).pad;
  float top = winner->node.position.y - pad;
  if (top < 0) {
    sb->scroll += top;
  } else {
    float bottom = top + winner->size.y, room = box->size.y - 2 * pad;
    if (bottom > room) sb->scroll += bottom - room;
  }
  box->layoutStamp = 0;
  winner->clipped = false;
}

void navigate(UIControl* c, Scene* scene, Direction d) {
  FRect me = centreOf(Control_GetRect(c));
  UIControl* best = nullptr;
  float bestScore = 0;
  for (Node* n : scene->nodes) {
    UIControl* k = Control_Of(n);
    if (!k || k == c || (k->kind != ControlKind::Button && k->kind != ControlKind::TextField)) continue;
    if (k->settings.disabled || !Control_VisibleInTree(k)) continue;
    FRect kc = centreOf(Control_GetRect(k));
    // Tested after Control_GetRect, because that call brings the layout up to date first.
    if (k->clipped) continue;
    float ddx = kc.x - me.x, ddy = kc.y - me.y;
    float along = float(d.dx) * ddx + float(d.dy) * ddy;
    // A candidate must lie more than half a unit ahead, so neighbours in the same row do not count
    // as being below.
    if (along <= 0.5f) continue;
    // Sideways offset costs double. Going down, a control 100 below and 10 aside scores 120, while
    // one 60 below and 50 aside scores 160, so the straighter one wins. On a tie the earlier node
    // in the scene stays.
    float score = along + 2 * std::fabs(ddx * float(d.dy) - ddy * float(d.dx));
    if (!best || score < bestScore) {
      best = k;
      bestScore = score;
    }
  }
  // With nothing in that direction the focus stays put; there is no wrap-around.
  if (!best) return;
  Control_Focus(scene, best);
  scrollIntoView(best);
}

}  // namespace

void UI_ReadPointer(Scene* scene, FrameEvents events) {
  Game* game = scene ? scene->game : nullptr;
  if (!game) return;
  PointerInput& p = game->input.pointer;
  // Each control calls this from its update. The scene and stamp pair lets the first call do the
  // work and the others return at once.
  if (p.scene == scene && p.stamp == scene->ui.stamp) return;
  p.scene = scene;
  p.stamp = scene->ui.stamp;
  // Presses, wheel and keys last for one update and are cleared. Position, `inside` and leftDown
  // carry over, because no event arrives while the mouse rests or a button is held.
  p.leftPressed = false;
  p.wheelY = 0;
  p.keysPressed.reset();
  for (size_t i = 0; i < events.count; i++) {
    const SDL_Event& e = events.data[i];
    switch (e.type) {
      case SDL_MOUSEMOTION:
        p.position = {float(e.motion.x), float(e.motion.y)};
        p.inside = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
        p.position = {float(e.button.x), float(e.button.y)};
        p.inside = true;
        // If down and up arrive in one batch, leftPressed stays true and leftDown ends false, so
        // controlUpdate still sees both halves of a quick click.
        if (e.button.button == SDL_BUTTON_LEFT) p.leftDown = p.leftPressed = true;
        break;
      case SDL_MOUSEBUTTONUP:
        p.position = {float(e.button.x), float(e.button.y)};
        p.inside = true;
        if (e.button.button == SDL_BUTTON_LEFT) p.leftDown = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_LEAVE) p.inside = false;
        break;
      case SDL_MOUSEWHEEL: p.wheelY += float(e.wheel.y); break;
      case SDL_KEYDOWN:
        // Repeats of a held key are left out, so holding Down moves the focus once. editText reads
        // the events itself and does act on repeats.
        if (!e.key.repeat && e.key.keysym.scancode >= 0 && size_t(e.key.keysym.scancode) < p.keysPressed.size())
          p.keysPressed.set(size_t(e.key.keysym.scancode));
        break;
      default: break;
    }
  }
}

// Listeners are told first, then the named action runs through the hook. With an empty action the
// listeners are all there is; a missing hook or a false result logs the name as unknown.
void press(Button* b) {
  UIControl* c = &b->control;
  const std::string& action = c->settings.action;
  Event_Notify(&b->onPressed, c, EventData(std::string_view(action)));
  if (action.empty()) return;
  Game* game = c->node.scene ? c->node.scene->game : nullptr;
  bool known = Core_Hooks().runAction && Core_Hooks().runAction(game, action);
  if (!known) Log_Warn("Button {}: unknown action '{}'", c->node.name, action);
}

// Layout comes before hit testing, and the pointer before editing, so a field that gains the focus
// by a click already takes the text typed in the same update.
void controlUpdate(Node* node, FrameEvents events, double dt) {
  UIControl* c = Control_Of(node);
  if (!c) return;
  ensureLayout(c);
  Scene* scene = c->node.scene;
  if (!scene || !scene->game) return;
  Game* game = scene->game;
  UI_ReadPointer(scene, events);
  const PointerInput& in = game->input.pointer;
  bool hidden = !Control_VisibleInTree(c) || c->clipped;
  FRect r = Control_GetRect(c);
  // Right and bottom edges are excluded, so two controls that share an edge are not both hovered.
  c->hovered = !hidden && in.inside && r.x <= in.position.x && in.position.x < r.x + r.w && r.y <= in.position.y &&
               in.position.y < r.y + r.h;
  // Pointer.
  if (c->kind == ControlKind::ScrollBox && c->hovered && in.wheelY != 0) {
    // One wheel step up takes 40 off the scroll. Clearing layoutStamp marks the arrangement as
    // stale, so the children move.
    reinterpret_cast<ScrollBox*>(c)->scroll += in.wheelY * -40;
    c->layoutStamp = 0;
  }
  bool focusable = c->kind == ControlKind::Button || c->kind == ControlKind::TextField;
  if (focusable && !c->settings.disabled) {
    if (in.leftPressed && c->hovered) {
      // Remembers that the press began here; a button fires on release, and just if the pointer is
      // still over it.
      c->pressed = true;
      Control_Focus(scene, c);
      // Must follow Control_Focus, which puts the caret at the end of the text when the field
      // gains the focus.
      if (c->kind == ControlKind::TextField) caretUnderPointer(reinterpret_cast<TextField*>(c), in.position.x - r.x);
    } else if (in.leftPressed && c->kind == ControlKind::TextField && uiFocused(scene) == c) {
      // Pressing elsewhere ends editing. If a control updated earlier already took the focus with
      // this press, uiFocused no longer returns this field and the new focus is left alone.
      Control_Focus(scene, nullptr);
    }
    if (c->pressed && !in.leftDown) {
      c->pressed = false;
      if (c->hovered && c->kind == ControlKind::Button) press(reinterpret_cast<Button*>(c));
    }
  }
  // Text editing.
  if (c->kind == ControlKind::TextField && uiFocused(scene) == c) editText(reinterpret_cast<TextField*>(c), events, dt);
  // Navigation.
  if (!canNavigate(c, hidden)) return;
  // One step per scene update. Without this, a control that has just received the focus and is
  // updated later in the pass would read the same key and hand the focus on again.
  if (scene->ui.navigated == scene->ui.stamp) return;
  UIControl* focused = uiFocused(scene);
  // While something holds the focus, the holder alone reads navigation input.
  if (focused && focused != c) return;
  Direction d = readDirection(c, focused, scene, events);
  if (d.done || (d.dx == 0 && d.dy == 0 && !d.accept)) return;
  scene->ui.navigated = scene->ui.stamp;
  // With no focus, the first eligible control to get here takes it, and the input is spent on
  // that: accept does not also press the button.
  if (!focused) {
    Control_Focus(scene, c);
    return;
  }
  if (d.accept) {
    if (c->kind == ControlKind::Button) press(reinterpret_cast<Button*>(c));
    return;
  }
  navigate(c, scene, d);
}

}  // namespace ambervane
