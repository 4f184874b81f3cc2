// The Animation tab: header, picker and tools, the selected animation's
// details, the sheet settings, the preview and the frame strip. It reads the
// state and sends the Anim_ messages; its one cache is the decoded sheets.
#include "editor/animation/view/animation_panel.h"

#include <SDL2/SDL_keyboard.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "editor/animation/update/anim_edit.h"
#include "editor/animation/model/anim_sets.h"
#include "editor/animation/model/aseprite_files.h"
#include "editor/animation/view/aseprite_rows.h"
#include "editor/inspector_view/number_field.h"
#include "editor/store/undo_class.h"
#include "editor/main_view/workspace_layout.h"
#include "engine/core/join_path.h"
#include "orvel/core/temp_arena.h"
#include "orvel/render/clip.h"
#include "orvel/render/image_cache.h"
#include "orvel/render/shapes.h"
#include "orvel/text/text.h"
#include "orvel/widget/widget_store.h"
#include "orvel/widgets/button.h"
#include "orvel/widgets/canvas.h"
#include "orvel/widgets/scroll.h"
#include "orvel/widgets/select.h"
#include "orvel/widgets/text_input.h"
#include "orvel/widgets/tooltip_dialog_split.h"

namespace ambervane_editor {

namespace {

using namespace orvel;

// A cell is a 56-pixel square. The steps leave a 6-pixel gap to its right and 18 pixels below it
// for the label. Painting, click lookup and the strip's height share these steps, so they have to
// agree. The same gap appears as a plain 6 in stripCanvasOf, and the label's offset as 57 in
// paintStrip.
constexpr float kCell = 56, kCellStepX = 62, kCellStepY = 74;

struct SheetImage {
  std::string key;  // image-cache key; empty: the picture failed to load
  // The picture's size in pixels, by which drawCell divides. It stays 0 together with an empty
  // key, and drawCell returns on that key before it divides.
  float w = 0, h = 0;
};

// Decoded sheets by "<absolute path>@<modification time>": a changed file
// gets a new entry and is decoded again.
std::map<std::string, SheetImage> g_sheets;

// The frames the strip drew when it was last painted, kept in the widget
// store beside the strip's canvas.
Widget_ID stripDrawnId() { return widget_id_from_text("animation-frames-drawn"); }

// The strip's cells per row as last built, kept in the widget store.
struct StripLayout {
  // One column before the first build, the same answer AnimationPanel_StripColumns gives when the
  // store has no entry yet.
  int64_t columns = 1;
};
// This id differs from stripDrawnId so that the two records, which are of different types, don't
// share one entry's memory.
Widget_ID stripLayoutId() { return widget_id_from_text("animation-frames-columns"); }

// Returns 0 when the file can't be read by stat. A missing file thus has a steady key ending in
// "@0", and its failure is remembered until the file appears. Nanoseconds tell apart two saves
// within one second where the file system records them.
int64_t mtimeNs(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// "hero.aseprite#sheet" gives "hero.aseprite". The suffixed name goes to the image loader but
// names no file for stat, so without this step the key would stay at "@0" and edits to the file
// would go unnoticed.
std::string fileOnDisk(const std::string& abs) {
  if (abs.size() >= 6 && abs.compare(abs.size() - 6, 6, "#sheet") == 0) return abs.substr(0, abs.size() - 6);
  return abs;
}

// Looks the picture up by path and modification time, and on a miss decodes it, uploads it and
// remembers the result. An empty path or a missing renderer returns before the cache is touched,
// so nothing is remembered and a later call tries again.
SheetImage sheetImage(Ctx<Msg>* ctx, const State& s, const std::string& texture) {
  if (texture.empty() || !ctx->renderer) return {};
  std::string abs = ambervane::JoinPath(s.project.folder, texture);
  std::string key = fmt::format("{}@{}", abs, mtimeNs(fileOnDisk(abs)));
  if (auto it = g_sheets.find(key); it != g_sheets.end()) return it->second;
  SheetImage img;
  ImagePixels px;
  if (Image_LoadRGBA(abs, px)) {
    // The image key leaves out the modification time, so a changed file is uploaded under the key
    // its earlier picture had.
    std::string imageKey = "animation-sheet:" + abs;
    if (image_load_pixels(ctx->renderer, imageKey, uint32_t(px.width), uint32_t(px.height), px.pixels, true))
      img = {imageKey, float(px.width), float(px.height)};
  }
  // A failure is remembered for this modification time: the picture is not
  // decoded again every frame, only once it changes.
  g_sheets[key] = img;
  return img;
}

// The string goes through temp_string because callers pass fmt::format results, which die at the
// end of their statement, while the view is drawn later.
View text(const Theme& th, std::string_view str, orvel::Color c, float size, float wrap = 0) {
  View_Text t;
  t.str = temp_string(str);
  t.color = c;
  t.size = size;
  t.max_width = wrap;
  return t;
}

// Joins a label and its controls into one row, so that the wrapping row in AnimationPanel moves
// them to a new line together. An empty title adds no label.
View group(Ctx<Msg>* ctx, std::string_view title, std::initializer_list<View> children) {
  const Theme& th = *ctx->theme;
  std::vector<View> v;
  if (!title.empty()) v.push_back(text(th, title, th.fg_muted, th.font_sm));
  v.insert(v.end(), children.begin(), children.end());
  return row(std::span<const View>(v), th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
}

// Callers may still change the returned options before they build the button, as editRows does
// with the colours of the autoplay button.
Button_Options smallButton(const Theme& th, std::string_view id, float width = 0, bool disabled = false) {
  Button_Options o;
  o.id = widget_id_from_text(id);
  o.bg = th.surface;
  o.fg = th.fg;
  o.radius = th.radius_sm;
  o.padding = {th.spacing_sm, 2};
  o.font_size = th.font_sm;
  o.width = width;
  o.disabled = disabled;
  return o;
}

// The tooltip's id is the button's with "-tip" added, so the two keep separate widget state.
View iconButton(Ctx<Msg>* ctx, std::string_view id, std::string_view icon, std::string_view tip, Msg m, bool disabled) {
  View b = button(ctx, icon, std::move(m), smallButton(*ctx->theme, id, 26, disabled));
  return tooltip(ctx, b, tip, widget_id_from_text(std::string(id) + "-tip"));
}

// What paintStrip needs, gathered in stripCanvasOf while the view is built, since painting comes
// later. It is filled by position, so the order of the fields must match the initializer there.
// Both `first` and `final` belong to the range, and a `playing` of -1 matches no frame. paintStrip
// writes through `drawn` without a test, so it must be set.
struct Strip {
  SheetImage sheet;
  SheetGrid grid;
  int64_t frames = 1, columns = 1, first = 0, final = 0, playing = -1;
  orvel::Color primary, surface, border, fg, muted;
  float fontSize = 11;
  StripCells* drawn = nullptr;  // where the painted frames are noted
};

// Filled by position in previewColumn, so the order of the fields matters here too.
struct Preview {
  SheetImage sheet;
  SheetGrid grid;
  int64_t frame = 0;
  orvel::Color surface, border;
};

// Draws frame `f` as large as fits in `dst`, centred and with its proportions kept. It draws
// nothing when the picture failed to load, the cell has no size or the image cache has no entry
// for the key. The caller's background then shows alone.
void drawCell(Renderer* r, const SheetImage& img, const SheetGrid& g, int64_t f, Rect dst, float alpha) {
  if (!r || img.key.empty()) return;
  float src[4];
  if (!AnimationPanel_CellRect(img.w, img.h, g, f, src)) return;
  Image_Entry* e = image_cache_get(r, img.key);
  if (!e) return;
  // The smaller ratio wins. A 32 x 16 cell in a 56-pixel square has ratios 1.75 and 3.5, so it is
  // drawn 56 x 28 with 14 pixels free above and below. AnimationPanel_CellRect returned true, so
  // neither divisor is zero.
  float scale = std::min(dst.w / src[2], dst.h / src[3]);
  float w = src[2] * scale, h = src[3] * scale;
  Rect at{dst.x + (dst.w - w) / 2, dst.y + (dst.h - h) / 2, w, h};
  // Texel centres at the edges, so a neighbouring cell never bleeds in.
  float hx = src[2] > 1 ? 0.5f : 0, hy = src[3] > 1 ? 0.5f : 0;
  // For a cell 32 wide at x 32 of a picture 128 wide, the coordinates run from 32.5/128 to
  // 63.5/128.
  float uv0[2] = {(src[0] + hx) / img.w, (src[1] + hy) / img.h};
  float uv1[2] = {(src[0] + src[2] - hx) / img.w, (src[1] + src[3] - hy) / img.h};
  // A cell of one texel or less has no room for two insets, so both ends sample the same point,
  // half a texel past its start.
  if (src[2] <= 1) uv0[0] = uv1[0] = (src[0] + 0.5f) / img.w;
  if (src[3] <= 1) uv0[1] = uv1[1] = (src[1] + 0.5f) / img.h;
  float tint[4] = {1, 1, 1, alpha};
  batch_push_image(r, e->dset, at, uv0, uv1, tint, 0);
}

// The four bars lie inside `q`, so a thicker outline grows inwards and doesn't reach into the gap
// or the neighbouring cell.
void outline(Renderer* r, Rect q, float t, orvel::Color c) {
  float col[4] = {c.r, c.g, c.b, c.a};
  draw_rect(r, {q.x, q.y, q.w, t}, col, 0);
  draw_rect(r, {q.x, q.y + q.h - t, q.w, t}, col, 0);
  draw_rect(r, {q.x, q.y, t, q.h}, col, 0);
  draw_rect(r, {q.x + q.w - t, q.y, t, q.h}, col, 0);
}

void paintPreview(Preview* p, const Canvas_Painter& pt) {
  float bg[4] = {p->surface.r, p->surface.g, p->surface.b, p->surface.a};
  draw_rect(pt.r, pt.bounds, bg, 4);
  // The picture keeps 4 pixels clear of each edge, which leaves 112 x 112 of the 120 x 120 canvas.
  // The outline comes last so that it lies on top.
  Rect in{pt.bounds.x + 4, pt.bounds.y + 4, pt.bounds.w - 8, pt.bounds.h - 8};
  drawCell(pt.r, p->sheet, p->grid, p->frame, in, 1);
  outline(pt.r, pt.bounds, 1, p->border);
}

void paintStrip(Strip* s, const Canvas_Painter& pt) {
  // What the scroll view and the window leave of the strip; the canvas opens
  // a clip of its own rectangle, so the stack is never empty here.
  Rect visible = pt.bounds;
  current_clip(pt.r, &visible);
  // Only these cells are drawn. The range is also written to the widget store, where
  // AnimationPanel_StripDrawn reads it after the paint.
  const StripCells cells = AnimationPanel_StripCells(pt.bounds, visible, s->frames, s->columns);
  *s->drawn = cells;
  const float asc = text_ascent(pt.r, s->fontSize, 0);
  const float bg[4] = {s->surface.r, s->surface.g, s->surface.b, s->surface.a};
  for (int64_t i = cells.first; i < cells.end; ++i) {
    float x = pt.bounds.x + float(i % s->columns) * kCellStepX;
    // When the strip is scrolled far, bounds.y is a large negative number and the row's offset a
    // large positive one. They cancel in double, and only the small result becomes a float. Row
    // 1,000,000 starts at 74,000,000, where neighbouring floats are 8 apart, so adding in float
    // would make rows jump.
    float y = float(double(pt.bounds.y) + double(i / s->columns) * kCellStepY);
    Rect q{x, y, kCell, kCell};
    // The range includes its last frame. Frames outside it are still drawn and can be clicked, but
    // they are faded to 0.35.
    bool in = i >= s->first && i <= s->final;
    draw_rect(pt.r, q, bg, 3);
    drawCell(pt.r, s->sheet, s->grid, i, q, in ? 1.0f : 0.35f);
    bool playing = i == s->playing;
    // The playing frame's colour wins over the range's, and the range's over the plain border.
    // Both marked kinds get the thicker line.
    outline(pt.r, q, in || playing ? 2 : 1, playing ? s->fg : in ? s->primary : s->border);
    // The case of both marks comes first, otherwise a range of one frame would show only "start".
    // With first and final both 3, frame 3 reads "3  start·end".
    std::string label = i == s->first && i == s->final ? fmt::format("{}  start\u00b7end", i)
                        : i == s->first                ? fmt::format("{}  start", i)
                        : i == s->final                ? fmt::format("{}  end", i)
                                                       : std::to_string(i);
    draw_text(pt.r, label, x, y + 57 + asc, in ? s->fg : s->muted, s->fontSize, 0);
  }
}

Msg onSelected(int64_t i) { return Msg_Make(Anim_Selected{i}); }
// The text is copied into the message, since the message may be handled after the memory behind
// the view is gone.
Msg onNameTyped(Widget_ID id, std::string_view t) { return Msg_Make(Anim_Name_Typed{id, std::string(t)}); }
Msg onLoop(bool v) { return Msg_Make(Anim_Loop_Changed{v}); }
Msg onMode(std::string_view v) { return Msg_Make(Anim_Mode_Changed{std::string(v)}); }
Msg onSetTexture(std::string_view v) { return Msg_Make(Anim_Sheet_Texture_Changed{std::string(v)}); }
// Used when the animations belong to the node itself: the sheet is then the node's own Texture
// field. onSetTexture serves the other editable sources.
Msg onNodeTexture(std::string_view v) { return Msg_Make(Node_Text_Changed{NodeTextField::Texture, std::string(v)}); }

// An empty autoplay name means the first animation of the list. A source without an autoplay field
// marks none. With autoplay "run", every animation of that name matches, whatever its place.
bool playsFirst(const AnimSource& src, const AnimationDef& a, size_t i) {
  return src.autoplay && (*src.autoplay == a.name || (src.autoplay->empty() && i == 0));
}

// Clicks on the strip, read from its rectangle of the last frame.
void stripClicks(Ctx<Msg>* ctx, int64_t frames, int64_t columns) {
  if (!ctx->input || !ctx->widgets) return;
  Widget_Store& store = *ctx->widgets;
  // The text must stay the one stripCanvasOf gives its canvas, because the rectangle is read from
  // that canvas's stored state. Before the canvas was first laid out the width is 0, and clicks
  // are ignored.
  Widget_ID id = widget_id_from_text("animation-frames") | ID_BIT63;
  Widget_State st = widget_get(store, id, Widget_Kind::Canvas);
  Rect r = st.last_rect;
  orvel::Vec2 m = store.mouse_pos;
  if (r.w <= 0 || m.x < r.x || m.y < r.y || m.x >= r.x + r.w || m.y >= r.y + r.h) return;
  // The strip is usually taller than the scroll view shows. Without this test, a click on
  // something beside the view would hit a frame scrolled out of sight beneath it. A clip width of
  // 0 is taken as no clip.
  if (st.clip_rect.w > 0 && (m.x < st.clip_rect.x || m.y < st.clip_rect.y || m.x >= st.clip_rect.x + st.clip_rect.w ||
                             m.y >= st.clip_rect.y + st.clip_rect.h))
    return;
  // Set before the buttons are tested, so that hovering alone changes the cursor.
  store.wants_cursor = Cursor_Shape::Pointer;
  const bool left = ctx->input->mouse_pressed[0], right = ctx->input->mouse_pressed[2];
  if (!left && !right) return;
  // The gap right of a cell counts as that cell: 130 pixels from the left edge is 130 / 62, so
  // column 2. A column past the last must be dropped here, or the sum below would give the first
  // frame of the next row.
  int64_t column = int64_t(std::floor((m.x - r.x) / kCellStepX));
  if (column < 0 || column >= columns) return;
  // The row in doubles, as the painter places it: far down a long strip a
  // float difference would land on another row than the one drawn there.
  int64_t index = column + columns * int64_t(std::floor((double(m.y) - double(r.y)) / kCellStepY));
  // The last row may be partly empty. With 10 frames in 4 columns, row 2 and column 3 give index
  // 11, which is no frame.
  if (index < 0 || index >= frames) return;
  if (right) {
    // The frame's menu: start or end the animation there.
    auto covers = [&](const Rect& o) {
      return o.w > 0 && m.x >= o.x && m.y >= o.y && m.x < o.x + o.w && m.y < o.y + o.h;
    };
    // A right click counts unless a dialog or overlay of the previous frame lies under the mouse,
    // so it still works beside an open menu. A left click, tested further down, is dropped while
    // any of them is open, wherever it lands.
    if (covers(store.modal_rect_prev)) return;
    for (const Rect& o : store.overlay_rects_prev)
      if (covers(o)) return;
    send(ctx, Msg_Make(Context_Menu_Opened{ambervane::Vec2{m.x, m.y}, Ctx_Graph{GraphKind::Animation, index, -1, {}}}));
    // The press is used up, so code that reads the input later in this frame doesn't act on the
    // same click.
    ctx->input->mouse_pressed[2] = false;
    return;
  }
  if (store.modal_rect_prev.w > 0 || !store.overlay_rects_prev.empty()) return;
  bool shift = has_mod(ctx->input->modifiers, Modifier::Shift);
  send(ctx, Msg_Make(Anim_Frame_Clicked{index, shift}));
}

View noteColumn(Ctx<Msg>* ctx, std::string_view line) {
  const Theme& th = *ctx->theme;
  return col({text(th, line, th.fg_muted, th.font_sm)}, 0, th.spacing_md);
}

// The selected node is a Sprite of an Aseprite file with frames to play: the
// way to animate it, one click away, and its tags to look at meanwhile.
View spriteHint(Ctx<Msg>* ctx, const State& s) {
  const SceneDef* scene = State_CurrentScene(s);
  // A default view means there is no hint. AnimationPanel recognises it by its kind and goes on to
  // its own note.
  if (!scene || s.primaryNode < 0 || size_t(s.primaryNode) >= scene->nodes.size()) return {};
  const NodeDef& n = scene->nodes[size_t(s.primaryNode)];
  std::vector<View> hint = AsepriteRows_AnimateHint(ctx, s, n, "animation-animate-aseprite", 0);
  if (hint.empty()) return {};
  const Theme& th = *ctx->theme;
  View tags =
      button(ctx, "Show Its Tags", Msg_Make(Anim_Asset_Shown{n.texture}), smallButton(th, "animation-aseprite-tags"));
  // The hint is either empty or holds at least two views: the text first, then the button that
  // animates the file.
  View buttons = row({hint[1], tags}, th.spacing_sm, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
  return col({hint[0], buttons}, th.spacing_sm, th.spacing_md);
}

}  // namespace

// Takes the margins and the gaps between cells off the picture and splits the rest evenly. A
// picture 200 wide with 4 columns, margin 2 and spacing 4 has cells of (200 - 4 - 12) / 4 = 46, so
// column 1 starts at 2 + 50 = 52. `out` receives x, y, width and height, and stays untouched when
// the cell size isn't positive.
bool AnimationPanel_CellRect(float picW, float picH, const SheetGrid& g, int64_t f, float out[4]) {
  // A count of 0 or less is taken as 1, which also keeps the divisions and the remainder below
  // from dividing by zero.
  int64_t c = std::max<int64_t>(g.columns, 1), r = std::max<int64_t>(g.rows, 1);
  float cw = (picW - 2 * g.margin - float(c - 1) * g.spacing) / float(c);
  float ch = (picH - 2 * g.margin - float(r - 1) * g.spacing) / float(r);
  // Written as a negation so that a NaN size is refused as well.
  if (!(cw > 0) || !(ch > 0)) return false;
  // Frames run along the rows: in 4 columns, frame 6 is column 2 of row 1.
  int64_t col = f % c, row = f / c;
  float x = g.margin + (g.spacing + cw) * float(col), y = g.margin + (g.spacing + ch) * float(row);
  float x0 = std::clamp(x, 0.0f, picW), y0 = std::clamp(y, 0.0f, picH);
  float x1 = std::clamp(x + cw, 0.0f, picW), y1 = std::clamp(y + ch, 0.0f, picH);
  out[0] = x0, out[1] = y0, out[2] = x1 - x0, out[3] = y1 - y0;
  return out[2] > 0 && out[3] > 0;
}

// Looks the entry up with find, so asking doesn't create it. Before the first build the answer is
// 1.
int64_t AnimationPanel_StripColumns(const orvel::Widget_Store& store) {
  auto it = store.states.find(stripLayoutId());
  return it == store.states.end() ? 1 : widget_app_memory<StripLayout>(it->second).columns;
}

// Before the first paint the answer is an empty range.
StripCells AnimationPanel_StripDrawn(const orvel::Widget_Store& store) {
  auto it = store.states.find(stripDrawnId());
  return it == store.states.end() ? StripCells{} : widget_app_memory<StripCells>(it->second);
}

// With 95 frames in 10 columns, seen from 100 to 300 pixels below the strip's top, the rows run
// from 100 / 74 = 1.35 down to 1 and from 300 / 74 = 4.05 up to 5. The result is frames 10 to 49,
// returned as {10, 50}. Rows cut by the edge are included whole.
StripCells AnimationPanel_StripCells(Rect bounds, Rect visible, int64_t frames, int64_t columns) {
  columns = std::max<int64_t>(columns, 1);
  if (frames <= 0 || !(visible.w > 0) || !(visible.h > 0)) return {};
  // Rounded up, so a partly filled last row counts: 95 frames in 10 columns make 10 rows.
  const double rows = double((frames + columns - 1) / columns);
  // In doubles: a strip of millions of rows reaches past the integers a
  // float holds exactly, and the rows must not be counted in float steps.
  const double top = (double(visible.y) - double(bounds.y)) / kCellStepY;
  const double bottom = (double(visible.y) + double(visible.h) - double(bounds.y)) / kCellStepY;
  // When the strip lies wholly above or below the visible part, both ends clamp to the same row,
  // and the test below returns an empty range.
  const double firstRow = std::clamp(std::floor(top), 0.0, rows), endRow = std::clamp(std::ceil(bottom), 0.0, rows);
  if (!(endRow > firstRow)) return {};
  // The last row can end early: 10 rows of 10 would end at 100, but with 95 frames the end is 95.
  return {int64_t(firstRow) * columns, std::min(frames, int64_t(endRow) * columns)};
}

// The modification time isn't compared, so an entry of any earlier state of the file counts too.
// The "@" closes the prefix, which keeps a longer path that merely starts the same from matching.
// A remembered failure has an empty key and doesn't count.
bool AnimationPanel_SheetLoaded(const State& s, std::string_view texture) {
  std::string prefix = ambervane::JoinPath(s.project.folder, texture) + "@";
  for (const auto& [k, v] : g_sheets)
    if (k.compare(0, prefix.size(), prefix) == 0 && !v.key.empty()) return true;
  return false;
}

// What the panel's parts are drawn from: the animation chosen, its source,
// the source's frame count, the key its fields are named by and the range
// of frames it plays.
struct PanelParts {
  Ctx<Msg>* ctx;
  // These references lead to AnimationPanel's argument and local variables, so the parts serve
  // only while the view is being built. Painters run later and get their own copies in Strip and
  // Preview.
  const State& s;
  const AnimSelection& sel;
  int64_t frames;
  int64_t k;
  AnimRange range;
};

// The header: the source's name, and the buttons that open the Aseprite file
// or go back to the sprite.
View headerRow(const PanelParts& p) {
  Ctx<Msg>* ctx = p.ctx;
  const State& s = p.s;
  const Theme& th = *ctx->theme;
  const AnimSource& src = p.sel.source;
  std::vector<View> h{text(th, fmt::format("\uf008  {}", AnimSource_Label(s, src)), th.fg, th.font_sm)};
  if (src.kind == AnimSourceKind::Aseprite) {
    // Stays -1 when no asset of the project has the source's path, and the message then carries
    // -1.
    int64_t asset = -1;
    for (size_t i = 0; i < s.project.assets.size(); ++i)
      if (s.project.assets[i].path == src.path) asset = int64_t(i);
    h.push_back(button(ctx, "Open in Aseprite", Msg_Make(Aseprite_Asset_Open_Requested{asset}),
                       smallButton(th, "animation-aseprite-open")));
  }
  // An asset is shown in place of the selected node's animations. An empty path in the message
  // ends that.
  if (!s.anim.asset.empty())
    h.push_back(
        button(ctx, "Back to the sprite", Msg_Make(Anim_Asset_Shown{""}), smallButton(th, "animation-asset-close")));
  return row(std::span<const View>(h), th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center);
}

// The picker of the source's animations (the one the sprite starts with
// marked with a star).
View pickerGroup(const PanelParts& p) {
  Ctx<Msg>* ctx = p.ctx;
  const Theme& th = *ctx->theme;
  const AnimSource& src = p.sel.source;
  const AnimSelection& sel = p.sel;
  const auto& list = *src.animations;
  std::vector<std::string_view> labels;
  std::string_view shown;
  for (size_t i = 0; i < list.size(); ++i) {
    std::string_view l =
        playsFirst(src, list[i], i) ? temp_string(list[i].name + " \uf005") : temp_string(list[i].name);
    labels.push_back(l);
    if (int64_t(i) == sel.index) shown = l;
  }
  // Entries that read the same all select the first of them. Animations "run", "idle", "run" give
  // the messages 0, 1, 0. The star is part of the label, so if only the first "run" carries it,
  // the two differ and the third entry keeps its own index.
  std::vector<Msg> pick;
  for (size_t i = 0; i < labels.size(); ++i) {
    size_t first = i;
    for (size_t j = 0; j < i; ++j)
      if (labels[j] == labels[i]) first = std::min(first, j);
    pick.push_back(onSelected(int64_t(first)));
  }
  View picker = _select_impl<Msg>(ctx, shown, labels, pick, widget_id_from_text("animation-select"), 150);
  return group(ctx, "", {text(th, "\uf008", th.fg_muted, th.font_sm), picker});
}

// An editable source's list buttons, the animation's name and the button that
// makes it the one the sprite starts with.
void editRows(const PanelParts& p, std::vector<View>& top) {
  Ctx<Msg>* ctx = p.ctx;
  const State& s = p.s;
  const Theme& th = *ctx->theme;
  const AnimSource& src = p.sel.source;
  const AnimationDef& a = *p.sel.anim;
  const AnimSelection& sel = p.sel;
  const auto& list = *src.animations;
  const int64_t k = p.k;
  std::string problem;
  // Apart from a direction, these messages carry nothing, so they act on the animation selected
  // when they are handled. Up and down are off at the ends of the list.
  top.push_back(group(
      ctx, "",
      {iconButton(ctx, "animation-add", "\uf067", "New animation (every frame)", Msg_Make(Anim_Added{}), false),
       iconButton(ctx, "animation-duplicate", "\uf0c5", "Duplicate this animation", Msg_Make(Anim_Duplicated{}), false),
       iconButton(ctx, "animation-remove", "\uf1f8", "Remove this animation (a sprite keeps one)",
                  Msg_Make(Anim_Removed{}), list.size() < 2),
       iconButton(ctx, "animation-up", "\uf062", "Move it up the list", Msg_Make(Anim_Moved{-1}), sel.index == 0),
       iconButton(ctx, "animation-down", "\uf063", "Move it down the list", Msg_Make(Anim_Moved{1}),
                  sel.index == int64_t(list.size()) - 1)}));
  std::string nameKey = fmt::format("animation-name-{}", k);
  Widget_ID nameId = widget_id_from_text(nameKey);
  std::string_view nameShown = a.name;
  bool focused = ctx->widgets && ctx->widgets->focused_id == nameId;
  // The typed text is shown only while this field has the focus and the state's text came from it.
  // A name that hasn't become the animation's name thus stays visible with its problem, and once
  // the focus leaves, the field shows the real name again.
  if (focused && s.anim.nameId == nameId && s.anim.nameText != a.name) {
    nameShown = s.anim.nameText;
    problem = AnimEdit_NameProblem(list, sel.index, s.anim.nameText);
  }
  Text_Input_Options no;
  no.width = 140;
  no.invalid = !problem.empty();
  // The field's id is also passed as the payload, so Anim_Name_Typed says which field the text
  // belongs to. The comparison above relies on that.
  top.push_back(group(ctx, "Name", {text_input_payload(ctx, nameShown, nameId, onNameTyped, nameId, no)}));
  bool first = playsFirst(src, a, size_t(sel.index));
  // Off only when autoplay names this animation outright. With an empty autoplay the first
  // animation is highlighted, yet the button still works. An editable source must have an autoplay
  // field, since it is read here without a test.
  Button_Options ao = smallButton(th, "animation-autoplay", 0, *src.autoplay == a.name);
  if (first) ao.bg = th.primary, ao.fg = th.on_primary;
  top.push_back(tooltip(ctx, button(ctx, "\uf005  Starts with this", Msg_Make(Anim_Autoplay_Set{}), ao),
                        "The sprite plays this animation when the game starts",
                        widget_id_from_text("animation-autoplay-tip")));
  if (!problem.empty()) top.push_back(text(th, problem, th.danger, th.font_xs));
}

// The frames it plays, their durations and events, and the sheet: read-only
// lines for a file's animation, fields for one the editor keeps.
void frameRows(const PanelParts& p, std::vector<View>& top) {
  Ctx<Msg>* ctx = p.ctx;
  const State& s = p.s;
  const Theme& th = *ctx->theme;
  const AnimSource& src = p.sel.source;
  const AnimationDef& a = *p.sel.anim;
  const int64_t frames = p.frames, k = p.k;
  const AnimRange& range = p.range;
  std::string durations, events;
  // Durations are kept in seconds: 0.1 is shown as 100.
  for (float d : a.durations) durations += (durations.empty() ? "" : " ") + fmt::format("{:.0f}", double(d) * 1000);
  for (size_t i = 0; i < a.events.size(); ++i)
    if (!a.events[i].empty())
      events += (events.empty() ? "" : "; ") + fmt::format("frame {}: {}", int64_t(i) + range.first, a.events[i]);
  if (!durations.empty()) durations = "Durations (ms): " + durations;
  if (!events.empty()) events = "Events (animation.onFrameEvent): " + events;
  // The order must follow the values of playMode, which index this table. The same words are sent
  // back by the mode picker in Anim_Mode_Changed.
  static constexpr std::string_view kModes[] = {"Forward", "Reverse", "PingPong", "PingPongReverse"};
  // A value outside the table shows the last name. A negative one does too, because it turns into
  // a huge unsigned number first.
  std::string_view modeName = kModes[std::clamp<size_t>(size_t(a.playMode), 0, 3)];
  if (src.readOnly) {
    std::string plays = a.loop ? "loops" : a.repeat < 2 ? "plays once" : fmt::format("plays {} times", a.repeat);
    top.push_back(text(th,
                       fmt::format("Frames {} to {} \u00b7 {} \u00b7 {}", range.first, range.final, modeName, plays),
                       th.fg_muted, th.font_xs));
    if (!durations.empty()) top.push_back(text(th, durations, th.fg_muted, th.font_xs));
    if (!events.empty()) top.push_back(text(th, events, th.fg_muted, th.font_xs));
    top.push_back(
        text(th, fmt::format("Sheet: every frame, {} x {}", *src.columns, *src.rows), th.fg_muted, th.font_xs));
  } else {
    NumberField_Options fo;
    fo.width = 76;
    fo.lo = 0;
    fo.hi = double(range.last);
    top.push_back(
        group(ctx, "Frames",
              {numberField(ctx, s, fmt::format("animation-start-{}", k), AnimField::Start, double(range.first), fo),
               text(th, "to", th.fg_muted, th.font_sm),
               numberField(ctx, s, fmt::format("animation-end-{}", k), AnimField::End, double(range.final), fo)}));
    // Copied from the frame fields, so it keeps their width and their lower bound of 0. Only the
    // upper bound differs.
    NumberField_Options fps = fo;
    fps.hi = 120;
    top.push_back(
        group(ctx, "FPS", {numberField(ctx, s, fmt::format("animation-fps-{}", k), AnimField::FPS, a.fps, fps)}));
    top.push_back(
        checkbox_simple(ctx, a.loop, "Loop", onLoop, widget_id_from_text(fmt::format("animation-loop-{}", k))));
    std::vector<std::string_view> modes(std::begin(kModes), std::end(kModes));
    top.push_back(
        select_simple(ctx, modeName, modes, onMode, widget_id_from_text(fmt::format("animation-mode-{}", k)), 110));
    if (!durations.empty())
      top.push_back(text(th, durations + " (they set the speed, not FPS)", th.fg_muted, th.font_xs));
    if (!events.empty()) top.push_back(text(th, events, th.fg_muted, th.font_xs));
    // Sheet settings.
    std::vector<std::string_view> pictures{"(None)"};
    for (const AssetDef& asset : s.project.assets)
      if (asset.kind == AssetKind::Image) pictures.push_back(asset.path);
    std::string_view pictureShown = src.texture->empty() ? std::string_view("(None)") : *src.texture;
    Widget_ID sheetId = widget_id_from_text(fmt::format("animation-sheet-{}", k));
    // A node's sheet settings are fields of the node, and an asset's belong to its animation set.
    // The picker here and the number fields below therefore choose their message or target by the
    // kind of source.
    View sheetSelect = src.kind == AnimSourceKind::Node
                           ? select_simple(ctx, pictureShown, pictures, onNodeTexture, sheetId, 150, "Choose an image")
                           : select_simple(ctx, pictureShown, pictures, onSetTexture, sheetId, 150, "Choose an image");
    top.push_back(group(ctx, "Sheet", {sheetSelect}));
    auto sheetNumber = [&](const char* name, NodeField nf, AnimField af, double v, double lo, double hi) {
      NumberField_Options o;
      o.width = 76;
      o.lo = lo;
      o.hi = hi;
      // Each setting exists in both field lists, and the caller names both. A wrong pair would
      // edit the right setting for one kind of source and another setting for the other.
      NumberTarget t = src.kind == AnimSourceKind::Node ? NumberTarget(nf) : NumberTarget(af);
      return numberField(ctx, s, fmt::format("animation-{}-{}", name, k), t, v, o);
    };
    top.push_back(group(ctx, "Grid",
                        {sheetNumber("Columns", NodeField::Columns, AnimField::Columns, double(*src.columns), 1, 64),
                         text(th, "\u00d7", th.fg_muted, th.font_sm),
                         sheetNumber("Rows", NodeField::Rows, AnimField::Rows, double(*src.rows), 1, 64)}));
    top.push_back(
        group(ctx, "Margin", {sheetNumber("Margin", NodeField::Margin, AnimField::Margin, *src.margin, 0, 1000)}));
    top.push_back(
        group(ctx, "Gap", {sheetNumber("Spacing", NodeField::Spacing, AnimField::Spacing, *src.spacing, 0, 1000)}));
    top.push_back(text(th, fmt::format("{} frames", frames), th.fg_muted, th.font_xs));
  }
}

// The preview with its Play button, its frame counter and the line on what
// a click on the strip does.
View previewColumn(const PanelParts& p, const SheetImage& sheet, const SheetGrid& grid, int64_t shownFrame) {
  Ctx<Msg>* ctx = p.ctx;
  const State& s = p.s;
  const Theme& th = *ctx->theme;
  const AnimSource& src = p.sel.source;
  const AnimRange& range = p.range;
  // Allocated with temp_new because the canvas keeps only the pointer and paints after this
  // function has returned.
  auto* preview = temp_new(Preview{sheet, grid, shownFrame, th.surface, th.border});
  View previewCanvas = canvas(ctx, preview, &paintPreview, widget_id_from_text("animation-preview"), 120, 120);
  // A range of one frame has nothing to play (an Aseprite file of one frame
  // and no tags is such an animation): Play is off and says why, instead of
  // turning into Pause over a picture that never changes.
  const bool oneFrame = range.final == range.first && !s.anim.playing;
  // While the preview plays, oneFrame is false even for a range of one frame, so Pause can still
  // be pressed.
  Button_Options po = smallButton(th, "animation-play", 28, oneFrame);
  std::string_view playTip = s.anim.playing ? "Pause the preview"
                             : oneFrame     ? "One frame: nothing to play. Set the frames to play above."
                                            : "Play the preview";
  if (oneFrame && src.readOnly) playTip = "One frame: nothing to play. Its frames come from the file's tags.";
  View play = tooltip(ctx, button(ctx, s.anim.playing ? "\uf04c" : "\uf04b", Msg_Make(Anim_Playback_Toggled{}), po),
                      playTip, widget_id_from_text("animation-play-tip"));
  // The first number is the frame's index in the sheet, the second its place in the range counted
  // from 1. In a range of 4 to 9, frame 6 reads "frame 6 · 3 of 6".
  View counter = text(
      th,
      fmt::format("frame {} \u00b7 {} of {}", shownFrame, shownFrame - range.first + 1, range.final - range.first + 1),
      th.fg_muted, th.font_xs);
  return col({previewCanvas, row({play, counter}, th.spacing_xs, 0, 0, 0, Main_Align::Start, Cross_Align::Center),
              text(th, "Click a frame: start there. Shift+click: end there.", th.fg_muted, th.font_xs, 120)},
             th.spacing_xs, 0, 120);
}

// The strip of frames, `stripW` wide, in as many columns as fit.
View stripCanvasOf(const PanelParts& p, const SheetImage& sheet, const SheetGrid& grid, int64_t shownFrame,
                   float stripW) {
  Ctx<Msg>* ctx = p.ctx;
  const State& s = p.s;
  const Theme& th = *ctx->theme;
  const int64_t frames = p.frames;
  const AnimRange& range = p.range;
  // The last cell needs no gap after it, so the gap is added before dividing. A width of 304 gives
  // 310 / 62 = 5 columns, though 304 / 62 alone would give 4.
  const int64_t columns = std::max<int64_t>(1, int64_t(std::floor((stripW + 6) / kCellStepX)));
  widget_app_memory<StripLayout>(widget_use(*ctx->widgets, stripLayoutId(), Widget_Kind::None)).columns = columns;
  // Clicks are matched with this frame's column count but with the rectangle of the previous
  // layout.
  stripClicks(ctx, frames, columns);
  auto* strip =
      temp_new(Strip{sheet, grid, frames, columns, range.first, range.final, s.anim.playing ? shownFrame : -1,
                     th.primary, th.surface, th.border, th.fg, th.fg_muted, th.font_xs,
                     &widget_app_memory<StripCells>(widget_use(*ctx->widgets, stripDrawnId(), Widget_Kind::None))});
  // The full height of all rows, although only the visible ones are painted, so the scroll view
  // can reach every frame.
  float stripH = float((frames + columns - 1) / columns) * kCellStepY;
  return canvas(ctx, strip, &paintStrip, widget_id_from_text("animation-frames"), stripW, stripH, 0, 0,
                Cursor_Shape::Pointer);
}

View AnimationPanel(Ctx<Msg>* ctx, const State& s) {
  const Theme& th = *ctx->theme;
  AnimSelection sel = AnimEdit_Selection(s);
  const AnimSource& src = sel.source;
  // A source of kind None with an empty path means nothing to animate is selected. With a path, a
  // file was chosen but couldn't be read, and the note names it. These exits must come before the
  // code below, which reads the source's pointers without testing them.
  if (src.kind == AnimSourceKind::None && src.path.empty())
    if (View hint = spriteHint(ctx, s); hint.kind() != View_Kind::None) return hint;
  if (src.kind == AnimSourceKind::None)
    return noteColumn(ctx, src.path.empty() ? "Select an AnimatedSprite node (or an animation asset in the browser) to "
                                              "edit its animations."
                                            : fmt::format("{} couldn't be read.", src.path));
  if (!sel.anim)
    return noteColumn(ctx, fmt::format("{} has no animations.",
                                       src.kind == AnimSourceKind::Node ? src.node->name : Path_LastElement(src.path)));
  const AnimationDef& a = *sel.anim;
  SheetImage sheet = sheetImage(ctx, s, *src.texture);
  const int64_t frames = AnimSource_Frames(src);
  // Nodes use their index, from 0 up, and other sources count down from -2, so the two never share
  // a key: set 3 gives -5, and no set gives -2. The key names the source, not the chosen
  // animation, so the field ids stay the same when another animation is picked.
  const int64_t k = src.kind == AnimSourceKind::Node ? src.nodeIndex : -2 - std::max<int64_t>(src.setIndex, 0);
  const AnimRange range = Animation_Range(a, frames);
  // Asks for one tick at a time, and only while a window of the program has the keyboard focus.
  // Without the focus no new tick is requested from here.
  if (s.anim.playing && !s.anim.tickPending && SDL_GetKeyboardFocus() && ctx->msgs)
    send(ctx, Msg_Make(Anim_Tick_Requested{}));

  // Width: the centre column less the panel's paddings.
  WorkspaceColumns wc = Workspace_Columns(s.layout.workspaceSize.x, s.layout.leftWidth, s.layout.rightWidth);
  // The 300-pixel minimum keeps the later subtractions from a very narrow centre column from
  // starting at a negative width.
  float W = std::max(s.layout.workspaceSize.x - wc.left - wc.right - 12 - 2 * th.spacing_sm - 14, 300.0f);

  const PanelParts parts{ctx, s, sel, frames, k, range};
  std::vector<View> top{headerRow(parts), pickerGroup(parts)};
  if (!src.readOnly) editRows(parts, top);
  frameRows(parts, top);
  // Preview and strip.
  const SheetGrid grid{*src.columns, *src.rows, *src.margin, *src.spacing};
  const int64_t shownFrame = AnimEdit_PreviewFrame(s, a, frames);
  View previewCol = previewColumn(parts, sheet, grid, shownFrame);
  // At least one cell wide. The 120 is the width of the preview column and has to change with it.
  const float stripW = std::max(56.0f, W - 120 - 3 * th.spacing_sm);
  View stripCanvas = stripCanvasOf(parts, sheet, grid, shownFrame, stripW);

  View_Rect rule;
  rule.size = {0, 1};
  rule.color = th.border;
  // The preview and its play row stand left of the settings and the strip,
  // so they are in view at the panel's usual height without scrolling.
  const float rightW = stripW;
  View settings = wrap_row(std::span<const View>(top), th.spacing_md, th.spacing_xs, th.spacing_sm, rightW, th.surface);
  View body = row({previewCol, col({settings, rule, stripCanvas}, th.spacing_sm, 0, rightW)}, th.spacing_sm,
                  th.spacing_sm, W, 0, Main_Align::Start, Cross_Align::Start);
  return scroll(ctx, orvel::Vec2{}, body, widget_id_from_text("animation-scroll"), 40);
}

}  // namespace ambervane_editor
