// Layout against a real layout engine: each row builds one tree of controls
// and the same tree as an HTML page of flexbox and grid boxes, which
// headless chromium lays out; every control's rectangle must equal the
// browser's rectangle of its box (expand = flex-grow 1 from a zero basis,
// justify = justify-content, align = align-items / justify-items).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/game.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_controls.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace ambervane;

namespace {

// One node of a test tree, in a form neither side owns: build turns it into controls and html into
// page boxes. A field added here has to be read by both, or the two trees stop being the same.
struct Box {
  UILayout layout = UILayout::None;
  float w = 0, h = 0;  // 0: natural
  float pad = 0, sp = 0;
  // In a row or column, align works across the line and justify along it. A grid uses align alone,
  // for the place of a child within its cell.
  UIAlign align = UIAlign::Start, justify = UIAlign::Start;
  int columns = 2;
  bool expand = false;
  // On the page side the anchor, margin and offset count just for a child of a box whose layout is
  // None.
  UIAnchor anchor = UIAnchor::Top_Left;
  float margin = 0;
  Vec2 offset{};
  std::vector<Box> kids;
};

Box leaf(float w, float h) { return Box{.w = w, .h = h, .kids = {}}; }
// The size along the parent's line has no effect on the page: an expanding child starts from zero
// and takes a share of the free space, so html leaves that axis out.
Box grow(float w, float h) {
  Box b = leaf(w, h);
  b.expand = true;
  return b;
}
Box placed(Box b, UIAnchor a, Vec2 offset = {}, float margin = 0) {
  b.anchor = a;
  b.offset = offset;
  b.margin = margin;
  return b;
}
// Here justify comes before align, the reverse of their order in Box. Both have the same type, so
// swapped arguments would still compile.
Box line(UILayout l, float pad, float sp, std::vector<Box> kids, float w = 0, float h = 0,
         UIAlign justify = UIAlign::Start, UIAlign align = UIAlign::Start) {
  return Box{.layout = l, .w = w, .h = h, .pad = pad, .sp = sp, .align = align, .justify = justify, .kids = kids};
}
Box grid(int cols, float pad, float sp, UIAlign align, std::vector<Box> kids, float w = 0) {
  return Box{.layout = UILayout::Grid, .w = w, .pad = pad, .sp = sp, .align = align, .columns = cols, .kids = kids};
}

// --- our side ---

UIControl* build(Scene* s, const Box& b, UIControl* parent, std::vector<UIControl*>& order) {
  // Leaves and containers alike become panels, so the comparison is about layout alone and no text
  // or theme font takes part in the sizes.
  SceneNodeData d;
  d.kind = SceneNodeKind::Panel;
  d.uiMut().size = {b.w, b.h};
  d.uiMut().layout = b.layout;
  d.uiMut().padding = b.pad;
  d.uiMut().spacing = b.sp;
  d.uiMut().align = b.align;
  d.uiMut().justify = b.justify;
  d.uiMut().columns = b.columns;
  d.uiMut().expand = b.expand;
  d.uiMut().anchor = b.anchor;
  d.uiMut().margin = b.margin;
  d.position = b.offset;
  UIControl* c = Control_Of(uiBuildNode(s, d, nullptr));
  if (parent) Node_AddChild(&parent->node, &c->node);
  // The control is noted before its children, which gives parent-first order. The test relies on
  // this: entry 0 is the root and entry i is the page's box n(i-1).
  order.push_back(c);
  for (const Box& k : b.kids) build(s, k, c, order);
  return c;
}

// --- the browser's side ---

const char* justifyCss(UIAlign a) {
  switch (a) {
    case UIAlign::Center: return "center";
    case UIAlign::End: return "flex-end";
    // Stretch has no meaning along the line, so it falls back to the start.
    default: return "flex-start";
  }
}
const char* alignCss(UIAlign a) {
  switch (a) {
    case UIAlign::Center: return "center";
    case UIAlign::End: return "flex-end";
    case UIAlign::Stretch: return "stretch";
    default: return "flex-start";
  }
}
// Separate from alignCss because the grid boxes are given plain start and end, without the flex
// prefix.
const char* gridAlignCss(UIAlign a) {
  switch (a) {
    case UIAlign::Center: return "center";
    case UIAlign::End: return "end";
    case UIAlign::Stretch: return "stretch";
    default: return "start";
  }
}

// Where an anchored box sits in its parent's content box, in CSS.
std::string anchorCss(const Box& b) {
  // CSS right and bottom count inwards from their edge, while an offset counts rightwards and
  // downwards, so the sign turns. Bottom_Right with offset (-4, -6) becomes right 4 and bottom 6.
  float fx = b.offset.x, fy = b.offset.y, m = b.margin;
  std::ostringstream o;
  switch (b.anchor) {
    case UIAnchor::Top_Right: o << "right:" << -fx << "px;top:" << fy << "px;"; break;
    // The 50% places the box's top left corner at the middle, and the translate takes back half
    // its own size. A 60 by 40 box with offset (10, -5) in a 380 by 280 content box lands at x 190
    // + 10 - 30 = 170 and y 140 - 5 - 20 = 115.
    case UIAnchor::Center:
      o << "left:calc(50% + " << fx << "px);top:calc(50% + " << fy << "px);transform:translate(-50%,-50%);";
      break;
    case UIAnchor::Bottom_Right: o << "right:" << -fx << "px;bottom:" << -fy << "px;"; break;
    case UIAnchor::Bottom:
      o << "left:calc(50% + " << fx << "px);bottom:" << -fy << "px;transform:translateX(-50%);";
      break;
    // The offset shifts both edges alike, so it moves the box without resizing it. Margin 20 and x
    // offset 3 give left 23 and right 17; the width in 380 stays 340.
    case UIAnchor::Full:
      o << "left:" << m + fx << "px;right:" << m - fx << "px;top:" << m + fy << "px;bottom:" << m - fy << "px;";
      break;
    // The stretched axis ignores its offset. The table passes x 99 here, and y 99 for Left_Tall,
    // so that a side which did use it would show a large difference.
    case UIAnchor::Top_Wide: o << "left:" << m << "px;right:" << m << "px;top:" << m + fy << "px;"; break;
    case UIAnchor::Bottom_Wide: o << "left:" << m << "px;right:" << m << "px;bottom:" << m - fy << "px;"; break;
    case UIAnchor::Left_Tall: o << "left:" << m + fx << "px;top:" << m << "px;bottom:" << m << "px;"; break;
    // Top_Left ends up here, and the margin plays no part in it.
    default: o << "left:" << fx << "px;top:" << fy << "px;"; break;
  }
  return o.str();
}

// Tells whether the anchor pins both edges of an axis. For such an axis html must write no width
// or height: with left, right and width all set, the browser would drop right and keep the width.
bool stretched(UIAnchor a, bool width) {
  if (a == UIAnchor::Full) return true;
  if (width) return a == UIAnchor::Top_Wide || a == UIAnchor::Bottom_Wide;
  return a == UIAnchor::Left_Tall;
}

// parentLayout: how the parent places this box (-1: the page root).
void html(std::ostream& o, const Box& b, const std::string& id, int& counter, int parentLayout, UIAlign parentAlign,
          size_t parentKids) {
  // Writes this box, then its children by recursion. The id is chosen by the caller; counter is
  // shared through the whole tree so that ids do not repeat.
  std::string style;
  auto px = [](float v) { return std::to_string(v) + "px"; };
  bool inRow = parentLayout == int(UILayout::Row), inCol = parentLayout == int(UILayout::Column);
  bool inGrid = parentLayout == int(UILayout::Grid);
  bool stretchCross = (inRow || inCol) && parentAlign == UIAlign::Stretch;
  bool stretchGrid = inGrid && parentAlign == UIAlign::Stretch;
  // An absolutely positioned box without a width shrinks to fit its content, which is how a root
  // of size 0 gets its natural size.
  if (parentLayout == -1) style += "position:absolute;left:0;top:0;";
  if (parentLayout == int(UILayout::None)) style += "position:absolute;" + anchorCss(b);
  // The zero minimum lifts the browser's rule that a flex child stays at least as large as its
  // content; otherwise an expanding container could refuse its equal share. Fixed children get
  // flex:none so that they neither grow nor shrink.
  if (inRow || inCol)
    style += b.expand ? (inRow ? "flex:1 1 0;min-width:0;" : "flex:1 1 0;min-height:0;") : "flex:none;";
  // Sizes: an axis the parent stretches gives its size as a minimum.
  if (b.w > 0 && !(parentLayout == int(UILayout::None) && stretched(b.anchor, true))) {
    // Stretching in CSS acts on a box whose size is auto, so a plain width would switch it off. A
    // minimum keeps the size as a lower bound and lets the box widen.
    bool crossW = inCol && stretchCross;
    bool mainW = inRow && b.expand;
    if (crossW || stretchGrid)
      style += "min-width:" + px(b.w) + ";";
    else if (!mainW)
      style += "width:" + px(b.w) + ";";
  }
  if (b.h > 0 && !(parentLayout == int(UILayout::None) && stretched(b.anchor, false))) {
    // Grid stretching is missing here on purpose of the page's own rule: grids are written with
    // align-items:start, so it widens children but leaves their height as set.
    bool crossH = inRow && stretchCross;
    bool mainH = inCol && b.expand;
    if (crossH)
      style += "min-height:" + px(b.h) + ";";
    else if (!mainH)
      style += "height:" + px(b.h) + ";";
  }
  style += "padding:" + px(b.pad) + ";";
  bool container = !b.kids.empty();
  if (container) {
    if (b.layout == UILayout::Row || b.layout == UILayout::Column) {
      style += std::string("display:flex;flex-direction:") + (b.layout == UILayout::Row ? "row" : "column") +
               ";gap:" + px(b.sp) + ";justify-content:" + justifyCss(b.justify) + ";align-items:" + alignCss(b.align) +
               ";";
    } else if (b.layout == UILayout::Grid) {
      // A grid with fewer children than columns gets just as many tracks as children: 3 columns
      // and 2 children would make 2 tracks.
      size_t used = std::min<size_t>(b.kids.size(), size_t(b.columns));
      // A bare 1fr track cannot become narrower than its content, while a zero minimum makes the
      // tracks equal whatever they hold. At width 400, padding 10 and gap 8, three tracks get (380
      // - 16) / 3 = 121.33 each.
      const char* track = b.align == UIAlign::Stretch ? "minmax(0,1fr)" : "1fr";
      // Automatic rows of 1fr all take the height of the tallest one. In the grid of seven
      // children the tallest child is 35, so its three rows are 35 each and the grid is 105 + 10 +
      // 20 = 135 high.
      style += "display:grid;grid-template-columns:repeat(" + std::to_string(used) + "," + track +
               ");grid-auto-rows:1fr;gap:" + px(b.sp) + ";align-items:start;justify-items:" + gridAlignCss(b.align) +
               ";";
    }
  }
  o << "<div id=\"" << id << "\" style=\"" << style << "\">";
  // Absolute children are placed from the padding edge of their positioned ancestor. This inner
  // box fills the content area, so anchors count from inside the padding instead. It has no id and
  // so is not measured.
  if (container && b.layout == UILayout::None) o << "<div style=\"position:relative;width:100%;height:100%\">";
  for (const Box& k : b.kids) {
    // The number is taken before the recursion, which numbers a parent ahead of its own children,
    // as build lists them.
    std::string kid = "n" + std::to_string(counter++);
    html(o, k, kid, counter, int(b.layout), b.align, b.kids.size());
  }
  if (container && b.layout == UILayout::None) o << "</div>";
  o << "</div>";
  (void)parentKids;
}

struct Row {
  const char* what;
  Box tree;
};

std::vector<Row> rows() {
  using A = UIAlign;
  using L = UILayout;
  // No expected rectangles are kept here, so a new case needs just a name and a tree. In the
  // second row the expanding child should get 300 - 20 padding - 20 spacing - 100 fixed = 160.
  return {
      {"row of three at natural size", line(L::Row, 10, 5, {leaf(50, 20), leaf(60, 30), leaf(70, 10)})},
      {"row with one expanding child between fixed ones",
       line(L::Row, 10, 10, {leaf(50, 20), grow(30, 20), leaf(50, 20)}, 300, 0)},
      {"row justified to the end", line(L::Row, 10, 10, {leaf(50, 20), leaf(40, 20)}, 300, 0, A::End)},
      {"row justified to the centre", line(L::Row, 6, 4, {leaf(50, 20), leaf(40, 20)}, 300, 80, A::Center)},
      {"row whose children align to the centre",
       line(L::Row, 8, 6, {leaf(40, 10), leaf(40, 50), leaf(40, 25)}, 0, 0, A::Start, A::Center)},
      {"row whose children align to the end",
       line(L::Row, 8, 6, {leaf(40, 10), leaf(40, 50), leaf(40, 25)}, 0, 0, A::Start, A::End)},
      {"row whose children stretch across",
       line(L::Row, 8, 6, {leaf(40, 10), leaf(40, 50), leaf(40, 25)}, 0, 0, A::Start, A::Stretch)},
      {"row of set size whose children stretch",
       line(L::Row, 5, 5, {leaf(40, 10), leaf(30, 20)}, 300, 100, A::Start, A::Stretch)},
      {"row with two expanding children sharing an odd space",
       line(L::Row, 0, 7, {grow(10, 20), leaf(33, 20), grow(10, 20)}, 301, 0)},
      {"row without padding or spacing", line(L::Row, 0, 0, {leaf(11, 12), leaf(13, 14), leaf(15, 16)})},
      {"column at natural size", line(L::Column, 8, 4, {leaf(100, 20), leaf(60, 30), leaf(80, 10)})},
      {"column of set size with one expanding child",
       line(L::Column, 10, 10, {leaf(50, 40), grow(50, 10), leaf(50, 40)}, 200, 300)},
      {"column with two expanding children",
       line(L::Column, 4, 6, {grow(50, 10), leaf(50, 40), grow(50, 10)}, 120, 250)},
      {"column justified to the end", line(L::Column, 10, 5, {leaf(50, 40), leaf(70, 40)}, 0, 300, A::End)},
      {"column justified to the centre", line(L::Column, 10, 5, {leaf(50, 40), leaf(70, 40)}, 0, 300, A::Center)},
      {"column whose children align to the centre",
       line(L::Column, 12, 3, {leaf(40, 10), leaf(90, 10), leaf(60, 10)}, 0, 0, A::Start, A::Center)},
      {"column whose children align to the end",
       line(L::Column, 12, 3, {leaf(40, 10), leaf(90, 10), leaf(60, 10)}, 0, 0, A::Start, A::End)},
      {"column whose children stretch across",
       line(L::Column, 12, 3, {leaf(40, 10), leaf(90, 10), leaf(60, 10)}, 200, 0, A::Start, A::Stretch)},
      {"grid of three columns and seven children",
       grid(3, 10, 5, A::Start,
            {leaf(30, 20), leaf(50, 10), leaf(20, 35), leaf(40, 20), leaf(45, 15), leaf(30, 30), leaf(10, 10)})},
      {"grid of two columns centred in their cells",
       grid(2, 6, 4, A::Center, {leaf(30, 20), leaf(50, 10), leaf(20, 35), leaf(40, 20)})},
      {"grid of three columns at the cells' ends",
       grid(3, 6, 4, A::End, {leaf(30, 20), leaf(50, 10), leaf(20, 35), leaf(40, 20), leaf(12, 12)})},
      {"grid of set width whose cells stretch",
       grid(3, 10, 8, A::Stretch, {leaf(30, 20), leaf(50, 10), leaf(20, 35), leaf(40, 20)}, 400)},
      {"column of rows", line(L::Column, 10, 8,
                              {line(L::Row, 4, 4, {leaf(30, 20), leaf(40, 20)}),
                               line(L::Row, 4, 4, {leaf(20, 30), leaf(20, 10), leaf(20, 5)})})},
      {"row of columns with an expanding column", line(L::Row, 6, 6,
                                                       {line(L::Column, 2, 2, {leaf(30, 20), leaf(40, 20)}),
                                                        [] {
                                                          // The helper line has no parameter for expand, so it
                                                          // is set afterwards. This column gets 400 - 12 - 12
                                                          // - 44 - 30 = 302.
                                                          Box c = line(L::Column, 2, 2, {leaf(20, 30), leaf(25, 10)});
                                                          c.expand = true;
                                                          return c;
                                                        }(),
                                                        leaf(30, 30)},
                                                       400, 0)},
      {"grid inside a column centred",
       line(L::Column, 8, 8, {leaf(200, 20), grid(2, 4, 4, A::Start, {leaf(30, 20), leaf(50, 10), leaf(20, 35)})}, 0, 0,
            A::Start, A::Center)},
      {"anchored children of a panel",
       Box{.w = 400,
           .h = 300,
           .pad = 10,
           .kids = {placed(leaf(50, 30), UIAnchor::Top_Left, {5, 7}), placed(leaf(60, 40), UIAnchor::Center, {10, -5}),
                    placed(leaf(30, 20), UIAnchor::Bottom_Right, {-4, -6}), placed(leaf(25, 25), UIAnchor::Top_Right),
                    placed(leaf(0, 0), UIAnchor::Full, {3, 4}, 20),
                    placed(leaf(10, 16), UIAnchor::Top_Wide, {99, 5}, 8),
                    placed(leaf(10, 16), UIAnchor::Bottom_Wide, {0, -2}, 8),
                    placed(leaf(14, 10), UIAnchor::Left_Tall, {6, 99}, 12),
                    placed(leaf(40, 12), UIAnchor::Bottom, {5, 0})}}},
  };
}

}  // namespace

TEST(UILayoutOracle, RowsColumnsGridsAndAnchorsMatchTheBrowser) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("chromium"), "chromium");
  std::vector<Row> table = rows();
  // An empty or shortened table would otherwise pass with little or nothing compared.
  ASSERT_GE(table.size(), 20u);
  // Number every tree's boxes uniquely: n<counter> restarts per tree, so
  // each tree's page frame is written with its own prefix.
  std::ostringstream body;
  // With border-box a width includes the padding, the same meaning a panel's size has.
  body << "<!DOCTYPE html><html><head><style>*{box-sizing:border-box;margin:0}body{margin:0}</style></head><body>";
  for (size_t t = 0; t < table.size(); t++) {
    std::ostringstream one;
    int counter = 0;
    html(one, table[t].tree, "root", counter, -1, UIAlign::Start, 0);
    std::string s = one.str();
    std::string prefix = "t" + std::to_string(t) + "-";
    // The prefix goes in right after the opening quote, so n0 of tree 2 becomes t2-n0. Stepping on
    // by 4 moves past this match, or the search would find it again without end.
    for (size_t at = 0; (at = s.find("id=\"", at)) != std::string::npos; at += 4) s.insert(at + 4, prefix);
    // All trees share one page and so one browser start. Frames 2000 apart keep them from
    // overlapping, and the shift is taken off again before comparing.
    body << "<div style=\"position:absolute;left:0;top:" << t * 2000 << "px;width:1000px;height:1000px\">" << s
         << "</div>";
  }
  // Each line of the list is an id and four numbers parted by spaces, which the stream extraction
  // below reads back. The list's own element is left out.
  body << "<pre id=\"out\"></pre><script>var o=[];document.querySelectorAll('[id]').forEach(function(e){"
          "if(e.id=='out')return;var r=e.getBoundingClientRect();o.push(e.id+' '+r.x+' '+r.y+' '+r.width+' '+"
          "r.height)});document.getElementById('out').textContent=o.join('\\n');</script></body></html>";
  test_support::Temp_Dir dir{"ui_layout_oracle"};
  std::string file = dir / "layout.html";
  std::ofstream(file) << body.str();
  std::string out;
  // Dumping the DOM prints the page after its script has run, so the measured list arrives on
  // standard output.
  int rc = test_support::run_tool({"chromium", "--headless", "--no-sandbox", "--disable-gpu",
                                   "--user-data-dir=" + (dir / "profile"), "--dump-dom", "file://" + file},
                                  out);
  ASSERT_EQ(rc, 0) << out;
  size_t a = out.find("<pre id=\"out\">"), b = out.find("</pre>");
  ASSERT_NE(a, std::string::npos) << out;
  // 14 is the length of the opening pre tag, so the text starts just behind it.
  std::istringstream lines(out.substr(a + 14, b - a - 14));
  std::map<std::string, FRect> browser;
  std::string id;
  FRect r;
  while (lines >> id >> r.x >> r.y >> r.w >> r.h) browser[id] = r;

  for (size_t t = 0; t < table.size(); t++) {
    Game game;
    // The same 1000 by 1000 that each page frame has.
    game.size = {1000, 1000};
    Scene scene;
    Scene_Init(&scene);
    scene.game = &game;
    std::vector<UIControl*> order;
    build(&scene, table[t].tree, nullptr, order);
    Scene_ProcessQueues(&scene);
    for (size_t i = 0; i < order.size(); i++) {
      std::string key = "t" + std::to_string(t) + "-" + (i == 0 ? "root" : "n" + std::to_string(i - 1));
      // Checked first because indexing the map with a missing key would insert an empty rectangle
      // and compare against that.
      ASSERT_TRUE(browser.count(key)) << table[t].what << ": the browser has no box " << key;
      FRect want = browser[key];
      want.y -= float(t) * 2000;
      FRect got = Control_GetRect(order[i]);
      // The browser keeps positions in 1/64 px.
      const float tol = 1.0f / 32;
      // The tolerance is two of the browser's steps, room for fractions such as 121.33 that it has
      // to round.
      EXPECT_NEAR(got.x, want.x, tol) << table[t].what << ", box " << i << " x";
      EXPECT_NEAR(got.y, want.y, tol) << table[t].what << ", box " << i << " y";
      EXPECT_NEAR(got.w, want.w, tol) << table[t].what << ", box " << i << " width";
      EXPECT_NEAR(got.h, want.h, tol) << table[t].what << ", box " << i << " height";
    }
    Scene_Destroy(&scene);
  }
}
