// What is done with each message the server sends: published diagnostics,
// answers to our requests (kept only for the latest request of each kind),
// the initialize answer, and requests from the server (refused).
#pragma once
#include "code_editor/lsp/client.h"

namespace code_editor::lsp {

void client_handle_message_body(Client& c, Json message);

void client_store_diagnostics(Client& c, Json params);
void client_store_completion(Client& c, Json result);
void client_store_signature_help(Client& c, Json result);
void client_store_hover(Client& c, Json result);
void client_store_locations(Client& c, RequestKind kind, Json result);
void client_store_code_actions(Client& c, Json result);

void client_clear_completion(Client& c);
void client_clear_signatures(Client& c);
void client_clear_code_actions(Client& c);
void client_clear_locations(Client& c);

}  // namespace code_editor::lsp
