// The UI test driver's viewport commands: gestures aimed at nodes, world
// points, the rulers and guides of the scene canvas, computed from the
// editor state and the canvas as it was drawn last frame. All checks come
// before the first event, so a failed line sends nothing.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "editor/store/selection.h"
#include "editor/store/state.h"
#include "editor/script_driver/script_commands.h"
#include "editor/script_driver/script_driver.h"
#include "editor/script_driver/script_gestures.h"
#include "editor/script_driver/script_input.h"
#include "editor/viewport/viewport_math.h"
#include "editor/viewport/viewport_tools.h"

namespace ambervane_editor {

namespace {

using orvel::Rect;

// The names under which the canvas and the browser's tree are looked up among the drawn widgets.
constexpr std::string_view kCanvas = "viewport-canvas";
constexpr std::string_view kBrowserTree = "browser-tree";

// The result of a command is false when it was carried out and true when it failed, the reverse of
// what the name suggests.
bool ok(const ScriptLine& l) {
  report(true, l.line);
  return false;
}
bool failed(const std::string& message) {
  fail(message);
  return true;
}

// A missing argument and one that isn't a number both read as 0.
float f32(const std::vector<std::string>& a, size_t i) {
  return i < a.size() ? std::strtof(a[i].c_str(), nullptr) : 0.0f;
}

// The canvas's last rectangle as (x, y, w, h).
void canvasOf(orvel::Ctx<Msg>* ctx, float out[4]) {
  Rect r = ctx ? Script_WidgetLastRect(*ctx, kCanvas) : Rect{};
  out[0] = r.x, out[1] = r.y, out[2] = r.w, out[3] = r.h;
}

// Turns the editor's own Vec2 into the one the gesture functions take.
orvel::Vec2 win(Vec2 p) { return {p.x, p.y}; }

// The last node of the current scene with that name; -1.
int64_t nodeNamed(const State& s, std::string_view name) {
  // The loop runs on after a match, so among nodes with the same name the one latest in the
  // scene's list wins.
  const SceneDef* scene = State_CurrentScene(s);
  int64_t found = -1;
  if (scene)
    for (size_t i = 0; i < scene->nodes.size(); ++i)
      if (scene->nodes[i].name == name) found = int64_t(i);
  return found;
}

// An unknown name goes on as index -1; callers report a false result as the node not being
// visible.
bool nodePoint(const State& s, orvel::Ctx<Msg>* ctx, std::string_view name, Vec2* out) {
  float c[4];
  canvasOf(ctx, c);
  return ViewportNodePosition(s, c, nodeNamed(s, name), out);
}

// The name is a single argument here, since the second one is read as a modifier. Both are checked
// before the click is sent.
bool clickNode(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  std::string name = l.args.empty() ? std::string() : l.args[0];
  Vec2 p;
  if (!nodePoint(s, ctx, name, &p)) return failed(l.line + ": no visible node '" + name + "' in the viewport");
  uint16_t mods = 0;
  if (!clickModifiers(l.args, 1, &mods)) return failed(l.line + ": expected ctrl or shift");
  Script_LeftClick(win(p), mods);
  return ok(l);
}

// All arguments are joined with spaces into one name, so "Enemy 2" needs no quotes; that leaves no
// room for a modifier.
bool rightClickNode(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  std::string name;
  for (const std::string& a : l.args) name += (name.empty() ? "" : " ") + a;
  Vec2 p;
  if (!nodePoint(s, ctx, name, &p)) return failed(l.line + ": not on screen");
  Script_RightClick(win(p));
  return ok(l);
}

bool dragNode(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  if (l.args.size() < 3) return failed(l.line + ": expected a node name and dx dy");
  Vec2 p;
  if (!nodePoint(s, ctx, l.args[0], &p))
    return failed(l.line + ": no visible node '" + l.args[0] + "' in the viewport");
  uint16_t mods = l.args.size() > 3 && l.args[3] == "alt" ? kModAlt : 0;
  // The offset is in whole window pixels, not world units: a node at (300, 200) dragged by 40 -10
  // is let go at (340, 190), whatever the zoom.
  Vec2 q{p.x + float(atoi(l.args, 1, 0)), p.y + float(atoi(l.args, 2, 0))};
  drag(win(p), win(q), 4, 1, mods);
  return ok(l);
}

// Coordinates may have fractions here, and a missing one reads as 0, so the command without
// arguments aims at the world's origin.
bool rightClickWorld(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  float c[4];
  canvasOf(ctx, c);
  Vec2 p;
  if (!ViewportWorldToWindow(s, c, {f32(l.args, 0), f32(l.args, 1)}, &p)) return failed(l.line + ": not on screen");
  Script_RightClick(win(p));
  return ok(l);
}

bool dragWorld(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  if (l.args.size() < 4) return failed(l.line + ": expected x1 y1 x2 y2");
  float c[4];
  canvasOf(ctx, c);
  Vec2 a, b;
  Vec2 wa{float(atoi(l.args, 0, 0)), float(atoi(l.args, 1, 0))},
      wb{float(atoi(l.args, 2, 0)), float(atoi(l.args, 3, 0))};
  // Both ends are converted before the drag is sent, so they belong to the same view even if the
  // drag then pans it.
  if (!ViewportWorldToWindow(s, c, wa, &a) || !ViewportWorldToWindow(s, c, wb, &b))
    return failed(l.line + ": the viewport hasn't been drawn");
  // The button is 3 (right) only when the fifth argument is exactly "right", otherwise 1 (left).
  drag(win(a), win(b), 4, l.args.size() > 4 && l.args[4] == "right" ? 3 : 1, 0);
  return ok(l);
}

bool boxSelectCommand(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  Rect r;
  if (!ctx || !widgetRect(*ctx, kCanvas, &r) || l.args.size() < 4)
    return failed(l.line + ": the viewport isn't drawn, or arguments are missing");
  float c[4];
  canvasOf(ctx, c);
  // Viewport_WorldToLocal counts from the corner of the scene area, which starts one ruler's width
  // inside the canvas on both axes. Nothing is tested against the canvas bounds, so a box may
  // begin or end outside the visible part.
  auto toWindow = [&](Vec2 w) {
    Vec2 loc = Viewport_WorldToLocal(s.viewport, w);
    return orvel::Vec2{c[0] + kRulerSize + loc.x, c[1] + kRulerSize + loc.y};
  };
  orvel::Vec2 a = toWindow({float(atoi(l.args, 0, 0)), float(atoi(l.args, 1, 0))});
  orvel::Vec2 b = toWindow({float(atoi(l.args, 2, 0)), float(atoi(l.args, 3, 0))});
  drag(a, b, 6, 1, 0);
  return ok(l);
}

// An asset browser row dropped onto the scene area, (dx, dy) pixels from its
// centre.
bool dragToViewport(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  Rect r, tree;
  if (!ctx || !widgetRect(*ctx, kCanvas, &r) || l.args.size() < 3)
    return failed(l.line + ": the viewport isn't drawn, or arguments are missing");
  if (!widgetRect(*ctx, kBrowserTree, &tree)) return failed(l.line + ": the browser isn't drawn");
  orvel::Vec2 a = Script_TreeRowPoint(s, ctx, kBrowserTree, tree, atoi(l.args, 0, 0), 0.5f);
  // The centre is that of the area without the rulers. If kRulerSize were 20, a canvas at x 100
  // and 420 wide would have it at 100 + 20 + 200 = 320.
  orvel::Vec2 b{r.x + kRulerSize + (r.w - kRulerSize) * 0.5f + float(atoi(l.args, 1, 0)),
                r.y + kRulerSize + (r.h - kRulerSize) * 0.5f + float(atoi(l.args, 2, 0))};
  drag(a, b, 6, 1, 0);
  return ok(l);
}

bool scrollCommand(orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  Rect r;
  if (!ctx || !widgetRect(*ctx, kCanvas, &r)) return failed(l.line + ": the viewport hasn't been drawn");
  orvel::Vec2 p{r.x + kRulerSize + (r.w - kRulerSize) * 0.5f, r.y + kRulerSize + (r.h - kRulerSize) * 0.5f};
  // A copy, because the trailing word is taken off below and the line itself is const.
  std::vector<std::string> args = l.args;
  uint16_t mods = 0;
  bool sideways = false;
  // A lone argument is always the step count. In "2 0.25 0.5 ctrl" the last word comes off and
  // three numbers remain; "2 ctrl" leaves just the count.
  if (args.size() >= 2) {
    const std::string& last = args.back();
    if (last == "shift" || last == "ctrl" || last == "sideways") {
      mods = last == "shift" ? kModShift : last == "ctrl" ? kModCtrl : 0;
      sideways = last == "sideways";
      args.pop_back();
    }
  }
  // The position is given as fractions of the scene area, 0 0 being its top left corner and 1 1
  // its bottom right. Both are needed: with only one, the pointer stays at the centre.
  if (args.size() >= 3)
    p = {r.x + kRulerSize + f32(args, 1) * (r.w - kRulerSize), r.y + kRulerSize + f32(args, 2) * (r.h - kRulerSize)};
  float steps = float(atoi(args, 0, 1));
  // The pointer has to be over the spot before the wheel turns, since a wheel event goes to what
  // lies under it.
  Script_PushNow(Script_Motion(p));
  SDL_Scancode held = SDL_SCANCODE_UNKNOWN;
  // pushKey notes in held which key it used, so that the same key can be released after the wheel.
  // The order is press, wheel, release; without the release the modifier would still be down for
  // the following lines.
  if (mods) pushKey(mods, &held);
  queueBatch({sideways ? Script_Wheel(p, steps, 0) : Script_Wheel(p, 0, steps)});
  if (mods) queueBatch({Script_Key(false, held, 0)});
  driver.waitFrames = 3;
  return ok(l);
}

// With back false this pulls a new guide out of a ruler to a world position; with back true it
// takes the guide with the given index back to its ruler.
bool guideCommand(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l, bool back) {
  Rect r;
  if (!ctx || !widgetRect(*ctx, kCanvas, &r) || !(s.viewport.zoom > 0))
    return failed(l.line + ": the viewport hasn't been drawn");
  float c[4];
  canvasOf(ctx, c);
  const ViewportState& v = s.viewport;
  Vec2 a, b;
  if (!back) {
    float at = f32(l.args, 1);
    bool top = !l.args.empty() && l.args[0] == "top";
    // The press is 11 pixels in from the canvas's top or left edge, halfway along the scene area.
    // Any first argument other than "top" means the left ruler.
    a = top ? Vec2{r.x + kRulerSize + (r.w - kRulerSize) * 0.5f, r.y + 11}
            : Vec2{r.x + 11, r.y + kRulerSize + (r.h - kRulerSize) * 0.5f};
    // A guide from the top ruler is placed by its world y, one from the left by its world x. The
    // other coordinate doesn't matter to the guide and is taken from the pan.
    ViewportWorldToWindow(s, c, top ? Vec2{v.pan.x, at} : Vec2{at, v.pan.y}, &b);
  } else {
    const SceneDef* scene = State_CurrentScene(s);
    int64_t n = scene ? int64_t(scene->guides.size()) : 0;
    int64_t i = atoi(l.args, 0, 0);
    // Without a current scene n is 0 and every index fails, so scene isn't null below this line.
    if (i < 0 || i >= n) return failed(l.line + ": the scene has " + std::to_string(n) + " guides");
    const Guide& g = scene->guides[size_t(i)];
    ViewportWorldToWindow(s, c, g.vertical ? Vec2{g.at, v.pan.y} : Vec2{v.pan.x, g.at}, &a);
    // The drag runs straight to the ruler the guide belongs to: a vertical guide gripped at (500,
    // 300) in a canvas at x 100 ends at (111, 300).
    b = g.vertical ? Vec2{r.x + 11, a.y} : Vec2{a.x, r.y + 11};
  }
  drag(win(a), win(b), 4, 1, 0);
  return ok(l);
}

}  // namespace

// This list and the dispatch in Script_RunViewportCommand have to be changed together.
bool Script_IsViewportCommand(std::string_view n) {
  return n == "click_node" || n == "right_click_node" || n == "drag_node" || n == "right_click_world" ||
         n == "drag_world" || n == "box_select" || n == "drag_to_viewport" || n == "scroll" || n == "drag_guide" ||
         n == "drag_guide_back";
}

// Call it only for names that Script_IsViewportCommand accepts: the last return tests nothing, so
// any name not matched above it runs as drag_guide_back.
bool Script_RunViewportCommand(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  const std::string_view n = l.name;
  if (n == "click_node") return clickNode(s, ctx, l);
  if (n == "right_click_node") return rightClickNode(s, ctx, l);
  if (n == "drag_node") return dragNode(s, ctx, l);
  if (n == "right_click_world") return rightClickWorld(s, ctx, l);
  if (n == "drag_world") return dragWorld(s, ctx, l);
  if (n == "box_select") return boxSelectCommand(s, ctx, l);
  if (n == "drag_to_viewport") return dragToViewport(s, ctx, l);
  if (n == "scroll") return scrollCommand(ctx, l);
  if (n == "drag_guide") return guideCommand(s, ctx, l, false);
  return guideCommand(s, ctx, l, true);
}

}  // namespace ambervane_editor
