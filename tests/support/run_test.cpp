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

// The child of a permission check is one that file modes bind: nobody, in
// no other group, when the tests run as root; the test's own user otherwise.
// A folder handed to it is its own, and a crash is reported, not taken as
// an answer.
TEST(Run, PermissionChecksRunAsAUserTheModesBind) {
  const bool root = geteuid() == 0;
  std::optional<std::string> who = run_unprivileged([] {
    return std::to_string(geteuid()) + " " + std::to_string(getegid()) + " " + std::to_string(getgroups(0, nullptr));
  });
  ASSERT_TRUE(who);
  if (root) {
    EXPECT_EQ(*who, "65534 65534 0");
  } else {
    EXPECT_EQ(who->rfind(std::to_string(geteuid()) + " ", 0), 0u) << *who;
  }
  Temp_Dir dir("support_unprivileged");
  ASSERT_TRUE(write_file((dir.path / "f").string(), "x"));
  ASSERT_TRUE(hand_to_unprivileged(dir.path));
  std::optional<std::string> wrote =
      run_unprivileged([&] { return std::string(write_file((dir.path / "g").string(), "y") ? "wrote" : "refused"); });
  ASSERT_TRUE(wrote);
  EXPECT_EQ(*wrote, "wrote") << "the handed folder is the child's";
  std::optional<std::string> crashed = run_unprivileged([]() -> std::string { ::abort(); });
  ASSERT_TRUE(crashed);
  EXPECT_EQ(crashed->rfind("the check ended by signal", 0), 0u) << *crashed;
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
