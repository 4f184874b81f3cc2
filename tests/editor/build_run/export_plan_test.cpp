// The export plan: its checks in order, the steps of each target group and
// their exact command lines.
#include "editor/build_run/export_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/files.h"

using namespace ambervane_editor;
namespace fs = std::filesystem;

namespace {

// Gives the ExportPlan tests a starting input that plans without an error: a Linux target, a
// prebuilt player, no scripts. A test then changes just the fields its case is about, so a new
// required field belongs here with a valid value. The paths need not exist on disk; the tests that
// do need folders make their own and replace the fields concerned.
ExportInput linuxInput() {
  ExportInput in;
  in.target = ExportTarget::Linux_x64;
  in.projectDir = "/home/u/games/hop";
  in.projectName = "Hop";
  // The order matters: the archive tests expect the scene before the image, as listed here.
  in.files = {"scenes/main.scene.xml", "assets/a.png"};
  in.projectXml = "<project/>";
  in.engineDir = "/opt/engine";
  in.buildDir = "/w/build/exports/hop-1";
  in.webBuildDir = "/w/build/web";
  in.emsdkDir = "/sdk";
  in.sdlMixerDir = "/mixer";
  in.webMixerScript = "/tools/build_web_mixer.sh";
  // While this is set and the project has no scripts, the plan copies the player. Tests that want
  // the compiler steps either clear it or set hasScripts, which leads to a build even with a
  // player at hand.
  in.prebuiltPlayer = "/ed/prebuilt/linux_x64/player";
  return in;
}

// Reduces a plan to its sequence of step kinds, so that one comparison fails on a missing, extra
// or misplaced step alike.
std::vector<ExportStepKind> kinds(const ExportPlan& p) {
  std::vector<ExportStepKind> k;
  for (const ExportStep& s : p.steps) k.push_back(s.kind);
  return k;
}

// Finds the first step with this label, or null when the plan has none, which tests also use to
// show that a step is left out. The pointer leads into p.steps, so it must not be used after the
// plan is assigned anew or destroyed.
const ExportStep* labelled(const ExportPlan& p, std::string_view label) {
  for (const ExportStep& s : p.steps)
    if (s.label == label) return &s;
  return nullptr;
}

using K = ExportStepKind;

// One refused input. The change is a plain function pointer, so the lambdas in the table can't
// capture anything; error is the whole sentence and is compared exactly, so rewording a message
// means changing its row too.
struct ErrorCase {
  const char* what;
  void (*change)(ExportInput&);
  const char* error;
};

TEST(ExportPlan, ChecksFailWithTheirSentence) {
  const ErrorCase cases[] = {
      {"store targets are never planned", [](ExportInput& in) { in.target = ExportTarget::Steam; },
       "Steam export isn't implemented yet"},
      {"output folder equal to the project folder", [](ExportInput& in) { in.settings.outputFolder = "."; },
       "The output folder /home/u/games/hop contains the project; choose a folder inside it (like export/) or "
       "elsewhere"},
      {"output folder above the project", [](ExportInput& in) { in.settings.outputFolder = ".."; },
       "The output folder /home/u/games contains the project; choose a folder inside it (like export/) or "
       "elsewhere"},
      {"output folder inside assets/", [](ExportInput& in) { in.settings.outputFolder = "assets/out"; },
       "The output folder /home/u/games/hop/assets/out is inside the project's assets/ folder"},
      {"a project with scripts for another platform",
       [](ExportInput& in) {
         // The prebuilt player from linuxInput stays set here and doesn't help: scripts have to be
         // compiled into the game, and that happens on the target platform.
         in.target = ExportTarget::Windows_x64;
         in.hasScripts = true;
       },
       "A project with scripts exports for Windows x86_64 only on Windows x86_64 (its game is compiled there)"},
      {"no prebuilt player for another platform",
       [](ExportInput& in) {
         // Without scripts another platform's player would do, so it is the missing player alone
         // that stops this export.
         in.target = ExportTarget::macOS_ARM64;
         in.prebuiltPlayer.clear();
       },
       "No prebuilt macOS ARM64 player next to the editor (releases carry one for every platform)"},
      {"a slash in the Linux name", [](ExportInput& in) { in.settings.name = "a/b"; },
       "The executable name 'a/b' can't contain a slash"},
      {"a Linux name that is the parent folder", [](ExportInput& in) { in.settings.name = ".."; },
       "The executable name '..' can't be empty, \".\" or \"..\""},
      {"a Linux name that is the output folder itself", [](ExportInput& in) { in.settings.name = " . "; },
       "The executable name '.' can't be empty, \".\" or \"..\""},
      {"no name and a project without one",
       [](ExportInput& in) {
         // An empty executable name falls back to the project's name, so both must be empty to
         // reach this error.
         in.settings.name = "";
         in.projectName = "";
       },
       "The executable name '' can't be empty, \".\" or \"..\""},
      {"a macOS app name that is the parent folder",
       [](ExportInput& in) {
         in.target = ExportTarget::macOS_x64;
         in.staticSDL = true;
         in.settings.name = "..";
       },
       "The app name '..' can't be empty, \".\" or \"..\""},
      {"a colon in the Windows name",
       [](ExportInput& in) {
         // The colon is refused for Windows in the same check as the slash, and the sentence names
         // both there, while the Linux one names the slash alone.
         in.target = ExportTarget::Windows_x64;
         in.settings.name = "c:x";
       },
       "The executable name 'c:x' can't contain a slash or colon"},
      // The name becomes a file's name: 255 bytes at most, its ending with it.
      {"a Linux name longer than a file name", [](ExportInput& in) { in.settings.name = std::string(256, 'x'); },
       "The executable name is too long for a file name (at most 255 bytes)"},
      {"a Windows name too long with its .exe",
       [](ExportInput& in) {
         // 252 bytes and the 4 of ".exe" make 256, one more than a file name may have. The limit
         // told to the user is therefore 255 - 4 = 251, what is left for the name they type.
         in.target = ExportTarget::Windows_x64;
         in.settings.name = std::string(252, 'x');
       },
       "The executable name is too long for a file name (at most 251 bytes)"},
      {"a macOS app name too long with its .app",
       [](ExportInput& in) {
         in.target = ExportTarget::macOS_x64;
         in.staticSDL = true;
         // The folder Hop.app is a file name as well, so ".app" takes its 4 bytes from the 255 in
         // the same way.
         in.settings.name = std::string(252, 'x');
       },
       "The app name is too long for a file name (at most 251 bytes)"},
      {"a project name too long, with no executable name",
       [](ExportInput& in) {
         // The length is checked on the name that will really be used: with the setting empty that
         // is the project's name, here 300 bytes.
         in.settings.name = "";
         in.projectName = std::string(300, 'x');
       },
       "The executable name is too long for a file name (at most 255 bytes)"},
      {"an asset path leading out of the project", [](ExportInput& in) { in.refused = {"../secrets/key.pem"}; },
       "The asset path ../secrets/key.pem leaves the project folder: a game never ships it"},
      {"a node naming a file the game doesn't carry",
       [](ExportInput& in) {
         // An entry of unlisted arrives as a finished clause saying who uses which file; the plan
         // adds the consequence and the remedy after it.
         in.unlisted = {
             "Scene Town: the DialogueBox Talk uses dialogues/elder.dialogue.xml, which isn't in the "
             "project's assets"};
       },
       "Scene Town: the DialogueBox Talk uses dialogues/elder.dialogue.xml, which isn't in the project's assets, so "
       "the exported game wouldn't have it: import it again or stop naming it"},
      {"three of them: the first, and how many more",
       [](ExportInput& in) {
         // Three entries give the first one in full and 3 - 1 = 2 as the count of the others,
         // whose texts "b" and "c" don't appear in the message.
         in.unlisted = {"Scene A: the Sprite S uses a.png, which isn't in the project's assets", "b", "c"};
       },
       "Scene A: the Sprite S uses a.png, which isn't in the project's assets, so the exported game wouldn't have "
       "it: import it again or stop naming it (2 more like it)"},
      {"an output folder among the editor's prebuilt players",
       [](ExportInput& in) {
         // The output folder lies one level below an own folder, and the sentence names both: the
         // folder chosen and, in brackets, the own folder it falls under.
         in.ownFolders = {"/ed/prebuilt", "/opt/engine"};
         in.settings.outputFolder = "/ed/prebuilt/linux_x64";
       },
       "The output folder /ed/prebuilt/linux_x64 is among the editor's own files (/ed/prebuilt): an export there "
       "would replace them; choose a folder of your own"},
      {"an output folder that is the engine's",
       [](ExportInput& in) {
         // Being equal to an own folder counts as being among them. The match is the second entry,
         // so the whole list has to be looked through.
         in.ownFolders = {"/ed/prebuilt", "/opt/engine"};
         in.settings.outputFolder = "/opt/engine";
       },
       "The output folder /opt/engine is among the editor's own files (/opt/engine): an export there would replace "
       "them; choose a folder of your own"},
      {"scripts that a link takes outside",
       [](ExportInput& in) {
         // The reason in scriptsOutside is passed on word for word behind "The game can't be
         // built: ". It concerns a project that has scripts, hence both fields.
         in.hasScripts = true;
         in.scriptsOutside = "scripts is a link to /elsewhere, outside the project folder";
       },
       "The game can't be built: scripts is a link to /elsewhere, outside the project folder"},
  };
  for (const ErrorCase& c : cases) {
    // A fresh input for each row keeps one row's change from reaching the next.
    ExportInput in = linuxInput();
    c.change(in);
    std::string error;
    ExportPlan plan = Export_Plan(in, &error);
    EXPECT_EQ(error, c.error) << c.what;
    // A refused plan carries no steps, so running it by mistake would write nothing.
    EXPECT_TRUE(plan.steps.empty()) << c.what;
  }
}

// The longest names that fit in a file name are planned.
TEST(ExportPlan, TheLongestNamesThatFitArePlanned) {
  struct Row {
    const char* what;
    ExportTarget target;
    size_t bytes;
  };
  // These are the last lengths accepted: 255 alone, and 251 + 4 = 255 with an ending. The rows
  // with 256 and 252 bytes in the test above are the first ones refused, so the two tests together
  // fix the limit from both sides.
  const Row rows[] = {
      {"Linux: the name alone", ExportTarget::Linux_x64, 255},
      {"Windows: with .exe", ExportTarget::Windows_x64, 251},
      {"macOS: with .app", ExportTarget::macOS_x64, 251},
  };
  for (const Row& r : rows) {
    ExportInput in = linuxInput();
    in.target = r.target;
    in.staticSDL = true;
    in.settings.name = std::string(r.bytes, 'x');
    std::string error;
    ExportPlan plan = Export_Plan(in, &error);
    EXPECT_EQ(error, "") << r.what;
    // An empty error must come with a plan that does something; checking the error alone would let
    // an empty plan pass.
    EXPECT_FALSE(plan.steps.empty()) << r.what;
  }
}

// An output folder reached through a link into the editor's own folders is
// one of them; a folder beside them whose name starts the same is not.
TEST(ExportPlan, TheEditorsOwnFoldersAreKnownThroughLinks) {
  test_support::Temp_Dir d("ambervane_export_own");
  // The text of the second path begins with the whole text of the first. Comparing the paths as
  // strings would take prebuilt-copies for a folder inside prebuilt, so they have to be compared
  // name by name.
  const fs::path own = d.path / "ed/prebuilt", mine = d.path / "ed/prebuilt-copies";
  fs::create_directories(own / "linux_x64");
  fs::create_directories(mine);
  // Seen by its text, players has nothing to do with ed/prebuilt; only following the link shows
  // where an export there would land.
  fs::create_directory_symlink(own / "linux_x64", d.path / "players");
  struct Row {
    const char* what;
    fs::path output;
    bool refused;
  };
  // The second row names a folder that doesn't exist. Resolving a path that must exist would fail
  // on it, so the part that does exist, players, has to be resolved and the rest, new, put behind
  // it.
  const Row rows[] = {
      {"a link to a prebuilt folder", d.path / "players", true},
      {"a folder not yet made below a link into them", d.path / "players/new", true},
      {"a folder beside them", mine, false},
  };
  for (const Row& r : rows) {
    ExportInput in = linuxInput();
    in.ownFolders = {own.string()};
    in.settings.outputFolder = r.output.string();
    std::string error;
    Export_Plan(in, &error);
    // Looks for this one phrase instead of the whole sentence, because the paths in it depend on
    // the temporary folder. The error is printed on failure to show what was said instead.
    EXPECT_EQ(error.find("among the editor's own files") != std::string::npos, r.refused) << r.what << ": " << error;
  }
}

// Every file step writing into the output tree carries the folder below
// which no link is followed: the project folder for an output folder inside
// it (a shipped export/ link is on the way), else the output folder.
TEST(ExportPlan, StepsWritingTheOutputTreeFollowNoLinkBelowTheirRoot) {
  // root is the folder expected in the steps. In the second case the setting ends in a slash and
  // the expected root doesn't: the path is normalised before it is handed to the steps.
  struct Case {
    const char* what;
    const char* outputFolder;
    const char* root;
  } cases[] = {
      {"the default folder inside the project", "", "/home/u/games/hop"},
      {"an absolute folder elsewhere", "/srv/out/hop/", "/srv/out/hop"},
  };
  for (const Case& c : cases) {
    ExportInput in = linuxInput();
    // These settings bring out the different file steps in one plan: building without a prebuilt
    // player, data/ and project.xml with Single file off, lib/ with the libraries bundled, and an
    // archive for the list that lies outside the output tree.
    in.prebuiltPlayer.clear();
    in.odin = "/usr/bin/odin";
    in.settings.singleFile = false;
    in.settings.archive = true;
    in.settings.outputFolder = c.outputFolder;
    std::string error;
    ExportPlan plan = Export_Plan(in, &error);
    ASSERT_EQ(error, "") << c.what;
    // Counted besides the comparison in the loop, which would also pass for a plan that had lost
    // some of its file steps.
    int rooted = 0;
    for (const ExportStep& s : plan.steps) {
      // The archive's list is written into the editor's own build folder.
      bool outputTree = s.kind != K::Run && !s.path.starts_with(in.buildDir + "/");
      EXPECT_EQ(s.root, outputTree ? c.root : "") << c.what << ": " << s.label;
      rooted += !s.root.empty();
    }
    // The executable is not among the four: here the compiler writes it in a Run step, and Run
    // steps carry no root.
    EXPECT_EQ(rooted, 4) << c.what << ": the output folder, data/, project.xml and lib/";
  }
}

// The executable is a file beside the folders the export makes next to it:
// a name that is one of theirs could never become both, and refusing it
// before any step leaves the output folder as it was.
TEST(ExportPlan, AnExecutableNamedLikeAFolderBesideItIsRefused) {
  const std::string data =
      "The executable name 'data' is the name of the data/ folder beside it, which holds the project's files when "
      "Single file is off: choose another name";
  const std::string lib =
      "The executable name 'lib' is the name of the lib/ folder beside it, which holds the libraries it uses: choose "
      "another name";
  struct Row {
    const char* what;
    ExportTarget target;
    const char* name;
    // singleFile decides whether there is a data/ folder. built switches from the prebuilt player
    // to the compiler; lib/ is made either way, so the name lib is refused in both.
    bool singleFile, built;
    std::string error;
  };
  // The name is compared as it will stand on disk, after trimming and with its ending: " data "
  // becomes data and collides, while data becomes data.exe on Windows and doesn't. On macOS the
  // folder is within the app and the two never meet.
  const Row rows[] = {
      {"Linux, files beside it in data/", ExportTarget::Linux_x64, "data", false, false, data},
      {"spaces around the name are not part of it", ExportTarget::Linux_x64, " data ", false, false, data},
      {"Linux ARM64 alike", ExportTarget::Linux_ARM64, "data", false, false, data},
      {"Linux, built with the libraries in lib/", ExportTarget::Linux_x64, "lib", true, true, lib},
      {"Linux, single file: no data/ folder", ExportTarget::Linux_x64, "data", true, false, ""},
      {"Linux, the prebuilt player with its libraries in lib/", ExportTarget::Linux_x64, "lib", true, false, lib},
      {"letter case makes another name", ExportTarget::Linux_x64, "Data", false, false, ""},
      {"Windows: the executable is data.exe", ExportTarget::Windows_x64, "data", false, false, ""},
      {"macOS: data/ is inside the app", ExportTarget::macOS_x64, "data", false, false, ""},
  };
  for (const Row& r : rows) {
    ExportInput in = linuxInput();
    in.target = r.target;
    in.staticSDL = r.target == ExportTarget::macOS_x64;
    in.settings.name = r.name;
    in.settings.singleFile = r.singleFile;
    if (r.built) {
      in.prebuiltPlayer.clear();
      in.odin = "/bin/odin";
    }
    std::string error;
    ExportPlan plan = Export_Plan(in, &error);
    EXPECT_EQ(error, r.error) << r.what;
    // An error and an empty plan go together in both directions: a refused row has no steps, an
    // accepted one has some.
    EXPECT_EQ(plan.steps.empty(), !r.error.empty()) << r.what;
  }
}

// An output folder that holds files of the project (its dialogue/ folder,
// say) is written into only where the export replaces none of them: an
// executable, a copied file, a web page or the archive named like one is
// refused before any step, naming the file.
TEST(ExportPlan, AWriteOverAFileOfTheProjectIsRefused) {
  struct Row {
    const char* what;
    void (*change)(ExportInput&);
    const char* replaced;  // empty: planned
  };
  const Row rows[] = {
      {"the executable named like a dialogue in the output folder",
       [](ExportInput& in) {
         // The output folder is taken from the project folder, so the executable would be
         // /home/u/games/hop/dialogue/intro.dialogue.xml, a file the loop below adds to the
         // project in each row.
         in.settings.outputFolder = "dialogue";
         in.settings.name = "intro.dialogue.xml";
       },
       "dialogue/intro.dialogue.xml"},
      {"the same folder with another name replaces nothing",
       [](ExportInput& in) { in.settings.outputFolder = "dialogue"; }, ""},
      {"a Windows executable whose .exe is a project file",
       [](ExportInput& in) {
         // The name typed is setup and no project file is called that. The collision shows only
         // with the ending: tools/ and setup and .exe give tools/setup.exe.
         in.target = ExportTarget::Windows_x64;
         in.prebuiltPlayer = "/ed/prebuilt/windows_x64/player.exe";
         in.settings.outputFolder = "tools";
         in.settings.name = "setup";
         in.files.push_back("tools/setup.exe");
       },
       "tools/setup.exe"},
      {"the copy of the project's files in data/",
       [](ExportInput& in) {
         // The copy keeps each file's path below data/, so assets/a.png goes to
         // mods/data/assets/a.png, which is itself one of the project's files.
         in.settings.outputFolder = "mods";
         in.settings.singleFile = false;
         in.files.push_back("mods/data/assets/a.png");
       },
       "mods/data/assets/a.png"},
      {"project.xml, written into data/, over a kept file",
       [](ExportInput& in) {
         // keptFiles is a second list the check must cover besides files. The file hit here is
         // project.xml, which the export writes from projectXml and doesn't copy.
         in.settings.outputFolder = "levels";
         in.settings.singleFile = false;
         in.keptFiles.push_back("levels/data/project.xml");
       },
       "levels/data/project.xml"},
      {"the libraries' folder, filled whole",
       [](ExportInput& in) {
         // Which libraries go into lib/ is known only once ldd has run, long after the plan is
         // made. A project file below lib/ is thus refused for being in that folder, without
         // knowing whether a library of its name would come.
         in.prebuiltPlayer.clear();
         in.odin = "/bin/odin";
         in.settings.outputFolder = "vendor";
         in.files.push_back("vendor/lib/libSDL2-2.0.so.0");
       },
       "vendor/lib/libSDL2-2.0.so.0"},
      {"a web page of the project where the web export writes its page",
       [](ExportInput& in) {
         // The web export's page has a fixed name, so a project that keeps its own page in the
         // output folder collides whatever the executable name is.
         in.target = ExportTarget::Web;
         in.settings.outputFolder = "site";
         in.files.push_back("site/index.html");
       },
       "site/index.html"},
      {"the archive beside the output folder",
       [](ExportInput& in) {
         // The archive is written next to the output folder and not in it: packs/game gives
         // packs/game.tar.gz, so a check confined to the output folder would miss this file.
         in.settings.outputFolder = "packs/game";
         in.settings.archive = true;
         in.files.push_back("packs/game.tar.gz");
       },
       "packs/game.tar.gz"},
      {"no archive made, none replaced",
       [](ExportInput& in) {
         // The same folder and file as in the row above, with the archive left off: a file is
         // protected only from what this export would write.
         in.settings.outputFolder = "packs/game";
         in.files.push_back("packs/game.tar.gz");
       },
       ""},
      {"the default folder: earlier exports only", [](ExportInput& in) { in.settings.singleFile = false; }, ""},
  };
  for (const Row& r : rows) {
    ExportInput in = linuxInput();
    in.files.push_back("dialogue/intro.dialogue.xml");
    r.change(in);
    std::string error;
    ExportPlan plan = Export_Plan(in, &error);
    // The advice depends on the target. A web export's files have fixed names, so another
    // executable name wouldn't help and the sentence offers another folder alone.
    const std::string want = *r.replaced ? std::string(r.replaced) +
                                               " is one of the project's files, and the export would write over it: "
                                               "choose another output folder" +
                                               (in.target == ExportTarget::Web ? "" : " or executable name")
                                         : std::string();
    EXPECT_EQ(error, want) << r.what;
    EXPECT_EQ(plan.steps.empty(), *r.replaced != 0) << r.what;
  }
}

// On disk: a folder reached through a link is the folder it leads to, and
// a second export over the first one's files is planned.
TEST(ExportPlan, AProjectFileIsKnownThroughLinksAndEarlierExportsAreNot) {
  test_support::Temp_Dir d("ambervane_export_own_files");
  // The temporary folder may itself be reached through a link on some systems. Resolving it first
  // makes the project folder the real one, so the links made below are the ones being tested.
  const fs::path project = fs::canonical(d.path) / "hop";
  fs::create_directories(project / "dialogue");
  fs::create_directories(project / "export/linux_x64/data/assets");
  test_support::write_file((project / "dialogue/intro.dialogue.xml").string(), "<dialogue/>");
  test_support::write_file((project / "project.xml").string(), "<project/>");
  // These files exist in the output folder but are in neither files nor keptFiles. A check that
  // asked whether a target exists would refuse every second export; the check has to go by the
  // project's lists.
  for (const char* earlier :
       {"export/linux_x64/Hop", "export/linux_x64/data/assets/a.png", "export/linux_x64/data/project.xml"})
    test_support::write_file((project / earlier).string(), "an earlier export");
  // Both links lie outside the project, so by their text the output folders have nothing to do
  // with it. The plan must resolve them to see that talk/intro.dialogue.xml is
  // dialogue/intro.dialogue.xml.
  fs::create_directory_symlink(project / "dialogue", d.path / "talk");
  fs::create_directory_symlink(project, d.path / "home");
  struct Row {
    const char* what;
    fs::path output;
    const char* name;
    const char* replaced;
  };
  const Row rows[] = {
      {"a link to the project's dialogue folder", d.path / "talk", "intro.dialogue.xml", "dialogue/intro.dialogue.xml"},
      {"a link to the project folder itself, over project.xml", d.path / "home", "project.xml", "project.xml"},
      {"again over an earlier export", project / "export/linux_x64", "Hop", ""},
  };
  for (const Row& r : rows) {
    ExportInput in = linuxInput();
    in.projectDir = project.string();
    in.files.push_back("dialogue/intro.dialogue.xml");
    // The second row rests on project.xml being listed here: it is one of the project's files
    // though the game's own file list doesn't name it.
    in.keptFiles = {"project.xml", "export.ini"};
    in.settings.outputFolder = r.output.string();
    in.settings.name = r.name;
    // With Single file off the third row also writes data/assets/a.png and data/project.xml over
    // those of the earlier export, so more than the executable is put to the test.
    in.settings.singleFile = false;
    std::string error;
    Export_Plan(in, &error);
    EXPECT_EQ(error, *r.replaced ? std::string(r.replaced) +
                                       " is one of the project's files, and the export would write over it: choose "
                                       "another output folder or executable name"
                                 : std::string())
        << r.what;
  }
}

TEST(ExportPlan, AFolderBesideAssetsWhoseNameStartsWithAssetsIsAccepted) {
  ExportInput in = linuxInput();
  // The refused folder is assets/ and what is below it. A comparison of text alone would find
  // "assets" at the start of assets2 too.
  in.settings.outputFolder = "assets2";
  std::string error;
  Export_Plan(in, &error);
  EXPECT_EQ(error, "");
}

// The prebuilt player carries the libraries it uses in lib/ beside it (it
// was linked to look there): ldd lists the editor's own player, never the
// copy in the output folder.
TEST(ExportPlan, LinuxWithThePrebuiltPlayerPacksItsFilesIntoTheCopy) {
  ExportInput in = linuxInput();
  in.settings.archive = true;
  in.settings.bundleLibraries = false;
  std::string error;
  ExportPlan plan = Export_Plan(in, &error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(plan.outputDir, "/home/u/games/hop/export/linux_x64");
  // The order is part of the result: the folder has to exist before the copy, the copy before the
  // game's files are packed into it, and the archive's list before tar reads it.
  EXPECT_EQ(kinds(plan), (std::vector<K>{K::Make_Dir, K::Copy_File, K::Pack, K::Write_File, K::Run}));
  EXPECT_EQ(plan.steps[1].source, "/ed/prebuilt/linux_x64/player");
  EXPECT_EQ(plan.steps[1].path, "/home/u/games/hop/export/linux_x64/Hop");
  // The step takes the project's files by path but project.xml as text, since the exported one
  // comes from projectXml and not from the disk.
  EXPECT_EQ(plan.steps[2].files, in.files);
  EXPECT_EQ(plan.steps[2].data, "<project/>");
  EXPECT_EQ(plan.archive, "/home/u/games/hop/export/linux_x64.tar.gz");
  EXPECT_EQ(plan.steps[3].path, "/w/build/exports/hop-1/Linux_x64.archive-files");
  // The length is given because the text ends in a zero byte, which a string made from a plain
  // literal would drop: 9 for linux_x64, 1 for the slash, 3 for Hop and 1 for the zero make 14.
  EXPECT_EQ(plan.steps[3].data, std::string("linux_x64/Hop\0", 14)) << "the game is one file";
  // tar starts in the parent folder, so the names in the archive begin with linux_x64/. The two
  // options before -T apply to the list that follows them: names end in a zero byte, so spaces and
  // line breaks are harmless, and a name starting with a dash is not read as an option.
  EXPECT_EQ(plan.steps[4].argv,
            (std::vector<std::string>{"tar", "-czf", plan.archive, "-C", "/home/u/games/hop/export", "--null",
                                      "--verbatim-files-from", "-T", plan.steps[3].path}));
  in.settings.bundleLibraries = true;
  plan = Export_Plan(in, &error);
  ASSERT_EQ(error, "");
  // Turning the libraries on puts two steps between Pack and the list and leaves the others in
  // their order. The list and tar stay last, as they need lib/ to be filled.
  EXPECT_EQ(kinds(plan),
            (std::vector<K>{K::Make_Dir, K::Copy_File, K::Pack, K::Run, K::Copy_Libraries, K::Write_File, K::Run}));
  EXPECT_EQ(plan.steps[3].label, "Find the libraries it uses");
  EXPECT_EQ(plan.steps[3].argv, (std::vector<std::string>{"ldd", "/ed/prebuilt/linux_x64/player"}));
  // The output of ldd is what says which libraries there are to copy, so it has to be kept and not
  // just shown.
  EXPECT_TRUE(plan.steps[3].capture);
  EXPECT_EQ(plan.steps[4].label, "Copy the libraries it uses");
  EXPECT_EQ(plan.steps[4].path, "/home/u/games/hop/export/linux_x64/lib");
  // The 14 bytes from before, then 9 + 1 + 3 + 1 = 14 for linux_x64/lib, make 28. lib is named as
  // a folder, which tar packs with all it holds, because the names of the libraries aren't known
  // when the plan is made.
  EXPECT_EQ(plan.steps[5].data, std::string("linux_x64/Hop\0linux_x64/lib\0", 28));
}

// The archive holds what this export wrote, named one by one: files an
// earlier export left in the output folder (a removed asset, data/ from
// before Single file went on) never ship with it.
TEST(ExportPlan, ArchivesNameExactlyTheFilesTheExportWrites) {
  // Splits the list at its zero bytes. The 28 bytes of "linux_x64/Hop" and "linux_x64/lib" give
  // two names and no empty third one, since nothing is left after the last zero.
  auto names = [](std::string_view zeroEnded) {
    std::vector<std::string> out;
    while (!zeroEnded.empty()) {
      size_t end = zeroEnded.find('\0');
      out.emplace_back(zeroEnded.substr(0, end));
      // A last name without a zero byte is still taken: nothing is found, the whole rest becomes
      // the name, and removing all of it ends the loop. Adding 1 to npos would wrap round to 0 and
      // the loop would never end.
      zeroEnded.remove_prefix(end == std::string_view::npos ? zeroEnded.size() : end + 1);
    }
    return out;
  };
  struct Case {
    const char* what;
    void (*change)(ExportInput&);
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"Linux, single file", [](ExportInput&) {}, {"linux_x64/Hop", "linux_x64/lib"}},
      {"Linux, single file, no libraries bundled",
       [](ExportInput& in) { in.settings.bundleLibraries = false; },
       {"linux_x64/Hop"}},
      {"Linux, files beside it (each once, project.xml the exported one)",
       [](ExportInput& in) {
         // project.xml now comes from two sides, the file list and projectXml. It must be listed
         // once, at the end, where the exported one is written.
         in.settings.singleFile = false;
         in.files.push_back("project.xml");
       },
       {"linux_x64/Hop", "linux_x64/data/scenes/main.scene.xml", "linux_x64/data/assets/a.png",
        "linux_x64/data/project.xml", "linux_x64/lib"}},
      {"Linux built with the libraries beside it",
       [](ExportInput& in) {
         in.prebuiltPlayer.clear();
         in.odin = "/bin/odin";
       },
       {"linux_x64/Hop", "linux_x64/lib"}},
      {"a macOS app",
       [](ExportInput& in) {
         // An app has its files in Contents/Resources/data although Single file is left on, and no
         // lib/ is listed for it.
         in.target = ExportTarget::macOS_ARM64;
         in.prebuiltPlayer = "/ed/prebuilt/macos_arm64/player";
       },
       {"macos_arm64/Hop.app/Contents/MacOS/Hop", "macos_arm64/Hop.app/Contents/Info.plist",
        "macos_arm64/Hop.app/Contents/Resources/data/scenes/main.scene.xml",
        "macos_arm64/Hop.app/Contents/Resources/data/assets/a.png",
        "macos_arm64/Hop.app/Contents/Resources/data/project.xml"}},
  };
  for (const Case& c : cases) {
    ExportInput in = linuxInput();
    in.settings.archive = true;
    c.change(in);
    std::string error;
    ExportPlan plan = Export_Plan(in, &error);
    ASSERT_EQ(error, "") << c.what;
    const ExportStep* list = labelled(plan, "List the archive's files");
    ASSERT_TRUE(list) << c.what;
    EXPECT_EQ(names(list->data), c.names) << c.what;
    ASSERT_FALSE(plan.steps.empty());
    EXPECT_EQ(plan.steps.back().label, "Pack the archive") << c.what;
    // Ties the two steps together: the list that was just checked is the very file tar is told to
    // read, as its last argument.
    EXPECT_EQ(plan.steps.back().argv.back(), list->path) << c.what;
  }
}

TEST(ExportPlan, LinuxBuildGetsTheRpathAndLibraryStepsOnlyWithoutStaticSDL) {
  struct Case {
    const char* what;
    bool staticSDL, bundle;
    // The expected answer for three things at once: the linker flag, the ldd step and the copying
    // of the libraries. They belong together, since a lib/ folder is of no use to a game that
    // doesn't look there, and the reverse.
    bool ldd;
  } cases[] = {
      {"bundled, no static SDL", false, true, true},
      {"static SDL built", true, true, false},
      {"not bundled", false, false, false},
  };
  for (const Case& c : cases) {
    ExportInput in = linuxInput();
    // Forces a build although linuxInput names a prebuilt player, so that there is a compiler
    // command line to look at.
    in.hasScripts = true;
    in.odin = "/bin/odin";
    in.staticSDL = c.staticSDL;
    in.settings.bundleLibraries = c.bundle;
    std::string error;
    ExportPlan plan = Export_Plan(in, &error);
    ASSERT_EQ(error, "") << c.what;
    const ExportStep* build = labelled(plan, "Build the game");
    ASSERT_TRUE(build) << c.what;
    // $ORIGIN stands for the executable's own folder, so the loader looks in lib/ beside the game
    // wherever it is unpacked. Without the new tags the linker writes an RPATH, which, unlike a
    // RUNPATH, is also searched for the libraries that the bundled libraries need themselves.
    bool rpath = std::find(build->argv.begin(), build->argv.end(),
                           "-extra-linker-flags:-Wl,--disable-new-dtags,-rpath,$ORIGIN/lib") != build->argv.end();
    EXPECT_EQ(rpath, c.ldd) << c.what;
    EXPECT_EQ(labelled(plan, "Find the libraries it uses") != nullptr, c.ldd) << c.what;
    EXPECT_EQ(labelled(plan, "Copy the libraries it uses") != nullptr, c.ldd) << c.what;
    const ExportStep* main = labelled(plan, "Write the game's main package");
    ASSERT_TRUE(main) << c.what;
    // Only the length of the generated source is compared, so a change to its text that adds or
    // removes a byte has to be followed here.
    EXPECT_EQ(main->data.size(), 212u);
    EXPECT_EQ(main->path, "/w/build/exports/hop-1/main/main.odin");
    // The Odin compiler takes a folder as a package, so the command names the folder main.odin was
    // written into and not the file.
    EXPECT_EQ(build->argv[2], "/w/build/exports/hop-1/main");
  }
}

// The compiler leaves debug information out unless asked with -debug: an
// optimized game built from scripts carries none, an unoptimized one neither.
TEST(ExportPlan, ALinuxGameBuiltFromScriptsAsksForSpeedOnlyWhenOptimizedAndNeverForDebugInformation) {
  for (bool optimize : {true, false}) {
    ExportInput in = linuxInput();
    in.hasScripts = true;
    in.odin = "/bin/odin";
    in.settings.optimize = optimize;
    std::string error;
    ExportPlan plan = Export_Plan(in, &error);
    ASSERT_EQ(error, "");
    const ExportStep* build = labelled(plan, "Build the game");
    ASSERT_TRUE(build);
    // Compares whole arguments, so an option counts only as an entry of its own and not as part of
    // a longer one.
    const auto has = [&](const char* arg) {
      return std::find(build->argv.begin(), build->argv.end(), arg) != build->argv.end();
    };
    EXPECT_EQ(has("-o:speed"), optimize);
    EXPECT_FALSE(has("-debug"));
  }
}

TEST(ExportPlan, WithoutScriptsTheEnginePlayerPackageIsBuiltAndNoMainIsWritten) {
  ExportInput in = linuxInput();
  in.prebuiltPlayer.clear();
  std::string error;
  ExportPlan plan = Export_Plan(in, &error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(labelled(plan, "Write the game's main package"), nullptr);
  const ExportStep* build = labelled(plan, "Build the game");
  ASSERT_TRUE(build);
  // linuxInput sets no path for the compiler, and the command then begins with the bare name.
  EXPECT_EQ(build->argv[0], "odin");
  // Without scripts there is nothing of the project to compile: the package is the engine's own
  // player, and the project's files are added to the result as they are with a prebuilt one.
  EXPECT_EQ(build->argv[2], "/opt/engine/player");
  EXPECT_EQ(build->argv[3], "-collection:engine=/opt/engine");
}

TEST(ExportPlan, WindowsPrebuiltHidesTheConsoleAndZipsTheFolder) {
  ExportInput in = linuxInput();
  in.target = ExportTarget::Windows_x64;
  in.prebuiltPlayer = "/ed/prebuilt/windows_x64/player.exe";
  in.settings.hideConsole = true;
  in.settings.archive = true;
  in.settings.singleFile = false;
  std::string error;
  ExportPlan plan = Export_Plan(in, &error);
  ASSERT_EQ(error, "");
  // Hiding the console comes after the copy, so it has the copy to work on. The zip comes last, as
  // it takes in files the steps before it write.
  EXPECT_EQ(kinds(plan),
            (std::vector<K>{K::Make_Dir, K::Copy_File, K::Hide_Console, K::Copy_Project_Files, K::Write_File, K::Zip}));
  EXPECT_EQ(plan.steps[1].path, "/home/u/games/hop/export/windows_x64/Hop.exe");
  EXPECT_EQ(plan.steps[3].path, "/home/u/games/hop/export/windows_x64/data");
  EXPECT_EQ(plan.steps[4].path, "/home/u/games/hop/export/windows_x64/data/project.xml");
  EXPECT_EQ(plan.archive, "/home/u/games/hop/export/windows_x64.zip");
  EXPECT_EQ(plan.steps[5].source, "/home/u/games/hop/export/windows_x64");
  // The names are relative to the folder in source, so they don't begin with windows_x64/ as the
  // names in the tar list begin with linux_x64/.
  EXPECT_EQ(plan.steps[5].files, (std::vector<std::string>{"Hop.exe", "data/scenes/main.scene.xml", "data/assets/a.png",
                                                           "data/project.xml"}))
      << "the zip holds what the export wrote";
}

// A Windows game built here with its libraries beside it: the archive takes
// the DLLs the export copies, by their names in the output folder.
TEST(ExportPlan, AWindowsArchiveHoldsTheBundledDlls) {
  ExportInput in = linuxInput();
  // The host has to be Windows too, because without a prebuilt player the game is compiled, and
  // that is done on the target's own platform.
  in.target = in.host = ExportTarget::Windows_x64;
  in.prebuiltPlayer.clear();
  in.odin = "/bin/odin";
  in.staticSDL = false;
  in.sdlLibraries = {"/sdk/SDL3.dll", "/sdk/mixer/SDL3_mixer.dll"};
  in.settings.bundleLibraries = true;
  in.settings.archive = true;
  std::string error;
  ExportPlan plan = Export_Plan(in, &error);
  ASSERT_EQ(error, "");
  const ExportStep* dlls = labelled(plan, "Copy the SDL2 DLLs");
  ASSERT_TRUE(dlls);
  EXPECT_EQ(dlls->files, in.sdlLibraries);
  ASSERT_FALSE(plan.steps.empty());
  const ExportStep& zip = plan.steps.back();
  ASSERT_EQ(zip.kind, K::Zip);
  // The DLLs come from different folders but end up side by side in the output folder, so
  // /sdk/mixer/SDL3_mixer.dll is listed as SDL3_mixer.dll. There is no data/ since Single file is
  // left on.
  EXPECT_EQ(zip.files, (std::vector<std::string>{"Hop.exe", "SDL3.dll", "SDL3_mixer.dll"}));
}

TEST(ExportPlan, AMacAppMadeOnLinuxIsNotSigned) {
  ExportInput in = linuxInput();
  in.target = ExportTarget::macOS_ARM64;
  in.prebuiltPlayer = "/ed/prebuilt/macos_arm64/player";
  std::string error;
  ExportPlan plan = Export_Plan(in, &error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(labelled(plan, "Sign the app (ad hoc)"), nullptr);
  // Must stop the test when the step is missing, because the next line reads through the pointer
  // without asking again.
  ASSERT_TRUE(labelled(plan, "Write Info.plist"));
  // The identifier ends in hop, the lower-case form of Hop.
  EXPECT_NE(labelled(plan, "Write Info.plist")->data.find("<string>org.ambervane.hop</string>"), std::string::npos);
  // The host is the one thing changed between the two plans, so the signing step can only come
  // from it.
  in.host = ExportTarget::macOS_ARM64;
  plan = Export_Plan(in, &error);
  EXPECT_NE(labelled(plan, "Sign the app (ad hoc)"), nullptr);
}

TEST(ExportPlan, WebOptimizedPassesSpeedToOdinAndO2ToTheLinker) {
  ExportInput in = linuxInput();
  in.target = ExportTarget::Web;
  in.settings.archive = true;
  std::string error;
  ExportPlan plan = Export_Plan(in, &error);
  ASSERT_EQ(error, "");
  const ExportStep* build = labelled(plan, "Build the game for WebAssembly");
  const ExportStep* link = labelled(plan, "Link with Emscripten");
  // Both pointers are read below, so the test has to end here if either step is missing.
  ASSERT_TRUE(build && link);
  // The optimize setting isn't touched in this test, so this also shows that it is on unless
  // turned off. The choice has to reach two programs, each with its own spelling: -o:speed for the
  // compiler and -O2 for the linker.
  EXPECT_NE(std::find(build->argv.begin(), build->argv.end(), "-o:speed"), build->argv.end());
  EXPECT_EQ(link->argv.back(), "-O2");
  EXPECT_EQ(link->argv[0], "/sdk/upstream/emscripten/emcc");
  const ExportStep* zip = labelled(plan, "Pack the archive");
  ASSERT_TRUE(zip);
  // The archive command runs in the output folder, so it can name the four files without a folder
  // in front, and index.html lies at the top of the archive.
  EXPECT_EQ(zip->dir, plan.outputDir);
  EXPECT_EQ(std::vector<std::string>(zip->argv.end() - 4, zip->argv.end()),
            (std::vector<std::string>{"index.html", "index.js", "index.wasm", "index.data"}));
  // The title goes into HTML, where a bare & would begin a character reference, so it is written
  // as &amp;.
  EXPECT_NE(Export_WebShell("A & B").find("<title>A &amp; B</title>"), std::string::npos);
}

TEST(ExportNames, NamesReasonsAndTargets) {
  // With no name set, the project's name given as the last argument is used. The field decides
  // how: a page title keeps it as it is, while an executable name gets _ for the space and the
  // exclamation mark.
  ExportTargetSettings s;
  EXPECT_EQ(Export_Name(s, ExportField::Page_Title, "My Game!"), "My Game!");
  EXPECT_EQ(Export_Name(s, ExportField::Executable_Name, "My Game!"), "My_Game_");
  // The é is two bytes in UTF-8; replacing byte by byte would give Caf__.
  EXPECT_EQ(Export_Name(s, ExportField::Executable_Name, "Café"), "Caf_") << "one _ per character, not per byte";
  // A name that is set wins over the project's name, here "x", and loses the spaces around it but
  // not those within the rule for project names.
  s.name = "  Named  ";
  EXPECT_EQ(Export_Name(s, ExportField::Executable_Name, "x"), "Named");
  EXPECT_EQ(Export_NotImplementedReason(ExportTarget::Windows_ARM64),
            "Windows ARM64 games are built on Windows ARM64 (or with its prebuilt player, which releases carry, for "
            "projects without scripts)");
  EXPECT_EQ(Export_NotImplementedReason(ExportTarget::Xbox_Series), "Xbox Series X|S export isn't implemented yet");
  ExportTarget t;
  // The text is the enumerator's own spelling, with its underscore, and not the name shown to the
  // user in messages, such as "Xbox Series X|S".
  EXPECT_TRUE(ExportTarget_FromName("Nintendo_Switch", &t));
  EXPECT_EQ(t, ExportTarget::Nintendo_Switch);
  EXPECT_FALSE(ExportTarget_FromName("linux_x64", &t)) << "case matters";
}

}  // namespace
