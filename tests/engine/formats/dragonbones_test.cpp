// The DragonBones converter: every sample export converts with the bone,
// display, skin and animation counts and the atlas rectangles python3 reads
// from its JSON; small exports built here pin down the node tree, sprite
// offsets, mesh weights, animation keys and the warnings.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <sstream>

#include "engine/formats/dragonbones.h"
#include "engine/formats/scene_reader.h"
#include "samples_dir.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace ambervane;

namespace {

// The exit status is dropped: a script that fails prints something else, or nothing, and the
// comparison of its text shows it.
std::string run(const std::vector<std::string>& argv) {
  std::string out;
  test_support::run_program(argv, &out);
  return out;
}

int countKind(const SceneData& s, SceneNodeKind k) {
  int n = 0;
  for (const SceneNodeData& d : s.nodes) n += d.kind == k;
  return n;
}

}  // namespace

// The converter's result is written out in the layout the Python script prints, then the two texts
// are compared whole. That checks the order of the atlas regions along with the counts.
TEST(DragonBonesSamples, EveryExportConvertsWithItsCounts) {
  std::string dir = test::SamplePath("dragonbones");
  AMBERVANE_NEED_ORACLE(std::filesystem::is_directory(dir), "the sample files (../shared/samples)");
  AMBERVANE_NEED_ORACLE(std::filesystem::exists("/usr/bin/python3"), "python3");
  int converted = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_directory()) continue;
    std::string name = entry.path().filename().string();
    std::string ske = entry.path().string() + "/" + name + "_ske.json";
    std::string tex = entry.path().string() + "/" + name + "_tex.json";
    SCOPED_TRACE(name);
    DragonBonesResult r =
        DragonBones_Convert(test_support::read_file(ske), test_support::read_file(tex), "a.atlas.xml", "a.png");
    ASSERT_TRUE(r.ok) << (r.warnings.empty() ? "" : r.warnings[0]);
    std::ostringstream o;
    // Sprites and skinned meshes are added up, because the script counts displays without telling
    // the two apart.
    o << "bones " << countKind(r.scene, SceneNodeKind::Bone2D) << "\n";
    o << "displays " << countKind(r.scene, SceneNodeKind::Sprite) + countKind(r.scene, SceneNodeKind::SkinnedMesh)
      << "\n";
    // The scene keeps one skin, so the export's number is read from the front of the warning: "2
    // skins: only the first is converted" gives 2. No such warning means 1.
    int skins = 1;
    for (const std::string& w : r.warnings)
      if (w.find(" skins: only the first") != std::string::npos) skins = std::stoi(w);
    o << "skins " << skins << "\n";
    // Stays 0 when the scene has no Animator node.
    size_t clips = 0;
    for (const SceneNodeData& d : r.scene.nodes)
      if (d.kind == SceneNodeKind::Animator) clips = d.animator().clips.size();
    o << "animations " << clips << "\n";
    for (const AtlasRegion& g : r.atlas.regions)
      o << "region " << g.name << " " << g.rect[0] << " " << g.rect[1] << " " << g.rect[2] << " " << g.rect[3] << "\n";
    std::string py = run({"python3", test_support::fixture_path("engine/ldtk/dragonbones_figures.py"), ske, tex});
    EXPECT_EQ(o.str(), py);
    EXPECT_EQ(r.scene.nodes[0].kind, SceneNodeKind::Skeleton2D);
    EXPECT_EQ(r.scene.nodes[0].parent, -1);
    // Every parent stands before its children, so code that walks the list can count on a node's
    // parent having been seen.
    for (size_t i = 1; i < r.scene.nodes.size(); ++i) EXPECT_LT(r.scene.nodes[i].parent, (int64_t)i);
    EXPECT_EQ(r.atlas.image, "a.png");
    std::string image = DragonBones_ImagePath(test_support::read_file(tex));
    EXPECT_EQ(image, name + "_tex.png");
    ++converted;
  }
  // Pins the number of sample folders as well, so that a missing one doesn't pass unseen. Adding a
  // sample means raising it.
  EXPECT_EQ(converted, 6);
}

TEST(DragonBones, TreeSpritesAndWarnings) {
  // Every slot but s1 ends up without a node: s2 has display index -1, s3 shows another armature,
  // and s4 asks for index 2 of two displays. The bone late names a parent that doesn't exist. The
  // two IK entries, the second skin and the second armature are there for their warnings.
  std::string ske = R"({"frameRate": 0, "armature": [{"name": "", "ik": [{}, {}],
    "bone": [{"name": "root"}, {"name": "arm", "parent": "root", "length": 10,
              "transform": {"x": 5, "skX": 10, "skY": 10.02, "scY": 2}},
             {"name": "late", "parent": "later"}],
    "slot": [{"name": "s1", "parent": "arm"}, {"name": "s2", "parent": "root", "displayIndex": -1},
             {"name": "s3", "parent": "nobone"}, {"name": "s4", "parent": "root", "displayIndex": 2}],
    "skin": [{"slot": [{"name": "s1", "display": [{"name": "trim", "transform": {"x": 100, "y": 50}}, {"name": "b"}]},
                       {"name": "s2", "display": [{"name": "x"}]},
                       {"name": "s3", "display": [{"name": "arm", "type": "armature"}]},
                       {"name": "s4", "display": [{"name": "a"}, {"name": "b"}]}]}, {}]
  }, {"name": "second"}]})";
  // A trimmed region: 20x10 pixels that sit 4 across and 2 down inside an original 30x16 image.
  std::string tex = R"({"SubTexture": [{"name": "trim", "x": 0, "y": 0, "width": 20, "height": 10,
     "frameX": -4, "frameY": -2, "frameWidth": 30, "frameHeight": 16, "rotated": true}]})";
  DragonBonesResult r = DragonBones_Convert(ske, tex, "x.atlas.xml", "x.png");
  ASSERT_TRUE(r.ok);
  std::vector<std::string> names;
  for (const SceneNodeData& d : r.scene.nodes) names.push_back(d.name);
  // A slot's node follows directly after its bone, ahead of the next bone. The skeleton gets a
  // name of its own because the armature's is empty.
  EXPECT_EQ(names, (std::vector<std::string>{"Skeleton", "root", "arm", "s1", "late"}));
  const SceneNodeData& arm = r.scene.nodes[2];
  EXPECT_EQ(arm.parent, 1);
  // The export gives only scY, and an absent scale factor counts as 1.
  EXPECT_EQ(arm.scale, (Vec2{1, 2}));
  EXPECT_EQ(arm.boneLength(), 10);
  // A bone with an unknown parent hangs from the skeleton, node 0.
  EXPECT_EQ(r.scene.nodes[4].parent, 0);
  const SceneNodeData& s1 = r.scene.nodes[3];
  // The sprite is moved from the centre of the untrimmed image to the centre of the trimmed one.
  // Across that is 4 + 10 = 14 against 15, down 2 + 5 = 7 against 8, so 100, 50 becomes 99, 49.
  EXPECT_EQ(s1.position, (Vec2{99, 49}));
  EXPECT_EQ(s1.texture, "x.atlas.xml");
  EXPECT_EQ(s1.region(), "trim");
  // The double space in the first line is the empty armature name. The arm's axis angles differ by
  // 0.02 degrees, enough to count as skewed. s2 and s4 show nothing at first, so they are dropped
  // without a warning, s4 even with its two displays.
  EXPECT_EQ(r.warnings, (std::vector<std::string>{
                            "2 armatures: only  is converted",
                            "trim is rotated in the atlas: drawn wrong (export without rotation)",
                            "bone arm is skewed: only its rotation is used",
                            "2 skins: only the first is converted",
                            "slot s1 has 2 displays: only the one it shows at first is converted",
                            "slot s3 shows an armature display: not converted",
                            "2 IK constraints: not converted (add IKChain nodes)",
                        }));
}

// A display the converter leaves out is named with the article its kind
// takes.
TEST(DragonBones, LeftOutDisplaysAreNamedInPlainWords) {
  // The article follows the first letter whatever its case: "an" for armature and Ellipse, "a" for
  // the others. The type is quoted as the export spells it.
  struct Case {
    const char* type;
    const char* warning;
  } cases[] = {
      {"armature", "slot s shows an armature display: not converted"},
      {"boundingBox", "slot s shows a boundingBox display: not converted"},
      {"path", "slot s shows a path display: not converted"},
      {"Ellipse", "slot s shows an Ellipse display: not converted"},
  };
  for (const Case& c : cases) {
    std::string ske = std::string(R"({"armature": [{"slot": [{"name": "s"}], "skin": [{"slot": [{"name": "s",
      "display": [{"name": "d", "type": ")") +
                      c.type + R"("}]}]}]}]})";
    // An atlas without any regions is accepted, so the only warning can be the one about the
    // display.
    DragonBonesResult r = DragonBones_Convert(ske, "{}", "a", "b");
    ASSERT_TRUE(r.ok) << c.type;
    EXPECT_EQ(r.warnings, std::vector<std::string>{c.warning}) << c.type;
  }
}

TEST(DragonBones, ReadingFailures) {
  // Reading is strict: one value of the wrong type, such as a number for a name or a fraction for
  // the frame rate, refuses the whole export. The message names the file at fault, not the value.
  struct Case {
    const char* what;
    std::string ske, tex, warning;
  } cases[] = {
      {"no armature", R"({"armature": []})", "{}", "not a DragonBones skeleton (_ske.json) with an armature"},
      {"fraction where a whole number belongs", R"({"frameRate": 2.5, "armature": [{}]})", "{}",
       "not a DragonBones skeleton (_ske.json) with an armature"},
      {"wrong type", R"({"armature": [{"bone": [{"name": 3}]}]})", "{}",
       "not a DragonBones skeleton (_ske.json) with an armature"},
      {"atlas not JSON", R"({"armature": [{}]})", "{", "not a DragonBones texture atlas (_tex.json)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DragonBonesResult r = DragonBones_Convert(c.ske, c.tex, "a", "b");
    EXPECT_FALSE(r.ok);
    // A refusal gives exactly one warning and no nodes, so a caller can't go on with half a scene.
    EXPECT_EQ(r.warnings, std::vector<std::string>{c.warning});
    EXPECT_TRUE(r.scene.nodes.empty());
  }
  // The smallest export that converts: one empty armature and an empty atlas object. Each case
  // above therefore fails for its own defect and not for what it leaves out.
  EXPECT_TRUE(DragonBones_Convert(R"({"armature": [{}]})", "{}", "a", "b").ok);
  bool refused = false;
  // An image path that climbs out of the export's folder or starts at the root comes back empty
  // with refused set.
  EXPECT_EQ(DragonBones_ImagePath(R"({"imagePath": "../x.png"})", &refused), "");
  EXPECT_TRUE(refused);
  EXPECT_EQ(DragonBones_ImagePath(R"({"imagePath": "/x.png"})", &refused), "");
  EXPECT_TRUE(refused);
}

TEST(DragonBones, MeshWeights) {
  // The weights are one flat list: for each vertex a count, then that many pairs of bone index and
  // weight. Here that is six pairs with weights 0.1 to 0.6 for bones 0 to 5, then two pairs with
  // weight 1 for bones 1 and 5.
  std::string ske = R"({"armature": [{"bone": [{"name": "a"}, {"name": "b"}, {"name": "c"}, {"name": "d"},
      {"name": "e"}, {"name": "f"}],
    "slot": [{"name": "m"}],
    "skin": [{"slot": [{"name": "m", "display": [{"type": "mesh", "name": "r",
       "vertices": [1, 2, 3, 4, 5], "uvs": [0.5, 1], "triangles": [0, 1, 0],
       "slotPose": [2, 0, 0, 2, 10, 20],
       "weights": [6, 0, 0.1, 1, 0.2, 2, 0.3, 3, 0.4, 4, 0.5, 5, 0.6, 2, 1, 1, 5, 1]}]}]}]}]})";
  std::string tex = R"({"SubTexture": [{"name": "r", "x": 0, "y": 0, "width": 10, "height": 20}]})";
  DragonBonesResult r = DragonBones_Convert(ske, tex, "a", "b");
  ASSERT_TRUE(r.ok);
  const SceneNodeData* mesh = nullptr;
  for (const SceneNodeData& d : r.scene.nodes)
    if (d.kind == SceneNodeKind::SkinnedMesh) mesh = &d;
  ASSERT_NE(mesh, nullptr);
  // The slot names no bone, so its mesh hangs from the skeleton.
  EXPECT_EQ(mesh->parent, 0);
  // The slot pose scales by 2 and moves by 10, 20: the point 1, 2 becomes 12, 24 and 3, 4 becomes
  // 16, 28. The fifth number has no partner and is dropped.
  EXPECT_EQ(mesh->mesh().vertices, (std::vector<Vec2>{{12, 24}, {16, 28}}));
  // Texture coordinates go from shares to pixels of the 10x20 region, so 0.5, 1 gives 5, 20.
  EXPECT_EQ(mesh->mesh().uvs, (std::vector<Vec2>{{5, 20}}));
  ASSERT_EQ(mesh->mesh().weights.size(), 2u);
  const VertexWeights& w0 = mesh->mesh().weights[0];
  // Six influences: the four heaviest (f, e, d, c), normalised.
  EXPECT_EQ(mesh->mesh().bones, (std::vector<std::string>{"../f", "../e", "../d", "../c", "../b"}));
  EXPECT_EQ(w0.bones, (std::array<int32_t, 4>{0, 1, 2, 3}));
  // The kept weights are 0.6, 0.5, 0.4 and 0.3. They add up to 1.8 and are divided by it, so that
  // they sum to 1 again.
  EXPECT_NEAR(w0.weights[0], 0.6 / 1.8, 1e-6);
  const VertexWeights& w1 = mesh->mesh().weights[1];
  // These are places in the mesh's own bone list, not in the export's: b is 4 and f is 0. Unused
  // places hold -1, and two equal weights of 1 become 0.5 each.
  EXPECT_EQ(w1.bones, (std::array<int32_t, 4>{4, 0, -1, -1}));
  EXPECT_NEAR(w1.weights[0], 0.5, 1e-6);
}

TEST(DragonBones, AnimationsBecomeClips) {
  // The frame rate of 20 turns frame counts into seconds. The setup pose of bone a (position 1, 2,
  // rotation 30, scale 2 by 1) is the base for every key value below, because timelines hold
  // changes to it and not final values.
  std::string ske = R"({"armature": [{"frameRate": 20,
    "bone": [{"name": "a", "transform": {"x": 1, "y": 2, "skX": 30, "skY": 30, "scX": 2}}],
    "defaultActions": [{"gotoAndPlay": ""}],
    "animation": [
      {"name": "walk", "duration": 40, "playTimes": 0, "slot": [{}], "ffd": [{}], "bone": [
        {"name": "a", "translateFrame": [{"duration": 10, "x": 1}, {"duration": 10, "tweenEasing": -0.5}, {"duration": 0}],
         "rotateFrame": [{"duration": 5}, {"duration": 0}],
         "scaleFrame": [{"duration": 5, "tweenEasing": 1}, {"duration": 0, "x": 1.5, "tweenEasing": 2}]},
        {"name": "ghost", "translateFrame": [{"duration": 1}]}]},
      {"name": "one", "duration": 48, "playTimes": 1, "bone": [{"name": "a", "frame": [{"duration": 0,
         "transform": {"x": 1, "skY": 5}}]}]}]}]})";
  DragonBonesResult r = DragonBones_Convert(ske, "{}", "a", "b");
  ASSERT_TRUE(r.ok);
  // The animator is added after all other nodes, so it is the last one; other tests here find it
  // the same way.
  const SceneNodeData& an = r.scene.nodes.back();
  ASSERT_EQ(an.kind, SceneNodeKind::Animator);
  EXPECT_EQ(an.name, "Animations");
  // The default action names no animation, and the first one is taken.
  EXPECT_EQ(an.animator().autoplay, "walk");
  ASSERT_EQ(an.animator().clips.size(), 2u);
  const AnimatorClipData& walk = an.animator().clips[0];
  // 40 frames at 20 a second.
  EXPECT_FLOAT_EQ(walk.length, 2);
  EXPECT_TRUE(walk.loop);
  // One track each for position, rotation and scale of bone a. The timeline of ghost, a bone the
  // armature doesn't have, is dropped and gets no warning.
  ASSERT_EQ(walk.tracks.size(), 3u);
  const AnimatorTrackData& pos = walk.tracks[0];
  EXPECT_EQ(pos.property, "position");
  // A track has one step flag for all its keys. The second frame has an easing, so the track isn't
  // stepped, although the first frame has none.
  EXPECT_FALSE(pos.step);
  ASSERT_EQ(pos.keys.size(), 3u);
  // A key's time is the sum of the durations before it: 10 frames are 0.5 s, 20 are 1 s.
  EXPECT_FLOAT_EQ(pos.keys[1].time, 0.5f);
  EXPECT_FLOAT_EQ(pos.keys[2].time, 1.0f);
  // Translations are added to the setup position: x is 1 + 1, y is 2 + 0.
  EXPECT_EQ(pos.keys[0].value, "2, 2");
  // The sign and size of the easing number choose the curve: -0.5 gives InQuad here, and further
  // down 1 gives OutQuad and 2 gives InOutQuad.
  EXPECT_EQ(pos.keys[1].ease, EaseType::InQuad);
  // No rotation frame has an easing, so the angle jumps from key to key.
  EXPECT_TRUE(walk.tracks[1].step);
  EXPECT_EQ(walk.tracks[1].keys[0].value, "30");
  EXPECT_EQ(walk.tracks[2].keys[0].ease, EaseType::OutQuad);
  EXPECT_EQ(walk.tracks[2].keys[1].ease, EaseType::InOutQuad);
  // Scales multiply where translations add: 2 times 1.5 is 3, and the absent y factor is 1.
  EXPECT_EQ(walk.tracks[2].keys[1].value, "3, 1");
  const AnimatorClipData& one = an.animator().clips[1];
  EXPECT_FALSE(one.loop);
  EXPECT_FLOAT_EQ(one.length, 2.4f);
  // A whole "frame" keys all three properties, even those its transform doesn't mention.
  ASSERT_EQ(one.tracks.size(), 3u);
  // The rotation is the setup's 30 plus 5 from skY. The next line shows the setup scale unchanged,
  // since the frame has no scale.
  EXPECT_EQ(one.tracks[1].keys[0].value, "35");
  EXPECT_EQ(one.tracks[2].keys[0].value, "2, 1");
  EXPECT_EQ(r.warnings, (std::vector<std::string>{"animation walk changes slots (displays, colors): not converted",
                                                  "animation walk moves mesh vertices: not converted"}));
}

// playTimes counts the plays: 0 repeats forever, and an animation without it
// plays once, as the format's runtime reads it (an absent playTimes read as
// 0 made every death and attack clip loop).
TEST(DragonBones, PlayTimesDecideTheLoop) {
  // The loop flag can't hold a number of plays, so any count above 0 gives false.
  struct Case {
    const char* what;
    const char* playTimes;  // the member, or empty for none
    bool loop;
  } cases[] = {
      {"absent: plays once", "", false},
      {"0: repeats forever", R"(, "playTimes": 0)", true},
      {"1: plays once", R"(, "playTimes": 1)", false},
      {"3: a few plays, not forever", R"(, "playTimes": 3)", false},
  };
  for (const Case& c : cases) {
    // The spliced member brings its own leading comma, so the text stays valid JSON when there is
    // none.
    std::string ske =
        std::string(R"({"armature": [{"bone": [{"name": "a"}], "animation": [{"name": "x", "duration": 24)") +
        c.playTimes + "}]}]}";
    DragonBonesResult r = DragonBones_Convert(ske, "{}", "a", "b");
    ASSERT_TRUE(r.ok) << c.what;
    ASSERT_EQ(r.scene.nodes.back().animator().clips.size(), 1u) << c.what;
    EXPECT_EQ(r.scene.nodes.back().animator().clips[0].loop, c.loop) << c.what;
  }
}

// Numbers a damaged export can hold: a negative duration counts as 0 (no
// clip of negative length, no key before its start), and a number past the
// 32-bit float range is held at the largest float (not written as an
// infinity); each is named in a warning.
TEST(DragonBones, NegativeDurationsAndHugeNumbersAreHeldAndNamed) {
  // 1e308 fits a double, so the JSON itself reads without trouble; the number only overflows on
  // its way to a 32-bit float. At 10 frames a second the durations -5, 10 and 0 must put the keys
  // at 0, 0 and 1 s.
  std::string ske = R"({"armature": [{"frameRate": 10, "bone": [{"name": "a", "length": 1e308}],
    "animation": [{"name": "back", "duration": -20, "bone": [{"name": "a", "translateFrame": [
      {"duration": -5, "x": 1}, {"duration": 10, "x": -1e308}, {"duration": 0}]}]}]}]})";
  DragonBonesResult r = DragonBones_Convert(ske, "{}", "a", "b");
  ASSERT_TRUE(r.ok);
  // Node 0 is the skeleton and node 1 its first bone.
  EXPECT_EQ(r.scene.nodes[1].boneLength(), std::numeric_limits<float>::max());
  const AnimatorClipData& clip = r.scene.nodes.back().animator().clips.at(0);
  EXPECT_EQ(clip.length, 0) << "no negative length";
  const AnimatorTrackData& pos = clip.tracks.at(0);
  ASSERT_EQ(pos.keys.size(), 3u);
  EXPECT_EQ(pos.keys[0].time, 0);
  EXPECT_EQ(pos.keys[1].time, 0) << "the negative frame took no time";
  EXPECT_FLOAT_EQ(pos.keys[2].time, 1);
  // A number below the range is held at the largest float with its sign kept.
  EXPECT_EQ(pos.keys[1].value, "-3.4028235e+38, 0");
  // One warning covers both negative durations of the animation, its own -20 and the frame's -5.
  // The two numbers counted in the other are the bone length and the x of the second frame.
  EXPECT_EQ(r.warnings, (std::vector<std::string>{
                            "animation back has negative durations: counted as 0",
                            "2 numbers past the range the engine keeps: held at its largest (3.4028235e+38)",
                        }));
}

// In the mech sample only idle and walk say playTimes 0; its attack, death,
// hit, jump, skill and aim animations have none and play once.
TEST(DragonBonesSamples, OnlyTheRepeatingAnimationsOfTheMechLoop) {
  const std::string dir = test::SamplePath("dragonbones/mecha_1406");
  AMBERVANE_NEED_ORACLE(std::filesystem::exists(dir), "the sample files (../shared/samples)");
  DragonBonesResult r = DragonBones_Convert(test_support::read_file(dir + "/mecha_1406_ske.json"),
                                            test_support::read_file(dir + "/mecha_1406_tex.json"), "a", "b");
  ASSERT_TRUE(r.ok);
  // Names are collected in clip order with a space between them. The looping list is compared
  // whole, so one more looping clip fails the test; of the others only two are looked up.
  std::string looping, once;
  for (const AnimatorClipData& c : r.scene.nodes.back().animator().clips)
    (c.loop ? looping : once) += (c.loop ? looping : once).empty() ? c.name : " " + c.name;
  EXPECT_EQ(looping, "idle walk");
  EXPECT_NE(once.find("death"), std::string::npos) << once;
  EXPECT_NE(once.find("attack_01"), std::string::npos) << once;
}

// A frame eased by a curve becomes linear keys at the points where the
// runtime samples the curve: (i + 1) / (n + 1) of the frame for n = its
// length in frames plus one, the eased share kept to four decimals.
TEST(DragonBones, CurveFramesBecomeSampledKeys) {
  // The frame lasts 2 frames, so n is 3 and the samples fall at 1/4, 2/4 and 3/4 of its 0.2 s. The
  // move is 8 pixels long, which makes each value 8 times the eased share: 0.1059 gives 0.8472 and
  // 0.4999 gives 3.9992.
  std::string ske = R"({"armature": [{"frameRate": 10, "bone": [{"name": "a"}],
    "animation": [{"name": "move", "duration": 2, "bone": [{"name": "a", "translateFrame": [
      {"duration": 2, "curve": [0.5, 0, 0.5, 1]}, {"duration": 0, "x": 8}]}]}]}]})";
  DragonBonesResult r = DragonBones_Convert(ske, "{}", "a", "b");
  ASSERT_TRUE(r.ok);
  const AnimatorTrackData& pos = r.scene.nodes.back().animator().clips.at(0).tracks.at(0);
  EXPECT_FALSE(pos.step) << "a curve tweens the frame";
  struct Row {
    const char* what;
    float time;
    std::string value;
  } rows[] = {
      {"the frame itself", 0, "0, 0"},
      // The Bezier point at x = 0.25 has y = 0.10589; kept to 0.1059.
      {"a quarter in: the curve's slow start", 0.05f, "0.8472, 0"},
      // The search for x stops within 0.0001, short of the exact 0.5.
      {"half way: half the move, as closely as the search goes", 0.1f, "3.9992, 0"},
      {"three quarters in", 0.15f, "7.1528, 0"},
      {"the next frame", 0.2f, "8, 0"},
  };
  // The frame's own key, three samples and the next frame. This must hold before the loop, which
  // indexes the keys by row.
  ASSERT_EQ(pos.keys.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_NEAR(pos.keys[i].time, rows[i].time, 1e-6) << rows[i].what;
    EXPECT_EQ(pos.keys[i].value, rows[i].value) << rows[i].what;
    // The samples already follow the curve, so any easing between them would bend it a second
    // time.
    EXPECT_EQ(pos.keys[i].ease, EaseType::Linear) << rows[i].what;
  }
}

// The keys the clips make are held to what a scene file holds: a curve
// frame of a few bytes makes hundreds of keys, so a 2 MB export used to
// take 3.8 GB and half a minute before its component was refused, and a
// large one ran the editor out of memory. Up to the bound it converts.
TEST(DragonBones, ClipsMakeNoMoreKeysThanASceneFileHolds) {
  // Builds an export with one timeline holding the same frame the given number of times. Short
  // frames that make many keys let a small text reach the bound.
  auto export_ = [](const char* timeline, const char* frame, size_t frames) {
    std::string list;
    for (size_t i = 0; i < frames; ++i) list += (i ? "," : "") + std::string(frame);
    return std::string(R"({"armature": [{"bone": [{"name": "a"}], "animation": [{"name": "walk", "duration": 1,)") +
           R"( "bone": [{"name": "a", ")" + timeline + R"(": [)" + list + "]}]}]}]}";
  };
  // A curve over 600 frames makes its frame's key and 601 samples.
  const char* curve = R"({"duration": 600, "curve": [0, 0, 1, 1]})";
  // With the bound of 1048576, 1741 curves make 1048082 keys and one more makes 1048684. For whole
  // frames, 349525 make 1048575 and one more makes 1048578. Each pair of cases thus lies on either
  // side of the bound.
  const size_t perCurve = 602, perFrame = 3;  // a "frame" keys position, rotation and scale
  struct Case {
    const char* what;
    std::string ske;
    bool ok;
  } cases[] = {
      {"curves up to the bound", export_("translateFrame", curve, kMaxListItems / perCurve), true},
      {"curves past it", export_("translateFrame", curve, kMaxListItems / perCurve + 1), false},
      {"whole frames up to the bound", export_("frame", "{}", kMaxListItems / perFrame), true},
      {"whole frames past it", export_("frame", "{}", kMaxListItems / perFrame + 1), false},
  };
  for (const Case& c : cases) {
    DragonBonesResult r = DragonBones_Convert(c.ske, "{}", "a", "b");
    EXPECT_EQ(r.ok, c.ok) << c.what;
    // An export within the bound only has to convert; the exact wording is checked for the refused
    // ones.
    if (c.ok) continue;
    EXPECT_EQ(r.warnings,
              std::vector<std::string>{"its animations make more than 1048576 keys, more than a scene file holds"})
        << c.what;
  }
}

// A slot's setup colour multiplies its sprite (white times the percentages,
// 100 when absent); what a node colour can't carry, offsets and the colour
// of a mesh, is named in a warning.
TEST(DragonBones, SlotColoursTintTheirSprites) {
  // A percentage is taken of 255 and rounded with halves going up: 30 gives 76.5 and so 77, 50
  // gives 127.5 and so 128. Values outside 0 to 100 are held first, so 150 counts as 100 and -20
  // as 0.
  struct Case {
    const char* what;
    std::string color;  // the slot's "color" member, or empty
    std::string type;   // the display's type
    Color tint;         // the node's colour
    std::vector<std::string> warnings;
  } cases[] = {
      {"no colour: white", "", "image", kWhite, {}},
      {"alpha 30 percent", R"({"aM": 30})", "image", {255, 255, 255, 77}, {}},
      {"alpha 50 percent", R"({"aM": 50})", "image", {255, 255, 255, 128}, {}},
      {"every channel", R"({"rM": 50, "gM": 0, "bM": 100, "aM": 100})", "image", {128, 0, 255, 255}, {}},
      {"beyond 0 to 100 is kept to it", R"({"rM": 150, "aM": -20})", "image", {255, 255, 255, 0}, {}},
      {"offsets of 0 are nothing", R"({"aO": 0, "rO": 0})", "image", kWhite, {}},
      {"an offset is named",
       R"({"aM": 30, "rO": 20})",
       "image",
       {255, 255, 255, 77},
       {"slot s has a color offset: not converted"}},
      {"a mesh keeps white and says so", R"({"aM": 30})", "mesh", kWhite, {"slot s colors a mesh: not converted"}},
      {"a white mesh says nothing", R"({})", "mesh", kWhite, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty colour leaves the member out altogether, which is a different case from an empty
    // object.
    std::string slot = R"({"name": "s")" + (c.color.empty() ? "" : R"(, "color": )" + c.color) + "}";
    std::string ske = R"({"armature": [{"slot": [)" + slot + R"(], "skin": [{"slot": [{"name": "s", "display": [
        {"name": "r", "type": ")" +
                      c.type + R"("}]}]}]}]})";
    DragonBonesResult r = DragonBones_Convert(ske, "{}", "a", "b");
    ASSERT_TRUE(r.ok) << (r.warnings.empty() ? "" : r.warnings[0]);
    // The skeleton and the one display, so index 1 below is the sprite or the mesh.
    ASSERT_EQ(r.scene.nodes.size(), 2u);
    EXPECT_EQ(r.scene.nodes[1].color, c.tint);
    EXPECT_EQ(r.warnings, c.warnings);
  }
  // The percentage is given as a string, and this one wrong type refuses the whole export.
  EXPECT_FALSE(
      DragonBones_Convert(R"({"armature": [{"slot": [{"name": "s", "color": {"aM": "30"}}]}]})", "{}", "a", "b").ok)
      << "a colour read strictly like every other value";
}

// The two sample exports with setup colours: floor_board's circle at 30%
// and bullet_01's slot b at 50% opacity; every other sprite stays white.
TEST(DragonBonesSamples, SlotColoursOfTheExports) {
  std::string dir = test::SamplePath("dragonbones");
  AMBERVANE_NEED_ORACLE(std::filesystem::is_directory(dir), "the sample files (../shared/samples)");
  // The alphas are 30 and 50 percent of 255, rounded up from 76.5 and 127.5.
  struct Case {
    const char* name;
    const char* slot;
    uint8_t alpha;
  } cases[] = {{"floor_board", "circle", 77}, {"bullet_01", "b", 128}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string base = dir + "/" + c.name + "/" + c.name;
    DragonBonesResult r = DragonBones_Convert(test_support::read_file(base + "_ske.json"),
                                              test_support::read_file(base + "_tex.json"), "a.atlas.xml", "a.png");
    ASSERT_TRUE(r.ok);
    int coloured = 0;
    for (const SceneNodeData& d : r.scene.nodes) {
      if (d.kind != SceneNodeKind::Sprite) continue;
      // Sprites carry the name of their slot, which is how the tinted one is found.
      const Color want = d.name == c.slot ? Color{255, 255, 255, c.alpha} : kWhite;
      EXPECT_EQ(d.color, want) << d.name;
      coloured += d.name == c.slot;
    }
    // Without this count the test would also pass if no sprite had the slot's name.
    EXPECT_EQ(coloured, 1);
    // The exports' colours are plain percentages, so no warning may claim an offset.
    for (const std::string& w : r.warnings) EXPECT_EQ(w.find("color offset"), std::string::npos) << w;
  }
}
