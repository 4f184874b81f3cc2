// Whole-file reads and writes through both back-ends (io_uring and the
// worker-thread fallback), their errors as the real errno values, and the
// file dialogs through a fake back-end.
#include <gtest/gtest.h>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "orvel/core/temp_arena.h"
#include "orvel/services/file_commands.h"
#include "orvel/services/file_io.h"
#include "base/atomic_file.h"
#include "io_harness.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace orvel;
namespace fs = std::filesystem;

namespace {

// Sends whole-file reads and writes through the I/O layer and checks the messages and files that
// come out. Harness::read and write build a command and run it, on_read and on_write turn each
// result into a Msg, and kind says which of rd and wr is filled. Since completion order can vary,
// by_path matches results to requests by file path. The FileIo tests run for each Io_Mode in the
// instantiation at the end. The fallback test stands apart and works in a child process, because a
// seccomp filter can't be taken off again.
struct Msg {
  int kind = 0;  // 1 read, 2 write, 3 dialog
  int tag = 0;
  File_Read_Result rd;
  File_Write_Result wr;
  File_Dialog_Result dl;
};

Msg on_read(File_Read_Result r) {
  Msg m;
  m.kind = 1;
  m.rd = std::move(r);
  return m;
}
Msg on_write(File_Write_Result r) {
  Msg m;
  m.kind = 2;
  m.wr = std::move(r);
  return m;
}

std::string slurp(const fs::path& p) { return test_support::read_file(p.string()); }
void spit(const fs::path& p, const std::string& s) { test_support::write_file(p.string(), s); }

// Files in a folder other than the ones expected: leftovers of a temp file.
std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  // directory_iterator gives no particular order, so sorting is what lets callers compare the
  // names with a fixed list.
  std::sort(out.begin(), out.end());
  return out;
}

// Messages of one drain come in start order, but operations finishing in
// different passes arrive in completion order: look them up by path.
std::map<std::string, Msg> by_path(std::vector<Msg>& msgs) {
  std::map<std::string, Msg> out;
  for (auto& m : msgs) {
    std::string key = m.kind == 1 ? m.rd.path : m.wr.path;
    EXPECT_EQ(out.count(key), 0u) << "two messages for " << key;
    out[key] = std::move(m);
  }
  return out;
}

std::string text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

struct Harness : io_test::Io_Harness<Msg> {
  explicit Harness(Io_Mode mode) : Io_Harness(mode) {}

  void read(const std::string& path) {
    Command<Msg> c = cmd_read_file<Msg>(path, on_read);
    ASSERT_EQ(c.kind, Command_Kind::Async);
    run(c);
  }
  void write(const std::string& path, const std::string& data) {
    std::string local = data;  // gone before the operation runs
    Command<Msg> c = cmd_write_file<Msg>(path, std::string_view(local), on_write);
    // Overwrites the data after the command is built and before it runs: a command that kept just
    // the view would write ##### in place of fresh.
    local.assign(local.size(), '#');
    run(c);
  }
};

// GetParam gives the Io_Mode under test. dir is copied from tmp and so must be declared after it.
class FileIo : public testing::TestWithParam<Io_Mode> {
 protected:
  test_support::Temp_Dir tmp{"orvel_fileio"};
  fs::path dir = tmp.path;
  void SetUp() override { ASSERT_FALSE(dir.empty()); }
};

TEST_P(FileIo, BackendIsTheOneAskedFor) {
  Harness h(GetParam());
  // Without this check, a core that quietly used threads in both runs would leave io_uring
  // untested while the other tests passed.
  EXPECT_EQ(io_core_uses_uring(h.io.core), GetParam() == Io_Mode::Uring);
}

TEST_P(FileIo, ReadsWholeFiles) {
  std::string big(3 * 1024 * 1024 + 17, '\0');
  // i * 131 alone repeats after 256 bytes. Adding i >> 9 changes the pattern from one 512-byte
  // block to the next: byte 0 is 0, and byte 512 is 67072 + 1, which is 1 in eight bits, so
  // swapped neighbouring blocks show up.
  for (size_t i = 0; i < big.size(); i++) big[i] = char(i * 131 + (i >> 9));
  spit(dir / "big.bin", big);
  spit(dir / "small.txt", "hello\n");
  spit(dir / "empty.txt", "");
  Harness h(GetParam());
  h.read((dir / "big.bin").string());
  h.read((dir / "small.txt").string());
  h.read((dir / "empty.txt").string());
  auto list = h.wait(3);
  ASSERT_EQ(list.size(), 3u);
  auto msgs = by_path(list);
  Msg& b = msgs[(dir / "big.bin").string()];
  EXPECT_EQ(b.rd.err, FS_Error::None);
  EXPECT_EQ(b.rd.bytes.size(), big.size());
  EXPECT_TRUE(text(b.rd.bytes) == big) << "big file differs";
  EXPECT_EQ(text(msgs[(dir / "small.txt").string()].rd.bytes), "hello\n");
  Msg& e = msgs[(dir / "empty.txt").string()];
  EXPECT_EQ(e.rd.err, FS_Error::None);
  EXPECT_TRUE(e.rd.bytes.empty());
}

TEST_P(FileIo, ReadErrorsCarryTheRealErrno) {
  spit(dir / "plain.txt", "x");
  fs::create_directory(dir / "sub");
  std::string long_name((dir / std::string(300, 'n')).string());
  // err is compared as a number, since FS_Error carries errno values. Reading a folder is reported
  // as Unsupported, whereas writing to one gives EISDIR in the write test below.
  struct Case {
    std::string path;
    int err;
    const char* what;
  } cases[] = {
      {(dir / "missing.txt").string(), ENOENT, "missing file"},
      {(dir / "sub").string(), (int)FS_Error::Unsupported, "folder in place of a file"},
      {(dir / "plain.txt/inner").string(), ENOTDIR, "file in place of a folder"},
      {long_name, ENAMETOOLONG, "name too long"},
      {"", ENOENT, "empty path"},
  };
  Harness h(GetParam());
  for (auto& c : cases) h.read(c.path);
  auto list = h.wait(std::size(cases));
  ASSERT_EQ(list.size(), std::size(cases));
  auto msgs = by_path(list);
  for (auto& c : cases) {
    ASSERT_EQ(msgs.count(c.path), 1u) << c.what;
    EXPECT_EQ((int)msgs[c.path].rd.err, c.err) << c.what;
    EXPECT_TRUE(msgs[c.path].rd.bytes.empty()) << c.what;
  }
  EXPECT_EQ(FS_Error::Not_Found, FS_Error(ENOENT));
}

TEST_P(FileIo, WritesReplaceAtomicallyAndLeaveNoTempFiles) {
  // The file gets mode 0640 next, unlike the 0644 that new files usually have, so a replacement
  // that ignored the old mode would be noticed.
  spit(dir / "keep.txt", "old contents");
  ::chmod((dir / "keep.txt").c_str(), 0640);
  Harness h(GetParam());
  h.write((dir / "new.txt").string(), "fresh");
  h.write((dir / "empty.txt").string(), "");
  h.write((dir / "keep.txt").string(), "new contents");
  auto msgs = h.wait(3);
  ASSERT_EQ(msgs.size(), 3u);
  for (auto& m : msgs) EXPECT_EQ(m.wr.err, FS_Error::None) << m.wr.path;
  EXPECT_EQ(slurp(dir / "new.txt"), "fresh");
  EXPECT_TRUE(fs::exists(dir / "empty.txt"));
  EXPECT_EQ(fs::file_size(dir / "empty.txt"), 0u);
  EXPECT_EQ(slurp(dir / "keep.txt"), "new contents");
  struct stat st;
  ASSERT_EQ(::stat((dir / "keep.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replacement keeps the old permissions";
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"empty.txt", "keep.txt", "new.txt"}));
}

// Each write flushes its temporary file before renaming it over the target,
// then flushes the folder, on both back-ends.
TEST_P(FileIo, WriteStepsRunInOrder) {
  // Steps of two writes can mix, and the hook can run on worker threads, hence the lock and a
  // separate list for each target.
  struct Steps {
    std::mutex lock;
    std::map<std::string, std::vector<std::string>> byTarget;
  } steps;
  ambervane::AtomicFile_SetStepHook(
      [](ambervane::AtomicStep step, const std::string& target, void* user) {
        auto* s = static_cast<Steps*>(user);
        std::lock_guard<std::mutex> g(s->lock);
        s->byTarget[fs::path(target).filename().string()].push_back(ambervane::AtomicStep_Name(step));
      },
      &steps);
  Harness h(GetParam());
  h.write((dir / "a.txt").string(), "some bytes");
  h.write((dir / "empty.txt").string(), "");
  auto msgs = h.wait(2);
  // Removed before the first ASSERT, which on failure would leave the function at once and keep a
  // hook pointing to a dead steps.
  ambervane::AtomicFile_SetStepHook(nullptr, nullptr);
  ASSERT_EQ(msgs.size(), 2u);
  // The sync before the rename keeps the name from pointing at contents not yet on disk after a
  // crash, and the folder sync makes the rename itself last.
  const std::vector<std::string> want{"write", "sync file", "close", "rename", "sync folder"};
  EXPECT_EQ(steps.byTarget["a.txt"], want);
  EXPECT_EQ(steps.byTarget["empty.txt"], want);
}

TEST_P(FileIo, WriteThroughSymlinkKeepsTheLink) {
  spit(dir / "real.txt", "a");
  fs::create_symlink(dir / "real.txt", dir / "link.txt");
  Harness h(GetParam());
  // A rename onto link.txt itself would replace the link with a plain file, so the write has to go
  // to the file the link points to.
  h.write((dir / "link.txt").string(), "b");
  auto msgs = h.wait(1);
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].wr.err, FS_Error::None);
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_EQ(slurp(dir / "real.txt"), "b");
}

TEST_P(FileIo, WriteErrorsLeaveEverythingAsItWas) {
  spit(dir / "plain.txt", "x");
  fs::create_directory(dir / "sub");
  spit(dir / "sub" / "inside.txt", "keep me");
  struct Case {
    std::string path;
    int err;
    const char* what;
  } cases[] = {
      {(dir / "nofolder" / "x.txt").string(), ENOENT, "folder missing"},
      {(dir / "sub").string(), EISDIR, "folder in place of the file"},
      {(dir / "plain.txt" / "x.txt").string(), ENOTDIR, "file in place of a folder"},
      {(dir / std::string(300, 'n')).string(), ENAMETOOLONG, "name too long"},
      {"", ENOENT, "empty path"},
  };
  Harness h(GetParam());
  for (auto& c : cases) h.write(c.path, "data");
  auto list = h.wait(std::size(cases));
  ASSERT_EQ(list.size(), std::size(cases));
  auto msgs = by_path(list);
  for (auto& c : cases) {
    ASSERT_EQ(msgs.count(c.path), 1u) << c.what;
    EXPECT_EQ((int)msgs[c.path].wr.err, c.err) << c.what;
  }
  EXPECT_EQ(slurp(dir / "plain.txt"), "x");
  EXPECT_EQ(slurp(dir / "sub" / "inside.txt"), "keep me");
  // A failed write must take its temporary file with it: the folder lists just what was there
  // before.
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"plain.txt", "sub"}));
  EXPECT_EQ(entries(dir / "sub"), (std::vector<std::string>{"inside.txt"}));
}

// Permission errors need an unprivileged process: root reads and writes
// anything. The check runs in a child that binds to the modes (as nobody
// when the tests run as root).
TEST_P(FileIo, PermissionDeniedLeavesTheOldFile) {
  fs::create_directory(dir / "ro");
  spit(dir / "ro" / "old.txt", "old");
  spit(dir / "secret.txt", "s");
  ::chmod((dir / "secret.txt").c_str(), 0000);
  ::chmod((dir / "ro").c_str(), 0555);
  ::chmod(dir.c_str(), 0755);
  Io_Mode mode = GetParam();
  // The child hands back text, because a failed EXPECT in another process wouldn't reach this one.
  // An empty string means that both results were EACCES.
  std::optional<std::string> got = test_support::run_unprivileged([&] {
    std::string said;
    Harness h(mode);
    h.read((dir / "secret.txt").string());
    // Refused because of the folder: mode 0555 lets no file be created or renamed in it, and
    // replacing old.txt needs both.
    h.write((dir / "ro" / "old.txt").string(), "new");
    auto msgs = h.wait(2);
    if (msgs.size() != 2) return std::to_string(msgs.size()) + " results, wanted 2";
    for (auto& m : msgs) {
      int err = m.kind == 1 ? (int)m.rd.err : (int)m.wr.err;
      if (err != EACCES) said += "kind " + std::to_string(m.kind) + ": " + std::strerror(err) + "; ";
    }
    return said;
  });
  AMBERVANE_NEED_ORACLE(got, "a user the files' modes bind");
  EXPECT_EQ(*got, "") << "every result is EACCES";
  EXPECT_EQ(slurp(dir / "ro" / "old.txt"), "old");
  EXPECT_EQ(entries(dir / "ro"), (std::vector<std::string>{"old.txt"}));
  ::chmod((dir / "ro").c_str(), 0755);
}

TEST_P(FileIo, ResultsComeReadsFirstInStartOrder) {
  spit(dir / "a", "A");
  spit(dir / "b", "B");
  Harness h(GetParam());
  // Started first but expected last: one drain hands out reads before writes.
  h.write((dir / "w").string(), "W");
  h.read((dir / "a").string());
  h.read((dir / "b").string());
  // Let everything finish before the first drain.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Polls without draining, so that all three results are waiting and a single drain decides their
  // order. The 10 s limit turns a hang into a failure.
  while (io_core_busy(h.io.core) && std::chrono::steady_clock::now() < until) {
    io_core_poll(h.io.core);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  drain_io(&h.io, &h.queue);
  ASSERT_EQ(h.queue.size(), 3u);
  EXPECT_EQ(h.queue[0].kind, 1);
  EXPECT_EQ(h.queue[0].rd.path, (dir / "a").string());
  EXPECT_EQ(h.queue[1].rd.path, (dir / "b").string());
  EXPECT_EQ(h.queue[2].kind, 2);
  drain_io(&h.io, &h.queue);
  EXPECT_EQ(h.queue.size(), 3u) << "every operation yields exactly one message";
}

TEST_P(FileIo, ManyOperationsEachAnswerOnce) {
  Harness h(GetParam());
  const int n = 200;  // more than the ring holds at once
  for (int i = 0; i < n; i++) h.write((dir / ("f" + std::to_string(i))).string(), std::to_string(i));
  auto list = h.wait(n);
  ASSERT_EQ(list.size(), (size_t)n);
  by_path(list);
  // The reads start when all 200 writes have answered, so each finds its finished file, and the
  // number stored in it shows whether a result went to the wrong request.
  for (int i = 0; i < n; i++) h.read((dir / ("f" + std::to_string(i))).string());
  list = h.wait(n);
  ASSERT_EQ(list.size(), (size_t)n);
  auto msgs = by_path(list);
  for (int i = 0; i < n; i++) {
    Msg& m = msgs[(dir / ("f" + std::to_string(i))).string()];
    EXPECT_EQ(m.rd.err, FS_Error::None);
    EXPECT_EQ(text(m.rd.bytes), std::to_string(i));
  }
  EXPECT_EQ(entries(dir).size(), (size_t)n);
}

// A host that refuses io_uring (a seccomp filter here, a container policy in
// the wild): the I/O layer says so on one "orvel: " line and carries on with
// worker threads instead of giving up.
TEST(FileIoFallback, RefusedIoUringFallsBackToThreadsWithALine) {
  test_support::Temp_Dir tmp("orvel_fallback");
  ASSERT_FALSE(tmp.path.empty());
  const fs::path& dir = tmp.path;
  spit(dir / "in.txt", "still readable");
  // The filter would stay on the test process for good and block io_uring for the tests after it,
  // so all of this happens in a child.
  int status = test_support::run_in_child([&] {
    // Loads the system call number and compares it with io_uring_setup. A match goes on to the
    // next instruction, which returns EPERM; anything else skips that instruction and is allowed.
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_io_uring_setup, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog prog = {(unsigned short)(sizeof filter / sizeof filter[0]), filter};
    // The kernel demands this flag before a process without privileges may install a filter.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return 80;
    if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) != 0) return 81;
    std::string log = (dir / "stderr.txt").string();
    // stderr has to go to the file before the harness is built, or the line about the fallback
    // could be missed.
    if (!freopen(log.c_str(), "w", stderr)) return 82;
    // Each check sets its own bit, so the sum is 63 at most and stays apart from 80, 81 and 82,
    // which mean that the setup failed.
    int fails = 0;
    {
      // The scope destroys the harness before the log is read, so a line printed while closing is
      // counted too.
      Harness h(Io_Mode::Auto);
      if (io_core_uses_uring(h.io.core)) fails |= 1;
      h.read((dir / "in.txt").string());
      h.write((dir / "out.txt").string(), "written");
      auto msgs = h.wait(2);
      if (msgs.size() != 2) fails |= 2;
      for (auto& m : msgs) {
        if (m.kind == 1 && text(m.rd.bytes) != "still readable") fails |= 4;
        if (m.kind == 2 && m.wr.err != FS_Error::None) fails |= 8;
      }
    }
    fflush(stderr);
    std::string err = slurp(log);
    if (err.find("orvel: io_uring unavailable") != 0) fails |= 16;
    if (std::count(err.begin(), err.end(), '\n') != 1) fails |= 32;
    return fails;
  });
  EXPECT_EQ(status, 0)
      << "-1: the child did not exit normally; bits: 1 uring used, 2 missing messages, 4 read, 8 write, "
         "16 no line, 32 more than one line";
  EXPECT_EQ(slurp(dir / "out.txt"), "written");
}

// Runs the FileIo tests once for each back-end, with names such as
// Backends/FileIo.ReadsWholeFiles/Uring. Io_Mode::Auto is left to the fallback test.
INSTANTIATE_TEST_SUITE_P(Backends, FileIo, testing::Values(Io_Mode::Uring, Io_Mode::Threads),
                         [](const testing::TestParamInfo<Io_Mode>& i) {
                           return i.param == Io_Mode::Uring ? "Uring" : "Threads";
                         });

}  // namespace
