// The kind sections' updates on the primary node: UI settings and button
// actions, light, line, camera tool and navigation clamps, particle axes
// and refused numbers, ramp stop moves, and the bounded collision trace.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "editor/inspector_view/particle_ramp.h"
#include "editor/inspector/particle_edit.h"
#include "editor/kind_edit/trace_edit.h"
#include "editor/kind_edit/ui_edit.h"
#include "support/editor/core_fixture.h"

namespace {

using namespace core_test;

// Each field has its own floor: width stops at 0, while padding and spacing may go down to -1, so
// -0.5 is an ordinary value for spacing. The progress value has no limits except that it must be a
// finite number that fits a float.
TEST(KindEdit, UISettingsClampAndRefuse) {
  struct Case {
    const char* what;
    UIField field;
    double value;
    float want;  // the stored number afterwards
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"negative width stores 0", UIField::Width, -5, 0},
      {"padding below -1 is the theme's", UIField::Padding, -3, -1},
      {"spacing above -1 stays", UIField::Spacing, -0.5, -0.5f},
      {"progress value unclamped", UIField::Value, 1e6, 1e6f},
      {"NaN keeps the old value", UIField::Value, nan, 0},
      {"past the float range keeps the old value", UIField::Value, 1e300, 0},
  };
  for (const Case& c : cases) {
    State s = withPrimaryKind(K::ProgressBar);
    send(s, UI_Setting_Changed{c.field, c.value, "", false});
    const ambervane::UISettings& u = firstNode(s).ui();
    // The last branch reads `value` for whatever field isn't named above it, so a case for a
    // further field needs its own branch here.
    float got = c.field == UIField::Width     ? u.size.x
                : c.field == UIField::Padding ? u.padding
                : c.field == UIField::Spacing ? u.spacing
                                              : u.value;
    EXPECT_EQ(got, c.want) << c.what;
  }
}

TEST(KindEdit, ButtonActionLabelsRoundTrip) {
  struct Case {
    const char* what;
    const char* label;
    const char* stored;
  };
  const Case cases[] = {
      {"go to a scene", "Go to Level", "scene:Level"},
      {"open over", "Open Pause over this", "push:Pause"},
      {"quit", "Quit the game", "quit"},
      {"nothing", "(none: scripts listen to onPressed)", ""},
      {"prefix and suffix sharing their space stay text", "Open over this", "Open over this"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(uiActionFromChoice(c.label), c.stored) << c.what;
    // Text stored just as it was typed is skipped here; the way back to a label is checked for the
    // recognised actions only.
    if (std::string(c.stored) != c.label) { EXPECT_EQ(UI_ActionLabel(c.stored), c.label) << c.what; }
  }
}

TEST(KindEdit, LightLineCameraNavClamps) {
  State light = withPrimaryKind(K::Light2D);
  send(light, Light_Setting_Changed{LightField::Angle, 400, "", false});
  EXPECT_EQ(firstNode(light).light().angle, 359) << "cone above 359";
  send(light, Light_Setting_Changed{LightField::Energy, std::numeric_limits<float>::quiet_NaN(), "", false});
  EXPECT_EQ(firstNode(light).light().energy, 1) << "NaN energy keeps the old value";
  State occluder = withPrimaryKind(K::LightOccluder);
  send(occluder, Light_Setting_Changed{LightField::Energy, 3, "", false});
  EXPECT_EQ(firstNode(occluder).light().energy, 1) << "an occluder takes no light settings";

  State line = withPrimaryKind(K::Line2D);
  send(line, Line_Setting_Changed{LineField::Width, 2.25f, "", false});
  // 2.25 is exact in binary and so a true tie between 2.2 and 2.3.
  EXPECT_FLOAT_EQ(firstNode(line).line().width, 2.3f) << "width rounds to 0.1 away from zero";
  send(line, Line_Setting_Changed{LineField::End_Opacity, 0.5f, "", false});
  // 0.5 * 255 is 127.5, which rounds up; cutting off the fraction would store 127.
  EXPECT_EQ(firstNode(line).line().endColor.a, 128) << "opacity 0.5 is alpha 128";

  State cam = withPrimaryKind(K::CameraView);
  send(cam, Camera_Tool_Changed{CameraToolField::Factor_X, 3, false, ""});
  EXPECT_EQ(firstNode(cam).cameraTools().factor.x, 2) << "factor above 2";
  send(cam, Camera_Tool_Changed{CameraToolField::Zoom, 0, false, ""});
  EXPECT_FLOAT_EQ(firstNode(cam).cameraTools().zoom, 0.01f) << "zoom at least 0.01";
  // The list's placeholder arrives as ordinary text and must not be stored as the name of a
  // camera.
  send(cam, Camera_Tool_Changed{CameraToolField::Camera, 0, false, "(choose a Camera)"});
  EXPECT_EQ(firstNode(cam).viewCamera(), "") << "the placeholder empties the camera";

  // Unlike the light settings, which the occluder above ignores, navigation settings are taken by
  // a plain Sprite.
  State nav = withPrimaryKind(K::Sprite);
  send(nav, Nav_Setting_Changed{NavField::Cell_Size, 0.2, false});
  EXPECT_EQ(firstNode(nav).nav().cellSize, 1) << "cell size at least 1, whatever the kind";
}

// Linked axes keep their ratio: 5 to 10 is a factor of 2, so the other 5 becomes 10 as well. From
// 0 there is no factor, so the difference is added instead: 0 to 2 is +2, and 5 becomes 7.
TEST(KindEdit, ParticleAxesAndRefusedNumbers) {
  EXPECT_EQ(Particle_AxisText(5, 5, 0, 10, true), "10,10") << "linked scales in proportion";
  EXPECT_EQ(Particle_AxisText(0, 5, 0, 2, true), "2,7") << "linked with a 0 moves additively";
  EXPECT_EQ(Particle_AxisText(5, 5, 0, 10, false), "10,5") << "unlinked keeps the other axis";
  // One bad number spoils the whole text, as in "1,NaN", and a number too large for a float counts
  // as bad.
  for (const char* bad : {"nan", "inf", "1e300", "-inf,0", "1,NaN"}) EXPECT_FALSE(Particle_NumbersFit(bad)) << bad;
  State s = withPrimaryKind(K::ParticleEmitter);
  send(s, Particle_Field_Changed{"lifetime", "nan"});
  EXPECT_EQ(firstNode(s).particles().lifetime, 2) << "NaN never reaches the record";
  EXPECT_NE(lastLog(s).find("keeps its value"), std::string::npos);
  // A good value after the refused one shows that the refusal left the field usable.
  send(s, Particle_Field_Changed{"lifetime", "1.5"});
  EXPECT_EQ(firstNode(s).particles().lifetime, 1.5f);
}

// The stops stay sorted by position, so a dragged stop can change its index. The caller gets the
// new index back and has to use it, or the selection would jump to the stop that was passed.
TEST(KindEdit, RampStopMovesKeepTheirSelection) {
  ambervane::ColorRamp r = ambervane::ColorRamp_Default();
  int index = -1;
  ambervane::ColorRamp moved = ColorRamp_MoveStop(r, 2, 0.3f, &index);
  EXPECT_EQ(index, 1) << "the stop at 1 dragged to 0.3 passes the one at 0.5";
  EXPECT_FLOAT_EQ(moved.stops[1].position, 0.3f);
  ambervane::ColorRamp two = r;
  // Removal works on the ramp in place and reports whether it happened. The first call leaves two
  // stops, so the second is refused.
  EXPECT_TRUE(ColorRamp_RemoveStop(two, 2));
  EXPECT_FALSE(ColorRamp_RemoveStop(two, 0)) << "a ramp keeps two stops";
}

TEST(KindEdit, NoisyTraceIsBounded) {
  // A 512 x 512 picture of random alpha traced at detail 0: the outlines are
  // traced again at a coarser detail until they fit the corner limit.
  const int64_t w = 512, h = 512;
  std::vector<uint8_t> rgba(size_t(w * h * 4), 255);
  std::mt19937 rng(7);
  // Only each pixel's fourth byte, its alpha, is overwritten. The seed is fixed and the bits come
  // straight from mt19937, whose sequence the C++ standard defines, so the picture is the same on
  // every platform.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = (rng() & 1) ? 255 : 0;
  float used = 0;
  // `used` returns the detail that was finally traced with; anything above the 0 asked for means
  // the tracer had to go coarser.
  std::vector<ambervane::Polygon> pieces = Trace_ImagePieces(rgba, w, h, 128, 0, &used);
  EXPECT_GT(used, 0) << "the detail was raised";
  // Each piece must have at least three corners to enclose an area and at most eight.
  for (const ambervane::Polygon& p : pieces) {
    EXPECT_GE(p.size(), 3u);
    EXPECT_LE(p.size(), 8u);
  }
}

// The opposite of the noisy picture: a simple outline fits at once, so the detail comes back as
// the 1.5 passed in, and a convex square needs no cutting.
TEST(KindEdit, OpaqueSquareTracesToOnePiece) {
  std::vector<uint8_t> rgba(4 * 4 * 4, 255);
  float used = 0;
  std::vector<ambervane::Polygon> pieces = Trace_ImagePieces(rgba, 4, 4, 128, 1.5f, &used);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].size(), 4u);
  EXPECT_EQ(used, 1.5f);
}

}  // namespace

namespace {

// Runs one touch setting on a fresh control of `kind` whose actions text
// is `actions`, and reads back `field` as text.
std::string touchAfter(K kind, const char* actions, const Touch_Setting_Changed& m) {
  State s = withPrimaryKind(kind);
  // Written straight into the project and not sent as a message, so a text such as "jump,,fire"
  // reaches the handler exactly as given.
  s.project.scenes[0].nodes.mut()[0].touchActionsMut() = actions;
  send(s, m);
  const NodeDef& n = firstNode(s);
  const ambervane::TouchControlSettings& t = n.touch();
  char buf[64];
  // Fields that are text or a flag return at once, and the numeric ones fill `buf` for the return
  // at the end. `buf` starts unset, so a new field needs a case that does one or the other. %g
  // drops trailing zeros, which is why the table can say "4" and "0.33".
  switch (m.field) {
    case TouchField::Action: return n.touchActions();
    case TouchField::Radius: std::snprintf(buf, sizeof buf, "%g", double(t.radius)); break;
    case TouchField::Deadzone: std::snprintf(buf, sizeof buf, "%g", double(t.deadzone)); break;
    case TouchField::Zone_Width: std::snprintf(buf, sizeof buf, "%g", double(t.zone.x)); break;
    case TouchField::Zone_Height: std::snprintf(buf, sizeof buf, "%g", double(t.zone.y)); break;
    case TouchField::Opacity: std::snprintf(buf, sizeof buf, "%g", double(t.opacity)); break;
    case TouchField::Floating: return t.floating ? "true" : "false";
    case TouchField::Mouse: return t.mouse ? "true" : "false";
    case TouchField::Visibility: return std::string(ambervane::Enum_Name(t.visibility));
    case TouchField::Color:
      std::snprintf(buf, sizeof buf, "%d %d %d %d", t.color.r, t.color.g, t.color.b, t.color.a);
      break;
  }
  return buf;
}

}  // namespace

// Numbers are rounded and kept in range: radius in whole units from 4 to 1000, deadzone and
// opacity to two decimals, with 0.95 as the deadzone's top. Numbers that aren't finite, unknown
// names and colours that don't parse leave the old value.
TEST(KindEdit, TouchSettingsRoundAndClamp) {
  using F = TouchField;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // A message holds the field, a number, a text, a flag and a slot, in that order, and each case
  // fills in what its field reads. Where nothing should change, `want` is the fresh control's
  // default, such as radius 64, or the actions text it began with.
  struct Case {
    const char* what;
    K kind;
    const char* actions;
    Touch_Setting_Changed msg;
    const char* want;
  } cases[] = {
      {"radius 2 stores 4", K::VirtualJoystick, "", {F::Radius, 2}, "4"},
      {"radius 2.5 rounds to 3, then 4", K::VirtualJoystick, "", {F::Radius, 2.5f}, "4"},
      {"radius 999.5 stores 1000", K::TouchButton, "", {F::Radius, 999.5f}, "1000"},
      {"radius 5000 stores 1000", K::TouchButton, "", {F::Radius, 5000}, "1000"},
      {"a radius that is not a number keeps the old one", K::VirtualJoystick, "", {F::Radius, nan}, "64"},
      {"an infinite zone keeps the old one", K::VirtualJoystick, "", {F::Zone_Width, inf}, "0"},
      {"deadzone 0.333 stores 0.33", K::VirtualJoystick, "", {F::Deadzone, 0.333f}, "0.33"},
      {"deadzone 0.995 stores 0.95", K::VirtualJoystick, "", {F::Deadzone, 0.995f}, "0.95"},
      {"opacity 0.006 stores 0.01", K::VirtualJoystick, "", {F::Opacity, 0.006f}, "0.01"},
      {"opacity -1 stores 0", K::VirtualJoystick, "", {F::Opacity, -1}, "0"},
      {"zone width 10.5 stores 11", K::VirtualJoystick, "", {F::Zone_Width, 10.5f}, "11"},
      {"zone height -10 stores 0", K::VirtualJoystick, "", {F::Zone_Height, -10}, "0"},
      {"choosing (none) in the up slot drops the trailing empties",
       K::VirtualJoystick,
       "jump,,fire",
       {F::Action, 0, "(none)", false, 2},
       "jump"},
      {"Dash in the down slot of an empty text", K::VirtualJoystick, "", {F::Action, 0, "Dash", false, 3}, ",,,Dash"},
      {"a slot past 3 changes nothing", K::VirtualJoystick, "jump", {F::Action, 0, "Dash", false, 4}, "jump"},
      {"a negative slot changes nothing", K::TouchButton, "jump", {F::Action, 0, "Dash", false, -1}, "jump"},
      {"a visibility by name", K::TouchButton, "", {F::Visibility, 0, "Never"}, "Never"},
      {"an unknown visibility changes nothing", K::TouchButton, "", {F::Visibility, 0, "Sometimes"}, "Touch_Screens"},
      {"a picked colour is opaque", K::TouchButton, "", {F::Color, 0, "#1E90FF"}, "30 144 255 255"},
      {"a colour that doesn't parse changes nothing", K::TouchButton, "", {F::Color, 0, "#zz"}, "255 255 255 255"},
      {"floating on", K::VirtualJoystick, "", {F::Floating, 0, "", true}, "true"},
      {"mouse off", K::TouchButton, "", {F::Mouse, 0, "", false}, "false"},
      {"a panel takes no touch settings", K::Panel, "", {F::Radius, 100}, "64"},
  };
  for (const Case& c : cases) EXPECT_EQ(touchAfter(c.kind, c.actions, c.msg), c.want) << c.what;
}

// A panel has no touch control, yet the message must count as handled: the node keeps its radius
// and the log stays quiet.
TEST(KindEdit, TouchSettingIsTakenWithoutAControl) {
  State s = withPrimaryKind(K::Panel);
  size_t before = s.log.size();
  send(s, Touch_Setting_Changed{TouchField::Radius, 100});
  EXPECT_EQ(s.log.size(), before) << "taken by its handler: no 'not built' line";
  EXPECT_EQ(firstNode(s).touch().radius, 64);
}
