// Control drawing: backgrounds as rounded rectangles or nine-patches,
// border rings, captions, the text field's text and caret, progress bars,
// scroll thumbs, rich-text runs and the focus outline, in the theme's
// colours and the control's local coordinates.
#include <algorithm>
#include <cmath>

#include "engine/canvas/frame_arena.h"
#include "engine/canvas/primitives.h"
#include "engine/canvas/texture_draw.h"
#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/text/localization.h"
#include "engine/text/text_draw.h"
#include "engine/ui/ui_controls.h"

namespace ambervane {

namespace {

SDL_Color sdl(Color c) { return {c.r, c.g, c.b, c.a}; }

// Builds a 36-point outline in local coordinates, then converts those same points to screen
// positions in place. The count has to agree with what RoundedRectanglePoints yields. The arena of
// the calling thread is the filler's scratch memory.
void fillRounded(Renderer* r, FRect rect, float radius, Color c) {
  RoundedPoints p = RoundedRectanglePoints({rect.x, rect.y, rect.w, rect.h}, radius);
  toScreenPoints(p.p, 36);
  fillScreenPolygon(r, p.p, 36, sdl(c), FrameArena_ThisThread());
}
void strokeRounded(Renderer* r, FRect rect, float radius, Color c) {
  RoundedPoints p = RoundedRectanglePoints({rect.x, rect.y, rect.w, rect.h}, radius);
  toScreenPoints(p.p, 36);
  strokeScreenPolygon(r, p.p, 36, sdl(c));
}

// A zero, negative or NaN radius fails the comparison and gives square corners. This cap is just
// an upper limit; callers still have to fit the radius to the rectangle they draw.
float radiusOf(const UITheme& t) { return t.cornerRadius > 0 ? std::min(t.cornerRadius, kUIMaxExtent) : 0; }

// Shared background of panels, buttons, text fields and scroll boxes. A texture replaces the
// themed look as a whole: neither `colour` nor the theme's border is used then.
void fill(Renderer* r, const UIControl* c, Color colour, const UITheme& t, FRect rect) {
  if (c->texture) {
    drawPatch(r, c, rect);
    return;
  }
  // Half the shorter side is the largest radius that fits: a 100 by 20 button with a theme radius
  // of 16 gets 10, so its ends become half circles.
  float radius = std::min(radiusOf(t), std::min(rect.w, rect.h) / 2);
  // A fully transparent colour skips the fill but not the border, so a control can be drawn as an
  // outline alone.
  if (colour.a != 0) fillRounded(r, rect, radius, colour);
  if (t.borderColor.a == 0) return;
  int rings = UI_BorderRings(t.borderWidth, rect.w, rect.h);
  for (int i = 0; i < rings; i++) {
    float fi = float(i);
    // Ring i sits i units further in on each side and its radius shrinks by i, which keeps the
    // corners concentric. With radius 6 and three rings the radii are 6, 5 and 4.
    FRect ring{rect.x + fi, rect.y + fi, rect.w - 2 * fi, rect.h - 2 * fi};
    if (ring.w <= 0 || ring.h <= 0) continue;
    strokeRounded(r, ring, std::max(radius - fi, 0.0f), t.borderColor);
  }
}

// Holds the font by reference, so it must not outlive the ControlStyle that owns the string.
// controlDraw keeps both on its stack for one call. A null `rm` means that no text is drawn.
struct TextPlace {
  ResourceManager* rm;
  const std::string& font;
};

void drawAligned(const TextPlace& tp, const UIControl* c, std::string_view text, float size, float padding,
                 Color colour, UITextAlign fallback) {
  if (text.empty() || !tp.rm) return;
  // The control's own alignment wins; Auto takes the caller's fallback, which is left for text
  // fields and centre for buttons and progress labels.
  UITextAlign align = c->settings.textAlign == UITextAlign::Auto ? fallback : c->settings.textAlign;
  FrameArena& ctx = FrameArena_ThisThread();
  Vec2 m = MeasureText(tp.rm, text, tp.font, size, ctx);
  // For a control 200 wide, padding 10 and text 60 wide, x is 130 for right, 70 for centre and 10
  // for left. Centring ignores the padding.
  float x = align == UITextAlign::Right    ? c->size.x - padding - m.x
            : align == UITextAlign::Center ? (c->size.x - m.x) / 2
                                           : padding;
  DrawTextWrapped(tp.rm, text, tp.font, sdl(colour), {x, (c->size.y - m.y) / 2}, size, 0, ctx);
}

void drawTextField(Renderer* r, const TextField* f, const ControlStyle& st, const TextPlace& tp, bool focused) {
  const UIControl* c = &f->control;
  const UITheme& t = st.theme;
  Game* game = c->node.scene->game;
  fill(r, c, t.fieldColor, t, {0, 0, c->size.x, c->size.y});
  // The placeholder appears while the field is empty and unfocused, and goes as soon as the field
  // gets the focus. It is translated through Tr_Text, while the entered text is drawn as it
  // stands.
  if (!c->text.empty() || c->settings.placeholder.empty() || focused)
    drawAligned(tp, c, c->text, st.ts, st.pad, c->settings.disabled ? t.disabledTextColor : t.textColor,
                UITextAlign::Left);
  else
    drawAligned(tp, c, Tr_Text(c->settings.placeholder, game), st.ts, st.pad, t.placeholderColor, UITextAlign::Left);
  // The caret shows for the first 0.6 of each unit of `blink`: 2.3 leaves 0.3 and draws it, 2.8
  // leaves 0.8 and does not. editText sets `blink` back to 0 on a key, so the caret stays visible
  // during typing.
  if (!focused || std::fmod(std::fabs(f->blink), 1.0f) >= 0.6f) return;
  // The caret is a byte index. It is clamped before the conversion because a negative value would
  // become a huge size_t.
  size_t caret = size_t(std::clamp<int64_t>(f->caret, 0, int64_t(c->text.size())));
  float w =
      tp.rm ? MeasureText(tp.rm, std::string_view(c->text).substr(0, caret), tp.font, st.ts, FrameArena_ThisThread()).x
            : 0;
  DrawRectangle(r, {st.pad + w, (c->size.y - 1.2f * st.ts) / 2, 2, 1.2f * st.ts}, sdl(t.caretColor),
                FrameArena_ThisThread());
}

// Maps loading progress onto the control's own range. With loadTotal 8 and 6 entries left in
// toLoad the fraction is 0.25, which is 25 on a range of 0 to 100. Outside the two loading phases,
// or with nothing to load, the bar is full.
float loaderValue(const UIControl* c, Game* game) {
  float fraction = 1;
  const SceneFlow& flow = game->flow;
  if ((flow.phase == FlowPhase::Showing_Loading || flow.phase == FlowPhase::Loading) && flow.loadTotal > 0)
    fraction = float(flow.loadTotal - int(flow.toLoad.size())) / float(flow.loadTotal);
  return c->settings.minValue + (c->settings.maxValue - c->settings.minValue) * fraction;
}

void drawProgress(Renderer* r, UIControl* c, const ControlStyle& st, const TextPlace& tp) {
  const UITheme& t = st.theme;
  Game* game = c->node.scene->game;
  // Drawing writes to the control here: while showLoading is on, a value set from elsewhere is
  // overwritten at each draw.
  if (c->settings.showLoading) c->settings.value = loaderValue(c, game);
  float W = c->size.x, H = c->size.y, rad = radiusOf(t);
  fillRounded(r, {0, 0, W, H}, std::min(rad, H / 2), t.progressBackColor);
  float lo = c->settings.minValue, hi = c->settings.maxValue;
  // An empty range would divide by zero, so it shows an empty bar. A reversed range works: from
  // 100 down to 0, a value of 25 gives 0.75. NaN is tested before the clamp because std::clamp
  // would let it through.
  float v = hi == lo ? 0 : (c->settings.value - lo) / (hi - lo);
  v = std::isnan(v) ? 0 : std::clamp(v, 0.0f, 1.0f);
  FRect part;
  // The direction names the side the bar grows towards. With Left, W 200 and v 0.25, the part is
  // 50 wide and starts at x 150.
  switch (c->settings.direction) {
    case ProgressDirection::Left: part = {W - v * W, 0, v * W, H}; break;
    case ProgressDirection::Up: part = {0, H - v * H, W, v * H}; break;
    case ProgressDirection::Down: part = {0, 0, W, v * H}; break;
    default: part = {0, 0, v * W, H}; break;
  }
  if (part.w > 0 && part.h > 0) {
    // The nine-patch covers the filled part, not the whole bar, so its corners keep their size
    // while the middle grows with the value.
    if (c->texture)
      drawPatch(r, c, part);
    else
      fillRounded(r, part, std::min(rad, std::min(part.w, part.h) / 2), t.progressFillColor);
  }
  if (t.borderWidth > 0) strokeRounded(r, {0, 0, W, H}, std::min(rad, H / 2), t.borderColor);
  if (c->settings.showValue) {
    // The label shows the clamped fraction, not the raw value: 0.256 reads "26%".
    std::string label = std::to_string(int(std::round(v * 100))) + "%";
    drawAligned(tp, c, label, std::min(st.ts, 0.8f * H), 0, t.textColor, UITextAlign::Center);
  }
}

void drawRich(const UIControl* c, const ControlStyle& st, const TextPlace& tp) {
  if (!tp.rm) return;
  // The runs are views into `l.source`, so `l` has to live until the last run is drawn.
  RichLayout l;
  richLayout(c, tp.rm, tp.font, st.ts, c->size.x, &l);
  FrameArena& ctx = FrameArena_ThisThread();
  for (const RichRun& run : l.runs) {
    Color col = run.colour == Color{0, 0, 0, 0} ? st.theme.textColor : run.colour;
    // The wrap width is 0 because richLayout has already broken the text into lines at the
    // control's width.
    DrawTextWrapped(tp.rm, run.text, tp.font, sdl(col), run.position, run.size, 0, ctx);
  }
}

}  // namespace

int UI_BorderRings(float borderWidth, float w, float h) {
  // Written as a negated comparison so that NaN gives no rings, like zero and negative widths.
  if (!(borderWidth > 0)) return 0;
  // A ring is skipped once the inset swallows the rectangle, so rings past
  // half the shorter side are never drawn: a width of 1e9 costs no more than
  // the rectangle can show.
  float visible = std::ceil(std::max(0.0f, std::min(w, h)) / 2);
  // A width of 2.5 on a 100 by 40 rectangle has 20 visible rings to choose from and rounds to 3. A
  // width of 1e9 on the same rectangle gives 20.
  float n = std::round(std::min(borderWidth, visible));
  // The upper bound matters for huge rectangles: sides of 1e6 would otherwise allow 500000 rings.
  return int(std::clamp(n, 0.0f, 65536.0f));
}

int UI_PatchParts(Vec2 tex, const Float4& margins, FRect d, PatchPart out[9]) {
  float tw = tex.x, th = tex.y, l = margins[0], t = margins[1], rr = margins[2], b = margins[3];
  if (l == 0 && t == 0 && rr == 0 && b == 0) {
    out[0] = {{0, 0, tw, th}, d};
    return 1;
  }
  // Margins run left, top, right, bottom. These arrays hold the four cut lines on each axis of the
  // texture, and the next two hold the matching lines in the destination.
  float sx[4] = {0, l, tw - rr, tw}, sy[4] = {0, t, th - b, th};
  // With side margins of 10 and d.x 0, a width of 100 cuts at 0, 10, 90 and 100. A width of 15
  // cuts at 0, 10, 10 and 20: the middle column vanishes and the right one ends 5 past the
  // rectangle.
  float dx[4] = {d.x, d.x + l, d.x + std::max(d.w - rr, l), d.x + std::max(d.w, l + rr)};
  float dy[4] = {d.y, d.y + t, d.y + std::max(d.h - b, t), d.y + std::max(d.h, t + b)};
  int n = 0;
  for (int row = 0; row < 3; row++)
    for (int col = 0; col < 3; col++) {
      float sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
      float dw = dx[col + 1] - dx[col], dh = dy[row + 1] - dy[row];
      // Cells without area are dropped, as are NaN sizes, since each comparison must hold. `out`
      // is filled without gaps, and the count can be less than 9.
      if (!(sw > 0 && sh > 0 && dw > 0 && dh > 0)) continue;
      out[n++] = {{sx[col], sy[row], sw, sh}, {dx[col], dy[row], dw, dh}};
    }
  return n;
}

void drawPatch(Renderer* r, const UIControl* c, FRect d) {
  float tw = 0, th = 0;
  if (!c->texture || !GetTextureSize(c->texture, &tw, &th)) return;
  FrameArena& ctx = FrameArena_ThisThread();
  PatchPart parts[9];
  int n = UI_PatchParts({tw, th}, c->settings.patchMargins, d, parts);
  for (int i = 0; i < n; i++) {
    SDL_FRect src{parts[i].source.x, parts[i].source.y, parts[i].source.w, parts[i].source.h};
    const FRect& to = parts[i].dest;
    DrawTexture(r, c->texture, &src, {255, 255, 255, 255}, 0, ctx, {to.x, to.y}, {to.w, to.h}, 0);
  }
}

void controlDraw(Node* node, Renderer* r) {
  UIControl* c = Control_Of(node);
  if (!c) return;
  // Layout comes first because the size and `clipped` read below must be current.
  ensureLayout(c);
  Scene* scene = c->node.scene;
  if (c->clipped || !scene || !scene->game) return;
  Game* game = scene->game;
  ControlStyle st = Control_Style(c);
  const UITheme& t = st.theme;
  bool focused = scene->ui.focus == c->node.id;
  TextPlace tp{game->resourceManager, st.font};
  FRect all{0, 0, c->size.x, c->size.y};
  switch (c->kind) {
    case ControlKind::Panel: fill(r, c, t.panelColor, t, all); break;
    case ControlKind::Button: {
      // Disabled wins over the pointer states. The pressed colour also needs the pointer over the
      // button, matching controlUpdate, which does not fire a press released elsewhere.
      Color bg = c->settings.disabled       ? t.buttonDisabledColor
                 : c->pressed && c->hovered ? t.buttonPressedColor
                 : c->hovered               ? t.buttonHoverColor
                                            : t.buttonColor;
      fill(r, c, bg, t, all);
      if (!c->text.empty())
        drawAligned(tp, c, Tr_Text(c->text, game), st.ts, st.pad,
                    c->settings.disabled ? t.disabledTextColor : t.buttonTextColor, UITextAlign::Center);
      break;
    }
    case ControlKind::TextField: drawTextField(r, reinterpret_cast<TextField*>(c), st, tp, focused); break;
    case ControlKind::ProgressBar: drawProgress(r, c, st, tp); break;
    case ControlKind::ScrollBox: {
      fill(r, c, t.panelColor, t, all);
      auto* sb = reinterpret_cast<ScrollBox*>(c);
      float inner = c->size.y - 2 * st.pad, content = sb->contentHeight;
      if (content > inner && inner > 0) {
        // The thumb's share of the track equals the visible share of the content. With inner 200
        // and content 800 it is 50 high, and a scroll of 300 out of 600 puts it 75 below the
        // padding. Very long content still leaves a thumb of 12.
        float thumb = std::max(inner * inner / content, 12.0f);
        float y = st.pad + sb->scroll / std::max(content - inner, 1.0f) * (inner - thumb);
        fillRounded(r, {c->size.x - 6, y, 4, thumb}, 2, t.scrollbarColor);
      }
      break;
    }
    case ControlKind::RichText: drawRich(c, st, tp); break;
  }
  // Drawn last and outside the control's rectangle, as two nested rings whose radii grow with
  // their distance from the edge.
  if (focused) {
    float rad = radiusOf(t);
    strokeRounded(r, {-2, -2, c->size.x + 4, c->size.y + 4}, rad + 2, t.focusColor);
    strokeRounded(r, {-1, -1, c->size.x + 2, c->size.y + 2}, rad + 1, t.focusColor);
  }
}

}  // namespace ambervane
