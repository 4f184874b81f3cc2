// Atlases packed from the project's pictures: every region's pixels equal
// its source picture (read back by python3-pil), the picture passes
// pngcheck, and a failed write leaves the old picture and rectangles.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "base/atomic_file.h"
#include "editor/animation/atlas_edit.h"
#include "editor/project/project_load.h"
#include "support/editor/core_fixture.h"
#include "support/oracle.h"

namespace {

using namespace core_test;
namespace fs = std::filesystem;

bool pil() { return test_support::run_program({"/usr/bin/python3", "-c", "import PIL"}) == 0; }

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

// python3-pil compares each region of the packed picture with its source.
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
  send(s, Atlas_Created{});
  ASSERT_EQ(s.atlas.path, "atlases/atlas.atlas.xml") << lastLog(s);
  for (const char* p : {"art/a.png", "art/b.png", "art/c.png"}) send(s, Atlas_Image_Added{p});
  send(s, Atlas_Padding_Changed{0});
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
  send(s, Atlas_Image_Removed{2});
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
  send(s, Atlas_Created{});
  send(s, Atlas_Created{});
  EXPECT_EQ(s.atlas.path, "atlases/atlas_2.atlas.xml");
  send(s, Atlas_Image_Added{"art/a.png"});
  const std::string png = readFile(d.path / "atlases/atlas_2.png"),
                    xml = readFile(d.path / "atlases/atlas_2.atlas.xml");
  ambervane::AtomicFile_SetFaultHook(
      [](const std::string& t, void*) { return t.find(".atlas.xml") != std::string::npos ? ENOSPC : 0; }, nullptr);
  send(s, Atlas_Image_Added{"art/c.png"});
  ambervane::AtomicFile_SetFaultHook(nullptr, nullptr);
  EXPECT_EQ(readFile(d.path / "atlases/atlas_2.png"), png) << "new pixels written beside old rectangles";
  EXPECT_EQ(readFile(d.path / "atlases/atlas_2.atlas.xml"), xml);
  EXPECT_NE(lastLog(s).find("Couldn't write atlases/atlas_2.atlas.xml"), std::string::npos) << lastLog(s);
  // The first atlas goes; the edited one is still the same file.
  s.project.atlases.erase(s.project.atlases.begin());
  send(s, Atlas_Padding_Changed{40});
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

}  // namespace
