// UI layout: natural sizes from the bottom up, anchoring inside an area, and
// arranging a tree of controls from its root down (rows, columns, grids,
// scroll boxes), at most once per frame.
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/canvas/frame_arena.h"
#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/render/renderer.h"
#include "engine/text/localization.h"
#include "engine/text/text_draw.h"
#include "engine/ui/ui_controls.h"

namespace ambervane {

namespace {

// max(v, 0) where a NaN gives 0.
float nonNegative(float v) { return v > 0 ? v : 0; }

// A child list of visible controls, reused between calls (layout runs on
// the thread that updates the scene; nested containers take deeper lists).
struct ChildLists {
  // Boxed, so a deeper level added later never moves a list in use.
  std::vector<std::unique_ptr<std::vector<UIControl*>>> byDepth;
  // Counts the lists now in use, which is also the index of the next free one.
  size_t depth = 0;
};
thread_local ChildLists childLists;

// Borrows the list at the current depth for one scope and gives it back in the destructor.
// Instances must end in reverse order of creation, as local variables do, because the destructor
// just lowers the depth.
struct ChildList {
  std::vector<UIControl*>& list;
  explicit ChildList(const UIControl* c) : list(take()) {
    for (Node* n : c->node.children)
      if (UIControl* k = Control_Of(n); k && n->visible) list.push_back(k);
  }
  ~ChildList() { childLists.depth--; }
  static std::vector<UIControl*>& take() {
    if (childLists.byDepth.size() <= childLists.depth)
      childLists.byDepth.push_back(std::make_unique<std::vector<UIControl*>>());
    std::vector<UIControl*>& l = *childLists.byDepth[childLists.depth++];
    // Clearing keeps the capacity, so repeated layouts of the same tree need no new allocations
    // here.
    l.clear();
    return l;
  }
};

bool isContainer(const UIControl* c) { return c->kind == ControlKind::Panel || c->kind == ControlKind::ScrollBox; }

Vec2 textureSize(const Texture* t) {
  float w = 0, h = 0;
  if (t && GetTextureSize(t, &w, &h)) return {w, h};
  return {};
}

// Measures the visible children through measure, which comes back here for nested containers, and
// combines their sums and maxima as the layout requires. A row of three children 50 wide with pad
// 10 and spacing 5 is 20 + 150 + 10 = 180 wide.
Vec2 measureContainer(UIControl* c, const ControlStyle& st) {
  ChildList kids(c);
  size_t n = kids.list.size();
  float pad = st.pad, sp = st.sp;
  // The test for zero matters because n is unsigned and n - 1 would wrap around.
  float gaps = float(n > 0 ? n - 1 : 0) * sp;
  Vec2 out{2 * pad, 2 * pad};
  float sumW = 0, sumH = 0, maxW = 0, maxH = 0, maxWo = 0, maxHo = 0;
  for (UIControl* k : kids.list) {
    Vec2 s = measure(k);
    sumW += s.x;
    sumH += s.y;
    maxW = std::max(maxW, s.x);
    maxH = std::max(maxH, s.y);
    // Without a layout the children overlap, so the extent is the furthest edge including offsets.
    // Starting from 0, an offset to the left or up can't make it negative.
    maxWo = std::max(maxWo, s.x + k->offset.x);
    maxHo = std::max(maxHo, s.y + k->offset.y);
  }
  switch (c->settings.layout) {
    case UILayout::None: out = {2 * pad + maxWo, 2 * pad + maxHo}; break;
    case UILayout::Row: out = {2 * pad + sumW + gaps, 2 * pad + maxH}; break;
    case UILayout::Column: out = {2 * pad + maxW, 2 * pad + sumH + gaps}; break;
    case UILayout::Grid: {
      size_t cols = size_t(std::max<int64_t>(c->settings.columns, 1));
      // Rows round up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows. With 2 children in 3
      // columns, used is 2, so unfilled columns add no width.
      size_t rows = (n + cols - 1) / cols, used = std::min(n, cols);
      out = {2 * pad + float(used) * maxW + float(used > 0 ? used - 1 : 0) * sp,
             2 * pad + float(rows) * maxH + float(rows > 0 ? rows - 1 : 0) * sp};
      break;
    }
    default: break;
  }
  // The content scrolls, so its height doesn't set the natural height of the box.
  if (c->kind == ControlKind::ScrollBox) out = {std::max(out.x, 300.0f), 200};
  // This looks at all child nodes, not just the visible controls, so a container whose children
  // are hidden keeps its padded size and doesn't take the texture's.
  if (c->node.children.empty() && c->texture) out = textureSize(c->texture);
  return out;
}

Vec2 measureNatural(UIControl* c, const ControlStyle& st) {
  Game* game = c->node.scene ? c->node.scene->game : nullptr;
  float ts = st.ts, pad = st.pad;
  switch (c->kind) {
    case ControlKind::Button: {
      if (!c->text.empty() && game) {
        std::string t = Tr_Text(c->text, game);
        // A text that translates to nothing leaves just the padding; it doesn't fall back to the
        // texture.
        if (t.empty()) return {2 * pad, 2 * pad};
        Vec2 m = game->resourceManager ? MeasureText(game->resourceManager, t, st.font, ts, FrameArena_ThisThread())
                                       : Vec2{};
        return {m.x + 2 * pad, m.y + 2 * pad};
      }
      if (c->texture) return textureSize(c->texture);
      return {4 * ts, 2 * pad + ts};
    }
    case ControlKind::ProgressBar: return {200, 20};
    case ControlKind::TextField: return {10 * ts, 2 * pad + 1.3f * ts};
    case ControlKind::RichText: {
      if (!game) return {};
      RichLayout l;
      // The set width goes into the rich layout, so the measured height can depend on it. Without
      // a set width 0 is passed.
      richLayout(c, game->resourceManager, st.font, ts, c->settings.size.x > 0 ? c->settings.size.x : 0, &l);
      return l.size;
    }
    case ControlKind::Panel:
    case ControlKind::ScrollBox: return measureContainer(c, st);
  }
  return {};
}

// Places the children of a control that isn't a container against its full size, with no padding.
// Unlike the container path, this arranges hidden children too.
void arrangeByAnchors(UIControl* c) {
  for (Node* n : c->node.children)
    if (UIControl* k = Control_Of(n)) {
      Placed p = anchored(k, measure(k), {0, 0}, c->size);
      arrange(k, p.position, p.size);
    }
}

// Gives all cells one size, that of the widest and the tallest child, and fills them row by row.
// Alignment works on the horizontal axis; each child keeps its measured height at the top of its
// cell.
void arrangeGrid(UIControl* c, const std::vector<UIControl*>& kids, const std::vector<Vec2>& sizes, float pad, float sp,
                 Vec2 inner) {
  size_t cols = size_t(std::max<int64_t>(c->settings.columns, 1));
  float cellW = 0, cellH = 0;
  for (Vec2 s : sizes) {
    cellW = std::max(cellW, s.x);
    cellH = std::max(cellH, s.y);
  }
  UIAlign align = c->settings.align;
  // Stretch divides the inner width instead of using the widest child: 320 wide with 3 columns and
  // spacing 10 gives (320 - 20) / 3 = 100. The column count is at least 1, so the division holds.
  if (align == UIAlign::Stretch) cellW = nonNegative((inner.x - float(cols - 1) * sp) / float(cols));
  for (size_t i = 0; i < kids.size(); i++) {
    float col = float(i % cols), row = float(i / cols);
    float x = pad + col * (cellW + sp), y = pad + row * (cellH + sp);
    float w = sizes[i].x;
    if (align == UIAlign::Stretch)
      w = cellW;
    else if (align == UIAlign::End)
      x += cellW - w;
    else if (align == UIAlign::Center)
      x += (cellW - w) / 2;
    arrange(kids[i], {x, y}, {w, sizes[i].y});
  }
}

// Lays children along one axis in two passes: the first adds up the fixed sizes (F) and counts the
// expanding children (E), the second places them. L and C are the inner lengths along and across
// the line.
void arrangeLine(UIControl* c, const std::vector<UIControl*>& kids, const std::vector<Vec2>& sizes, float pad, float sp,
                 Vec2 inner, bool row) {
  size_t n = kids.size();
  float L = row ? inner.x : inner.y, C = row ? inner.y : inner.x;
  float F = 0, gaps = float(n > 0 ? n - 1 : 0) * sp, E = 0;
  for (size_t i = 0; i < n; i++) {
    if (kids[i]->settings.expand)
      E += 1;
    else
      F += row ? sizes[i].x : sizes[i].y;
  }
  // With L 400, F 100, gaps 20 and two expanding children, free is 280 and each gets 140. When the
  // fixed children overflow, free is 0 and expanding children shrink to nothing.
  float free = nonNegative(L - F - gaps), share = E > 0 ? free / E : 0;
  bool scrollBox = c->kind == ControlKind::ScrollBox;
  float cursor = pad;
  if (scrollBox) {
    // The cast depends on the kind check and on UIControl sitting at the start of ScrollBox.
    auto* box = reinterpret_cast<ScrollBox*>(c);
    float content = gaps;
    for (Vec2 s : sizes) content += s.y;
    box->contentHeight = content;
    // Content 500 high in an inner height of 200 allows a scroll of 0 to 300, so shrinking content
    // pulls the scroll back. NaN is replaced first because std::clamp would return it unchanged.
    box->scroll = std::clamp(std::isnan(box->scroll) ? 0.0f : box->scroll, 0.0f, nonNegative(content - inner.y));
    cursor = pad - box->scroll;
  } else if (E == 0) {
    // Justify applies when no child expands, since expanding children already take up the free
    // space.
    if (c->settings.justify == UIAlign::End)
      cursor = pad + free;
    else if (c->settings.justify == UIAlign::Center)
      cursor = pad + free / 2;
  }
  for (size_t i = 0; i < n; i++) {
    UIControl* k = kids[i];
    float main = k->settings.expand ? share : (row ? sizes[i].x : sizes[i].y);
    float cross = row ? sizes[i].y : sizes[i].x, place = pad;
    switch (c->settings.align) {
      case UIAlign::Stretch: cross = C; break;
      case UIAlign::End: place = pad + C - cross; break;
      case UIAlign::Center: place = pad + (C - cross) / 2; break;
      default: break;
    }
    Vec2 pos = row ? Vec2{cursor, place} : Vec2{place, cursor};
    arrange(k, pos, row ? Vec2{main, cross} : Vec2{cross, main});
    cursor += main + sp;
  }
}

// Needs c->size to be final, which arrange sees to before calling. The sizes run parallel to the
// child list, so both must be indexed alike.
void arrangeContainer(UIControl* c) {
  ControlStyle st = Control_Style(c);
  ChildList kids(c);
  std::vector<Vec2> sizes;
  sizes.reserve(kids.list.size());
  for (UIControl* k : kids.list) sizes.push_back(measure(k));
  float pad = st.pad, sp = st.sp;
  Vec2 inner{nonNegative(c->size.x - 2 * pad), nonNegative(c->size.y - 2 * pad)};
  UILayout layout = c->settings.layout;
  if (c->kind == ControlKind::ScrollBox && layout == UILayout::None) layout = UILayout::Column;
  switch (layout) {
    case UILayout::None:
      for (size_t i = 0; i < kids.list.size(); i++) {
        Placed p = anchored(kids.list[i], sizes[i], {pad, pad}, inner);
        arrange(kids.list[i], p.position, p.size);
      }
      break;
    case UILayout::Grid: arrangeGrid(c, kids.list, sizes, pad, sp, inner); break;
    case UILayout::Row:
    case UILayout::Column: arrangeLine(c, kids.list, sizes, pad, sp, inner, layout == UILayout::Row); break;
    default: return;
  }
  bool scrollBox = c->kind == ControlKind::ScrollBox;
  for (UIControl* k : kids.list) {
    float y = k->node.position.y;
    // Reads the position that arrange has just stored, so it must follow the placing. A child is
    // marked even when it sticks out partly; the half unit absorbs rounding. With pad 10 and inner
    // height 200, a bottom edge past 210.5 counts as clipped. Outside scroll boxes the flag is
    // cleared.
    k->clipped = scrollBox && (y < pad - 0.5f || y + k->size.y > pad + inner.y + 0.5f);
  }
}

}  // namespace

// A positive set size wins on its own axis, and zero, negative or NaN means the natural size. When
// both axes are set, the subtree isn't measured at all.
Vec2 measure(UIControl* c) {
  ControlStyle st = Control_Style(c);
  Vec2 set{std::min(c->settings.size.x, kUIMaxExtent), std::min(c->settings.size.y, kUIMaxExtent)};
  if (set.x > 0 && set.y > 0) return set;
  Vec2 m = measureNatural(c, st);
  if (set.x > 0) m.x = set.x;
  if (set.y > 0) m.y = set.y;
  return m;
}

// Turns an anchor into a rectangle inside the area that starts at o. A control 100 wide at the
// right of a 400 wide area gets x = 300 plus its offset. The margin counts just for Full and the
// Wide and Tall anchors, which replace the natural size on the stretched axis.
Placed anchored(const UIControl* c, Vec2 nat, Vec2 o, Vec2 area) {
  float w = nat.x, h = nat.y, W = area.x, H = area.y;
  float fx = c->offset.x, fy = c->offset.y, m = c->settings.margin;
  float wideW = nonNegative(W - 2 * m), tallH = nonNegative(H - 2 * m);
  switch (c->settings.anchor) {
    case UIAnchor::Top: return {{o.x + (W - w) / 2 + fx, o.y + fy}, {w, h}};
    case UIAnchor::Top_Right: return {{o.x + W - w + fx, o.y + fy}, {w, h}};
    case UIAnchor::Left: return {{o.x + fx, o.y + (H - h) / 2 + fy}, {w, h}};
    case UIAnchor::Center: return {{o.x + (W - w) / 2 + fx, o.y + (H - h) / 2 + fy}, {w, h}};
    case UIAnchor::Right: return {{o.x + W - w + fx, o.y + (H - h) / 2 + fy}, {w, h}};
    case UIAnchor::Bottom_Left: return {{o.x + fx, o.y + H - h + fy}, {w, h}};
    case UIAnchor::Bottom: return {{o.x + (W - w) / 2 + fx, o.y + H - h + fy}, {w, h}};
    case UIAnchor::Bottom_Right: return {{o.x + W - w + fx, o.y + H - h + fy}, {w, h}};
    case UIAnchor::Full: return {{o.x + m + fx, o.y + m + fy}, {wideW, tallH}};
    case UIAnchor::Top_Wide: return {{o.x + m, o.y + m + fy}, {wideW, h}};
    // The Wide anchors ignore the horizontal offset and the Tall ones the vertical. For height
    // 600, margin 20 and a control 50 high, y is 600 - 20 - 50 = 530.
    case UIAnchor::Bottom_Wide: return {{o.x + m, o.y + H - m - h + fy}, {wideW, h}};
    case UIAnchor::Left_Tall: return {{o.x + m + fx, o.y + m}, {w, tallH}};
    case UIAnchor::Right_Tall: return {{o.x + W - m - w + fx, o.y + m}, {w, tallH}};
    default: return {{o.x + fx, o.y + fy}, {w, h}};
  }
}

// Stores stamp, position and size before going down, because both ways of arranging the children
// read c->size.
void arrange(UIControl* c, Vec2 position, Vec2 size) {
  c->layoutStamp = c->node.scene ? c->node.scene->ui.stamp : 0;
  c->node.position = position;
  c->size = size;
  if (isContainer(c))
    arrangeContainer(c);
  else
    arrangeByAnchors(c);
}

// Lays out on demand: a control whose stamp differs from the scene's has its whole tree arranged
// from the topmost control, since its place depends on its ancestors.
void ensureLayout(UIControl* c) {
  Scene* scene = c ? c->node.scene : nullptr;
  if (!scene) return;
  // Stamp 0 means not laid out, so the scene's own stamp must not be 0.
  if (scene->ui.stamp == 0) scene->ui.stamp = 1;
  if (c->layoutStamp == scene->ui.stamp) return;
  UIControl* root = c;
  while (UIControl* p = Control_Of(root->node.parent)) root = p;
  Vec2 area{};
  // A root control under some other node gets an empty area and is anchored around that node's
  // origin: Center puts a control 100 wide at x = -50.
  if (!root->node.parent && scene->game) area = scene->game->size;
  Placed p = anchored(root, measure(root), {0, 0}, area);
  arrange(root, p.position, p.size);
}

void Control_SetOffset(UIControl* c, Vec2 offset) {
  if (!c || c->offset == offset) return;
  c->offset = offset;
  UIControl* root = c;
  while (UIControl* p = Control_Of(root->node.parent)) root = p;
  // The offset can change the natural size of containers above, so the root is marked and its next
  // ensureLayout arranges the tree again.
  root->layoutStamp = 0;
}

void UI_LayoutScene(Scene* scene) {
  if (!scene) return;
  // Starting from controls without a control as parent is enough, as arranging goes on down to the
  // nested ones.
  for (Node* n : scene->nodes)
    if (UIControl* c = Control_Of(n); c && !Control_Of(n->parent)) ensureLayout(c);
}

NodeBounds controlBounds(Node* node) {
  UIControl* c = Control_Of(node);
  if (!c) return {};
  ensureLayout(c);
  return {{0, 0, c->size.x, c->size.y}, c->size.x > 0 || c->size.y > 0};
}

}  // namespace ambervane
