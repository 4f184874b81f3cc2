// The archive jobs in the shape the editor runs them: a payload value in,
// one result out, on the UI framework's worker threads; the payload for a
// project; and the export targets' output folders the archive leaves out.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "archive_test_util.h"
#include "editor/archive/project_archive.h"
#include "editor/project/export_dir.h"
#include "editor/project/project.h"
#include "orvel/services/thread_jobs.h"
#include "support/orvel/thread_job.h"

using namespace ambervane_editor;
using namespace archive_test;

namespace {

// What the editor's result messages would carry.
struct Msg {
  // Each job fills only its own half; createWork and extractWork leave the other
  // default-constructed, so a test reads just the half its job wrote.
  ArchiveWritten written;
  ArchiveExtracted extracted;
};
Msg createWork(ProjectArchive_Job job) { return Msg{ProjectArchive_CreateJob(std::move(job)), {}}; }
Msg extractWork(ExtractJob job) { return Msg{{}, ProjectArchive_ExtractJob(std::move(job))}; }

// Takes the command by value and moves it on, so a command is used up by one run.
std::vector<Msg> runJob(orvel::Command<Msg> c) { return test_support::run_thread_job(std::move(c)); }

}  // namespace

// The second half unpacks the archive the first half wrote, so the two jobs must run in this
// order.
TEST(ArchiveJobs, ExportAndUnpackOnWorkerThreads) {
  Temp_Dir t;
  writeFile(t / "Rocket/project.xml", "<project><asset path=\"../hero.png\"/></project>");
  // Sits beside the Rocket folder, not in it, which makes "../hero.png" an external asset.
  writeFile(t / "hero.png", "png");
  Project p;
  p.name = "Rocket";
  p.folder = t / "Rocket";
  p.assets.push_back(AssetDef{"../hero.png"});
  ProjectArchive_Job job = ProjectArchive_Input(p, t / "Rocket.zentari", false);
  auto got = runJob(orvel::cmd_thread<Msg, ProjectArchive_Job>(std::move(job), createWork));
  // Stops the test here on an empty result, since got[0] is read next.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].written.archive, t / "Rocket.zentari");
  EXPECT_EQ(got[0].written.result.problem, "");
  // project.xml and hero.png; the external asset is in this total as well as in the external
  // count.
  EXPECT_EQ(got[0].written.result.files, 2);
  EXPECT_EQ(got[0].written.result.external, 1);

  fs::create_directories(t / "into");
  got = runJob(orvel::cmd_thread<Msg, ExtractJob>(ExtractJob{t / "Rocket.zentari", t / "into"}, extractWork));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].extracted.archive, t / "Rocket.zentari");
  EXPECT_EQ(got[0].extracted.result.problem, "");
  EXPECT_EQ(got[0].extracted.result.root, t / "into/Rocket");
  // The "../" path can't be kept inside an archive root, so the picture comes back under
  // assets/external/.
  EXPECT_EQ(readFile(t / "into/Rocket/assets/external/hero.png"), "png");
}

TEST(ArchiveJobs, InputForAProject) {
  Project p;
  p.name = "Rocket";
  p.folder = "/home/u/games/Rocket";
  p.assets = {AssetDef{"a.png"}, AssetDef{"../b.png"}};
  p.exports[size_t(ExportTarget::Web)].outputFolder = "  dist/web ";
  p.exports[size_t(ExportTarget::Steam)].outputFolder = "/srv/steam/../out";
  ProjectArchive_Job job = ProjectArchive_Input(p, "/tmp/R.zentari", true);
  EXPECT_EQ(job.root, "/home/u/games/Rocket");
  EXPECT_EQ(job.name, "Rocket");
  EXPECT_EQ(job.archive, "/tmp/R.zentari");
  // Asset paths go into the job as the project spells them, in order and still relative.
  EXPECT_EQ(job.assets, (std::vector<std::string>{"a.png", "../b.png"}));
  EXPECT_TRUE(job.withHistory);
  // Targets with no folder set still add their default one, as entries 0 and 10 show. The checks
  // go by position, so reordering the list breaks them.
  ASSERT_EQ(job.exclude.size(), 11u);
  EXPECT_EQ(job.exclude[0], "/home/u/games/Rocket/export/linux_x64");
  EXPECT_EQ(job.exclude[6], "/home/u/games/Rocket/dist/web");
  // An absolute folder is not joined to the project's; "steam/.." cancels out, leaving /srv/out.
  EXPECT_EQ(job.exclude[7], "/srv/out");
  EXPECT_EQ(job.exclude[10], "/home/u/games/Rocket/export/nintendo_switch");
}

// A relative folder is trimmed, joined to /p/Game and then cleaned, so "../builds" gives
// /p/builds, outside the project.
TEST(ExportOutputDir, Cases) {
  struct Case {
    const char* what;
    ExportTarget target;
    std::string folder;
    std::string want;
  } cases[] = {
      {"default", ExportTarget::macOS_ARM64, "", "/p/Game/export/macos_arm64"},
      {"blank is default", ExportTarget::Web, " \t", "/p/Game/export/web"},
      {"relative", ExportTarget::Web, "out/web", "/p/Game/out/web"},
      {"trimmed", ExportTarget::Web, "  out/web\n", "/p/Game/out/web"},
      {"absolute cleaned", ExportTarget::Steam, "/srv//x/./y/", "/srv/x/y"},
      {"relative climbing", ExportTarget::Linux_x64, "../builds", "/p/builds"},
  };
  for (const Case& c : cases) {
    // Fresh settings for each case, so no folder carries over from the one before.
    ExportTargetSettings s;
    s.outputFolder = c.folder;
    EXPECT_EQ(Export_OutputDir("/p/Game", c.target, s), c.want) << c.what;
  }
}
