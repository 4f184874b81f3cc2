// File dialogs: the result messages for each kind, the back-end choice, the
// zenity child (driven through a stand-in script on PATH), and shutdown
// while a dialog is still open.
#include <gtest/gtest.h>
#include <signal.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "orvel/core/temp_arena.h"
#include "orvel/services/dialog_backends.h"
#include "orvel/services/file_commands.h"
#include "orvel/services/file_io.h"
#include "io_harness.h"
#include "support/files.h"

using namespace orvel;
namespace fs = std::filesystem;

namespace {

// Follows a file dialog from its command to the message it ends in. Harness::run starts the
// command, the back-end's run receives a Dialog_Request and returns a Dialog_Answer, and on_dialog
// wraps the resulting File_Dialog_Result in a Msg that Harness::wait collects. Tests of this path
// install a Fake_Backend before they run a command, while the Zenity_Child tests start a shell
// script as a real child process. PATH, the session bus variables and the SIGCHLD action belong to
// the whole process, so tests that change them put them back.
struct Msg {
  File_Dialog_Result dl;
  bool is_dialog = false;
};

Msg on_dialog(File_Dialog_Result r) {
  Msg m;
  m.dl = std::move(r);
  m.is_dialog = true;
  return m;
}

// Answers every dialog with a fixed answer, from the dialog's own thread,
// and remembers what it was asked.
class Fake_Backend : public Dialog_Backend {
 public:
  Dialog_Answer answer;
  bool block_until_cancelled = false;
  std::atomic<bool> saw_cancel{false};
  std::atomic<bool> started{false};
  // Guards the four vectors below, because two dialogs can be in run on their own threads at once.
  std::mutex mu;
  std::vector<Dialog_Request> requests;
  std::vector<std::vector<std::string>> names, patterns;
  std::vector<std::string> locations;

  Dialog_Answer run(const Dialog_Request& req, const std::atomic<bool>& cancelled) override {
    {
      std::lock_guard<std::mutex> lock(mu);
      requests.push_back(req);
      // The request holds pointers to its filter lists and location, so their contents are copied
      // here for checks made after run has returned.
      names.push_back(*req.filter_names);
      patterns.push_back(*req.filter_patterns);
      locations.push_back(*req.default_location);
    }
    started = true;
    if (block_until_cancelled) {
      while (!cancelled.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // Reached only through the flag, so saw_cancel proves that the back-end was told to stop and
      // didn't end by itself.
      saw_cancel = true;
      return Dialog_Answer{};
    }
    return answer;
  }
};

using Harness = io_test::Io_Harness<Msg>;

const File_Filter FILTERS[] = {{"Images", "png;jpg"}, {"All files", "*"}};

TEST(FileDialog, OpenManyGivesEveryPathAndTheFirst) {
  Harness h;
  auto fake = std::make_shared<Fake_Backend>();
  fake->answer = Dialog_Answer{false, {"/a/1.png", "/a/2.png", "/a/3.png"}, ""};
  io_core_set_dialog_backend(h.io.core, fake);
  h.run(cmd_open_file_dialog<Msg>(FILTERS, on_dialog, "/start", true));
  auto msgs = h.wait(1);
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_FALSE(msgs[0].dl.cancelled);
  EXPECT_EQ(msgs[0].dl.path, "/a/1.png");
  EXPECT_EQ(msgs[0].dl.paths, (std::vector<std::string>{"/a/1.png", "/a/2.png", "/a/3.png"}));
  ASSERT_EQ(fake->requests.size(), 1u);
  EXPECT_EQ(fake->requests[0].kind, File_Dialog_Kind::Open);
  EXPECT_TRUE(fake->requests[0].allow_many);
  EXPECT_EQ(fake->names[0], (std::vector<std::string>{"Images", "All files"}));
  EXPECT_EQ(fake->patterns[0], (std::vector<std::string>{"png;jpg", "*"}));
  EXPECT_EQ(fake->locations[0], "/start");
}

TEST(FileDialog, SaveAndFolderNeverAllowSeveral) {
  Harness h;
  auto fake = std::make_shared<Fake_Backend>();
  fake->answer = Dialog_Answer{false, {"/x/out.txt", "/x/ignored.txt"}, ""};
  io_core_set_dialog_backend(h.io.core, fake);
  // Both commands ask for several files with true, yet the back-end must see false, and the second
  // path of the answer must not reach the message.
  h.run(file_dialog_command<Msg>(File_Dialog_Kind::Save, FILTERS, on_dialog, "/d", true));
  h.run(file_dialog_command<Msg>(File_Dialog_Kind::Open_Folder, FILTERS, on_dialog, "/d", true));
  auto msgs = h.wait(2);
  ASSERT_EQ(msgs.size(), 2u);
  for (auto& m : msgs) {
    EXPECT_EQ(m.dl.path, "/x/out.txt");
    EXPECT_TRUE(m.dl.paths.empty()) << "only an open dialog fills paths";
  }
  std::lock_guard<std::mutex> lock(fake->mu);
  ASSERT_EQ(fake->requests.size(), 2u);
  // The two dialogs have a thread each, so either may be recorded first; the kind tells which
  // entry is the folder dialog.
  for (size_t i = 0; i < 2; i++) {
    EXPECT_FALSE(fake->requests[i].allow_many);
    if (fake->requests[i].kind == File_Dialog_Kind::Open_Folder) {
      EXPECT_TRUE(fake->names[i].empty()) << "a folder dialog has no filters";
    }
  }
}

TEST(FileDialog, CancelGivesEmptyResult) {
  Harness h;
  auto fake = std::make_shared<Fake_Backend>();
  // A back-end may leave a path in a cancelled answer. The result must drop it, so that code
  // reading path alone can't take it for a choice.
  fake->answer = Dialog_Answer{true, {"/should/not/appear"}, ""};
  io_core_set_dialog_backend(h.io.core, fake);
  h.run(cmd_open_file_dialog<Msg>(FILTERS, on_dialog, "", true));
  auto msgs = h.wait(1);
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_TRUE(msgs[0].dl.cancelled);
  EXPECT_TRUE(msgs[0].dl.path.empty());
  EXPECT_TRUE(msgs[0].dl.paths.empty());
}

TEST(FileDialog, EmptyLocationStartsAtHome) {
  const char* old = std::getenv("HOME");
  // Copied, because the setenv below may invalidate the pointer that getenv returned.
  std::string saved = old ? old : "";
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(dialog_start_location(""), "/home/someone");
  EXPECT_EQ(dialog_start_location("/given"), "/given");
  setenv("HOME", "", 1);
  EXPECT_EQ(dialog_start_location(""), "");
  if (old) setenv("HOME", saved.c_str(), 1);
}

// A dialog still open at shutdown: the back-end is told to stop and the
// slot is freed only after its thread has finished writing it.
TEST(FileDialog, ShutdownCancelsAndWaitsForOpenDialogs) {
  auto fake = std::make_shared<Fake_Backend>();
  fake->block_until_cancelled = true;
  std::vector<Msg> queue;
  {
    Harness h;
    io_core_set_dialog_backend(h.io.core, fake);
    h.run(cmd_open_file_dialog<Msg>(FILTERS, on_dialog));
    h.run(cmd_save_file_dialog<Msg>(FILTERS, on_dialog));
    while (!fake->started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    drain_io(&h.io, &h.queue);
    EXPECT_TRUE(h.queue.empty());
    EXPECT_TRUE(io_state_busy(&h.io));
  }  // io_state_destroy
  EXPECT_TRUE(fake->saw_cancel);
}

TEST(FileDialog, NothingAvailableIsReportedCancelledWithALine) {
  auto none = no_dialog_backend();
  testing::internal::CaptureStderr();
  std::atomic<bool> cancel{false};
  std::vector<std::string> empty;
  std::string loc;
  Dialog_Request req{File_Dialog_Kind::Open, false, &empty, &empty, &loc};
  Dialog_Answer a = none->run(req, cancel);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(a.cancelled);
  EXPECT_EQ(err.rfind("orvel: ", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

// A dialog that could not be shown says why: its result carries the reason,
// and the failure list hands it out once, for the application's console.
TEST(FileDialog, AReasonForNoDialogTravelsWithTheResultOnce) {
  struct Case {
    const char* what;
    Dialog_Answer answer;
    const char* error;
  } cases[] = {
      {"no dialog could be shown", Dialog_Answer{true, {}, "No file dialog could be shown: test"},
       "No file dialog could be shown: test"},
      {"the user cancelled: no reason", Dialog_Answer{true, {}, ""}, ""},
      {"the user chose a file", Dialog_Answer{false, {"/a.png"}, ""}, ""},
  };
  // The failure list belongs to the process, so entries left by earlier tests are thrown away
  // first.
  dialog_failures_take();
  for (const Case& c : cases) {
    Harness h;
    auto fake = std::make_shared<Fake_Backend>();
    fake->answer = c.answer;
    io_core_set_dialog_backend(h.io.core, fake);
    h.run(cmd_open_file_dialog<Msg>(FILTERS, on_dialog));
    auto msgs = h.wait(1);
    ASSERT_EQ(msgs.size(), 1u) << c.what;
    EXPECT_EQ(msgs[0].dl.error, c.error) << c.what;
    std::vector<std::string> failures = dialog_failures_take();
    // A non-empty reason is expected in two places: in the message and, one time, in the list. A
    // plain cancel must leave the list empty, or the console would report a user's choice as a
    // failure.
    if (*c.error) {
      EXPECT_EQ(failures, (std::vector<std::string>{c.error})) << c.what;
      EXPECT_TRUE(msgs[0].dl.cancelled) << c.what;
    } else {
      EXPECT_TRUE(failures.empty()) << c.what;
    }
    EXPECT_TRUE(dialog_failures_take().empty()) << c.what << ": handed out once";
  }
}

// With no zenity on PATH and no session bus, the platform's choice answers
// with a reason that names what is missing.
TEST(FileDialog, NoBackendNamesWhatIsMissing) {
  // The set flag tells an unset variable from an empty one, so that restoring can call unsetenv
  // where there was nothing before.
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  } saved[] = {{"PATH", "", false}, {"DBUS_SESSION_BUS_ADDRESS", "", false}, {"XDG_RUNTIME_DIR", "", false}};
  for (Saved& v : saved)
    if (const char* e = std::getenv(v.name)) v.value = e, v.set = true;
  fs::path empty = fs::temp_directory_path() / ("orvel-no-dialog-" + std::to_string(getpid()));
  fs::create_directories(empty);
  setenv("PATH", empty.c_str(), 1);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  // Without an address, bus libraries commonly look for a socket named bus in XDG_RUNTIME_DIR, so
  // both variables have to go.
  unsetenv("XDG_RUNTIME_DIR");
  std::atomic<bool> cancel{false};
  std::vector<std::string> none;
  std::string loc;
  Dialog_Request req{File_Dialog_Kind::Open_Folder, false, &none, &none, &loc};
  testing::internal::CaptureStderr();
  Dialog_Answer a = platform_dialog_backend()->run(req, cancel);
  testing::internal::GetCapturedStderr();
  for (const Saved& v : saved) v.set ? setenv(v.name, v.value.c_str(), 1) : unsetenv(v.name);
  fs::remove_all(empty);
  EXPECT_TRUE(a.cancelled);
  EXPECT_NE(a.error.find("zenity is not installed"), std::string::npos) << a.error;
  EXPECT_NE(a.error.find("desktop portal"), std::string::npos) << a.error;
}

TEST(FileDialog, FilterPatternsBecomeGlobs) {
  EXPECT_EQ(filter_globs("png;jpg"), (std::vector<std::string>{"*.png", "*.jpg"}));
  EXPECT_EQ(filter_globs("*"), (std::vector<std::string>{"*"}));
  // Blanks are trimmed, a leading dot gets just the star, and a pattern that already starts with a
  // star stays as it is.
  EXPECT_EQ(filter_globs(" png ; .ogg;*.wav"), (std::vector<std::string>{"*.png", "*.ogg", "*.wav"}));
  EXPECT_TRUE(filter_globs("").empty());
}

TEST(FileDialog, PortalUrisBecomePaths) {
  // %C3%A9 decodes to the two UTF-8 bytes of an accented e. The incomplete %2 is kept as typed,
  // while an encoded zero byte gives an empty result, because it would cut a C path short. The
  // host may be empty or localhost; a path on another machine means nothing here.
  struct Case {
    const char* uri;
    const char* path;
  } cases[] = {
      {"file:///home/a/b.png", "/home/a/b.png"},
      {"file:///home/a%20b/%C3%A9.txt", "/home/a b/\xC3\xA9.txt"},
      {"file://localhost/etc/x", "/etc/x"},
      {"file:///bad%2", "/bad%2"},
      {"file:///nul%00byte", ""},
      {"http://example.com/x", ""},
      {"file://host/x", ""},
  };
  for (auto& c : cases) EXPECT_EQ(file_uri_to_path(c.uri), c.path) << c.uri;
}

TEST(FileDialog, ZenityArguments) {
  // The bar in the first name matters: zenity separates a filter's name from its patterns with
  // one, so the name's own bar must become a slash.
  std::vector<std::string> names{"Images | raster", "All"}, patterns{"png;jpg", "*"};
  // Passed on as /tmp/, because the closing slash makes zenity open the folder instead of
  // selecting an entry called tmp.
  std::string loc = "/tmp";
  Dialog_Request open{File_Dialog_Kind::Open, true, &names, &patterns, &loc};
  auto a = zenity_arguments(open, "/usr/bin/zenity");
  std::vector<std::string> want{"/usr/bin/zenity",
                                "--file-selection",
                                "--title=Open File",
                                "--multiple",
                                "--separator=\n",
                                "--filename=/tmp/",
                                "--file-filter=Images / raster | *.png *.jpg",
                                "--file-filter=All | *"};
  EXPECT_EQ(a, want);
  Dialog_Request folder{File_Dialog_Kind::Open_Folder, false, &names, &patterns, &loc};
  a = zenity_arguments(folder, "z");
  EXPECT_EQ(a, (std::vector<std::string>{"z", "--file-selection", "--title=Select Folder", "--directory",
                                         "--filename=/tmp/"}));
  Dialog_Request save{File_Dialog_Kind::Save, false, &names, &patterns, &loc};
  a = zenity_arguments(save, "z");
  EXPECT_NE(std::find(a.begin(), a.end(), "--save"), a.end());
  // Splitting is at newlines alone, matching --separator, so blanks and bars stay in the paths,
  // and the final newline adds no empty entry.
  EXPECT_EQ(zenity_parse_output("/a b/c\n/d|e\n"), (std::vector<std::string>{"/a b/c", "/d|e"}));
}

// The zenity back-end runs a real child: a stand-in script named zenity.
class Zenity_Child : public testing::Test {
 protected:
  // Must stay above dir, which copies its path: members are initialised in the order of their
  // declaration.
  test_support::Temp_Dir tmp{"orvel_zenity"};
  fs::path dir = tmp.path;
  void SetUp() override { ASSERT_FALSE(dir.empty()); }
  std::string script(const std::string& body) {
    fs::path p = dir / "zenity";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is made executable and run.
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    ::chmod(p.c_str(), 0755);
    return p.string();
  }
  Dialog_Answer ask(const std::string& exe, File_Dialog_Kind kind, bool many, std::atomic<bool>* cancel = nullptr) {
    std::atomic<bool> never{false};
    std::vector<std::string> none;
    std::string loc;
    Dialog_Request req{kind, many, &none, &none, &loc};
    // run is called on the test's own thread and returns when the dialog is over, so the locals
    // that the request points to live long enough.
    return zenity_dialog_backend(exe)->run(req, cancel ? *cancel : never);
  }
};

TEST_F(Zenity_Child, ChosenFilesAndCancel) {
  std::string ok = script("printf '/p/one.txt\\n/p/two words.txt\\n'; exit 0");
  Dialog_Answer a = ask(ok, File_Dialog_Kind::Open, true);
  EXPECT_FALSE(a.cancelled);
  EXPECT_EQ(a.paths, (std::vector<std::string>{"/p/one.txt", "/p/two words.txt"}));
  std::string cancel = script("exit 1");
  EXPECT_TRUE(ask(cancel, File_Dialog_Kind::Save, false).cancelled);
  // Output alone isn't a choice: /half is printed, but exit code 5 makes the answer a cancel.
  std::string broken = script("echo /half; exit 5");
  EXPECT_TRUE(ask(broken, File_Dialog_Kind::Open, false).cancelled);
  std::string args = script("for a in \"$@\"; do echo \"$a\" >> '" + (dir / "args").string() + "'; done; echo /r");
  ask(args, File_Dialog_Kind::Open_Folder, false);
  std::ifstream f(dir / "args");
  std::string all((std::istreambuf_iterator<char>(f)), {});
  EXPECT_NE(all.find("--directory"), std::string::npos) << all;
}

// With SIGCHLD ignored the system reaps zenity itself, so its exit status
// can't be read: the answer is an error, never the printed path taken as a
// choice.
TEST_F(Zenity_Child, AnExitThatCantBeReadIsAnError) {
  std::string ok = script("printf '/p/one.txt\\n'; exit 0");
  struct sigaction ignore {
  }, old{};
  // With SIG_IGN a finished child leaves nothing to wait for, and waitpid fails with ECHILD, whose
  // text is the one in brackets below.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGCHLD, &ignore, &old);
  Dialog_Answer a = ask(ok, File_Dialog_Kind::Open, false);
  ::sigaction(SIGCHLD, &old, nullptr);
  EXPECT_TRUE(a.paths.empty());
  EXPECT_EQ(a.error, "No file dialog could be shown: zenity's end couldn't be read (No child processes).");
}

TEST_F(Zenity_Child, CancelledWhileOpenKillsTheChild) {
  // exec puts sleep in the shell's place under the same process id, so killing the child ends
  // sleep itself.
  std::string slow = script("exec sleep 30");
  std::atomic<bool> cancel{false};
  auto t0 = std::chrono::steady_clock::now();
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    cancel = true;
  });
  Dialog_Answer a = ask(slow, File_Dialog_Kind::Open, false, &cancel);
  stopper.join();
  EXPECT_TRUE(a.cancelled);
  // The cancel comes after 50 ms and sleep lasts 30 s, so less than 5 s means the child was
  // stopped rather than waited for.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
}

TEST_F(Zenity_Child, PlatformChoiceFollowsPath) {
  // echo and exit are built into the shell and the script names /bin/sh in full, so it runs even
  // though PATH is about to hold nothing but this folder.
  script("echo /picked; exit 0");
  const char* old = std::getenv("PATH");
  std::string saved = old ? old : "";
  setenv("PATH", dir.c_str(), 1);
  EXPECT_EQ(find_on_path("zenity"), (dir / "zenity").string());
  Harness h;  // the platform back-end: our zenity
  h.run(cmd_open_file_dialog<Msg>(FILTERS, on_dialog));
  auto msgs = h.wait(1);
  // Put back after the message is in, since the back-end may look up zenity and start it at any
  // time until then.
  setenv("PATH", saved.c_str(), 1);
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].dl.path, "/picked");
  EXPECT_FALSE(msgs[0].dl.cancelled);
}

}  // namespace
