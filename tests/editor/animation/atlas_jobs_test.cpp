// Atlas packings on a worker thread: the update returns at once with the
// job under way and the result applied when its message comes back; edits
// made while a packing runs are packed after it, once, with the newest data;
// a stale result changes nothing; new atlases join the project when their
// files are written; an export, a save, a removal and a closing project
// each wait for the packing or leave its files to it.
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "base/atomic_file.h"
#include "editor/animation/update/atlas_edit.h"
#include "editor/play/update/export_runner.h"
#include "editor/project/project_save.h"
#include "editor/session/session.h"
#include "support/editor/core_fixture.h"
#include "support/orvel/thread_job.h"

namespace {

using namespace core_test;
namespace fs = std::filesystem;

void writePicture(const fs::path& file, int w, int h, uint8_t shade) {
  fs::create_directories(file.parent_path());
  std::vector<uint8_t> px(size_t(w * h * 4), shade);
  ASSERT_TRUE(stbi_write_png(file.c_str(), w, h, 4, px.data(), w * 4));
}

// A project folder with art/a.png (30 x 20) and art/c.png (10 x 40).
State atlasProject(const Temp_Dir& d) {
  writePicture(d.path / "art/a.png", 30, 20, 200);
  writePicture(d.path / "art/c.png", 10, 40, 90);
  State s = makeState(1);
  s.project.folder = d.path.string();
  for (const char* p : {"art/a.png", "art/c.png"}) s.project.assets.push_back({p, AssetKind::Image});
  return s;
}

// The job of a command (its only one), run on a thread to its end; its
// message handed to update, whose command (the next job, if any) returns.
Command finish(State& s, const Command& job) {
  EXPECT_EQ(job.kind, orvel::Command_Kind::Thread) << "a packing is a worker's job";
  std::vector<Msg> got = test_support::run_thread_job(job);
  EXPECT_EQ(got.size(), 1u) << "a packing reports once";
  return got.empty() ? Command{} : update(s, got[0]);
}

// An atlas made and shown, its creation's job done.
void madeAtlas(State& s) {
  Command c = send(s, Atlas_Created{});
  ASSERT_TRUE(s.project.atlases.empty()) << "the atlas joins the project once its files are written";
  EXPECT_EQ(finish(s, c).kind, orvel::Command_Kind::None);
  ASSERT_EQ(s.atlas.path, "atlases/atlas.atlas.xml") << lastLog(s);
  EXPECT_EQ(lastLog(s), "Made atlases/atlas.atlas.xml: add images to it in the inspector");
}

const AtlasDef& atlas(const State& s) { return s.project.atlases.at(0); }

bool hasLine(const State& s, const std::string& text) {
  return std::any_of(s.log.begin(), s.log.end(), [&](const LogLine& l) { return l.text == text; });
}

TEST(AtlasJobs, TheUpdateReturnsAtOnceAndTheResultIsApplied) {
  Temp_Dir d("atlas_job_result");
  State s = atlasProject(d);
  madeAtlas(s);
  const std::string file = (d.path / "atlases/atlas.atlas.xml").string();
  Command job = send(s, Atlas_Image_Added{"art/a.png"});
  ASSERT_EQ(job.kind, orvel::Command_Kind::Thread) << "the packing is not done inside the update";
  ASSERT_EQ(atlas(s).data.regions.size(), 1u) << "the image is in the record at once";
  EXPECT_EQ(atlas(s).data.regions[0].rect[2], 0) << "its rectangle comes with the packing";
  EXPECT_TRUE(atlas(s).packing);
  EXPECT_TRUE(AtlasEdit_Packing(s, "atlases/atlas.atlas.xml"));
  EXPECT_TRUE(s.changedOutsideHistory);
  EXPECT_EQ(readFile(file).find("name=\"a\""), std::string::npos) << "nothing written on the UI thread";

  EXPECT_EQ(finish(s, job).kind, orvel::Command_Kind::None) << "nothing waited behind it";
  const ambervane::AtlasRegion& r = atlas(s).data.regions[0];
  EXPECT_EQ((std::vector<int64_t>{r.rect[0], r.rect[1], r.rect[2], r.rect[3]}), (std::vector<int64_t>{0, 0, 30, 20}));
  EXPECT_FALSE(atlas(s).packing);
  EXPECT_TRUE(s.atlas.packing.empty());
  EXPECT_NE(readFile(file).find("name=\"a\""), std::string::npos);
  EXPECT_EQ(Project_ChangedOnDisk(s.project, {}), std::vector<std::string>{}) << "the file is stamped as the editor's";

  // Pack Again says "Packed" once its packing has ended, not before.
  job = send(s, Atlas_Pack_Requested{});
  EXPECT_FALSE(hasLine(s, "Packed atlases/atlas.atlas.xml"));
  finish(s, job);
  EXPECT_EQ(lastLog(s), "Packed atlases/atlas.atlas.xml");

  // A problem of the packing is its error line when the result comes back.
  writeFile(d.path / "art/c.png", "not a picture");
  job = send(s, Atlas_Image_Added{"art/c.png"});
  EXPECT_EQ(s.log.back().text, "Packed atlases/atlas.atlas.xml") << "no line before the result";
  finish(s, job);
  EXPECT_EQ(s.log.back().level, LogLevel::Error);
  EXPECT_NE(lastLog(s).find("atlases/atlas.atlas.xml: couldn't read art/c.png"), std::string::npos) << lastLog(s);
}

TEST(AtlasJobs, AnEditDuringAPackingIsPackedAfterItOnce) {
  Temp_Dir d("atlas_job_again");
  State s = atlasProject(d);
  madeAtlas(s);
  const std::string file = (d.path / "atlases/atlas.atlas.xml").string();
  Command first = send(s, Atlas_Image_Added{"art/a.png"});
  ASSERT_EQ(first.kind, orvel::Command_Kind::Thread);
  struct Case {
    const char* what;
    Msg msg;
  };
  for (const Case& c :
       {Case{"an image added", Msg_Make(Atlas_Image_Added{"art/c.png"})},
        Case{"the gap", Msg_Make(Atlas_Padding_Changed{0})}, Case{"Pack Again", Msg_Make(Atlas_Pack_Requested{})}})
    EXPECT_EQ(update(s, c.msg).kind, orvel::Command_Kind::None) << c.what << ": kept for after the running packing";
  ASSERT_EQ(s.atlas.packing.size(), 1u) << "one packing per atlas at a time";
  EXPECT_TRUE(s.atlas.packing[0].again);

  std::vector<Msg> firstResult = test_support::run_thread_job(first);
  ASSERT_EQ(firstResult.size(), 1u);
  EXPECT_EQ(readFile(file).find("name=\"c\""), std::string::npos) << "the first job packed the data it was given";
  Command second = update(s, firstResult[0]);
  ASSERT_EQ(second.kind, orvel::Command_Kind::Thread) << "the edits made meanwhile are packed next";
  ASSERT_EQ(atlas(s).data.regions.size(), 2u) << "the result does not take back the edits made meanwhile";
  EXPECT_EQ(atlas(s).data.regions[0].rect[2], 30) << "the image the first job packed has its rectangle";
  EXPECT_EQ(atlas(s).data.regions[1].rect[2], 0) << "the image added meanwhile is not in that picture";
  EXPECT_EQ(atlas(s).data.padding, 0);
  EXPECT_TRUE(atlas(s).packing);
  EXPECT_FALSE(hasLine(s, "Packed atlases/atlas.atlas.xml")) << "Pack Again was kept for the second packing";

  EXPECT_EQ(finish(s, second).kind, orvel::Command_Kind::None);
  EXPECT_FALSE(atlas(s).packing);
  EXPECT_EQ(lastLog(s), "Packed atlases/atlas.atlas.xml");
  AtlasDef back;
  ASSERT_EQ(Project_LoadAtlas(d.path.string(), atlas(s).path, back), "");
  EXPECT_EQ(back.data, atlas(s).data) << "the files hold the newest data";
  EXPECT_EQ(back.data.padding, 0);
  EXPECT_EQ(Atlas_PackedCount(back.data), 2);

  // The first result again (as a late message would come): it is stale and
  // changes nothing.
  const AtlasDef before = atlas(s);
  EXPECT_EQ(update(s, firstResult[0]).kind, orvel::Command_Kind::None);
  EXPECT_EQ(atlas(s), before);
}

TEST(AtlasJobs, NewAtlasesMadeBeforeTheirJobsEndTakeDifferentPaths) {
  Temp_Dir d("atlas_job_new");
  State s = atlasProject(d);
  Command one = send(s, Atlas_Created{});
  Command two = send(s, Atlas_Created{});
  EXPECT_TRUE(s.project.atlases.empty());
  finish(s, two);
  finish(s, one);
  ASSERT_EQ(s.project.atlases.size(), 2u);
  EXPECT_EQ(s.project.atlases[0].path, "atlases/atlas_2.atlas.xml");
  EXPECT_EQ(s.project.atlases[1].path, "atlases/atlas.atlas.xml");
  EXPECT_TRUE(fs::exists(d.path / "atlases/atlas.png"));
  EXPECT_TRUE(fs::exists(d.path / "atlases/atlas_2.png"));
}

// An export of file steps writing the given files of `out`.
void queueExport(State& s, const fs::path& out, std::vector<std::string> files) {
  auto planned = std::make_shared<ExportJob>();
  planned->plan.target = ExportTarget::Linux_x64;
  planned->plan.outputDir = out.string();
  for (const std::string& f : files) {
    ExportStep copy;
    copy.kind = ExportStepKind::Write_File;
    copy.label = "Write " + f;
    copy.path = (out / f).string();
    copy.data = "packed";
    planned->plan.steps.push_back(copy);
  }
  s.exporting.jobs.push_back(planned);
  s.exporting.succeeded = s.exporting.failed = 0;
}

// The commands of that kind in a command and the batches it holds.
std::vector<Command> parts(const Command& c, orvel::Command_Kind kind) {
  std::vector<Command> out;
  if (c.kind == kind) out.push_back(c);
  for (size_t i = 0; c.kind == orvel::Command_Kind::Batch && i < c.batch_len; ++i)
    for (const Command& p : parts(c.batch[i], kind)) out.push_back(p);
  return out;
}

// The export copies the atlases' files: it begins once their packing ended.
TEST(AtlasJobs, TheExportWaitsForAnAtlasBeingPacked) {
  Temp_Dir d("atlas_job_export");
  State s = atlasProject(d);
  madeAtlas(s);
  Command job = send(s, Atlas_Image_Added{"art/a.png"});
  queueExport(s, d.path / "out", {"game.txt"});
  EXPECT_EQ(ExportRun_Queue(s, 0).kind, orvel::Command_Kind::Delay) << "a tick while the atlas is packed";
  EXPECT_TRUE(s.exporting.waitingForFiles);
  ASSERT_FALSE(s.output.empty());
  EXPECT_EQ(s.output.back().text, "Export: waiting for the atlases being packed");
  EXPECT_EQ(update(s, Msg_Make(Export_Tick{})).kind, orvel::Command_Kind::Delay) << "still packing";
  EXPECT_FALSE(s.exporting.fileStep);

  finish(s, job);
  Command step = update(s, Msg_Make(Export_Tick{}));
  EXPECT_FALSE(s.exporting.waitingForFiles);
  ASSERT_EQ(step.kind, orvel::Command_Kind::Thread) << "the export's file step began";
  finish(s, step);
  EXPECT_EQ(readFile(d.path / "out/game.txt"), "packed");
  EXPECT_EQ(s.exporting.succeeded, 1);
}

// An atlas edited while an export's file step runs (it may be copying the
// atlas's files) is packed once that step ended, and the export's next file
// step waits for that packing in turn.
TEST(AtlasJobs, AnEditDuringAnExportsFileStepIsPackedAfterIt) {
  Temp_Dir d("atlas_job_export_step");
  State s = atlasProject(d);
  madeAtlas(s);
  queueExport(s, d.path / "out", {"one.txt", "two.txt"});
  Command step = ExportRun_Queue(s, 0);
  ASSERT_EQ(step.kind, orvel::Command_Kind::Thread) << "the first file step runs";
  EXPECT_EQ(send(s, Atlas_Image_Added{"art/a.png"}).kind, orvel::Command_Kind::None) << "held while the step copies";
  EXPECT_TRUE(atlas(s).packing) << "the inspector says it is packing";
  ASSERT_EQ(s.atlas.packing.size(), 1u);
  EXPECT_TRUE(s.atlas.packing[0].held);
  EXPECT_EQ(send(s, Atlas_Image_Added{"art/c.png"}).kind, orvel::Command_Kind::None);
  ASSERT_EQ(s.atlas.packing.size(), 1u) << "the held packing takes the newer edit with it";

  std::vector<Msg> got = test_support::run_thread_job(step);
  ASSERT_EQ(got.size(), 1u);
  Command after = update(s, got[0]);
  EXPECT_EQ(int(after.kind), int(orvel::Command_Kind::Batch));
  std::vector<Command> packs = parts(after, orvel::Command_Kind::Thread);
  ASSERT_EQ(packs.size(), 1u) << "the held packing starts once the step ended";
  EXPECT_EQ(parts(after, orvel::Command_Kind::Delay).size(), 1u) << "the next file step waits on ticks";
  EXPECT_TRUE(s.exporting.waitingForFiles);
  EXPECT_FALSE(s.exporting.fileStep);
  EXPECT_EQ(update(s, Msg_Make(Export_Tick{})).kind, orvel::Command_Kind::Delay) << "still packing";

  EXPECT_EQ(finish(s, packs[0]).kind, orvel::Command_Kind::None) << "one packing took both edits";
  EXPECT_EQ(Atlas_PackedCount(atlas(s).data), 2);
  Command second = update(s, Msg_Make(Export_Tick{}));
  ASSERT_EQ(second.kind, orvel::Command_Kind::Thread) << "the next file step runs after the packing";
  finish(s, second);
  EXPECT_EQ(readFile(d.path / "out/two.txt"), "packed");
  EXPECT_EQ(s.exporting.succeeded, 1);
}

// A save while the atlas is packed does not write its list (with the
// rectangles of the picture before) over what the packing writes, even
// when an earlier packing wrote nothing; a packing that writes nothing
// after the save leaves the project modified.
TEST(AtlasJobs, ASaveLeavesTheAtlasFilesToThePacking) {
  Temp_Dir d("atlas_job_save");
  State s = atlasProject(d);
  Project_StampFiles(s.project);
  madeAtlas(s);
  finish(s, send(s, Atlas_Image_Added{"art/a.png"}));
  ambervane::AtomicFile_SetFaultHook(
      [](const std::string& t, void*) { return t.find(".atlas.xml") != std::string::npos ? ENOSPC : 0; }, nullptr);
  finish(s, send(s, Atlas_Image_Added{"art/c.png"}));
  ambervane::AtomicFile_SetFaultHook(nullptr, nullptr);
  ASSERT_FALSE(atlas(s).notWritten.empty()) << "the write failed";

  Command job = send(s, Atlas_Pack_Requested{});
  const std::string file = (d.path / "atlases/atlas.atlas.xml").string();
  const std::string before = readFile(file);
  std::vector<std::string> notes;
  SaveOptions o;
  o.notes = &notes;
  ASSERT_EQ(Project_Save(s.project, o), "");
  EXPECT_EQ(readFile(file), before) << "the save wrote the atlas file while it was packed";
  for (const std::string& n : notes) EXPECT_EQ(n.find("atlases/atlas.atlas.xml"), std::string::npos) << n;
  s.changedOutsideHistory = false;  // as the save leaves it
  finish(s, job);
  EXPECT_TRUE(atlas(s).notWritten.empty());
  EXPECT_EQ(Atlas_PackedCount(atlas(s).data), 2);
  EXPECT_NE(readFile(file).find("name=\"c\""), std::string::npos);
  EXPECT_EQ(Project_ChangedOnDisk(s.project, {}), std::vector<std::string>{});

  ambervane::AtomicFile_SetFaultHook(
      [](const std::string& t, void*) { return t.find(".atlas.xml") != std::string::npos ? ENOSPC : 0; }, nullptr);
  job = send(s, Atlas_Padding_Changed{5});
  s.changedOutsideHistory = false;  // saved meanwhile
  finish(s, job);
  ambervane::AtomicFile_SetFaultHook(nullptr, nullptr);
  EXPECT_TRUE(s.changedOutsideHistory) << "the atlas's latest change is in no file: the project is modified";
}

// An atlas deleted while it is packed: the job writes its file again, and
// it goes once the job ended; nothing waiting behind it runs.
TEST(AtlasJobs, AnAtlasDeletedWhileItIsPackedStaysDeleted) {
  Temp_Dir d("atlas_job_remove");
  State s = atlasProject(d);
  madeAtlas(s);
  Command job = send(s, Atlas_Image_Added{"art/a.png"});
  EXPECT_EQ(send(s, Atlas_Image_Added{"art/c.png"}).kind, orvel::Command_Kind::None);
  const int64_t index = int64_t(s.project.assets.size()) - 1;
  ASSERT_EQ(s.project.assets[size_t(index)].path, "atlases/atlas.atlas.xml");
  s.browser.assetRemove.open = true;
  s.browser.assetRemove.index = index;
  s.browser.assetRemove.path = "atlases/atlas.atlas.xml";
  send(s, Asset_Remove_Confirmed{true});
  EXPECT_TRUE(s.project.atlases.empty());
  EXPECT_FALSE(AtlasEdit_Packing(s, "atlases/atlas.atlas.xml"));
  EXPECT_EQ(finish(s, job).kind, orvel::Command_Kind::None) << "the edits of a removed atlas are not packed";
  EXPECT_FALSE(fs::exists(d.path / "atlases/atlas.atlas.xml")) << "the deleted file came back";
  EXPECT_TRUE(s.atlas.packing.empty());
}

// Closing the project waits for the running packing and packs what waited
// behind it before the project goes; their messages, arriving after, are
// dropped. A project archive and a reopening wait the same way.
TEST(AtlasJobs, ClosingTheProjectWaitsForThePackingsAndPacksWhatWaited) {
  Temp_Dir d("atlas_job_close");
  State s = atlasProject(d);
  madeAtlas(s);
  orvel::Thread_Pool pool;
  orvel::thread_pool_init(&pool, false);
  Command job = send(s, Atlas_Image_Added{"art/a.png"});
  ASSERT_EQ(job.kind, orvel::Command_Kind::Thread);
  orvel::thread_job_start(job.thread_op, &pool);
  EXPECT_EQ(send(s, Atlas_Image_Added{"art/c.png"}).kind, orvel::Command_Kind::None);
  AtlasEdit_FinishPackings(s);
  EXPECT_TRUE(s.atlas.packing.empty());
  EXPECT_FALSE(atlas(s).packing);
  AtlasDef back;
  ASSERT_EQ(Project_LoadAtlas(d.path.string(), "atlases/atlas.atlas.xml", back), "");
  EXPECT_EQ(back.data, atlas(s).data);
  EXPECT_EQ(Atlas_PackedCount(back.data), 2) << "the edit that waited is written too";

  std::vector<Msg> late;
  for (int i = 0; i < 3000 && late.empty(); ++i) {
    orvel::thread_pool_drain(&pool, &late);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  orvel::thread_pool_destroy(&pool);
  ASSERT_EQ(late.size(), 1u);
  const AtlasDef now = atlas(s);
  const size_t lines = s.log.size();
  EXPECT_EQ(update(s, late[0]).kind, orvel::Command_Kind::None);
  EXPECT_EQ(atlas(s), now) << "a result the project waited for is not applied twice";
  EXPECT_EQ(s.log.size(), lines);

  // A project archive takes the atlas as its packing leaves it.
  Command edit = send(s, Atlas_Padding_Changed{4});
  orvel::Thread_Pool pool3;
  orvel::thread_pool_init(&pool3, false);
  orvel::thread_job_start(edit.thread_op, &pool3);
  Temp_Dir outside("atlas_job_archive");
  Command archive = send(s, Project_Archive_Path_Chosen{(outside.path / "game.zip").string(), false, {}});
  EXPECT_TRUE(s.atlas.packing.empty()) << "the packing ended before the archive's job started";
  ASSERT_EQ(Project_LoadAtlas(d.path.string(), "atlases/atlas.atlas.xml", back), "");
  EXPECT_EQ(back.data.padding, 4);
  orvel::thread_pool_destroy(&pool3);
  EXPECT_TRUE(s.archive.busy);
  finish(s, archive);
  EXPECT_FALSE(s.archive.busy);

  // Opening the project again (as after a Git operation) reads the atlas
  // once its packing has written it.
  ASSERT_EQ(Project_Save(s.project), "");
  Command more = send(s, Atlas_Padding_Changed{7});
  ASSERT_EQ(more.kind, orvel::Command_Kind::Thread);
  orvel::Thread_Pool pool2;
  orvel::thread_pool_init(&pool2, false);
  orvel::thread_job_start(more.thread_op, &pool2);
  ASSERT_TRUE(Session_OpenProject(s, d.path.string())) << lastLog(s);
  orvel::thread_pool_destroy(&pool2);
  EXPECT_TRUE(s.atlas.packing.empty());
  ASSERT_EQ(s.project.atlases.size(), 1u);
  EXPECT_EQ(atlas(s).data.padding, 7) << "the reopened project read the atlas before its packing wrote it";
  EXPECT_EQ(Atlas_PackedCount(atlas(s).data), 2);
}

}  // namespace
