// Asset names, free file names, slashes and the usage count.
#include "editor/assets/asset_paths.h"
#include "editor/project/asset_usage.h"
#include "support/editor/core_fixture.h"

using namespace core_test;

// Only a known double ending is removed, and all of it: x.anim.xml gives "x", not "x.anim". Any
// other name keeps its extension and its case, and the folders go in either case.
TEST(AssetPaths, DisplayNameDropsKnownCompoundEndingsOnly) {
  struct Case {
    const char* what;
    const char* path;
    const char* name;
  } cases[] = {
      {"a component drops its ending", "scenes/boss.component.xml", "boss"},
      {"the ending matches in any case", "data/Enemies.DATA.JSON", "Enemies"},
      {"a theme in capitals", "assets/ui/Main.Theme.XML", "Main"},
      {"a plain xml keeps its extension", "a/b.xml", "b.xml"},
      {"an image keeps its case", "assets/Hero.PNG", "Hero.PNG"},
      {"a path ending in a slash gives nothing", "assets/", ""},
      {"an empty path is a dot", "", "."},
      {"no folder", "hero.png", "hero.png"},
      {"the first matching ending wins", "x.anim.xml", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(Asset_DisplayName(c.path), c.name) << c.what;
}

TEST(AssetPaths, UniqueFileNameSkipsFilesAndFolders) {
  Temp_Dir d;
  // 251 letters and ".png" make exactly 255 bytes. Adding "_1" would make 257, so two letters give
  // way: 249 + 2 + 4 is 255 again.
  const std::string full = std::string(251, 'f') + ".png", fullCopy = std::string(249, 'f') + "_1.png";
  // The table keeps bare pointers, so the two strings are named constants that live as long as the
  // test; a temporary would leave the pointers dangling.
  const char* kFull = full.c_str();
  const char* kFullCopy = fullCopy.c_str();
  struct Case {
    const char* what;
    std::vector<const char*> files, folders;
    const char* name;
    const char* want;
  } cases[] = {
      {"a free name comes back", {}, {}, "a.png", "a.png"},
      {"taken twice gives _2", {"a.png", "a_1.png"}, {}, "a.png", "a_2.png"},
      {"a folder blocks the name", {}, {"a.png"}, "a.png", "a_1.png"},
      {"the counter goes before the last extension", {"archive.tar.gz"}, {}, "archive.tar.gz", "archive.tar_1.gz"},
      {"no extension", {"README"}, {}, "README", "README_1"},
      // A file name holds at most 255 bytes: the number takes the last
      // letters of a name that fills one, and the copy can be written.
      {"a name that fills a file name", {kFull}, {}, kFull, kFullCopy},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets an empty folder of its own, as a file left by an earlier case would take a
    // name and shift the number expected here.
    std::filesystem::path dir = d.path / std::to_string(n++);
    std::filesystem::create_directories(dir);
    for (const char* f : c.files) writeFile(dir / f, "x");
    for (const char* f : c.folders) std::filesystem::create_directories(dir / f);
    EXPECT_EQ(uniqueFileName(dir.string(), c.name), c.want) << c.what;
  }
}

TEST(AssetPaths, SlashesAndUsage) {
  EXPECT_EQ(toSlashes("assets\\sub\\x.png"), "assets/sub/x.png");
  EXPECT_EQ(toSlashes("assets/x.png"), "assets/x.png");
  State s = makeState(2);
  s.project.scenes[0].nodes[0].texture = "assets/hero.png";
  s.project.scenes[1].nodes[1].texture = "assets/hero.png";
  s.project.scenes[1].nodes[0].texture = "assets/Hero.png";
  // The two nodes that count sit in different scenes. The third names Hero.png, which differs by
  // one capital and is left out of the sum.
  EXPECT_EQ(AssetUsage(s.project, "assets/hero.png"), 2) << "every scene counts";
  EXPECT_EQ(AssetUsage(s.project, "assets/HERO.png"), 0) << "the comparison is exact";
  EXPECT_EQ(AssetUsage(s.project, "assets/none.png"), 0);
}
