// The menu node's drawing: item panels, labels, checkboxes, radios,
// sliders with their values, select boxes and the open select's popup.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/canvas/frame_arena.h"
#include "engine/canvas/primitives.h"
#include "engine/core/game.h"
#include "engine/core/join_path.h"
#include "engine/core/scene.h"
#include "engine/text/localization.h"
#include "engine/text/text_draw.h"
#include "engine/ui/ui_controls.h"

namespace ambervane {

namespace {

SDL_Color sdl(Color c) { return {c.r, c.g, c.b, c.a}; }

// Holds the colours Menu_draw picks for one item from its focus and enabled state, so drawControl
// needn't test them again.
struct ItemColours {
  Color text, background, border, control;
};

void fillRound(Renderer* r, FRect rect, float radius, Color c) {
  // Empty rectangles do occur: the inner part of a panel 10 high with a border of 5 has no height
  // left.
  if (rect.w <= 0 || rect.h <= 0) return;
  RoundedPoints p = RoundedRectanglePoints({rect.x, rect.y, rect.w, rect.h}, std::max(radius, 0.0f));
  toScreenPoints(p.p, 36);
  fillScreenPolygon(r, p.p, 36, sdl(c), FrameArena_ThisThread());
}

void fillCircle(Renderer* r, Vec2 centre, float radius, Color c) {
  FrameArena& ctx = FrameArena_ThisThread();
  int n = 0;
  SDL_FPoint* pts = ellipsePoints(ctx, {centre.x, centre.y}, radius, radius, &n);
  fillScreenPolygon(r, pts, n, sdl(c), ctx);
}

// Bundles the game and the resolved font for one item. Without a resource manager, or with empty
// text, size gives zero and draw does nothing.
struct MenuText {
  Game* game;
  std::string font;
  Vec2 size(std::string_view t, float size) const {
    if (!game->resourceManager || t.empty()) return {};
    return MeasureText(game->resourceManager, t, font, size, FrameArena_ThisThread());
  }
  void draw(std::string_view t, Vec2 at, float size, Color c) const {
    if (!game->resourceManager || t.empty()) return;
    DrawTextWrapped(game->resourceManager, t, font, sdl(c), at, size, 0, FrameArena_ThisThread());
  }
};

// The default font name is passed on as it is; other names are taken relative to the project
// directory.
std::string styleFont(Game* game, const MenuStyle& s) {
  if (s.font.empty() || s.font == kDefaultFontName) return kDefaultFontName;
  return JoinPath(game->projectDir, s.font);
}

// Text whose left edge is at x, centred vertically on the item.
void textLeft(const MenuText& mt, std::string_view t, float x, float top, float h, float size, Color c) {
  // Text 16 high in an item 40 high starts 12 below its top.
  Vec2 m = mt.size(t, size);
  mt.draw(t, {x, top + (h - m.y) / 2}, size, c);
}

// Draws the part at the right of an item, after Menu_draw has drawn panel and label. The menu's x
// = 0 is the middle of the item, so its right edge is w / 2.
void drawControl(Renderer* r, const Menu* m, int32_t i, const MenuItem& it, const MenuStyle& s, const ItemColours& col,
                 const MenuText& mt, float top) {
  float w = s.itemSize.x, h = s.itemSize.y;
  FrameArena& ctx = FrameArena_ThisThread();
  switch (it.kind) {
    case MenuItemKind::Checkbox: {
      // The box is half as high as the item: for w 300, h 40 and padding 10 it is 20 wide at x =
      // 120, 10 below the top.
      float sz = h / 2, x = w / 2 - s.padding - sz, y = top + (h - sz) / 2;
      fillRound(r, {x, y, sz, sz}, 0.2f * sz, col.control);
      if (it.checked) {
        // The tick is two strokes that meet at b, with points given as fractions of the box so
        // that it scales along.
        SDL_FPoint a{x + 0.22f * sz, y + 0.52f * sz}, b{x + 0.42f * sz, y + 0.72f * sz},
            c{x + 0.78f * sz, y + 0.30f * sz};
        DrawLineThick(r, a, b, 0.14f * sz, sdl(s.accentColor), ctx);
        DrawLineThick(r, b, c, 0.14f * sz, sdl(s.accentColor), ctx);
      }
      break;
    }
    case MenuItemKind::Radio: {
      // A radius of h / 4 makes the circle as wide as the checkbox, so both kinds line up in one
      // column.
      Vec2 c{w / 2 - s.padding - h / 4, top + h / 2};
      fillCircle(r, c, h / 4, col.control);
      if (it.checked) fillCircle(r, c, h / 8, s.accentColor);
      break;
    }
    case MenuItemKind::Slider: {
      FRect c = menuControlRect(m, i);
      // The track is inset by 0.35 of the height at both ends, which keeps the knob, of radius 0.3
      // of the height, inside the control. sliderFromPointer uses the same inset and must change
      // with it, or the knob would drift from the pointer.
      float H = std::max(0.18f * c.h, 4.0f), tx = c.x + 0.35f * c.h, ty = c.y + (c.h - H) / 2, L = c.w - 0.7f * c.h;
      fillRound(r, {tx, ty, L, H}, H / 2, col.control);
      // An empty or reversed range draws the knob at the left end and avoids dividing by zero.
      float t = it.maxValue > it.minValue ? (it.value - it.minValue) / (it.maxValue - it.minValue) : 0;
      // NaN needs its own test because std::clamp would let it through to the coordinates.
      t = std::isnan(t) ? 0 : std::clamp(t, 0.0f, 1.0f);
      if (L * t > 0) fillRound(r, {tx, ty, L * t, H}, H / 2, s.accentColor);
      fillCircle(r, {tx + L * t, ty + H / 2}, 0.3f * c.h, s.accentColor);
      // A step of 5 shows 40, while a step of 0.25, or no step, shows 40.00.
      bool whole = it.step > 0 && std::floor(it.step) == it.step;
      std::string v = whole ? fmt::format("{:.0f}", it.value) : fmt::format("{:.2f}", it.value);
      float size = 0.8f * s.textSize;
      Vec2 vm = mt.size(v, size);
      // The value ends half a padding left of the track, so it grows to the left as digits are
      // added.
      mt.draw(v, {c.x - 0.5f * s.padding - vm.x, top + (h - vm.y) / 2}, size, col.text);
      break;
    }
    case MenuItemKind::Select: {
      FRect c = menuControlRect(m, i);
      fillRound(r, c, 0.6f * s.cornerRadius, col.control);
      int32_t n = int32_t(it.options.size());
      // A selected index outside the options leaves the box without text.
      if (it.selectedOption >= 0 && it.selectedOption < n)
        textLeft(mt, Tr_Text(it.options[size_t(it.selectedOption)], mt.game), c.x + 0.6f * s.padding, top, h,
                 0.85f * s.textSize, col.text);
      float a = 0.22f * c.h, right = c.x + c.w - 0.6f * s.padding, cy = top + h / 2;
      // The arrow is 2a wide and a high, and points up while this item's popup is open.
      bool up = m->popupOpen && m->focused == i;
      SDL_FPoint tri[3] = {{right - 2 * a, up ? cy + a / 2 : cy - a / 2},
                           {right, up ? cy + a / 2 : cy - a / 2},
                           {right - a, up ? cy - a / 2 : cy + a / 2}};
      toScreenPoints(tri, 3);
      fillScreenPolygon(r, tri, 3, sdl(col.text), ctx);
      break;
    }
    default: break;
  }
}

// Draws the options of the focused select. The row rectangles come from menuPopupOptionRect, as in
// the mouse handling, so what is drawn and what is hit agree, also when the popup opens upwards.
void drawPopup(Renderer* r, const Menu* m, const MenuText& mt) {
  int32_t i = m->focused;
  // The focus can be -1 or lie past the end, so it is checked before indexing.
  if (!m->popupOpen || i < 0 || i >= std::min(m->itemCount, kMenuMaxItems)) return;
  const MenuItem& it = m->items[size_t(i)];
  int32_t n = int32_t(it.options.size());
  if (n < 1) return;
  const MenuStyle& s = Menu_ItemStyle(m, i);
  FRect first = menuPopupOptionRect(m, i, 0);
  // One panel spans all rows, starting at the first option's rectangle, and has a border of at
  // least 1 even where the style has none.
  drawPanel(r, s.popupColor, s.borderFocusedColor, {first.x, first.y, first.w, float(n) * first.h},
            0.6f * s.cornerRadius, std::max(s.borderWidth, 1.0f));
  for (int32_t j = 0; j < n; j++) {
    FRect o = menuPopupOptionRect(m, i, j);
    bool hover = j == m->popupHover;
    // The highlight is inset by 2 on each side, so it stays clear of the panel's edge.
    if (hover) fillRound(r, {o.x + 2, o.y + 2, o.w - 4, o.h - 4}, 0.4f * s.cornerRadius, s.popupHighlightColor);
    textLeft(mt, Tr_Text(it.options[size_t(j)], mt.game), o.x + 0.6f * s.padding, o.y, o.h, 0.85f * s.textSize,
             hover ? s.textFocusedColor : s.textColor);
  }
}

}  // namespace

// Paints the border as a full shape and lays a smaller one over it. The inner radius shrinks by
// the border width, so a radius of 8 with a border of 2 gives 6 and the ring stays even at the
// corners. A NaN width counts as no border.
void drawPanel(Renderer* r, Color fillColour, Color border, FRect rect, float radius, float bw) {
  if (!(bw > 0)) {
    fillRound(r, rect, radius, fillColour);
    return;
  }
  fillRound(r, rect, radius, border);
  fillRound(r, {rect.x + bw, rect.y + bw, rect.w - 2 * bw, rect.h - 2 * bw}, std::max(radius - bw, 0.0f), fillColour);
}

// Draws the items downwards from y = 0. The step must match top in the menu's input code,
// otherwise clicks would land on other items than those shown.
void Menu_draw(Node* node, Renderer* r) {
  Menu* m = Node_As<Menu>(node);
  Game* game = m && m->node.scene ? m->node.scene->game : nullptr;
  if (!m || !game) return;
  float y = 0;
  for (int32_t i = 0; i < std::min(m->itemCount, kMenuMaxItems); i++) {
    const MenuItem& it = m->items[size_t(i)];
    const MenuStyle& s = Menu_ItemStyle(m, i);
    float w = s.itemSize.x, h = s.itemSize.y;
    // A disabled item keeps its disabled look even when it holds the focus.
    bool focused = i == m->focused && it.enabled;
    ItemColours col =
        focused ? ItemColours{s.textFocusedColor, s.backgroundFocusedColor, s.borderFocusedColor, s.controlFocusedColor}
                : ItemColours{it.enabled ? s.textColor : s.textDisabledColor, s.backgroundColor, s.borderColor,
                              s.controlColor};
    MenuText mt{game, styleFont(game, s)};
    float ts = std::clamp(std::isnan(s.textSize) ? 1.0f : s.textSize, 1.0f, kUIMaxTextSize);
    std::string label = Tr_Text(it.label, game);
    if (it.kind == MenuItemKind::Label) {
      textLeft(mt, label, -w / 2 + s.padding, y, h, ts, s.labelColor);
    } else {
      // Capping the border at half the height keeps the inner shape from getting a negative
      // height.
      drawPanel(r, col.background, col.border, {-w / 2, y, w, h}, s.cornerRadius, std::min(s.borderWidth, h / 2));
      if (it.kind == MenuItemKind::Button) {
        Vec2 lm = mt.size(label, ts);
        mt.draw(label, {-lm.x / 2, y + (h - lm.y) / 2}, ts, col.text);
      } else {
        textLeft(mt, label, -w / 2 + s.padding, y, h, ts, col.text);
        drawControl(r, m, i, it, s, col, mt, y);
      }
    }
    y += h + m->style.spacing;
  }
  // The popup comes after the loop so that it covers the items below. With no valid focus
  // Menu_ItemStyle falls back to the menu's style, so this call holds for -1 too.
  drawPopup(r, m, MenuText{game, styleFont(game, Menu_ItemStyle(m, m->focused))});
}

}  // namespace ambervane
