// The browser's asset messages through the editor's update: importing the
// dialog's choice, the Remove Asset answer (a stale question removes
// nothing), the drop into the scene as one undo step, the drop onto a
// script, and switching a sound to music.
#include "editor/assets/asset_paths.h"
#include "editor/browser/update/browser_import.h"
#include "editor/store/project_reveal.h"
#include "support/editor/undo_label.h"
#include "support/editor/core_fixture.h"
#include "support/oracle.h"
#include "support/orvel/thread_job.h"

using namespace core_test;
namespace fs = std::filesystem;

namespace {

// Gives each test a state whose project folder really exists on disk, since imports copy files
// into it and removals delete files from it. The state keeps a path inside `d`, so the Temp_Dir
// has to be declared before the State and outlive it.
State projectState(const Temp_Dir& d) {
  State s = makeState(1);
  s.project.folder = d / "game";
  fs::create_directories(s.project.folder);
  return s;
}

}  // namespace

TEST(BrowserMessages, ImportTheDialogsChoice) {
  Temp_Dir d;
  State s = projectState(d);
  // One letter is enough content: these imports pick the asset's kind from the file's name and
  // accept bytes that are no real picture or sound.
  writeFile(d.path / "in" / "hero.png", "P");
  writeFile(d.path / "in" / "jump.wav", "W");
  writeFile(d.path / "in" / "voice.m4a", "M");
  // A file is listed on purpose, so it is the cancelled flag, and not an empty choice, that must
  // stop the import.
  send(s, Asset_Import_Result{"", true, {d / "in/hero.png"}});
  EXPECT_TRUE(s.project.assets.empty()) << "a cancelled dialog changes nothing";
  EXPECT_EQ(s.settings.import_folder.view(), "") << "not even the remembered folder";

  // The m4a can leave a conversion job in the returned command, so the command is handed to
  // discard_thread_jobs. The checks below cover what the message did by itself.
  test_support::discard_thread_jobs(send(
      s, Asset_Import_Result{d / "in/hero.png", false, {d / "in/hero.png", d / "in/jump.wav", d / "in/voice.m4a"}}));
  // Three files were chosen but two are listed: hero.png at index 0 and jump.wav at index 1. The
  // m4a is not an asset while its conversion is pending.
  ASSERT_EQ(s.project.assets.size(), 2u);
  EXPECT_TRUE(s.changedOutsideHistory);
  EXPECT_EQ(s.settings.import_folder.view(), d / "in");
  std::vector<std::string> lines;
  for (const LogLine& l : s.log) lines.push_back(l.text);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Imported assets/hero.png (Save to keep it in the project)"),
            lines.end());
  // An m4a is converted to Ogg Vorbis first (a job), not copied.
  bool converting =
      std::find(lines.begin(), lines.end(), "Converting voice.m4a to Ogg Vorbis...") != lines.end() ||
      std::find(lines.begin(), lines.end(),
                "Converting voice.m4a needs ffmpeg (https://ffmpeg.org, or your package manager): Settings > "
                "Toolchain") != lines.end();
  // Which of the two lines appears depends on whether ffmpeg is found on the machine running the
  // test, so either one passes.
  EXPECT_TRUE(converting);
  EXPECT_FALSE(fs::exists(fs::path(s.project.folder) / "assets/voice.m4a"));
  // The total counts the chosen files, the m4a included, and not the two assets added so far.
  EXPECT_EQ(lastLog(s), "Imported 3 files");
  // The index is the place in project.assets, not a row of the browser: jump.wav is asset 1 and
  // the last one added.
  EXPECT_EQ(s.chosenItem, (ProjectItem{ProjectItemKind::Asset, ProjectFolder::Audio, 1}));
  // Audio starts closed in a fresh state, so an open folder here can only come from the import.
  EXPECT_TRUE(s.browser.expanded[size_t(ProjectFolder::Audio)]) << "the new asset's folder opens";

  // With an empty file list the message still names a path, and the error is built from that path.
  send(s, Asset_Import_Result{d / "in/none.png", false, {}});
  EXPECT_EQ(lastLog(s), "Import failed: " + (d / "in/none.png") + " doesn't exist");
  EXPECT_EQ(s.log.back().level, LogLevel::Error);
}

// What a DragonBones import left out stands out: each converter warning is a
// Warning line "DragonBones: ..." (not an Info line named after the file).
TEST(BrowserMessages, DragonBonesWarningsAreWarningLines) {
  AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)");
  Temp_Dir d;
  State s = projectState(d);
  // Without the recursive option, fs::copy creates the target and copies the folder's own files.
  // The whole folder is needed because the import below is given the skeleton file alone and has
  // to find its neighbours beside it.
  fs::copy(test_support::samples_path("dragonbones/mecha_1406"), d.path / "in");
  send(s, Asset_Import_Result{d / "in/mecha_1406_ske.json", false, {d / "in/mecha_1406_ske.json"}});
  ASSERT_EQ(s.project.assets.size(), 2u) << "the atlas and the component";
  int warnings = 0;
  for (const LogLine& l : s.log) {
    EXPECT_EQ(l.text.find("mecha_1406_ske.json: "), std::string::npos) << l.text;
    if (l.text.starts_with("DragonBones: ")) {
      EXPECT_EQ(l.level, LogLevel::Warning) << l.text;
      ++warnings;
    }
  }
  bool ik = false;
  for (const LogLine& l : s.log) ik |= l.text == "DragonBones: 4 IK constraints: not converted (add IKChain nodes)";
  EXPECT_TRUE(ik);
  // Had no line matched the prefix, the level check inside the loop would have passed without
  // running once.
  EXPECT_GE(warnings, 1);
}

TEST(BrowserMessages, TheRememberedFolderChangesOnlyItsLineOfTheSettingsFile) {
  Temp_Dir d;
  State s = projectState(d);
  s.settingsPath = d / "editor.ini";
  writeFile(d.path / "in" / "hero.png", "P");
  // Written while the editor runs (another editor's Settings, a hand edit):
  // the import must not put the copy read at start-up back.
  writeFile(d.path / "editor.ini", "[appearance]\nfont_size = 16\n[keymap]\nUndo = Ctrl+U\n");
  send(s, Asset_Import_Result{d / "in/hero.png", false, {d / "in/hero.png"}});
  // The file must keep every line it had, in order, with the new section appended after a blank
  // line. Writing out the settings held in `s` instead would lose font_size = 16 and the Undo key,
  // which were put in the file after the state was made.
  EXPECT_EQ(readFile(d.path / "editor.ini"),
            "[appearance]\nfont_size = 16\n[keymap]\nUndo = Ctrl+U\n\n[editor]\nimport_folder = " + (d / "in") + "\n");
  // A settings file that does not read is left as it is, with a warning.
  fs::remove(d.path / "editor.ini");
  // A folder under the settings file's name makes reading fail even for a user whom file
  // permissions don't stop. The old file has to be gone first, because create_directory cannot
  // replace it.
  fs::create_directory(d.path / "editor.ini");
  writeFile(d.path / "in2" / "ship.png", "P");
  send(s, Asset_Import_Result{d / "in2/ship.png", false, {d / "in2/ship.png"}});
  // The folder is remembered for this run although it could not be saved.
  EXPECT_EQ(s.settings.import_folder.view(), d / "in2");
  EXPECT_TRUE(fs::is_directory(d.path / "editor.ini"));
  bool warned = false;
  // rfind with position 0 tests for a prefix, so the reason that follows the path, which differs
  // between systems, is left open.
  for (const LogLine& l : s.log)
    warned |= l.level == LogLevel::Warning && l.text.rfind("Settings: Couldn't read " + (d / "editor.ini"), 0) == 0;
  EXPECT_TRUE(warned);
}

// An open question holds both an index and a path. The answer is honoured when the asset at that
// index still has that path; otherwise the question closes with a warning and the list and the
// disk stay as they were.
TEST(BrowserMessages, RemovalChecksTheRememberedPath) {
  Temp_Dir d;
  State s = projectState(d);
  writeFile(fs::path(s.project.folder) / "assets/a.png", "A");
  writeFile(fs::path(s.project.folder) / "assets/b.png", "B");
  s.project.assets = {{"assets/a.png", AssetKind::Image}, {"assets/b.png", AssetKind::Image}};
  s.project.scenes[0].nodes[0].texture = "assets/b.png";
  s.project.scenes[0].nodes[1].texture = "assets/b.png";

  // The question was asked for a.png; the list changed meanwhile.
  s.browser.assetRemove = AssetRemoveQuestion{true, 0, "assets/a.png"};
  // Erasing a.png moves b.png to index 0, the index the question holds. Trusting the index alone
  // would delete b.png.
  s.project.assets.erase(s.project.assets.begin());
  send(s, Asset_Remove_Confirmed{true});
  EXPECT_FALSE(s.browser.assetRemove.open);
  EXPECT_EQ(s.project.assets.size(), 1u) << "b.png, now at index 0, stays";
  EXPECT_TRUE(fs::exists(fs::path(s.project.folder) / "assets/b.png"));
  EXPECT_EQ(s.log.back().level, LogLevel::Warning);

  // Same index, but now the path agrees, so this removal goes through.
  s.browser.assetRemove = AssetRemoveQuestion{true, 0, "assets/b.png"};
  send(s, Asset_Remove_Confirmed{true});
  EXPECT_TRUE(s.project.assets.empty());
  EXPECT_FALSE(fs::exists(fs::path(s.project.folder) / "assets/b.png"));
  // Being in use does not block the removal: both nodes set to b.png are counted in the line, and
  // the file is deleted all the same.
  EXPECT_EQ(lastLog(s), "Deleted b.png (still used by 2 nodes)");
  EXPECT_TRUE(s.changedOutsideHistory);

  // The list is empty by now and x.png was never in it: cancelling closes the question without
  // needing a matching asset.
  s.browser.assetRemove = AssetRemoveQuestion{true, 0, "assets/x.png"};
  send(s, Asset_Remove_Cancelled{});
  EXPECT_FALSE(s.browser.assetRemove.open);
}

// A tile map's file, an LDtk project and an animation set are used through
// their own fields, not the picture: the removal still counts those users.
TEST(BrowserMessages, RemovalCountsUsersOfEveryField) {
  Temp_Dir d;
  State s = projectState(d);
  struct Case {
    const char* what;
    const char* path;
    AssetKind kind;
    // Puts the path into the one field this case is about. The lambdas capture nothing, which lets
    // them convert to a plain function pointer.
    void (*use)(NodeDef&, const std::string&);
    const char* log;
  } cases[] = {
      {"a tile map's file", "assets/tiles.aseprite", AssetKind::Image,
       [](NodeDef& n, const std::string& p) { n.tilemapMut().file = p; },
       "Deleted tiles.aseprite (still used by 1 node)"},
      {"an LDtk level's project", "assets/world/world.ldtk", AssetKind::LDtk,
       [](NodeDef& n, const std::string& p) { n.ldtkMut().file = p; }, "Deleted world.ldtk (still used by 1 node)"},
      {"an animated sprite's set", "animations/hero.anim.xml", AssetKind::Animation,
       [](NodeDef& n, const std::string& p) { n.animationSetMut() = p; },
       "Deleted hero.anim.xml (still used by 1 node)"},
  };
  // The cases share one state and one node, so uses from earlier cases stay on the node. They name
  // other files, so each count is still 1.
  for (const Case& c : cases) {
    writeFile(fs::path(s.project.folder) / c.path, "x");
    s.project.assets = {{c.path, c.kind}};
    c.use(s.project.scenes[0].nodes.mut()[1], c.path);
    s.browser.assetRemove = AssetRemoveQuestion{true, 0, c.path};
    send(s, Asset_Remove_Confirmed{true});
    EXPECT_EQ(lastLog(s), c.log) << c.what;
  }
}

TEST(BrowserMessages, APixelArtPictureDropsOnWholePixels) {
  using F = ambervane::TextureFilter;
  // The asset's own filter decides first, then the file type or the project's filter. Drawn
  // smoothly, x is rounded to hundredths: 120.456 gives 120.46. Drawn as pixels, the fraction is
  // cut toward zero: 120.456 gives 120 and -7.6 gives -7, where rounding down would give -8.
  struct Case {
    const char* what;
    const char* path;
    F asset, project;
    Vec2 want;
  } cases[] = {
      {"a smooth picture keeps 1/100 of a pixel", "art/a.png", F::Default, F::Default, {120.46f, -7.6f}},
      {"a picture set to pixels", "art/a.png", F::Pixel, F::Default, {120, -7}},
      {"a project drawing pixels", "art/a.png", F::Default, F::Pixel, {120, -7}},
      {"an Aseprite file draws pixels by default", "art/a.aseprite", F::Default, F::Default, {120, -7}},
      {"an Aseprite file set to smooth", "art/a.aseprite", F::Smooth, F::Default, {120.46f, -7.6f}},
  };
  for (const Case& c : cases) {
    State s = makeState(1);
    s.project.assets = {{c.path, AssetKind::Image, c.asset}};
    s.project.textureFilter = c.project;
    // With no node selected the drop lands at the top level, where the node's position is the
    // dropped point itself.
    s.primaryNode = -1;
    // A drop takes three messages in this order: the press names the asset by its index, the start
    // turns the press into a drag, and the drop gives the point in the scene.
    send(s, Asset_Drag_Pressed{0, Vec2{10, 10}});
    send(s, Asset_Drag_Started{});
    send(s, Asset_Dropped{Vec2{120.456f, -7.6f}});
    // The drop makes the new node the primary one. Still being -1 would turn into a huge index on
    // the next line, so the test stops here.
    ASSERT_GE(s.primaryNode, 0) << c.what;
    const NodeDef& n = s.project.scenes[0].nodes[size_t(s.primaryNode)];
    EXPECT_EQ(n.kind, K::Sprite) << c.what;
    EXPECT_FLOAT_EQ(n.position.x, c.want.x) << c.what;
    EXPECT_FLOAT_EQ(n.position.y, c.want.y) << c.what;
  }
}

TEST(BrowserMessages, AnImageDroppedInTheSceneIsOneUndoStep) {
  State s = makeState(1);
  s.project.assets = {{"assets/hero.idle.png", AssetKind::Image}, {"fonts/ui.ttf", AssetKind::Font}};
  s.primaryNode = -1;
  const size_t before = s.project.scenes[0].nodes.size();
  send(s, Asset_Drag_Pressed{0, Vec2{10, 10}});
  send(s, Asset_Drag_Started{});
  EXPECT_TRUE(s.browser.drag.started);
  send(s, Asset_Dropped{Vec2{120.456f, -7}});
  EXPECT_FALSE(s.browser.drag.pressed) << "the drop clears the drag";
  const SceneDef& scene = s.project.scenes[0];
  ASSERT_EQ(scene.nodes.size(), before + 1);
  const NodeDef& n = scene.nodes[size_t(s.primaryNode)];
  // More than the last extension goes: hero.idle.png becomes hero.
  EXPECT_EQ(n.name, "hero");
  EXPECT_EQ(n.kind, K::Sprite);
  EXPECT_EQ(n.texture, "assets/hero.idle.png");
  EXPECT_FLOAT_EQ(n.position.x, 120.46f);
  EXPECT_FLOAT_EQ(n.position.y, -7);
  EXPECT_EQ(lastLog(s), "Added hero");
  // Adding the node, naming it and selecting it must leave a single entry, so that the one Undo
  // below takes the whole drop back.
  EXPECT_EQ(s.undoStack.size(), 1u);
  act(s, Action::Undo);
  EXPECT_EQ(s.project.scenes[0].nodes.size(), before);

  send(s, Asset_Drag_Pressed{1, Vec2{10, 10}});
  send(s, Asset_Drag_Started{});
  send(s, Asset_Dropped{Vec2{0, 0}});
  EXPECT_EQ(s.project.scenes[0].nodes.size(), before) << "a font adds nothing";
}

// An animation set dropped in the scene becomes an AnimatedSprite playing
// it: named after the file, under the selected node (a component's root at
// the top level), at the point in its parent's space cut to whole pixels.
TEST(BrowserMessages, AnAnimationSetDroppedInTheScenePlaysIt) {
  struct Case {
    const char* what;
    const char* path;
    int64_t parent;  // the primary node when dropped
    bool component;
    const char* name;
    int64_t parentAfter;
  } cases[] = {
      {"a set file", "anims/walk.anim.xml", -1, false, "walk", -1},
      {"a second one takes a free name", "anims/walk.anim.xml", -1, false, "walk2", -1},
      {"an Aseprite file's set", "art/hero.aseprite", -1, false, "hero", -1},
      {"a name that is only the suffix", "anims/.anim.xml", -1, false, "AnimatedSprite", -1},
      {"under the selected node", "anims/run.anim.xml", 0, false, "run", 0},
      {"a component's root at the top level", "anims/run.anim.xml", -1, true, "run2", 0},
  };
  // One state serves all the cases, so their order matters: the names already taken are what turns
  // the second walk into walk2 and the last run into run2. The component path set by the last case
  // would also affect any case placed after it.
  State s = makeState(1);
  for (const Case& c : cases) {
    if (c.component) s.project.scenes[0].component = "components/c.component.xml";
    s.project.assets = {{c.path, AssetKind::Animation}};
    s.primaryNode = c.parent;
    // The selection has to agree with the primary node, so it holds that one node or nothing.
    s.selection = c.parent >= 0 ? std::vector<int64_t>{c.parent} : std::vector<int64_t>{};
    const size_t before = s.project.scenes[0].nodes.size();
    send(s, Asset_Drag_Pressed{0, Vec2{10, 10}});
    send(s, Asset_Drag_Started{});
    send(s, Asset_Dropped{Vec2{120.9f, -7.6f}});
    const SceneDef& scene = s.project.scenes[0];
    ASSERT_EQ(scene.nodes.size(), before + 1) << c.what;
    const NodeDef& n = scene.nodes[size_t(s.primaryNode)];
    EXPECT_EQ(n.kind, K::AnimatedSprite) << c.what;
    EXPECT_EQ(n.name, c.name) << c.what;
    EXPECT_EQ(n.animationSet(), c.path) << c.what;
    EXPECT_TRUE(n.animations().empty()) << c.what;
    EXPECT_EQ(n.parent, c.parentAfter) << c.what;
    // Under a parent the stored position is relative to that parent, so it is compared with the
    // dropped point for top-level nodes alone. Rounding would give 121 and -8 here.
    if (c.parentAfter < 0) {
      EXPECT_EQ(n.position.x, 120) << c.what;
      EXPECT_EQ(n.position.y, -7) << c.what;
    }
    EXPECT_EQ(lastLog(s), std::string("Added ") + c.name + ", playing " + std::string(Asset_FileName(c.path)))
        << c.what;
  }
}

TEST(BrowserMessages, EachDroppedKindAddsItsNodeAsOneNamedStep) {
  struct Case {
    const char* what;
    AssetDef asset;
    K kind;
    const char* name;
    const char* line;
    const char* undo;
  } cases[] = {
      {"a picture", {"assets/hero.png", AssetKind::Image}, K::Sprite, "hero", "Added hero", "Add sprite"},
      {"a level project",
       {"levels/world.ldtk", AssetKind::LDtk},
       K::LDtkLevel,
       "Level",
       "Added Level, a level of world.ldtk",
       "Add level"},
      {"an animation set",
       {"animations/walker.anim.xml", AssetKind::Animation},
       K::AnimatedSprite,
       "walker",
       "Added walker, playing walker.anim.xml",
       "Add sprite"},
      {"a set without the usual ending",
       {"animations/run.xml", AssetKind::Animation},
       K::AnimatedSprite,
       "run",
       "Added run, playing run.xml",
       "Add sprite"},
      {"a set with no name before the ending",
       {"animations/.anim.xml", AssetKind::Animation},
       K::AnimatedSprite,
       "AnimatedSprite",
       "Added AnimatedSprite, playing .anim.xml",
       "Add sprite"},
  };
  for (const Case& c : cases) {
    // A new state for each case keeps the undo stack at exactly one entry and the names free, so
    // no number is added to them.
    State s = makeState(1);
    s.project.assets = {c.asset};
    s.primaryNode = -1;
    const size_t before = s.project.scenes[0].nodes.size();
    send(s, Asset_Drag_Pressed{0, Vec2{10, 10}});
    send(s, Asset_Drag_Started{});
    send(s, Asset_Dropped{Vec2{120.75f, -7.5f}});
    const SceneDef& scene = s.project.scenes[0];
    ASSERT_EQ(scene.nodes.size(), before + 1) << c.what;
    const NodeDef& n = scene.nodes[size_t(s.primaryNode)];
    EXPECT_EQ(n.kind, c.kind) << c.what;
    EXPECT_EQ(n.name, c.name) << c.what;
    EXPECT_EQ(lastLog(s), c.line) << c.what;
    ASSERT_EQ(s.undoStack.size(), 1u) << c.what;
    EXPECT_EQ(test_support::last_undo_label(s), c.undo) << c.what;
    // The point has a fraction on both axes, so it shows the cut for animation sets. How a
    // picture's position is rounded depends on its filter and has its own table above.
    if (c.kind == K::AnimatedSprite) {
      EXPECT_EQ(n.animationSet(), c.asset.path) << c.what << ": it plays the set";
      EXPECT_TRUE(n.animations().empty()) << c.what << ": no animations of its own";
      EXPECT_EQ(n.position.x, 120) << c.what << ": whole pixels";
      EXPECT_EQ(n.position.y, -7) << c.what << ": truncated toward zero";
    }
  }
}

TEST(BrowserMessages, ADropOnCodeSaysWhatHappened) {
  State s = makeState(1);
  s.project.assets = {{"assets/hero.png", AssetKind::Image}, {"lang/en.csv", AssetKind::Translation}};
  struct Case {
    const char* what;
    // Index into the two assets above: 0 is the picture, 1 the translation.
    int64_t asset;
    bool tab;
    const char* line;
  } cases[] = {
      {"no code tab in front", 0, false, "No script is shown"},
      {"a kind without a handle", 1, true, "en.csv has no handle type for a script field"},
      {"the code editor holds no text for the tab", 0, true,
       "player.odin has no script struct (a struct with `using script: e.Script`)"},
  };
  for (const Case& c : cases) {
    // Tabs are cleared for each case because the state is shared. `active` counts from 1, with 0
    // for no code tab in front, so the single tab pushed below is number 1.
    s.code.tabs.clear();
    s.code.active = 0;
    if (c.tab) {
      s.code.tabs.push_back({"scripts/player.odin", false});
      s.code.active = 1;
    }
    send(s, Asset_Drag_Pressed{c.asset, Vec2{0, 0}});
    send(s, Asset_Drag_Started{});
    send(s, Asset_Dropped_On_Code{});
    EXPECT_EQ(lastLog(s), c.line) << c.what;
    EXPECT_EQ(s.log.back().level, LogLevel::Warning) << c.what;
    // A refused drop must end the drag too, or the next pointer event would still carry the asset.
    EXPECT_FALSE(s.browser.drag.pressed) << c.what;
  }
}

TEST(BrowserMessages, SoundsSwitchBetweenSoundAndMusicOnly) {
  State s = makeState(1);
  s.project.assets = {{"assets/jump.wav", AssetKind::Audio}, {"assets/hero.png", AssetKind::Image}};
  send(s, Asset_Kind_Changed{0, AssetKind::Music});
  EXPECT_EQ(s.project.assets[0].kind, AssetKind::Music);
  EXPECT_EQ(lastLog(s), "jump.wav is music (streamed) now");
  // The asset keeps its index and changes folder, so the selection has to follow it from Audio to
  // Music.
  EXPECT_EQ(s.chosenItem, (ProjectItem{ProjectItemKind::Asset, ProjectFolder::Music, 0}));
  send(s, Asset_Kind_Changed{1, AssetKind::Music});
  EXPECT_EQ(s.project.assets[1].kind, AssetKind::Image) << "an image never becomes music";
  send(s, Asset_Kind_Changed{0, AssetKind::Font});
  // The sound is already Music at this point, so a refused change leaves Music and does not go
  // back to Audio.
  EXPECT_EQ(s.project.assets[0].kind, AssetKind::Music) << "a sound never becomes a font";
}

// A choice of many files is imported a slice at a time, each slice a message
// of its own after a frame, with the progress in the status bar and one line
// for the batch; a small choice is still imported inside its own message.
TEST(BrowserMessages, ManyFilesImportASliceAtATime) {
  Temp_Dir d;
  State s = projectState(d);
  // More than one slice can hold, so the batch needs at least one further step whatever the
  // constant is. With the missing file added below, count + 1 files are chosen.
  const size_t count = kImportSliceFiles + 36;
  std::vector<std::string> files;
  for (size_t i = 0; i < count; ++i) {
    files.push_back(d / ("in/pic" + std::to_string(i) + ".png"));
    writeFile(files.back(), "P");
  }
  files.push_back(d / "in/none.png");  // one that fails says so on its own
  Command next = send(s, Asset_Import_Result{files.front(), false, files});
  // A range and not an exact number: a slice may end before it reaches kImportSliceFiles, but it
  // has to import something or the batch would not advance.
  EXPECT_LE(s.project.assets.size(), kImportSliceFiles) << "the first slice only";
  EXPECT_GE(s.project.assets.size(), 1u);
  ASSERT_EQ(next.kind, orvel::Command_Kind::Batch);
  // Progress counts files handled. That equals the number of assets here because the one failing
  // file comes last.
  EXPECT_EQ(Browser_ImportProgress(s),
            "Importing " + std::to_string(s.project.assets.size()) + " of " + std::to_string(count + 1) + " files");
  // Starts at 1 for the slice done inside the Asset_Import_Result message.
  int slices = 1;
  // The cap makes a batch that does not finish fail the checks below instead of hanging the test.
  while (s.browser.importBatch.active() && slices < 1000) {
    // The test sends each step itself, standing in for the command that would send it after a
    // frame.
    send(s, Asset_Import_Step{});
    slices++;
  }
  EXPECT_GE(slices, 2);
  EXPECT_EQ(s.project.assets.size(), count);
  EXPECT_EQ(Browser_ImportProgress(s), "");
  size_t perFile = 0, failed = 0;
  for (const LogLine& l : s.log) {
    perFile += l.text.starts_with("Imported assets/");
    failed += l.text.starts_with("Import failed: ");
  }
  EXPECT_EQ(perFile, 0u) << "no line for each file";
  EXPECT_EQ(failed, 1u);
  EXPECT_EQ(lastLog(s), "Imported " + std::to_string(count) + " of " + std::to_string(count + 1) +
                            " files; 1 failed (Save to keep them in the project)");
  // The failed file came last and must not take the selection: the new assets are 0 to count - 1.
  EXPECT_EQ(s.chosenItem.index, int64_t(count) - 1) << "the last new asset is selected";
  EXPECT_TRUE(fs::exists(fs::path(s.project.folder) / "assets/pic0.png"));
  EXPECT_TRUE(s.changedOutsideHistory);

  // A step with no batch does nothing; a small choice is done at once.
  EXPECT_EQ(send(s, Asset_Import_Step{}).kind, orvel::Command_Kind::None);
  // Exactly kImportAtOnce files is the largest choice expected to finish inside its own message.
  std::vector<std::string> few(files.begin(), files.begin() + kImportAtOnce);
  send(s, Asset_Import_Result{few.front(), false, few});
  // These files were imported before, yet each adds another asset: importing the same file twice
  // does not replace the first.
  EXPECT_EQ(s.project.assets.size(), count + kImportAtOnce);
  EXPECT_FALSE(s.browser.importBatch.active());
  EXPECT_EQ(lastLog(s), "Imported " + std::to_string(kImportAtOnce) + " files");
}
