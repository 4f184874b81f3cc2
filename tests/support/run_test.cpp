// The test support's program runner: exit statuses, captured output, fed
// input, output to a file, a child copy of the test process, and temporary
// folders.
#include <gtest/gtest.h>

#include <unistd.h>

#include "support/files.h"
#include "support/run.h"

using namespace test_support;

TEST(Run, StatusesAndOutput) {
  struct Case {
    const char* what;
    std::vector<std::string> argv;
    Run_Options opts;
    int status;
    std::string out;
  } cases[] = {
      {"output captured", {"echo", "a b"}, {}, 0, "a b\n"},
      {"exit status passed on", {"false"}, {}, 1, ""},
      {"input fed, then closed", {"cat"}, {.input = "fed\nlines"}, 0, "fed\nlines"},
      {"standard error kept apart", {"ls", "/no/such/folder"}, {}, 2, ""},
      {"standard error joined", {"ls", "/no/such/folder"}, {.with_stderr = true}, 2, "ls: cannot access"},
      {"program missing", {"/no/such/program"}, {}, -1, ""},
      {"empty argument vector", {}, {}, -1, ""},
      {"never a shell: a metacharacter is an argument", {"echo", "$HOME;false"}, {}, 0, "$HOME;false\n"},
  };
  for (const Case& c : cases) {
    std::string out = "stale";
    EXPECT_EQ(run_program(c.argv, &out, c.opts), c.status) << c.what;
    EXPECT_EQ(out.substr(0, c.out.size()), c.out) << c.what;
    if (c.out.empty()) { EXPECT_EQ(out, "") << c.what << ": output cleared"; }
  }
}

TEST(Run, OutputToAFile) {
  Temp_Dir dir("support_run");
  ASSERT_FALSE(dir.path.empty());
  std::string path = (dir.path / "out.txt").string();
  ASSERT_TRUE(write_file(path, "old and longer"));
  EXPECT_EQ(run_program({"echo", "new"}, nullptr, {.stdout_path = path}), 0);
  EXPECT_EQ(read_file(path), "new\n") << "the file is truncated first";
}

TEST(Run, ChildCopyOfTheTestProcess) {
  pid_t parent = getpid();
  EXPECT_EQ(run_in_child([&] { return getpid() != parent ? 7 : 0; }), 7);
  EXPECT_EQ(run_in_child([] { return 0; }), 0);
}

TEST(Run, TempDirGoesWithItsContents) {
  std::filesystem::path kept;
  {
    Temp_Dir dir("support_tmp");
    kept = dir.path;
    ASSERT_TRUE(write_file((dir.path / "f").string(), "x"));
    EXPECT_TRUE(std::filesystem::exists(kept / "f"));
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(Run, TempDirGoesEvenWhenRightsWereTakenAway) {
  std::filesystem::path kept;
  {
    Temp_Dir dir("support_temp");
    ASSERT_FALSE(dir.path.empty());
    kept = dir.path;
    std::filesystem::create_directories(dir.path / "locked/inner");
    ASSERT_TRUE(write_file(dir / "locked/inner/f.txt", "x"));
    std::filesystem::permissions(dir.path / "locked", std::filesystem::perms::none);
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}
