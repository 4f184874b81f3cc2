// The recent-projects list and its file; canonical paths are compared with
// coreutils' realpath.
#include "editor/settings/recent_projects.h"
#include "support/editor/core_fixture.h"
#include "support/oracle.h"

using namespace core_test;
namespace fs = std::filesystem;

namespace {

// realpath(1) of a path, or "" when the tool is missing.
std::string realpathOf(const std::string& path) {
  std::string out;
  // The "--" ends realpath's options, so a path that starts with a dash is still taken as a path.
  // A failing run gives "" just as a missing tool does.
  if (!test_support::on_path("realpath") || test_support::run_tool({"realpath", "--", path}, out) != 0) return {};
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Goes through a real file: filePath has to be set before Recent_Load, which reads from there. The
// file name is fixed, so a test can call this again and again with one directory.
RecentProjects loadFrom(const Temp_Dir& dir, const std::string& text) {
  writeFile(dir.path / "recent_projects.txt", text);
  RecentProjects r;
  r.filePath = (dir.path / "recent_projects.txt").string();
  Recent_Load(r);
  return r;
}

}  // namespace

TEST(Recent, Reading) {
  Temp_Dir dir;
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> want;
  } cases[] = {
      {"twelve lines keep ten",
       "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {"trimmed, repeats and empty lines skipped", "a\r\n  a  \n\n b\n", {"a", "b"}},
      {"no final newline", "x\ny", {"x", "y"}},
      {"empty file", "", {}},
  };
  // Repeats are found after trimming: "a\r", "  a  ", "" and " b" become a, a, nothing and b,
  // which leaves a and b. Of twelve lines the first ten stay, as the front of the list is the
  // newest.
  for (const auto& c : cases) EXPECT_EQ(loadFrom(dir, c.text).paths, c.want) << c.what;
  RecentProjects none;
  Recent_Load(none);
  EXPECT_TRUE(none.paths.empty()) << "no settings path: nothing read";
  RecentProjects missing;
  missing.filePath = (dir.path / "nope.txt").string();
  Recent_Load(missing);
  EXPECT_TRUE(missing.paths.empty());
}

TEST(Recent, AddingMovesToTheFrontAndKeepsTen) {
  Temp_Dir dir;
  std::vector<std::string> folders;
  for (int i = 0; i < 11; ++i) {
    // The folders are really made, because Recent_Add resolves what it is given. Eleven are one
    // more than the list holds.
    fs::create_directories(dir.path / ("p" + std::to_string(i)));
    folders.push_back((dir.path / ("p" + std::to_string(i))).string());
  }
  RecentProjects r;
  r.filePath = (dir.path / "recent_projects.txt").string();
  // Each call puts its folder in front, so the list now runs from p9 down to p0, and paths[2] is
  // p7.
  for (int i = 0; i < 10; ++i) Recent_Add(r, folders[size_t(i)]);
  ASSERT_EQ(r.paths.size(), 10u);
  // A copy, not a reference: Recent_Add reorders the vector, and the old value is needed
  // afterwards.
  std::string third = r.paths[2];
  Recent_Add(r, third);
  EXPECT_EQ(r.paths[0], third);
  EXPECT_EQ(r.paths.size(), 10u) << "no duplicate";
  // Moving p7 to the front dropped nothing, so the last entry is still p0.
  std::string oldest = r.paths.back();
  Recent_Add(r, folders[10]);
  EXPECT_EQ(r.paths.size(), 10u);
  EXPECT_EQ(std::find(r.paths.begin(), r.paths.end(), oldest), r.paths.end()) << "the eleventh drops the oldest";
  // The file: entries joined by "\n" with one final "\n", read back the same.
  std::string text = readFile(r.filePath);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(loadFrom(dir, text).paths, r.paths);
  Recent_Add(r, "");
  EXPECT_EQ(r.paths.size(), 10u) << "an empty folder does nothing";
}

TEST(Recent, PathsAreCanonical) {
  Temp_Dir dir;
  fs::create_directories(dir.path / "real/game");
  fs::create_directory_symlink(dir.path / "real", dir.path / "link");
  // Two things to resolve in one path: a symbolic link and a "." step.
  std::string viaLink = (dir.path / "link/./game").string();
  std::string oracle = realpathOf(viaLink);
  // realpathOf gives "" when it has no answer, so an empty string is never compared as if it were
  // one.
  AMBERVANE_NEED_ORACLE(!oracle.empty(), "realpath");
  RecentProjects r;
  Recent_Add(r, viaLink);
  ASSERT_EQ(r.paths.size(), 1u);
  // Compared with the tool's answer and not with dir.path / "real/game", since the temporary
  // directory may itself lie behind a link.
  EXPECT_EQ(r.paths[0], oracle);
  Recent_Add(r, (dir.path / "real/game").string());
  EXPECT_EQ(r.paths.size(), 1u) << "the same folder by another way is one entry";
  std::string missing = (dir.path / "missing").string();
  Recent_Add(r, missing);
  EXPECT_EQ(r.paths[0], missing) << "a path that cannot be resolved is kept as given";
}

TEST(Recent, ShownWithoutTheOpenProject) {
  Temp_Dir dir;
  State s;
  for (int i = 0; i < 10; ++i) {
    fs::create_directories(dir.path / std::to_string(i));
    s.recentProjects.paths.push_back((dir.path / std::to_string(i)).string());
  }
  s.project.folder = s.recentProjects.paths[3];
  // The result holds indices into paths, not the paths. Ten entries less the open one, index 3,
  // leave nine; the list stops at eight, so index 9 is not shown.
  std::vector<size_t> shown = Recent_Shown(s.recentProjects, s.project.folder);
  EXPECT_EQ(shown, (std::vector<size_t>{0, 1, 2, 4, 5, 6, 7, 8}));
}

// The open project written another way (a trailing slash, a link, "./")
// is not offered again, nor is another folder listed twice.
TEST(Recent, ShownComparesEntriesByTheirResolvedFolder) {
  Temp_Dir dir;
  fs::create_directories(dir.path / "a");
  fs::create_directories(dir.path / "b");
  fs::create_directory_symlink(dir.path / "a", dir.path / "link");
  const std::string a = (dir.path / "a").string(), b = (dir.path / "b").string();
  struct Case {
    const char* what;
    std::vector<std::string> paths;
    std::vector<size_t> want;
  } cases[] = {
      {"trailing slash", {a + "/", b}, {1}},
      {"through a link", {(dir.path / "link").string(), b}, {1}},
      {"with ./ in it", {(dir.path / "." / "a").string(), b}, {1}},
      {"another folder twice: shown once", {b, b + "/", a}, {0}},
      {"a folder that no longer resolves is shown as it is", {(dir.path / "gone").string(), a}, {0}},
  };
  for (const Case& c : cases) {
    RecentProjects r;
    // Set directly, because Recent_Add would resolve the spellings that this test is about.
    r.paths = c.paths;
    EXPECT_EQ(Recent_Shown(r, a), c.want) << c.what;
  }
}

TEST(Recent, AddingDropsOtherSpellingsOfTheSameFolder) {
  Temp_Dir dir;
  fs::create_directories(dir.path / "a");
  fs::create_directories(dir.path / "b");
  fs::create_directory_symlink(dir.path / "a", dir.path / "link");
  const std::string a = (dir.path / "a").string(), b = (dir.path / "b").string();
  RecentProjects r;
  // Three of the four entries lead to folder a. Adding a must remove them all, not just the first
  // match, and put one resolved entry in front of b.
  r.paths = {a + "/", b, (dir.path / "link").string(), (dir.path / "." / "a").string()};
  Recent_Add(r, a);
  EXPECT_EQ(r.paths, (std::vector<std::string>{Recent_Canonical(a), b}));
}

TEST(Recent, NoSettingsPathWritesNothing) {
  Temp_Dir dir;
  RecentProjects r;
  // The folder added is also the one looked into below, so a list file written there would show.
  Recent_Add(r, dir.str());
  EXPECT_EQ(r.paths.size(), 1u);
  EXPECT_TRUE(fs::is_empty(dir.path));
}
