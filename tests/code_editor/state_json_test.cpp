// The editor's state snapshot: cursors and selections, the members that stay
// empty while their part is closed, and the language features' records
// (completion, snippet, signature help, diagnostics and their counts, the
// problems list, the diagnostic tooltip, hover, code actions) as a scripted
// server's answers fill them. The test plays the server: it reads nothing
// back, answers each request the editor made with the id the client
// recorded, and ticks the editor as a frame would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "code_editor/editor_language.h"
#include "code_editor/keymap.h"
#include "code_editor/lsp/client.h"
#include "code_editor/state_json.h"

namespace code_editor {
namespace {

// Builds an editor whose result doesn't depend on the host: the keymap is set again for
// Platform::Other after editor_init, so a chord means the same on each machine. The view is fixed
// at 30 rows by 100 columns. The text goes in last, once the editor is set up.
Editor makeEditor(std::string_view text) {
  Editor e;
  editor_init(e);
  e.keymap_platform = Platform::Other;
  e.keymap = keymap_default(Platform::Other);
  e.visible_rows = 30;
  e.visible_cols = 100;
  buffer_set_text(e.buffer, text);
  return e;
}

// Takes a new snapshot on each call, so a value is as current as the call and needs no refresh
// after a change. Path parts are joined by dots, and a number picks an array entry, as in
// "selections.0". Strings come back without quotes, arrays as their JSON text. A path that isn't
// there gives a "<no ...>" marker rather than an empty string, so a check for an empty value still
// fails when the member is gone.
std::string get(Editor& e, std::string_view path) {
  std::string v;
  if (!state_json_value(editor_state_json(e), path, &v)) return "<no " + std::string(path) + ">";
  return v;
}

// For values compared by size, such as a rectangle's parts, rather than by exact text. On the
// marker that get() returns for a missing path, std::stof throws std::invalid_argument, so the
// test fails there.
float num(Editor& e, std::string_view path) { return std::stof(get(e, path)); }

// Writes the cursor record directly, without going through an editor action, so states that typing
// may not produce can be set up, such as a selection flag over an empty range. The list grows to
// hold index k and is never cut; positions aren't checked against the text, so the caller keeps
// them inside it.
void setCursor(Editor& e, size_t k, Pos anchor, Pos caret, bool has_selection) {
  if (e.buffer.cursors.size() <= k) e.buffer.cursors.resize(k + 1);
  e.buffer.cursors[k].anchor = anchor;
  e.buffer.cursors[k].caret = caret;
  e.buffer.cursors[k].has_selection = has_selection;
}

// An entry of "selections" is anchor line, anchor column, caret line, caret column, all counted
// from zero. The direction of a selection shows only there: the selected text reads forwards
// whichever end the caret is on.
TEST(CodeStateJson, CursorsAndSelections) {
  struct Case {
    const char* what;
    Pos anchor, caret;
    bool has_selection;
    const char* selection;
    const char* selected_text;
    const char* first_entry;
  };
  // Columns are those of "abcdef" and the lines after it: {0, 2} to {0, 4} covers "cd", and {0, 4}
  // to {1, 2} takes "ef", the line feed and "gh". In the last case the anchor {0, 1} is left over
  // from nothing selected, so the entry must show the caret {0, 5} twice.
  const Case cases[] = {
      {"a forward selection", {0, 2}, {0, 4}, true, "true", "cd", "[0, 2, 0, 4]"},
      {"the same made backwards", {0, 4}, {0, 2}, true, "true", "cd", "[0, 4, 0, 2]"},
      {"a selection flag over an empty range", {0, 3}, {0, 3}, true, "false", "", "[0, 3, 0, 3]"},
      {"over two lines", {0, 4}, {1, 2}, true, "true", "ef\ngh", "[0, 4, 1, 2]"},
      {"no selection: the entry starts at the caret", {0, 1}, {0, 5}, false, "false", "", "[0, 5, 0, 5]"},
  };
  for (const Case& k : cases) {
    Editor e = makeEditor("abcdef\nghij\nkl\nmnop\n");
    setCursor(e, 0, k.anchor, k.caret, k.has_selection);
    // A second cursor on "mnop", the same in each case, shows that "cursor" and "selected_text"
    // speak for the first cursor while "cursors" counts both.
    setCursor(e, 1, {3, 1}, {3, 1}, false);
    EXPECT_EQ(get(e, "cursor"), "[" + std::to_string(k.caret.line) + ", " + std::to_string(k.caret.col) + "]")
        << k.what;
    EXPECT_EQ(get(e, "cursors"), "2") << k.what;
    EXPECT_EQ(get(e, "selection"), k.selection) << k.what;
    EXPECT_EQ(get(e, "selected_text"), k.selected_text) << k.what;
    EXPECT_EQ(get(e, "selections.0"), k.first_entry) << k.what;
    EXPECT_EQ(get(e, "selections.1"), "[3, 1, 3, 1]") << k.what << ": the second cursor";
  }
}

TEST(CodeStateJson, ClosedPartsAndNoServer) {
  Editor e = makeEditor("x := 1\n");
  // Diagnostics the client still holds count for nothing while the server
  // is off.
  e.lsp.server.client.diagnostics["/p/other.odin"] = {{{{0, 0}, {0, 1}}, 1, "stale", "", false, false}};
  // Each row is one path with the value it must have while nothing is open and no server runs. The
  // members must exist even then: get() would return its marker for a missing one, which equals
  // none of these values.
  struct Case {
    const char* what;
    const char* path;
    const char* value;
  };
  const Case cases[] = {
      {"server off", "lsp.enabled", "false"},
      {"status off", "lsp.status", "off"},
      {"nothing pending", "lsp.pending_requests", "0"},
      {"no diagnostics held", "lsp.diagnostics", "0"},
      {"completion not incomplete", "completion.incomplete", "false"},
      {"completion closed", "completion.visible", "false"},
      {"no completion items", "completion.items", "[]"},
      {"no signature", "signature.visible", "false"},
      {"no diagnostics", "diagnostics", "[]"},
      {"no errors counted", "diagnostic_counts.errors", "0"},
      {"no problems without a server", "problems.count", "0"},
      {"problems closed", "problems.open", "false"},
      {"no tooltip", "tooltip.visible", "false"},
      {"tooltip source empty", "tooltip.source", ""},
      {"no code actions", "code_actions.titles", "[]"},
      {"no snippet", "snippet.active", "false"},
      {"no hover", "hover.visible", "false"},
      {"keymap editor closed: empty filter", "keymap_editor.filter", ""},
      {"keymap editor closed: no rows", "keymap_editor.rows", "0"},
      {"keymap editor closed: no items", "keymap_editor.items", "[]"},
      {"utilities closed: no actions", "utilities.actions", "[]"},
      {"theme editor always filled", "theme_editor.base", "Ayu Dark"},
  };
  for (const Case& k : cases) EXPECT_EQ(get(e, k.path), k.value) << k.what;
  // Setting the window is enough to fill the list, with no frame in between, because the snapshot
  // is built from the editor's state at the time of the call. Index 1 is the second action.
  e.window = Editor_Window::Utilities;
  EXPECT_EQ(get(e, "utilities.actions.1"), "Language Server: Start") << "the server can be started";
}

// The editor's server is this test: requests go into a pipe nobody reads
// back, answers are fed to the client as framed messages.
struct Scripted {
  Editor e;
  // The test's end of the pipe. It stays -1 until the constructor has made the pipe, and the
  // destructor closes it.
  int read_end = -1;
  // Leaves the editor as if a server had started and finished its handshake: a pipe stands in for
  // the server's input, the client's flags are set by hand, and the document has a path and is
  // loaded into the language part. The first tick runs here, so a test begins with that frame's
  // output already drained.
  explicit Scripted(std::string_view text) : e(makeEditor(text)) {
    int p[2];
    // O_NONBLOCK holds for both ends. The drain loop in tick() relies on it: reading an empty pipe
    // returns -1 at once, where a blocking read would hang the test, since the write end is still
    // open.
    EXPECT_EQ(::pipe2(p, O_CLOEXEC | O_NONBLOCK), 0);
    read_end = p[0];
    lsp::Client& c = e.lsp.server.client;
    // The write end goes to the client, which sends its requests there; only the read end stays
    // with the test.
    c.stdin_fd = p[1];
    c.running = true;
    c.initialized = true;
    e.lsp.server.lsp_enabled = true;
    // The path has to be set before the load, which is given it. The file need not exist on disk,
    // as the text is already in the buffer.
    e.buffer.path = "/p/scripts/main.odin";
    lsp::Editor_Lsp_Load(e.lsp, e.buffer.path);
    tick();
  }
  // The client is torn down while the pipe still has a reader. Writing to a pipe whose read end is
  // closed raises SIGPIPE, which by default ends the process, so the read end is closed last.
  ~Scripted() {
    lsp::client_destroy(e.lsp.server.client);
    ::close(read_end);
  }
  // A frame's tick; what the editor wrote to the server is dropped.
  void tick() {
    editor_language_tick(e);
    char buf[65536];
    // Reads until the pipe is empty, when read() gives -1. Draining on each tick keeps requests
    // from piling up until the pipe is full and later writes fail.
    while (::read(read_end, buf, sizeof buf) > 0) {}
  }
  // Puts the body into the protocol's framing and hands it to the client as bytes from the server.
  // The tick that follows lets the editor act on the message, so a test can look at the state
  // straight after the call.
  void feed(const std::string& body) {
    lsp::client_feed_bytes(e.lsp.server.client, lsp::frame_message(body));
    tick();
  }
  // The result is pasted in as raw JSON, so it must be a valid value already. The id must be the
  // one the client recorded for the request, so it is read after the step that made the request,
  // not before.
  void answer(int64_t id, const std::string& result) {
    feed(R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"result":)" + result + "}");
  }
  // Diagnostics come as a notification: it has no id and answers no request, so it can be sent at
  // any time. Each publish replaces the whole set held for its URI; an empty array clears that
  // document and leaves the others.
  void publish(const std::string& uri, const std::string& diagnostics) {
    feed(R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":")" + uri +
         R"(","diagnostics":)" + diagnostics + "}}");
  }
  // The text is edited first and the language part told afterwards, so it sees the buffer with the
  // new text and the caret behind it. The whole string is reported as one piece. There is no tick
  // here: a request made by the typing is already pending on return, and tests that need a frame
  // call tick() themselves.
  void type(std::string_view text) {
    editor_type(e, text);
    editor_language_typed(e, text);
  }
  // Hands the chord directly to the language part, without keymap_resolve and editor_run_action. A
  // chord that doesn't parse fails the test, but ASSERT_TRUE leaves only this function, so the
  // test's next lines still run.
  void key(const char* chord) {
    Chord c;
    ASSERT_TRUE(chord_parse(chord, &c)) << chord;
    editor_language_key(e, c);
    tick();
  }
  // The URI the editor itself uses for the document. Diagnostics and edits sent under another URI
  // count as another file's.
  std::string uri() const { return e.lsp.sync.uri; }
};

const char* kSource = "package demo\n\nmain :: proc() {\n\tvalue := 1\n\t\n}\n";

TEST(CodeStateJson, CompletionFromTheServer) {
  Scripted s(kSource);
  s.e.buffer.cursors.assign(1, Cursor{});
  // Typing "fmt." from column 1 leaves the caret at column 5, which is the list's anchor expected
  // below.
  s.e.buffer.cursors[0].caret = s.e.buffer.cursors[0].anchor = {4, 1};
  s.type("fmt.");
  EXPECT_EQ(get(s.e, "completion.waiting"), "true") << "'.' asks the server";
  EXPECT_EQ(get(s.e, "completion.visible"), "false") << "nothing to show before the answer";
  EXPECT_EQ(get(s.e, "lsp.pending_requests"), "1");
  // Only "println" carries documentation, so moving the selection to another item must empty the
  // documentation member.
  s.answer(
      s.e.lsp.server.client.completion_id,
      R"({"isIncomplete":false,"items":[)"
      R"({"label":"println","kind":3,"documentation":{"kind":"markdown","value":"Prints its arguments and a line feed."}},)"
      R"({"label":"printf","kind":3},{"label":"print","kind":3},{"label":"eprintln","kind":3}]})");
  struct Case {
    const char* what;
    const char* path;
    const char* value;
  };
  const Case open[] = {
      {"the answer was taken", "completion.waiting", "false"},
      {"shown", "completion.visible", "true"},
      {"every item matches an empty prefix", "completion.count", "4"},
      {"the server's order", "completion.items", "[\"println\", \"printf\", \"print\", \"eprintln\"]"},
      {"the first selected", "completion.selected_label", "println"},
      {"after the dot", "completion.anchor", "[4, 5]"},
      {"empty prefix", "completion.prefix", ""},
      {"the selected item's documentation", "completion.doc", "Prints its arguments and a line feed."},
      {"a complete list", "completion.incomplete", "false"},
      {"the answer is no longer pending", "lsp.pending_requests", "0"},
  };
  for (const Case& k : open) EXPECT_EQ(get(s.e, k.path), k.value) << k.what;
  EXPECT_GT(num(s.e, "completion.rect.2"), 0) << "the list has a width";

  // No second answer is fed after this: the list was complete, so the editor narrows the items it
  // holds. "eprintln" contains the typed letters but doesn't begin with them.
  s.type("pr");
  s.tick();
  EXPECT_EQ(get(s.e, "completion.prefix"), "pr") << "the typed prefix";
  EXPECT_EQ(get(s.e, "completion.items"), "[\"println\", \"printf\", \"print\"]") << "eprintln is filtered out";
  s.key("down");
  EXPECT_EQ(get(s.e, "completion.selected"), "1");
  EXPECT_EQ(get(s.e, "completion.selected_label"), "printf");
  EXPECT_EQ(get(s.e, "completion.doc"), "") << "printf has no documentation to show";

  // The pointer over the list is in its zone.
  s.e.mouse_pos[0] = num(s.e, "completion.rect.0") + 10;
  // The zone is worked out from mouse_pos when the snapshot is taken, so setting the position is
  // enough and no mouse event is sent.
  s.e.mouse_pos[1] = num(s.e, "completion.rect.1") + 10;
  EXPECT_EQ(get(s.e, "mouse.zone"), "Completion");

  s.key("escape");
  EXPECT_EQ(get(s.e, "completion.active"), "false");
  EXPECT_EQ(get(s.e, "completion.prefix"), "") << "no prefix while closed";
}

TEST(CodeStateJson, IncompleteListAndSnippetSession) {
  Scripted s(kSource);
  s.e.buffer.cursors.assign(1, Cursor{});
  s.e.buffer.cursors[0].caret = s.e.buffer.cursors[0].anchor = {4, 1};
  s.type("fmt.");
  // In the protocol, insertTextFormat 2 marks the text as a snippet: ${1:format} is stop 1 with
  // "format" as its placeholder and $0 is where the caret ends. With ${2:args} that makes three
  // stops.
  s.answer(s.e.lsp.server.client.completion_id,
           R"({"isIncomplete":true,"items":[{"label":"printf","insertTextFormat":2,)"
           R"("insertText":"printf(${1:format}, ${2:args})$0"}]})");
  EXPECT_EQ(get(s.e, "completion.incomplete"), "true") << "the server said its list is incomplete";
  EXPECT_EQ(get(s.e, "snippet.active"), "false");
  s.key("enter");
  struct Case {
    const char* what;
    const char* path;
    const char* value;
  };
  const Case first[] = {
      {"the snippet runs", "snippet.active", "true"},        {"at its first stop", "snippet.stop_index", "1"},
      {"two stops and the final one", "snippet.stops", "3"}, {"the placeholder is selected", "selected_text", "format"},
      {"the list closed", "completion.active", "false"},
  };
  for (const Case& k : first) EXPECT_EQ(get(s.e, k.path), k.value) << k.what;
  s.key("tab");
  EXPECT_EQ(get(s.e, "snippet.stop_index"), "2") << "Tab walks to the second stop";
  EXPECT_EQ(get(s.e, "selected_text"), "args");
  // This Tab goes from stop 2 to $0, behind the closing parenthesis. Nothing was typed over the
  // placeholders, so their words stay in the line.
  s.key("tab");
  EXPECT_EQ(get(s.e, "snippet.active"), "false") << "the final stop ends the run";
  EXPECT_EQ(get(s.e, "snippet.stops"), "0");
  EXPECT_EQ(get(s.e, "current_line"), "\tfmt.printf(format, args)");
}

TEST(CodeStateJson, SignatureHelp) {
  Scripted s(kSource);
  s.e.buffer.cursors.assign(1, Cursor{});
  s.e.buffer.cursors[0].caret = s.e.buffer.cursors[0].anchor = {4, 1};
  // The comma after the first argument puts the caret in the second one. The server's
  // activeParameter counts from zero, so 1 picks "b: int" from the parameters.
  s.type("add(1,");
  EXPECT_EQ(get(s.e, "signature.waiting"), "true");
  EXPECT_EQ(get(s.e, "signature.visible"), "false");
  s.answer(
      s.e.lsp.server.client.signature_id,
      R"({"signatures":[{"label":"add(a: int, b: int) -> int","parameters":[{"label":"a: int"},{"label":"b: int"}]}],)"
      R"("activeSignature":0,"activeParameter":1})");
  EXPECT_EQ(get(s.e, "signature.visible"), "true");
  EXPECT_EQ(get(s.e, "signature.waiting"), "false");
  EXPECT_EQ(get(s.e, "signature.label"), "add(a: int, b: int) -> int");
  EXPECT_EQ(get(s.e, "signature.active_param"), "b: int") << "the second parameter is being typed";
  s.e.mouse_pos[0] = num(s.e, "signature.rect.0") + 10;
  s.e.mouse_pos[1] = num(s.e, "signature.rect.1") + 5;
  EXPECT_EQ(get(s.e, "mouse.zone"), "Signature");
}

TEST(CodeStateJson, DiagnosticsProblemsAndTooltip) {
  Scripted s(kSource);
  s.publish(s.uri(), R"([{"range":{"start":{"line":3,"character":1},"end":{"line":3,"character":6}},"severity":2,)"
                     R"("message":"'value' is declared but not used","source":"ols","tags":[1]},)"
                     R"({"range":{"start":{"line":2,"character":0},"end":{"line":2,"character":4}},"severity":1,)"
                     R"("message":"expected a body","source":"ols"},)"
                     R"({"range":{"start":{"line":0,"character":8},"end":{"line":0,"character":12}},"severity":4,)"
                     R"("message":"old name","tags":[2]}])");
  // One entry for a second document. It appears in the problems list, making 3 + 1 = 4 rows, but
  // not in "diagnostic_counts" or "lsp.diagnostics", which cover the open document: its
  // information entry leaves "infos" at 0.
  s.publish("file:///p/scripts/other.odin",
            R"([{"range":{"start":{"line":6,"character":2},"end":{"line":6,"character":3}},"severity":3,)"
            R"("message":"consider a constant"}])");
  struct Case {
    const char* what;
    const char* path;
    const char* value;
  };
  // Ranges keep the protocol's zero-based numbers, while rows of the problems list are one-based:
  // {3, 1} becomes 4:2. The leading tab counts as a single column.
  const Case listed[] = {
      {"three in this document", "lsp.diagnostics", "3"},
      {"in position order", "diagnostics.0.message", "old name"},
      {"a hint", "diagnostics.0.severity", "hint"},
      {"deprecated from its tag", "diagnostics.0.deprecated", "true"},
      {"the error on line 3", "diagnostics.1.range", "[2, 0, 2, 4]"},
      {"its source", "diagnostics.1.source", "ols"},
      {"a warning", "diagnostics.2.severity", "warning"},
      {"unnecessary from its tag", "diagnostics.2.unnecessary", "true"},
      {"the warning is not deprecated", "diagnostics.2.deprecated", "false"},
      {"one error", "diagnostic_counts.errors", "1"},
      {"one warning", "diagnostic_counts.warnings", "1"},
      {"no information", "diagnostic_counts.infos", "0"},
      {"one hint", "diagnostic_counts.hints", "1"},
      {"every document's problems", "problems.count", "4"},
      {"this document's first", "problems.rows.0", "main.odin:1:9 hint: old name"},
      {"a byte column, one-based", "problems.rows.2", "main.odin:4:2 warning: 'value' is declared but not used"},
      {"then the other file's", "problems.rows.3", "other.odin:7:3 info: consider a constant"},
      {"the panel is closed", "problems.open", "false"},
  };
  for (const Case& k : listed) EXPECT_EQ(get(s.e, k.path), k.value) << k.what;

  editor_language_action(s.e, Action::ToggleProblems);
  EXPECT_EQ(get(s.e, "problems.open"), "true");
  // The panel lies under the text rows.
  s.e.mouse_pos[0] = 40;
  // One and a half line heights below the last text row is the middle of the second line under the
  // text. The row count is read after the panel has been opened, so it fits the layout being
  // tested.
  s.e.mouse_pos[1] = s.e.line_height * float(editor_text_rows(s.e)) + s.e.line_height * 1.5f;
  EXPECT_EQ(get(s.e, "mouse.zone"), "Problems");
  editor_language_action(s.e, Action::ToggleProblems);

  // F8 from the top goes to the first diagnostic and shows the tooltip.
  s.e.buffer.cursors.assign(1, Cursor{});
  // The fresh cursor stands at the start of the text, so the next diagnostic is the hint at {0,
  // 8}, the first by position and not the most severe.
  editor_language_action(s.e, Action::NextDiagnostic);
  s.tick();
  EXPECT_EQ(get(s.e, "cursor"), "[0, 8]");
  EXPECT_EQ(get(s.e, "tooltip.visible"), "true");
  EXPECT_EQ(get(s.e, "tooltip.source"), "keyboard");
  EXPECT_NE(get(s.e, "tooltip.text").find("old name"), std::string::npos) << get(s.e, "tooltip.text");
  EXPECT_GT(num(s.e, "tooltip.rect.2"), 0);
  s.e.mouse_pos[0] = num(s.e, "tooltip.rect.0") + 5;
  s.e.mouse_pos[1] = num(s.e, "tooltip.rect.1") + 5;
  EXPECT_EQ(get(s.e, "mouse.zone"), "Diag_Tooltip");

  // A new publish without the error takes it out of the list and the counts.
  s.publish(s.uri(), "[]");
  EXPECT_EQ(get(s.e, "diagnostics"), "[]");
  EXPECT_EQ(get(s.e, "diagnostic_counts.errors"), "0");
  EXPECT_EQ(get(s.e, "problems.count"), "1") << "the other file's problem stays";
}

TEST(CodeStateJson, HoverAfterTheMouseRests) {
  Scripted s(kSource);
  float x = 0, y = 0;
  ASSERT_TRUE(editor_language_cell_point(s.e, 3, 2, &x, &y));
  editor_language_mouse_move(s.e, x, y);
  // The move above informs only the hover logic; the zone in the snapshot comes from mouse_pos, so
  // both have to be given the same point.
  s.e.mouse_pos[0] = x;
  s.e.mouse_pos[1] = y;
  EXPECT_EQ(get(s.e, "tooltip.hover_armed"), "true");
  EXPECT_EQ(get(s.e, "tooltip.hover_cell"), "[3, 2]");
  EXPECT_EQ(get(s.e, "mouse.zone"), "Text");
  // The rest began 400 ms ago.
  s.e.lsp.mouse.since -= int64_t(400) * 1000 * 1000;
  EXPECT_GE(num(s.e, "tooltip.hover_ms"), 400);
  // The request goes out in this tick, once the rest is long enough. Its id can be read from the
  // client only after that.
  s.tick();
  EXPECT_EQ(get(s.e, "hover.visible"), "false") << "asked, not answered";
  s.answer(s.e.lsp.server.client.hover_id, R"({"contents":{"kind":"plaintext","value":"value: int"}})");
  EXPECT_EQ(get(s.e, "hover.visible"), "true");
  EXPECT_EQ(get(s.e, "hover.text"), "value: int");
  EXPECT_GT(num(s.e, "hover.rect.2"), 0);
  editor_language_mouse_move(s.e, 1, 1);  // into the gutter's first row: elsewhere
  EXPECT_EQ(get(s.e, "hover.visible"), "false");
  EXPECT_EQ(get(s.e, "hover.text"), "") << "no text while hidden";
}

TEST(CodeStateJson, CodeActions) {
  Scripted s(kSource);
  s.e.buffer.cursors.assign(1, Cursor{});
  s.e.buffer.cursors[0].caret = s.e.buffer.cursors[0].anchor = {3, 1};
  editor_language_action(s.e, Action::QuickFix);
  // "active" is true from the request on, "visible" only once there are answers to list.
  EXPECT_EQ(get(s.e, "code_actions.active"), "true");
  EXPECT_EQ(get(s.e, "code_actions.visible"), "false") << "nothing shown while waiting";
  // Edits are keyed by document URI. The first must be exactly the editor's own, or its edits
  // would be skipped like those for the other file.
  std::string own = s.uri(), other = "file:///p/scripts/other.odin";
  s.answer(
      s.e.lsp.server.client.code_action_id,
      R"([{"title":"Remove 'value'","edit":{"changes":{")" + own +
          R"(":[{"range":{"start":{"line":3,"character":0},"end":{"line":3,"character":12}},"newText":"\t_ = 1"}]}}},)"
          R"({"title":"Rename everywhere","isPreferred":true,"edit":{"changes":{")" +
          own +
          R"(":[{"range":{"start":{"line":3,"character":1},"end":{"line":3,"character":6}},"newText":"count"}],")" +
          other +
          R"(":[{"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":5}},"newText":"count"},)"
          R"({"range":{"start":{"line":1,"character":0},"end":{"line":1,"character":5}},"newText":"count"}]}}}])");
  struct Case {
    const char* what;
    const char* path;
    const char* value;
  };
  const Case shown[] = {
      {"shown once answered", "code_actions.visible", "true"},
      {"the preferred one selected", "code_actions.selected", "1"},
      {"every title", "code_actions.titles", "[\"Remove 'value'\", \"Rename everywhere\"]"},
      {"nothing applied yet", "code_actions.last_applied", "0"},
  };
  for (const Case& k : shown) EXPECT_EQ(get(s.e, k.path), k.value) << k.what;
  s.key("enter");
  const Case applied[] = {
      {"the list closed", "code_actions.active", "false"},
      {"one edit in this document", "code_actions.last_applied", "1"},
      {"two in another document left out", "code_actions.last_skipped", "2"},
      {"the edit made", "current_line", "\tcount := 1"},
  };
  for (const Case& k : applied) EXPECT_EQ(get(s.e, k.path), k.value) << k.what;
}

// A text edit in the server's JSON form.
std::string textEdit(int l0, int c0, int l1, int c1, const std::string& json_text) {
  return R"({"range":{"start":{"line":)" + std::to_string(l0) + R"(,"character":)" + std::to_string(c0) +
         R"(},"end":{"line":)" + std::to_string(l1) + R"(,"character":)" + std::to_string(c1) + R"(}},"newText":)" +
         json_text + "}";
}

TEST(CodeStateJson, AdditionalEditsBeforeTheWordKeepTheCaretOnItsText) {
  const std::string import = textEdit(0, 0, 0, 0, R"("import \"core:fmt\"\n")");
  struct Case {
    const char* what;
    std::string item;  // the completion item's JSON members after its label
    std::string edits;
    const char* text;
    Pos caret, anchor;
    const char* selected;
  };
  // Each case types "pr" at {4, 1} and accepts an item. Without the extra edits the caret would be
  // at {4, 8} after "println", tab included. An import line makes that {5, 8}; a tab replaced by
  // two spaces adds a column, giving {5, 9}. For the snippet, "printf(" ends at column 8 and
  // "format" at 14, which are the anchor and the caret.
  const Case cases[] = {
      {"an import line added above puts the caret one line lower",
       "",
       import,
       "import \"core:fmt\"\npackage demo\n\nmain :: proc() {\n\tvalue := 1\n\tprintln\n}\n",
       {5, 8},
       {5, 8},
       ""},
      {"a selected snippet placeholder moves with it",
       R"(,"insertTextFormat":2,"insertText":"printf(${1:format})$0")",
       import,
       "import \"core:fmt\"\npackage demo\n\nmain :: proc() {\n\tvalue := 1\n\tprintf(format)\n}\n",
       {5, 14},
       {5, 8},
       "format"},
      {"an edit earlier on the caret's line shifts its column, the import its line",
       "",
       import + "," + textEdit(4, 0, 4, 1, R"("  ")"),
       "import \"core:fmt\"\npackage demo\n\nmain :: proc() {\n\tvalue := 1\n  println\n}\n",
       {5, 9},
       {5, 9},
       ""},
      {"a line removed above puts the caret one line higher",
       "",
       textEdit(1, 0, 2, 0, R"("")"),
       "package demo\nmain :: proc() {\n\tvalue := 1\n\tprintln\n}\n",
       {3, 8},
       {3, 8},
       ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Scripted s(kSource);
    setCursor(s.e, 0, {4, 1}, {4, 1}, false);
    s.type("pr");
    // A case without extra members inserts its label, "println"; the snippet case has insertText
    // and is labelled "printf".
    std::string label = k.item.empty() ? "println" : "printf";
    s.answer(s.e.lsp.server.client.completion_id, R"({"isIncomplete":false,"items":[{"label":")" + label + "\"" +
                                                      k.item + R"(,"additionalTextEdits":[)" + k.edits + "]}]}");
    ASSERT_EQ(get(s.e, "completion.visible"), "true");
    s.key("enter");
    EXPECT_EQ(buffer_to_string(s.e.buffer), k.text);
    // Asserted before cursors[0] is read. It also shows that accepting an item leaves a single
    // cursor.
    ASSERT_EQ(s.e.buffer.cursors.size(), 1u);
    EXPECT_EQ(s.e.buffer.cursors[0].caret, k.caret);
    EXPECT_EQ(s.e.buffer.cursors[0].anchor, k.anchor);
    EXPECT_EQ(get(s.e, "selected_text"), k.selected);
  }
  // Typing then goes where the caret is shown: into the placeholder.
  Scripted s(kSource);
  setCursor(s.e, 0, {4, 1}, {4, 1}, false);
  s.type("pr");
  s.answer(s.e.lsp.server.client.completion_id,
           R"({"isIncomplete":false,"items":[{"label":"printf","insertTextFormat":2,)"
           R"("insertText":"printf(${1:format}, ${2:args})$0","additionalTextEdits":[)" +
               import + "]}]}");
  s.key("enter");
  // The "7" replaces the selected "format", so the text behind it moves five columns to the left.
  // The second stop has to follow both this and the import line above: "args" goes from column 16
  // to 11.
  s.type("7");
  s.tick();
  EXPECT_EQ(get(s.e, "current_line"), "\tprintf(7, args)");
  s.key("tab");
  EXPECT_EQ(get(s.e, "selected_text"), "args") << "the next stop moved with the text too";
}

// Edit positions refer to the text before any of them is applied. Applying the last one first
// keeps the positions of the earlier ones valid, and each caret is then moved by the lines and
// columns that each edit before it adds or removes.
TEST(CodeStateJson, CodeActionEditsMoveEveryCaretAndDropTheSelections) {
  struct Case {
    const char* what;
    std::string edits;
    Pos first, second;  // the carets after applying
  };
  // Before: the primary caret at the end of "\tvalue := 1", the second
  // cursor selecting the "}" of the last line.
  const Case cases[] = {
      {"an import line above moves both one line lower",
       textEdit(0, 0, 0, 0, R"("import \"core:fmt\"\n")"),
       {4, 11},
       {6, 1}},
      {"a longer name before the caret shifts it on its line only",
       textEdit(3, 1, 3, 6, R"("counter")"),
       {3, 13},
       {5, 1}},
      {"a caret inside a replaced range goes to the end of the new text; one below by the lines removed",
       textEdit(3, 7, 4, 1, R"("= 2")"),
       {3, 10},
       {4, 1}},
      {"an edit after both carets moves neither", textEdit(6, 0, 6, 0, R"("// end\n")"), {3, 11}, {5, 1}},
      {"a caret at an insertion point goes after the new text", textEdit(5, 1, 5, 1, R"("\n")"), {3, 11}, {6, 0}},
      {"a line removed above moves both one line higher", textEdit(1, 0, 2, 0, R"("")"), {2, 11}, {4, 1}},
      {"two edits: the later one is applied first",
       textEdit(0, 0, 0, 0, R"("// x\n")") + "," + textEdit(3, 0, 3, 1, R"("  ")"),
       {4, 12},
       {6, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Scripted s(kSource);
    setCursor(s.e, 0, {3, 11}, {3, 11}, false);
    // A real selection, from {5, 0} to {5, 1}, so there is something to drop.
    setCursor(s.e, 1, {5, 0}, {5, 1}, true);
    editor_language_action(s.e, Action::QuickFix);
    s.answer(s.e.lsp.server.client.code_action_id,
             R"([{"title":"Fix","edit":{"changes":{")" + s.uri() + R"(":[)" + k.edits + "]}}}]");
    ASSERT_EQ(get(s.e, "code_actions.visible"), "true");
    s.key("enter");
    ASSERT_EQ(s.e.buffer.cursors.size(), 2u);
    EXPECT_EQ(s.e.buffer.cursors[0].caret, k.first);
    EXPECT_EQ(s.e.buffer.cursors[1].caret, k.second);
    // Both the flag and the anchor are checked: an anchor left at its old place would point at
    // text that has moved.
    for (const Cursor& c : s.e.buffer.cursors) {
      EXPECT_FALSE(c.has_selection) << "every selection is dropped";
      EXPECT_EQ(c.anchor, c.caret);
    }
  }
}

}  // namespace
}  // namespace code_editor
