// Frame time of the Settings dialog's Editor and Toolchain tabs against its
// Appearance tab: the tool lookups on PATH and the sound-device list are
// kept between frames, so the two tabs cost about what the Appearance tab
// does (goal: at most 1.2 times its frame time). Also the Keyboard tab.
#include <chrono>
#include <cstdio>

#include "../bench_headless_ui.h"
#include "../bench_report.h"
#include "editor/settings_dialog/view/settings_dialog_view.h"
#include "editor/settings_dialog/update/settings_dialog.h"
#include "editor/settings_dialog/model/settings_tools.h"
#include "editor/store/state.h"
#include "orvel/core/temp_arena.h"
#include "orvel/widget/widget_store.h"

using namespace ambervane_editor;

// Draws four tabs of one open dialog through a shared state and widget store, so whatever one tab
// leaves there is present for the next. Each tab yields a mean frame time, and a running lookup
// counter is read before the first tab and after the last.
int main() {
  State s;
  s.project.name = "Bench";
  SettingsDialog_Open(s);
  bench_support::HeadlessUi ui;
  orvel::Widget_Store& store = ui.store;
  orvel::Ctx<Msg>& ctx = ui.ctx;

  auto time = [&](SettingsTab tab) {
    s.settingsDialog.tab = tab;
    auto frame = [&] {
      orvel::Frame_Input fi;
      orvel::widget_store_begin_frame(store, fi);
      (void)SettingsDialog_View(s, &ctx, DialogLayer_Topmost(s));
      // Messages and temporary memory are dropped after each build, so neither piles up over the
      // 1,001 frames of a tab and slows the later ones.
      ui.msgs.clear();
      orvel::temp_reset();
    };
    // One untimed frame first: work done only when a tab is first shown stays out of the mean,
    // though its lookups still count.
    frame();
    const int frames = 1000;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / frames;
  };
  // Read after the dialog is opened, so lookups made by opening it are not in the difference.
  int64_t lookupsBefore = SettingsTools_Lookups();
  double appearance = time(SettingsTab::Appearance);
  double editor = time(SettingsTab::Editor);
  double toolchain = time(SettingsTab::Toolchain);
  double keyboard = time(SettingsTab::Keyboard);
  int64_t lookups = SettingsTools_Lookups() - lookupsBefore;
  std::printf("settings dialog, Appearance tab: %.4f ms per frame (the peer)\n", appearance);
  std::printf("settings dialog, Editor tab: %.4f ms per frame (goal <= %.4f ms, 1.2 x Appearance's %.4f ms)\n", editor,
              1.2 * appearance, appearance);
  // The limit scales with the peer: at 0.1000 ms for Appearance, Editor may take 0.1200 ms.
  bench_support::RatioAtMost("settings dialog, Editor tab", editor, appearance, 4, " ms", 1.2, "Appearance tab");
  std::printf("settings dialog, Toolchain tab: %.4f ms per frame (goal <= %.4f ms, 1.2 x Appearance's %.4f ms)\n",
              toolchain, 1.2 * appearance, appearance);
  bench_support::RatioAtMost("settings dialog, Toolchain tab", toolchain, appearance, 4, " ms", 1.2, "Appearance tab");
  std::printf("settings dialog, Keyboard tab: %.4f ms per frame (peer: Appearance %.4f ms)\n", keyboard, appearance);
  // Four tabs of 1,000 timed frames plus the untimed one make 4 * 1001 = 4004.
  std::printf("tool and device lookups over %d frames: %lld (goal: 2, one each)\n", 4 * 1001,
              static_cast<long long>(lookups));
  // The match is exact, so 0 or 1 lookups miss the goal just as 3 do.
  bench_support::Result("tool and device lookups over 4004 frames", std::to_string(lookups), "2, one each", "",
                        lookups == 2);
  orvel::widget_store_destroy(store);
  return 0;
}
