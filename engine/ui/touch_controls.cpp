// Touch controls: joining and leaving the game's list, bounds, drawing by
// visibility rule, the action list text, and the game's touch input that
// works joysticks and buttons from fingers and the mouse.
#include <SDL2/SDL_events.h>

#include <algorithm>
#include <cmath>

#include "engine/canvas/frame_arena.h"
#include "engine/canvas/primitives.h"
#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/text/text_draw.h"
#include "engine/ui/ui_nodes.h"

namespace ambervane {

namespace {

float radiusOf(const TouchControl* c) {
  return std::max(std::isnan(c->settings.radius) ? 1.0f : c->settings.radius, 1.0f);
}

uint8_t alpha(float a) { return uint8_t(std::clamp(std::isnan(a) ? 0.0f : a, 0.0f, 255.0f)); }

Vec2 screenOf(const Node* n) { return UI_ScreenPoint(n); }

void circle(Renderer* r, Vec2 c, float radius, SDL_Color col, bool filled) {
  FrameArena& ctx = FrameArena_ThisThread();
  int n = 0;
  SDL_FPoint* pts = ellipsePoints(ctx, {c.x, c.y}, radius, radius, &n);
  if (filled)
    fillScreenPolygon(r, pts, n, col, ctx);
  else
    strokeScreenPolygon(r, pts, n, col);
}

bool hits(const TouchControl* c, Vec2 p) {
  Vec2 o = screenOf(&c->node);
  float dx = p.x - o.x, dy = p.y - o.y;
  float zw = c->settings.zone.x, zh = c->settings.zone.y;
  if (zw > 0 || zh > 0) return std::fabs(dx) <= std::max(zw, 0.0f) / 2 && std::fabs(dy) <= std::max(zh, 0.0f) / 2;
  float r = radiusOf(c);
  return dx * dx + dy * dy <= r * r;
}

ActionState* action(Game* g, const std::string& name) {
  if (name.empty()) return nullptr;
  for (ActionState& a : g->input.actions)
    if (a.data.name == name) return &a;
  return nullptr;
}

void deflect(TouchControl* c, Vec2 p) {
  float R = radiusOf(c);
  Vec2 d{(p.x - c->base.x) / R, (p.y - c->base.y) / R};
  float len = std::sqrt(d.x * d.x + d.y * d.y);
  if (len > 1) d = {d.x / len, d.y / len};
  float dead = std::clamp(std::isnan(c->settings.deadzone) ? 0.0f : c->settings.deadzone, 0.0f, 0.99f);
  if (std::min(len, 1.0f) < dead) d = {};
  c->value = d;
}

void take(TouchControl* c, Vec2 p, bool mouse, int64_t finger) {
  c->held = true;
  c->byMouse = mouse;
  c->finger = finger;
  c->base = c->settings.floating ? p : screenOf(&c->node);
  if (c->kind == TouchControlKind::Joystick) deflect(c, p);
  if (c->kind == TouchControlKind::Button) Event_Notify(&reinterpret_cast<TouchButton*>(c)->onPressed, c, EventData());
}

void letGo(TouchControl* c) {
  c->held = false;
  c->byMouse = false;
  c->value = {};
  if (c->kind == TouchControlKind::Button) Event_Notify(&reinterpret_cast<TouchButton*>(c)->onReleased, c, EventData());
}

}  // namespace

void touchControlUpdate(Node* node, FrameEvents, double) {
  auto* c = Node_As<TouchControl>(node);
  Game* g = node->scene ? node->scene->game : nullptr;
  if (c && g) c->updatedFrame = g->input.frame;
}

void touchControlDestroy(Node* node) {
  Scene* scene = node->scene;
  if (!scene || !scene->game) return;
  std::vector<Node*>& list = scene->game->input.touchControls;
  for (size_t i = 0; i < list.size(); i++)
    if (list[i] == node) {
      list[i] = list.back();
      list.pop_back();
      break;
    }
  // The list belongs to the game, never to a node: with the last control
  // gone its storage is given back.
  if (list.empty()) std::vector<Node*>().swap(list);
}

NodeBounds touchControlBounds(Node* node) {
  auto* c = Node_As<TouchControl>(node);
  if (!c) return {};
  float d = 2 * radiusOf(c);
  float w = std::max(std::isnan(c->settings.zone.x) ? 0.0f : c->settings.zone.x, d);
  float h = std::max(std::isnan(c->settings.zone.y) ? 0.0f : c->settings.zone.y, d);
  return {{-w / 2, -h / 2, w, h}, true};
}

bool TouchControl_Shown(const TouchControl* c) {
  switch (c->settings.visibility) {
    case TouchVisibility::Never: return false;
    case TouchVisibility::Always: return true;
    default: break;
  }
  Game* g = c->node.scene ? c->node.scene->game : nullptr;
  return g && (g->input.touched || g->devKeys || g->input.showTouchControls);
}

void touchControlDraw(Node* node, Renderer* r) {
  auto* c = Node_As<TouchControl>(node);
  if (!c || !TouchControl_Shown(c)) return;
  float R = radiusOf(c), o = std::isnan(c->settings.opacity) ? 0 : c->settings.opacity;
  Color col = c->settings.color;
  float a = float(col.a);
  Vec2 centre{};
  if (c->kind == TouchControlKind::Joystick && c->held) {
    Vec2 s = screenOf(node);
    centre = {c->base.x - s.x, c->base.y - s.y};
  }
  if (c->kind == TouchControlKind::Button) {
    float k = c->held ? 1.0f : 0.7f;
    float fa = c->held ? a * std::min(1.6f * o, 1.0f) : a * 0.6f * o;
    circle(r, centre, R, {uint8_t(col.r * k), uint8_t(col.g * k), uint8_t(col.b * k), alpha(fa)}, true);
    circle(r, centre, R, {col.r, col.g, col.b, alpha(a * o)}, false);
    auto* b = reinterpret_cast<TouchButton*>(c);
    Game* g = node->scene ? node->scene->game : nullptr;
    if (!b->text.empty() && g && g->resourceManager) {
      FrameArena& ctx = FrameArena_ThisThread();
      Vec2 m = MeasureText(g->resourceManager, b->text, kDefaultFontName, 0.7f * R, ctx);
      DrawTextWrapped(g->resourceManager, b->text, kDefaultFontName, {0, 0, 0, alpha(255 * std::max(o, 0.6f))},
                      {centre.x - m.x / 2, centre.y - m.y / 2}, 0.7f * R, 0, ctx);
    }
    return;
  }
  circle(r, centre, R, {uint8_t(0.6f * col.r), uint8_t(0.6f * col.g), uint8_t(0.6f * col.b), alpha(0.35f * o * a)},
         true);
  circle(r, centre, R, {col.r, col.g, col.b, alpha(o * a)}, false);
  Vec2 knob{centre.x + 0.6f * R * c->value.x, centre.y + 0.6f * R * c->value.y};
  circle(r, knob, 0.4f * R, {col.r, col.g, col.b, alpha(c->held ? a * std::min(1.6f * o, 1.0f) : o * a)}, true);
}

std::string TouchControl_FormatActions(const std::array<std::string, 4>& actions) {
  size_t last = 4;
  while (last > 0 && actions[last - 1].empty()) last--;
  std::string out;
  for (size_t i = 0; i < last; i++) {
    if (i) out += ',';
    out += actions[i];
  }
  return out;
}

namespace {

// A game builds its other scenes ahead and neither updates nor draws them:
// their controls take no touch. Those of the current scene and its overlays
// do, or every scene's where the game has no current scene (a preview); a
// current scene paused under an overlay takes none, as it takes no update.
bool inPlay(const Game* g, const TouchControl* c) {
  const Scene* s = c->node.scene;
  if (!g->currentScene) return true;
  for (const SceneOverlay& o : g->flow.overlays)
    if (o.scene == s) return true;
  if (s != g->currentScene) return false;
  return std::none_of(g->flow.overlays.begin(), g->flow.overlays.end(),
                      [](const SceneOverlay& o) { return o.pauseBelow; });
}

// What the touch controls push into one action this frame.
struct Push {
  bool down = false;    // held by a control
  bool tapped = false;  // a button touched and let go within the frame
  float strength = 0;
};

// The frame's pushes land on the actions: an action is down while a key
// or mouse binding holds it or a control pushes it, pressed when it goes
// down, released when it comes up; a tap presses and releases it at once.
// Its strength is the strongest of its bindings (1) and its pushes.
void applyPushes(std::vector<ActionState>& actions, const std::vector<Push>& pushes) {
  for (size_t i = 0; i < actions.size(); i++) {
    ActionState& a = actions[i];
    const Push& p = pushes[i];
    const bool bound = Action_BindingHeld(a);
    Action_Set(a, bound || p.down);
    if (p.tapped && !a.down) a.pressed = a.released = true;
    a.touchDown = p.down;
    a.strength = std::max(bound ? 1.0f : 0.0f, p.strength);
  }
}

}  // namespace

void TouchControls_Update(Game* g, FrameEvents events) {
  if (!g) return;
  std::vector<Node*>& list = g->input.touchControls;
  std::vector<TouchControl*> taken;  // touched during this frame's events
  auto controls = [&](auto&& fn) {
    for (Node* n : list)
      if (auto* c = Node_As<TouchControl>(n); c && inPlay(g, c)) fn(c);
  };
  for (size_t i = 0; i < events.count; i++) {
    const SDL_Event& e = events.data[i];
    if (e.type == SDL_FINGERDOWN || e.type == SDL_FINGERMOTION || e.type == SDL_FINGERUP) {
      g->input.touched = true;
      Vec2 p{e.tfinger.x * g->size.x, e.tfinger.y * g->size.y};
      int64_t id = int64_t(e.tfinger.fingerId);
      controls([&](TouchControl* c) {
        if (e.type == SDL_FINGERDOWN && !c->held && c->node.visible && hits(c, p)) {
          take(c, p, false, id);
          taken.push_back(c);
        }
        if (!c->held || c->byMouse || c->finger != id) return;
        if (e.type == SDL_FINGERMOTION && c->kind == TouchControlKind::Joystick) deflect(c, p);
        if (e.type == SDL_FINGERUP) letGo(c);
      });
    } else if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.button == SDL_BUTTON_LEFT &&
               e.button.which != SDL_TOUCH_MOUSEID) {
      Vec2 p{float(e.button.x), float(e.button.y)};
      controls([&](TouchControl* c) {
        if (!c->settings.mouse) return;
        if (e.type == SDL_MOUSEBUTTONDOWN && !c->held && c->node.visible && hits(c, p)) {
          take(c, p, true, 0);
          taken.push_back(c);
        }
        if (e.type == SDL_MOUSEBUTTONUP && c->held && c->byMouse) letGo(c);
      });
    } else if (e.type == SDL_MOUSEMOTION && e.motion.which != SDL_TOUCH_MOUSEID) {
      Vec2 p{float(e.motion.x), float(e.motion.y)};
      controls([&](TouchControl* c) {
        if (c->held && c->byMouse && c->kind == TouchControlKind::Joystick) deflect(c, p);
      });
    }
  }
  std::vector<ActionState>& actions = g->input.actions;
  std::vector<Push> pushes(actions.size());
  auto pushOf = [&](const std::string& name) -> Push* {
    ActionState* a = action(g, name);
    return a ? &pushes[size_t(a - actions.data())] : nullptr;
  };
  controls([&](TouchControl* c) {
    if (c->kind == TouchControlKind::Joystick) {
      // The deflection along each direction (left, right, up, down).
      const float str[4] = {std::max(-c->value.x, 0.0f), std::max(c->value.x, 0.0f), std::max(-c->value.y, 0.0f),
                            std::max(c->value.y, 0.0f)};
      for (size_t i = 0; i < 4; i++)
        if (Push* p = pushOf(c->actions[i]); p && str[i] > 0) {
          p->down = true;
          p->strength = std::max(p->strength, str[i]);
        }
    } else if (Push* p = pushOf(c->actions[0])) {
      if (c->held) {
        p->down = true;
        p->strength = 1;
      } else if (std::find(taken.begin(), taken.end(), c) != taken.end()) {
        p->tapped = true;
      }
    }
  });
  applyPushes(actions, pushes);
}

}  // namespace ambervane
