// Framing of the server's stream, message encoding, URIs and the dispatch of
// answers into the stores, on a client whose input is a pipe the test reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "base/utf8.h"
#include "code_editor/lsp/client.h"
#include "code_editor/lsp/dispatch.h"
#include "code_editor/lsp/messages.h"
#include "code_editor/lsp/text_doc.h"

using namespace code_editor::lsp;

namespace {

// A client that writes into a pipe instead of a server.
struct Piped {
  Client c;
  int read_end = -1;
  // Both ends are non-blocking because written() reads until the pipe gives nothing more. The
  // client still holds the write end then, so a blocking read would wait forever instead of
  // returning.
  Piped() {
    int p[2];
    EXPECT_EQ(::pipe2(p, O_CLOEXEC | O_NONBLOCK), 0);
    read_end = p[0];
    // The write end belongs to the client from here on. The destructor closes only read_end itself
    // and leaves this one to client_destroy.
    c.stdin_fd = p[1];
    // Set by hand, since no server process is started that could make the client count as running.
    c.running = true;
  }
  ~Piped() {
    // The client goes first, so that anything it might still write during teardown finds the read
    // end open. Writing to a pipe without a reader raises SIGPIPE.
    client_destroy(c);
    ::close(read_end);
  }
  // Drains the pipe: each call returns only what was written since the previous one. Tests use
  // this to throw away earlier messages before they look for a new one.
  std::string written() {
    std::string s;
    char buf[65536];
    ssize_t n;
    while ((n = ::read(read_end, buf, sizeof buf)) > 0) s.append(buf, size_t(n));
    return s;
  }
  // Answers go straight into the client's read buffer with a correct header. Only the client's
  // output passes through the pipe, so the two directions cannot mix.
  void feed(const std::string& body) { client_feed_bytes(c, frame_message(body)); }
};

TEST(LspFraming, HeaderBlocks) {
  struct Case {
    const char* what;
    std::string bytes;
    Frame_Status status;
    // The length the header declares, not the bytes present: "Content-Length: 5" followed by two
    // bytes still expects 5. While the blank line is missing no length is known, and it is 0.
    size_t body;
  };
  // The limit is 64 * 1024 * 1024 = 67108864 and is itself allowed. The two-sign row with
  // 9223372036854775808 matters because that value has no positive counterpart in 64 bits, so
  // negating it twice would overflow. The last row has no blank line at all: past some size it
  // must stop being Need_More, or the buffer would grow without end.
  const Case cases[] = {
      {"plain header", "Content-Length: 2\r\n\r\n{}", Frame_Status::Message, 2},
      {"lower-case name and a content type after it",
       "content-length: 2\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{}", Frame_Status::Message,
       2},
      {"later header overrides", "Content-Length: 9\r\nContent-Length: 2\r\n\r\n{}", Frame_Status::Message, 2},
      {"hex value", "Content-Length: 0x2\r\n\r\n{}", Frame_Status::Message, 2},
      {"body not all there", "Content-Length: 5\r\n\r\n{}", Frame_Status::Need_More, 5},
      {"no blank line yet", "Content-Length: 5\r\n", Frame_Status::Need_More, 0},
      {"value not a number: skipped", "Content-Length: abc\r\n\r\n{}", Frame_Status::Skip, 0},
      {"negative length: skipped", "Content-Length: -4\r\n\r\n{}", Frame_Status::Skip, 0},
      {"two signs: skipped", "Content-Length: --2\r\n\r\n{}", Frame_Status::Skip, 0},
      {"two signs on the smallest number: skipped", "Content-Length: --9223372036854775808\r\n\r\n{}",
       Frame_Status::Skip, 0},
      {"a sign after the hex prefix: skipped", "Content-Length: -0x-2\r\n\r\n{}", Frame_Status::Skip, 0},
      {"no length at all: skipped", "X: 1\r\n\r\n{}", Frame_Status::Skip, 0},
      {"64 MiB exactly is allowed", "Content-Length: 67108864\r\n\r\n", Frame_Status::Need_More, 67108864},
      {"one byte over 64 MiB is too large", "Content-Length: 67108865\r\n\r\n", Frame_Status::Too_Large, 0},
      {"huge length is too large", "Content-Length: 99999999999999\r\n\r\n", Frame_Status::Too_Large, 0},
      {"endless header is too large", std::string(70000, 'a'), Frame_Status::Too_Large, 0},
  };
  for (const Case& k : cases) {
    Frame f = decode_message(k.bytes);
    EXPECT_EQ(f.status, k.status) << k.what;
    // The other statuses carry no usable length, so the 0 in their rows is only a filler and is
    // not compared.
    if (k.status == Frame_Status::Message || k.status == Frame_Status::Need_More) {
      EXPECT_EQ(f.body_len, k.body) << k.what;
    }
  }
}

TEST(LspFraming, MessagesAcrossReads) {
  const std::string one = frame_message(
      R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///a","diagnostics":[]}})");
  const std::string two = frame_message(
      R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///b","diagnostics":[]}})");
  {
    SCOPED_TRACE("two messages in one read are both handled");
    Client c;
    client_feed_bytes(c, one + two);
    // The number rises by one for each publish handled, even with an empty list, so it serves as a
    // count of the messages that got through.
    EXPECT_EQ(c.diagnostics_seq, 2);
    // Both forms mean that everything was consumed: the buffer may be cleared, or kept with
    // read_pos moved to its end.
    EXPECT_TRUE(c.read_buffer.empty() || c.read_pos == c.read_buffer.size());
  }
  {
    SCOPED_TRACE("a message split byte by byte is handled when its last byte arrives");
    Client c;
    // Feeds all but the last byte, header included, so the decoder meets every possible cut, also
    // those inside "Content-Length" and inside the blank line.
    for (size_t i = 0; i + 1 < one.size(); ++i) client_feed_bytes(c, one.substr(i, 1));
    EXPECT_EQ(c.diagnostics_seq, 0);
    client_feed_bytes(c, one.substr(one.size() - 1));
    EXPECT_EQ(c.diagnostics_seq, 1);
  }
  {
    SCOPED_TRACE("a body that is not JSON is dropped and the next one still read");
    Client c;
    // Three pieces in one read: a well-framed body that is not JSON, a header block whose length
    // cannot be read, and a good message. Skipping the second must drop just its header block,
    // since the good message starts right behind it.
    client_feed_bytes(c, frame_message("{nope") + "Content-Length: x\r\n\r\n" + two);
    EXPECT_EQ(c.diagnostics_seq, 1);
    EXPECT_FALSE(c.dead);
  }
  {
    SCOPED_TRACE("a length past the limit marks the client dead");
    Client c;
    // 100000000 is above 67108864, so the header alone decides. The client does not wait for the
    // body, of which a single byte has arrived.
    client_feed_bytes(c, "Content-Length: 100000000\r\n\r\n{");
    EXPECT_TRUE(c.dead);
  }
}

TEST(LspMessages, RequestIdsAndShapes) {
  Piped p;
  // Written with a space after each colon and comma, while the text expected below has none. The
  // options are therefore parsed and written out again, not pasted into the message.
  p.c.init_options = std::string(R"({"enable_snippets": true, "enable_procedure_snippet": true})");
  client_initialize(p.c, "file:///w");
  int64_t h1 = client_request_hover(p.c, "file:///w/a.odin", 1, 2);
  int64_t h2 = client_request_hover(p.c, "file:///w/a.odin", 1, 3);
  EXPECT_EQ(h1, 2) << "the initialize request has id 1, the next id 2";
  EXPECT_EQ(h2, 3);
  // Three, because the initialize request waits here as well. The count is taken before the code
  // action request below adds another.
  EXPECT_EQ(p.c.pending.size(), 3u) << "both hovers wait in pending";
  // Only the newest hover id is remembered as the one whose answer counts; the older hover merely
  // stays in pending.
  EXPECT_EQ(p.c.hover_id, 3);
  client_request_code_action(p.c, "file:///w/a.odin", {}, {});
  // An empty text is still sent as "text":"" and not left out, which the expected didSave message
  // below pins.
  client_did_save(p.c, "file:///w/a.odin", "");
  std::string out = p.written();
  EXPECT_NE(
      out.find(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"processId":null,"rootUri":"file:///w",)"),
      std::string::npos)
      << out;
  // The second closing brace ends params, so this also pins the options as the last member of the
  // initialize parameters.
  EXPECT_NE(out.find(R"("initializationOptions":{"enable_snippets":true,"enable_procedure_snippet":true}})"),
            std::string::npos);
  EXPECT_NE(out.find(R"("context":{"diagnostics":[]})"), std::string::npos);
  EXPECT_NE(
      out.find(R"("method":"textDocument/didSave","params":{"textDocument":{"uri":"file:///w/a.odin"},"text":""})"),
      std::string::npos);
  EXPECT_EQ(out.find("Content-Type"), std::string::npos);
}

TEST(LspMessages, InitOptionsThatDoNotParseAreNull) {
  Piped p;
  // Options that cannot be parsed must not hold back the initialize request: it still goes out,
  // with null in their place.
  p.c.init_options = "{not json";
  client_initialize(p.c, "file:///w");
  EXPECT_NE(p.written().find(R"("initializationOptions":null})"), std::string::npos);
}

TEST(LspMessages, TextThatIsNotUtf8IsSentAsReplacementCharacters) {
  struct Case {
    const char* what;
    std::string text, json;
  };
  const std::string fffd = "\xEF\xBF\xBD";
  // Each byte that is not part of a well-formed sequence becomes one U+FFFD, with no grouping of a
  // broken sequence. F0 9F followed by "!" thus gives two replacements and the "!", and the
  // surrogate ED A0 80 gives three.
  const Case cases[] = {
      {"a Latin-1 byte", "caf\xE9 x", "\"caf" + fffd + " x\""},
      {"a lead byte cut short at the end", "a\xC3", "\"a" + fffd + "\""},
      {"a lead byte before ASCII", "\xC3\x41", "\"" + fffd + "A\""},
      {"a stray continuation byte", "\x80z", "\"" + fffd + "z\""},
      {"an overlong form, one per byte", "\xC0\xAF", "\"" + fffd + fffd + "\""},
      {"an encoded surrogate, one per byte", "\xED\xA0\x80", "\"" + fffd + fffd + fffd + "\""},
      {"an emoji cut after two bytes", "\xF0\x9F!", "\"" + fffd + fffd + "!\""},
      {"well-formed characters stay", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},
      {"a written U+FFFD stays one", fffd, "\"" + fffd + "\""},
      {"escapes around a bad byte", "\"\xFF\n", "\"\\\"" + fffd + "\\n\""},
  };
  for (const Case& k : cases) {
    std::string out;
    Json_AppendString(out, k.text);
    EXPECT_EQ(out, k.json) << k.what;
    EXPECT_TRUE(ambervane::utf8_valid(out)) << k.what;
    // The server counts the sent text in UTF-16 units as the client counts
    // the buffer's line.
    if (out.find('\\') == std::string::npos) {
      // The quotes are cut off first, and texts with escapes are left out, since \n is two
      // characters in the JSON but one in the buffer. For "a\xC3" both sides count 2 units: the
      // sent U+FFFD is one unit, and so is the bad byte in the buffer. If they differed, columns
      // sent to the server would point beside the intended character.
      EXPECT_EQ(Utf16_Column(out.substr(1, out.size() - 2), int(out.size())), Utf16_Column(k.text, int(k.text.size())))
          << k.what;
    }
  }
  struct Column {
    const char* what;
    std::string line;
    int byte_col, utf16;
  };
  // Bytes and units differ in both directions of size: the whole emoji takes four bytes but two
  // units, so with "!" byte column 5 is unit 3. A broken byte counts as one unit, matching the
  // single U+FFFD sent for it.
  const Column columns[] = {
      {"a Latin-1 byte is one unit", "caf\xE9 x", 6, 6},
      {"the column after it", "caf\xE9 x", 4, 4},
      {"a lead byte before ASCII is one unit", "\xC3\x41", 2, 2},
      {"an emoji cut short is one unit per byte", "\xF0\x9F!", 3, 3},
      {"an emoji is two", "\xF0\x9F\x98\x80!", 5, 3},
  };
  for (const Column& k : columns) {
    EXPECT_EQ(Utf16_Column(k.line, k.byte_col), k.utf16) << k.what;
    // The way back must land on the same byte, or an edit from the server would be applied at the
    // wrong place in a line with broken bytes.
    EXPECT_EQ(Byte_Column(k.line, k.utf16), k.byte_col) << k.what;
  }
  // The whole message stays UTF-8, so a strict reader does not drop it.
  Piped p;
  client_did_open(p.c, "file:///w/a.cpp", "cpp", 1, "// caf\xE9\nint f();\n");
  std::string out = p.written();
  EXPECT_TRUE(ambervane::utf8_valid(out)) << out;
  EXPECT_NE(out.find("\"text\":\"// caf" + fffd + "\\nint f();\\n\""), std::string::npos) << out;
  size_t body = out.find("\r\n\r\n");
  // Stops here when there is no blank line, because the length computed next from its position
  // would be meaningless.
  ASSERT_NE(body, std::string::npos);
  // The 4 is the blank line's own \r\n\r\n, so what remains is the body in bytes. Comparing
  // everything before it also pins Content-Length as the only header.
  EXPECT_EQ(out.substr(0, body), "Content-Length: " + std::to_string(out.size() - body - 4))
      << "the length counts the replacement's three bytes";
}

TEST(LspUris, RoundTrip) {
  struct Case {
    const char* what;
    std::string path, uri;
  };
  // Encoding works on bytes, not characters, with upper-case hex: the umlaut C3 A4 becomes %C3%A4.
  // Slash and colon stay, so the path keeps its shape.
  const Case cases[] = {
      {"space and umlaut", "/home/a b/\xC3\xA4.odin", "file:///home/a%20b/%C3%A4.odin"},
      {"kept characters", "/a-b_c.d~e/f:g", "file:///a-b_c.d~e/f:g"},
      {"percent and plus are encoded", "/x%y+z", "file:///x%25y%2Bz"},
      {"astral character", "/\xF0\x9F\x98\x80", "file:///%F0%9F%98%80"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(file_uri(k.path), k.uri) << k.what;
    EXPECT_EQ(uri_to_path(k.uri), k.path) << k.what;
  }
  // Decoding is lenient: a percent sign that does not start two hex digits is kept as it is, and
  // the rest of the path is still read.
  EXPECT_EQ(uri_to_path("file:///a%zzb"), "/a%zzb") << "percent with letters that are not hex stays";
  EXPECT_EQ(uri_to_path("file:///a%4"), "/a%4") << "percent with one digit before the end stays";
  EXPECT_EQ(uri_to_path("file:///a%c3%a4"), "/a\xC3\xA4") << "lower-case hex decodes";
}

TEST(LspDispatch, LatestAnswerOnly) {
  Piped p;
  int64_t first = client_request_completion(p.c, "file:///a", 0, 0);
  // The second request replaces the first as the latest of its kind, so only this id may fill the
  // completion store.
  int64_t second = client_request_completion(p.c, "file:///a", 0, 1);
  p.feed(R"({"jsonrpc":"2.0","id":)" + std::to_string(first) + R"(,"result":[{"label":"old"}]})");
  EXPECT_EQ(p.c.completion_seq, 0) << "an answer to an older request is dropped";
  // The raw strings use the delimiter J because the text contains )" after the snippet's
  // placeholder, which would end a plain raw string too early.
  p.feed(
      R"({"jsonrpc":"2.0","id":)" + std::to_string(second) +
      R"J(,"result":{"isIncomplete":true,"items":[{"label":"new","documentation":"plain","insertTextFormat":2,)J"
      R"J("textEdit":{"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":1}},"newText":"n($1)"}}]}})J");
  ASSERT_EQ(p.c.completion_items.size(), 1u);
  EXPECT_EQ(p.c.completion_items[0].label, "new");
  // The item has no insertText, so the text to insert comes from newText of its textEdit.
  EXPECT_EQ(p.c.completion_items[0].insert_text, "n($1)");
  EXPECT_TRUE(p.c.completion_items[0].has_edit);
  EXPECT_TRUE(p.c.completion_items[0].is_snippet);
  EXPECT_FALSE(p.c.completion_items[0].doc_markdown) << "a plain-string documentation is not markdown";
  EXPECT_TRUE(p.c.completion_incomplete);

  int64_t def = client_request_definition(p.c, "file:///a", 0, 0);
  // Definition and references fill the same location store, so they compete for one latest id. The
  // later request makes the earlier one stale although the kinds differ.
  int64_t refs = client_request_references(p.c, "file:///a", 0, 0);
  p.feed(R"({"jsonrpc":"2.0","id":)" + std::to_string(def) + R"(,"result":[{"uri":"file:///d","range":{}}]})");
  EXPECT_EQ(p.c.locations_seq, 0) << "definition answered after references was asked is dropped";
  p.feed(R"({"jsonrpc":"2.0","id":)" + std::to_string(refs) +
         R"(,"result":[{"uri":"file:///r","range":{"start":{"line":3,"character":4},"end":{"line":3,"character":5}}},)"
         R"({"targetUri":"file:///t","targetSelectionRange":{"start":{"line":1,"character":0}}},{"uri":5}]})");
  EXPECT_EQ(p.c.locations_kind, RequestKind::References);
  ASSERT_EQ(p.c.locations.size(), 2u) << "a Location, a LocationLink; a uri that is no string is skipped";
  EXPECT_EQ(p.c.locations[0].range.start, (Position{3, 4}));
  // A LocationLink names its file in targetUri, and the key is the decoded path, not the URI.
  EXPECT_EQ(p.c.locations[1].key, "/t");

  int64_t h = client_request_hover(p.c, "file:///a", 0, 0);
  p.feed(R"({"jsonrpc":"2.0","id":)" + std::to_string(h) + R"(,"error":{"code":-1,"message":"x"}})");
  EXPECT_EQ(p.c.hover_seq, 1) << "an error answer empties the store and raises its number";
}

// An answer's id that no whole number holds answers nothing: the request
// stays pending and its store untouched.
TEST(LspDispatch, IdsOutsideTheNumbersAnswerNothing) {
  Piped p;
  const int64_t h = client_request_hover(p.c, "file:///a", 0, 0);
  // The first three are not legal JSON numbers, and the last two are numbers beyond the 64-bit
  // range of about 9.2e18 either way. Converting such a value to an integer without a range check
  // is undefined and could hit a waiting id.
  for (const char* id : {"NaN", "Infinity", "-Infinity", "1e300", "-1e19"}) {
    SCOPED_TRACE(id);
    p.feed(std::string(R"({"jsonrpc":"2.0","id":)") + id + R"(,"error":{"code":-1,"message":"x"}})");
    EXPECT_EQ(p.c.hover_seq, 0);
    EXPECT_EQ(p.c.pending.count(h), 1u);
  }
  p.feed(R"({"jsonrpc":"2.0","id":)" + std::to_string(h) + R"(,"error":{"code":-1,"message":"x"}})");
  EXPECT_EQ(p.c.hover_seq, 1) << "its own id still answers it";
}

TEST(LspDispatch, Diagnostics) {
  Client c;
  auto feed = [&](const std::string& diags) {
    client_feed_bytes(
        c,
        frame_message(
            R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///nope/x.odin","diagnostics":)" +
            diags + "}}"));
  };
  // The bare 5 is no object, yet it still yields an entry with default values, so the list keeps
  // the length the server sent.
  feed(R"([{"severity":7},{"severity":"2"},{"severity":2.0,"tags":[2,1]},{"tags":[]},5])");
  // Refers to the stored list itself, so it is read before the next feed replaces the contents.
  const auto& list = c.diagnostics["/nope/x.odin"];
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0].severity, 1) << "severity 7 becomes 1";
  EXPECT_EQ(list[1].severity, 1) << "a string severity becomes 1";
  EXPECT_EQ(list[2].severity, 2) << "2.0 is 2";
  EXPECT_TRUE(list[2].unnecessary && list[2].deprecated) << "tags 2 and 1 set both";
  EXPECT_FALSE(list[3].unnecessary || list[3].deprecated) << "empty tags set neither";
  feed("[]");
  EXPECT_TRUE(c.diagnostics["/nope/x.odin"].empty());
  EXPECT_EQ(c.diagnostics_seq, 2) << "an empty publish still raises the number";
  EXPECT_EQ(c.diagnostics_version["/nope/x.odin"], -1) << "published with no version";
  // The document version the list is about, when the server names it.
  for (const char* version : {"4", "\"4\"", "null"}) {
    client_feed_bytes(
        c,
        frame_message(
            std::string(
                R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///nope/x.odin","version":)") +
            version + R"(,"diagnostics":[]}})"));
    // The real number comes first on purpose: the quoted "4" and null must then set the version
    // back to -1 instead of leaving the earlier 4 in place.
    EXPECT_EQ(c.diagnostics_version["/nope/x.odin"], std::string_view(version) == "4" ? 4 : -1) << version;
  }
}

TEST(LspDispatch, HoverShapes) {
  struct Case {
    const char* what;
    std::string contents;
    std::string text;
    bool markdown;
  };
  // Array parts are joined by a blank line, and a language block turns into a fenced code block,
  // so the whole counts as markdown. Without a value the text is empty and the markdown flag stays
  // off, even though the kind says markdown.
  const Case cases[] = {
      {"array of a string and a language block", R"(["a",{"language":"odin","value":"x: int"}])",
       "a\n\n```odin\nx: int\n```", true},
      {"plaintext markup", R"({"kind":"plaintext","value":"v"})", "v", false},
      {"markdown markup", R"({"kind":"markdown","value":"**v**"})", "**v**", true},
      {"object without value", R"({"kind":"markdown"})", "", false},
  };
  for (const Case& k : cases) {
    Piped p;
    int64_t id = client_request_hover(p.c, "file:///a", 0, 0);
    p.feed(R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"result":{"contents":)" + k.contents + "}}");
    EXPECT_EQ(p.c.hover_text, k.text) << k.what;
    EXPECT_EQ(p.c.hover_markdown, k.markdown) << k.what;
  }
}

TEST(LspDispatch, CodeActionsAndSignatures) {
  Piped p;
  int64_t id = client_request_code_action(p.c, "file:///a", {}, {});
  // Neither action carries a text edit: one has only a command, the other an empty change set.
  // Both are left out, yet the sequence number rises, so an empty answer can be told from none.
  p.feed(R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
         R"(,"result":[{"title":"cmd","command":"x"},{"title":"empty","edit":{"changes":{}}}]})");
  EXPECT_TRUE(p.c.code_actions.empty());
  EXPECT_EQ(p.c.code_actions_seq, 1);
  id = client_request_code_action(p.c, "file:///a", {}, {});
  p.feed(
      R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
      R"(,"result":[{"title":"fix","kind":"quickfix","isPreferred":true,"edit":{"documentChanges":[{"textDocument":{"uri":"file:///q","version":1},"edits":[{"range":{"start":{"line":0,"character":1},"end":{"line":0,"character":1}},"newText":";"}]},{"kind":"create","uri":"file:///z"}]}}]})");
  ASSERT_EQ(p.c.code_actions.size(), 1u);
  EXPECT_TRUE(p.c.code_actions[0].is_preferred);
  ASSERT_EQ(p.c.code_actions[0].edits.size(), 1u) << "a file operation contributes nothing";
  EXPECT_EQ(p.c.code_actions[0].edits[0].new_text, ";");

  id = client_request_signature_help(p.c, "file:///a", 0, 0);
  p.feed(
      R"J({"jsonrpc":"2.0","id":)J" + std::to_string(id) +
      R"J(,"result":{"activeSignature":1,"activeParameter":1,"signatures":[{"label":"f(int a)","parameters":[{"label":"int a"}]},{"label":"f(int a, char b)","parameters":[{"label":[2,7]},{"label":[9,15]}],"activeParameter":1}]}})J");
  ASSERT_EQ(p.c.signatures.size(), 2u);
  EXPECT_EQ(p.c.active_signature, 1);
  // The offsets are start and exclusive end in the label: in "f(int a, char b)" position 9 is the
  // c and 15 the closing bracket, which leaves "char b".
  EXPECT_EQ(p.c.signatures[1].parameters[1], "char b") << "offset labels are cut from the signature";
  // The first signature names no active parameter of its own and keeps -1. The answer's top-level
  // activeParameter of 1 is not copied into it.
  EXPECT_EQ(p.c.signatures[0].active_parameter, -1);
}

TEST(LspDispatch, InitializeAndServerRequests) {
  struct Case {
    const char* what;
    std::string result;
    int sync;
  };
  // In the protocol 1 means sending the full text and 2 sending changes. A server that states
  // nothing gets 1.
  const Case cases[] = {
      {"number 2", R"({"capabilities":{"textDocumentSync":2}})", 2},
      {"object with change 1", R"({"capabilities":{"textDocumentSync":{"change":1}}})", 1},
      {"object with change 2", R"({"capabilities":{"textDocumentSync":{"openClose":true,"change":2}}})", 2},
      {"no capabilities", R"({})", 1},
  };
  for (const Case& k : cases) {
    Piped p;
    client_initialize(p.c, "file:///w");
    // Throws away the initialize request, so the search after the answer sees only what the answer
    // caused.
    p.written();
    p.feed(R"({"jsonrpc":"2.0","id":1,"result":)" + k.result + "}");
    EXPECT_TRUE(p.c.initialized) << k.what;
    EXPECT_EQ(p.c.sync_kind, k.sync) << k.what;
    EXPECT_NE(p.written().find(R"({"jsonrpc":"2.0","method":"initialized","params":{}})"), std::string::npos) << k.what;
  }
  Piped p;
  // The id is a string here and must come back with its quotes, while the 7 below comes back as a
  // number. The server matches the refusal to its request by this id.
  p.feed(R"({"jsonrpc":"2.0","id":"abc","method":"workspace/configuration","params":{}})");
  p.feed(R"({"jsonrpc":"2.0","id":7,"method":"client/registerCapability","params":{}})");
  p.feed(R"({"jsonrpc":"2.0","method":"window/logMessage","params":{}})");
  std::string out = p.written();
  EXPECT_NE(out.find(R"({"jsonrpc":"2.0","id":"abc","error":{"code":-32601,"message":"Method not found"}})"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(R"("id":7,"error":{"code":-32601)"), std::string::npos);
  EXPECT_EQ(p.c.server_requests_refused, 2) << "a notification is not answered";
}

TEST(LspClient, MarkDeadTwiceAndSendWhileDown) {
  Piped p;
  client_mark_dead(p.c, "test");
  EXPECT_TRUE(p.c.dead);
  EXPECT_FALSE(p.c.initialized);
  EXPECT_TRUE(p.c.pending.empty());
  // The descriptor is reset as well, so later calls cannot write to a number that the system may
  // have given to another file.
  EXPECT_EQ(p.c.stdin_fd, -1);
  client_mark_dead(p.c, "again");
  EXPECT_EQ(p.c.dead_reason, "test") << "the second call changes nothing";
  // Nothing can be sent any more, but the call still hands out an id and records it as the latest
  // hover.
  int64_t id = client_request_hover(p.c, "file:///a", 0, 0);
  EXPECT_EQ(p.c.hover_id, id) << "a request on a dead client still moves the latest id";
}

}  // namespace
