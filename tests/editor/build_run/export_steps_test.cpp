// The export's file steps: ldd's output, the guarded tree removal, the walk
// that never follows links, the Windows subsystem mark and the copies that
// refuse links.
#include "editor/build_run/export_steps.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "support/files.h"

using namespace ambervane_editor;
namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

namespace {

// Every library ldd resolved goes to lib/ but the base system's: the C
// library, the compiler's runtime and the display, GPU and sound libraries
// the player's machine brings with its drivers.
TEST(ExportSteps, LddSelectsTheResolvedLibrariesOutsideTheBaseSystem) {
  // The sample mixes the shapes a line can take: an arrow with a path, a bare name or path with
  // just an address, "not found", and one line that ends in \r\n as well as the plain \n ones.
  std::string out =
      "\tlinux-vdso.so.1 (0x00007ffd)\n"
      "\tlibSDL2-2.0.so.0 => /usr/lib/x86_64-linux-gnu/libSDL2-2.0.so.0 (0x00007f12)\r\n"
      "\tlibSDL2_mixer-2.0.so.0 => not found\n"
      "\tlibbox2d.so.2 => /lib/x86_64-linux-gnu/libbox2d.so.2 (0x1)\n"
      "\tlibpng16.so.16 => /lib/x86_64-linux-gnu/libpng16.so.16 (0x1)\n"
      "\tlibstdc++.so.6 => /lib/x86_64-linux-gnu/libstdc++.so.6 (0x1)\n"
      "\tlibc.so.6 => /lib/x86_64-linux-gnu/libc.so.6 (0x1)\n"
      "\tlibgcc_s.so.1 => /lib/x86_64-linux-gnu/libgcc_s.so.1 (0x1)\n"
      "\tlibX11.so.6 => /lib/x86_64-linux-gnu/libX11.so.6 (0x1)\n"
      "\tlibxcb-randr.so.0 => /lib/x86_64-linux-gnu/libxcb-randr.so.0 (0x1)\n"
      "\tlibwayland-client.so.0 => /lib/x86_64-linux-gnu/libwayland-client.so.0 (0x1)\n"
      "\tlibvulkan.so.1 => /lib/x86_64-linux-gnu/libvulkan.so.1 (0x1)\n"
      "\tlibpulsecommon-16.1.so => /usr/lib/x86_64-linux-gnu/pulseaudio/libpulsecommon-16.1.so (0x1)\n"
      "\tlibcrypt-like.so.1 => /lib/libcrypt-like.so.1 (0x1)\n"
      "\t/lib64/ld-linux-x86-64.so.2 (0x00007f75)\n";
  // The result keeps ldd's order and holds full paths, without the address. The mixer that wasn't
  // found is left out without an error, and libcrypt-like stays although its name starts with
  // "libc".
  EXPECT_EQ(
      Export_ParseLdd(out),
      (std::vector<std::string>{"/usr/lib/x86_64-linux-gnu/libSDL2-2.0.so.0", "/lib/x86_64-linux-gnu/libbox2d.so.2",
                                "/lib/x86_64-linux-gnu/libpng16.so.16", "/lib/libcrypt-like.so.1"}));
  // Most names marked false share their first letters with a base library: libcurl and libcapstone
  // with libc, libmpg123 with libm, libstb with libstdc++. A plain prefix test on "libc" or "libm"
  // would leave them out of the export, and the game would miss them on the player's machine.
  struct Case {
    const char* name;
    bool base;
  } cases[] = {
      {"libc.so.6", true},
      {"libm.so.6", true},
      {"ld-linux-x86-64.so.2", true},
      {"libstdc++.so.6", true},
      {"libgcc_s.so.1", true},
      {"libGL.so.1", true},
      {"libEGL.so.1", true},
      {"libXcursor.so.1", true},
      {"libxcb.so.1", true},
      {"libasound.so.2", true},
      {"libdecor-0.so.0", false},
      {"libSDL2-2.0.so.0", false},
      {"libSDL2_ttf-2.0.so.0", false},
      {"libfmt.so.9", false},
      {"libstb.so.0", false},
      {"libcurl.so.4", false},
      {"libcapstone.so.4", false},
      {"libmpg123.so.0", false},
      {"libjack.so.0", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Export_BaseSystemLibrary(c.name), c.base) << c.name;
}

// Deleting a whole tree is the step that can do the most harm, so the path itself must qualify.
// "keep" lies straight in the temp folder, and the step has to fail although the folder exists and
// could be deleted.
TEST(ExportSteps, RemoveTreeOutsideAnExportBuildFolderIsRefused) {
  test_support::Temp_Dir tmp{"export_steps"};
  fs::create_directories(tmp.path / "keep");
  ExportStep s;
  s.kind = ExportStepKind::Remove_Tree;
  s.path = (tmp.path / "keep").string();
  // A file step reports through its returned string: empty means success, anything else is the
  // error to show. The second argument is ldd's output and the third a callback for progress
  // lines; both may be empty for a step that has no use for them.
  EXPECT_EQ(Export_RunFileStep(s, "", {}), "refusing to delete " + s.path);
  // The message alone wouldn't prove the refusal came before the deletion, so the folder is looked
  // up as well.
  EXPECT_TRUE(fs::exists(tmp.path / "keep"));
}

// The tree must go completely, the link in it included, while what the link points to stays. A
// removal that entered the link as a folder would delete "precious" first.
TEST(ExportSteps, RemoveAllTakesALinkToAFolderAsALink) {
  test_support::Temp_Dir tmp{"export_steps"};
  fs::create_directories(tmp.path / "outside");
  write_file((tmp.path / "outside/precious").string(), "x");
  fs::create_directories(tmp.path / "tree");
  fs::create_directory_symlink(tmp.path / "outside", tmp.path / "tree/link");
  EXPECT_EQ(Export_RemoveAll((tmp.path / "tree").string()), "");
  EXPECT_FALSE(fs::exists(tmp.path / "tree"));
  EXPECT_EQ(read_file((tmp.path / "outside/precious").string()), "x");
}

// Two kinds of link are tried, one to a folder and one to a file, as a walk can go wrong with each
// in its own way: by descending into the first or by listing the second.
TEST(ExportSteps, TheZipWalkNeitherFollowsNorStoresLinks) {
  test_support::Temp_Dir tmp{"export_steps"};
  fs::create_directories(tmp.path / "out/sub");
  write_file((tmp.path / "out/game").string(), "g");
  write_file((tmp.path / "out/sub/data").string(), "d");
  // A link back to the folder itself would make a following walk endless.
  fs::create_directory_symlink(tmp.path / "out", tmp.path / "out/sub/loop");
  // The target is a regular file on a Linux machine, so a walk that asks for the type of the
  // target instead of the link would add "out/passwd" to the entries.
  fs::create_symlink("/etc/passwd", tmp.path / "out/passwd");
  std::vector<ZipEntry> entries;
  // The second argument is the prefix of the entry names: with "out", the file sub/data below the
  // walked folder becomes "out/sub/data".
  Export_Walk((tmp.path / "out").string(), "out", &entries);
  std::vector<std::string> names;
  for (const ZipEntry& e : entries) names.push_back(e.name);
  // A folder's entries come in no fixed order, so the names are sorted before they are compared
  // with the list.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"out/game", "out/sub/data"}));
}

// A zip step that names its files holds those and nothing else the folder
// has (what an earlier export left there).
TEST(ExportSteps, AZipOfNamedFilesHoldsOnlyThem) {
  // old.ogg stands beside a file that is named, so listing data/project.xml must not bring in the
  // rest of data/.
  test_support::Temp_Dir tmp{"export_steps"};
  fs::create_directories(tmp.path / "out/data");
  write_file((tmp.path / "out/Game.exe").string(), "MZ");
  write_file((tmp.path / "out/data/project.xml").string(), "<project/>");
  write_file((tmp.path / "out/data/old.ogg").string(), "stale");
  ExportStep s;
  s.kind = ExportStepKind::Zip;
  s.path = (tmp.path / "out.zip").string();
  // The entries are named after the last part of the source folder: "Game.exe" from the folder
  // "out" is stored as "out/Game.exe", which makes the zip unpack into one folder.
  s.source = (tmp.path / "out").string();
  s.files = {"Game.exe", "data/project.xml"};
  ASSERT_EQ(Export_RunFileStep(s, "", {}), "");
  // A zip keeps its entry names uncompressed, so a search of the raw bytes finds them without
  // unpacking. The ASSERT above ends the test first if no zip was made.
  std::string zip = read_file(s.path);
  EXPECT_NE(zip.find("out/Game.exe"), std::string::npos);
  EXPECT_NE(zip.find("out/data/project.xml"), std::string::npos);
  EXPECT_EQ(zip.find("old.ogg"), std::string::npos) << "a file this export didn't write";
}

// The link is refused as an error instead of being skipped, so an export can't succeed with a file
// missing.
TEST(ExportSteps, CopyProjectFilesRefusesALinkInThePlaceOfAFile) {
  test_support::Temp_Dir tmp{"export_steps"};
  fs::create_directories(tmp.path / "project/assets");
  write_file((tmp.path / "project/assets/a.png").string(), "png");
  fs::create_symlink("/etc/passwd", tmp.path / "project/assets/b.png");
  ExportStep s;
  s.kind = ExportStepKind::Copy_Project_Files;
  s.source = (tmp.path / "project").string();
  s.path = (tmp.path / "out/data").string();
  // The good file comes first on purpose: the step fails at b.png, and the copy of a.png made
  // before that stays in the output.
  s.files = {"assets/a.png", "assets/b.png"};
  EXPECT_EQ(Export_RunFileStep(s, "", {}),
            "couldn't copy " + (tmp.path / "project/assets/b.png").string() + ": a link, not a file");
  EXPECT_EQ(read_file((tmp.path / "out/data/assets/a.png").string()), "png");
  // fs::exists follows links, so this would also catch a copy that had recreated b.png as a link
  // to its target.
  EXPECT_FALSE(fs::exists(tmp.path / "out/data/assets/b.png"));
  // No such file was made, yet the error is about the place and not about a missing file: a path
  // that climbs out of the source with ".." is turned down for where it leads.
  s.files = {"../outside.txt"};
  EXPECT_NE(Export_RunFileStep(s, "", {}).find("lies outside the project folder"), std::string::npos);
}

// ldd names each system library by its soname, a link to the versioned
// file: the copy follows it and stands in lib/ as a file under that name.
TEST(ExportSteps, LibrariesAreCopiedThroughTheirSonameLinks) {
  test_support::Temp_Dir tmp{"export_steps"};
  fs::create_directories(tmp.path / "system");
  write_file((tmp.path / "system/libSDL2-2.0.so.0.2600.5").string(), "ELF sdl");
  // The target is relative and so is resolved from the link's own folder, as with the links in a
  // system's library folder.
  fs::create_symlink("libSDL2-2.0.so.0.2600.5", tmp.path / "system/libSDL2-2.0.so.0");
  std::string soname = (tmp.path / "system/libSDL2-2.0.so.0").string();
  ExportStep s;
  // This kind takes its list from ldd's text, so s.files stays empty; s.path is the folder that
  // receives the libraries.
  s.kind = ExportStepKind::Copy_Libraries;
  s.path = (tmp.path / "out/lib").string();
  s.root = (tmp.path / "out").string();
  std::vector<std::string> lines;
  EXPECT_EQ(Export_RunFileStep(s, "\tlibSDL2-2.0.so.0 => " + soname + " (0x00007f12)\n",
                               [&](const std::string& l) { lines.push_back(l); }),
            "");
  fs::path copy = tmp.path / "out/lib/libSDL2-2.0.so.0";
  // This is checked apart from the content, because reading through a link to the library would
  // give the same bytes.
  EXPECT_FALSE(fs::is_symlink(copy));
  EXPECT_EQ(read_file(copy.string()), "ELF sdl");
  struct stat st {};
  ASSERT_EQ(::stat(copy.c_str(), &st), 0);
  // The mask drops the file type bits from st_mode, leaving the permissions: the copied libraries
  // must be readable and executable for everyone.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // The callback gets one line for the copied library, its name indented by two spaces, and not
  // the path it came from.
  EXPECT_EQ(lines, (std::vector<std::string>{"  libSDL2-2.0.so.0"}));
  // Following a link must still end at a regular file. A folder with a library's name is refused,
  // and the path is taken from the line although no address follows it.
  fs::create_directories(tmp.path / "system/folder.so");
  EXPECT_EQ(Export_RunFileStep(s, "\tlibSDL2_x.so => " + (tmp.path / "system/folder.so").string() + "\n", {}),
            "couldn't copy " + (tmp.path / "system/folder.so").string() + ": not a regular file");
}

// A project someone sent may link a folder of its own or of its shipped
// output tree to one outside: nothing is read or written through such a
// link, and the error names it.
TEST(ExportSteps, LinksOnTheWayAreFollowedOnNeitherSide) {
  // Each case plants its links, runs one step and compares the whole error. The rows cover both
  // sides: the first reads through a link in the source, the others would write through one in the
  // output path.
  struct Case {
    const char* what;
    // Targets are relative to the folder that holds the link: "../../victim" from out/data/scenes
    // starts in out/data and climbs two levels to the temp folder's victim.
    std::vector<std::pair<const char*, const char*>> links;  // link (in the temp folder) -> target
    ExportStepKind kind;
    const char* path;  // below the temp folder; the root is "project" or "out"
    const char* root;
    std::vector<std::string> files;
    // The wording depends on where the link stands. If the folder to create is the link itself,
    // the text is "X: a link, not a folder"; if a folder above it is, that one is named too, as in
    // "@/out/data/scenes: @/out/data is a link, not a folder".
    const char* error;  // with "@" for the temp folder
  } cases[] = {
      {"a project folder linked outside",
       {{"project/linked", "../outside"}},
       ExportStepKind::Copy_Project_Files,
       "out/data",
       "out",
       {"linked/id_rsa"},
       "couldn't copy @/project/linked/id_rsa: @/project/linked is a link, not a folder"},
      {"a shipped data/scenes linked outside",
       {{"out/data/scenes", "../../victim"}},
       ExportStepKind::Copy_Project_Files,
       "out/data",
       "out",
       {"scenes/Menu.scene.xml"},
       "couldn't create @/out/data/scenes: a link, not a folder"},
      {"a shipped data/ linked outside",
       {{"out/data", "../victim"}},
       ExportStepKind::Copy_Project_Files,
       "out/data",
       "out",
       {"scenes/Menu.scene.xml"},
       "couldn't create @/out/data/scenes: @/out/data is a link, not a folder"},
      {"project.xml into a linked data/",
       {{"out/data", "../victim"}},
       ExportStepKind::Write_File,
       "out/data/project.xml",
       "out",
       {},
       "couldn't create @/out/data: a link, not a folder"},
      {"the libraries into a linked lib/",
       {{"out/lib", "../victim"}},
       ExportStepKind::Copy_Libraries,
       "out/lib",
       "out",
       {},
       "couldn't create @/out/lib: a link, not a folder"},
      {"an output folder inside the project under a linked export/",
       {{"project/export", "../victim"}},
       ExportStepKind::Make_Dir,
       "project/export/linux_x64",
       "project",
       {},
       "couldn't create @/project/export/linux_x64: @/project/export is a link, not a folder"},
  };
  // Each case gets a temp folder of its own, so a link or file from one row can't change the
  // outcome of the next.
  for (const Case& c : cases) {
    test_support::Temp_Dir tmp{"export_steps"};
    std::string at = tmp.str();
    fs::create_directories(tmp.path / "project/scenes");
    fs::create_directories(tmp.path / "out");
    fs::create_directories(tmp.path / "outside");
    fs::create_directories(tmp.path / "victim");
    fs::create_directories(tmp.path / "system");
    write_file(at + "/project/scenes/Menu.scene.xml", "<scene/>");
    write_file(at + "/outside/id_rsa", "ssh-rsa PRIVATE");
    write_file(at + "/system/libSDL2-2.0.so.0", "ELF");
    for (const auto& [link, target] : c.links) {
      // A link can't be made in a folder that doesn't exist: for out/data/scenes this first
      // creates out/data as a real folder.
      fs::create_directories((tmp.path / link).parent_path());
      fs::create_directory_symlink(target, tmp.path / link);
    }
    // All fields are filled whatever the kind is, so the table needs to give just what differs
    // between cases; data, for one, matters to the Write_File row.
    ExportStep s;
    s.kind = c.kind;
    s.path = at + "/" + c.path;
    s.root = at + "/" + c.root;
    s.source = at + "/project";
    s.files = c.files;
    s.data = "<project/>";
    std::string error = c.error;
    // Each "@" in turn becomes the temp folder's path, until none is left. This relies on that
    // path holding no "@" itself, or the loop would keep finding one.
    for (size_t i; (i = error.find('@')) != std::string::npos;) error.replace(i, 1, at);
    EXPECT_EQ(Export_RunFileStep(s, "\tlibSDL2-2.0.so.0 => " + at + "/system/libSDL2-2.0.so.0 (0x1)\n", {}), error)
        << c.what;
    // victim starts empty, so a single file or folder made through the link would show here. The
    // returned error can't tell whether something was written before it.
    EXPECT_TRUE(fs::is_empty(tmp.path / "victim")) << c.what << ": nothing is written through the link";
    EXPECT_FALSE(fs::exists(tmp.path / "out/data/linked")) << c.what << ": nothing is read through the link";
  }
}

// The same steps work for a project without links, and a link standing in
// a file's own place in the output tree is replaced, never written through.
TEST(ExportSteps, ALinkInAFilesPlaceInTheOutputIsReplaced) {
  test_support::Temp_Dir tmp{"export_steps"};
  std::string at = tmp.str();
  fs::create_directories(tmp.path / "project/scenes");
  fs::create_directories(tmp.path / "out/data");
  write_file(at + "/project/scenes/Menu.scene.xml", "<scene/>");
  write_file(at + "/victim.txt", "keep");
  fs::create_directories(tmp.path / "out/data/scenes");
  // From out/data, "../../victim.txt" leads to the temp folder's victim.txt; the link below sits
  // one folder deeper and needs one "../" more. Both links resolve, so a plain open for writing
  // would overwrite the victim.
  fs::create_symlink("../../victim.txt", tmp.path / "out/data/project.xml");
  fs::create_symlink("../../../victim.txt", tmp.path / "out/data/scenes/Menu.scene.xml");
  ExportStep copy;
  copy.kind = ExportStepKind::Copy_Project_Files;
  copy.source = at + "/project";
  copy.path = at + "/out/data";
  copy.root = at + "/out";
  copy.files = {"scenes/Menu.scene.xml"};
  EXPECT_EQ(Export_RunFileStep(copy, "", {}), "");
  // The link test is needed besides the content: writing through the link would make the next line
  // pass as well, with the victim changed.
  EXPECT_FALSE(fs::is_symlink(tmp.path / "out/data/scenes/Menu.scene.xml"));
  EXPECT_EQ(read_file(at + "/out/data/scenes/Menu.scene.xml"), "<scene/>");
  // The second step runs on the tree the first one left, so copying and writing are both tried
  // against a link in their file's place.
  ExportStep write;
  write.kind = ExportStepKind::Write_File;
  write.path = at + "/out/data/project.xml";
  write.root = at + "/out";
  write.data = "<project/>";
  EXPECT_EQ(Export_RunFileStep(write, "", {}), "");
  EXPECT_FALSE(fs::is_symlink(tmp.path / "out/data/project.xml"));
  EXPECT_EQ(read_file(at + "/out/data/project.xml"), "<project/>");
  // One look at the end covers both steps, as both links pointed to this file.
  EXPECT_EQ(read_file(at + "/victim.txt"), "keep");
}

// The same step is run twice, with a source that exists and with one that doesn't, to see the mode
// of a finished copy and what a failed one leaves behind.
TEST(ExportSteps, CopyFileMakesAnExecutableAndLeavesNoPartOnFailure) {
  test_support::Temp_Dir tmp{"export_steps"};
  write_file((tmp.path / "player").string(), "ELF");
  ExportStep s;
  s.kind = ExportStepKind::Copy_File;
  s.source = (tmp.path / "player").string();
  s.path = (tmp.path / "Game").string();
  EXPECT_EQ(Export_RunFileStep(s, "", {}), "");
  struct stat st {};
  ASSERT_EQ(::stat(s.path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  s.source = (tmp.path / "missing").string();
  s.path = (tmp.path / "Game2").string();
  EXPECT_NE(Export_RunFileStep(s, "", {}), "");
  // The ".part" name is the target's name with a suffix, so a leftover would stand in the export
  // folder beside the game.
  EXPECT_FALSE(fs::exists(tmp.path / "Game2.part"));
}

// The function changes bytes inside a finished program, so it must find the right place through
// the headers and give an error for a file that lacks them.
TEST(ExportSteps, WindowsSubsystemIsWrittenOnlyIntoAPEProgram) {
  test_support::Temp_Dir tmp{"export_steps"};
  // This is the least that passes for a Windows program: "MZ" at the start and, at byte 60, the
  // offset of the PE header, here 64. The 200 bytes are enough to hold the subsystem field at 156.
  std::string pe(200, '\0');
  pe[0] = 'M', pe[1] = 'Z', pe[60] = 64;
  // The length is given because a string built from the bare literal would end at its first zero
  // byte and lose the signature's last two bytes.
  pe.replace(64, 4, std::string("PE\0\0", 4));
  std::string path = (tmp.path / "game.exe").string();
  write_file(path, pe);
  EXPECT_EQ(Export_SetWindowsSubsystem(path), "");
  std::string after = read_file(path);
  // The field lies 92 bytes after the signature's start: 4 for the signature, 20 for the file
  // header and 68 into the optional header. It is a 16-bit little-endian number, so the value 2 is
  // stored as the bytes 2 and 0.
  EXPECT_EQ(after[64 + 92], 2);
  EXPECT_EQ(after[64 + 93], 0);
  std::string notPe = pe;
  // Byte 65 is the E of "PE", so the file still starts with "MZ" and points to a header, but the
  // signature there is wrong.
  notPe[65] = 'X';
  write_file(path, notPe);
  EXPECT_EQ(Export_SetWindowsSubsystem(path), path + " has no PE header");
  // Without "MZ" at the start the offset is meaningless, and this short file doesn't even reach
  // byte 60; it gets a message of its own.
  write_file(path, "ELF");
  EXPECT_EQ(Export_SetWindowsSubsystem(path), path + " isn't a Windows program");
}

// The first run also shows that the step creates the missing folders a/b on the way to its file.
TEST(ExportSteps, WriteFileLeavesAFileWithTheSameBytesAlone) {
  test_support::Temp_Dir tmp{"export_steps"};
  ExportStep s;
  s.kind = ExportStepKind::Write_File;
  s.path = (tmp.path / "a/b/main.odin").string();
  s.data = "package main\n";
  ASSERT_EQ(Export_RunFileStep(s, "", {}), "");
  struct stat before {};
  ::stat(s.path.c_str(), &before);
  ASSERT_EQ(Export_RunFileStep(s, "", {}), "");
  struct stat again {};
  ::stat(s.path.c_str(), &again);
  // A new file renamed over the old one would have another inode number, so equal numbers show
  // that the second run put no new file in its place.
  EXPECT_EQ(before.st_ino, again.st_ino) << "an identical file is not replaced";
}

// The two streams are kept apart so that a caller can tell a command's normal output from its
// errors.
TEST(ExportSteps, CommandsReportExitCodesAndStreamsApart) {
  CommandResult r = Export_RunCommand({"sh", "-c", "echo out; echo err >&2; exit 2"}, "/");
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "out\n");
  EXPECT_EQ(r.err, "err\n");
  r = Export_RunCommand({"/no/such/program"}, "");
  // A program that can't be started is told by this flag, so it isn't mistaken for one that ran
  // and returned a failing exit code.
  EXPECT_FALSE(r.started);
}

}  // namespace

// Many files are copied a few at a time: every one arrives whole with the
// step's mode, a file named twice is copied once, and when some fail the
// step names the first of them in the list's order, with every file before
// it copied, whichever worker met which first.
TEST(ExportSteps, CopyProjectFilesOfManyFoldersNamesTheFirstFailure) {
  test_support::Temp_Dir tmp{"export_steps"};
  std::string at = tmp.str();
  std::vector<std::string> files;
  for (int i = 0; i < 120; ++i) {
    // The folder numbers go together, as 24 is a multiple of 3: files 5 and 29 both land in f5/s2.
    // That gives 24 folders of five files each, so copies running side by side need the same
    // folders.
    std::string rel =
        "f" + std::to_string(i % 24) + "/s" + std::to_string(i % 3) + "/file" + std::to_string(i) + ".txt";
    fs::create_directories(fs::path(at + "/project/" + rel).parent_path());
    // Length and letter both depend on i, so a mixed up or cut off copy shows. File 0 is empty,
    // and the largest, file 119, has 11543 bytes.
    write_file(at + "/project/" + rel, std::string(size_t(i) * 97, char('a' + i % 26)));
    files.push_back(rel);
  }
  // The list now has 121 entries for 120 files; two workers copying to the same target at once
  // would get in each other's way.
  files.push_back(files[5]);
  ExportStep s;
  s.kind = ExportStepKind::Copy_Project_Files;
  s.source = at + "/project";
  s.path = at + "/out/data";
  s.root = at + "/out";
  s.files = files;
  ASSERT_EQ(Export_RunFileStep(s, "", {}), "");
  for (int i = 0; i < 120; ++i) {
    std::string copy = at + "/out/data/" + files[size_t(i)];
    EXPECT_EQ(read_file(copy), std::string(size_t(i) * 97, char('a' + i % 26))) << files[size_t(i)];
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    // Project files are data and come out without the execute bit, unlike the program and the
    // libraries.
    EXPECT_EQ(st.st_mode & 0777, 0644u) << files[size_t(i)];
  }
  for (const auto& e : fs::recursive_directory_iterator(tmp.path / "out"))
    EXPECT_EQ(e.path().string().find(".part"), std::string::npos) << e.path();

  // Two files that fail far apart in the list; the earlier one is named.
  fs::remove_all(tmp.path / "out");
  // The output was cleared first, so the copies found below come from the failing run. Entry 90
  // becomes a link and entry 40 goes missing, which gives the two failures different messages.
  fs::remove(at + "/project/" + files[90]);
  fs::create_symlink("/etc/passwd", at + "/project/" + files[90]);
  fs::remove(at + "/project/" + files[40]);
  // Entry 40 must be named even if a worker reaches entry 90 sooner, so the same project always
  // gives the same error.
  EXPECT_EQ(Export_RunFileStep(s, "", {}),
            "couldn't copy " + at + "/project/" + files[40] + ": " + std::strerror(ENOENT));
  // The promise covers entries 0 to 39. Those between the two failures may or may not have been
  // copied, so nothing is expected of them.
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(fs::exists(at + "/out/data/" + files[size_t(i)])) << files[size_t(i)];
  EXPECT_FALSE(fs::exists(at + "/out/data/" + files[90]));
}
