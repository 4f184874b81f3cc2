// The checks of `expect` and `wait_until`: a check name and an expected
// text; the value is read from the frame's state and widget store and
// compared (exactly, unless the check says otherwise). Checks only read.
#include <array>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include "base/whole_file.h"

#include "editor/store/msg.h"
#include "engine/formats/text_forms.h"
#include "editor/session/scene_tabs.h"
#include "editor/store/selection.h"
#include "editor/store/state.h"
#include "editor/main_view/context_menu_view.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "editor/main_view/preview_pane.h"
#include "editor/main_view/status_bar.h"
#include "editor/script_driver/tool_checks.h"
#include "editor/main_view/viewport_view.h"
#include "editor/project/project_paths.h"
#include "editor/store/audio_preview.h"
#include "editor/store/project_reveal.h"
#include "editor/project/modified_mark.h"
#include "editor/project/scene_writer.h"
#include "editor/script_driver/script_check_kit.h"
#include "editor/script_driver/script_commands.h"
#include "editor/script_driver/script_driver.h"
#include "editor/script_driver/script_input.h"
#include "editor/script_driver/script_render.h"
#include "editor/script_driver/script_scenes.h"
#include "editor/viewport/component_thumbnail.h"
#include "editor/viewport/last_render.h"
#include "editor/viewport/preview.h"
#include "editor/viewport/viewport_math.h"
#include "engine/records/enum_names.h"
#include "orvel/paint/paint_log.h"
#include "orvel/render/renderer.h"
#include "orvel/widget/widget_store.h"

namespace ambervane_editor {

namespace {

std::string rectText(orvel::Rect r) {
  return "{" + Check_Float(r.x) + ", " + Check_Float(r.y) + ", " + Check_Float(r.w) + ", " + Check_Float(r.h) + "}";
}

// The scene's modified mark, as its tab shows it: the cached answer of this
// edit version, or the scene's text hashed afresh (checks only read).
bool sceneDirty(const State& s, const SceneDef& scene) {
  if (Scene_DirtyCacheHolds(scene, s.editVersion)) return scene.dirty;
  return Scene_Hash(scene) != scene.savedHash;
}

// Where the preview draws: the UI framework's device, a renderer of its own
// read back, or software; "none" before its first picture.
std::string renderPath() {
  switch (preview.path) {
    case PreviewPath::Shared: return "shared";
    case PreviewPath::Vulkan: return "readback";
    case PreviewPath::Software: return "software";
    case PreviewPath::None: break;
  }
  return "none";
}

// "COLOR DISTANCE true|false" over RGBA pixels: whether some pixel lies
// within the distance of the colour on red, green and blue.
Outcome picturesColor(const std::vector<std::string>& w, std::span<const uint8_t> rgba) {
  if (w.size() < 3) return Check_Fail("expected a color, a distance and true or false");
  ambervane::Color want;
  if (!ambervane::ParseColor(w[0], want)) return Check_Fail("not a color");
  int distance = std::atoi(w[1].c_str());
  auto near = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) <= distance; };
  bool found = false;
  for (size_t i = 0; i + 4 <= rgba.size() && !found; i += 4)
    found = near(rgba[i], want.r) && near(rgba[i + 1], want.g) && near(rgba[i + 2], want.b);
  return {Check_Bool(found), w[2] == Check_Bool(found)};
}

// The viewport's last render.
Outcome viewportHasColor(const CheckCtx& c) {
  const ViewportRender& r = Viewport_LastRender();
  size_t pixels = std::min(r.pixels.size() / 4, size_t(std::max(r.w, 0)) * size_t(std::max(r.h, 0)));
  return picturesColor(Check_Words(c.expected), std::span<const uint8_t>(r.pixels.data(), pixels * 4));
}

// "X Y COLOR DISTANCE true|false": the viewport's last render at the pixel
// where the camera, as the rulers and gizmos place things, puts the scene
// point X Y; a point outside the picture fails.
Outcome viewportColorAt(const CheckCtx& c) {
  std::vector<std::string> w = Check_Words(c.expected);
  char* endX = nullptr;
  char* endY = nullptr;
  float x = w.size() >= 2 ? std::strtof(w[0].c_str(), &endX) : 0;
  float y = w.size() >= 2 ? std::strtof(w[1].c_str(), &endY) : 0;
  if (w.size() < 2 || endX == w[0].c_str() || *endX || endY == w[1].c_str() || *endY)
    return Check_Fail("expected a scene point, a color, a distance and true or false");
  const ViewportRender& r = Viewport_LastRender();
  float scale = c.ctx && c.ctx->target ? std::max(c.ctx->target->scale, 1.0f) : 1.0f;
  ambervane::Vec2 at = Viewport_WorldToLocal(c.s.viewport, {x, y});
  float px = std::floor(at.x * scale), py = std::floor(at.y * scale);
  size_t i = size_t(std::max(py, 0.0f)) * size_t(std::max(r.w, 0)) + size_t(std::max(px, 0.0f));
  if (!(px >= 0 && py >= 0 && px < float(r.w) && py < float(r.h)) || (i + 1) * 4 > r.pixels.size())
    return Check_Fail(fmt::format("{} {} lies outside the picture", w[0], w[1]));
  return picturesColor(std::vector<std::string>(w.begin() + 2, w.end()),
                       std::span<const uint8_t>(r.pixels.data() + i * 4, 4));
}

// "component|PICTURE COLOR DISTANCE true|false": the last picture of the
// component thumbnail or of a picture a tool keeps (the LDtk thumbnails'
// ldtk-browser and ldtk-inspector, say).
Outcome thumbnailHasColor(const CheckCtx& c) {
  std::vector<const ScriptPictureRow*> rows;
  for (const ToolChecks* tool : Tool_Checks())
    for (const ScriptPictureRow& row : tool->pictures) rows.push_back(&row);
  // "expected component, A or B": every name the first word may be.
  std::string expected = "expected component";
  for (size_t i = 0; i < rows.size(); ++i)
    expected += (i + 1 == rows.size() ? " or " : ", ") + std::string(rows[i]->name);
  std::vector<std::string> w = Check_Words(c.expected);
  if (w.empty()) return Check_Fail(expected);
  const std::vector<uint8_t>* pixels = nullptr;
  if (w[0] == "component") {
    pixels = &ComponentThumbnail_Pixels();
  } else {
    auto row = std::ranges::find_if(rows, [&](const ScriptPictureRow* r) { return r->name == w[0]; });
    if (row == rows.end()) return Check_Fail(expected);
    pixels = (*row)->pixels();
  }
  if (!pixels || pixels->empty()) return Check_Fail("no picture drawn");
  return picturesColor(std::vector<std::string>(w.begin() + 1, w.end()), *pixels);
}

// The kind of the asset the browser has selected, in lower case; "none"
// for any other row.
std::string previewKind(const State& s) {
  const ProjectItem& sel = s.chosenItem;
  if (sel.kind != ProjectItemKind::Asset || sel.index < 0 || sel.index >= int64_t(s.project.assets.size()))
    return "none";
  std::string kind(AssetKind_Name(s.project.assets[size_t(sel.index)].kind));
  for (char& ch : kind) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return kind;
}

// "A B DISTANCE": the bottoms of two widgets at most DISTANCE apart.
Outcome widgetBottomNear(const CheckCtx& c) {
  std::vector<std::string> w = Check_Words(c.expected);
  if (w.size() < 3) return Check_Fail("expected two widget keys and a distance");
  const orvel::Widget_State* a = c.ctx ? Script_WidgetState(*c.ctx, w[0]) : nullptr;
  const orvel::Widget_State* b = c.ctx ? Script_WidgetState(*c.ctx, w[1]) : nullptr;
  if (!a || !b) return Check_Fail("not drawn");
  float d = (b->last_rect.y + b->last_rect.h) - (a->last_rect.y + a->last_rect.h);
  char text[96];
  std::snprintf(text, sizeof text, "%.0f px apart (fader %.0f px tall)", double(d), double(a->last_rect.h));
  return {text, float(std::atof(w[2].c_str())) >= std::fabs(d)};
}

// "TREE ROW true|false": whether a row of a tree lies wholly in its view.
Outcome rowVisible(const CheckCtx& c) {
  std::vector<std::string> w = Check_Words(c.expected);
  if (w.size() < 3) return Check_Fail("expected a tree, a row and true or false");
  const orvel::Widget_State* st = c.ctx ? Script_WidgetState(*c.ctx, w[0]) : nullptr;
  if (!st) return Check_Fail("the tree wasn't drawn");
  float rowH = c.s.settings.row_height;
  float top = st->last_rect.y + float(std::atoll(w[1].c_str())) * rowH;
  orvel::Rect span = st->clip_rect.w > 0 ? st->clip_rect : st->last_rect;
  bool visible = top >= span.y - 0.5f && span.y + span.h + 0.5f >= top + rowH;
  return {Check_Bool(visible), w[2] == Check_Bool(visible)};
}

Outcome widgetVisible(const CheckCtx& c) {
  std::vector<std::string> w = Check_Words(c.expected);
  std::string key = w.empty() ? std::string() : w[0];
  std::string_view rest = ambervane::Text_Trim(c.expected.substr(std::min(c.expected.size(), key.size())));
  orvel::Rect r;
  bool vis = false;
  orvel::Rect last, clip;
  if (const orvel::Widget_State* st = c.ctx ? Script_WidgetState(*c.ctx, key) : nullptr) {
    last = st->last_rect;
    clip = st->clip_rect;
    vis = widgetRect(*c.ctx, key, &r) && st->last_frame + 1 >= c.ctx->widgets->frame;
  }
  return {std::string(Check_Bool(vis)) + "; rect " + rectText(last) + ", clip " + rectText(clip),
          rest == Check_Bool(vis)};
}

// "KEY true|false": whether the widget of KEY has the keyboard focus.
Outcome widgetFocused(const CheckCtx& c) {
  std::vector<std::string> w = Check_Words(c.expected);
  std::string key = w.empty() ? std::string() : w[0];
  std::string_view rest = ambervane::Text_Trim(c.expected.substr(std::min(c.expected.size(), key.size())));
  bool focused = c.ctx && c.ctx->widgets && c.ctx->widgets->focused_id == Script_WidgetId(key);
  return {Check_Bool(focused), rest == Check_Bool(focused)};
}

Outcome widgetInside(const CheckCtx& c) {
  std::vector<std::string> w = Check_Words(c.expected);
  orvel::Rect a, b;
  if (w.size() < 2 || !c.ctx || !widgetRect(*c.ctx, w[0], &a) || !widgetRect(*c.ctx, w[1], &b))
    return {"not both drawn", false};
  bool in = a.x >= b.x - 0.5f && a.y >= b.y - 0.5f && b.x + b.w + 0.5f >= a.x + a.w && b.y + b.h + 0.5f >= a.y + a.h;
  return {rectText(a) + " in " + rectText(b), in};
}

// "KEY": the lines of a log (the zones KEY-line-0, KEY-line-1, ... as far as
// they are drawn) each begin at or below the foot of the one before, so no
// entry is drawn over its neighbour; says how many took more than a row.
Outcome logLinesApart(const CheckCtx& c) {
  const std::string key(ambervane::Text_Trim(c.expected));
  orvel::Rect prev;
  if (!c.ctx || !widgetRect(*c.ctx, key + "-line-0", &prev)) return {"no line drawn", false};
  const float one = prev.h;
  int tall = 0;
  for (int i = 1;; ++i) {
    orvel::Rect r;
    if (!widgetRect(*c.ctx, key + "-line-" + std::to_string(i), &r)) break;
    if (r.y + 0.5f < prev.y + prev.h)
      return {fmt::format("line {} {} overlaps line {} {}", i, rectText(r), i - 1, rectText(prev)), false};
    if (r.h > 1.5f * one) ++tall;
    prev = r;
  }
  return {fmt::format("apart, {} of several rows", tall), true};
}

// "LABEL true|false": whether the open context menu's row of that item (as
// far as its card is scrolled) lies wholly inside the window.
Outcome contextItemInside(const CheckCtx& c) {
  std::string_view e = ambervane::Text_Trim(c.expected);
  size_t sp = e.find_last_of(' ');
  if (sp == std::string_view::npos) return Check_Fail("expected an item's label and true or false");
  ContextRow r;
  std::string error = Script_ContextRow(c.s, c.ctx, ambervane::Text_Trim(e.substr(0, sp)), &r);
  if (!error.empty()) return Check_Fail(error);
  float W = 0, H = 0;
  orvel::window_logical_size(c.ctx, &W, &H);
  bool in = r.row.x >= -0.5f && r.row.y >= -0.5f && r.row.x + r.row.w <= W + 0.5f && r.row.y + r.row.h <= H + 0.5f;
  return {std::string(Check_Bool(in)) + "; row " + rectText(r.row), e.substr(sp + 1) == Check_Bool(in)};
}

// Two rectangles alike to half a unit.
bool sameRect(orvel::Rect a, orvel::Rect b) {
  return std::fabs(a.x - b.x) < 0.5f && std::fabs(a.y - b.y) < 0.5f && std::fabs(a.w - b.w) < 0.5f &&
         std::fabs(a.h - b.h) < 0.5f;
}

// "KEY true|false": whether every text painted over the card of the widget
// KEY last frame (after the card's background, as a dialog paints what it
// holds) ends inside the card.
// The texts the last frame painted in the preview pane's body; *why says
// why there are none to read (no frame, the pane not drawn).
std::vector<Painted_Text> previewTexts(const CheckCtx& c, std::string* why) {
  const orvel::Paint_Log* log = Script_LastPaint();
  orvel::Rect body;
  if (!log)
    *why = "no frame was painted since painting began to be recorded";
  else if (!c.ctx || !c.ctx->theme || !widgetRect(*c.ctx, "preview-body", &body))
    *why = "the preview pane wasn't drawn";
  if (!why->empty()) return {};
  return Script_PaintedTexts(*log, body);
}

Outcome textsInside(const CheckCtx& c) {
  std::vector<std::string> w = Check_Words(c.expected);
  if (w.size() < 2) return Check_Fail("expected a widget key and true or false");
  const orvel::Widget_State* st = c.ctx ? Script_WidgetState(*c.ctx, w[0]) : nullptr;
  if (!st || !(st->last_rect.w > 0)) return Check_Fail(w[0] + " wasn't drawn");
  const orvel::Rect card = st->last_rect;
  const orvel::Paint_Log* log = Script_LastPaint();
  if (!log) return Check_Fail("no frame was painted since painting began to be recorded");
  bool over = false, in = true;
  std::string past;
  for (const orvel::Paint_Record& r : log->records) {
    if (r.op == orvel::Paint_Op::Rect && sameRect(r.rect, card)) {
      over = true;
    } else if (over && r.op == orvel::Paint_Op::Text &&
               (r.rect.x < card.x - 0.5f || r.rect.x + r.rect.w > card.x + card.w + 0.5f)) {
      in = false;
      past = fmt::format("; \"{}\" ends at {}", r.text, Check_Float(r.rect.x + r.rect.w));
    }
  }
  if (!over) return Check_Fail("nothing was painted over " + w[0]);
  return {std::string(Check_Bool(in)) + "; card " + rectText(card) + past, w[1] == Check_Bool(in)};
}

// "TEXT whole|cut|outside|missing": how the last frame painted the first
// text that holds TEXT: whole inside the window, cut with an ellipsis,
// running past the window's edge, or not at all.
Outcome textShown(const CheckCtx& c) {
  std::string_view e = ambervane::Text_Trim(c.expected);
  size_t sp = e.find_last_of(' ');
  if (sp == std::string_view::npos || !c.ctx) return Check_Fail("expected a text and whole, cut, outside or missing");
  std::string_view part = ambervane::Text_Trim(e.substr(0, sp));
  const orvel::Paint_Log* log = Script_LastPaint();
  if (!log) return Check_Fail("no frame was painted since painting began to be recorded");
  orvel::Vec2 window = Script_WindowSize(*c.ctx);
  std::string v = "missing";
  for (const orvel::Paint_Record& r : log->records) {
    if (r.op != orvel::Paint_Op::Text || r.text.find(part) == std::string::npos) continue;
    if (r.rect.x < -0.5f || r.rect.x + r.rect.w > window.x + 0.5f)
      v = "outside";
    else
      v = r.text.ends_with("\u2026") ? "cut" : "whole";
    v += fmt::format(" (\"{}\" from {} to {})", r.text, Check_Float(r.rect.x), Check_Float(r.rect.x + r.rect.w));
    break;
  }
  return {v, v.substr(0, v.find(' ')) == e.substr(sp + 1)};
}

// The relative luminance of a colour whose channels are sRGB values.
double luminance(orvel::Color c) {
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

// "TEXT RATIO": the last text painted last frame that holds TEXT stands out
// from the plate painted under it by at least RATIO (the contrast ratio of
// the two colours, 1 to 21; 4.5 is what small text needs).
Outcome textContrast(const CheckCtx& c) {
  std::string_view e = ambervane::Text_Trim(c.expected);
  size_t sp = e.find_last_of(' ');
  double least = 0;
  if (sp == std::string_view::npos) return Check_Fail("expected a text and a contrast ratio");
  const std::string_view number = e.substr(sp + 1);
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), least);
  if (ec != std::errc() || end != number.data() + number.size() || !(least >= 1))
    return Check_Fail("expected a text and a contrast ratio");
  std::string_view part = ambervane::Text_Trim(e.substr(0, sp));
  const orvel::Paint_Log* log = Script_LastPaint();
  if (!log) return Check_Fail("no frame was painted since painting began to be recorded");
  const orvel::Paint_Record* text = nullptr;
  const orvel::Paint_Record* plate = nullptr;
  const orvel::Paint_Record* lastPlate = nullptr;
  for (const orvel::Paint_Record& r : log->records) {
    if (r.op == orvel::Paint_Op::Rect) lastPlate = &r;
    if (r.op != orvel::Paint_Op::Text || r.text.find(part) == std::string::npos) continue;
    text = &r;
    plate = nullptr;
    for (const orvel::Paint_Record* p = lastPlate; p && p >= log->records.data(); --p)
      if (p->op == orvel::Paint_Op::Rect && r.rect.x >= p->rect.x && r.rect.x < p->rect.x + p->rect.w &&
          r.rect.y >= p->rect.y && r.rect.y < p->rect.y + p->rect.h) {
        plate = p;
        break;
      }
  }
  if (!text) return Check_Fail("no text holding " + std::string(part) + " was painted");
  if (!plate) return Check_Fail("no plate was painted under " + text->text);
  double a = luminance(text->color), b = luminance(plate->color);
  double ratio = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
  return {fmt::format("{:.1f}:1", ratio), ratio >= least};
}

// "KEY TEXT": every text painted last frame that holds TEXT lies across
// within the rectangle the widget KEY was laid out in (not cut by a clip:
// a text clipped at a panel's edge still counts as running past it).
Outcome textWithin(const CheckCtx& c) {
  std::string_view e = ambervane::Text_Trim(c.expected);
  size_t sp = e.find(' ');
  if (sp == std::string_view::npos) return Check_Fail("expected a widget key and a text");
  const std::string key(e.substr(0, sp));
  std::string_view part = ambervane::Text_Trim(e.substr(sp + 1));
  const orvel::Widget_State* st = c.ctx ? Script_WidgetState(*c.ctx, key) : nullptr;
  if (!st || !(st->last_rect.w > 0)) return Check_Fail(key + " wasn't drawn");
  const orvel::Paint_Log* log = Script_LastPaint();
  if (!log) return Check_Fail("no frame was painted since painting began to be recorded");
  const orvel::Rect box = st->last_rect;
  int found = 0;
  std::string past;
  for (const orvel::Paint_Record& r : log->records) {
    if (r.op != orvel::Paint_Op::Text || r.text.find(part) == std::string::npos) continue;
    ++found;
    if (r.rect.x < box.x - 0.5f || r.rect.x + r.rect.w > box.x + box.w + 0.5f)
      past = fmt::format("\"{}\" from {} to {} runs past ", r.text, Check_Float(r.rect.x),
                         Check_Float(r.rect.x + r.rect.w));
  }
  if (found == 0) return {"no such text painted", false};
  if (!past.empty()) return {past + rectText(box), false};
  return {fmt::format("{} inside {}", found, rectText(box)), true};
}

// "KEY true|false": whether the widget KEY as laid out last frame lies
// wholly inside the window (a button half below the bottom edge does not).
Outcome widgetInWindow(const CheckCtx& c) {
  std::vector<std::string> w = Check_Words(c.expected);
  if (w.size() < 2) return Check_Fail("expected a widget key and true or false");
  const orvel::Widget_State* st = c.ctx ? Script_WidgetState(*c.ctx, w[0]) : nullptr;
  if (!st || !Script_DrawnLastFrame(*c.ctx, *st)) return Check_Fail(w[0] + " wasn't drawn");
  const orvel::Rect r = st->last_rect;
  const orvel::Vec2 win = Script_WindowSize(*c.ctx);
  bool in = r.x >= -0.5f && r.y >= -0.5f && r.x + r.w <= win.x + 0.5f && r.y + r.h <= win.y + 0.5f;
  return {
      fmt::format("{}; {} in a window of {}x{}", Check_Bool(in), rectText(r), Check_Float(win.x), Check_Float(win.y)),
      w[1] == Check_Bool(in)};
}

// "KEY ROLE": the theme colour the widget KEY was filled with last frame
// (primary, surface, bg, elevated or other): the last rectangle painted
// over most of it, the way a button paints its body.
Outcome widgetFill(const CheckCtx& c) {
  std::vector<std::string> w = Check_Words(c.expected);
  if (w.size() < 2) return Check_Fail("expected a widget key and a colour role");
  const orvel::Widget_State* st = c.ctx ? Script_WidgetState(*c.ctx, w[0]) : nullptr;
  if (!st || !Script_DrawnLastFrame(*c.ctx, *st)) return Check_Fail(w[0] + " wasn't drawn");
  const orvel::Paint_Log* log = Script_LastPaint();
  if (!log) return Check_Fail("no frame was painted since painting began to be recorded");
  const orvel::Rect b = st->last_rect;
  std::string role = "none";
  for (const orvel::Paint_Record& r : log->records) {
    if (r.op != orvel::Paint_Op::Rect || r.rect.w < b.w / 2 || r.rect.h < b.h / 2) continue;
    float cx = r.rect.x + r.rect.w / 2, cy = r.rect.y + r.rect.h / 2;
    if (cx < b.x || cx >= b.x + b.w || cy < b.y || cy >= b.y + b.h || r.rect.w > b.w + 1) continue;
    const orvel::Theme& th = *c.ctx->theme;
    role = r.color == th.primary    ? "primary"
           : r.color == th.surface  ? "surface"
           : r.color == th.bg       ? "bg"
           : r.color == th.elevated ? "elevated"
                                    : "other";
  }
  return {role, role == w[1]};
}

Outcome linesContain(const std::vector<LogLine>& lines, std::string_view text) {
  for (const LogLine& l : lines)
    if (l.text.find(text) != std::string::npos) return {"found", true};
  return {std::to_string(lines.size()) + " lines, none match", false};
}

Outcome linesLack(const std::vector<LogLine>& lines, std::string_view text) {
  for (const LogLine& l : lines)
    if (l.text.find(text) != std::string::npos) return Outcome{l.text, false};
  return Outcome{"none", true};
}

// "LEVEL TEXT": the first line holding the text is an Info, Warning or Error
// line as named.
Outcome lineLevel(const std::vector<LogLine>& lines, std::string_view expected) {
  const size_t space = expected.find(' ');
  if (space == std::string_view::npos) return Check_Fail("expected a level and a text");
  const std::string_view level = expected.substr(0, space), text = expected.substr(space + 1);
  for (const LogLine& l : lines) {
    if (l.text.find(text) == std::string::npos) continue;
    const char* got = l.level == LogLevel::Warning ? "Warning" : l.level == LogLevel::Error ? "Error" : "Info";
    return Outcome{got, level == got};
  }
  return {std::to_string(lines.size()) + " lines, none match", false};
}

// "N TEXT": N of the lines contain the text.
Outcome linesCount(const std::vector<LogLine>& lines, std::string_view expected) {
  std::vector<std::string> w = Check_Words(expected);
  if (w.size() < 2) return Check_Fail("expected a count and a text");
  const std::string text = Check_Join(w, 1);
  size_t n = 0;
  for (const LogLine& l : lines) n += l.text.find(text) != std::string::npos;
  return Outcome{std::to_string(n), std::to_string(n) == w[0]};
}

// The system clipboard's text, as another program would paste it, with
// each line break written \n so a script line can hold it.
std::string clipboardText() {
  std::string text;
  if (char* t = SDL_GetClipboardText()) {
    for (const char* p = t; *p; ++p) *p == '\n' ? text += "\\n" : text += *p;
    SDL_free(t);
  }
  return text;
}

// A project-relative path inside the project folder; empty when it leaves it.
std::string projectPath(const CheckCtx& c, std::string_view rel) {
  if (c.s.project.folder.empty()) return {};
  return JoinPath_Inside(c.s.project.folder, rel);
}

// A file beside the project folder (in the folder holding it), named
// relative to that folder: where an export outside the project writes.
std::string besideProjectPath(const CheckCtx& c, std::string_view rel) {
  if (c.s.project.folder.empty()) return {};
  std::string parent = ambervane::Path_Clean(ambervane::JoinPath(c.s.project.folder, ".."));
  return JoinPath_Inside(parent, rel);
}

bool exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}

Outcome projectFileText(const CheckCtx& c, bool wantFound, bool beside = false) {
  std::vector<std::string> w = Check_Words(c.expected);
  std::string rel = w.empty() ? std::string() : w[0];
  std::string_view text = ambervane::Text_Trim(c.expected.substr(std::min(c.expected.size(), rel.size())));
  std::string bytes;
  std::string path = beside ? besideProjectPath(c, rel) : projectPath(c, rel);
  if (path.empty() || !ambervane::File_ReadWhole(path, bytes, uint64_t{256} << 20)) return {"can't read " + rel, false};
  bool found = bytes.find(text) != std::string::npos;
  if (found == wantFound) return {found ? "found" : "not found", true};
  // What the file held, so a failure shows what was there instead.
  constexpr size_t kShown = 400;
  size_t cut = std::min(bytes.size(), kShown);
  while (cut > 0 && cut < bytes.size() && (uint8_t(bytes[cut]) & 0xC0) == 0x80) cut--;
  std::string shown;
  for (char ch : std::string_view(bytes).substr(0, cut)) ch == '\n' ? shown += "\\n" : shown += ch;
  if (cut < bytes.size()) shown += "...";
  return {std::string(found ? "found" : "not found") + " in: " + shown, false};
}

// "changed at byte N": where two texts first differ.
std::string changedAt(std::string_view now, std::string_view kept) {
  auto [a, b] = std::mismatch(now.begin(), now.end(), kept.begin(), kept.end());
  return "changed at byte " + std::to_string(a - now.begin());
}

// "kept" when the project file reads byte for byte as keep_project_file saw
// it (missing then and now included), else where it first differs.
Outcome projectFileKept(const CheckCtx& c) {
  std::string rel(c.expected.substr(0, c.expected.find(' ')));
  std::string_view want = ambervane::Text_Trim(c.expected.substr(rel.size()));
  auto it = driver.keptFiles.find(rel);
  if (it == driver.keptFiles.end()) return {"keep_project_file " + rel + " wasn't run", false};
  std::string path = projectPath(c, rel), now;
  bool there = !path.empty() && ambervane::File_ReadWhole(path, now, uint64_t{256} << 20);
  const ScriptDriver::KeptFile& kept = it->second;
  std::string v = "kept";
  if (there != kept.exists) {
    v = there ? "now exists" : "now missing";
  } else if (now != kept.bytes) {
    v = changedAt(now, kept.bytes);
  }
  return {v, want == "kept" ? v == "kept" : v != "kept"};
}

// "LABEL-PATH STATE": the open context menu's item and whether it is
// enabled, disabled or checked ("missing" when the menu is closed or has no
// such item); a checked item also counts as enabled.
Outcome contextItem(const CheckCtx& c) {
  size_t sp = c.expected.rfind(' ');
  if (sp == std::string_view::npos) return {"expected a label and a state", false};
  std::string_view path = ambervane::Text_Trim(c.expected.substr(0, sp)), want = c.expected.substr(sp + 1);
  std::string v = "missing";
  if (c.s.contextMenu.open) {
    std::span<const orvel::Menu_Item<Msg>> items = ContextMenu_Items(c.s);
    int parent = -1, item = -1;
    if (contextItemFind(Script_MenuItems(items), path, &parent, &item)) {
      const orvel::Menu_Item<Msg>& it = parent < 0 ? items[size_t(item)] : items[size_t(parent)].submenu[size_t(item)];
      v = it.checked ? "checked" : it.disabled ? "disabled" : "enabled";
    }
  }
  return {v, v == want || (want == "enabled" && v == "checked")};
}

// Whether the picture the asset preview last laid out is at least 32 by 32.
Outcome previewVisible(const CheckCtx& c) {
  orvel::Vec2 a = Preview_Frame().imageArea;
  bool visible = a.x >= 32 && a.y >= 32;
  std::string v = Check_Bool(visible);
  if (v == ambervane::Text_Trim(c.expected)) return {v, true};
  int w = 0, h = 0;
  if (SDL_Window* win = SDL_GetKeyboardFocus()) SDL_GetWindowSize(win, &w, &h);
  return Check_Fail(fmt::format("{}: the picture is {} x {}, the window {} x {}, the workspace {} x {}", v, a.x, a.y, w,
                                h, c.s.layout.workspaceSize.x, c.s.layout.workspaceSize.y));
}

const CheckRow kChecks[] = {
    {"scene", "scene NAME", "The current scene's name.",
     [](const CheckCtx& c) { return Check_Exact(c, c.scene ? c.scene->name : std::string()); }},
    {"scenes", "scenes NAME,NAME,...", "The project's scenes in order (needs no current scene).",
     [](const CheckCtx& c) {
       std::string v;
       for (const SceneDef& sc : c.s.project.scenes) v += (v.empty() ? "" : ",") + sc.name;
       return Check_Exact(c, v);
     }},
    // The scenes that have a tab, in tab order.
    {"scene_tabs", "scene_tabs NAME,NAME,...", "The scenes that have a tab, in tab order.",
     [](const CheckCtx& c) {
       std::string v;
       for (int64_t i : ViewportTabScenes(c.s)) v += (v.empty() ? "" : ",") + c.s.project.scenes[size_t(i)].name;
       return Check_Exact(c, v);
     }},
    {"start_scene", "start_scene NAME", "The project's start scene.",
     [](const CheckCtx& c) { return Check_Exact(c, c.s.project.startScene); }},
    {"components", "components N", "How many of the project's scenes are components.",
     [](const CheckCtx& c) {
       return Check_Exact(c, std::to_string(std::count_if(c.s.project.scenes.begin(), c.s.project.scenes.end(),
                                                          [](const SceneDef& sc) { return !sc.component.empty(); })));
     }},
    {"nodes", "nodes N", "How many nodes the current scene holds.",
     [](const CheckCtx& c) { return Check_Exact(c, std::to_string(c.scene ? c.scene->nodes.size() : 0)); }},
    {"selected", "selected NAME|none", "The selected node (the primary one).",
     [](const CheckCtx& c) { return Check_Exact(c, c.node ? c.node->name : "none"); }},
    {"parent", "parent NAME|none", "The selected node's parent; fails with nothing selected.",
     [](const CheckCtx& c) {
       if (!c.node) return Outcome{"nothing selected", false};
       int64_t p = c.node->parent;
       bool in = p >= 0 && size_t(p) < c.scene->nodes.size();
       return Check_Exact(c, in ? c.scene->nodes[size_t(p)].name : "none");
     }},
    {"row", "row ROW NAME|none", "The node on row ROW (from 0) of the scene tree.",
     [](const CheckCtx& c) {
       std::vector<std::string> w = Check_Words(c.expected);
       std::string first = w.empty() ? std::string() : w[0];
       std::string_view rest = ambervane::Text_Trim(c.expected.substr(std::min(c.expected.size(), first.size())));
       std::vector<int64_t> rows = SceneTreeRows(*c.scene);
       int64_t r = -1;
       std::string v = "none";
       if (Script_ParseInt(first, &r) && r >= 0 && size_t(r) < rows.size())
         v = c.scene->nodes[size_t(rows[size_t(r)])].name;
       bool m = v == rest;
       return Outcome{v, m};
     }},
    {"selection", "selection N", "How many nodes are selected.",
     [](const CheckCtx& c) { return Check_Exact(c, std::to_string(c.s.selection.size())); }},
    // "kept" when the scene writes out byte for byte as keep_scene_xml saw it.
    {"scene_xml", "scene_xml kept|changed",
     "Whether the scene writes out byte for byte as keep_scene_xml saw it (else where it changed).",
     [](const CheckCtx& c) {
       std::string now = SceneToXML(*c.scene);
       if (now == driver.keptSceneXml) return Check_Exact(c, "kept");
       return Outcome{changedAt(now, driver.keptSceneXml), c.expected == "changed"};
     }},
    {"clipboard", "clipboard N", "How many nodes the editor's node clipboard holds.",
     [](const CheckCtx& c) { return Check_Exact(c, std::to_string(c.s.clipboard.nodes.size())); }},
    {"scene_clipboard", "scene_clipboard true|false", "Whether the node clipboard holds nodes.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_Bool(!c.s.clipboard.nodes.empty())); }},
    {"renaming", "renaming true|false", "Whether an inline rename is open.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_Bool(c.s.rename.active)); }},
    {"tool", "tool NAME", "The viewport's tool (Select, Move, ...).",
     [](const CheckCtx& c) { return Check_Exact(c, Check_Name(c.s.viewport.tool)); }},
    {"zoom", "zoom PERCENT", "The viewport's zoom in percent, rounded.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_Rounded(c.s.viewport.zoom * 100)); }},
    {"viewport_center", "viewport_center X Y", "The viewport's pan, both rounded.",
     [](const CheckCtx& c) {
       return Check_Exact(c, Check_Rounded(c.s.viewport.pan.x) + " " + Check_Rounded(c.s.viewport.pan.y));
     }},
    {"viewport_center_not", "viewport_center_not X Y", "Passes while the viewport's pan (rounded) is anything but X Y.",
     [](const CheckCtx& c) {
       std::string v = Check_Rounded(c.s.viewport.pan.x) + " " + Check_Rounded(c.s.viewport.pan.y);
       if (v == c.expected) return Outcome{"still " + v, false};
       return Outcome{v, true};
     }},
    {"scene_dirty", "scene_dirty true|false", "Whether the current scene has unsaved changes, as its tab's mark shows.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_Bool(sceneDirty(c.s, *c.scene))); }},
    {"scene_lit", "scene_lit true|false", "Whether the current scene's lighting is on.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_Bool(c.scene->settings.lighting)); }},
    {"render_path", "render_path shared|readback|software|none",
     "How the viewport's preview draws: on the UI's device, its own renderer read back, or software; none before its "
     "first picture.",
     [](const CheckCtx& c) { return Check_Exact(c, renderPath()); }},
    {"viewport_has_color", "viewport_has_color #RRGGBB DISTANCE true|false",
     "Whether a pixel of the viewport's last picture is within DISTANCE of the colour on red, green and blue.",
     viewportHasColor},
    {"viewport_color_at", "viewport_color_at X Y #RRGGBB DISTANCE true|false",
     "The same for the one pixel where the scene point X, Y lies; a point outside the picture fails.", viewportColorAt},
    {"thumbnail_has_color", "thumbnail_has_color component|PICTURE #RRGGBB DISTANCE true|false",
     "The same over the component thumbnail or a tool's picture (ldtk-browser, ldtk-inspector).", thumbnailHasColor},
    {"preview", "preview KIND|none", "The kind of the asset the browser selected, in lower case (image, ...).",
     [](const CheckCtx& c) { return Check_Exact(c, previewKind(c.s)); }},
    {"viewport_unlit", "viewport_unlit true|false", "Whether the viewport shows the scene unlit.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_Bool(c.s.viewport.unlit)); }},
    {"local_axes", "local_axes on|off", "Whether the viewport's local axes are on.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OnOff(c.s.viewport.localAxes)); }},
    {"grid", "grid on|off", "Whether the viewport shows its grid.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OnOff(c.s.viewport.showGrid)); }},
    {"snap", "snap on|off", "Whether the viewport snaps.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OnOff(c.s.viewport.snap)); }},
    {"shapes", "shapes on|off", "Whether the viewport shows collision shapes.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OnOff(c.s.viewport.showCollisionShapes)); }},
    {"physics_debug", "physics_debug on|off", "Whether the project's physics debug drawing is on.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OnOff(c.s.project.physics.debugDraw)); }},
    {"bottom", "bottom open|closed", "Whether the bottom panel is open.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(c.s.layout.bottomPanelOpen)); }},
    {"bottom_height", "bottom_height PIXELS", "The bottom panel's height, rounded.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_Rounded(c.s.layout.bottomHeight)); }},
    {"tab", "tab NAME", "The bottom panel's tab (Animation, States, ...).",
     [](const CheckCtx& c) { return Check_Exact(c, Check_Name(c.s.layout.bottomTab)); }},
    // Project, widgets, dialogs and the console.
    {"project", "project NAME", "The project's name (needs no current scene).",
     [](const CheckCtx& c) { return Check_Exact(c, c.s.project.name); }},
    // The title the window shows, as the window system holds it.
    {"title", "title TEXT", "The window's title, as the window system holds it.",
     [](const CheckCtx& c) {
       SDL_Window* w = Editor_SdlWindow();
       return Check_Exact(c, w ? std::string(SDL_GetWindowTitle(w)) : std::string());
     }},
    {"modified", "modified true|false", "Whether the project counts as modified (Quit, New and Open ask first).",
     [](const CheckCtx& c) { return Check_Exact(c, Check_Bool(State_Modified(c.s))); }},
    {"undo", "undo N", "How many steps the undo stack holds.",
     [](const CheckCtx& c) { return Check_Exact(c, std::to_string(c.s.undoStack.size())); }},
    {"redo", "redo N", "How many steps the redo stack holds.",
     [](const CheckCtx& c) { return Check_Exact(c, std::to_string(c.s.redoStack.size())); }},
    {"assets", "assets N", "How many assets the project lists.",
     [](const CheckCtx& c) { return Check_Exact(c, std::to_string(c.s.project.assets.size())); }},
    {"about_dialog", "about_dialog open|closed", "The About dialog.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(c.s.layout.aboutOpen)); }},
    {"confirm_dialog", "confirm_dialog open|closed", "The unsaved-changes prompt.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(c.s.session.confirmOpen)); }},
    // The prompt about files changed on disk under the save.
    {"disk_dialog", "disk_dialog open|closed", "The prompt about files changed on disk under a save.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(!c.s.session.diskChanged.empty())); }},
    {"add_dialog", "add_dialog open|closed", "The Add Node dialog.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(c.s.addNode.open)); }},
    {"new_project_dialog", "new_project_dialog open|closed", "The New Project (and Save As) dialog.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(c.s.session.newProject.open)); }},
    {"typing", "typing true|false", "Whether a text or number field, or the code editor, has the keyboard focus.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_Bool(IsTyping(c.ctx))); }},
    {"widget_visible", "widget_visible KEY true|false",
     "Whether the widget KEY was drawn last frame (the value also gives its rect and clip).", widgetVisible},
    {"focused", "focused KEY true|false", "Whether the widget KEY has the keyboard focus.", widgetFocused},
    {"widget_inside", "widget_inside KEY OUTER", "Passes when the widget KEY lies inside the widget OUTER, both drawn.",
     widgetInside},
    {"log_lines_apart", "log_lines_apart KEY",
     "Passes when no line of the log KEY (its zones KEY-line-0, KEY-line-1, ...) is drawn over the one before.",
     logLinesApart},
    {"context_item_inside", "context_item_inside LABEL true|false",
     "Whether the open context menu's row LABEL lies wholly inside the window.", contextItemInside},
    {"texts_inside", "texts_inside KEY true|false",
     "Whether every text painted over the widget KEY's card last frame ends inside the card.", textsInside},
    {"text_shown", "text_shown TEXT whole|cut|outside|missing",
     "How the last frame painted the first text holding TEXT: whole, cut with an ellipsis, past the window's edge, or "
     "not at all.",
     textShown},
    {"text_contrast", "text_contrast TEXT RATIO",
     "Passes when the last text painted holding TEXT has at least the contrast RATIO (1 to 21) to the plate under it.",
     textContrast},
    {"text_within", "text_within KEY TEXT",
     "Passes when every text painted last frame holding TEXT lies across within the widget KEY.", textWithin},
    {"widget_in_window", "widget_in_window KEY true|false", "Whether the widget KEY lies wholly inside the window.",
     widgetInWindow},
    {"widget_fill", "widget_fill KEY primary|surface|bg|elevated|other|none",
     "The theme colour the widget KEY was filled with last frame.", widgetFill},
    {"widget_bottom_near", "widget_bottom_near KEY OTHER DISTANCE",
     "Passes when the bottoms of the two widgets are at most DISTANCE pixels apart.", widgetBottomNear},
    {"row_visible", "row_visible TREE ROW true|false", "Whether row ROW of the tree TREE lies wholly in its view.",
     rowVisible},
    // The viewport's node labels: "N placed, all drawn" or "N placed, some
    // below the canvas" (those put nothing into the frame).
    {"viewport_labels", "viewport_labels N placed, all drawn|some below the canvas",
     "The viewport's node labels placed last frame, and whether each was drawn.",
     [](const CheckCtx& c) {
       ViewportLabelCount n = ViewportLabel_LastFrame();
       return Check_Exact(
           c, std::to_string(n.placed) + " placed, " + (n.drawn == n.placed ? "all drawn" : "some below the canvas"));
     }},
    {"scrolled", "scrolled KEY true|false", "Whether the scroll area KEY is scrolled down from its top.",
     [](const CheckCtx& c) {
       std::vector<std::string> w = Check_Words(c.expected);
       std::string key = w.empty() ? std::string() : w[0];
       bool sc = false;
       if (const orvel::Widget_State* st = c.ctx ? Script_WidgetState(*c.ctx, key) : nullptr)
         sc = orvel::widget_memory<orvel::Scroll_Memory>(*st).scroll_y > 0.5f;
       return Outcome{
           Check_Bool(sc),
           ambervane::Text_Trim(c.expected.substr(std::min(c.expected.size(), key.size()))) == Check_Bool(sc)};
     }},
    {"file_exists", "file_exists REL", "Passes when the project file REL exists (the value reads there or missing).",
     [](const CheckCtx& c) {
       bool there = exists(projectPath(c, c.expected));
       return Outcome{there ? "there" : "missing", there};
     }},
    {"project_file", "project_file REL", "Passes when the project file REL exists.",
     [](const CheckCtx& c) {
       bool there = exists(projectPath(c, c.expected));
       return Outcome{there ? "exists" : std::string(c.expected) + " doesn't exist", there};
     }},
    {"project_file_missing", "project_file_missing REL", "Passes when the project file REL does not exist.",
     [](const CheckCtx& c) {
       std::string p = projectPath(c, c.expected);
       bool there = exists(p);
       return Outcome{p + " " + (there ? "exists" : "missing"), !there};
     }},
    {"beside_project_file", "beside_project_file REL",
     "Passes when the file REL exists in the folder holding the project (where an export outside it writes).",
     [](const CheckCtx& c) {
       std::string p = besideProjectPath(c, c.expected);
       bool there = exists(p);
       return Outcome{(p.empty() ? std::string(c.expected) : p) + (there ? " exists" : " missing"), there};
     }},
    {"beside_project_file_missing", "beside_project_file_missing REL",
     "Passes when that file beside the project does not exist.",
     [](const CheckCtx& c) {
       std::string p = besideProjectPath(c, c.expected);
       bool there = exists(p);
       return Outcome{(p.empty() ? std::string(c.expected) : p) + (there ? " exists" : " missing"),
                      !p.empty() && !there};
     }},
    {"project_file_contains", "project_file_contains REL TEXT", "Passes when the project file REL holds TEXT.",
     [](const CheckCtx& c) { return projectFileText(c, true); }},
    {"project_file_lacks", "project_file_lacks REL TEXT",
     "Passes when the project file REL reads and does not hold TEXT.",
     [](const CheckCtx& c) { return projectFileText(c, false); }},
    {"beside_project_file_lacks", "beside_project_file_lacks REL TEXT", "The same for a file beside the project.",
     [](const CheckCtx& c) { return projectFileText(c, false, true); }},
    {"project_file_kept", "project_file_kept REL kept|changed",
     "Whether the file reads byte for byte as keep_project_file saw it.", projectFileKept},
    {"console_contains", "console_contains TEXT", "Passes when a console line holds TEXT.",
     [](const CheckCtx& c) { return linesContain(c.s.log, c.expected); }},
    {"console_level", "console_level Info|Warning|Error TEXT", "The level of the first console line holding TEXT.",
     [](const CheckCtx& c) { return lineLevel(c.s.log, c.expected); }},
    {"preview_visible", "preview_visible true|false", "Whether the asset preview's picture is at least 32 by 32.",
     previewVisible},
    // The audio preview player: playing or stopped; and the number of
    // effects on the chain of the bus it plays through and on Master's.
    {"audio", "audio playing|stopped", "The audio preview player.",
     [](const CheckCtx& c) { return Check_Exact(c, AudioPreview_Status().playing ? "playing" : "stopped"); }},
    // How the preview holds its sound: "streamed" (read from its file while
    // it plays), "decoded" (a copy in memory) or "none".
    {"audio_loaded", "audio_loaded streamed|decoded|none",
     "How the audio preview holds its sound: read from its file while it plays, or a copy in memory.",
     [](const CheckCtx& c) {
       AudioPreviewStatus st = AudioPreview_Status();
       return Check_Exact(c, !st.loaded ? "none" : st.streamed ? "streamed" : "decoded");
     }},
    // The preview's output: "open", "closed" or "unavailable" (opening
    // failed and is not tried again), then how many openings were tried.
    {"audio_output", "audio_output open|closed|unavailable N",
     "The audio preview's output, then how many openings were tried.",
     [](const CheckCtx& c) {
       AudioPreviewStatus st = AudioPreview_Status();
       const char* state = st.open ? "open" : st.unavailable ? "unavailable" : "closed";
       return Check_Exact(c, fmt::format("{} {}", state, st.openAttempts));
     }},
    {"preview_effects", "preview_effects N M",
     "The effects on the chain of the bus the audio preview plays through, and on Master's.",
     [](const CheckCtx& c) {
       AudioPreviewStatus st = AudioPreview_Status();
       return Check_Exact(c, fmt::format("{} {}", st.busEffects, st.masterEffects));
     }},
    // A text the preview pane showed in its last frame contains the expected text.
    // A text the last frame painted in the preview pane's body holds the
    // expected text (a wrapped text's lines read as one).
    {"preview_text", "preview_text TEXT",
     "Passes when a text painted last frame in the preview pane's body holds TEXT.",
     [](const CheckCtx& c) {
       std::string why;
       std::vector<Painted_Text> texts = previewTexts(c, &why);
       if (!why.empty()) return Check_Fail(why);
       std::string painted;
       for (const Painted_Text& t : texts) {
         if (t.text.find(c.expected) != std::string::npos) return Outcome{t.text, true};
         painted += (painted.empty() ? "" : " | ") + t.text;
       }
       return Outcome{"not shown; the pane shows: " + (painted.empty() ? std::string("nothing") : painted), false};
     }},
    // A usage row of the preview pane shows the pointer-over colour ("none":
    // no row does): a text the last frame painted in the pane's body in the
    // theme's primary colour.
    {"preview_hovered", "preview_hovered TEXT|none",
     "Passes when a usage row of the preview pane drawn in the pointer-over colour holds TEXT (none: no row is).",
     [](const CheckCtx& c) {
       std::string why;
       std::vector<Painted_Text> texts = previewTexts(c, &why);
       if (!why.empty()) return Check_Fail(why);
       std::vector<std::string> hovered;
       for (const Painted_Text& t : texts)
         if (t.color == c.ctx->theme->primary) hovered.push_back(t.text);
       if (c.expected == "none")
         return Outcome{hovered.empty() ? std::string("none") : "some: " + hovered[0], hovered.empty()};
       for (const std::string& t : hovered)
         if (t.find(c.expected) != std::string::npos) return Outcome{t, true};
       return Outcome{"none", false};
     }},
    {"recent", "recent NAME,NAME,...|none", "The recent projects by folder name, newest first.",
     [](const CheckCtx& c) {
       // The recent projects by folder name, newest first; "none" when empty.
       std::string v;
       for (const std::string& p : c.s.recentProjects.paths)
         v += (v.empty() ? "" : ",") + std::filesystem::path(p).filename().string();
       return Check_Exact(c, v.empty() ? "none" : v);
     }},
    {"console_lines", "console_lines N", "How many lines the console holds.",
     [](const CheckCtx& c) { return Check_Exact(c, std::to_string(c.s.log.size())); }},
    // "N TEXT": N console lines contain the text.
    {"console_count", "console_count N TEXT", "How many console lines hold TEXT.",
     [](const CheckCtx& c) { return linesCount(c.s.log, c.expected); }},
    {"context_menu", "context_menu open|closed", "The context menu.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(c.s.contextMenu.open)); }},
    {"context_item", "context_item LABEL|SUBMENU/LABEL enabled|disabled|checked|missing",
     "The open context menu's item; a checked item also counts as enabled.", contextItem},
    {"clipboard_text", "clipboard_text TEXT", "The system clipboard's text, each line break written \\n.",
     [](const CheckCtx& c) { return Check_Exact(c, clipboardText()); }},
    // The clipboard holds the absolute path of a file of the project (the
    // expected text is its path relative to the project folder), which a
    // script cannot write out: the project is a fresh copy in a test folder.
    {"clipboard_project_path", "clipboard_project_path REL",
     "Passes when the clipboard holds the absolute path of the project file REL.",
     [](const CheckCtx& c) {
       std::string text = clipboardText();
       std::error_code ec;
       std::filesystem::path want = std::filesystem::absolute(c.s.project.folder, ec) / c.expected;
       bool same = !ec && text == want.lexically_normal().string();
       return Outcome{same ? std::string(c.expected) : text, same};
     }},
    {"output_contains", "output_contains TEXT", "Passes when a line of the Output tab holds TEXT.",
     [](const CheckCtx& c) { return linesContain(c.s.output, c.expected); }},
    {"output_lacks", "output_lacks TEXT", "Passes when no line of the Output tab holds TEXT.",
     [](const CheckCtx& c) { return linesLack(c.s.output, c.expected); }},
    // "N TEXT": N lines of the Output tab contain the text.
    {"output_count", "output_count N TEXT", "How many lines of the Output tab hold TEXT.",
     [](const CheckCtx& c) { return linesCount(c.s.output, c.expected); }},
    {"console_lacks", "console_lacks TEXT", "Passes when no console line holds TEXT.",
     [](const CheckCtx& c) { return linesLack(c.s.log, c.expected); }},
};

}  // namespace

namespace {

// The tables runCheck asks in turn, the driver's own then the tools'; the
// first row of a name answers.
std::vector<std::span<const CheckRow>> checkTables() {
  std::vector<std::span<const CheckRow>> tables = {std::span<const CheckRow>(kChecks), Script_NodeChecks(),
                                                   Script_ProjectChecks(), Script_ProcessChecks(),
                                                   Script_KeyboardChecks()};
  for (const ToolChecks* tool : Tool_Checks()) tables.push_back(tool->checks);
  return tables;
}

// Whether the table is a tool's whose checks answer with no scene open.
bool answersWithoutScene(std::span<const CheckRow> rows) {
  for (const ToolChecks* tool : Tool_Checks())
    if (tool->withoutScene && tool->checks.data() == rows.data()) return true;
  return false;
}

}  // namespace

std::vector<CheckGroup> Script_CheckGroups() {
  // Titles in the order of checkTables().
  static constexpr std::string_view kTitles[] = {
      "The scene, the viewport, the panels and the logs", "The selected node",
      "The project, its resources, settings and dialogs", "The editor's child processes and the project's trust",
      "What the keyboard ran"};
  const std::vector<std::span<const CheckRow>> tables = checkTables();
  std::vector<CheckGroup> groups;
  for (size_t i = 0; i < tables.size(); ++i) {
    // The driver's own tables come first, the tools' after them in order.
    groups.push_back({i < std::size(kTitles) ? kTitles[i] : Tool_Checks()[i - std::size(kTitles)]->title, tables[i]});
  }
  groups.push_back({"The scene index, renames and the project's files", Script_SceneChecks()});
  return groups;
}

std::vector<std::string_view> Script_CheckNames() {
  std::vector<std::string_view> names;
  for (const CheckGroup& g : Script_CheckGroups())
    for (const CheckRow& row : g.rows) names.push_back(row.name);
  return names;
}

std::string runCheck(const State& s, orvel::Ctx<Msg>* ctx, std::string_view check, bool* matched) {
  *matched = false;
  size_t sp = check.find(' ');
  std::string_view nm = check.substr(0, sp);
  std::string_view expected =
      sp == std::string_view::npos ? std::string_view() : ambervane::Text_Trim(check.substr(sp + 1));
  const SceneDef* scene = State_CurrentScene(s);
  const NodeDef* node = nullptr;
  if (scene && s.primaryNode >= 0 && size_t(s.primaryNode) < scene->nodes.size())
    node = &scene->nodes[size_t(s.primaryNode)];
  for (std::span<const CheckRow> rows : checkTables())
    for (const CheckRow& row : rows) {
      if (row.name != nm) continue;
      // Every check but the project-wide ones and the tools' that answer
      // without one reads the current scene.
      if (!scene && row.name != "project" && row.name != "scenes" && !answersWithoutScene(rows))
        return "no current scene for " + std::string(nm);
      Outcome o = row.fn(CheckCtx{s, ctx, expected, scene, node});
      *matched = o.matched;
      return o.value;
    }
  if (std::string v; Script_SceneCheck(s, nm, expected, &v, matched)) return v;
  return "unknown check '" + std::string(nm) + "'";
}

}  // namespace ambervane_editor
