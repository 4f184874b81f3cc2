// The client against the echoing test server: random edit scripts keep the
// server's copy equal to the document (checked by the server's echo and by
// the reference incremental update of vscode-languageserver-textdocument),
// and servers that flood, announce huge messages, stop reading or ask the
// client something are handled without blocking or hanging.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <random>

#include "code_editor/lsp/client.h"
#include "code_editor/lsp/doc_sync.h"
#include "code_editor/lsp/messages.h"
#include "code_editor/lsp/script_watch.h"
#include "code_editor/lsp/supervisor.h"
#include "code_editor/lsp/text_doc.h"
#include "lsp_test_util.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace code_editor::lsp;

namespace {

// One client connected to the test server, with a document and its sync state. A test edits doc,
// calls sync_now to send the edits and wait_echo to see them arrive; the log file shows afterwards
// which messages were used.
struct Session {
  Lsp_Server server;
  Text_Doc doc;
  Doc_Sync sync;
  std::string log;

  // The order matters: the handshake must be finished before the document is loaded into the sync
  // state. The checks are EXPECT because ASSERT cannot be used in a constructor, so a failed start
  // shows up again in the test's first wait.
  Session(const std::string& mode, const std::string& folder, const std::string& file) {
    log = folder + "/server.log";
    server.client = client_init();
    EXPECT_TRUE(client_start(server.client, {lsp_test::fake_server(), mode, log}, folder));
    server.lsp_enabled = true;
    client_initialize(server.client, file_uri(folder));
    EXPECT_TRUE(lsp_test::pump_until(server.client, [&] { return server.client.initialized; }));
    // The file on disk is empty; the text that the server gets comes from doc.
    test_support::write_file(file, "");
    Doc_Sync_Load(sync, server.client, file);
  }
  ~Session() { Lsp_Stop(server); }

  // The text is handed over as a function, so joining the lines can wait until a whole text is
  // wanted. The function holds this, so the result must not outlive the session.
  Doc_Source source() {
    return {.version = doc.version, .changes = doc.changes, .overflowed = doc.overflowed, .text = [this] {
              return doc.text();
            }};
  }
  // One editor tick: the change log is taken and the server brought up to date.
  void sync_now() {
    // Consume has to see the log before it is cleared, and the log is cleared before Update so
    // that the same edits are not handed over a second time on the next tick.
    Doc_Sync_Consume(sync, server.lsp_enabled, doc.changes, doc.overflowed);
    doc.changes.clear();
    doc.overflowed = false;
    Doc_Sync_Update(sync, server.client, server.lsp_enabled, source());
  }
  // The test server sends its copy of the document back as the message of the first diagnostic.
  // The placeholder keeps "no echo yet" apart from the echo of an empty document.
  std::string echoed() {
    auto it = server.client.diagnostics.find(sync.doc_key);
    if (it == server.client.diagnostics.end() || it->second.empty()) return "<nothing>";
    return it->second[0].message;
  }
  // Reads the client's messages until the server's copy equals the document as it is now, and
  // returns false if that does not happen in time. An edit that leaves the text unchanged is met
  // by the previous echo at once.
  bool wait_echo() {
    std::string want = doc.text();
    return lsp_test::pump_until(server.client, [&] { return echoed() == want; });
  }
  // The server writes one message per line in the order received. The search expects the method
  // without blanks round the colon and looks at the raw line, so tests can check the exact JSON.
  std::vector<std::string> logged(std::string_view method) {
    std::vector<std::string> out;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
      if (line.find("\"method\":\"" + std::string(method) + "\"") != std::string::npos) out.push_back(line);
    return out;
  }
};

// Pieces where byte, UTF-16 and line counting differ: characters of 1 to 4 bytes, a pair of
// four-byte ones, both kinds of line break, and characters that JSON must escape. The last piece
// ends in a bare CR, which can come to stand before a line feed through a later edit.
const char* const kPieces[] = {"a",
                               "bc",
                               "\xC3\xA9",
                               "\xE2\x82\xAC",
                               "\xF0\x9F\x98\x80",
                               "\n",
                               "\r\n",
                               "x\r\ny",
                               "\t",
                               "\"q\\",
                               "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
                               "end\r"};

// Applies count replacements one after the other; each position is picked in the text left by the
// edit before, which is also how the changes have to be sent.
void randomEdits(Text_Doc& d, std::mt19937& rng, int count) {
  for (int i = 0; i < count; ++i) {
    auto pick = [&] {
      int line = int(rng() % d.lines.size());
      // Byte columns on character starts only, as the editor's carets are.
      const std::string& l = d.lines[size_t(line)];
      // Drawing in UTF-16 units and converting back to bytes gives character starts. The + 1 lets
      // the end of the line be drawn too, and makes an empty line valid with column 0.
      int u16 = Utf16_Column(l, int(l.size()));
      return Byte_Pos{line, Byte_Column(l, int(rng() % size_t(u16 + 1)))};
    };
    // About two edits in three are plain insertions at a. In the others b is picked on its own and
    // may lie before a, so replace has to take the ends in either order.
    Byte_Pos a = pick(), b = rng() % 3 == 0 ? pick() : a;
    std::string text;
    // Zero to three pieces; with none the edit is a pure deletion, or changes nothing when a and b
    // are equal.
    for (int n = int(rng() % 4); n > 0; --n) text += kPieces[rng() % std::size(kPieces)];
    d.replace(a, b, text);
  }
}

TEST(LspEcho, RandomEditScriptsKeepTheServerTextEqual) {
  struct Case {
    const char* what;
    const char* mode;
    int rounds;
    int edits_per_round;
  };
  const Case cases[] = {
      {"incremental server, a few edits per tick", "incremental", 60, 4},
      {"incremental server, one edit per tick", "incremental", 40, 1},
      {"whole-text server", "full", 30, 5},
  };
  test_support::Temp_Dir tmp("lsp_echo");
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Blanks, an umlaut and an emoji in the folder and file names make the document's URI need
    // percent escapes, so a mismatch between the URI sent and the key looked up would leave the
    // echo missing.
    std::string folder = tmp / ("w " + std::to_string(n++) + " \xC3\xA4\xF0\x9F\x98\x80");
    std::filesystem::create_directories(folder);
    // A new session for each case, because the server's mode is fixed when it is started.
    Session s(k.mode, folder, folder + "/script \xC3\xA4.odin");
    s.doc.set_text("package main\r\n\r\nmain :: proc() {\r\n}\r\n");
    s.sync_now();
    ASSERT_TRUE(s.wait_echo()) << "didOpen: " << s.echoed();
    // The seed is fixed for each case, so a failing round comes back on the next run. n has
    // already been raised: the seeds are 1235, 1236 and 1237.
    std::mt19937 rng(1234 + n);
    for (int r = 0; r < k.rounds; ++r) {
      randomEdits(s.doc, rng, k.edits_per_round);
      s.sync_now();
      // Waiting in each round stops the test at the first round that differs, with both texts
      // printed, before later edits can hide the cause.
      ASSERT_TRUE(s.wait_echo()) << "round " << r << ": server has\n" << s.echoed() << "\nbuffer has\n" << s.doc.text();
    }
    EXPECT_EQ(s.doc.text().find('\r'), std::string::npos) << "CR before LF is dropped on input";
    // The reference incremental update must reach the same text from the
    // same notifications.
    std::string modules = test_support::source_path("third_party/lsp-textdocument");
    // Both node and the installed modules are needed. The comparison with the server's echo has
    // already been made for this case and does not depend on them.
    bool have = test_support::on_path("node") && std::filesystem::exists(modules + "/node_modules");
    if (!have) {
      AMBERVANE_NEED_ORACLE(have, "node with vscode-languageserver-textdocument");
      continue;
    }
    std::string out;
    // The script gets the server's log, so it replays the messages as they really arrived and not
    // the edits as the test made them.
    ASSERT_EQ(
        test_support::run_tool(
            {"node", test_support::source_path("tests/code_editor_lsp/textdocument_replay.js"), s.log, modules}, out),
        0)
        << out;
    // Builds the output expected from the script: an object with the URI as its one key and the
    // final text as value. It is compared as a string, so blanks and escapes must match too.
    std::string want;
    Json_AppendString(want, s.sync.uri);
    want = "{" + want + ":";
    Json_AppendString(want, s.doc.text());
    want += "}";
    EXPECT_EQ(out, want);
    if (std::string(k.mode) == "full") {
      for (const std::string& line : s.logged("textDocument/didChange"))
        EXPECT_EQ(line.find("\"range\""), std::string::npos) << "a whole-text server gets whole texts only";
    }
  }
}

TEST(LspEcho, ThreeTypedCharactersAreOneChangeAndManyEditsOneWholeText) {
  test_support::Temp_Dir tmp("lsp_batch");
  Session s("incremental", tmp.str(), tmp / "a.odin");
  s.doc.set_text("x");
  s.sync_now();
  ASSERT_TRUE(s.wait_echo());
  // Each insertion counts in the text left by the one before: "x" becomes "xabc", then "xaabcbc",
  // then "xaaabcbcbc". The last one is at column 3, which is the range looked for below.
  for (int i = 0; i < 3; ++i) s.doc.replace({0, 1 + i}, {0, 1 + i}, "abc").line;
  s.sync_now();
  ASSERT_TRUE(s.wait_echo());
  auto changes = s.logged("textDocument/didChange");
  // The three edits belong to one tick and so travel in one notification. Its version is 2, the
  // next after the opening of the document.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_NE(changes[0].find("\"version\":2"), std::string::npos) << changes[0];
  EXPECT_NE(
      changes[0].find(R"({"range":{"start":{"line":0,"character":3},"end":{"line":0,"character":3}},"text":"abc"})"),
      std::string::npos)
      << changes[0];
  // Enough edits in one tick to go past the point where listing them one by one gives way to
  // sending the text once.
  for (int i = 0; i < 1001; ++i) s.doc.replace({0, 0}, {0, 0}, "z");
  s.sync_now();
  ASSERT_TRUE(s.wait_echo());
  changes = s.logged("textDocument/didChange");
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1].find("\"range\""), std::string::npos) << "1001 edits go as one whole text";
}

TEST(LspEcho, ALargeWholeTextIsBuiltAsideAndKeepsItsPlace) {
  test_support::Temp_Dir tmp("lsp_aside");
  Session s("incremental", tmp.str(), tmp / "big.odin");
  s.doc.set_text("x");
  s.sync_now();
  ASSERT_TRUE(s.wait_echo());
  std::string big;
  while (big.size() < 3 * kBuiltAsideBytes) big += "speed := 10.0 // \xC3\xA9t\xC3\xA9 \"q\" \xF0\x9F\x98\x80\n";
  s.doc.set_text(big);
  // Asks for the whole text explicitly, so the test does not hang on how set_text records its
  // change.
  s.sync.full_resync = true;
  s.sync_now();
  // Must be checked before anything is pumped, while the message is still waiting for its worker.
  EXPECT_FALSE(s.server.client.out_later.empty()) << "the whole text's JSON is built on a worker";
  // Typed right after: it must reach the server after the whole text.
  s.doc.replace({0, 0}, {0, 0}, "typed ");
  // This small change is ready long before the big text could be. If it overtook it, the server
  // would insert the word into the old "x" and then lose it to the whole text, and the echo would
  // not match.
  s.sync_now();
  ASSERT_TRUE(s.wait_echo());
  EXPECT_TRUE(s.server.client.out_later.empty());
  auto changes = s.logged("textDocument/didChange");
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].find("\"range\""), std::string::npos) << "first the whole text";
  EXPECT_NE(changes[1].find("\"text\":\"typed \""), std::string::npos) << "then the typed word";
}

TEST(LspEcho, SaveAsClosesTheOldDocumentAndSavesTheNewOne) {
  test_support::Temp_Dir tmp("lsp_saveas");
  Session s("incremental", tmp.str(), tmp / "old.odin");
  s.doc.set_text("one");
  s.sync_now();
  ASSERT_TRUE(s.wait_echo());
  std::string old_uri = s.sync.uri;
  // Left unsynced on purpose: the server still has "one" when the document is saved under its new
  // name.
  s.doc.replace({0, 3}, {0, 3}, " two");
  test_support::write_file(tmp / "new.odin", s.doc.text());
  Doc_Sync_SavedAs(s.sync, s.server.client, true, tmp / "new.odin", s.source());
  // The source passed above still held this edit in its log. The new document has been given the
  // full text, so a later tick must not send the edit again.
  s.doc.changes.clear();
  ASSERT_TRUE(s.wait_echo());
  auto saves = s.logged("textDocument/didSave");
  ASSERT_EQ(saves.size(), 1u);
  // One didSave in total, and it names the new URI. Saving the old one would tell the server that
  // the old file now holds " two" as well.
  EXPECT_EQ(saves[0].find(old_uri), std::string::npos) << "the old document is never saved with the new text";
  EXPECT_NE(saves[0].find(s.sync.uri), std::string::npos);
  ASSERT_EQ(s.logged("textDocument/didClose").size(), 1u);
  EXPECT_NE(s.logged("textDocument/didClose")[0].find(old_uri), std::string::npos);
}

TEST(LspEcho, MisbehavingServers) {
  test_support::Temp_Dir tmp("lsp_bad");
  {
    SCOPED_TRACE("a request from the server is answered MethodNotFound");
    Session s("ask", tmp.str(), tmp / "a.odin");
    // In this mode the server sends a request of its own and then publishes the client's answer as
    // a diagnostic under the made-up path "/answer", which is how the test gets to see it.
    ASSERT_TRUE(
        lsp_test::pump_until(s.server.client, [&] { return s.server.client.diagnostics.count("/answer") > 0; }));
    // The id is a string and must come back as one, since the asker matches answers by id. -32601
    // is the JSON-RPC code for a method that is not known.
    EXPECT_NE(s.server.client.diagnostics["/answer"][0].message.find(R"("id":"cfg-1","error":{"code":-32601)"),
              std::string::npos);
  }
  {
    SCOPED_TRACE("a Content-Length over the limit marks the server dead");
    // A bare client, since Session waits for a finished handshake. It has to be destroyed by hand
    // at the end of the block.
    Client c = client_init();
    ASSERT_TRUE(client_start(c, {lsp_test::fake_server(), "huge"}, tmp.str()));
    client_initialize(c, "file:///");
    EXPECT_TRUE(lsp_test::pump_until(c, [&] { return c.dead; }));
    EXPECT_NE(c.dead_reason.find("size limit"), std::string::npos) << c.dead_reason;
    EXPECT_FALSE(c.running) << "the process was killed";
    client_destroy(c);
  }
  {
    SCOPED_TRACE("a flooding server gets at most the byte budget per poll");
    Client c = client_init();
    ASSERT_TRUE(client_start(c, {lsp_test::fake_server(), "flood"}, tmp.str()));
    client_initialize(c, "file:///");
    // The number of bytes taken is compared for each poll on its own, so one greedy poll cannot
    // hide behind several small ones. The 64 KiB on top leave room for the last read to go past
    // the budget.
    for (int i = 0; i < 50; ++i) {
      uint64_t before = c.bytes_read;
      client_poll(c, Lsp_NowNanos());
      EXPECT_LE(c.bytes_read - before, kReadBudgetPerPoll + (64 << 10));
    }
    EXPECT_FALSE(c.dead);
    client_destroy(c);
  }
  {
    SCOPED_TRACE("a server that stops reading: writes never block, the stalled queue marks it dead");
    Client c = client_init();
    ASSERT_TRUE(client_start(c, {lsp_test::fake_server(), "stall"}, tmp.str()));
    client_initialize(c, "file:///");
    ASSERT_TRUE(lsp_test::pump_until(c, [&] { return c.initialized; }));
    std::string big(1 << 20, 'a');
    int64_t t0 = Lsp_NowNanos();
    // 8 messages of 1 MiB each are far more than a pipe holds, so most of it cannot be written
    // while the server does not read.
    for (int i = 0; i < 8 && !c.dead; ++i) client_did_change_full(c, "file:///a.odin", i + 2, big);
    EXPECT_LT(Lsp_NowNanos() - t0, int64_t(1000) * 1000 * 1000) << "sending 8 MiB to a stuck server returns at once";
    EXPECT_GT(client_queued_bytes(c), 0u) << "the rest waits in the queue";
    // The first poll uses the real time and must find nothing wrong yet; the second is given a
    // time beyond the stall limit, so the test need not sit through it.
    client_poll(c, Lsp_NowNanos());
    EXPECT_FALSE(c.dead);
    client_poll(c, Lsp_NowNanos() + kStallNanos + 1000);
    EXPECT_TRUE(c.dead);
    EXPECT_NE(c.dead_reason.find("stopped reading"), std::string::npos) << c.dead_reason;
    client_destroy(c);
  }
  {
    SCOPED_TRACE("a queue over its limit marks the server dead at once");
    Client c = client_init();
    ASSERT_TRUE(client_start(c, {lsp_test::fake_server(), "stall"}, tmp.str()));
    client_initialize(c, "file:///");
    ASSERT_TRUE(lsp_test::pump_until(c, [&] { return c.initialized; }));
    std::string big(8 << 20, 'a');
    // Up to 80 MiB in total. There is no poll in the loop, so the limit has to be noticed while
    // sending, and the loop ends at the message that crosses it.
    for (int i = 0; i < 10 && !c.dead; ++i) client_did_change_full(c, "file:///a.odin", i + 2, big);
    EXPECT_TRUE(c.dead);
    EXPECT_NE(c.dead_reason.find("over its limit"), std::string::npos) << c.dead_reason;
    client_destroy(c);
  }
}

TEST(LspEcho, OutsideEditsOfScriptsAreReportedOnce) {
  test_support::Temp_Dir tmp("lsp_watch");
  std::string scripts = tmp / "scripts";
  std::filesystem::create_directories(scripts);
  test_support::write_file(scripts + "/a.odin", "package a\n");
  test_support::write_file(scripts + "/open.odin", "package a\n");
  Session s("incremental", tmp.str(), scripts + "/open.odin");
  Script_Watch w;
  // The scans take their time as an argument, in nanoseconds, so the test moves the clock itself
  // and does not sleep.
  int64_t t = 1;
  const int64_t sec = int64_t(1000) * 1000 * 1000;
  EXPECT_TRUE(Script_Watch_Scan(w, s.server.client, scripts, {scripts + "/open.odin"}, t).empty())
      << "the first scan only records";
  // Sets the modification time to a fixed moment in 1970 and the access time to now. An ordinary
  // write could fall on the same timestamp as the first scan; this one surely differs, and it is
  // older, so the watch has to look for a difference and not for a newer time.
  auto touch = [](const std::string& p) {
    timespec ts[2] = {{0, UTIME_NOW}, {12345, 0}};
    ::utimensat(AT_FDCWD, p.c_str(), ts, 0);
  };
  touch(scripts + "/a.odin");
  touch(scripts + "/open.odin");
  EXPECT_TRUE(Script_Watch_Scan(w, s.server.client, scripts, {scripts + "/open.odin"}, t + sec / 2).empty())
      << "not before a second";
  // The early scan must not have used up the change: a full second after the first scan it is
  // still found. The kind 2 below is the protocol's number for a changed file.
  auto ev = Script_Watch_Scan(w, s.server.client, scripts, {scripts + "/open.odin"}, t + sec);
  ASSERT_EQ(ev.size(), 1u) << "an open script is not reported";
  EXPECT_EQ(ev[0].kind, 2);
  // Three things happen to the folder but two events come out, because notes.txt is not a script.
  // In the protocol 1 means created and 3 deleted.
  test_support::write_file(scripts + "/new.odin", "");
  std::filesystem::remove(scripts + "/a.odin");
  test_support::write_file(scripts + "/notes.txt", "");
  ev = Script_Watch_Scan(w, s.server.client, scripts, {scripts + "/open.odin"}, t + 2 * sec);
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].kind, 1) << "created first";
  EXPECT_EQ(ev[1].kind, 3) << "then deleted";
  // Each scan that found something sent one notification, so the second carries both events. The
  // server writes its log in its own time, hence the wait.
  ASSERT_TRUE(
      lsp_test::pump_until(s.server.client, [&] { return s.logged("workspace/didChangeWatchedFiles").size() == 2; }));
  EXPECT_NE(s.logged("workspace/didChangeWatchedFiles")[0].find("a.odin\",\"type\":2"), std::string::npos);
}

TEST(LspUris, AgreeWithVscodeUri) {
  std::string modules = test_support::source_path("third_party/lsp-uri");
  AMBERVANE_NEED_ORACLE(test_support::on_path("node") && std::filesystem::exists(modules + "/node_modules"),
                        "node with vscode-uri");
  // Characters that have a meaning in a URI or need escaping: blanks, #, ?, % and +, besides
  // letters and an emoji outside ASCII. The last path needs no escapes.
  const std::vector<std::string> paths = {"/home/a b/\xC3\xA4.odin", "/tmp/x y/z#1?.odin",
                                          "/p/\xF0\x9F\x98\x80 q/r.cpp", "/a%b/c+d.odin", "/plain/file.odin"};
  // The input is a JSON list of pairs, each a path and the URI made from it here.
  std::string in = "[";
  for (size_t i = 0; i < paths.size(); ++i) {
    if (i) in += ",";
    in += "[";
    Json_AppendString(in, paths[i]);
    in += ",";
    Json_AppendString(in, file_uri(paths[i]));
    in += "]";
  }
  in += "]";
  std::string out;
  // The answer is again a list of pairs in the same order: the URI that vscode-uri makes of the
  // path, then the path it reads out of our URI.
  ASSERT_EQ(
      test_support::run_program({"node", test_support::source_path("tests/code_editor_lsp/uri_oracle.js"), modules},
                                &out, {.input = in}),
      0);
  ambervane::Json5Doc doc;
  Json root = Json_Parse(out, doc);
  ASSERT_TRUE(root.is_array()) << out;
  size_t i = 0;
  for (Json pair = root.first(); pair.valid(); pair = root.next(pair), ++i) {
    std::string theirs(pair.first().str());
    std::string back(root.next(pair.first()).str());
    // The two URIs are not compared as text, since they may escape different characters and still
    // mean the same file. What counts is that each side reads the other's URI back as the path.
    EXPECT_EQ(back, paths[i]) << "vscode-uri reads our URI back as the path";
    EXPECT_EQ(uri_to_path(theirs), paths[i]) << "we read vscode-uri's URI " << theirs << " back as the path";
  }
}

}  // namespace
