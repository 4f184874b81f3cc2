// project.xml read into ProjectData: defaults, forced ranges and the lists.
#include <gtest/gtest.h>

#include <functional>

#include "engine/formats/project_reader.h"

using namespace ambervane;

namespace {
// Parses text that must be accepted. The check is an EXPECT because gtest's ASSERT macros can't be
// used in a function that returns a value; after a failure the record is returned all the same,
// and the text is in the message.
ProjectData Read(const std::string& text) {
  ProjectData p;
  EXPECT_EQ(ParseProject(text, p), ProjectError::None) << text;
  return p;
}
}  // namespace

// Pins the value each setting has when project.xml says nothing about it. Projects that leave an
// attribute out depend on these numbers, so a change here changes how they behave.
TEST(ProjectReader, EmptyProjectElementHasTheDefaults) {
  ProjectData p = Read("<project/>");
  EXPECT_EQ(p.name, "");
  EXPECT_EQ(p.gameSize, (Vec2{1280, 720}));
  EXPECT_EQ(p.scaleMode, ScaleMode::Letterbox);
  EXPECT_EQ(p.renderer, RenderBackend::Auto);
  EXPECT_EQ(p.background, kOpaqueBlack);
  EXPECT_TRUE(p.window.vsync);
  EXPECT_FALSE(p.window.fullscreen);
  EXPECT_TRUE(p.physics.smoothing);
  EXPECT_EQ(p.physics.pixelsPerMeter, 100);
  EXPECT_EQ(p.physics.gravity, (Vec2{0, 980}));
  EXPECT_EQ(p.audioOutput.frequency, 48000);
  EXPECT_EQ(p.audioOutput.channels, 2);
  EXPECT_EQ(p.transition, (Transition{TransitionKind::None, 0.5f, kOpaqueBlack}));
  EXPECT_EQ(p.grid.size[0], 32);
  EXPECT_EQ(p.grid.size[1], 32);
  EXPECT_EQ(p.grid.majorEvery, 4);
  EXPECT_EQ(p.grid.opacity, 60);
  EXPECT_EQ(p.grid.majorOpacity, 90);
  EXPECT_EQ(p.players, (PlayerSettings{4, true, ""}));
  // No list gets a made-up entry: even the buses are empty, and the name "Master" appears as a
  // default only once a bus element exists.
  EXPECT_TRUE(p.scenes.empty() && p.assets.empty() && p.actions.empty() && p.buses.empty() && p.globals.empty());
}

TEST(ProjectReader, ValuesAreForcedIntoTheirRanges) {
  // Pairs a small project with a function that checks the one value it is about. Most numbers here
  // move to the nearest end of their range, such as 12 channels to 8 or a grid width of 1 to 2;
  // bus values behave differently, as noted among the rows.
  struct Row {
    const char* text;
    std::function<void(const ProjectData&)> check;
  } rows[] = {
      {"<project audioChannels=\"12\"/>", [](const ProjectData& p) { EXPECT_EQ(p.audioOutput.channels, 8); }},
      {"<project audioFrequency=\"-5\"/>", [](const ProjectData& p) { EXPECT_EQ(p.audioOutput.frequency, 0); }},
      {"<project pixelsPerMeter=\"0\"/>", [](const ProjectData& p) { EXPECT_EQ(p.physics.pixelsPerMeter, 1); }},
      {"<project><action deadzone=\"2\"/></project>",
       [](const ProjectData& p) { EXPECT_EQ(p.actions[0].deadzone, 0.99f); }},
      {"<project><grid width=\"1\"/></project>", [](const ProjectData& p) { EXPECT_EQ(p.grid.size[0], 2); }},
      {"<project><players max=\"0\"/></project>", [](const ProjectData& p) { EXPECT_EQ(p.players.maxPlayers, 1); }},
      // A bus value outside its range takes the default, as unreadable text
      // does, so the editor keeps the file's text instead of writing a
      // clamped number over it (and the game plays what the editor shows).
      {"<project><bus pan=\"-3\"/></project>",
       [](const ProjectData& p) {
         // Clamping would have given -1; the default of 0 shows that the value was refused
         // instead. The bus has no name attribute and so is called "Master".
         EXPECT_EQ(p.buses[0].pan, 0);
         EXPECT_EQ(p.buses[0].name, "Master");
       }},
      {"<project><bus pan=\"nan\"/></project>", [](const ProjectData& p) { EXPECT_EQ(p.buses[0].pan, 0); }},
      {"<project><bus pan=\"1\" volume=\"2\"/></project>",
       [](const ProjectData& p) {
         // The ends of the ranges belong to them: a pan of 1 and a volume of 2 are taken as
         // written.
         EXPECT_EQ(p.buses[0].pan, 1);
         EXPECT_EQ(p.buses[0].volume, 2);
       }},
      {"<project><bus volume=\"200\"/></project>", [](const ProjectData& p) { EXPECT_EQ(p.buses[0].volume, 1); }},
      {"<project><bus volume=\"-3\"/></project>", [](const ProjectData& p) { EXPECT_EQ(p.buses[0].volume, 1); }},
      {"<project><bus volume=\"1e30\" pan=\"-inf\"/></project>",
       [](const ProjectData& p) {
         // 1e30 is a finite number far out of range and -inf is not finite; both lead to the
         // default.
         EXPECT_EQ(p.buses[0].volume, 1);
         EXPECT_EQ(p.buses[0].pan, 0);
       }},
      {"<project transitionTime=\"-1\"/>", [](const ProjectData& p) { EXPECT_EQ(p.transition.duration, 0); }},
      {"<project physicsSmoothing=\"no\"/>", [](const ProjectData& p) { EXPECT_FALSE(p.physics.smoothing); }},
      {"<project steamAppId=\"-3\"/>", [](const ProjectData& p) { EXPECT_EQ(p.steam.appId, 0u); }},
      {"<project steamAppId=\"0x1_0000_0000\"/>", [](const ProjectData& p) { EXPECT_EQ(p.steam.appId, UINT32_MAX); }},
      {"<project><grid width=\"64\"/><grid height=\"8\"/></project>",
       [](const ProjectData& p) {
         // The second grid element replaces the first whole and is not merged with it: it sets no
         // width, so the width is back at the default 32 and not 64.
         EXPECT_EQ(p.grid.size[0], 32);
         EXPECT_EQ(p.grid.size[1], 8);
       }},  // last one counts
      {"<project><scene name=\"Title\"/><scene name=\"Level1\"/></project>",
       [](const ProjectData& p) { EXPECT_EQ(p.startScene, "Title"); }},
      {"<project/>", [](const ProjectData& p) { EXPECT_EQ(p.startScene, ""); }},
      {"<project><bus name=\"Master\"/><bus name=\"Master\"/></project>",
       [](const ProjectData& p) { EXPECT_EQ(p.buses.size(), 2u); }},
      {"<project><global/></project>",
       [](const ProjectData& p) {
         // A global without a name is kept, so the file's entry isn't lost.
         ASSERT_EQ(p.globals.size(), 1u);
         EXPECT_EQ(p.globals[0].name, "");
       }},
      {"<project><bus><effect kind=\"Chorus\"/></bus></project>",
       [](const ProjectData& p) { EXPECT_EQ(p.buses[0].effects[0].kind, AudioEffectKind::LowPass); }},
      {"<project><action><axis axis=\"LeftX\" direction=\"-0.5\"/><axis axis=\"LeftX\" direction=\"0\"/><axis "
       "axis=\"LeftX\"/></action></project>",
       [](const ProjectData& p) {
         // The direction is reduced to its sign, -1 or 1: -0.5 gives -1, while 0 and a missing
         // attribute both give 1, so a binding always has a direction.
         ASSERT_EQ(p.actions[0].bindings.size(), 3u);
         EXPECT_EQ(std::get<GamepadAxisBinding>(p.actions[0].bindings[0]).direction, -1);
         EXPECT_EQ(std::get<GamepadAxisBinding>(p.actions[0].bindings[1]).direction, 1);
         EXPECT_EQ(std::get<GamepadAxisBinding>(p.actions[0].bindings[2]).direction, 1);
       }},
      {"<project><action><key key=\"Unknown\"/><mouse button=\"Thumb\"/><key key=\"A\"/><gamepad button=\"Touchpad\" "
       "device=\"x\"/></action></project>",
       [](const ProjectData& p) {
         // The key named "Unknown" and the mouse button "Thumb" name nothing usable, so those two
         // bindings are skipped and the others close up. The gamepad's unreadable device gives -1
         // but doesn't cost the binding itself.
         ASSERT_EQ(p.actions[0].bindings.size(), 2u);
         EXPECT_EQ(std::get<KeyBinding>(p.actions[0].bindings[0]).key, Key::A);
         EXPECT_EQ(std::get<GamepadButtonBinding>(p.actions[0].bindings[1]),
                   (GamepadButtonBinding{GamepadButton::Touchpad, -1}));
       }},
  };
  // The trace carries the row's text, since a failure inside a check function would otherwise
  // point only at the lambda.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    r.check(Read(r.text));
  }
  // Twelve empty effects on one bus are all kept, so the reader sets no limit of twelve or fewer.
  std::string twelve = "<project><bus>";
  for (int i = 0; i < 12; i++) twelve += "<effect/>";
  EXPECT_EQ(Read(twelve + "</bus></project>").buses[0].effects.size(), 12u);
}

TEST(ProjectReader, ErrorsGiveAnEmptyRecord) {
  struct Row {
    const char* text;
    ProjectError want;
  } rows[] = {{"", ProjectError::Invalid_XML},
              {"hello", ProjectError::Invalid_XML},
              {"<scene/>", ProjectError::Wrong_Root},
              {"<project formatVersion=\"99\"/>", ProjectError::Unsupported_Version}};
  // Each row starts from a record that already holds a name, which shows that a failed parse
  // clears old contents and doesn't just leave the record untouched.
  for (const Row& r : rows) {
    ProjectData p;
    p.name = "stale";
    EXPECT_EQ(ParseProject(r.text, p), r.want) << r.text;
    EXPECT_EQ(p, ProjectData{}) << r.text;
  }
  ProjectData p = Read("<project name=\"x\"><scene name=\"a\"/></project>");
  // Destroying puts the record back to its defaults, and doing it again on such a record changes
  // nothing.
  ProjectData_Destroy(p);
  EXPECT_EQ(p, ProjectData{});
  ProjectData_Destroy(p);
  EXPECT_EQ(p, ProjectData{});
}

// Each value of project.xml whose text the reader can't use is named, with
// the element it is on when that is not the root; the record holds the
// defaults as before.
TEST(ProjectReader, NamesTheValuesItRefuses) {
  struct Row {
    const char* what;
    const char* text;
    // The complete list of descriptions in the order the reader reports them, which is not always
    // the order in the text: in the "root values" row transitionTime is written before fullscreen
    // but reported after it.
    std::vector<std::string> refused;
  } rows[] = {
      {"values it takes", "<project width=\"1920\" scaleMode=\"Stretch\" background=\"#123456\" vsync=\"0\"/>", {}},
      {"root values",
       "<project width=\"1920x\" height=\"1080\" scaleMode=\"Stretchy\" background=\"#12345\" transitionTime=\"abc\" "
       "fullscreen=\"yes\"/>",
       {"width \"1920x\" isn't a number", "scaleMode \"Stretchy\" isn't one of its names",
        "background \"#12345\" isn't a colour", "fullscreen \"yes\" isn't true or false",
        "transitionTime \"abc\" isn't a number"}},
      {"bindings and elements",
       "<project><action name=\"jump\" deadzone=\"half\"><key key=\"Spacebar\"/><key key=\"Space\"/>"
       "<mouse button=\"Middle-ish\"/></action><grid width=\"32px\"/><bus name=\"Music\" mute=\"on\">"
       "<effect kind=\"Echo!\"/></bus><players max=\"four\"/></project>",
       {"action \"jump\": deadzone \"half\" isn't a number", "action \"jump\": key \"Spacebar\" isn't a key",
        "action \"jump\": button \"Middle-ish\" isn't one of its names", "grid: width \"32px\" isn't a whole number",
        "bus \"Music\": mute \"on\" isn't true or false",
        "bus \"Music\", effect: kind \"Echo!\" isn't one of its names", "players: max \"four\" isn't a whole number"}},
      {"bus values out of their ranges (they once went by unnamed)",
       "<project><bus name=\"Music\" volume=\"1e30\" pan=\"nan\"/><bus name=\"Master\" volume=\"-3\"/>"
       "<bus name=\"Loud\" volume=\"200\" pan=\"1\"/><bus name=\"Far\" volume=\"inf\" pan=\"-1.5\"/></project>",
       {"bus \"Music\": volume \"1e30\" is outside 0 to 2", "bus \"Music\": pan \"nan\" isn't a finite number",
        "bus \"Master\": volume \"-3\" is outside 0 to 2", "bus \"Loud\": volume \"200\" is outside 0 to 2",
        "bus \"Far\": volume \"inf\" isn't a finite number", "bus \"Far\": pan \"-1.5\" is outside -1 to 1"}},
      {"a refused file names nothing", "<project formatVersion=\"14\" width=\"x\"/>", {}},
  };
  for (const Row& r : rows) {
    ProjectData p;
    // The entry put in beforehand must be gone afterwards in every row, including those that
    // refuse nothing and the one whose file is rejected.
    RefusedValues got{{"stale", "a", "b", "c"}};
    // The result isn't checked, because the last row is meant to fail with its unsupported
    // version.
    ParseProject(r.text, p, &got);
    std::vector<std::string> names;
    for (const RefusedValue& v : got) names.push_back(RefusedValue_Describe(v));
    // Whole lists are compared, so a missing, extra or reordered entry fails the row.
    EXPECT_EQ(names, r.refused) << r.what;
  }
  // Parsed without a list for refused values, as that argument may be left out; the fallback to
  // defaults must not depend on it.
  ProjectData p = Read("<project width=\"1920x\" scaleMode=\"Stretchy\" background=\"#12345\"/>");
  EXPECT_EQ(p.gameSize.x, 1280) << "the defaults stay";
  EXPECT_EQ(p.scaleMode, ScaleMode::Letterbox);
  EXPECT_EQ(p.background, kOpaqueBlack);
}

// Each refused value has its place, for a writer that puts the text back:
// its element, that element's index among those of its name, and on an
// effect or a binding its index in the bus or among the bindings the action
// kept before it (a skipped binding is marked).
TEST(ProjectReader, PlacesTheValuesItRefuses) {
  ProjectData p;
  RefusedValues got;
  ParseProject(
      "<project width=\"x\"><asset path=\"a\"/><asset path=\"b\" filter=\"blurry\"/><bus name=\"A\"/>"
      "<bus name=\"B\"><effect/><effect mix=\"half\"/></bus><action name=\"jump\"><key key=\"Space\"/>"
      "<key key=\"Spacebar\"/><gamepad button=\"South\" device=\"x\"/></action><grid width=\"w\"/>"
      "<achievement name=\"a\"/><achievement name=\"b\" hidden=\"yes\"/></project>",
      p, &got);
  // The place holds the element's name, an index, an inner index and the skipped mark. For an
  // effect or a binding the first index belongs to the bus or action around it: {"effect", 1, 1}
  // is the second effect of the second bus. -1 stands where an index doesn't apply, and a root
  // attribute has an empty place.
  struct Row {
    const char* attribute;
    RefusedPlace place;
  } rows[] = {
      {"width", {}},
      {"filter", {"asset", 1, -1, false}},
      {"mix", {"effect", 1, 1, false}},
      {"key", {"key", 0, 1, true}},
      {"device", {"gamepad", 0, 1, false}},
      {"width", {"grid", -1, -1, false}},
      {"hidden", {"achievement", 1, -1, false}},
  };
  // Stops here when the counts differ, because the loop indexes rows by the position in got.
  ASSERT_EQ(got.size(), std::size(rows));
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].attribute, rows[i].attribute) << i;
    // The skipped "Spacebar" key and the gamepad after it both have inner index 1: one binding was
    // kept before each of them, and the skipped one takes up no position. The mark is what tells
    // them apart.
    EXPECT_EQ(got[i].place, rows[i].place) << got[i].attribute << " at " << i;
  }
  ASSERT_EQ(p.actions.size(), 1u);
  EXPECT_EQ(p.actions[0].bindings.size(), 2u) << "the binding naming no key is skipped";
}
