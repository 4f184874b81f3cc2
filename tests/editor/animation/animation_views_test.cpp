// The animation tools' views in the whole window: a right click on a frame
// of the Animation tab's strip opens the frame's menu whose items start or
// end the animation there; the strip draws only the rows its scroll view
// shows, so a sheet of billions of cells costs a screenful; the browser's previews of an Aseprite file and
// of an animation set; the inspector's Aseprite rows of a sprite and the
// slice rows of a collision shape beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/editor/layered_aseprite.h"
#include "editor/animation/view/animation_panel.h"
#include "editor/main_view/context_menu_view.h"
#include "editor/main_view/preview_pane.h"
#include "editor/store/project_reveal.h"
#include "../main_view/main_view_fixture.h"
#include "orvel/core/temp_arena.h"
#include "orvel/render/renderer.h"
#include "orvel/widget/widget_store.h"

namespace {

using namespace main_view_test;
namespace fs = std::filesystem;
using K = ambervane::SceneNodeKind;

struct AnimWindow : Window {
  test_support::Temp_Dir d;
  int64_t hero = -1, shape = -1, walker = -1;
  // Tall, so the inspector's rows, the preview's buttons and the strip all
  // fit unscrolled.
  AnimWindow() : Window(1280, 1600) {
    s.project.folder = d.str();
    EXPECT_TRUE(layered_aseprite::writeBytes(d.path / "art/hero.aseprite", layered_aseprite::layeredFile()));
    s.project.assets = {{"art/hero.aseprite", AssetKind::Image},
                        {"animations/hero.anim.xml", AssetKind::Animation},
                        {"art/broken.aseprite", AssetKind::Image}};
    AnimationSetDef set;
    set.path = "animations/hero.anim.xml";
    set.texture = "art/sheet.png";
    set.columns = 4;
    set.rows = 2;
    set.animations = {AnimationDef_Default()};
    s.project.animationSets = {set};
    SceneDef& sc = s.project.scenes[0];
    hero = Scene_InsertNode(sc, "Hero", K::Sprite, -1);
    sc.nodes[size_t(hero)].texture = "art/hero.aseprite";
    shape = Scene_InsertNode(sc, "Hitbox", K::CollisionShape, -1);
    walker = Scene_InsertNode(sc, "Walker", K::AnimatedSprite, -1);
    sc.nodes[size_t(walker)].columnsMut() = 4;
  }
  void select(int64_t node) {
    s.primaryNode = node;
    s.selection = {node};
    frame();
    frame();
  }
  void selectAsset(int64_t index) {
    const AssetDef& a = s.project.assets[size_t(index)];
    s.chosenItem = ProjectItem{ProjectItemKind::Asset, AssetFolder(a.kind), index};
    frame();
    frame();
  }
  bool previewShows(std::string_view text) const {
    const auto& t = Preview_Frame().texts;
    return std::find(t.begin(), t.end(), text) != t.end();
  }
  std::string previewTexts() const {
    std::string out;
    for (const std::string& t : Preview_Frame().texts) out += "[" + t + "] ";
    return out;
  }
  // Clicks a widget once it is scrolled fully into its scroll area (as
  // focusing it does), so the press and the release land on it.
  void clickRevealed(const std::string& key) {
    win.store.focused_id = orvel::widget_id_from_text(key);
    frame();
    frame();
    click(rect_of(key));
  }
  std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (const orvel::Menu_Item<Msg>& it : ContextMenu_Items(s))
      out.push_back(it.separator ? "-" : std::string(it.label));
    orvel::temp_reset();
    return out;
  }
};

TEST(AnimationStrip, ARightClickOnAFrameOpensItsMenu) {
  AnimWindow w;
  w.s.layout.bottomPanelOpen = true;
  w.s.layout.bottomTab = BottomTab::Animation;
  w.s.layout.bottomHeight = 500;  // the strip below the tab's settings, unscrolled
  w.select(w.walker);
  auto it = w.win.store.states.find(orvel::widget_id_from_text("animation-frames") | orvel::ID_BIT63);
  ASSERT_NE(it, w.win.store.states.end()) << "the strip is drawn";
  orvel::Rect strip = it->second.last_rect;
  ASSERT_GT(strip.w, 62 * 2) << "room for two frames in a row";
  // Frame 2: the third cell of the first row.
  float x = strip.x + 62 * 2 + 20, y = strip.y + 20;
  w.input.mouse_pos[0] = x;
  w.input.mouse_pos[1] = y;
  w.frame();
  unsigned r = unsigned(orvel::Mouse_Button::Right);
  w.input.mouse_pressed[r] = w.input.mouse_pressed_raw[r] = true;
  w.input.mouse_buttons[r] = true;
  w.frame();
  w.input.mouse_released[r] = true;
  w.input.mouse_buttons[r] = false;
  w.frame();
  ASSERT_TRUE(w.s.contextMenu.open);
  const auto* g = std::get_if<Ctx_Graph>(&w.s.contextMenu.target);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->graph, GraphKind::Animation);
  EXPECT_EQ(g->item, 2);
  EXPECT_EQ(w.count<Anim_Frame_Clicked>(), 0) << "a right click changes no frame by itself";
  EXPECT_EQ(w.labels(), (std::vector<std::string>{"Start at Frame 2", "End at Frame 2"}));
  w.click(w.row("End at Frame 2"));
  EXPECT_FALSE(w.s.contextMenu.open);
  const NodeDef& n = w.s.project.scenes[0].nodes[size_t(w.walker)];
  EXPECT_EQ(n.animations()[0].end, 2);
  EXPECT_EQ(n.animations()[0].start, 0);
}

TEST(AnimationStrip, CellsInViewAreWholeRowsMeetingIt) {
  struct Case {
    const char* what;
    orvel::Rect bounds, visible;
    int64_t frames, columns;
    StripCells want;
  };
  // 10 frames in rows of 4: rows at 0, 74 and 148, the last holding 8 and 9.
  const orvel::Rect strip{0, 0, 248, 222};
  // 2,500,000,000 frames in rows of 20 with the view on the strip's last
  // 300 pixels: the strip's top is far beyond a float's exact integers.
  const int64_t huge = 2500000000, hugeRows = huge / 20;
  const orvel::Rect tail{0, float(-(double(hugeRows) * 74 - 300)), 1240, float(double(hugeRows) * 74)};
  const Case cases[] = {
      {"the whole strip in view", strip, strip, 10, 4, {0, 10}},
      {"the middle row only", strip, {0, 74, 248, 74}, 10, 4, {4, 8}},
      {"a sliver across the first row's end", strip, {0, 73, 248, 2}, 10, 4, {0, 8}},
      {"the view ending where a row starts", strip, {0, 0, 248, 74}, 10, 4, {0, 4}},
      {"the last row, short of a full one", strip, {0, 150, 248, 30}, 10, 4, {8, 10}},
      {"a view reaching below the strip", strip, {0, 100, 248, 900}, 10, 4, {4, 10}},
      {"a view wholly below the strip", strip, {0, 300, 248, 100}, 10, 4, {0, 0}},
      {"a strip scrolled wholly below the view", {0, 400, 248, 222}, {0, 0, 248, 300}, 10, 4, {0, 0}},
      {"an empty view", strip, {0, 0, 248, 0}, 10, 4, {0, 0}},
      {"no columns counts as one", strip, {0, 74, 248, 74}, 10, 0, {1, 2}},
      {"a billion pixels down",
       {0, -1e9f, 1240, 1e10f},
       {0, 0, 1240, 300},
       huge,
       20,
       {int64_t(1e9 / 74) * 20, (int64_t(1e9 / 74) + 5) * 20}},
  };
  for (const Case& c : cases) {
    StripCells got = AnimationPanel_StripCells(c.bounds, c.visible, c.frames, c.columns);
    EXPECT_EQ(got.first, c.want.first) << c.what;
    EXPECT_EQ(got.end, c.want.end) << c.what;
  }
  // At the end of a strip of 125,000,000 rows: the last frame, and no more
  // rows than 300 pixels meet.
  StripCells end = AnimationPanel_StripCells(tail, {0, 0, 1240, 300}, huge, 20);
  EXPECT_EQ(end.end, huge) << "the last frame is drawn";
  EXPECT_LE(end.end - end.first, 6 * 20) << "300 pixels meet at most 6 rows";
}

// The whole tab on an animation set with a grid of C x R, as its file may
// declare it: what the strip draws is the rows its scroll view shows, so the
// batch of a 50000 x 50000 sheet is the size of a 64 x 64 sheet's. Scrolled
// to its end, the strip draws the last frame.
TEST(AnimationStrip, DrawsOnlyTheRowsInView) {
  struct Case {
    const char* what;
    int64_t columns, rows;
    float scroll;  // the tab's scroll offset (held to the content's end)
    bool last;     // the last frame is drawn
  };
  const Case cases[] = {
      {"4 x 2: every frame in view", 4, 2, 0, true},
      {"64 x 64, the largest grid the fields take", 64, 64, 0, false},
      {"64 x 64 scrolled to its end", 64, 64, 1e12f, true},
      {"1000 x 1000 scrolled to its end", 1000, 1000, 1e12f, true},
      {"50000 x 50000, the top rows", 50000, 50000, 0, false},
      {"50000 x 50000 scrolled a billion pixels down", 50000, 50000, 1e9f, false},
  };
  const orvel::Widget_ID stripId = orvel::widget_id_from_text("animation-frames") | orvel::ID_BIT63;
  size_t verticesAt64 = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnimWindow w;
    AnimationSetDef& set = w.s.project.animationSets[0];
    set.columns = c.columns;
    set.rows = c.rows;
    w.s.anim.asset = set.path;
    w.s.layout.bottomPanelOpen = true;
    w.s.layout.bottomTab = BottomTab::Animation;
    w.s.layout.bottomHeight = 500;
    w.frame();
    w.frame();
    if (c.scroll > 0) {
      orvel::widget_memory<orvel::Scroll_Memory>(w.win.store.states[orvel::widget_id_from_text("animation-scroll")])
          .scroll_y = c.scroll;
      w.frame();
    }
    orvel::batch_reset(&w.win.t);
    w.frame();
    const size_t vertices = w.win.t.batch.vertices.size();
    auto it = w.win.store.states.find(stripId);
    ASSERT_NE(it, w.win.store.states.end()) << "the strip is drawn";
    const orvel::Rect r = it->second.last_rect, clip = it->second.clip_rect;
    const int64_t frames = c.columns * c.rows, columns = AnimationPanel_StripColumns(w.win.store);
    const StripCells drawn = AnimationPanel_StripDrawn(w.win.store);
    // The part of the strip in view, from the strip's top.
    const double top = std::max(double(clip.y), double(r.y)) - double(r.y);
    const double bottom = std::min(double(clip.y) + clip.h, double(r.y) + r.h) - double(r.y);
    ASSERT_GT(bottom, top) << "some of the strip shows";
    ASSERT_LE(drawn.end - drawn.first, columns * (int64_t((bottom - top) / 74) + 2))
        << "the rows in view, not the " << frames << " frames (drew " << drawn.first << " to " << drawn.end << ")";
    EXPECT_EQ(drawn.first % columns, 0) << "whole rows";
    const double firstRow = double(drawn.first / columns), endRow = double((drawn.end + columns - 1) / columns);
    EXPECT_LT(firstRow * 74, bottom) << "the first row drawn shows";
    EXPECT_GT(endRow * 74, top) << "the last row drawn shows";
    if (drawn.first > 0) { EXPECT_LE(firstRow * 74, top) << "the row above ends above the view"; }
    if (drawn.end < frames) { EXPECT_GE(endRow * 74, bottom) << "the row below starts below the view"; }
    EXPECT_EQ(drawn.end == frames, c.last);
    if (c.scroll > 0) { EXPECT_GT(drawn.first, 0) << "scrolled down"; }
    if (c.columns == 64 && c.scroll == 0) verticesAt64 = vertices;
    if (c.columns == 50000 && c.scroll == 0) {
      EXPECT_LE(vertices, verticesAt64 + verticesAt64 / 10) << "the batch of a screenful";
    }
  }
}

TEST(AsepritePreviewPane, FrameNameButtonsAndDescription) {
  AnimWindow w;
  w.selectAsset(0);
  EXPECT_TRUE(w.previewShows("hero.aseprite")) << w.previewTexts();
  EXPECT_TRUE(w.laid_out("browser-aseprite-open"));
  EXPECT_TRUE(w.laid_out("browser-aseprite-animations"));
  EXPECT_TRUE(w.previewShows("Tags: idle (1-4), run (5-8)")) << w.previewTexts();
  EXPECT_TRUE(w.previewShows("Layers: A, B, C (hidden), Left (hidden), Right")) << w.previewTexts();
  bool summary = false;
  for (const std::string& t : Preview_Frame().texts)
    summary = summary || t.starts_with("16 x 16 \u00b7 8 frames \u00b7 5 layers \u00b7 2 tags \u00b7 2 slices \u00b7 ");
  EXPECT_TRUE(summary) << w.previewTexts();
  // The Animations button shows the file's tags in the Animation tab.
  w.clickRevealed("browser-aseprite-animations");
  EXPECT_EQ(w.s.anim.asset, "art/hero.aseprite");
  EXPECT_EQ(w.s.layout.bottomTab, BottomTab::Animation);
  // A file that can't be read: the buttons stay, the danger line, no picture.
  w.selectAsset(2);
  EXPECT_TRUE(w.previewShows("art/broken.aseprite couldn't be read as an Aseprite file.")) << w.previewTexts();
  EXPECT_TRUE(w.laid_out("browser-aseprite-open"));
  EXPECT_EQ(Preview_Frame().imageArea.x, 0);
}

TEST(AnimationSetPreviewPane, SheetAnimationsAndEditButton) {
  AnimWindow w;
  w.selectAsset(1);
  EXPECT_TRUE(w.previewShows("hero.anim.xml")) << w.previewTexts();
  EXPECT_TRUE(w.previewShows("Sheet: sheet.png, 4 x 2 cells \u00b7 used by 0 sprites")) << w.previewTexts();
  EXPECT_TRUE(w.previewShows("\u2022  default: frames 0-7, 8 fps, loops")) << w.previewTexts();
  w.clickRevealed("browser-animations-edit");
  EXPECT_EQ(w.s.anim.asset, "animations/hero.anim.xml");
  EXPECT_EQ(w.s.layout.bottomTab, BottomTab::Animation);
}

TEST(AsepriteInspectorRows, LayersSlicesAndTheShapesSprite) {
  AnimWindow w;
  w.select(w.hero);
  const std::string idx = std::to_string(w.hero);
  EXPECT_TRUE(w.drew("\uF03E  Aseprite: hero.aseprite"));
  for (const char* layer : {"A", "B", "C", "Left", "Right"})
    EXPECT_TRUE(w.laid_out(std::string("inspector-aseprite-layer-") + layer + "-" + idx)) << layer;
  EXPECT_FALSE(w.laid_out("inspector-aseprite-layer-Arms-" + idx)) << "groups get no box";
  EXPECT_TRUE(w.drew("C (hidden in Aseprite)"));
  EXPECT_TRUE(w.laid_out("inspector-pivot-slice-" + idx));
  EXPECT_TRUE(w.laid_out("inspector-nine-slice-" + idx));
  EXPECT_FALSE(w.laid_out("inspector-Nine_Width-" + idx)) << "no 9-patch slice chosen";
  // Unticking B sends the toggle and stores the rest.
  w.clickRevealed("inspector-aseprite-layer-B-" + idx);
  EXPECT_EQ(w.s.project.scenes[0].nodes[size_t(w.hero)].asepriteLayers(), "A,Right");
  // A 9-patch slice chosen: its size fields appear.
  w.s.project.scenes[0].nodes[size_t(w.hero)].nineSliceMut() = "panel";
  w.select(w.hero);
  EXPECT_TRUE(w.laid_out("inspector-Nine_Width-" + idx));
  EXPECT_TRUE(w.laid_out("inspector-Nine_Height-" + idx));
  // A shape at the top level with the sprite as a sibling... has no parent
  // to search: no slice rows until it sits under the sprite.
  w.select(w.shape);
  EXPECT_FALSE(w.laid_out("inspector-slice-" + std::to_string(w.shape)));
  w.s.project.scenes[0].nodes[size_t(w.shape)].parent = w.hero;
  w.select(w.shape);
  EXPECT_TRUE(w.laid_out("inspector-slice-" + std::to_string(w.shape)));
  EXPECT_TRUE(w.drew_part("Follows Hero's Aseprite slice frame by frame"));
}

}  // namespace
