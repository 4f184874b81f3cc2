// The Mixer tab: the fader law and its texts, the meter's ballistics, and
// the strips in the editor's window: a fader drag, a double click back to
// unity, the pan bar, mute, the add button, a refused rename, the strip's
// menu, and the name and mute shown first in a panel too short for a strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "editor/mixer/view/mixer_widgets.h"
#include "main_view_fixture.h"
#include "support/editor/undo_label.h"
#include "support/orvel/cpu_window.h"

using namespace main_view_test;

namespace {

constexpr int64_t kSecond = 1'000'000'000;

TEST(MixerWidgets, FaderLaw) {
  struct Case {
    const char* what;
    float position, gain;
  } cases[] = {
      {"bottom is silence", 0, 0},
      {"0.9 rounds to -0.6 dB", 0.9f, 0.93325f},
      {"0.91 is inside the unity detent", 0.91f, 1},
      {"0.5 rounds to -27.0 dB", 0.5f, 0.044668f},
      {"top is +6.0 dB", 1, 1.99526f},
  };
  for (const Case& c : cases) EXPECT_NEAR(Fader_PositionToGain(c.position), c.gain, 1e-4) << c.what;
  EXPECT_EQ(Fader_PositionToGain(0.91f), 1.0f) << "exactly unity";
  EXPECT_EQ(Fader_GainToPosition(0.001f), 0) << "0.001 or less sits at the bottom";
  EXPECT_NEAR(Fader_GainToPosition(1), 60 / kFaderRangeDb, 1e-6);
}

TEST(MixerWidgets, Texts) {
  struct Case {
    const char* what;
    std::string got, want;
  } cases[] = {
      {"silence", Mixer_VolumeText(0.001f), "-inf"}, {"unity", Mixer_VolumeText(1), "0.0 dB"},
      {"half", Mixer_VolumeText(0.5f), "-6.0 dB"},   {"double", Mixer_VolumeText(2), "+6.0 dB"},
      {"near centre", Mixer_PanText(0.004f), "C"},   {"right", Mixer_PanText(0.3f), "R30"},
      {"full left", Mixer_PanText(-1), "L100"},      {"NaN pan", Mixer_PanText(NAN), "C"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(MixerWidgets, MeterFallsHoldsAndClips) {
  MeterState m;
  m.lastTime = 0;
  const float burst[2] = {1, 0.5f}, silence[2] = {0, 0};
  int64_t t = kSecond;
  EXPECT_TRUE(Meter_Update(m, burst, t));
  EXPECT_FLOAT_EQ(m.shown[0], 0);
  EXPECT_NEAR(m.shown[1], -6.0206f, 1e-3);
  EXPECT_FALSE(Meter_ClipLit(m, t)) << "full scale is not above it";
  // A frame after a long pause falls at most 6 dB.
  t += 10 * kSecond;
  Meter_Update(m, silence, t);
  EXPECT_FLOAT_EQ(m.shown[0], -6);
  EXPECT_FLOAT_EQ(m.peak[0], -6) << "the hold is over: the mark rides with the bar";
  // 24 dB a second at 60 frames a second, until it passes -60 and turns off.
  int frames = 0;
  while (Meter_Update(m, silence, t += kSecond / 60) && frames < 1000) ++frames;
  EXPECT_EQ(m.shown[0], -100);
  EXPECT_NEAR(frames / 60.0, 54 / 24.0, 0.05) << "from -6 dB to -60 dB";
  // A peak holds 1.5 s.
  MeterState h;
  const float tone[2] = {0.5f, 0.5f}, low[2] = {0.01f, 0.01f};
  Meter_Update(h, tone, t);
  Meter_Update(h, low, t + kSecond);
  EXPECT_NEAR(h.peak[0], -6.0206f, 1e-3) << "held";
  Meter_Update(h, low, t + 2 * kSecond);
  EXPECT_EQ(h.peak[0], h.shown[0]) << "released after 1.5 s: it follows the bar";
  EXPECT_NEAR(h.shown[0], -6.0206f - 12, 1e-3) << "6 dB a frame at most";
  // A sample above full scale lights the clip light for 2 s.
  const float over[2] = {1.5f, 0};
  Meter_Update(h, over, t);
  EXPECT_TRUE(Meter_ClipLit(h, t + kSecond));
  EXPECT_FALSE(Meter_ClipLit(h, t + 2 * kSecond));
}

struct MixerWindow : Window {
  MixerWindow() {
    s.project.buses = Buses_FromData({});
    BusDef music;
    music.name = "Music";
    s.project.buses.push_back(music);
    s.layout.bottomHeight = 420;
    update(s, Msg_Make(Bottom_Tab_Changed{int64_t(BottomTab::Mixer)}));
    frame();
    frame();
  }
  void drag(orvel::Rect r, float fromY, float dy, bool shift = false) {
    input.mouse_pos[0] = r.x + r.w / 2;
    input.mouse_pos[1] = fromY;
    frame();
    input.modifiers = shift ? orvel::mod_bit(orvel::Modifier::Shift) : 0;
    input.mouse_pressed[0] = input.mouse_pressed_raw[0] = input.mouse_buttons[0] = true;
    input.mouse_click_count[0] = 1;
    frame();
    input.mouse_pressed[0] = input.mouse_pressed_raw[0] = false;
    input.mouse_pos[1] = fromY + dy;
    frame();
    input.mouse_buttons[0] = false;
    input.mouse_released[0] = true;
    frame();
    input.mouse_released[0] = false;
    input.modifiers = 0;
    frame();
  }
};

TEST(MixerWidgets, TheMeterScaleGoesBothWays) {
  const Meter_Scale s{10, 200};
  for (float db : {-60.0f, -30.0f, -12.0f, 0.0f, kFaderRangeDb - 60}) EXPECT_NEAR(s.dbAt(s.yOf(db)), db, 1e-3) << db;
  EXPECT_FLOAT_EQ(s.yOf(-100), 210) << "below the scale: its bottom";
  EXPECT_FLOAT_EQ(s.yOf(20), 10) << "above it: its top";
  EXPECT_FLOAT_EQ(s.dbAt(0), kFaderRangeDb - 60);
}

// The meter check reads the level the bars were painted at, not the level
// the meter holds: a meter whose level moved on since it was painted, or
// painted where a clip hides its bars, reads as the frame shows it.
TEST(MixerWidgets, TheMeterIsReadFromThePaintedBars) {
  test_support::View_Window<Msg> w(100, 300);
  const std::string key = "mixer-meter-42";
  auto paint = [&](const float* levels, float clipHeight) {
    w.step(
        [&] {
          orvel::View m = Mixer_Meter(&w.ctx, 42, levels, 200, nullptr);
          return clipHeight > 0 ? orvel::clip({100, clipHeight}, m) : m;
        },
        [](const Msg&) {});
  };
  float db = 0;
  EXPECT_FALSE(Meter_Painted(w.win.log, key, &db)) << "nothing painted yet";
  const float half[2] = {0.5f, 0.25f}, full[2] = {1, 1}, quiet[2] = {0, 0};
  paint(half, 0);
  ASSERT_TRUE(Meter_Painted(w.win.log, key, &db));
  EXPECT_NEAR(db, -6.02f, 0.05f) << "the louder bar";
  EXPECT_NEAR(levelMeter_Shown(w.win.store, key), db, 0.05f) << "painted as it holds";
  // The level moves on to full scale, but no frame paints it.
  Mixer_Meter(&w.ctx, 42, full, 200, nullptr);
  orvel::temp_reset();
  EXPECT_GT(levelMeter_Shown(w.win.store, key), -0.5f) << "what the meter holds";
  ASSERT_TRUE(Meter_Painted(w.win.log, key, &db));
  EXPECT_NEAR(db, -6.02f, 0.05f) << "what the frame shows";
  // Painted in a clip that shows only the clip light: the meter holds a
  // sounding level (it falls slowly), but no bar shows.
  paint(quiet, 6);
  EXPECT_GT(levelMeter_Shown(w.win.store, key), -50) << "the old answer: sounding";
  ASSERT_TRUE(Meter_Painted(w.win.log, key, &db)) << "its bars were painted, clipped away";
  EXPECT_EQ(db, -100) << "silent, as shown";
  EXPECT_FALSE(Meter_Painted(w.win.log, "mixer-meter-43", &db)) << "another meter";
}

// The meters are laid out after the panel's own build has returned: a meter
// still falling asks for the next frame from there, once a frame for every
// strip together. (Its flag once lived on the returned build's stack, so
// the request never came and the write landed in a dead frame; the address
// checker caught it in the editor.)
TEST(MixerPanel, AFallingMeterAsksForTheNextFrameOnce) {
  MixerWindow w;
  auto ticks = [&] {
    return std::count_if(w.sent.begin(), w.sent.end(), [](const Msg& m) { return m.tag == kTagOf<Preview_Tick>; });
  };
  w.sent.clear();
  w.frame();
  EXPECT_EQ(ticks(), 0) << "silent meters ask for nothing";
  const float loud[2] = {0.5f, 0.5f};
  for (int64_t bus : {0, 1}) Mixer_Meter(&w.ctx, bus, loud, 100, nullptr);
  orvel::temp_reset();
  w.sent.clear();
  w.frame();
  EXPECT_EQ(ticks(), 1) << "two meters fall: one request";
}

TEST(MixerPanel, StripsAndTheirControls) {
  MixerWindow w;
  orvel::Rect fader = w.rect_of("mixer-fader-1");
  ASSERT_GT(fader.h, 60) << "the strip of bus 1 is drawn";
  ASSERT_GT(w.rect_of("mixer-fader-0").h, 60) << "Master's strip is drawn";
  EXPECT_GT(w.rect_of("mixer-fader-0").x, fader.x) << "Master sits at the right";
  // The thumb sits at unity; a drag 40 pixels down lowers the volume.
  const float travel = fader.h - 16;
  const float thumbY = fader.y + (1 - Fader_GainToPosition(1)) * travel + 8;
  w.drag(fader, thumbY, 40);
  const float plain = w.s.project.buses[1].volume;
  EXPECT_LT(plain, 1);
  EXPECT_NEAR(plain, Fader_PositionToGain(Fader_GainToPosition(1) - 40 / travel), 0.02f);
  // A fine drag moves a tenth as far.
  w.drag(fader, fader.y + (1 - Fader_GainToPosition(plain)) * travel + 8, 40, true);
  EXPECT_LT(w.s.project.buses[1].volume, plain);
  EXPECT_GT(w.s.project.buses[1].volume, Fader_PositionToGain(Fader_GainToPosition(plain) - 40 / travel));
  ASSERT_FALSE(w.s.undoStack.empty());
  EXPECT_EQ(test_support::last_undo_label(w.s), "Change a bus's volume");
  // A double click goes back to unity.
  w.input.mouse_click_count[0] = 2;
  w.input.mouse_pos[0] = fader.x + fader.w / 2;
  w.input.mouse_pos[1] = fader.y + 20;
  w.input.mouse_pressed[0] = w.input.mouse_pressed_raw[0] = w.input.mouse_buttons[0] = true;
  w.frame();
  w.input.mouse_pressed[0] = w.input.mouse_pressed_raw[0] = w.input.mouse_buttons[0] = false;
  w.input.mouse_released[0] = true;
  w.frame();
  w.input.mouse_released[0] = false;
  EXPECT_EQ(w.s.project.buses[1].volume, 1);
  // The pan bar: a drag right by a quarter of its width pans right by half.
  orvel::Rect pan = w.rect_of("mixer-pan-1");
  ASSERT_GT(pan.w, 20);
  w.input.mouse_pos[0] = pan.x + pan.w / 2;
  w.input.mouse_pos[1] = pan.y + pan.h / 2;
  w.frame();
  w.input.mouse_pressed[0] = w.input.mouse_pressed_raw[0] = w.input.mouse_buttons[0] = true;
  w.input.mouse_click_count[0] = 1;
  w.frame();
  w.input.mouse_pressed[0] = w.input.mouse_pressed_raw[0] = false;
  w.input.mouse_pos[0] += pan.w / 4;
  w.frame();
  w.input.mouse_buttons[0] = false;
  w.input.mouse_released[0] = true;
  w.frame();
  w.input.mouse_released[0] = false;
  EXPECT_NEAR(w.s.project.buses[1].pan, 0.5f, 0.02f);
  // Mute, add, and the effects button.
  w.click(w.rect_of("mixer-mute-1"));
  EXPECT_TRUE(w.s.project.buses[1].mute);
  w.click(w.rect_of("mixer-add"));
  ASSERT_EQ(w.s.project.buses.size(), 3u);
  EXPECT_EQ(w.s.project.buses[2].name, "Bus");
  w.frame();
  EXPECT_GT(w.rect_of("mixer-fader-2").h, 60);
  w.click(w.rect_of("mixer-fx-2"));
  EXPECT_EQ(w.s.mixer.bus, 2);
}

// Whether the widget was laid out whole inside the area it is clipped to.
bool wholeInView(const Window& w, std::string_view key) {
  auto it = w.win.store.states.find(orvel::widget_id_from_text(key));
  if (it == w.win.store.states.end() || !(it->second.last_rect.w > 0)) return false;
  const orvel::Rect r = it->second.last_rect, c = it->second.clip_rect.w > 0 ? it->second.clip_rect : r;
  return r.x >= c.x - 0.5f && r.y >= c.y - 0.5f && r.x + r.w <= c.x + c.w + 0.5f && r.y + r.h <= c.y + c.h + 0.5f;
}

// A panel too short for a strip with its shortest fader (the default
// layout of a 1440 x 900 window among them) still shows every bus's name
// and mute button without scrolling; a tall one keeps the name and mute
// under the fader.
TEST(MixerPanel, NameAndMuteShowInAShortPanel) {
  struct Case {
    const char* what;
    float bottomHeight;  // 0: the default layout's
    bool nameBelowFader;
  } cases[] = {
      {"the default layout", 0, false},
      {"a panel just short of a strip", 250, false},
      {"a tall panel", 420, true},
  };
  for (const Case& c : cases) {
    Window w(1440, 900);
    w.s.project.buses = Buses_FromData({});
    BusDef music;
    music.name = "Music";
    w.s.project.buses.push_back(music);
    if (c.bottomHeight > 0) w.s.layout.bottomHeight = c.bottomHeight;
    update(w.s, Msg_Make(Bottom_Tab_Changed{int64_t(BottomTab::Mixer)}));
    w.frame();
    w.frame();
    for (const char* key : {"mixer-name-1", "mixer-mute-1", "mixer-mute-0", "mixer-fx-1"})
      EXPECT_TRUE(wholeInView(w, key)) << c.what << ": " << key << " at " << w.rect_of(key).y;
    EXPECT_EQ(w.rect_of("mixer-name-1").y > w.rect_of("mixer-fader-1").y, c.nameBelowFader) << c.what;
    EXPECT_GE(w.rect_of("mixer-fader-1").h, 60) << c.what << ": the fader keeps its shortest length";
  }
}

TEST(MixerPanel, RefusedRenameShowsItsProblem) {
  MixerWindow w;
  update(w.s, Msg_Make(Bus_Renamed{1, "master"}));
  w.frame();
  w.frame();
  EXPECT_EQ(w.s.project.buses[1].name, "Music");
  EXPECT_GT(w.rect_of("mixer-name-tip-1").w, 0) << "the problem's tooltip wraps the field";
  update(w.s, Msg_Make(Bus_Renamed{1, "Score"}));
  w.frame();
  w.frame();
  EXPECT_EQ(w.s.project.buses[1].name, "Score");
}

TEST(MixerPanel, RightClickOpensTheBusMenu) {
  MixerWindow w;
  orvel::Rect strip = w.rect_of("mixer-strip-1");
  ASSERT_GT(strip.w, 0);
  w.click(strip, orvel::Mouse_Button::Right);
  const auto* g = std::get_if<Ctx_Graph>(&w.s.contextMenu.target);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->graph, GraphKind::Mixer_Bus);
  EXPECT_EQ(g->item, 1);
}

TEST(MixerPanel, ManyBusesScrollAndAnAddedOneShows) {
  MixerWindow w;
  for (int i = 0; i < 20; ++i) update(w.s, Msg_Make(Bus_Added{}));
  w.frame();
  w.frame();
  w.frame();
  orvel::Rect row = w.rect_of("mixer-buses");
  orvel::Rect last = w.rect_of("mixer-strip-21");
  ASSERT_GT(row.w, 0);
  EXPECT_LE(last.x + last.w, row.x + row.w + 1) << "the row shows its end after an add";
  EXPECT_GT(w.rect_of("mixer-buses-bar").w, 0) << "the scroll bar shows";
  EXPECT_LT(w.rect_of("mixer-fader-1").h, w.rect_of("mixer-fader-0").h) << "strips shorten for the bar";
}

// With many buses at the default layout the faders sit under the fold: the
// vertical wheel over the strips scrolls the panel to them (it used to move
// the row sideways only, so the faders were out of the wheel's reach); the
// horizontal wheel still moves the row.
TEST(MixerPanel, TheWheelOverTheStripsReachesTheFadersOfAShortPanel) {
  Window w(1440, 900);
  w.s.project.buses = Buses_FromData({});
  update(w.s, Msg_Make(Bottom_Tab_Changed{int64_t(BottomTab::Mixer)}));
  for (int i = 0; i < 12; ++i) update(w.s, Msg_Make(Bus_Added{}));
  for (int i = 0; i < 3; ++i) w.frame();
  const std::string strip = "mixer-strip-12", fader = "mixer-fader-12";
  ASSERT_GT(w.rect_of(strip).w, 0);
  ASSERT_FALSE(wholeInView(w, fader)) << "the default layout's panel is too short for the fader";
  const orvel::Rect before = w.rect_of(fader);
  auto wheel = [&](float x, float y) {
    const orvel::Rect r = w.rect_of(strip);
    w.input.mouse_pos[0] = r.x + r.w / 2;
    w.input.mouse_pos[1] = r.y + 20;
    w.frame();
    w.input.scroll[0] = x;
    w.input.scroll[1] = y;
    w.frame();
    w.input.scroll[0] = w.input.scroll[1] = 0;
    w.frame();
    w.frame();
  };
  wheel(0, -10);  // down
  const orvel::Rect after = w.rect_of(fader);
  EXPECT_LT(after.y, before.y) << "the panel scrolled towards the faders";
  EXPECT_EQ(after.x, before.x) << "the row did not move sideways";
  EXPECT_TRUE(wholeInView(w, fader)) << "the fader is reached";
  wheel(-3, 0);  // sideways, towards the start
  EXPECT_GT(w.rect_of(fader).x, after.x) << "the horizontal wheel moves the row";
}

}  // namespace
