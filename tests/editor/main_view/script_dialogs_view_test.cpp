// The Listen dialog's view without a GPU: with many candidates their list
// scrolls within the window, so the dialog and its Cancel button fit.
#include <gtest/gtest.h>

#include <string>

#include "editor/main_view/script_dialogs_view.h"
#include "orvel/core/temp_arena.h"
#include "orvel/core/view.h"
#include "orvel/render/renderer.h"
#include "orvel/widget/widget_store.h"
#include "support/editor/core_fixture.h"
#include "support/editor/editor_frame.h"
#include "support/orvel/view_find.h"

namespace {

using namespace core_test;

// Each case builds the dialog's view inside one editor frame, with a hand-filled Window_Target as
// the renderer's current window; its fb_size is where the case's window height comes in.
TEST(ListenerDialog, ManyCandidatesScrollWithinTheWindow) {
  struct Case {
    const char* what;
    int scripted;
    int windowHeight;
    float maxList;  // the list's height at most
  } cases[] = {
      {"60 candidates in a window 900 high: the 520 cap", 60, 900, 520},
      {"60 candidates in a window 600 high: the window less the dialog's rest", 60, 600, 300},
      {"two candidates: as high as they are", 2, 900, 100},
  };
  for (const Case& c : cases) {
    orvel::Renderer renderer;
    orvel::Window_Target window;
    window.fb_size[0] = 1440, window.fb_size[1] = c.windowHeight;
    renderer.cur = &window;
    State s = makeState(1);
    SceneDef& scene = s.project.scenes[0];
    for (int i = 0; i < c.scripted; ++i) {
      // Top-level nodes are appended only until index i exists, so the nodes makeState already put
      // in the scene count as candidates too and exactly c.scripted nodes get the script.
      if (i >= int(scene.nodes.size())) Scene_InsertNode(scene, "n" + std::to_string(i), K::Node2D, -1);
      scene.nodes.mut()[size_t(i)].scriptMut() = "Hero";
    }
    s.listenerDialog = ListenerDialog{true, 0, "onEnter"};
    test_support::Editor_Frame f;
    f.ctx.renderer = &renderer;
    f.begin();
    orvel::View v = Listener_DialogView(s, &f.ctx);
    const orvel::View_Scroll* list = test_support::find_scroll(v, orvel::widget_id_from_text("listener-targets"));
    // ASSERT, since the list is read through this pointer on the next lines.
    ASSERT_NE(list, nullptr) << c.what << ": the candidates are a scrolled list";
    EXPECT_GT(list->size.y, 0) << c.what;
    // Only an upper bound. With two candidates it is 100, far under the 520 cap, so a list that
    // took the cap whatever its content would fail here.
    EXPECT_LE(list->size.y, c.maxList) << c.what;
    f.end();
  }
}

}  // namespace
