// Committed golden files: a small project folder (project.xml, a scene
// holding every node kind and child element kind, a component and an
// animation set), written byte for byte. Every file also
// passes xmllint, and Python's ElementTree reads the attribute values our
// records hold. Set AMBERVANE_UPDATE_GOLDENS=1 to rewrite the files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "editor/project/anim_writer.h"
#include "editor/project/file_save.h"
#include "editor/project/project.h"
#include "editor/project/scene_writer.h"
#include "sample_nodes.h"
#include "support/files.h"
#include "support/run.h"
#include "support/oracle.h"

using namespace ambervane_editor;
using test_support::is_executable;
using test_support::read_file;
using test_support::run_program;
namespace fs = std::filesystem;

// Golden names such as "project/project.xml" are appended to this by plain concatenation, so it
// has to keep the trailing slash.
static const std::string FIXTURES = test_support::fixture_path("editor/");

// Nodes refer to their parent by index in s.nodes, with -1 for a top-level node, so the order of
// the pushes matters. Root goes first to be index 0, then one off-default node per kind hangs
// under it.
static SceneDef allKindsScene() {
  SceneDef s;
  s.name = "Level 1";
  // Bits 1 and 4, counted from zero, are set, which makes 18.
  s.settings.screenLayers = 0b00010010;
  s.settings.hasBackground = true;
  s.settings.background = {10, 20, 30, 255};
  s.settings.lighting = true;
  s.settings.ambient = {40, 40, 60, 200};
  s.settings.bodyShadows = true;
  s.settings.hasGravity = true;
  s.settings.gravity = {0, 490};
  s.nodes.push_back(NodeDef_Make("Root", ambervane::SceneNodeKind::Node2D, -1));
  // The loop casts 0 to kSceneNodeKindCount - 1, so raising that count changes this scene and its
  // golden file has to be rewritten.
  for (int k = 0; k < ambervane::kSceneNodeKindCount; ++k) {
    NodeDef n = sample::offDefaults(static_cast<ambervane::SceneNodeKind>(k));
    n.parent = 0;
    s.nodes.push_back(std::move(n));
  }
  // A nested child and a node of each kind at its defaults.
  s.nodes.push_back(NodeDef_Make("Child", ambervane::SceneNodeKind::Sprite, static_cast<int64_t>(s.nodes.size()) - 1));
  for (int k = 0; k < ambervane::kSceneNodeKindCount; ++k)
    s.nodes.push_back(NodeDef_Make("Default", static_cast<ambervane::SceneNodeKind>(k), -1));
  return s;
}

// A scene with a non-empty component path is a component. Its first node is the parent of the
// other two, which refer to it as index 0.
static SceneDef enemyComponent() {
  SceneDef c;
  c.name = "Enemy";
  c.component = "components/Enemy.component.xml";
  c.nodes.push_back(NodeDef_Make("Enemy", ambervane::SceneNodeKind::CharacterMover, -1));
  c.nodes.push_back(NodeDef_Make("Body", ambervane::SceneNodeKind::CollisionShape, 0));
  c.nodes.push_back(NodeDef_Make("Look", ambervane::SceneNodeKind::AnimatedSprite, 0));
  // Index 2 is Look, so a node inserted before it would take the texture instead.
  c.nodes[2].texture = "enemy.png";
  return c;
}

// Values here are mostly moved off their defaults so that the writer has to put them in the file.
// ProjectFileDetails searches the output for several of them, so a change here can need a change
// there as well as new golden files.
static Project smallProject() {
  using namespace ambervane;
  Project p;
  p.name = "Game & Co";
  p.gameSize = {640, 360};
  p.scaleMode = ScaleMode::IntegerScale;
  p.renderer = RenderBackend::Vulkan;
  p.textureFilter = TextureFilter::Pixel;
  p.background = {16, 32, 48, 255};
  p.startScene = "Level 1";
  p.physics = {64, {0, 500}, true, false};
  p.window = {true, false, true};
  p.audioOutput = {44100, 1, {}};
  p.locale = "fr";
  p.uiTheme = "ui/game.theme.xml";
  p.transition = {TransitionKind::None, 1, {0, 0, 0, 255}};
  p.loadingScene = "Loading";
  p.icon = "icon.png";
  p.steam = {480, true};
  SceneDef a = allKindsScene();
  SceneDef b;
  b.name = "Title";
  b.nodes.push_back(NodeDef_Make("Fx", SceneNodeKind::ScreenEffect, -1));
  // goldens() picks these scenes by position: 0 is Level 1, 1 is Title and 2 is the Enemy
  // component. Keep the order, or a file gets another scene's text.
  p.scenes = {a, b, enemyComponent()};
  p.assets = {{"hero.png", AssetKind::Image, TextureFilter::Smooth, false},
              {"font.ttf", AssetKind::Font, TextureFilter::Default, true},
              {"components/Enemy.component.xml", AssetKind::Component, TextureFilter::Default, false},
              {"anim/hero.anim.xml", AssetKind::Animation, TextureFilter::Default, false}};
  // The quotes and angle brackets in the title, like the ampersand in the project name, put XML
  // escaping under test. The second global has no values, which covers the empty case.
  p.globals = {{"game_state", {{"lives", "3"}, {"title", "A \"quoted\" <title>"}}}, {"audio", {}}};
  p.grid = {{16, 32}, 4, 50, 90};
  BusDef master;
  master.name = "Main";  // a first bus at its defaults is implied, whatever its name
  BusDef music;
  music.name = "Music";
  music.volume = 0.8f;
  music.pan = -0.25f;
  music.mute = true;
  music.effects[0] = {AudioEffectKind::LowPass, true, 500, 0.707f, 0.3f, 0.4f, 0.5f, 0.5f, 0.3f};
  music.effects[1] = {AudioEffectKind::Echo, false, 1000, 0.707f, 0.5f, 0.4f, 0.5f, 0.5f, 0.3f};
  music.effects[2] = {AudioEffectKind::Reverb, false, 1000, 0.707f, 0.3f, 0.4f, 0.9f, 0.5f, 0.6f};
  music.effects[3] = {AudioEffectKind::HighPass, false, 2000, 1, 0, 0, 0, 0, 0};  // beyond the count
  // Slots 0 to 2 are in use. The HighPass in slot 3 is set on purpose, to show that the writer
  // stops at the count and not at the first blank slot.
  music.effectCount = 3;
  BusDef sfx;
  sfx.name = "Sfx";
  p.buses = {master, music, sfx};
  p.players = {2, false, "join"};
  p.achievements = {{"WIN", "Winner", "Win the game", false}, {"SECRET", "", "", true}};
  ActionDef jump;
  jump.name = "jump";
  // One binding of each type, with the gamepad ones both at -1 and at a given pad. The LeftX
  // binding made with -0.5 is expected in the file as direction="-1", so its size is dropped and
  // its sign kept.
  jump.bindings = {KeyBinding{Key::Space},
                   MouseBinding{MouseButton::Left},
                   GamepadButtonBinding{GamepadButton::South, -1},
                   GamepadButtonBinding{GamepadButton::Touchpad, 1},
                   GamepadAxisBinding{GamepadAxis::LeftX, -0.5f, -1},
                   GamepadAxisBinding{GamepadAxis::LeftY, 1, 0}};
  ActionDef pause;
  pause.name = "pause";
  pause.deadzone = 0.25f;
  p.actions = {jump, pause};
  return p;
}

// The sheet has 8 columns and 4 rows, so frames 8 to 15 of run are its second row, counting from
// zero. The durations and events lists hold three entries for those eight frames, so lists shorter
// than the range are covered too.
static AnimationSetDef heroSet() {
  AnimationSetDef s;
  s.texture = "hero.png";
  s.columns = 8;
  s.rows = 4;
  s.margin = 1;
  s.spacing = 2;
  s.autoplay = "idle";
  AnimationDef idle = AnimationDef_Default();
  idle.name = "idle";
  AnimationDef run;
  run.name = "run";
  run.start = 8;
  run.end = 15;
  run.fps = 12;
  run.playMode = ambervane::AnimationPlayMode::PingPongReverse;
  run.durations = {0.1f, 0.0333333f, 0.25f};
  run.repeat = 2;
  // The blank entries hold places: "step" belongs to index 1, and dropping the first blank would
  // move it to index 0.
  run.events = {"", "step", ""};
  s.animations = {idle, run};
  return s;
}

// Pairs a path below FIXTURES with the text the writers produce now. The path is a bare pointer,
// which is fine for the string literals used in goldens().
struct Golden {
  const char* file;
  std::string text;
};

static std::vector<Golden> goldens() {
  const Project p = smallProject();
  return {{"project/project.xml", ProjectToXML(p)},
          {"project/scenes/Level 1.scene.xml", SceneToXML(p.scenes[0])},
          {"project/scenes/Title.scene.xml", SceneToXML(p.scenes[1])},
          {"project/components/Enemy.component.xml", SceneToXML(p.scenes[2])},
          {"project/anim/hero.anim.xml", AnimationSetToXML(heroSet())}};
}

TEST(Golden, FilesMatchByteForByte) {
  // Being set is what counts, not the value, so setting the variable to 0 or to nothing also
  // rewrites the files.
  const bool update = std::getenv("AMBERVANE_UPDATE_GOLDENS") != nullptr;
  for (const auto& g : goldens()) {
    const std::string path = FIXTURES + g.file;
    // File_Save returns an empty string on success. A failed save ends the test here, leaving the
    // remaining files as they were; a good one is still read back and compared below.
    if (update) { ASSERT_EQ(File_Save(path, g.text), ""); }
    EXPECT_EQ(read_file(path), g.text) << g.file;
  }
  // Writing twice gives identical bytes.
  EXPECT_EQ(ProjectToXML(smallProject()), ProjectToXML(smallProject()));
  EXPECT_EQ(SceneToXML(allKindsScene()), SceneToXML(allKindsScene()));
}

TEST(Golden, ProjectFileDetails) {
  const std::string t = ProjectToXML(smallProject());
  EXPECT_NE(t.find(" shaders=\"true\""), std::string::npos);  // the ScreenEffect in Title
  EXPECT_NE(t.find("<scene name=\"Level 1\" path=\"scenes/Level 1.scene.xml\"/>"), std::string::npos);
  EXPECT_EQ(t.find("Enemy.component.xml\"/>\n\t<scene"), std::string::npos);
  EXPECT_EQ(t.find("name=\"Main\""), std::string::npos);
  // The kind and the time are both expected although the kind is None. Searching for them as one
  // string also fixes the order of the attributes.
  EXPECT_NE(t.find(" transition=\"None\" transitionTime=\"1\" loadingScene"), std::string::npos);
  EXPECT_NE(t.find("<axis axis=\"LeftX\" direction=\"-1\"/>"), std::string::npos);
  EXPECT_EQ(t.find("HighPass"), std::string::npos);  // past the effect count

  // A key without a name is written with the empty name (reading skips it).
  Project k;
  ActionDef a;
  a.name = "a";
  // The value 3 is cast straight to Key to get a key that has no name.
  a.bindings = {ambervane::KeyBinding{static_cast<ambervane::Key>(3)}};
  k.actions = {a};
  EXPECT_NE(ProjectToXML(k).find("<key key=\"\"/>"), std::string::npos);

  Project q;
  q.name = "Game";
  q.startScene = "Main";
  SceneDef m;
  m.name = "Main";
  q.scenes.push_back(m);
  // Comparing the whole text shows what a nearly default project leaves out: no window, physics,
  // bus or grid appears, while size, scale mode and background do. A new format version changes
  // this string as well as the golden files.
  EXPECT_EQ(ProjectToXML(q),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<project formatVersion=\"13\" name=\"Game\" width=\"1280\" height=\"720\" scaleMode=\"Letterbox\" "
            "background=\"#000000\" startScene=\"Main\">\n"
            "\t<scene name=\"Main\" path=\"scenes/Main.scene.xml\"/>\n"
            "</project>\n");
}

TEST(Golden, XmllintAcceptsEveryFile) {
  AMBERVANE_NEED_ORACLE(is_executable("/usr/bin/xmllint"), "/usr/bin/xmllint");
  for (const auto& g : goldens()) {
    std::string out;
    // With --noout xmllint parses without printing the tree, so exit code 0 means well-formed. It
    // reads the files on disk, not g.text.
    EXPECT_EQ(run_program({"/usr/bin/xmllint", "--noout", FIXTURES + g.file}, &out), 0) << g.file << out;
  }
}

// ElementTree's view of every `node` element's name and groups, and of every
// `prop` value, one per line, against what the records hold.
TEST(Golden, ElementTreeReadsTheSameValues) {
  AMBERVANE_NEED_ORACLE(is_executable("/usr/bin/python3"), "/usr/bin/python3");
  SceneDef s;
  s.name = "Escapes";
  // An XML parser turns a raw tab or line break in an attribute into a space, so this name
  // survives only if the writer emits them as character references.
  NodeDef n = NodeDef_Make("tab\there\nnew line\r& <b> \"q\" 'a'", ambervane::SceneNodeKind::Label, -1);
  // The literal is split because \x01 followed by the c of char would be read as one longer hex
  // escape. The length is 5 + 5 + 2 + 1 + 4 = 17 bytes. XML 1.0 does not allow the character 1, so
  // the test expects U+FFFD, the bytes EF BF BD, in its place.
  n.textMut() = std::string(
      "ctrl\x01"
      "char \xC3\xA9 \xF0\x9F\x98\x80",
      17);
  n.groupsMut() = " lead, trail ";
  n.scriptMut() = "s";
  n.propsMut() = {{"multi", "line one\nline two\n\ttabbed"}};
  s.nodes.push_back(n);
  test_support::Temp_Dir tmp("ambervane_golden");
  const std::string path = tmp / "escapes.scene.xml";
  ASSERT_EQ(File_Save(path, SceneToXML(s)), "");
  // Values hold line breaks, so each record ends in a NUL byte, which XML text cannot contain.
  // Writing bytes to stdout.buffer avoids the locale's encoding and any newline translation.
  const char* script =
      "import sys, xml.etree.ElementTree as ET\n"
      "r = ET.parse(sys.argv[1]).getroot()\n"
      "for e in r.iter():\n"
      "    for k in ('name', 'text', 'groups', 'value'):\n"
      "        if k in e.attrib: sys.stdout.buffer.write((e.tag + '.' + k + '=' + e.attrib[k]).encode('utf-8') + "
      "b'\\x00')\n";
  std::string out;
  ASSERT_EQ(run_program({"/usr/bin/python3", "-c", script, path}, &out), 0);
  std::string expected = "scene.name=Escapes";
  expected.push_back('\0');
  // The order follows the script's output: elements in document order, and within one element
  // name, text, groups, value.
  for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{{"node.name", n.name},
                                                                             {"node.text",
                                                                              "ctrl\xEF\xBF\xBD"
                                                                              "char \xC3\xA9 \xF0\x9F\x98\x80"},
                                                                             {"node.groups", n.groups()},
                                                                             {"script.name", "s"},
                                                                             {"prop.name", "multi"},
                                                                             {"prop.value", n.props()[0].value}}) {
    expected += k + "=" + v;
    expected.push_back('\0');
  }
  EXPECT_EQ(out, expected);
  if (test_support::have_oracle(is_executable("/usr/bin/xmllint"), "xmllint")) {
    EXPECT_EQ(run_program({"/usr/bin/xmllint", "--noout", path}), 0);
  }
}

TEST(FileSave, AtomicReplaceLeavesNoTempFiles) {
  test_support::Temp_Dir tmp("ambervane_save");
  const fs::path& dir = tmp.path;
  // The folder a does not exist yet, so the first save has to create it.
  const std::string path = (dir / "a" / "b.txt").string();
  EXPECT_EQ(File_Save(path, "one"), "");
  EXPECT_EQ(File_Save(path, "two"), "");
  EXPECT_TRUE(File_HasBytes(path, "two"));
  size_t files = 0;
  for (auto& e : fs::directory_iterator(dir / "a")) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
  // A folder in the way of the target: the write fails, nothing is left behind.
  fs::create_directories(dir / "c");
  EXPECT_NE(File_Save((dir / "c").string(), "x"), "");
  files = 0;
  // The iterator does not descend, so a/b.txt is not counted. A temporary file left beside the
  // target c would be.
  for (auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 0u);
}

// The re-save tool reads the golden folder through the engine readers and
// writes it back with the editor writers: every file comes out unchanged.
TEST(Resave, GoldenProjectSurvivesARoundTrip) {
  const std::string tool = test_support::built_program("ambervane-resave");
  AMBERVANE_NEED_TOOL(tool);
  test_support::Temp_Dir tmp("ambervane_resave");
  const fs::path out = tmp.path / "out";
  std::string log;
  ASSERT_EQ(run_program({tool, FIXTURES + "project", out.string()}, &log), 0) << log;
  for (const auto& g : goldens()) {
    // The tool is given the project folder itself, so its output lacks that prefix:
    // "project/anim/hero.anim.xml" becomes "anim/hero.anim.xml".
    std::string rel = std::string(g.file).substr(std::string("project/").size());
    EXPECT_EQ(read_file((out / rel).string()), read_file(FIXTURES + g.file)) << rel;
  }
  // A missing source folder has to give a non-zero exit code.
  EXPECT_NE(run_program({tool, FIXTURES + "no_such_folder", out.string()}), 0);
}
