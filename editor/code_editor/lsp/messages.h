// Every message the client sends: initialize with the client's capabilities,
// the document notifications and the feature requests.
#pragma once
#include <string_view>
#include <vector>

#include "code_editor/lsp/client.h"

namespace code_editor::lsp {

struct File_Event {
  std::string uri;
  int kind = 2;  // 1 created, 2 changed, 3 deleted
};

// The language id sent with didOpen: "odin" for Odin scripts; files the
// server knows by another language (C++, Python, ...) take theirs from the
// file name, so the test servers treat them as their own.
std::string_view Lsp_LanguageId(std::string_view path);

void client_initialize(Client& c, std::string_view root_uri);
int64_t client_request_completion(Client& c, std::string_view uri, int line, int character);
int64_t client_request_signature_help(Client& c, std::string_view uri, int line, int character);
int64_t client_request_hover(Client& c, std::string_view uri, int line, int character);
int64_t client_request_definition(Client& c, std::string_view uri, int line, int character);
int64_t client_request_references(Client& c, std::string_view uri, int line, int character);
int64_t client_request_code_action(Client& c, std::string_view uri, const Range& range,
                                   const std::vector<Diagnostic>& diagnostics);

void client_did_open(Client& c, std::string_view uri, std::string_view language_id, int version, std::string_view text);
void client_did_change_full(Client& c, std::string_view uri, int version, std::string_view text);
struct Incremental_Change {
  Range range;
  std::string text;
};
void client_did_change_incremental(Client& c, std::string_view uri, const std::vector<Incremental_Change>& changes,
                                   int version);
void client_did_save(Client& c, std::string_view uri, std::string_view text);
void client_did_close(Client& c, std::string_view uri);
// A document notification carrying a text: params = head + the text as a
// JSON string + tail; a large text is escaped on a worker thread.
void client_send_textual(Client& c, std::string_view method, std::string head, std::string_view text,
                         std::string_view tail);
void client_did_change_watched_files(Client& c, const std::vector<File_Event>& events);

}  // namespace code_editor::lsp
