// Code tabs: opening by path, closing (asking first when a tab has unsaved
// edits), saving through an atomic replacement that never overwrites a file
// changed on disk, reloading a clean tab, and byte columns kept on reload
// and Save As.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "base/atomic_file.h"
#include "editor/assets/asset_field.h"
#include "editor/build_run/toolchain.h"
#include "editor/shell/startup.h"
#include "code_editor/lsp/navigation.h"
#include "editor/code_tabs/update/code_tabs.h"
#include "editor/store/script_fields.h"
#include "support/editor/core_fixture.h"

using namespace core_test;

namespace {

// A scratch project on disk, removed with the object. The process id and the clock go into its
// name, so parallel runs and successive tests get different folders.
struct Folder {
  std::filesystem::path dir;
  Folder() {
    dir = std::filesystem::temp_directory_path() /
          ("code_tabs_" + std::to_string(getpid()) + "_" +
           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(dir / "scripts");
  }
  // Deleting the files inside `scripts` needs write permission on that folder, so the owner's
  // rights are restored first. Both calls report into ec, because an exception must not leave a
  // destructor.
  ~Folder() {
    std::error_code ec;
    std::filesystem::permissions(dir / "scripts", std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir, ec);
  }
  // Returns the full path, while tests may also open the same file by its relative name, such as
  // "scripts/a.odin".
  std::string file(const std::string& rel, const std::string& text) {
    writeFile(dir / rel, text);
    return (dir / rel).string();
  }
};

// Relative script paths are resolved against project.folder. The State holds just the path text,
// so the Folder must outlive the State's use of it.
State projectIn(const Folder& f) {
  State s = makeState();
  s.project.folder = f.dir.string();
  return s;
}

// Needs a shown tab, because the pointer is dereferenced unchecked. It names whichever tab is
// active at the call, so the result changes after another file is opened.
CodeHostTab& shown(State& s) { return *CodeHost_Shown(s); }

// Moves a file's modification time on, as another program's write would.
void touchLater(const std::string& path, const std::string& text) {
  writeFile(path, text);
  timespec later{};
  clock_gettime(CLOCK_REALTIME, &later);
  // Five seconds ahead, so the time differs from the one the tab remembers even when both writes
  // fall within one tick of the file system's clock.
  later.tv_sec += 5;
  timespec times[2] = {later, later};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

TEST(CodeTabs, OpeningARelativePathShowsOneTabPerFile) {
  Folder f;
  f.file("scripts/player.odin", "a\nb\nc\n");
  State s = projectIn(f);
  ASSERT_TRUE(CodeTabs_Open(s, "scripts/player.odin", 2));
  ASSERT_EQ(s.code.tabs.size(), 1u);
  EXPECT_EQ(s.code.tabs[0].path, (f.dir / "scripts/player.odin").string());
  EXPECT_EQ(shown(s).editor.buffer.cursors[0].caret.line, 1);
  // Moves the caret away from where opening put it, so the next check can tell a kept caret from
  // one that was set again.
  shown(s).editor.buffer.cursors[0].caret = {2, 0};
  ASSERT_TRUE(CodeTabs_Open(s, (f.dir / "scripts/player.odin").string(), 1));
  EXPECT_EQ(s.code.tabs.size(), 1u) << "the same file shows its tab again";
  EXPECT_EQ(shown(s).editor.buffer.cursors[0].caret.line, 2) << "line 1 keeps the caret of an open tab";
  EXPECT_FALSE(CodeTabs_Open(s, "scripts/missing.odin", 0));
  EXPECT_TRUE(lastLog(s).starts_with("Couldn't open ")) << lastLog(s);
  // CodeHost_Find takes no State, so the open editors live outside s. Closing them here keeps them
  // from staying around for the next test.
  CodeTabs_CloseAll(s);
}

// The language server names a file by its resolved path (a jump from a
// scripts folder that is a link lands in the link's target): a file already
// open under another name shows its tab, at the line asked for.
TEST(CodeTabs, AFileOpenedUnderAnotherNameThroughALinkShowsItsTab) {
  Folder f;
  f.file("scripts/player.odin", "a\nb\nc\n");
  std::filesystem::create_directory_symlink(f.dir / "scripts", f.dir / "linked");
  // A relative link target is read from the link's own folder, so "player.odin" means the file
  // beside alias.odin.
  std::filesystem::create_symlink("player.odin", f.dir / "scripts/alias.odin");
  State s = projectIn(f);
  ASSERT_TRUE(CodeTabs_Open(s, "scripts/player.odin", 0));
  const std::string path = (f.dir / "scripts/player.odin").string();
  struct Case {
    const char* what;
    std::string name;
  };
  const Case cases[] = {{"through a linked folder", (f.dir / "linked/player.odin").string()},
                        {"through a link to the file", "scripts/alias.odin"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ASSERT_TRUE(CodeTabs_Open(s, k.name, 3));
    ASSERT_EQ(s.code.tabs.size(), 1u) << "no second buffer of the same file";
    EXPECT_EQ(s.code.tabs[0].path, path);
    // active counts from 1, so 1 is the first entry of tabs.
    EXPECT_EQ(s.code.active, 1);
    EXPECT_EQ(shown(s).editor.buffer.cursors[0].caret.line, 2);
    // Puts the caret back at the top, or the second case could pass on the position the first one
    // left behind.
    shown(s).editor.buffer.cursors[0].caret = {0, 0};
  }
  CodeTabs_CloseAll(s);
}

// A language-server path set in Settings takes effect in the code tab open
// now: the server starts for it without reopening the tab.
TEST(CodeTabs, ANewServerPathInTheSettingsStartsItForTheOpenTab) {
  Folder f;
  f.file("scripts/a.odin", "package game\n");
  // The server is a small script, since the setting holds a path and has no place for arguments.
  // exec replaces the shell, so the process the editor started becomes the server itself. The
  // single quotes keep a path with spaces in one piece.
  std::string server = f.file("echo-server", "#!/bin/sh\nexec '" + test_support::built_program("fake-lsp-server") +
                                                 "' incremental '" + (f.dir / "server.log").string() + "'\n");
  ASSERT_EQ(::chmod(server.c_str(), 0755), 0);
  State s = projectIn(f);
  s.settingsPath = (f.dir / "editor.ini").string();
  // The tab has to open with a path that leads nowhere; otherwise the server could be running
  // before the setting changes.
  s.settings.ols_path.set((f.dir / "no-such-server").string());
  ASSERT_TRUE(CodeTabs_Open(s, "scripts/a.odin", 0));
  EXPECT_EQ(shown(s).editor.lsp.server.client.process, 0) << "no server at the old path";
  // The new path goes into the dialog's draft and takes effect through Settings_Applied, so
  // s.settings isn't touched directly.
  s.settingsDialog.draft = s.settings;
  s.settingsDialog.draft.ols_path.set(server);
  send(s, Settings_Applied{false});
  CodeHostTab& tab = shown(s);
  // No window loop runs here, so the test drives the language frames itself. It stops as soon as
  // the document is open on a running server, or after 1000 rounds of 5 ms, about five seconds.
  for (int i = 0; i < 1000 && !(tab.editor.lsp.sync.doc_open && tab.editor.lsp.server.client.running); i++) {
    CodeTab_LanguageFrame(s, tab);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(tab.editor.lsp.server.client.running) << lastLog(s);
  EXPECT_TRUE(tab.editor.lsp.sync.doc_open) << "the tab's document opens on the new server";
  CodeTabs_CloseAll(s);
}

// A language server that never reads its input again (so never sees it
// close) still ends with the editor: the shutdown hook closes the code
// editors, and the last one kills the server.
TEST(CodeTabs, TheShutdownHookEndsTheLanguageServer) {
  Folder f;
  f.file("scripts/a.odin", "package game\n");
  std::string server =
      f.file("deaf-server", "#!/bin/sh\nexec '" + test_support::built_program("fake-lsp-server") + "' stall\n");
  ASSERT_EQ(::chmod(server.c_str(), 0755), 0);
  State s = projectIn(f);
  // olsPath belongs to the global codeHost. It is set just for the opening and cleared afterwards,
  // so later tests don't start this server.
  codeHost.olsPath = server;
  ASSERT_TRUE(CodeTabs_Open(s, "scripts/a.odin", 0));
  codeHost.olsPath.clear();
  pid_t pid = shown(s).editor.lsp.server.client.process;
  ASSERT_GT(pid, 0) << lastLog(s);
  onShutdown();
  // Signal 0 sends nothing and only asks whether the process exists. A killed child that nobody
  // has waited for still counts as existing, so a failure here shows that it was reaped too.
  EXPECT_NE(::kill(pid, 0), 0) << "the server was killed and reaped";
  EXPECT_EQ(CodeHost_Find((f.dir / "scripts/a.odin").string()), nullptr);
  CodeTabs_CloseAll(s);
}

// Every open tab's document is open on the server that runs: after the
// server was restarted, the tab not shown opens on the new process too (so
// the problems list knows it again), and closing it tells that server.
TEST(CodeTabs, AfterARestartEveryOpenTabsDocumentIsOpenOnTheNewServer) {
  Folder f;
  f.file("scripts/a.odin", "package game\n");
  f.file("scripts/b.odin", "package game\n");
  const std::string log = (f.dir / "server.log").string();
  std::string server = f.file("echo-server", "#!/bin/sh\nexec '" + test_support::built_program("fake-lsp-server") +
                                                 "' incremental '" + log + "'\n");
  ASSERT_EQ(::chmod(server.c_str(), 0755), 0);
  State s = projectIn(f);
  codeHost.olsPath = server;
  // Runs language frames for one tab until done() holds or the rounds run out. done() is asked
  // once more at the end, so the result reflects the state after the last frame.
  auto frames = [&](CodeHostTab& t, auto done) {
    for (int i = 0; i < 1000 && !done(); i++) {
      CodeTab_LanguageFrame(s, t);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  };
  auto openOnServer = [](CodeHostTab& t) {
    const auto& lsp = t.editor.lsp;
    // doc_open alone isn't enough: a tab that isn't shown could still carry it from a server that
    // has ended. Comparing doc_server with the current process ties the document to the server
    // that runs now.
    return lsp.sync.doc_open && lsp.server.client.running && lsp.doc_server == lsp.server.client.process;
  };
  // What the server that runs now was sent, once it holds `want`.
  auto sentToTheLatest = [&](std::string_view want) {
    std::string sent;
    // The server writes its log in its own time, so the file is read again until the text appears.
    // On a timeout the caller gets what was there, which then shows in the failure message.
    for (int i = 0; i < 1000; i++) {
      std::string all = test_support::read_file(log);
      // Both server processes write to the same log, so the text is cut at the last start-up
      // request. The closing quote in the pattern keeps the "initialized" notification from
      // matching.
      size_t at = all.rfind("\"initialize\"");
      sent = at == std::string::npos ? std::string() : all.substr(at);
      if (sent.find(want) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return sent;
  };
  ASSERT_TRUE(CodeTabs_Open(s, "scripts/a.odin", 0));
  // This reference is used again after b is opened and after the restart, so the test relies on a
  // CodeHostTab keeping its address when another tab is added.
  CodeHostTab& a = shown(s);
  ASSERT_TRUE(frames(a, [&] { return openOnServer(a); })) << lastLog(s);
  ASSERT_TRUE(CodeTabs_Open(s, "scripts/b.odin", 0));
  CodeHostTab& b = shown(s);
  ASSERT_TRUE(frames(b, [&] { return openOnServer(b); })) << lastLog(s);
  codeHost.olsPath.clear();
  const pid_t first = b.editor.lsp.server.client.process;
  ASSERT_EQ(::kill(first, SIGKILL), 0);
  // Frames run for b alone, yet a's document must reach the new process as well. The check `now !=
  // first` is needed because the old state would satisfy openOnServer until the death of the
  // server is noticed.
  ASSERT_TRUE(frames(b, [&] {
    pid_t now = b.editor.lsp.server.client.process;
    return now != first && openOnServer(b) && a.editor.lsp.doc_server == now;
  })) << "the supervisor starts the server again and both documents open on it";
  std::string sent = sentToTheLatest("a.odin");
  // The wait above was for a.odin, so b.odin is looked for in the same cut of the log, which
  // starts at the new server's first request.
  EXPECT_NE(sent.find("b.odin"), std::string::npos) << sent;
  EXPECT_NE(sent.find("a.odin"), std::string::npos) << "the restarted server hears of the tab not shown:\n" << sent;
  // Tabs are closed by their index from 0, so this closes a, the tab that isn't shown.
  CodeTabs_Close(s, 0);
  ASSERT_EQ(s.code.tabs.size(), 1u);
  sent = sentToTheLatest("didClose");
  size_t closed = sent.find("didClose");
  ASSERT_NE(closed, std::string::npos) << "closing a tells the server that runs:\n" << sent;
  // The search starts at didClose because a.odin already appears earlier, where the document was
  // opened.
  EXPECT_NE(sent.find("a.odin", closed), std::string::npos) << sent;
  CodeTabs_CloseAll(s);
}

TEST(CodeTabs, OpeningWritesTheServersConfigurationAndSaysOnceWhenNoServerIsFound) {
  Folder f;
  f.file("scripts/a.odin", "package game\n");
  f.file("scripts/b.odin", "package game\n");
  State s = projectIn(f);
  codeHost.olsPath = (f.dir / "no-such-server").string();
  // The flag lives in the global host, where an earlier test may have set it. Resetting it makes
  // the count independent of the order in which tests run.
  codeHost.olsNoticeShown = false;
  ASSERT_TRUE(CodeTabs_Open(s, "scripts/a.odin", 0));
  // The second opening finds no server either; it is what would bring a repeated notice.
  ASSERT_TRUE(CodeTabs_Open(s, "scripts/b.odin", 0));
  const std::string notice =
      "No Odin language server (ols) found: the code editor works without completion and diagnostics. Set its path "
      "in Settings > Editor";
  size_t notices = 0;
  // Each comparison adds 0 or 1, so lines about other things may stand in the log without changing
  // the count.
  for (const LogLine& l : s.log) notices += l.text == notice && l.level == LogLevel::Info;
  EXPECT_EQ(notices, 1u) << "said once a run";
  std::string config = readFile(f.dir / "scripts/ols.json");
  EXPECT_NE(config.find("\"_generated_by\""), std::string::npos);
  // The engine collection names the engine folder the toolchain lookup finds.
  const std::string engine = Toolchain_EngineDir().path;
  // With an empty engine path the search below would look for an entry with no folder in it.
  ASSERT_FALSE(engine.empty());
  EXPECT_NE(config.find("{ \"name\": \"engine\", \"path\": \"" + engine + "\" }"), std::string::npos) << config;
  codeHost.olsPath.clear();
  CodeTabs_CloseAll(s);
}

TEST(CodeTabs, RenderStatsCountPaintedPixelsAndSayWhetherTheImageShowsTheTab) {
  Folder f;
  f.file("scripts/a.odin", "package game\n");
  f.file("scripts/b.odin", "package game\n");
  State s = projectIn(f);
  ASSERT_TRUE(CodeTabs_Open(s, "scripts/a.odin", 0));
  ASSERT_TRUE(CodeTabs_Open(s, "scripts/b.odin", 0));
  CodeHostTab* a = CodeHost_Find((f.dir / "scripts/a.odin").string());
  CodeHostTab* b = CodeHost_Find((f.dir / "scripts/b.odin").string());
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(CodeEditor_RenderStats(a->path).current) << "never drawn";
  EXPECT_EQ(CodeEditor_RenderStats(a->path).painted, 0);
  // A 4 x 2 software picture of the background with three other pixels.
  const code_editor::Color bg = a->editor.theme.background;
  a->surface.width = 4;
  a->surface.height = 2;
  a->surface.pixels.clear();
  // Eight pixels of four bytes each, so pixel n starts at byte 4 * n: red, green, blue, alpha.
  for (int i = 0; i < 8; ++i) a->surface.pixels.insert(a->surface.pixels.end(), {bg.r, bg.g, bg.b, 255});
  // Flipping the lowest bit gives a value that differs from the background whatever the theme's
  // colour is. The three changes fall in red of pixel 0, green of pixel 3 (byte 13) and blue of
  // pixel 7 (byte 30), so a count that left out one channel would give 2 instead of 3.
  a->surface.pixels[0] = uint8_t(bg.r ^ 1);
  a->surface.pixels[4 * 3 + 1] = uint8_t(bg.g ^ 1);
  a->surface.pixels[4 * 7 + 2] = uint8_t(bg.b ^ 1);
  a->surface.pixels[4 * 5 + 3] = 0;  // alpha is not compared
  a->pixelHash = 42;
  codeHost.gpuUsed = false;
  codeHost.lastRenderTab = a;
  codeHost.lastPixelHash = 42;
  struct Case {
    const char* what;
    const CodeHostTab* last;
    uint64_t uploaded;
    bool current;
  };
  // An image is current just when both the last drawn tab and the uploaded hash match; the second
  // and third cases break one of them at a time. painted is counted from the tab's own pixels, so
  // it stays 3 in each case.
  const Case cases[] = {
      {"the image holds the tab's latest pixels", a, 42, true},
      {"the tab drew again, not uploaded yet", a, 41, false},
      {"another tab was drawn last", b, 42, false},
  };
  for (const Case& c : cases) {
    codeHost.lastRenderTab = c.last;
    codeHost.lastPixelHash = c.uploaded;
    CodeRenderStats stats = CodeEditor_RenderStats(a->path);
    EXPECT_EQ(stats.current, c.current) << c.what;
    EXPECT_EQ(stats.painted, 3) << c.what;
  }
  EXPECT_FALSE(CodeEditor_RenderStats("/no/such/tab.odin").current);
  // lastRenderTab points at one of the tabs that CodeTabs_CloseAll is about to destroy, and
  // codeHost outlives the test, so the pointer is cleared first.
  codeHost.lastRenderTab = nullptr;
  codeHost.lastPixelHash = 0;
  CodeTabs_CloseAll(s);
}

TEST(CodeTabs, ClosingPicksTheNeighbourAndAsksForUnsavedEdits) {
  Folder f;
  State s = projectIn(f);
  for (const char* n : {"a", "b", "c"}) CodeTabs_Open(s, f.file(std::string("scripts/") + n + ".odin", n), 0);
  // active counts from 1 and the close request from 0: both 2 here and 1 below mean b. Once b is
  // gone, c has index 1, so an unchanged active of 2 shows c.
  s.code.active = 2;
  send(s, Code_Tab_Close_Requested{1});
  EXPECT_EQ(s.code.tabs.size(), 2u);
  EXPECT_EQ(s.code.active, 2) << "the tab that moved into the place is shown";
  EXPECT_TRUE(s.code.tabs[1].path.ends_with("c.odin"));

  // The caret is still at the start of c, so its text "c" becomes "xc", which is what Save writes
  // below.
  code_editor::buffer_type_text(shown(s).editor.buffer, "x");
  send(s, Code_Tab_Close_Requested{1});
  EXPECT_TRUE(s.code.closeDialog) << "a dirty tab asks";
  send(s, Code_Close_Chosen{ConfirmChoice::Cancel});
  EXPECT_FALSE(s.code.closeDialog);
  EXPECT_EQ(s.code.tabs.size(), 2u) << "Cancel keeps the tab";
  // Cancel dropped the first request, so the close has to be asked for again before Save can be
  // chosen.
  send(s, Code_Tab_Close_Requested{1});
  send(s, Code_Close_Chosen{ConfirmChoice::Save});
  EXPECT_EQ(s.code.tabs.size(), 1u);
  EXPECT_EQ(readFile(f.dir / "scripts/c.odin"), "xc") << "Save writes, then closes";
  CodeTabs_CloseAll(s);
}

// The tab menu's closing commands close the saved tabs they name and keep
// every one with unsaved edits, however many: none of them asks, and the
// console counts what stayed (Close Saved, made for that, says nothing).
TEST(CodeTabs, ClosingSeveralTabsKeepsEveryUnsavedOneAndCountsThem) {
  // index is the tab's place from 0. A named tab that stays because the command spares it isn't
  // counted as kept: Close_Others on a leaves a and b but reports 1 tab, while on c it reports 2,
  // for a and b.
  struct Case {
    const char* what;
    TabCommand op;
    int64_t index;
    std::vector<std::string> left;
    std::string line;  // "" for none
  } cases[] = {
      {"close all with a and b unsaved", TabCommand::Close_All, 0, {"a", "b"}, "Kept 2 tabs with unsaved changes open"},
      {"close the others of c", TabCommand::Close_Others, 2, {"a", "b", "c"}, "Kept 2 tabs with unsaved changes open"},
      {"close the others of a", TabCommand::Close_Others, 0, {"a", "b"}, "Kept 1 tab with unsaved changes open"},
      {"close right of a", TabCommand::Close_Right, 0, {"a", "b"}, "Kept 1 tab with unsaved changes open"},
      {"close right of b: only the saved c", TabCommand::Close_Right, 1, {"a", "b"}, ""},
      {"close saved", TabCommand::Close_Saved, 2, {"a", "b"}, ""},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh folder and State, because the command before it has already closed
    // some of the tabs.
    Folder f;
    State s = projectIn(f);
    for (const char* n : {"a", "b", "c"}) CodeTabs_Open(s, f.file(std::string("scripts/") + n + ".odin", n), 0);
    // a and b become unsaved and c stays saved, so c is the one tab these commands can close.
    for (const char* n : {"a", "b"})
      code_editor::buffer_type_text(
          CodeHost_Find((f.dir / "scripts" / (std::string(n) + ".odin")).string())->editor.buffer, "x");
    // Opening tabs may write lines of its own. With the log emptied, lastLog gives the command's
    // line, or "" when the command says nothing.
    s.log.clear();
    Command cmd = send(s, Tab_Command{c.op, c.index, true});
    EXPECT_EQ(cmd.kind, orvel::Command_Kind::None) << c.what << ": nothing is asked";
    EXPECT_FALSE(s.code.closeDialog) << c.what;
    std::vector<std::string> left;
    for (const CodeTab& t : s.code.tabs) left.push_back(std::filesystem::path(t.path).stem().string());
    // The names are compared in tab order, so the tabs that stay must keep their places relative
    // to each other.
    EXPECT_EQ(left, c.left) << c.what;
    EXPECT_EQ(lastLog(s), c.line) << c.what;
    for (const char* n : {"a", "b"})
      EXPECT_TRUE(CodeHost_PathDirty((f.dir / "scripts" / (std::string(n) + ".odin")).string()))
          << c.what << ": " << n << " keeps its edits";
    CodeTabs_CloseAll(s);
  }
}

// Undo back to the saved text makes the tab clean, so closing it asks
// nothing; redo makes it unsaved again.
TEST(CodeTabs, UndoBackToTheSavedTextMakesTheTabClean) {
  Folder f;
  f.file("scripts/a.odin", "package game\n");
  State s = projectIn(f);
  ASSERT_TRUE(CodeTabs_Open(s, "scripts/a.odin", 0));
  const std::string path = shown(s).path;
  code_editor::Editor& e = shown(s).editor;
  code_editor::buffer_type_text(e.buffer, "z");
  EXPECT_TRUE(CodeHost_PathDirty(path));
  code_editor::editor_run_action(e, code_editor::Action::Undo);
  EXPECT_FALSE(CodeHost_PathDirty(path)) << "back at the text on disk";
  code_editor::editor_run_action(e, code_editor::Action::Redo);
  EXPECT_TRUE(CodeHost_PathDirty(path));
  // The redo left the text changed, so one more undo is needed for the tab to be clean when the
  // close is requested.
  code_editor::editor_run_action(e, code_editor::Action::Undo);
  send(s, Code_Tab_Close_Requested{0});
  EXPECT_FALSE(s.code.closeDialog) << "a clean tab closes without asking";
  EXPECT_TRUE(s.code.tabs.empty());
}

// A place the references list shows in another open tab reads that tab's
// edited line, not the file on disk.
TEST(CodeTabs, PreviewsOfPlacesInAnotherOpenTabShowItsEditedText) {
  namespace lsp = code_editor::lsp;
  Folder f;
  f.file("scripts/a.odin", "package game\nuse :: proc() { twice(1) }\n");
  f.file("scripts/b.odin", "package game\ntwice :: proc(v: int) -> int { return v * 2 }\n");
  State s = projectIn(f);
  ASSERT_TRUE(CodeTabs_Open(s, "scripts/b.odin", 0));
  code_editor::Editor& b = shown(s).editor;
  // Caret and anchor are set together, because an anchor left elsewhere would make a selection and
  // the typing would replace it.
  b.buffer.cursors.front().caret = b.buffer.cursors.front().anchor = {1, 0};
  code_editor::buffer_type_text(b.buffer, "// edited\n");
  ASSERT_TRUE(CodeTabs_Open(s, "scripts/a.odin", 0));
  code_editor::Editor& a = shown(s).editor;
  // Places are keyed by resolved paths, and the temp folder itself may be reached through a link,
  // so both names are resolved before they are compared.
  const std::string aKey = lsp::resolve_path(shown(s).path),
                    bKey = lsp::resolve_path((f.dir / "scripts/b.odin").string());
  // Lines and columns count from 0. {1, 16} to {1, 21} is the word `twice` inside a's call. a's
  // place comes last in this list though it must come first in the result, so the order is really
  // tested.
  std::vector<lsp::Location_Item> at{
      {"", bKey, {{1, 0}, {1, 5}}}, {"", bKey, {{2, 0}, {2, 5}}}, {"", aKey, {{1, 16}, {1, 21}}}};
  std::vector<lsp::Ref_Item> refs = lsp::References_Build(at, aKey, a.buffer.lines);
  ASSERT_EQ(refs.size(), 3u);
  EXPECT_EQ(refs[0].preview, "use :: proc() { twice(1) }") << "the own document first";
  EXPECT_EQ(refs[1].preview, "// edited") << "b's line 2 as edited, unsaved";
  EXPECT_EQ(refs[2].preview, "twice :: proc(v: int) -> int { return v * 2 }");
  CodeTabs_CloseAll(s);
  // Closing has destroyed the editors that `a` and `b` refer to, so an empty list is passed
  // instead of a.buffer.lines.
  refs = lsp::References_Build(at, aKey, {});
  ASSERT_EQ(refs.size(), 3u);
  EXPECT_EQ(refs[1].preview, "twice :: proc(v: int) -> int { return v * 2 }") << "closed: the file on disk";
}

TEST(CodeTabs, SavingIsAtomicKeepsTheModeAndRefusesAFileChangedOutside) {
  Folder f;
  std::string path = f.file("scripts/p.odin", "a\r\nb\r\n");
  // A new file gets 0644 under the usual umask of 022, so a replacement that lost the old mode
  // would show up against 0640.
  chmod(path.c_str(), 0640);
  State s = projectIn(f);
  CodeTabs_Open(s, path, 0);
  code_editor::buffer_type_text(shown(s).editor.buffer, "z");
  send(s, Code_Save_Requested{});
  EXPECT_EQ(readFile(path), "za\nb\n") << "written with LF endings";
  struct stat st {};
  stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the file keeps its permissions";
  EXPECT_EQ(lastLog(s), "Saved p.odin with LF line endings (it had CRLF)") << "the changed line endings are told";
  EXPECT_EQ(code_editor::buffer_line_ending(shown(s).editor.buffer), "LF");

  touchLater(path, "from git pull\n");
  // The tab must hold an edit of its own: without unsaved text there would be nothing to save and
  // no conflict to find.
  code_editor::buffer_type_text(shown(s).editor.buffer, "y");
  EXPECT_FALSE(CodeTabs_SaveAll(s));
  EXPECT_EQ(readFile(path), "from git pull\n") << "a file changed outside is never overwritten";
  EXPECT_TRUE(shown(s).diskConflict);
  // The value false stands for Keep mine: the conflict is cleared and the buffer's text stays.
  send(s, Code_Disk_Chosen{false});
  EXPECT_FALSE(shown(s).diskConflict);
  EXPECT_TRUE(CodeTabs_SaveAll(s)) << "after Keep mine the save goes ahead";
  // The refused save lost nothing. "z" was typed before "a" and "y" right after it, which gives
  // "zya", and the outside text is replaced just after the choice was made.
  EXPECT_EQ(readFile(path), "zya\nb\n");
  CodeTabs_CloseAll(s);
}

TEST(CodeTabs, AFailedWriteKeepsTheOldFileAndSaysSo) {
  Folder f;
  std::string path = f.file("scripts/p.odin", "old\n");
  State s = projectIn(f);
  CodeTabs_Open(s, path, 0);
  code_editor::buffer_type_text(shown(s).editor.buffer, "new");
  // A full disk at the moment of the write.
  ambervane::AtomicFile_SetFaultHook([](const std::string&, void*) { return ENOSPC; }, nullptr);
  // The hook makes the write fail with ENOSPC. It is process-wide, so it is taken off again right
  // after the save, before any check can end the test early.
  send(s, Code_Save_Requested{});
  ambervane::AtomicFile_SetFaultHook(nullptr, nullptr);
  EXPECT_EQ(readFile(path), "old\n");
  EXPECT_TRUE(lastLog(s).starts_with("Couldn't save p.odin")) << lastLog(s);
  // The tab stays unsaved after the failure, so the text can still be saved later and closing
  // still asks.
  EXPECT_TRUE(shown(s).editor.buffer.modified);
  CodeTabs_CloseAll(s);
}

TEST(CodeTabs, ReloadAndSaveAsKeepTheCaretsByteColumn) {
  Folder f;
  // The second line starts with a two-byte and a four-byte UTF-8 character. Column 6 is the end of
  // both, and a caret counted in UTF-16 units would come back as 3.
  std::string path = f.file("scripts/p.odin", "x\n\xC3\xA9\xF0\x9D\x84\x9E = 1\n");
  State s = projectIn(f);
  CodeTabs_Open(s, path, 0);
  CodeHostTab& t = shown(s);
  // After the two-byte and the four-byte character: byte column 6, which
  // is 3 in UTF-16 units.
  t.editor.buffer.cursors[0].caret = {1, 6};
  // Just the digit at the end of the line changes, so the text before the caret is the same and
  // its column must be too.
  touchLater(path, "x\n\xC3\xA9\xF0\x9D\x84\x9E = 2\n");
  EXPECT_TRUE(CodeTab_DiskCheck(t, true)) << "a clean tab reloads";
  EXPECT_EQ(t.editor.buffer.cursors[0].caret, (code_editor::Pos{1, 6}));
  EXPECT_EQ(code_editor::buffer_line(t.editor.buffer, 1), "\xC3\xA9\xF0\x9D\x84\x9E = 2");

  std::string other = f.file("scripts/other.odin", "o");
  CodeTabs_Open(s, other, 0);
  // CodeEditor_SaveAs returns the reason it refused, or "" when it saved. Taking a name that
  // another tab holds would leave two tabs for one file.
  EXPECT_EQ(CodeEditor_SaveAs(path, other), "other.odin is open in another tab");
  // Shows the first tab again, since opening other.odin had made the second one active.
  s.code.active = 1;
  std::string renamed = (f.dir / "scripts/renamed.odin").string();
  EXPECT_EQ(CodeEditor_SaveAs(path, renamed), "");
  // The tab is now found under its new name, with the same caret.
  EXPECT_EQ(CodeHost_Find(renamed)->editor.buffer.cursors[0].caret, (code_editor::Pos{1, 6}));
  EXPECT_EQ(readFile(renamed), readFile(path)) << "the old file stays as it was";
  CodeTabs_CloseAll(s);
}

}  // namespace

namespace {

TEST(CodeTabs, UnsavedScriptTextAloneMakesQuitAskAndSaveWritesIt) {
  Folder f;
  std::string path = f.file("scripts/p.odin", "a\n");
  State s = projectIn(f);
  CodeTabs_Open(s, path, 0);
  EXPECT_FALSE(State_Modified(s));
  // The same command is tried before and after the typing, so the unsaved text is the one
  // difference that can make the prompt open.
  act(s, Action::Quit);
  EXPECT_FALSE(s.session.confirmOpen) << "nothing unsaved: no question";
  code_editor::buffer_type_text(shown(s).editor.buffer, "b");
  EXPECT_TRUE(State_Modified(s));
  act(s, Action::Quit);
  EXPECT_TRUE(s.session.confirmOpen) << "a script tab with unsaved text alone opens the prompt";
  send(s, Confirm_Chosen{ConfirmChoice::Cancel});
  // CodeTabs_CloseAll removes the tab although its text is unsaved. The question belongs to Quit
  // and to the close request, not to this call.
  CodeTabs_CloseAll(s);
  EXPECT_TRUE(s.code.tabs.empty());
  EXPECT_EQ(CodeHost_Find(path), nullptr) << "the tab's editor goes with it";
}

}  // namespace

namespace {

// Drops on the shown code tab: an asset and a node become the script
// struct's last fields in the tab's buffer, each undone as one step, and
// the file on disk stays as it was.
TEST(CodeTabs, AssetsAndNodesDroppedOnTheTabBecomeFields) {
  Folder f;
  // The last field has no comma after it, which the struct needs before another field can follow.
  // The expected text below therefore has `speed: f32,`.
  const std::string original =
      "package game\n\nimport e \"engine\"\n\nPlayer :: struct {\n\tusing script: e.Script,\n\tspeed: f32\n}\n";
  std::string path = f.file("scripts/player.odin", original);
  State s = projectIn(f);
  s.project.assets = {{"assets/hero.png", AssetKind::Image}};
  ASSERT_TRUE(CodeTabs_Open(s, path, 0));
  AssetFieldEdit a = AssetField_Insert(s, 0);
  ASSERT_TRUE(a.ok) << a.message;
  EXPECT_EQ(a.message, "Added hero to Player: hero.png (save, and it's set from the scene)");
  std::string text = *CodeEditor_Text(path);
  EXPECT_NE(text.find("\tspeed: f32,\n\t// texture := e.Asset_Texture(self.game, self.hero)\n\thero: e.TextureAsset "
                      "`export:\"default=assets/hero.png\"`,\n}\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(shown(s).editor.buffer.cursors.front().caret.line, 8) << "the caret is on the field line";
  NodeFieldResult n = NodeField_Insert(s, 1);
  ASSERT_TRUE(n.ok) << n.text;
  text = *CodeEditor_Text(path);
  // The rest of the type and of the node's path comes from the fixture's scene, so just their
  // beginnings are checked.
  EXPECT_NE(text.find("\ta1: ^e."), std::string::npos) << text;
  EXPECT_NE(text.find("`export:\"default=/"), std::string::npos) << text;
  EXPECT_EQ(readFile(path), original) << "nothing is saved";
  code_editor::buffer_undo(shown(s).editor.buffer);
  code_editor::buffer_undo(shown(s).editor.buffer);
  code_editor::buffer_undo(shown(s).editor.buffer);
  EXPECT_EQ(*CodeEditor_Text(path), original);
}

}  // namespace
