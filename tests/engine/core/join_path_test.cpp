// Lexical joining and containment: a join never drops its base, and ".."
// cannot climb out unseen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/join_path.h"

using ambervane::JoinPath;
using ambervane::Path_Clean;
using ambervane::Path_IsInside;

// Checks the path functions on text: JoinPath puts a relative path under a base, Path_Clean drops
// empty, "." and cancelled parts, and Path_IsInside compares two paths after such cleaning. Only
// Path_Absolute depends on the process, through its working folder.
TEST(JoinPath, Cases) {
  struct Case {
    const char* what;
    const char* base;
    const char* rel;
    const char* want;
  } cases[] = {
      {"plain", "/t/x", "Game/a.png", "/t/x/Game/a.png"},
      {"rooted rel keeps the base", "/t/x", "/etc/passwd", "/t/x/etc/passwd"},
      {"doubled slash keeps the base", "/t/x", "Game//home/u/.bashrc", "/t/x/Game/home/u/.bashrc"},
      {"dot parts go", "/t/x", "./a/./b", "/t/x/a/b"},
      {"dotdot cancels a part", "/t/x", "a/../b", "/t/x/b"},
      {"dotdot climbs lexically", "/t/x", "../y", "/t/y"},
      {"relative base", "proj", "../shared/hero.png", "shared/hero.png"},
      {"relative base climbs", "proj", "../../s", "../s"},
      {"empty base", "", "a//b/", "a/b"},
      {"empty rel", "/t/x/", "", "/t/x"},
      {"root base", "/", "a", "/a"},
      {"dotdot above root", "/", "../../a", "/a"},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinPath(c.base, c.rel), c.want) << c.what;
}

TEST(PathClean, Cases) {
  EXPECT_EQ(Path_Clean(""), ".");
  EXPECT_EQ(Path_Clean("/"), "/");
  EXPECT_EQ(Path_Clean("a/.."), ".");
  // With no root to stop at, leading ".." parts have to stay; dropping them would name another
  // folder. Below "/" they vanish, as the next line shows.
  EXPECT_EQ(Path_Clean("../.."), "../..");
  EXPECT_EQ(Path_Clean("/a/b/../../.."), "/");
  EXPECT_EQ(Path_Clean("a//b///c/"), "a/b/c");
}

TEST(PathAbsolute, JoinsTheWorkingFolderAndCleans) {
  // Read at run time, so the test holds from whichever folder it is started in.
  const std::string here = std::filesystem::current_path().string();
  EXPECT_EQ(ambervane::Path_Absolute("/a/./b//c/../"), "/a/b");
  EXPECT_EQ(ambervane::Path_Absolute("x/y/.."), Path_Clean(here + "/x"));
  EXPECT_EQ(ambervane::Path_Absolute(""), Path_Clean(here));
  EXPECT_EQ(ambervane::Path_Absolute("."), Path_Clean(here));
}

// Both paths are cleaned before they are compared: "/t/x/../x/a" becomes "/t/x/a" and is inside,
// "/t/x/../y" becomes "/t/y" and is not. A match must end at a whole part, or "/t/xy" would pass
// as lying in "/t/x".
TEST(PathIsInside, Cases) {
  struct Case {
    const char* what;
    const char* base;
    const char* path;
    bool inside;
  } cases[] = {
      {"itself", "/t/x", "/t/x", true},
      {"below", "/t/x", "/t/x/a/b", true},
      {"sibling with the base as prefix", "/t/x", "/t/xy/a", false},
      {"climbs out", "/t/x", "/t/x/../y", false},
      {"climbs out and back", "/t/x", "/t/x/../x/a", true},
      {"relative against absolute", "/t/x", "t/x/a", false},
      {"root holds all", "/", "/etc", true},
      {"relative base", "proj", "proj/a", true},
      {"dot base, climbing", ".", "../a", false},
      {"dot base, below", ".", "a/b", true},
  };
  for (const Case& c : cases) EXPECT_EQ(Path_IsInside(c.base, c.path), c.inside) << c.what;
}
