// The inspector of a Sprite and of a Label rendered offscreen on the real
// pipeline: the panel paints ink in its label column and its controls. The
// renders are written as PPM files into the test's working folder (or into
// AMBERVANE_SHOT_DIR) to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "editor/inspector_view/inspector_panel.h"
#include "orvel/core/temp_arena.h"
#include "orvel/paint/paint.h"
#include "orvel/render/offscreen.h"
#include "orvel/render/renderer.h"
#include "orvel/text/text.h"
#include "orvel/widget/widget_store.h"
#include "support/editor/core_fixture.h"
#include "support/orvel/frame.h"
#include "support/orvel/offscreen_pixels.h"
#include "support/vulkan.h"

namespace {

using namespace ambervane_editor;

class InspectorShot : public ::testing::Test {
 protected:
  orvel::Renderer r;
  orvel::Text text;
  orvel::Widget_Store store;
  orvel::Theme theme = test_support::test_theme();
  orvel::Labels labels;
  void SetUp() override {
    orvel::Renderer_Options o;
    AMBERVANE_NEED_VULKAN();
    ASSERT_TRUE(orvel::renderer_init_headless(&r, o)) << "a Vulkan device is there but none could be made";
    ASSERT_TRUE(orvel::text_system_init(&r, &text));
    orvel::widget_store_init(store);
    orvel::apply_label_defaults(labels);
  }
  void TearDown() override {
    if (r.device) orvel::renderer_destroy(&r);
    orvel::text_free_cpu(text);
    orvel::temp_reset();
  }
  orvel::Offscreen_Pixels shot(ambervane::SceneNodeKind kind, const char* name) {
    State s = core_test::makeState(1);
    NodeDef& n = s.project.scenes[0].nodes.mut()[0];
    n.kind = kind;
    n.name = name;
    n.position = {120, -48.5f};
    n.scale = {1.5f, 1.5f};
    n.layer = 2;
    s.primaryNode = 0;
    orvel::Ctx<Msg> ctx;
    ctx.theme = &theme;
    ctx.labels = &labels;
    ctx.widgets = &store;
    ctx.renderer = &r;
    const uint32_t w = 340, h = 560;
    orvel::Offscreen_Pixels out;
    for (int pass = 0; pass < 2; ++pass) {  // the second pass has last frame's rectangles
      orvel::Frame_Input fi;
      orvel::widget_store_begin_frame(store, fi);
      // The panel's scroll area fills what the column gives it.
      orvel::View v = orvel::col({orvel::flex(inspectorView(&ctx, s, float(w)))}, 0, 0, 0, 0, orvel::Main_Align::Start,
                                 orvel::Cross_Align::Stretch, theme.bg);
      orvel::offscreen_begin(&r, w, h, 1024);
      orvel::paint_bind_store(r.cur, &store);
      orvel::render_view(&r, &v, {0, 0, float(w), float(h)});
      out = {};
      orvel::offscreen_render(&r, &out);
      orvel::paint_bind_store(r.cur, nullptr);
      orvel::temp_reset();
    }
    // Kept beside the test's other output (or where AMBERVANE_SHOT_DIR says)
    // to be looked at.
    {
      const char* dir = std::getenv("AMBERVANE_SHOT_DIR");
      std::ofstream f(std::string(dir ? dir : ".") + "/inspector-" + name + ".ppm", std::ios::binary);
      f << "P6\n" << out.width << " " << out.height << "\n255\n";
      for (size_t i = 0; i + 3 < out.px.size(); i += 4) f << out.px[i + 2] << out.px[i + 1] << out.px[i];
    }
    return out;
  }
  // Pixels in a column band that differ from the background.
  static int ink(const orvel::Offscreen_Pixels& p, uint32_t x0, uint32_t x1) {
    test_support::Pixels_View band = test_support::pixels_of(p).part(int(x0), 0, int(x1 - x0), int(p.height));
    return test_support::count_pixels(band, [](test_support::Rgba c) { return c.r > 120 || c.g > 120 || c.b > 120; });
  }
};

TEST_F(InspectorShot, SpriteAndLabelPaintLabelsAndControls) {
  for (auto [kind, name] :
       {std::pair{ambervane::SceneNodeKind::Sprite, "Sprite"}, std::pair{ambervane::SceneNodeKind::Label, "Label"}}) {
    orvel::Offscreen_Pixels p = shot(kind, name);
    ASSERT_GT(p.width, 0u) << name;
    EXPECT_GT(ink(p, 12, 94), 200) << name << ": the label column shows its texts";
    EXPECT_GT(ink(p, 110, 330), 200) << name << ": the controls show their values";
  }
}

}  // namespace
