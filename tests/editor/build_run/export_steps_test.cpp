// The export's file steps: ldd's output, the guarded tree removal, the walk
// that never follows links, the Windows subsystem mark and the copies that
// refuse links.
#include "editor/build_run/export_steps.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/files.h"

using namespace ambervane_editor;
namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

namespace {

TEST(ExportSteps, LddSelectsOnlyResolvedSDLLibraries) {
  std::string out =
      "\tlinux-vdso.so.1 (0x00007ffd)\n"
      "\tlibSDL2-2.0.so.0 => /usr/lib/x86_64-linux-gnu/libSDL2-2.0.so.0 (0x00007f12)\r\n"
      "\tlibSDL2_mixer-2.0.so.0 => not found\n"
      "\tlibSDL_old.so.1 => /usr/lib/libSDL_old.so.1 (0x1)\n"
      "\tlibSDL2 => /x (0x1)\n";
  EXPECT_EQ(Export_ParseLdd(out), (std::vector<std::string>{"/usr/lib/x86_64-linux-gnu/libSDL2-2.0.so.0", "/x"}));
}

TEST(ExportSteps, RemoveTreeOutsideAnExportBuildFolderIsRefused) {
  test_support::Temp_Dir tmp{"export_steps"};
  fs::create_directories(tmp.path / "keep");
  ExportStep s;
  s.kind = ExportStepKind::Remove_Tree;
  s.path = (tmp.path / "keep").string();
  EXPECT_EQ(Export_RunFileStep(s, "", {}), "refusing to delete " + s.path);
  EXPECT_TRUE(fs::exists(tmp.path / "keep"));
}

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

TEST(ExportSteps, TheZipWalkNeitherFollowsNorStoresLinks) {
  test_support::Temp_Dir tmp{"export_steps"};
  fs::create_directories(tmp.path / "out/sub");
  write_file((tmp.path / "out/game").string(), "g");
  write_file((tmp.path / "out/sub/data").string(), "d");
  // A link back to the folder itself would make a following walk endless.
  fs::create_directory_symlink(tmp.path / "out", tmp.path / "out/sub/loop");
  fs::create_symlink("/etc/passwd", tmp.path / "out/passwd");
  std::vector<ZipEntry> entries;
  Export_Walk((tmp.path / "out").string(), "out", &entries);
  std::vector<std::string> names;
  for (const ZipEntry& e : entries) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"out/game", "out/sub/data"}));
}

TEST(ExportSteps, CopyProjectFilesRefusesALinkInThePlaceOfAFile) {
  test_support::Temp_Dir tmp{"export_steps"};
  fs::create_directories(tmp.path / "project/assets");
  write_file((tmp.path / "project/assets/a.png").string(), "png");
  fs::create_symlink("/etc/passwd", tmp.path / "project/assets/b.png");
  ExportStep s;
  s.kind = ExportStepKind::Copy_Project_Files;
  s.source = (tmp.path / "project").string();
  s.path = (tmp.path / "out/data").string();
  s.files = {"assets/a.png", "assets/b.png"};
  EXPECT_EQ(Export_RunFileStep(s, "", {}),
            "couldn't copy " + (tmp.path / "project/assets/b.png").string() + ": a link, not a file");
  EXPECT_EQ(read_file((tmp.path / "out/data/assets/a.png").string()), "png");
  EXPECT_FALSE(fs::exists(tmp.path / "out/data/assets/b.png"));
  s.files = {"../outside.txt"};
  EXPECT_NE(Export_RunFileStep(s, "", {}).find("lies outside the project folder"), std::string::npos);
}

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
  EXPECT_FALSE(fs::exists(tmp.path / "Game2.part"));
}

TEST(ExportSteps, WindowsSubsystemIsWrittenOnlyIntoAPEProgram) {
  test_support::Temp_Dir tmp{"export_steps"};
  std::string pe(200, '\0');
  pe[0] = 'M', pe[1] = 'Z', pe[60] = 64;
  pe.replace(64, 4, std::string("PE\0\0", 4));
  std::string path = (tmp.path / "game.exe").string();
  write_file(path, pe);
  EXPECT_EQ(Export_SetWindowsSubsystem(path), "");
  std::string after = read_file(path);
  EXPECT_EQ(after[64 + 92], 2);
  EXPECT_EQ(after[64 + 93], 0);
  std::string notPe = pe;
  notPe[65] = 'X';
  write_file(path, notPe);
  EXPECT_EQ(Export_SetWindowsSubsystem(path), path + " has no PE header");
  write_file(path, "ELF");
  EXPECT_EQ(Export_SetWindowsSubsystem(path), path + " isn't a Windows program");
}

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
  EXPECT_EQ(before.st_ino, again.st_ino) << "an identical file is not replaced";
}

TEST(ExportSteps, CommandsReportExitCodesAndStreamsApart) {
  CommandResult r = Export_RunCommand({"sh", "-c", "echo out; echo err >&2; exit 2"}, "/");
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "out\n");
  EXPECT_EQ(r.err, "err\n");
  r = Export_RunCommand({"/no/such/program"}, "");
  EXPECT_FALSE(r.started);
}

}  // namespace
