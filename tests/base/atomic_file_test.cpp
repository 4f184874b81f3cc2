// Atomic replacement: what is left on disk after each way a write can go.
#include "base/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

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
  ASSERT_TRUE(test_support::hand_to_unprivileged(d.path));
  std::optional<std::string> got = test_support::run_unprivileged([&] {
    const int err = File_WriteAtomic(file.string(), "new");
    const int other = File_WriteAtomic((d.path / "free.txt").string(), "new");
    return std::string(std::strerror(err)) + ", " + std::strerror(other);
  });
  AMBERVANE_NEED_ORACLE(got, "a user the file's modes bind");
  EXPECT_EQ(*got, std::string(std::strerror(EACCES)) + ", " + std::strerror(0))
      << "the write must fail with EACCES, and a writable name must still be written";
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

// A batch replaces its files only at the commit, in the order written, up
// to the first that fails: every file is then its old self or its whole new
// self, and no temporary file is left.
TEST(AtomicBatch, AFailurePartWayLeavesEachFileOldOrNew) {
  struct Row {
    const char* what;
    int failAt;         // the file the fault hook fails at the commit, -1 for none
    int folderAt;       // the file whose path is a folder (refused at the write), -1 for none
    size_t wantPlaced;  // files, from the first, that hold their new bytes
    int wantErr;
  } rows[] = {
      {"all written", -1, -1, 5, 0},
      {"the first fails to flush", 0, -1, 0, ENOSPC},
      {"the middle one fails to flush", 2, -1, 2, ENOSPC},
      {"the last fails to flush", 4, -1, 4, ENOSPC},
      {"the middle one is refused when written", -1, 2, 2, 0},
  };
  static int failAt;
  for (const Row& r : rows) {
    Temp_Dir d;
    fs::create_directories(d.path / "sub");
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i) {
      paths.push_back(((i % 2 ? d.path / "sub" : d.path) / ("f" + std::to_string(i) + ".txt")).string());
      ASSERT_EQ(File_WriteAtomic(paths.back(), "old " + std::to_string(i)), 0);
    }
    if (r.folderAt >= 0) {
      fs::remove(paths[static_cast<size_t>(r.folderAt)]);
      fs::create_directories(paths[static_cast<size_t>(r.folderAt)]);
    }
    failAt = r.failAt;
    static int seen;
    seen = 0;
    AtomicFile_SetFaultHook([](const std::string&, void*) { return seen++ == failAt ? ENOSPC : 0; }, nullptr);
    size_t placed = 99;
    int err = 0;
    {
      AtomicBatch b;
      // As a save does: the first refused write stops it, and what came
      // before is still committed.
      for (int i = 0; i < 5; ++i) {
        const int w = AtomicBatch_Write(b, paths[static_cast<size_t>(i)], "new " + std::to_string(i) + " longer");
        if (i == r.folderAt) {
          EXPECT_EQ(w, EISDIR) << r.what;
          break;
        }
        ASSERT_EQ(w, 0) << r.what;
      }
      err = AtomicBatch_Commit(b, placed);
      EXPECT_TRUE(b.files.empty()) << r.what;
    }
    AtomicFile_SetFaultHook(nullptr, nullptr);
    EXPECT_EQ(err, r.wantErr) << r.what;
    EXPECT_EQ(placed, r.wantPlaced) << r.what;
    for (size_t i = 0; i < 5; ++i) {
      if (static_cast<int>(i) == r.folderAt) continue;
      const std::string want =
          (i < r.wantPlaced ? "new " : "old ") + std::to_string(i) + (i < r.wantPlaced ? " longer" : "");
      EXPECT_EQ(readAll(paths[i]), want) << r.what << ": file " << i;
    }
    EXPECT_EQ(entries(d.path), 4u) << r.what << ": a temporary file was left";
    EXPECT_EQ(entries(d.path / "sub"), 2u) << r.what << ": a temporary file was left";
  }
}

// Every temporary file reaches the disk before the first rename, the renames
// keep the order of the writes, and each folder is flushed once, after the
// last rename: one wait for the disk per folder, not two per file.
TEST(AtomicBatch, FlushesEveryFileBeforeRenamingInOrder) {
  Temp_Dir d;
  fs::create_directories(d.path / "sub");
  const std::string a = (d.path / "a.txt").string(), b = (d.path / "sub/b.txt").string(),
                    c = (d.path / "c.txt").string();
  ASSERT_EQ(File_WriteAtomic(c, "old"), 0);
  std::vector<std::string> steps;
  AtomicFile_SetStepHook(
      [](AtomicStep step, const std::string& target, void* user) {
        static_cast<std::vector<std::string>*>(user)->push_back(std::string(AtomicStep_Name(step)) + " " +
                                                                fs::path(target).filename().string());
      },
      &steps);
  AtomicBatch batch;
  ASSERT_EQ(AtomicBatch_Write(batch, a, "A"), 0);
  ASSERT_EQ(AtomicBatch_Write(batch, b, "B"), 0);
  ASSERT_EQ(AtomicBatch_Write(batch, c, "C"), 0);
  EXPECT_EQ(readAll(c), "old") << "nothing is replaced before the commit";
  size_t placed = 0;
  EXPECT_EQ(AtomicBatch_Commit(batch, placed), 0);
  AtomicFile_SetStepHook(nullptr, nullptr);
  EXPECT_EQ(placed, 3u);
  const std::vector<std::string> want = {"write a.txt",       "write b.txt",      "write c.txt",  "sync file a.txt",
                                         "close a.txt",       "sync file b.txt",  "close b.txt",  "sync file c.txt",
                                         "close c.txt",       "rename a.txt",     "rename b.txt", "rename c.txt",
                                         "sync folder a.txt", "sync folder b.txt"};
  EXPECT_EQ(steps, want);
  EXPECT_EQ(readAll(a), "A");
  EXPECT_EQ(readAll(b), "B");
  EXPECT_EQ(readAll(c), "C");
}

// A batch of many files closes each one once written and flushes the file
// system whole at the commit: still every file is flushed before the first
// rename, the renames keep the order of the writes and each folder is
// flushed once; and a save of thousands of files never runs out of
// descriptors.
TEST(AtomicBatch, ManyFilesAreFlushedTogetherWithFewDescriptorsOpen) {
  Temp_Dir d;
  fs::create_directories(d.path / "sub");
  auto openFds = [] { return entries("/proc/self/fd"); };
  const size_t before = openFds();
  const size_t count = kAtomicBatchOwnFlushes * 3 + 5;
  static std::vector<std::pair<AtomicStep, std::string>> steps;
  steps.clear();
  AtomicFile_SetStepHook(
      [](AtomicStep step, const std::string& target, void*) {
        steps.push_back({step, target});
      },
      nullptr);
  std::vector<std::string> paths;
  AtomicBatch batch;
  size_t most = 0;
  for (size_t i = 0; i < count; ++i) {
    paths.push_back(((i % 2 ? d.path / "sub" : d.path) / ("f" + std::to_string(i))).string());
    ASSERT_EQ(AtomicBatch_Write(batch, paths.back(), std::to_string(i)), 0);
    most = std::max(most, openFds());
  }
  size_t placed = 0;
  const int err = AtomicBatch_Commit(batch, placed);
  AtomicFile_SetStepHook(nullptr, nullptr);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(placed, count);
  EXPECT_LE(most, before + kAtomicBatchOwnFlushes + 1);
  EXPECT_EQ(openFds(), before);
  std::vector<std::string> writes, syncs, renames;
  size_t lastWrite = 0, firstSync = steps.size(), lastSync = 0, firstRename = steps.size(), lastRename = 0;
  size_t firstFolder = steps.size(), folders = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    const auto& [step, target] = steps[i];
    switch (step) {
      case AtomicStep::Write:
        writes.push_back(target);
        lastWrite = i;
        break;
      case AtomicStep::Sync_File:
        syncs.push_back(target);
        firstSync = std::min(firstSync, i);
        lastSync = i;
        break;
      case AtomicStep::Rename:
        renames.push_back(target);
        firstRename = std::min(firstRename, i);
        lastRename = i;
        break;
      case AtomicStep::Sync_Folder:
        ++folders;
        firstFolder = std::min(firstFolder, i);
        break;
      case AtomicStep::Close: break;
    }
  }
  EXPECT_EQ(writes, paths);
  EXPECT_EQ(syncs, paths);
  EXPECT_EQ(renames, paths) << "in the order written";
  EXPECT_LT(lastWrite, firstSync);
  EXPECT_LT(lastSync, firstRename) << "every file on disk before the first rename";
  EXPECT_LT(lastRename, firstFolder);
  EXPECT_EQ(folders, 2u) << "each folder once";
  EXPECT_EQ(entries(d.path), count / 2 + 2) << "no temporary file is left";
  EXPECT_EQ(readAll(d.path / "sub/f7"), "7");
}

// Links as one file at a time handles them, permissions kept, and a batch
// dropped without a commit leaves every file as it was.
TEST(AtomicBatch, LinksPermissionsAndADroppedBatch) {
  Temp_Dir d;
  fs::create_directories(d.path / "away");
  const fs::path real = d.path / "real.txt", through = d.path / "through.txt", over = d.path / "over.txt";
  ASSERT_EQ(File_WriteAtomic(real.string(), "old"), 0);
  ASSERT_EQ(File_WriteAtomic((d.path / "away/theirs.txt").string(), "theirs"), 0);
  ::chmod(real.c_str(), 0600);
  fs::create_symlink(real, through);
  fs::create_symlink(d.path / "away/theirs.txt", over);
  {
    AtomicBatch dropped;
    ASSERT_EQ(AtomicBatch_Write(dropped, through.string(), "never"), 0);
  }
  EXPECT_EQ(readAll(real), "old");
  EXPECT_EQ(entries(d.path), 4u) << "the dropped batch's temporary file is removed";
  AtomicBatch batch;
  ASSERT_EQ(AtomicBatch_Write(batch, through.string(), "new"), 0);
  ASSERT_EQ(AtomicBatch_WriteOverLink(batch, over.string(), "mine"), 0);
  size_t placed = 0;
  ASSERT_EQ(AtomicBatch_Commit(batch, placed), 0);
  EXPECT_TRUE(fs::is_symlink(through)) << "written through, the link stays";
  EXPECT_EQ(readAll(real), "new");
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(over))) << "written over, the link is replaced";
  EXPECT_EQ(readAll(over), "mine");
  EXPECT_EQ(readAll(d.path / "away/theirs.txt"), "theirs");
}
