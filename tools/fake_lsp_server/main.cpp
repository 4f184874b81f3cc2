// fake-lsp-server MODE [LOG]: the echoing test server (modes "incremental",
// "full"), and servers that misbehave ("flood", "huge", "stall", "ask",
// "crash"). With LOG, every message body received is appended to that file,
// one per line.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "code_editor/lsp/client.h"
#include "code_editor/lsp/json.h"
#include "code_editor/lsp/text_doc.h"

using namespace code_editor::lsp;

namespace {

// Speaks the Language Server Protocol over standard input and output, so that a client can be
// tested against known behaviour. The main loop gathers bytes, cuts out complete frames and passes
// each parsed message to handle, which replies through send and writeAll. Document text is kept in
// docs by URI, and an open or a change is echoed back as a diagnostic holding the server's whole
// copy, which lets a test compare both sides. The mode is set before the first read and picks the
// sync kind or the misbehaviour.
std::string mode;
FILE* logFile = nullptr;
std::map<std::string, Text_Doc> docs;

// A write may take only part of the bytes, so the loop drops what went out and tries the rest. An
// error or a zero return ends the process at once with code 3.
void writeAll(std::string_view s) {
  while (!s.empty()) {
    ssize_t n = ::write(1, s.data(), s.size());
    if (n <= 0) _exit(3);
    s.remove_prefix(size_t(n));
  }
}

void send(const std::string& body) { writeAll(frame_message(body)); }

void publish(const std::string& uri) {
  std::string s = "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/publishDiagnostics\",\"params\":{\"uri\":";
  Json_AppendString(s, uri);
  s += ",\"diagnostics\":[{\"range\":{\"start\":{\"line\":0,\"character\":0},\"end\":{\"line\":0,\"character\":1}},"
       "\"severity\":3,\"source\":\"echo\",\"message\":";
  Json_AppendString(s, docs[uri].text());
  s += "}]}}";
  send(s);
}

void handle(Json m) {
  std::string_view method = m.get("method").str();
  Json params = m.get("params");
  if (method == "initialize") {
    // Kind 1 asks the client for the whole text on a change, kind 2 for ranged edits; every mode
    // but "full" announces 2.
    int kind = mode == "full" ? 1 : 2;
    std::string s = "{\"jsonrpc\":\"2.0\",\"id\":";
    Json_Write(s, m.get("id"));
    s += ",\"result\":{\"capabilities\":{\"textDocumentSync\":{\"openClose\":true,\"change\":" + std::to_string(kind) +
         "}}}}";
    send(s);
    if (mode == "ask") {
      // A request of the server's own: a client that never answers it leaves
      // this server waiting.
      send("{\"jsonrpc\":\"2.0\",\"id\":\"cfg-1\",\"method\":\"workspace/configuration\",\"params\":{\"items\":[]}}");
    }
    // Announces 100000000 bytes and sends one, so anything written later falls inside that
    // unfinished body.
    if (mode == "huge") writeAll("Content-Length: 100000000\r\n\r\n{");
    if (mode == "flood") {
      std::string body = "{\"jsonrpc\":\"2.0\",\"method\":\"window/logMessage\",\"params\":{\"type\":4,\"message\":\"" +
                         std::string(4000, 'x') + "\"}}";
      std::string framed = frame_message(body);
      // Nothing is read from here on; the loop ends only when a write fails and writeAll exits.
      for (;;) writeAll(framed);
    }
    if (mode == "stall") {
      // Never reads again: the client's writes pile up in its queue.
      for (;;) ::pause();
    }
    return;
  }
  if (method == "textDocument/didOpen") {
    Json td = params.get("textDocument");
    std::string uri(td.get("uri").str());
    docs[uri].set_text(td.get("text").str());
    publish(uri);
    return;
  }
  if (method == "textDocument/didChange") {
    std::string uri(params.get("textDocument").get("uri").str());
    Text_Doc& d = docs[uri];
    Json changes = params.get("contentChanges");
    // Changes apply in array order, since a range refers to the text left by the change before it.
    // An entry without a range replaces the whole text, whatever the mode.
    for (Json c = changes.first(); c.valid(); c = changes.next(c)) {
      if (c.get("range").valid())
        d.apply_utf16(Json_ReadRange(c.get("range")), c.get("text").str());
      else
        d.set_text(c.get("text").str());
    }
    publish(uri);
    return;
  }
  if (method == "textDocument/didClose") {
    docs.erase(std::string(params.get("textDocument").get("uri").str()));
    return;
  }
  if (m.get("id").valid() && method.empty() && mode == "ask") {
    // The client's answer to our question: report it as a diagnostic.
    std::string s =
        "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/publishDiagnostics\",\"params\":{\"uri\":"
        "\"file:///answer\",\"diagnostics\":[{\"message\":";
    std::string answer;
    Json_Write(answer, m);
    Json_AppendString(s, answer);
    s += "}]}}";
    send(s);
    return;
  }
  // An id marks a request, which must get a reply, so methods not handled above get a null result.
  // Notifications have no id and are dropped.
  if (m.get("id").valid() && !method.empty()) {
    std::string s = "{\"jsonrpc\":\"2.0\",\"id\":";
    Json_Write(s, m.get("id"));
    s += ",\"result\":null}";
    send(s);
  }
}

}  // namespace

int main(int argc, char** argv) {
  mode = argc > 1 ? argv[1] : "incremental";
  if (argc > 2) logFile = std::fopen(argv[2], "ab");
  if (mode == "crash") return 7;
  std::string buf;
  char chunk[65536];
  ambervane::Json5Doc doc;
  for (;;) {
    ssize_t n = ::read(0, chunk, sizeof chunk);
    if (n <= 0) return 0;
    buf.append(chunk, size_t(n));
    // One read can bring several frames or part of one: drain the complete ones and keep the tail
    // in buf for the next read.
    for (;;) {
      Frame f = decode_message(buf);
      if (f.status == Frame_Status::Need_More) break;
      if (f.status != Frame_Status::Message) return 2;
      std::string body = buf.substr(f.header_len, f.body_len);
      buf.erase(0, f.header_len + f.body_len);
      if (logFile) {
        std::fwrite(body.data(), 1, body.size(), logFile);
        std::fputc('\n', logFile);
        std::fflush(logFile);
      }
      Json m = Json_Parse(body, doc);
      if (m.valid()) handle(m);
    }
  }
}
