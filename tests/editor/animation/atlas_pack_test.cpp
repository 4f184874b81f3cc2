// Atlases packed from the project's pictures: every region's pixels equal
// its source picture (read back by python3-pil), the picture passes
// pngcheck, a failed write leaves the old picture and rectangles, a picture
// that can't be read does not stop the others, and an atlas whose packing
// wrote nothing keeps its list of images through a save.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "base/atomic_file.h"
#include "editor/animation/update/atlas_edit.h"
#include "editor/project/project_save.h"
#include "editor/project/project_load.h"
#include "support/editor/core_fixture.h"
#include "support/oracle.h"
#include "support/orvel/thread_job.h"

namespace {

using namespace core_test;
namespace fs = std::filesystem;

bool pil() { return test_support::run_program({"/usr/bin/python3", "-c", "import PIL"}) == 0; }

// Carries the packings a command starts to their end, as the run loop
// would: each job's result goes to update, which may start the job for the
// edits made meanwhile.
void runJobs(State& s, Command first) {
  std::vector<Command> pending{first};
  while (!pending.empty()) {
    Command c = pending.back();
    pending.pop_back();
    if (c.kind == orvel::Command_Kind::Batch)
      for (size_t i = 0; i < c.batch_len; ++i) pending.push_back(c.batch[i]);
    if (c.kind == orvel::Command_Kind::Thread)
      for (const Msg& m : test_support::run_thread_job(c)) pending.push_back(update(s, m));
  }
}

// A message of the atlas tools, with the packing it starts done.
template <class T>
void sendPacked(State& s, T payload) {
  runJobs(s, send(s, std::move(payload)));
}

// Source pictures of distinct noise, written by PIL.
void makePictures(const fs::path& folder) {
  const char* script =
      "import sys, random\n"
      "from PIL import Image\n"
      "random.seed(7)\n"
      "for name, w, h in [('a', 30, 20), ('b', 30, 20), ('c', 10, 40)]:\n"
      "    im = Image.new('RGBA', (w, h))\n"
      "    im.putdata([tuple(random.randrange(256) for _ in range(4)) for _ in range(w * h)])\n"
      "    im.save(sys.argv[1] + '/art/' + name + '.png')\n";
  fs::create_directories(folder / "art");
  ASSERT_EQ(test_support::run_program({"/usr/bin/python3", "-c", script, folder.string()}), 0);
}

// python3-pil compares each region of the packed picture with its source
// (only the regions with pixels).
int regionsMatch(const fs::path& folder, const AtlasDef& a) {
  std::string script =
      "import sys\nfrom PIL import Image\n"
      "atlas = Image.open(sys.argv[1]).convert('RGBA')\n"
      "ok = True\n"
      "for region in sys.argv[2:]:\n"
      "    src, x, y, w, h = region.split(',')\n"
      "    x, y, w, h = int(x), int(y), int(w), int(h)\n"
      "    im = Image.open(src).convert('RGBA')\n"
      "    ok = ok and im.size == (w, h) and list(atlas.crop((x, y, x + w, y + h)).getdata()) == list(im.getdata())\n"
      "sys.exit(0 if ok else 1)\n";
  std::vector<std::string> argv{"/usr/bin/python3", "-c", script, (folder / a.data.image).string()};
  for (const ambervane::AtlasRegion& r : a.data.regions)
    if (r.rect[2] > 0 && r.rect[3] > 0)
      argv.push_back((folder / r.source).string() + "," + std::to_string(r.rect[0]) + "," + std::to_string(r.rect[1]) +
                     "," + std::to_string(r.rect[2]) + "," + std::to_string(r.rect[3]));
  return test_support::run_program(argv);
}

TEST(AtlasPack, RegionsEqualTheirPictures) {
  AMBERVANE_NEED_ORACLE(pil(), "python3-pil");
  Temp_Dir d("atlas_pack");
  makePictures(d.path);
  State s = makeState(1);
  s.project.folder = d.path.string();
  for (const char* p : {"art/a.png", "art/b.png", "art/c.png"}) s.project.assets.push_back({p, AssetKind::Image});
  sendPacked(s, Atlas_Created{});
  ASSERT_EQ(s.atlas.path, "atlases/atlas.atlas.xml") << lastLog(s);
  for (const char* p : {"art/a.png", "art/b.png", "art/c.png"}) sendPacked(s, Atlas_Image_Added{p});
  sendPacked(s, Atlas_Padding_Changed{0});
  const AtlasDef& a = s.project.atlases[0];
  ASSERT_EQ(a.data.regions.size(), 3u);
  // The packer's own layout for these three sizes: the tall one first.
  struct Case {
    const char* what;
    size_t region;
    int64_t x, y;
  };
  for (Case c : {Case{"10x40 first (tallest)", 2, 0, 0}, Case{"first 30x20 beside it", 0, 10, 0},
                 Case{"second 30x20 on the next shelf", 1, 0, 40}}) {
    EXPECT_EQ(a.data.regions[c.region].rect[0], c.x) << c.what;
    EXPECT_EQ(a.data.regions[c.region].rect[1], c.y) << c.what;
  }
  EXPECT_EQ(regionsMatch(d.path, a), 0) << "a region's pixels differ from its source";
  if (test_support::on_path("pngcheck"))
    EXPECT_EQ(test_support::run_program({"pngcheck", "-q", (d.path / a.data.image).string()}), 0);
  else
    AMBERVANE_NEED_ORACLE(false, "pngcheck");
  // The atlas file reads back as the record.
  AtlasDef back;
  ASSERT_EQ(Project_LoadAtlas(d.path.string(), a.path, back), "");
  EXPECT_EQ(back.data, a.data);
  // Removing an image repacks; the record is what the files say.
  sendPacked(s, Atlas_Image_Removed{2});
  ASSERT_EQ(Project_LoadAtlas(d.path.string(), a.path, back), "");
  EXPECT_EQ(back.data, s.project.atlases[0].data);
  EXPECT_EQ(regionsMatch(d.path, s.project.atlases[0]), 0);
}

// The picture and its rectangles change together or not at all; an atlas is
// found by its path even after one before it is removed.
TEST(AtlasPack, FailedWriteKeepsThePair) {
  AMBERVANE_NEED_ORACLE(pil(), "python3-pil");
  Temp_Dir d("atlas_fail");
  makePictures(d.path);
  State s = makeState(1);
  s.project.folder = d.path.string();
  sendPacked(s, Atlas_Created{});
  sendPacked(s, Atlas_Created{});
  EXPECT_EQ(s.atlas.path, "atlases/atlas_2.atlas.xml");
  sendPacked(s, Atlas_Image_Added{"art/a.png"});
  const std::string png = readFile(d.path / "atlases/atlas_2.png"),
                    xml = readFile(d.path / "atlases/atlas_2.atlas.xml");
  ambervane::AtomicFile_SetFaultHook(
      [](const std::string& t, void*) { return t.find(".atlas.xml") != std::string::npos ? ENOSPC : 0; }, nullptr);
  sendPacked(s, Atlas_Image_Added{"art/c.png"});
  ambervane::AtomicFile_SetFaultHook(nullptr, nullptr);
  EXPECT_EQ(readFile(d.path / "atlases/atlas_2.png"), png) << "new pixels written beside old rectangles";
  EXPECT_EQ(readFile(d.path / "atlases/atlas_2.atlas.xml"), xml);
  EXPECT_NE(lastLog(s).find("Couldn't write atlases/atlas_2.atlas.xml"), std::string::npos) << lastLog(s);
  // The first atlas goes; the edited one is still the same file.
  s.project.atlases.erase(s.project.atlases.begin());
  sendPacked(s, Atlas_Padding_Changed{40});
  EXPECT_EQ(s.project.atlases[0].path, "atlases/atlas_2.atlas.xml");
  EXPECT_EQ(s.project.atlases[0].data.padding, 32);
  // A region source that leaves the project is refused at load.
  writeFile(d.path / "atlases/evil.atlas.xml",
            "<atlas formatVersion=\"13\" image=\"atlases/e.png\">"
            "<region name=\"x\" source=\"../../etc/passwd\" x=\"0\" y=\"0\" w=\"1\" h=\"1\"/></atlas>\n");
  AtlasDef evil;
  std::string problem = Project_LoadAtlas(d.path.string(), "atlases/evil.atlas.xml", evil);
  EXPECT_TRUE(evil.data.regions.empty()) << problem;
  EXPECT_NE(problem.find("which is outside the project folder"), std::string::npos) << problem;
}

bool packed(const ambervane::AtlasRegion& r) { return r.rect[2] > 0 && r.rect[3] > 0; }

// A picture cut in half (as a save that was interrupted leaves it) between
// two good ones: it is named, the others are packed around it, and the
// atlas file lists all three, so they outlive a reopening.
TEST(AtlasPack, AnUnreadablePictureDoesNotStopTheOthers) {
  AMBERVANE_NEED_ORACLE(pil(), "python3-pil");
  Temp_Dir d("atlas_unread");
  makePictures(d.path);
  const std::string whole = readFile(d.path / "art/b.png");
  writeFile(d.path / "art/cut.png", whole.substr(0, whole.size() / 2));
  State s = makeState(1);
  s.project.folder = d.path.string();
  sendPacked(s, Atlas_Created{});
  sendPacked(s, Atlas_Image_Added{"art/a.png"});
  sendPacked(s, Atlas_Image_Added{"art/cut.png"});
  EXPECT_EQ(s.log.back().level, LogLevel::Error);
  EXPECT_NE(lastLog(s).find("atlases/atlas.atlas.xml: couldn't read art/cut.png"), std::string::npos) << lastLog(s);
  sendPacked(s, Atlas_Image_Added{"art/c.png"});
  EXPECT_NE(lastLog(s).find("couldn't read art/cut.png: the other images are packed"), std::string::npos) << lastLog(s);
  const AtlasDef& a = s.project.atlases[0];
  ASSERT_EQ(a.data.regions.size(), 3u);
  struct Case {
    const char* what;
    size_t region;
    bool packed;
  };
  for (Case c : {Case{"the picture before it", 0, true}, Case{"the cut picture", 1, false},
                 Case{"the picture after it", 2, true}})
    EXPECT_EQ(packed(a.data.regions[c.region]), c.packed) << c.what;
  EXPECT_TRUE(a.notWritten.empty()) << "the files were written: " << a.notWritten;
  EXPECT_EQ(regionsMatch(d.path, a), 0) << "a packed region's pixels differ from its source";
  AtlasDef back;
  ASSERT_EQ(Project_LoadAtlas(d.path.string(), a.path, back), "");
  EXPECT_EQ(back.data, a.data) << "the atlas file lists every image, the cut one without pixels";
  EXPECT_EQ(Atlas_PackedCount(a.data), 2);
  // Once the picture is whole again, packing again takes it in.
  writeFile(d.path / "art/cut.png", whole);
  sendPacked(s, Atlas_Pack_Requested{});
  EXPECT_EQ(Atlas_PackedCount(s.project.atlases[0].data), 3);
  EXPECT_EQ(regionsMatch(d.path, s.project.atlases[0]), 0);
}

// A packed picture whose file can no longer be read keeps the pixels of its
// last packing, so the sprites drawing it don't go blank when another image
// is added.
TEST(AtlasPack, APackedPictureThatCantBeReadKeepsItsPixels) {
  AMBERVANE_NEED_ORACLE(pil(), "python3-pil");
  Temp_Dir d("atlas_keep");
  makePictures(d.path);
  State s = makeState(1);
  s.project.folder = d.path.string();
  sendPacked(s, Atlas_Created{});
  sendPacked(s, Atlas_Image_Added{"art/a.png"});
  fs::copy_file(d.path / "art/a.png", d.path / "art/a_copy.png");
  writeFile(d.path / "art/a.png", "not a picture");
  sendPacked(s, Atlas_Image_Added{"art/c.png"});
  EXPECT_NE(lastLog(s).find("couldn't read art/a.png: it keeps the pixels of its last packing"), std::string::npos)
      << lastLog(s);
  AtlasDef a = s.project.atlases[0];
  ASSERT_EQ(a.data.regions.size(), 2u);
  EXPECT_EQ(Atlas_PackedCount(a.data), 2);
  a.data.regions[0].source = "art/a_copy.png";
  EXPECT_EQ(regionsMatch(d.path, a), 0) << "the kept pixels differ from the picture as it was";
}

// Images that don't fit write nothing: the record keeps the new image and
// says why, and saving the project writes the atlas's list (the new image
// without pixels, the others as the picture on disk has them) and says so.
TEST(AtlasPack, ASaveKeepsTheImagesOfAPackingThatWroteNothing) {
  AMBERVANE_NEED_ORACLE(pil(), "python3-pil");
  Temp_Dir d("atlas_nofit");
  makePictures(d.path);
  ASSERT_EQ(test_support::run_program({"/usr/bin/python3", "-c",
                                       "import sys\nfrom PIL import Image\n"
                                       "Image.new('RGBA', (8193, 1)).save(sys.argv[1])\n",
                                       (d.path / "art/wide.png").string()}),
            0);
  State s = makeState(1);
  s.project.folder = d.path.string();
  Project_StampFiles(s.project);
  sendPacked(s, Atlas_Created{});
  sendPacked(s, Atlas_Image_Added{"art/a.png"});
  const std::string png = readFile(d.path / "atlases/atlas.png");
  sendPacked(s, Atlas_Image_Added{"art/wide.png"});
  EXPECT_NE(lastLog(s).find("its images don't fit in 8192 x 8192 pixels"), std::string::npos) << lastLog(s);
  const AtlasDef& a = s.project.atlases[0];
  ASSERT_EQ(a.data.regions.size(), 2u) << "the record keeps the image that caused the packing";
  EXPECT_FALSE(a.notWritten.empty());
  EXPECT_TRUE(s.changedOutsideHistory) << "the project stays modified";
  EXPECT_EQ(readFile(d.path / "atlases/atlas.png"), png) << "nothing was written";
  std::vector<std::string> notes;
  SaveOptions o;
  o.notes = &notes;
  ASSERT_EQ(Project_Save(s.project, o), "");
  bool said = false;
  for (const std::string& n : notes) said = said || n.find("atlases/atlas.atlas.xml is saved with all its images") == 0;
  EXPECT_TRUE(said) << "the save says the picture is an earlier packing";
  AtlasDef back;
  ASSERT_EQ(Project_LoadAtlas(d.path.string(), a.path, back), "");
  EXPECT_EQ(back.data, a.data) << "the atlas file holds the record";
  ASSERT_EQ(back.data.regions.size(), 2u);
  EXPECT_TRUE(packed(back.data.regions[0]));
  EXPECT_FALSE(packed(back.data.regions[1]));
  EXPECT_EQ(regionsMatch(d.path, back), 0) << "its rectangles are those of the picture on disk";
  // Packed since by the editor itself, then failing again: the next save
  // doesn't take the editor's own packing for another program's change.
  sendPacked(s, Atlas_Image_Removed{1});
  EXPECT_TRUE(s.project.atlases[0].notWritten.empty());
  sendPacked(s, Atlas_Image_Added{"art/wide.png"});
  EXPECT_FALSE(s.project.atlases[0].notWritten.empty());
  EXPECT_EQ(Project_ChangedOnDisk(s.project, {}), std::vector<std::string>{});
}

}  // namespace

// The picture path comes from the atlas file, which a received project
// writes: Pack Again writes it only where it is a .png of the atlas's own,
// and says why it wrote nothing otherwise, with the other file untouched.
TEST(AtlasPack, APicturePathNamingAnotherProjectFileIsRefused) {
  Temp_Dir d("atlas_over");
  Temp_Dir out("atlas_over_out");
  State s = makeState(1);
  s.project.folder = d.path.string();
  sendPacked(s, Atlas_Created{});
  ASSERT_EQ(s.project.atlases.size(), 1u);
  const std::string main = Scene_FileForName(s.project.scenes[0].name);
  writeFile(d.path / main, "<scene precious/>");
  writeFile(d.path / "scripts/player.odin", "package game\n");
  writeFile(d.path / "project.xml", "<project/>");
  writeFile(d.path / "img/a.png", "a picture");
  s.project.assets.push_back({"img/a.png", AssetKind::Image});
  fs::create_directory_symlink(out.path, d.path / "outlink");
  const std::string field = "The picture of the atlas atlases/atlas.atlas.xml, ";
  const struct {
    const char* what;
    std::string image;
    std::string problem;  // empty: packed
  } cases[] = {
      {"a scene", main,
       main + ", is the scene " + s.project.scenes[0].name + "'s file, which writing there would replace"},
      {"a script", "scripts/player.odin",
       "scripts/player.odin, is the script scripts/player.odin, which writing there would replace"},
      {"project.xml", "project.xml", "project.xml, is the project's project.xml, which writing there would replace"},
      {"another asset", "img/a.png", "img/a.png, is the asset img/a.png, which writing there would replace"},
      {"not a .png", "atlases/atlas.txt", "atlases/atlas.txt, must end with .png"},
      {"outside", "../atlas.png", "../atlas.png, is not a path inside the project folder (after links)"},
      {"a link leading out", "outlink/atlas.png",
       "outlink/atlas.png, is not a path inside the project folder (after links)"},
      {"its own picture", "atlases/atlas.png", ""},
  };
  for (const auto& c : cases) {
    const auto before =
        std::map<std::string, std::string>{{main, readFile(d.path / main)},
                                           {"scripts/player.odin", readFile(d.path / "scripts/player.odin")},
                                           {"project.xml", readFile(d.path / "project.xml")},
                                           {"img/a.png", readFile(d.path / "img/a.png")}};
    s.project.atlases[0].data.image = c.image;
    sendPacked(s, Atlas_Pack_Requested{});
    const AtlasDef& a = s.project.atlases[0];
    if (c.problem.empty()) {
      EXPECT_EQ(a.notWritten, "") << c.what;
      EXPECT_TRUE(fs::is_regular_file(d.path / c.image)) << c.what;
      EXPECT_EQ(lastLog(s), "Packed atlases/atlas.atlas.xml") << c.what;
    } else {
      const std::string said = field + c.problem + ": nothing was written";
      EXPECT_EQ(a.notWritten, said) << c.what;
      EXPECT_EQ(lastLog(s), said) << c.what << ": the console says it, and no \"Packed\" after it";
      EXPECT_EQ(s.log.back().level, LogLevel::Error) << c.what;
    }
    for (const auto& [rel, bytes] : before) EXPECT_EQ(readFile(d.path / rel), bytes) << c.what << ": " << rel;
  }
  EXPECT_TRUE(fs::is_empty(out.path)) << "nothing written through the link";
  EXPECT_FALSE(fs::exists(d.path.parent_path() / "atlas.png"));
}

// A new atlas's picture goes beside its file: a name whose picture is there
// already (a file, or an asset not on disk yet) is passed over.
TEST(AtlasPack, ANewAtlasNeverTakesAPictureThatIsThere) {
  Temp_Dir d("atlas_new_picture");
  Project p;
  p.folder = d.path.string();
  EXPECT_EQ(Atlas_CandidatePath(p, "atlas"), "atlases/atlas.atlas.xml");
  writeFile(d.path / "atlases/atlas.png", "the user's picture");
  EXPECT_EQ(Atlas_CandidatePath(p, "atlas"), "atlases/atlas_2.atlas.xml") << "a file there";
  p.assets.push_back({"atlases/atlas_2.png", AssetKind::Image});
  EXPECT_EQ(Atlas_CandidatePath(p, "atlas"), "atlases/atlas_3.atlas.xml") << "an asset's";
}
