// The question before an export writes outside the project folder: File >
// Export of a project whose export.ini sends the game out of its folder
// saves and writes nothing until the user answers; Export There is kept
// per user, a folder typed in Project Settings counts as confirmed, and
// another outside folder asks again.
#include "editor/play/update/export_prompt.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/build_run/export_destination.h"
#include "editor/session/session.h"
#include "editor/store/export_cancel.h"
#include "support/editor/core_fixture.h"
#include "support/orvel/thread_job.h"

using namespace ambervane_editor;
using namespace core_test;
namespace fs = std::filesystem;

namespace {

class ExportPrompt : public ::testing::Test {
 protected:
  Temp_Dir tmp{"export_prompt"};
  std::string root, project;
  State s = makeState(1);
  void SetUp() override {
    root = fs::canonical(tmp.path).string();
    project = root + "/proj";
    fs::create_directories(project);
    Export_SetDestinationsFile(root + "/data/export-destinations.txt");
    s.project.folder = project;
    ExportTargetSettings& linux = s.project.exports[size_t(ExportTarget::Linux_x64)];
    linux.enabled = true;
    linux.outputFolder = "../victim";
    linux.archive = true;
  }
  void TearDown() override {
    Export_Cancel(s);
    Export_SetDestinationsFile("");
  }
  bool logged(std::string_view text) const {
    for (const LogLine& l : s.log)
      if (l.text.find(text) != std::string::npos) return true;
    return false;
  }
  // The export went past the question: it saved the project first.
  bool started() const { return fs::exists(project + "/project.xml"); }
};

TEST_F(ExportPrompt, NothingIsSavedOrWrittenUntilTheUserAnswers) {
  act(s, Action::Export);
  ASSERT_EQ(s.exporting.asking.size(), 2u) << "the folder and the archive beside it";
  EXPECT_EQ(s.exporting.asking[0].where.path, root + "/victim");
  EXPECT_EQ(s.exporting.asking[1].where.path, root + "/victim.tar.gz");
  std::vector<std::string> lines = ExportPrompt_Lines(s);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Linux x86_64: " + root + "/victim");
  EXPECT_NE(lines[2].find("outside its folder " + project), std::string::npos) << lines[2];
  EXPECT_TRUE(s.exporting.jobs.empty());
  EXPECT_FALSE(started());
  EXPECT_FALSE(fs::exists(root + "/victim"));

  send(s, Export_Destination_Chosen{false});
  EXPECT_TRUE(s.exporting.asking.empty());
  EXPECT_TRUE(logged("Export cancelled: nothing was written"));
  EXPECT_FALSE(started());
  EXPECT_FALSE(fs::exists(root + "/victim"));
  EXPECT_FALSE(fs::exists(root + "/victim.tar.gz"));

  act(s, Action::Export);
  EXPECT_EQ(s.exporting.asking.size(), 2u) << "cancelled: asked again";
}

TEST_F(ExportPrompt, ExportThereIsRememberedForThatFolder) {
  act(s, Action::Export);
  ASSERT_FALSE(s.exporting.asking.empty());
  test_support::discard_thread_jobs(send(s, Export_Destination_Chosen{true}));
  EXPECT_TRUE(s.exporting.asking.empty());
  EXPECT_TRUE(started());
  Export_Cancel(s);

  fs::remove(project + "/project.xml");
  s.exporting.succeeded = s.exporting.failed = 0;
  test_support::discard_thread_jobs(act(s, Action::Export));
  EXPECT_TRUE(s.exporting.asking.empty()) << "confirmed once for this project and folder";
  EXPECT_TRUE(started());
  Export_Cancel(s);

  s.project.exports[size_t(ExportTarget::Linux_x64)].outputFolder = "/srv/other";
  act(s, Action::Export);
  ASSERT_EQ(s.exporting.asking.size(), 2u) << "another folder outside asks again";
  EXPECT_EQ(s.exporting.asking[0].where.path, "/srv/other");
}

TEST_F(ExportPrompt, AFolderTypedInProjectSettingsIsTheUsersChoice) {
  act(s, Action::Open_Project_Settings);
  send(s, Export_Text_Changed{ExportTarget::Linux_x64, ExportField::Output_Folder, "../chosen"});
  send(s, Project_Settings_Applied{});
  EXPECT_EQ(s.project.exports[0].outputFolder, "../chosen");
  test_support::discard_thread_jobs(act(s, Action::Export));
  EXPECT_TRUE(s.exporting.asking.empty()) << "typed and applied: confirmed, the archive too";
  EXPECT_TRUE(started());
  Export_Cancel(s);

  // Opened and applied without typing the folder: a value the project came
  // with is still asked about.
  fs::remove(project + "/project.xml");
  s.project.exports[0].outputFolder = "../received";
  act(s, Action::Open_Project_Settings);
  send(s, Export_Flag_Changed{ExportTarget::Linux_x64, ExportField::Optimize, false});
  send(s, Project_Settings_Applied{});
  act(s, Action::Export);
  EXPECT_EQ(s.exporting.asking.size(), 2u);
  EXPECT_FALSE(started());
}

TEST_F(ExportPrompt, TheExportButtonOfProjectSettingsAsksToo) {
  act(s, Action::Open_Project_Settings);
  Command c = send(s, Export_Target_Run{ExportTarget::Linux_x64});
  // The button applies the settings and requests the export.
  send(s, Export_Requested{ExportTargetSet(1) << size_t(ExportTarget::Linux_x64)});
  EXPECT_EQ(s.exporting.asking.size(), 2u);
  EXPECT_FALSE(started());
  (void)c;
}

TEST_F(ExportPrompt, AnExportInsideTheProjectAsksNothing) {
  s.project.exports[0].outputFolder = "";
  test_support::discard_thread_jobs(act(s, Action::Export));
  EXPECT_TRUE(s.exporting.asking.empty());
  EXPECT_TRUE(started());
}

TEST_F(ExportPrompt, QuittingOrSwitchingProjectsDropsTheQuestion) {
  act(s, Action::Export);
  ASSERT_FALSE(s.exporting.asking.empty());
  Export_Cancel(s);
  EXPECT_TRUE(s.exporting.asking.empty());
  send(s, Export_Destination_Chosen{true});
  EXPECT_FALSE(started()) << "an answer to a question no longer open does nothing";
}

// A save the export begins with can stop at the prompt about files another
// program changed on disk: the export waits behind it. Overwrite writes the
// editor's version and the export goes on; Cancel leaves the file as the
// other program wrote it, exports nothing and says so.
TEST_F(ExportPrompt, AnExportWaitsForTheAnswerAboutFilesChangedOnDisk) {
  s.project.exports[0].outputFolder = "";  // inside the project: asked nothing about it
  ASSERT_TRUE(Session_Save(s));
  const fs::path scene = project + "/scenes/A.scene.xml";
  const std::string theirs = "<scene name=\"A\">theirs</scene>\n";
  writeFile(scene, theirs);
  s.project.scenes[0].nodes.mut()[0].kind = K::Sprite;
  s.editVersion++;
  // Quitting or switching projects cancels the export: the prompt's
  // answer then only saves.
  act(s, Action::Export);
  ASSERT_EQ(s.session.diskPending, SessionAction::Export);
  Export_Cancel(s);
  EXPECT_EQ(s.session.diskPending, SessionAction::None);
  send(s, Disk_Changed_Chosen{ConfirmChoice::Cancel});
  EXPECT_FALSE(logged("Export cancelled: the project wasn't saved")) << "no export was waiting any more";
  struct Case {
    const char* what;
    ConfirmChoice answer;
    bool exports;
  } cases[] = {
      {"cancel", ConfirmChoice::Cancel, false},
      {"overwrite", ConfirmChoice::Save, true},
  };
  for (const Case& c : cases) {
    s.log.clear();
    test_support::discard_thread_jobs(act(s, Action::Export));
    ASSERT_EQ(s.session.diskChanged, (std::vector<std::string>{"scenes/A.scene.xml"})) << c.what;
    EXPECT_EQ(s.session.diskPending, SessionAction::Export) << c.what;
    EXPECT_TRUE(logged("Export: waiting for your answer about the files changed on disk")) << c.what;
    EXPECT_FALSE(logged("Export: couldn't save the project")) << c.what << ": it waits, it didn't fail";
    EXPECT_TRUE(s.exporting.jobs.empty()) << c.what;
    EXPECT_EQ(s.exporting.succeeded + s.exporting.failed, 0) << c.what << ": nothing planned yet";
    test_support::discard_thread_jobs(send(s, Disk_Changed_Chosen{c.answer}));
    EXPECT_TRUE(s.session.diskChanged.empty()) << c.what;
    EXPECT_EQ(readFile(scene) == theirs, !c.exports) << c.what;
    // Planned: queued, or counted when planning refused it on this machine.
    EXPECT_EQ(!s.exporting.jobs.empty() || s.exporting.succeeded + s.exporting.failed > 0, c.exports) << c.what;
    EXPECT_EQ(logged("Export cancelled: the project wasn't saved, and nothing was exported"), !c.exports) << c.what;
  }
  EXPECT_FALSE(State_Modified(s));
}

}  // namespace
