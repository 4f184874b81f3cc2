// The content of every message the client sends, as compact JSON with the
// keys in a fixed order.
#include "code_editor/lsp/messages.h"

namespace code_editor::lsp {

namespace {

// Builds the params of the outgoing requests and notifications as text and hands them to the
// client's send functions. The shared head and position helpers return JSON with objects still
// open, and the caller adds its own members and the closing braces, so the braces must be counted
// across both. Notifications that carry a whole document text go through client_send_textual,
// which picks between escaping at once and escaping on a worker.
void appendInt(std::string& s, long long v) { s += std::to_string(v); }

// {"textDocument":{"uri":URI  -- the start of every document notification.
std::string textDocumentHead(std::string_view uri, size_t extra) {
  std::string s;
  // The 40 covers the fixed opening text and quotes; extra is the caller's guess at what it will
  // append. A low guess costs a reallocation, nothing more.
  s.reserve(uri.size() + extra + 40);
  s += "{\"textDocument\":{\"uri\":";
  Json_AppendString(s, uri);
  return s;
}

// Room for a text once escaped (most bytes stay one byte).
size_t escapedSize(std::string_view text) { return text.size() + text.size() / 16 + 96; }

// Closes textDocument but leaves the params object open, so that a request can add members after
// the position, as the references request does with its context.
std::string docPosition(std::string_view uri, int line, int character) {
  std::string s = textDocumentHead(uri, 40);
  s += "},\"position\":";
  Json_AppendPosition(s, {line, character});
  return s;
}

}  // namespace

// The comparison is case-sensitive and looks at the end of the path alone, so "a.CPP" falls
// through to "odin", as does a name with no extension.
std::string_view Lsp_LanguageId(std::string_view path) {
  auto ends = [&](std::string_view ext) {
    return path.size() >= ext.size() && path.substr(path.size() - ext.size()) == ext;
  };
  if (ends(".cpp") || ends(".cc") || ends(".cxx") || ends(".hpp") || ends(".h")) return "cpp";
  if (ends(".c")) return "c";
  if (ends(".py")) return "python";
  return "odin";
}

void client_initialize(Client& c, std::string_view root_uri) {
  std::string s = "{\"processId\":null,\"rootUri\":";
  if (root_uri.empty())
    s += "null";
  else
    Json_AppendString(s, root_uri);
  s += ",\"capabilities\":{\"textDocument\":{"
       "\"completion\":{\"completionItem\":{\"snippetSupport\":true,\"documentationFormat\":[\"markdown\","
       "\"plaintext\"]}},"
       "\"publishDiagnostics\":{\"tagSupport\":{\"valueSet\":[1,2]}},"
       "\"codeAction\":{\"codeActionLiteralSupport\":{\"codeActionKind\":{\"valueSet\":[\"\",\"quickfix\","
       "\"refactor\",\"refactor.rewrite\",\"source\",\"source.organizeImports\"]}}}}},"
       "\"initializationOptions\":";
  // Declared outside the parse because opts points into it until Json_Write has finished.
  ambervane::Json5Doc doc;
  // The configured options are parsed and written again instead of pasted in, so text that does
  // not parse becomes null and cannot break the surrounding message.
  Json opts = c.init_options.empty() ? Json{} : Json_Parse(c.init_options, doc);
  if (opts.valid())
    Json_Write(s, opts);
  else
    s += "null";
  s += '}';
  client_send_request(c, RequestKind::Initialize, "initialize", s);
}

int64_t client_request_completion(Client& c, std::string_view uri, int line, int character) {
  return client_send_request(c, RequestKind::Completion, "textDocument/completion",
                             docPosition(uri, line, character) + "}");
}
int64_t client_request_signature_help(Client& c, std::string_view uri, int line, int character) {
  return client_send_request(c, RequestKind::Signature_Help, "textDocument/signatureHelp",
                             docPosition(uri, line, character) + "}");
}
int64_t client_request_hover(Client& c, std::string_view uri, int line, int character) {
  return client_send_request(c, RequestKind::Hover, "textDocument/hover", docPosition(uri, line, character) + "}");
}
int64_t client_request_definition(Client& c, std::string_view uri, int line, int character) {
  return client_send_request(c, RequestKind::Definition, "textDocument/definition",
                             docPosition(uri, line, character) + "}");
}
// The position text ends with params open; the context object is added there and the last brace
// closes params.
int64_t client_request_references(Client& c, std::string_view uri, int line, int character) {
  return client_send_request(c, RequestKind::References, "textDocument/references",
                             docPosition(uri, line, character) + ",\"context\":{\"includeDeclaration\":true}}");
}

// Sends the range together with the given diagnostics, so the server can offer fixes for them. An
// empty list still writes "diagnostics":[].
int64_t client_request_code_action(Client& c, std::string_view uri, const Range& range,
                                   const std::vector<Diagnostic>& diagnostics) {
  std::string s = textDocumentHead(uri, 0);
  s += "},\"range\":";
  Json_AppendRange(s, range);
  s += ",\"context\":{\"diagnostics\":[";
  for (size_t i = 0; i < diagnostics.size(); ++i) {
    const Diagnostic& d = diagnostics[i];
    // A comma goes before every element but the first, which keeps the array valid for zero or one
    // element.
    if (i) s += ',';
    s += "{\"range\":";
    Json_AppendRange(s, d.range);
    s += ",\"severity\":";
    appendInt(s, d.severity);
    s += ",\"message\":";
    Json_AppendString(s, d.message);
    s += ",\"source\":";
    Json_AppendString(s, d.source);
    s += '}';
  }
  s += "]}}";
  return client_send_request(c, RequestKind::Code_Action, "textDocument/codeAction", s);
}

void client_did_open(Client& c, std::string_view uri, std::string_view language_id, int version,
                     std::string_view text) {
  // The head leaves textDocument open because language id, version and text are members of it
  // here. The tail "}}" then closes textDocument and params.
  std::string head = textDocumentHead(uri, language_id.size());
  head += ",\"languageId\":";
  Json_AppendString(head, language_id);
  head += ",\"version\":";
  appendInt(head, version);
  head += ",\"text\":";
  client_send_textual(c, "textDocument/didOpen", std::move(head), text, "}}");
}

void client_did_change_full(Client& c, std::string_view uri, int version, std::string_view text) {
  std::string head = textDocumentHead(uri, 0);
  head += ",\"version\":";
  appendInt(head, version);
  // The brace closes textDocument after the version; the tail "}]}" later closes the change, the
  // array and params. A change without a range replaces the whole document.
  head += "},\"contentChanges\":[{\"text\":";
  client_send_textual(c, "textDocument/didChange", std::move(head), text, "}]}");
}

void client_did_change_incremental(Client& c, std::string_view uri, const std::vector<Incremental_Change>& changes,
                                   int version) {
  std::string s = textDocumentHead(uri, 0);
  s += ",\"version\":";
  appendInt(s, version);
  s += "},\"contentChanges\":[";
  // The order of the changes must be kept: by the protocol, a range refers to the text as the
  // changes before it have left it.
  for (size_t i = 0; i < changes.size(); ++i) {
    if (i) s += ',';
    s += "{\"range\":";
    Json_AppendRange(s, changes[i].range);
    s += ",\"text\":";
    Json_AppendString(s, changes[i].text);
    s += '}';
  }
  s += "]}";
  client_send_notification(c, "textDocument/didChange", s);
}

void client_did_save(Client& c, std::string_view uri, std::string_view text) {
  std::string head = textDocumentHead(uri, 0);
  // Unlike didOpen, the text sits beside textDocument, so that object is closed first and the tail
  // has a single brace.
  head += "},\"text\":";
  client_send_textual(c, "textDocument/didSave", std::move(head), text, "}");
}

void client_did_close(Client& c, std::string_view uri) {
  std::string s = textDocumentHead(uri, 0);
  s += "}}";
  client_send_notification(c, "textDocument/didClose", s);
}

void client_send_textual(Client& c, std::string_view method, std::string head, std::string_view text,
                         std::string_view tail) {
  // Must be computed before head is moved into the worker's closure. A text of 1600 bytes counts
  // as 1600 + 100 + 96 = 1796, plus head and tail.
  size_t estimate = head.size() + escapedSize(text) + tail.size();
  if (estimate < kBuiltAsideBytes) {
    // Reserving the full estimate lets the usual text be escaped into head without growing it
    // again.
    head.reserve(estimate);
    Json_AppendString(head, text);
    head += tail;
    client_send_notification(c, method, head);
    return;
  }
  // A whole script: escaped on a worker from a copy of its text.
  client_send_notification_aside(
      c, method, estimate, [head = std::move(head), text = std::string(text), tail = std::string(tail), estimate] {
        // Runs on the worker, so it uses nothing but its own captures: the caller's views may be
        // gone by then, and the Client is not touched.
        std::string s;
        s.reserve(estimate);
        s += head;
        Json_AppendString(s, text);
        s += tail;
        return s;
      });
}

// Batches all events into one notification; the kind is sent as the number it holds, without a
// range check.
void client_did_change_watched_files(Client& c, const std::vector<File_Event>& events) {
  std::string s = "{\"changes\":[";
  for (size_t i = 0; i < events.size(); ++i) {
    if (i) s += ',';
    s += "{\"uri\":";
    Json_AppendString(s, events[i].uri);
    s += ",\"type\":";
    appendInt(s, events[i].kind);
    s += '}';
  }
  s += "]}";
  client_send_notification(c, "workspace/didChangeWatchedFiles", s);
}

}  // namespace code_editor::lsp
