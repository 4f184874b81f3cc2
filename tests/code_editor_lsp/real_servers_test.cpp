// The client against real language servers from Debian: clangd (C++:
// diagnostics appearing and going with an edit, completion, signature help
// with overloads, hover, definition into another file, references, a fix
// applied that makes the file compile), pylsp (its own sync form,
// completion, hover) and efm-langserver reporting diagnostics for .odin
// files. The server path setting points at each.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "code_editor/lsp/doc_sync.h"
#include "code_editor/lsp/messages.h"
#include "code_editor/lsp/supervisor.h"
#include "code_editor/lsp/text_doc.h"
#include "lsp_test_util.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace code_editor::lsp;

namespace {

// Bundles a server, an editor document and the sync state between them, so a test can play the
// editor by hand. Nothing runs in the background on the editor's side: text reaches the server and
// answers become visible through `tick`, so tests edit `doc`, then wait with `until`.
struct Live {
  Lsp_Server s;
  Text_Doc doc;
  Doc_Sync sync;

  // A failed ASSERT returns from the test at once; stopping the server here covers those early
  // exits too.
  ~Live() { Lsp_Stop(s); }
  Doc_Source source() {
    // The text is a callback holding `this`, built when it is called, so the result must not
    // outlive this object.
    return {.version = doc.version, .changes = doc.changes, .overflowed = doc.overflowed, .text = [this] {
              return doc.text();
            }};
  }
  // One editor tick.
  void tick() {
    // The edits are handed to the sync first and cleared afterwards, or the next tick would hand
    // the same ones over again. `source()` is built after the clearing, so the update sees an
    // empty change list and takes what to send from `sync`.
    Lsp_Tick(s, Lsp_NowNanos());
    Doc_Sync_Consume(sync, s.lsp_enabled, doc.changes, doc.overflowed);
    doc.changes.clear();
    doc.overflowed = false;
    Doc_Sync_Update(sync, s.client, s.lsp_enabled, source());
  }
  // `done` is evaluated again as ticks go by, so callers capture by reference. The default limit
  // is 30 seconds because real servers can be slow to start.
  bool until(const std::function<bool()>& done, int ms = 30000) {
    return lsp_test::step_until([this] { tick(); }, done, ms, 3);
  }
  // Only loads the text and names the path to the sync. A test that needs the server to have the
  // document waits for `sync.doc_open` afterwards.
  void open(const std::string& path) {
    doc.set_text(test_support::read_file(path));
    Doc_Sync_Load(sync, s.client, path);
  }
  // Empty both before the first report and after a clean one, so waiting for an empty list proves
  // something only once it has been non-empty.
  const std::vector<Diagnostic>& diags() { return s.client.diagnostics[sync.doc_key]; }
  // UTF-16 position of the first occurrence of `what` plus an offset in it.
  Position at(std::string_view what, int offset = 0) {
    // Searches line by line, so `what` can't span a line break. The hit and `offset` are counted
    // in bytes, and their sum is converted to UTF-16 units.
    for (size_t l = 0; l < doc.lines.size(); ++l) {
      size_t c = doc.lines[l].find(what);
      if (c != std::string::npos) return {int(l), Utf16_Column(doc.lines[l], int(c) + offset)};
    }
    // ADD_FAILURE marks the test failed without leaving it, so the caller goes on with position
    // 0,0.
    ADD_FAILURE() << "no " << what;
    return {};
  }
};

const char* kHeader = "#pragma once\nint twice(int v);\n";
const char* kMain =
    "#include \"other.h\"\n"
    "struct Point { int x; int y; };\n"
    "int add(int a, int b) { return a + b; }\n"
    "int add(int a, int b, int c) { return a + b + c; }\n"
    "int main() {\n"
    "  Point p{1, 2};\n"
    "  int r = add(p.x, p.y)\n"
    "  return twice(r) + add(1, 2, 3);\n"
    "}\n";

// The steps share one document and depend on their order: the error is fixed, brought back and
// fixed again, and the later requests run on text that compiles.
TEST(LspRealServers, Clangd) {
  std::string clangd = Code_FindOLS("clangd");
  AMBERVANE_NEED_ORACLE(!clangd.empty(), "clangd");
  test_support::Temp_Dir tmp("lsp_clangd");
  std::string folder = tmp / "scripts with space \xC3\xA4";
  std::filesystem::create_directories(folder);
  test_support::write_file(folder + "/other.h", kHeader);
  test_support::write_file(folder + "/main.cpp", kMain);
  // clangd reads its compile flags from this file when there is no compilation database.
  test_support::write_file(folder + "/compile_flags.txt", "-std=c++17\n");
  Live L;
  std::string log;
  ASSERT_TRUE(Lsp_Attach(L.s, clangd, folder, &log)) << log;
  L.open(folder + "/main.cpp");
  ASSERT_TRUE(L.until([&] { return L.sync.doc_open; }));
  EXPECT_EQ(L.s.client.sync_kind, 2) << "clangd syncs incrementally";
  EXPECT_EQ(lsp_supervisor_status(L.s), Lsp_Status::Running);

  // The missing ';' after add(...) is an error; clangd's URI comes back to
  // our document key (a folder with a space and a non-ASCII name).
  ASSERT_TRUE(L.until([&] { return !L.diags().empty(); })) << "no diagnostics for " << L.sync.doc_key;
  const Diagnostic& d = L.diags()[0];
  // Severity 1 is an error in the protocol.
  EXPECT_EQ(d.severity, 1);
  EXPECT_TRUE(d.range.start.line == 6 || d.range.start.line == 7) << d.message;

  // The fix: request code actions over the error with its diagnostic.
  client_request_code_action(L.s.client, L.sync.uri, d.range, L.diags());
  // Each answer changes its count, even an empty answer. The count is read before the next tick,
  // the wait ends once it differs, and the contents are checked separately.
  int seq = L.s.client.code_actions_seq;
  ASSERT_TRUE(L.until([&] { return L.s.client.code_actions_seq != seq; }));
  ASSERT_FALSE(L.s.client.code_actions.empty()) << "clangd offers a fix";
  Code_Action fix = L.s.client.code_actions[0];
  ASSERT_FALSE(fix.edits.empty());
  // A fix may edit other files as well; the loop below applies its edits to this document, so the
  // key has to match.
  EXPECT_EQ(fix.edits[0].key, L.sync.doc_key);
  // All positions refer to the text before the fix. Going from the last edit to the first keeps
  // the earlier positions valid, as long as the list is in document order.
  for (auto e = fix.edits.rbegin(); e != fix.edits.rend(); ++e) {
    const std::string& line = L.doc.lines[size_t(e->range.start.line)];
    // The server counts columns in UTF-16 units while `replace` takes bytes, so each end is
    // converted against its own line.
    Byte_Pos a{e->range.start.line, Byte_Column(line, e->range.start.character)};
    const std::string& line2 = L.doc.lines[size_t(e->range.end.line)];
    Byte_Pos b{e->range.end.line, Byte_Column(line2, e->range.end.character)};
    L.doc.replace(a, b, e->new_text);
  }
  ASSERT_TRUE(L.until([&] { return L.diags().empty(); })) << "the squiggle goes once the ';' is there";
  // The file is written before the server is told of the save, and g++ below reads it from disk.
  test_support::write_file(folder + "/main.cpp", L.doc.text());
  Doc_Sync_Saved(L.sync, L.s.client, L.s.lsp_enabled, L.source());
  std::string out;
  if (test_support::have_oracle(test_support::on_path("g++"), "g++")) {
    EXPECT_EQ(test_support::run_tool({"g++", "-fsyntax-only", folder + "/main.cpp"}, out, true), 0) << out;
  }

  // Removing the ';' again brings the error back.
  Position semi = L.at("add(p.x, p.y);", 13);
  // `semi` is in UTF-16 units but is used as a byte column; the two agree because this line is
  // plain ASCII. Offset 13 in `add(p.x, p.y);` is the ';'.
  L.doc.replace({semi.line, semi.character}, {semi.line, semi.character + 1}, "");
  ASSERT_TRUE(L.until([&] { return !L.diags().empty(); }));

  // Completion after "p." lists the members.
  L.doc.replace({semi.line, semi.character}, {semi.line, semi.character}, ";");
  ASSERT_TRUE(L.until([&] { return L.diags().empty(); }));
  Position px = L.at("add(p.x", 6);
  L.tick();
  client_request_completion(L.s.client, L.sync.uri, px.line, px.character);
  seq = L.s.client.completion_seq;
  ASSERT_TRUE(L.until([&] { return L.s.client.completion_seq != seq; }));
  std::vector<std::string> labels;
  for (const auto& it : L.s.client.completion_items) labels.push_back(it.label);
  EXPECT_NE(std::find_if(labels.begin(), labels.end(), [](auto& l) { return l.find('y') != std::string::npos; }),
            labels.end());

  // Signature help inside add( shows both overloads.
  Position inside = L.at("add(1, 2, 3)", 4);
  client_request_signature_help(L.s.client, L.sync.uri, inside.line, inside.character);
  seq = L.s.client.signature_seq;
  ASSERT_TRUE(L.until([&] { return L.s.client.signature_seq != seq; }));
  EXPECT_EQ(L.s.client.signatures.size(), 2u);

  // Hover over twice, definition into other.h, references of add.
  Position tw = L.at("twice(r)", 1);
  client_request_hover(L.s.client, L.sync.uri, tw.line, tw.character);
  seq = L.s.client.hover_seq;
  ASSERT_TRUE(L.until([&] { return L.s.client.hover_seq != seq; }));
  EXPECT_NE(L.s.client.hover_text.find("twice"), std::string::npos) << L.s.client.hover_text;
  client_request_definition(L.s.client, L.sync.uri, tw.line, tw.character);
  // Definition and references share this count and the `locations` list, so it is read anew for
  // each request.
  seq = L.s.client.locations_seq;
  ASSERT_TRUE(L.until([&] { return L.s.client.locations_seq != seq; }));
  ASSERT_FALSE(L.s.client.locations.empty());
  EXPECT_EQ(L.s.client.locations[0].key, resolve_path(folder + "/other.h"));
  // `Point p` matches the use in `main`, not `struct Point {`, so the declaration has to be found
  // from the use.
  Position pt = L.at("Point p", 1);
  client_request_references(L.s.client, L.sync.uri, pt.line, pt.character);
  seq = L.s.client.locations_seq;
  ASSERT_TRUE(L.until([&] { return L.s.client.locations_seq != seq; }));
  EXPECT_EQ(L.s.client.locations.size(), 2u) << "the declaration and the use";
  EXPECT_EQ(L.s.client.locations_kind, RequestKind::References);
}

TEST(LspRealServers, Pylsp) {
  std::string pylsp = Code_FindOLS("pylsp");
  AMBERVANE_NEED_ORACLE(!pylsp.empty(), "pylsp (python3-pylsp)");
  test_support::Temp_Dir tmp("lsp_pylsp");
  test_support::write_file(tmp / "m.py", "import os\n\n\ndef twice(v):\n    return v * 2\n\n\ntwice(1)\nos.pa\n");
  Live L;
  ASSERT_TRUE(Lsp_Attach(L.s, pylsp, tmp.str(), nullptr));
  L.open(tmp / "m.py");
  ASSERT_TRUE(L.until([&] { return L.sync.doc_open; }));
  EXPECT_EQ(L.s.client.sync_kind, 2) << "pylsp announces incremental sync in its own form";
  L.doc.replace({8, 5}, {8, 5}, "t");  // os.pat
  // Sends the inserted letter before the completion request, so that column 6 exists in the
  // server's copy when it is asked.
  L.tick();
  client_request_completion(L.s.client, L.sync.uri, 8, 6);
  int seq = L.s.client.completion_seq;
  ASSERT_TRUE(L.until([&] { return L.s.client.completion_seq != seq; }));
  bool path = false;
  for (const auto& it : L.s.client.completion_items) path = path || it.label.find("path") == 0;
  EXPECT_TRUE(path) << "completion after the incremental edit sees os.pat";
  client_request_hover(L.s.client, L.sync.uri, 7, 1);
  seq = L.s.client.hover_seq;
  ASSERT_TRUE(L.until([&] { return L.s.client.hover_seq != seq; }));
  EXPECT_NE(L.s.client.hover_text.find("twice"), std::string::npos) << L.s.client.hover_text;
  client_request_definition(L.s.client, L.sync.uri, 7, 1);
  seq = L.s.client.locations_seq;
  ASSERT_TRUE(L.until([&] { return L.s.client.locations_seq != seq; }));
  ASSERT_EQ(L.s.client.locations.size(), 1u);
  EXPECT_EQ(L.s.client.locations[0].range.start.line, 3);
}

TEST(LspRealServers, EfmDiagnosticsForOdin) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("efm-langserver"), "efm-langserver");
  test_support::Temp_Dir tmp("lsp_efm");
  test_support::write_file(tmp / "efm.yaml",
                           "version: 2\n"
                           "lint-debounce: 0\n"
                           "languages:\n"
                           "  odin:\n"
                           "    - lint-command: \"awk '/bad/ {print FILENAME \\\":\\\" NR \\\":1: bad word\\\"}' "
                           "${INPUT}\"\n"
                           "      lint-stdin: false\n"
                           "      lint-ignore-exit-code: true\n"
                           "      lint-formats:\n"
                           "        - \"%f:%l:%c: %m\"\n"
                           "      lint-after-open: true\n"
                           "      lint-on-save: true\n");
  test_support::write_file(tmp / "a.odin", "package main\n\nx := bad\n");
  Live L;
  // efm needs its `-c` argument, so the client is started by hand instead of through `Lsp_Attach`.
  // The enabled flag and the initialize request must then be supplied here as well.
  L.s.client = client_init();
  ASSERT_TRUE(client_start(L.s.client, {"efm-langserver", "-c", tmp / "efm.yaml"}, tmp.str()));
  L.s.lsp_enabled = true;
  client_initialize(L.s.client, file_uri(resolve_path(tmp.str())));
  L.open(tmp / "a.odin");
  // The language is known right after loading, before any tick, and it selects the `odin` section
  // of the configuration.
  EXPECT_EQ(L.sync.language_id, "odin");
  ASSERT_TRUE(L.until([&] { return !L.diags().empty(); }));
  EXPECT_EQ(L.diags()[0].range.start.line, 2);
  EXPECT_NE(L.diags()[0].message.find("bad word"), std::string::npos);
}

}  // namespace
