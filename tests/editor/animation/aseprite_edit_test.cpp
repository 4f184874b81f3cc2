// The Aseprite messages and the browser's description lines: ticking and
// unticking layers of the file the selected sprite shows (the node's list
// of drawn layers, at least one kept, one undo step), opening an asset in a
// recording "aseprite" program with the file's absolute path, the
// not-found line, the Aseprite and animation-set preview lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/editor/layered_aseprite.h"
#include "editor/animation/update/anim_edit.h"
#include "editor/animation/update/aseprite_edit.h"
#include "editor/animation/model/aseprite_files.h"
#include "editor/animation/update/asset_previews.h"
#include "editor/project/outside_editor.h"
#include "editor/project/aseprite_file_cache.h"
#include "support/editor/undo_label.h"
#include "support/editor/core_fixture.h"

namespace {

using namespace core_test;
namespace fs = std::filesystem;
namespace ab = ase_bytes;

using layered_aseprite::layeredFile;

// ASSERT_TRUE returns from the enclosing function, so this helper has to be void. A failed write
// ends only the helper: the test is marked failed but its caller runs on.
void writeBytes(const fs::path& p, const ab::Bytes& b) { ASSERT_TRUE(layered_aseprite::writeBytes(p, b)); }

// A project with the file art/hero.aseprite and a Sprite showing it, selected.
struct SpriteProject {
  Temp_Dir d;
  State s = makeState(1);
  // Index into the first scene's nodes; -1 until the constructor has inserted the sprite.
  int64_t node = -1;
  // The picture is the only entry in the asset list, so index 0 in the open messages below means
  // art/hero.aseprite. Both primaryNode and selection are set; a test that wants nothing selected
  // has to clear both.
  SpriteProject() {
    s.project.folder = d.str();
    writeBytes(d.path / "art/hero.aseprite", layeredFile());
    s.project.assets = {{"art/hero.aseprite", AssetKind::Image}};
    SceneDef& sc = s.project.scenes[0];
    node = Scene_InsertNode(sc, "Hero", K::Sprite, -1);
    sc.nodes[size_t(node)].texture = "art/hero.aseprite";
    s.primaryNode = node;
    s.selection = {node};
  }
  // Finds the node by index on each call, so no reference is kept across an update, an undo or an
  // insertion that may move the nodes. The scene has to stay first and the index unchanged.
  NodeDef& hero() { return s.project.scenes[0].nodes[size_t(node)]; }
};

// Each row starts from a fresh project. The file's layers are A, B, C (hidden), Left (hidden) and
// Right, so its visible list is A,B,Right.
TEST(AsepriteLayers, TogglesRewriteTheNodesList) {
  struct Case {
    const char* what;
    // The node's list before the toggle; empty stands for the layers visible in the file.
    // Unticking B from empty therefore takes B out of A,B,Right and stores A,Right.
    std::string before;
    std::string name;
    bool on;
    // Expected in the file's layer order, not the order of ticking, and without spaces: "B, C"
    // with A ticked gives A,B,C. The list "Legs" with C ticked gives C,Right, so a group's name
    // doesn't survive a toggle.
    std::string after;
    bool warned;
  };
  const Case cases[] = {
      {"unticking B of the visible layers stores the others", "", "B", false, "A,Right", false},
      {"ticking hidden C stores it among the visible ones", "", "C", true, "A,B,C,Right", false},
      {"a layer inside a hidden group counts as not shown", "", "Left", true, "A,B,Left,Right", false},
      {"a name of no layer writes the visible list out", "", "Nope", true, "A,B,Right", false},
      {"an explicit list keeps its own choice", "B, C", "A", true, "A,B,C", false},
      {"unticking the only layer is refused", "B", "B", false, "B", true},
      {"a group's own name ticks nothing but its children are listed by name", "Legs", "C", true, "C,Right", false},
  };
  for (const Case& c : cases) {
    SpriteProject p;
    p.hero().asepriteLayersMut() = c.before;
    // Counted after the project is set up, so lines logged by the setup don't pass for a warning.
    size_t logged = p.s.log.size();
    send(p.s, Aseprite_Layer_Toggled{c.name, c.on});
    EXPECT_EQ(p.hero().asepriteLayers(), c.after) << c.what;
    // Compares both ways: a refused toggle has to log something, and an accepted one has to log
    // nothing.
    EXPECT_EQ(p.s.log.size() > logged, c.warned) << c.what << ": " << lastLog(p.s);
    if (c.warned) { EXPECT_EQ(lastLog(p.s), "Hero keeps B: it draws at least one layer"); }
  }
}

TEST(AsepriteLayers, OneUndoStepAndNothingWithoutASource) {
  SpriteProject p;
  send(p.s, Aseprite_Layer_Toggled{"B", false});
  ASSERT_EQ(p.hero().asepriteLayers(), "A,Right");
  ASSERT_FALSE(p.s.undoStack.empty());
  EXPECT_EQ(test_support::last_undo_label(p.s), "Change the layers Hero draws");
  act(p.s, Action::Undo);
  // Undo brings back the empty list, not the written-out A,B,Right, so the node follows the file's
  // visibility again.
  EXPECT_EQ(p.hero().asepriteLayers(), "");
  // A picture that is not an Aseprite file, an unreadable file, no selection.
  p.hero().texture = "art/hero.png";
  // From here the node's list is empty before each send, so a toggle wrongly accepted would show
  // up as A,Right.
  send(p.s, Aseprite_Layer_Toggled{"B", false});
  EXPECT_EQ(p.hero().asepriteLayers(), "");
  p.hero().texture = "art/missing.aseprite";
  send(p.s, Aseprite_Layer_Toggled{"B", false});
  EXPECT_EQ(p.hero().asepriteLayers(), "");
  // The readable source is put back first, which leaves the missing selection as the only reason
  // for the toggle to do nothing.
  p.hero().texture = "art/hero.aseprite";
  p.s.primaryNode = -1;
  p.s.selection.clear();
  send(p.s, Aseprite_Layer_Toggled{"B", false});
  EXPECT_EQ(p.hero().asepriteLayers(), "");
  // An AnimatedSprite's source is its animation set.
  SceneDef& sc = p.s.project.scenes[0];
  int64_t walker = Scene_InsertNode(sc, "Walker", K::AnimatedSprite, -1);
  // The set field names the Aseprite file itself and the node gets no texture, so the layers can
  // only be found through this field. Unticking A from A,B,Right then leaves B,Right.
  sc.nodes[size_t(walker)].animationSetMut() = "art/hero.aseprite";
  p.s.primaryNode = walker;
  p.s.selection = {walker};
  send(p.s, Aseprite_Layer_Toggled{"A", false});
  EXPECT_EQ(sc.nodes[size_t(walker)].asepriteLayers(), "B,Right");
}

TEST(AsepriteAnimate, ASpriteWithFramesToPlayBecomesAnAnimatedSprite) {
  SpriteProject p;
  // The result doubles as the answer to whether the command is offered: the file's project path
  // when it is, an empty string when it isn't.
  EXPECT_EQ(AsepriteEdit_AnimatableFile(p.s.project.folder, p.hero()), "art/hero.aseprite");
  EXPECT_EQ(AsepriteEdit_AnimateHint("art/hero.aseprite"),
            "To play the tags of hero.aseprite, use an AnimatedSprite whose Animations field names it.");
  // A position of its own shows that the conversion keeps the node's place instead of starting
  // from a default node.
  p.hero().position = {12, 34};
  send(p.s, Node_Command{NodeCommand::Animate_Aseprite});
  EXPECT_EQ(p.hero().kind, K::AnimatedSprite);
  EXPECT_EQ(p.hero().name, "Hero");
  EXPECT_EQ(p.hero().animationSet(), "art/hero.aseprite");
  EXPECT_TRUE(p.hero().texture.empty());
  // The tags are played from the file through animationSet, so none are copied into the node's own
  // list.
  EXPECT_TRUE(p.hero().animations().empty());
  EXPECT_EQ(p.hero().position, (Vec2{12, 34}));
  EXPECT_EQ(lastLog(p.s), "Hero is an AnimatedSprite now, playing the tags of art/hero.aseprite");
  // Kind, texture and animation set change together in one step, so the single undo below has to
  // bring back the Sprite with its picture.
  ASSERT_EQ(p.s.undoStack.size(), 1u);
  EXPECT_EQ(test_support::last_undo_label(p.s), "Make Hero an AnimatedSprite");
  EXPECT_EQ(AnimEdit_Source(p.s).kind, AnimSourceKind::Aseprite);
  EXPECT_TRUE(AsepriteEdit_AnimatableFile(p.s.project.folder, p.hero()).empty()) << "already animated";
  act(p.s, Action::Undo);
  EXPECT_EQ(p.hero().kind, K::Sprite);
  EXPECT_EQ(p.hero().texture, "art/hero.aseprite");
}

TEST(AsepriteAnimate, OnlyASpriteOfAReadableAsepriteFileIsOffered) {
  struct Case {
    const char* what;
    K kind;
    const char* texture;
  } cases[] = {
      {"a picture", K::Sprite, "art/hero.png"},
      {"a missing Aseprite file", K::Sprite, "art/gone.aseprite"},
      {"an AnimatedSprite", K::AnimatedSprite, "art/hero.aseprite"},
      {"a Sprite without a picture", K::Sprite, ""},
  };
  for (const Case& c : cases) {
    SpriteProject p;
    // Set directly on the node and not through a message, so the undo stack is still empty when
    // the command is sent and has to be empty after it.
    p.hero().kind = c.kind;
    p.hero().texture = c.texture;
    EXPECT_TRUE(AsepriteEdit_AnimatableFile(p.s.project.folder, p.hero()).empty()) << c.what;
    // A copy, not a reference: hero() returns the live node, which would always equal itself.
    const NodeDef before = p.hero();
    send(p.s, Node_Command{NodeCommand::Animate_Aseprite});
    EXPECT_TRUE(p.hero() == before) << c.what << ": nothing changes";
    EXPECT_TRUE(p.s.undoStack.empty()) << c.what;
  }
}

TEST(AsepriteSheet, ChosenAsASheetItPlaysTheTagsOrIsRefused) {
  // A sprite's own animations: the file becomes its Animations, its own list
  // and sheet stay for "(its own)".
  SpriteProject p;
  p.hero().kind = K::AnimatedSprite;
  p.hero().texture = "art/balloons.png";
  p.hero().animationsMut() = {AnimationDef_Default()};
  send(p.s, Node_Text_Changed{NodeTextField::Texture, "art/hero.aseprite"});
  EXPECT_EQ(p.hero().animationSet(), "art/hero.aseprite");
  // The sheet the sprite had is kept although the message was a texture change: the file goes to
  // animationSet instead.
  EXPECT_EQ(p.hero().texture, "art/balloons.png");
  EXPECT_EQ(p.hero().animations().size(), 1u);
  EXPECT_EQ(lastLog(p.s),
            "hero.aseprite isn't a sprite sheet: Hero plays its tags instead (Animations: art/hero.aseprite)");
  act(p.s, Action::Undo);
  EXPECT_TRUE(p.hero().animationSet().empty());
  // An animation set's sheet: refused with the reason.
  AnimationSetDef set;
  set.path = "anims/a.anim.xml";
  set.texture = "art/balloons.png";
  set.animations = {AnimationDef_Default()};
  p.s.project.animationSets = {set};
  // Names the set being edited, so the sheet message below is about this set and not about the
  // sprite, which is still selected.
  p.s.anim.asset = set.path;
  send(p.s, Anim_Sheet_Texture_Changed{"art/hero.aseprite"});
  EXPECT_EQ(p.s.project.animationSets[0].texture, "art/balloons.png");
  EXPECT_EQ(lastLog(p.s),
            "hero.aseprite isn't a sprite sheet: a sprite plays its tags when its Animations field names it");
  EXPECT_EQ(p.s.log.back().level, LogLevel::Warning);
}

TEST(AsepriteOpen, StartsTheProgramWithTheFilesAbsolutePath) {
  SpriteProject p;
  // A recording program named by the setting: its arguments and folder.
  fs::path out = p.d.path / "out";
  // Made here because the script only redirects into this folder and doesn't create it.
  fs::create_directories(out);
  fs::path prog = p.d.path / "bin/my-aseprite";
  // The script writes its own path and its arguments one to a line, so a path split in two would
  // show as an extra line. It writes args.tmp, then cwd, and renames args.tmp to args last: once
  // args exists, both files are complete.
  writeFile(prog, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"" + out.string() + "/args.tmp\"\npwd > \"" +
                      out.string() + "/cwd\"\nmv \"" + out.string() + "/args.tmp\" \"" + out.string() + "/args\"\n");
  fs::permissions(prog, fs::perms::owner_all);
  p.s.settings.aseprite_path.set(prog.string());
  Command cmd = send(p.s, Aseprite_Asset_Open_Requested{0});
  // The program runs on its own, so the test polls for its last file, for up to 200 x 20 ms = 4
  // seconds.
  for (int i = 0; i < 200 && !fs::exists(out / "args"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(fs::exists(out / "args")) << lastLog(p.s);
  EXPECT_EQ(lastLog(p.s), "Opened hero.aseprite in Aseprite");
  // Resolved through symbolic links, since both the argument and the working folder are compared
  // with it as plain text and the temporary folder may be reached through a link.
  std::string folder = fs::canonical(p.d.path / "art").string();
  EXPECT_EQ(readFile(out / "args"), prog.string() + "\n" + folder + "/hero.aseprite\n")
      << "exactly two arguments: the program and the file's absolute path";
  EXPECT_EQ(readFile(out / "cwd"), folder + "\n");
  EXPECT_TRUE(p.s.undoStack.empty()) << "opening changes nothing in the project";
  EXPECT_EQ(cmd.kind, orvel::Command_Kind::Delay);
  EXPECT_FLOAT_EQ(cmd.delay, 0.5f) << "the first look at the program comes half a second later";
  EXPECT_NE(Msg_Get<Editor_Process_Check>(cmd.msg), nullptr) << "the started program is watched";
  // The returned Delay command isn't run by anything here, so the test sends the checks itself
  // until no program is watched, for at most about 5 seconds.
  for (int i = 0; i < 500 && Editor_WatchedCount() > 0; ++i) {
    send(p.s, Editor_Process_Check{});
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(lastLog(p.s), "Opened hero.aseprite in Aseprite") << "a program that exits with 0 is not reported";
  // An index outside the list starts nothing and says nothing.
  size_t lines = p.s.log.size();
  // The list holds one asset, so 1 is just past its end and -1 is below its start.
  EXPECT_EQ(send(p.s, Aseprite_Asset_Open_Requested{1}).kind, orvel::Command_Kind::None);
  EXPECT_EQ(send(p.s, Aseprite_Asset_Open_Requested{-1}).kind, orvel::Command_Kind::None);
  EXPECT_EQ(p.s.log.size(), lines);
}

TEST(AsepriteOpen, AProgramThatFailsAtOnceIsReported) {
  SpriteProject p;
  fs::path prog = p.d.path / "bin/broken-aseprite";
  writeFile(prog, "#!/bin/sh\necho 'cannot open display' >&2\nexit 2\n");
  fs::permissions(prog, fs::perms::owner_all);
  p.s.settings.aseprite_path.set(prog.string());
  send(p.s, Aseprite_Asset_Open_Requested{0});
  // Starting the script worked, so the success line comes first; the exit code is only learned
  // from the process checks that follow.
  EXPECT_EQ(lastLog(p.s), "Opened hero.aseprite in Aseprite");
  for (int i = 0; i < 500 && Editor_WatchedCount() > 0; ++i) {
    send(p.s, Editor_Process_Check{});
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(p.s.log.empty());
  EXPECT_EQ(p.s.log.back().level, LogLevel::Error);
  EXPECT_EQ(lastLog(p.s),
            "broken-aseprite exited with code 2 without opening the script. Check Settings > Editor (its messages are "
            "in the terminal the editor runs from)");
  // With no children left waitpid returns -1. It would return 0 for one still running and a
  // process id for one that had ended but wasn't collected. Any other child of the test process
  // would upset this check too.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "the program is reaped";
}

TEST(AsepriteOpen, WithoutTheProgramItSaysWhereToGetIt) {
  SpriteProject p;
  // Copied into a string because setenv may invalidate the pointer getenv returned.
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // This folder is never created, so the lookup fails even on a machine that has Aseprite
  // installed.
  setenv("PATH", (p.d.path / "empty").string().c_str(), 1);
  Command cmd = send(p.s, Aseprite_Asset_Open_Requested{0});
  // Restored before the first check, because a failing ASSERT leaves the test at once and later
  // tests would inherit the changed PATH.
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(cmd.kind, orvel::Command_Kind::None) << "nothing started, nothing to watch";
  ASSERT_FALSE(p.s.log.empty());
  EXPECT_EQ(p.s.log.back().level, LogLevel::Error);
  EXPECT_EQ(lastLog(p.s),
            "Couldn't find Aseprite ('aseprite'). Get it from https://www.aseprite.org (or Steam), then "
            "set its path in Settings > Editor")
      << "an empty setting looks up aseprite on PATH";
}

TEST(AsepritePreview, DescriptionLines) {
  SpriteProject p;
  AsepriteRef file = AsepriteEdit_File(p.s.project.folder, "art/hero.aseprite");
  ASSERT_TRUE(file);
  EXPECT_EQ(AsepriteEdit_PreviewLines(*file, false),
            (std::vector<std::string>{
                "Tags: idle (1-4), run (5-8)", "Layers: A, B, C (hidden), Left (hidden), Right",
                "Used as an image, it's the first frame with every visible layer; as an AnimatedSprite's animations, "
                "its tags."}));
  // The tilemap line follows the flag passed in: the same file gave no such line above.
  std::vector<std::string> withMaps = AsepriteEdit_PreviewLines(*file, true);
  EXPECT_EQ(withMaps.back(), "It has tilemap layers: drag it into the viewport for a TileMap of them.");
  // Only groups and no tags: the layers line stays, with nothing listed.
  ab::File groups;
  groups.frames[0] = {ab::layerChunk({"G", 1, 1})};
  writeBytes(p.d.path / "art/groups.aseprite", groups.bytes());
  AsepriteRef g = AsepriteEdit_File(p.s.project.folder, "art/groups.aseprite");
  ASSERT_TRUE(g);
  std::vector<std::string> lines = AsepriteEdit_PreviewLines(*g, false);
  // Without tags there is no Tags line at all, so the empty Layers line moves up to be the first
  // of two.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Layers: ");
}

TEST(AnimationSetPreview, Lines) {
  auto anim = [](std::string name, int64_t start, int64_t end, float fps, bool loop, std::vector<float> d = {}) {
    AnimationDef a = AnimationDef_Default();
    a.name = std::move(name);
    a.start = start;
    a.end = end;
    a.fps = fps;
    a.loop = loop;
    a.durations = std::move(d);
    return a;
  };
  const std::string hint =
      "Drag it into the viewport for an AnimatedSprite playing it, or pick it in an AnimatedSprite's Animations.";
  struct Case {
    const char* what;
    AnimationSetDef set;
    int users;
    std::vector<std::string> want;
  };
  // The sheet has 4 x 2 = 8 cells, so walk with end -1 runs to the last one and reads "frames
  // 2-7". Its own durations replace the 12.5 fps in the line, and being the set's named animation
  // marks it "(first)".
  AnimationSetDef sheet{"animations/hero.anim.xml",
                        "art/hero.png",
                        4,
                        2,
                        0,
                        0,
                        "walk",
                        {anim("idle", 0, 1, 8, true), anim("walk", 2, -1, 12.5f, false, {0.1f, 0.2f})}};
  // 0 columns x 3 rows leave no cells, so the range 2-5 is expected to shrink to "frames 0-0"
  // instead of naming frames that don't exist.
  AnimationSetDef noSheet{"animations/hero.anim.xml", "", 0, 3, 0, 0, "", {anim("a", 2, 5, 8, false)}};
  const Case cases[] = {
      {"a sheet used by one sprite",
       sheet,
       1,
       {"Sheet: hero.png, 4 x 2 cells \u00b7 used by 1 sprite", "\u2022  idle: frames 0-1, 8 fps, loops",
        "\u2022  walk: frames 2-7, own durations  (first)", hint}},
      {"no sheet, no columns, no users",
       noSheet,
       0,
       {"Sheet: no sheet yet, 0 x 3 cells \u00b7 used by 0 sprites", "\u2022  a: frames 0-0, 8 fps", hint}},
      {"two users",
       noSheet,
       2,
       {"Sheet: no sheet yet, 0 x 3 cells \u00b7 used by 2 sprites", "\u2022  a: frames 0-0, 8 fps", hint}},
  };
  for (const Case& c : cases) {
    State s = makeState(1);
    s.project.animationSets = {c.set};
    for (int i = 0; i < c.users; ++i) {
      int64_t n = Scene_InsertNode(s.project.scenes[0], "S" + std::to_string(i), K::AnimatedSprite, -1);
      // A user is a node whose animationSet is the set's path, so the count in the first line
      // comes from the scene and not from the set.
      s.project.scenes[0].nodes[size_t(n)].animationSetMut() = c.set.path;
    }
    SetPreviewLines lines = AnimationSet_PreviewLines(s, "animations/hero.anim.xml");
    EXPECT_TRUE(lines.found) << c.what;
    EXPECT_EQ(lines.lines, c.want) << c.what;
  }
  // This project has no such set, so the lines hold only the failure, and found tells the caller
  // so.
  State s = makeState(1);
  SetPreviewLines none = AnimationSet_PreviewLines(s, "animations/new.anim.xml");
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.lines, std::vector<std::string>{"animations/new.anim.xml couldn't be read."}) << "no hint line";
}

}  // namespace
