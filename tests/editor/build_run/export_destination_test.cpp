// Where an export writes, seen from the project: paths followed through
// links (dangling ones too), the destinations that leave the project folder,
// and the per-user confirmations keyed by project folder and destination.
#include "editor/build_run/export_destination.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "editor/settings/user_marks.h"
#include "support/files.h"

using namespace ambervane_editor;
namespace fs = std::filesystem;

namespace {

// Every test gets its own temporary root with a project in proj/ and a folder beside it,
// elsewhere/, for links to lead to. Confirmations go to a file under the same root, so tests
// neither see each other's nor touch the user's.
class ExportDestinations : public ::testing::Test {
 protected:
  test_support::Temp_Dir tmp{"export_destination"};
  std::string root, project;
  void SetUp() override {
    // Expected paths are built from root and compared with resolved ones as text. If the temporary
    // folder were itself reached through a link, the two would differ, so root is made free of
    // links first.
    root = fs::canonical(tmp.path).string();
    project = root + "/proj";
    fs::create_directories(project + "/export");
    fs::create_directories(root + "/elsewhere");
    // The data/ folder isn't made here, so the first confirmation has to create it.
    Export_SetDestinationsFile(root + "/data/export-destinations.txt");
  }
  // The file's path is set outside the fixture object and would outlive it, leaving later tests
  // pointed at this one's temporary folder.
  void TearDown() override { Export_SetDestinationsFile(""); }
  // Joins the path as written and the path it resolves to, so one comparison checks both, along
  // with the order and number of destinations.
  std::vector<std::string> outside(const ExportTargetSettings& s, ExportTarget t = ExportTarget::Linux_x64) {
    std::vector<std::string> out;
    for (const ExportDestination& d : Export_OutsideDestinations(project, t, s, false))
      out.push_back(d.path + " -> " + d.resolved);
    return out;
  }
};

TEST_F(ExportDestinations, LinksAreFollowedEvenWhenTheyLeadNowhereYet) {
  fs::create_directory_symlink(root + "/elsewhere", project + "/out");
  // The target is never created, so a resolver that gives up on missing files would not see that
  // the export leaves the project.
  fs::create_symlink(root + "/elsewhere/backup.tar.gz", project + "/export/linux_x64.tar.gz");  // dangling
  // A relative target counts from the folder holding the link: proj/up leads to proj/../elsewhere,
  // which is root/elsewhere.
  fs::create_symlink("../elsewhere", project + "/up");                                          // relative
  // Following this link never ends; the resolver must stop and answer with an empty path.
  fs::create_symlink("loop", project + "/loop");
  const struct {
    const char* what;
    std::string path, resolved;
  } cases[] = {
      {"a plain folder inside", project + "/export/linux_x64", project + "/export/linux_x64"},
      {"a link to a folder", project + "/out/game", root + "/elsewhere/game"},
      {"a link to a file not made yet", project + "/export/linux_x64.tar.gz", root + "/elsewhere/backup.tar.gz"},
      {"a relative link climbing out", project + "/up/x", root + "/elsewhere/x"},
      {"a link to itself", project + "/loop", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Export_ResolvePath(c.path), c.resolved) << c.what;
}

// Relative output folders count from the project, so "../victim" is root/victim. What decides is
// the resolved place: "inside/game" passes through a link yet stays in export/, while
// "linked/game" looks inside and ends in elsewhere/.
TEST_F(ExportDestinations, OnlyDestinationsLeavingTheProjectAreNamed) {
  fs::create_directory_symlink(root + "/elsewhere", project + "/linked");
  fs::create_directory_symlink(project + "/export", project + "/inside");
  const struct {
    const char* what;
    const char* folder;
    bool archive;
    std::vector<std::string> outside;
  } cases[] = {
      {"the default folder", "", true, {}},
      {"a folder inside", "dist", true, {}},
      {"a link to a folder inside", "inside/game", false, {}},
      {"a parent path", "../victim", false, {root + "/victim -> " + root + "/victim"}},
      {"a parent path with its archive",
       "../victim",
       true,
       {root + "/victim -> " + root + "/victim", root + "/victim.tar.gz -> " + root + "/victim.tar.gz"}},
      {"an absolute path", "/tmp/x/y", false, {"/tmp/x/y -> /tmp/x/y"}},
      {"a link leading out", "linked/game", false, {project + "/linked/game -> " + root + "/elsewhere/game"}},
  };
  for (const auto& c : cases) {
    ExportTargetSettings s;
    s.outputFolder = c.folder;
    s.archive = c.archive;
    // The vectors compare in order, the folder before its archive. The archive's name is the
    // folder's plus an ending, so root/victim gives root/victim.tar.gz for Linux.
    EXPECT_EQ(outside(s), c.outside) << c.what;
  }
  ExportTargetSettings s;
  s.outputFolder = "../victim";
  // The same folder outside the project is set here, so the empty list comes from the target and
  // not from the path.
  EXPECT_TRUE(outside(s, ExportTarget::Steam).empty()) << "a target never exported writes nothing";
  // The last argument asks for the archive though s.archive isn't set here. It comes last in the
  // list, and for the web its ending is .zip.
  EXPECT_EQ(Export_OutsideDestinations(project, ExportTarget::Web, s, true).back().path, root + "/victim.zip")
      << "the archive the settings would make";
}

TEST_F(ExportDestinations, AnArchiveLinkLeadingOutIsNamedThoughTheFolderIsInside) {
  // With no output folder set, the export goes to export/linux_x64 and its archive beside it,
  // which is this link. The folder and the archive must be judged separately, or the folder being
  // inside would hide the link.
  fs::create_symlink(root + "/elsewhere/thesis.tar.gz", project + "/export/linux_x64.tar.gz");
  ExportTargetSettings s;
  s.archive = true;
  EXPECT_EQ(outside(s),
            (std::vector<std::string>{project + "/export/linux_x64.tar.gz -> " + root + "/elsewhere/thesis.tar.gz"}));
}

TEST_F(ExportDestinations, AConfirmationHoldsForItsProjectAndDestinationOnly) {
  ExportDestination victim{root + "/victim", root + "/victim"}, other{root + "/other", root + "/other"};
  EXPECT_FALSE(Export_DestinationConfirmed(project, victim));
  ASSERT_EQ(Export_ConfirmDestination(project, victim), "");
  EXPECT_TRUE(Export_DestinationConfirmed(project, victim));
  EXPECT_TRUE(Export_DestinationConfirmed(project + "/", victim)) << "the same folder spelled otherwise";
  EXPECT_FALSE(Export_DestinationConfirmed(project, other)) << "another folder asks again";
  fs::create_directories(root + "/proj2");
  EXPECT_FALSE(Export_DestinationConfirmed(root + "/proj2", victim)) << "another project asks again";
  ASSERT_EQ(Export_ConfirmDestination(project, other), "");
  EXPECT_TRUE(Export_DestinationConfirmed(project, victim)) << "confirmations add up";
  EXPECT_TRUE(Export_DestinationConfirmed(project, other));
  // Confirming again succeeds but adds nothing: three confirmations leave two lines, one for
  // victim and one for other.
  ASSERT_EQ(Export_ConfirmDestination(project, other), "");
  std::string text = test_support::read_file(root + "/data/export-destinations.txt");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << "each kept once:\n" << text;
}

TEST_F(ExportDestinations, ChoosingTheFolderConfirmsItAndItsArchive) {
  ExportTargetSettings s;
  s.outputFolder = "../chosen";
  ASSERT_EQ(Export_ConfirmOutputFolder(project, ExportTarget::Linux_x64, s), "");
  // The archive is turned on only after the confirmation, so the list now holds root/chosen and
  // root/chosen.tar.gz, and both must already be confirmed.
  s.archive = true;
  for (const ExportDestination& d : Export_OutsideDestinations(project, ExportTarget::Linux_x64, s, false))
    EXPECT_TRUE(Export_DestinationConfirmed(project, d)) << d.path << ": archive turned on later";
}

// A line is a mark, a space and a key. The last argument of UserMarks_Put chooses between adding a
// line and replacing all lines of that key.
TEST(UserMarks, LinesPerKeyAddedOnceOrReplaced) {
  test_support::Temp_Dir tmp{"user_marks"};
  std::string file = tmp.str() + "/sub/marks.txt";
  EXPECT_FALSE(UserMarks_Has(file, "m1", "/a")) << "no file holds nothing";
  ASSERT_EQ(UserMarks_Put(file, "m1", "/a", false), 0) << "the folder is made";
  ASSERT_EQ(UserMarks_Put(file, "m2", "/a", false), 0);
  ASSERT_EQ(UserMarks_Put(file, "m1", "/b c", false), 0);
  EXPECT_TRUE(UserMarks_Has(file, "m1", "/a"));
  EXPECT_TRUE(UserMarks_Has(file, "m2", "/a"));
  EXPECT_TRUE(UserMarks_Has(file, "m1", "/b c"));
  // "/b" begins the stored key "/b c", so a comparison by prefix would wrongly find it.
  EXPECT_FALSE(UserMarks_Has(file, "m1", "/b")) << "keys compare whole";
  // "/a" had the lines m1 and m2; both give way to m3.
  ASSERT_EQ(UserMarks_Put(file, "m3", "/a", true), 0) << "one line for the key";
  EXPECT_FALSE(UserMarks_Has(file, "m1", "/a"));
  EXPECT_FALSE(UserMarks_Has(file, "m2", "/a"));
  EXPECT_TRUE(UserMarks_Has(file, "m3", "/a"));
  EXPECT_TRUE(UserMarks_Has(file, "m1", "/b c")) << "other keys stay";
  // Written as it is, this key would put "m1 /a" on a line of its own and bring back the mark just
  // replaced.
  EXPECT_NE(UserMarks_Put(file, "m1", "/x\nm1 /a", false), 0) << "a key can't add a line";
  EXPECT_FALSE(UserMarks_Has(file, "m1", "/x\nm1 /a"));
  // The line would read "m1 /c /d", which is the same as mark m1 with the key "/c /d".
  EXPECT_NE(UserMarks_Put(file, "m1 /c", "/d", false), 0) << "a mark can't hold a space";
  EXPECT_NE(UserMarks_Put(file, "", "/d", false), 0) << "nor be empty";
  // A key that ends another key is no line of its own.
  ASSERT_EQ(UserMarks_Put(file, "m4", "c", true), 0);
  // The line "m1 /b c" ends in " c", so replacing by line ending would have removed it along with
  // the key "c".
  EXPECT_TRUE(UserMarks_Has(file, "m1", "/b c"));
}

}  // namespace
