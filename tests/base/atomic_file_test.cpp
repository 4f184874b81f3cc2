// Atomic replacement: what is left on disk after each way a write can go.
#include "base/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/files.h"

namespace fs = std::filesystem;
using namespace ambervane;

namespace {

using test_support::Temp_Dir;

std::string readAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

size_t entries(const fs::path& dir) {
  size_t n = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

}  // namespace

TEST(AtomicFile, ReplacesAndLeavesNothingElse) {
  Temp_Dir d;
  const std::string path = (d.path / "a.txt").string();
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"new file", "one"},
      {"replace", "two, longer"},
      {"empty content", ""},
      {"binary", std::string("\0\xff\n", 3)},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(File_WriteAtomic(path, c.bytes), 0) << c.what;
    EXPECT_EQ(readAll(path), c.bytes) << c.what;
    EXPECT_EQ(entries(d.path), 1u) << c.what << ": a temporary file was left";
  }
}

TEST(AtomicFile, KeepsPermissionsAndReplacesThroughALink) {
  Temp_Dir d;
  const fs::path real = d.path / "real.txt", link = d.path / "link.txt";
  ASSERT_EQ(File_WriteAtomic(real.string(), "old"), 0);
  ::chmod(real.c_str(), 0600);
  fs::create_symlink(real, link);
  ASSERT_EQ(File_WriteAtomic(link.string(), "new"), 0);
  EXPECT_TRUE(fs::is_symlink(link)) << "the link itself must stay a link";
  EXPECT_EQ(readAll(real), "new");
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Over a link: the link's place takes a regular file, and what the link led
// to (a file, a folder, nothing) is neither read nor changed.
TEST(AtomicFile, OverALinkReplacesTheLinkItself) {
  Temp_Dir d;
  fs::create_directories(d.path / "away/folder");
  ASSERT_EQ(File_WriteAtomic((d.path / "away/real.txt").string(), "theirs"), 0);
  ::chmod((d.path / "away/real.txt").c_str(), 0600);
  struct Case {
    const char* what;
    const char* leadsTo;
  } cases[] = {{"a file", "away/real.txt"}, {"a folder", "away/folder"}, {"nothing", "away/none.txt"}};
  for (const Case& c : cases) {
    const fs::path link = d.path / "link.txt";
    fs::remove(link);
    fs::create_symlink(d.path / c.leadsTo, link);
    ASSERT_EQ(File_WriteAtomicOverLink(link.string(), "mine"), 0) << c.what;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(link))) << c.what;
    EXPECT_EQ(readAll(link), "mine") << c.what;
    EXPECT_EQ(readAll(d.path / "away/real.txt"), "theirs") << c.what;
    EXPECT_FALSE(fs::exists(d.path / "away/none.txt")) << c.what;
    struct stat st {};
    ASSERT_EQ(::stat(link.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & 0777, 0600u) << c.what << ": not the permissions of the file led to";
  }
  EXPECT_EQ(entries(d.path), 2u) << "a temporary file was left";
}

TEST(AtomicFile, FailuresLeaveTheOldFile) {
  Temp_Dir d;
  fs::create_directories(d.path / "folder");
  const std::string path = (d.path / "keep.txt").string();
  ASSERT_EQ(File_WriteAtomic(path, "old"), 0);
  struct Case {
    const char* what;
    std::string path;
    int err;
  };
  const Case cases[] = {
      {"empty path", "", ENOENT},
      {"a folder in the way", (d.path / "folder").string(), EISDIR},
      {"missing folder", (d.path / "none" / "x.txt").string(), ENOENT},
  };
  for (const Case& c : cases) EXPECT_EQ(File_WriteAtomic(c.path, "x"), c.err) << c.what;
  EXPECT_EQ(readAll(path), "old");
  EXPECT_EQ(entries(d.path), 2u) << "only keep.txt and folder";
}

// A read-only file in a writable folder: the rename alone would replace it.
// Run as a user the file's modes bind (the tests may run as root, whom they
// don't: then in a child process under another user).
TEST(AtomicFile, AReadOnlyFileIsNotReplaced) {
  Temp_Dir d;
  const fs::path file = d.path / "locked.txt";
  ASSERT_EQ(File_WriteAtomic(file.string(), "old"), 0);
  ::chmod(file.c_str(), 0444);
  const bool root = ::geteuid() == 0;
  if (root) { ASSERT_EQ(::chown(d.path.c_str(), 65534, 65534), 0); }
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (root && ::setuid(65534) != 0) ::_exit(2);
    const int err = File_WriteAtomic(file.string(), "new");
    const int other = File_WriteAtomic((d.path / "free.txt").string(), "new");
    ::_exit(err == EACCES && other == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must fail with EACCES, and a writable name must still be written";
  EXPECT_EQ(readAll(file), "old");
  EXPECT_EQ(readAll(d.path / "free.txt"), "new");
  EXPECT_EQ(entries(d.path), 2u) << "no temporary file is left";
}

TEST(AtomicFile, InjectedFullDiskKeepsTheOldFile) {
  Temp_Dir d;
  const std::string path = (d.path / "f.txt").string();
  ASSERT_EQ(File_WriteAtomic(path, "old"), 0);
  AtomicFile_SetFaultHook([](const std::string&, void*) { return ENOSPC; }, nullptr);
  EXPECT_EQ(File_WriteAtomic(path, "new"), ENOSPC);
  AtomicFile_SetFaultHook(nullptr, nullptr);
  EXPECT_EQ(readAll(path), "old");
  EXPECT_EQ(entries(d.path), 1u);
}

// The temporary file reaches the disk before it is renamed over the target,
// and the folder after the rename: a crash in between leaves the old file or
// the whole new one, never a renamed file whose bytes were still in memory.
TEST(AtomicFile, StepsRunInOrderAndAFailureStopsBeforeTheRename) {
  Temp_Dir d;
  const std::string path = (d.path / "s.txt").string();
  std::vector<std::string> steps;
  AtomicFile_SetStepHook(
      [](AtomicStep step, const std::string&, void* user) {
        static_cast<std::vector<std::string>*>(user)->push_back(AtomicStep_Name(step));
      },
      &steps);
  struct Row {
    const char* what;
    int fault;
    std::vector<std::string> want;
  } rows[] = {
      {"a write that succeeds", 0, {"write", "sync file", "close", "rename", "sync folder"}},
      {"a full disk when the file is flushed", ENOSPC, {"write", "sync file", "close"}},
  };
  for (const Row& r : rows) {
    steps.clear();
    AtomicFile_FaultHook full = [](const std::string&, void*) { return ENOSPC; };
    AtomicFile_SetFaultHook(r.fault ? full : nullptr, nullptr);
    EXPECT_EQ(File_WriteAtomic(path, "bytes"), r.fault) << r.what;
    EXPECT_EQ(steps, r.want) << r.what;
  }
  AtomicFile_SetFaultHook(nullptr, nullptr);
  AtomicFile_SetStepHook(nullptr, nullptr);
}

// The asynchronous path's steps: a failed earlier step removes the
// temporary file and never renames.
TEST(AtomicFile, CommitWithAnEarlierErrorCleansUp) {
  Temp_Dir d;
  const std::string path = (d.path / "g.txt").string();
  ASSERT_EQ(File_WriteAtomic(path, "old"), 0);
  AtomicFile f;
  ASSERT_EQ(AtomicFile_Prepare(path, f), 0);
  EXPECT_EQ(f.temp.rfind(d.path.string(), 0), 0u) << "temporary file in the target's folder";
  { std::ofstream(f.temp) << "partial"; }
  EXPECT_EQ(AtomicFile_Commit(f, EIO), EIO);
  EXPECT_FALSE(fs::exists(f.temp));
  EXPECT_EQ(readAll(path), "old");
}
