// Dispatch of the server's messages and the stores of its answers.
#include "code_editor/lsp/dispatch.h"

#include "code_editor/lsp/messages.h"

namespace code_editor::lsp {

namespace {

// Routes one parsed server message and copies its content out of the JSON into the Client's
// fields. client_handle_message_body tells notifications, server requests and answers apart by the
// presence of method and id. An answer is matched through c.pending and stored only if its id is
// the latest recorded for its kind. The stores for such answers clear the earlier result and raise
// a sequence counter before they look at the new one, so a null result also registers as a change.
std::string stringField(Json v, std::string_view key) { return std::string(v.get(key).str()); }

// Requests from the server get an error answer at once, so a server waiting
// for one (to register a capability, to ask for configuration, ...) does not
// wait forever.
void refuseServerRequest(Client& c, Json id) {
  std::string body = "{\"jsonrpc\":\"2.0\",\"id\":";
  // The id goes back in the type it came in, so the server can match the answer to its request;
  // any other type is answered with null.
  if (id.is_string() || id.is_number())
    Json_Write(body, id);
  else
    body += "null";
  body += ",\"error\":{\"code\":-32601,\"message\":\"Method not found\"}}";
  ++c.server_requests_refused;
  client_send_raw(c, frame_message(body));
}

void readTextEdits(std::vector<Text_Edit>& out, Json array) {
  if (!array.is_array()) return;
  for (Json e = array.first(); e.valid(); e = array.next(e)) {
    // An edit without a range has no place in the document and is dropped, while the rest of the
    // array is still read.
    if (!e.is_object() || !e.get("range").valid()) continue;
    out.push_back({Json_ReadRange(e.get("range")), stringField(e, "newText")});
  }
}

void appendDocumentEdits(std::vector<Document_Edit>& out, std::string_view uri, Json array) {
  if (!array.is_array()) return;
  std::string key;
  for (Json e = array.first(); e.valid(); e = array.next(e)) {
    if (!e.is_object() || !e.get("range").valid()) continue;
    // All edits of one array belong to the same uri, so the key is computed once, at the first
    // usable edit.
    if (key.empty()) key = uri_key(uri);
    out.push_back({key, Json_ReadRange(e.get("range")), stringField(e, "newText")});
  }
}

// One element of hover contents; true when it counts as markdown.
bool appendHoverPart(std::string& out, Json v) {
  // A bare string counts as markdown.
  if (v.is_string()) {
    out += v.str();
    return true;
  }
  if (!v.is_object() || !v.get("value").valid()) return false;
  // A language and value pair becomes a fenced code block, so language "cpp" puts "```cpp" on the
  // line above the value.
  Json lang = v.get("language");
  if (lang.valid()) {
    out += "```";
    out += lang.str();
    out += '\n';
    out += v.get("value").str();
    out += "\n```";
    return true;
  }
  out += v.get("value").str();
  return v.get("kind").str() == "markdown";
}

}  // namespace

// Leaves completion_seq alone; only storing an answer raises it.
void client_clear_completion(Client& c) {
  c.completion_items.clear();
  c.completion_incomplete = false;
}
void client_clear_signatures(Client& c) {
  c.signatures.clear();
  c.active_signature = 0;
  c.active_parameter = 0;
}
void client_clear_code_actions(Client& c) { c.code_actions.clear(); }
void client_clear_locations(Client& c) { c.locations.clear(); }

void client_store_diagnostics(Client& c, Json params) {
  Json uri = params.get("uri"), list = params.get("diagnostics");
  // Malformed params leave the earlier list and the counter untouched. An empty array does get
  // through and replaces the list, which is how a server withdraws its diagnostics.
  if (!uri.valid() || !list.is_array()) return;
  std::vector<Diagnostic> out;
  out.reserve(list.doc->nodes[list.index].count);
  for (Json d = list.first(); d.valid(); d = list.next(d)) {
    Diagnostic g;
    if (d.is_object()) {
      g.range = Json_ReadRange(d.get("range"));
      int sev = d.get("severity").integer(1);
      // A missing or out-of-range severity becomes 1, the word for which is "error"; a 7 turns
      // into 1, not 4.
      g.severity = sev >= 1 && sev <= 4 ? sev : 1;
      g.message = stringField(d, "message");
      g.source = stringField(d, "source");
      Json tags = d.get("tags");
      if (tags.is_array())
        for (Json t = tags.first(); t.valid(); t = tags.next(t)) {
          if (t.is_number() && t.number() == 1) g.unnecessary = true;
          if (t.is_number() && t.number() == 2) g.deprecated = true;
        }
    }
    out.push_back(std::move(g));
  }
  std::string key = uri_key(uri.str());
  Json version = params.get("version");
  // -1 records a publish without a version, which makes Diag_Overlay_Refresh skip its version
  // check. This line must come before the next one, which moves key away.
  c.diagnostics_version[key] = version.is_number() ? int(version.number()) : -1;
  c.diagnostics[std::move(key)] = std::move(out);
  // Diag_Overlay_Refresh compares this counter with the one it recorded to notice a new publish,
  // whichever document it was for.
  ++c.diagnostics_seq;
}

void client_store_completion(Client& c, Json result) {
  client_clear_completion(c);
  ++c.completion_seq;
  Json items;
  // The answer is either an object with items and isIncomplete or a bare array; the array form
  // leaves completion_incomplete false from the clear.
  if (result.is_object()) {
    items = result.get("items");
    if (result.get("isIncomplete").is_bool()) c.completion_incomplete = result.get("isIncomplete").boolean();
  } else if (result.is_array()) {
    items = result;
  }
  if (!items.is_array()) return;
  c.completion_items.reserve(items.doc->nodes[items.index].count);
  for (Json e = items.first(); e.valid(); e = items.next(e)) {
    Completion_Item it;
    if (e.is_object()) {
      it.label = stringField(e, "label");
      it.kind = e.get("kind").integer(0);
      it.detail = stringField(e, "detail");
      it.insert_text = stringField(e, "insertText");
      it.filter_text = stringField(e, "filterText");
      Json te = e.get("textEdit");
      if (te.is_object()) {
        // The text of a textEdit wins over insertText, so this has to run after insert_text was
        // first set.
        if (te.get("newText").is_string()) it.insert_text = std::string(te.get("newText").str());
        if (te.get("range").valid()) {
          it.has_edit = true;
          it.edit_range = Json_ReadRange(te.get("range"));
        } else if (te.get("insert").valid()) {
          it.has_edit = true;
          it.edit_range = Json_ReadRange(te.get("insert"));
        }
      }
      it.is_snippet = e.get("insertTextFormat").integer(0) == 2;
      Json doc = e.get("documentation");
      if (doc.is_string()) {
        it.documentation = std::string(doc.str());
      } else if (doc.is_object()) {
        it.documentation = stringField(doc, "value");
        it.doc_markdown = doc.get("kind").str() == "markdown";
      }
      // The item's command is an object whose own "command" member holds the identifier that
      // completion_accept_plan compares.
      it.command = stringField(e.get("command"), "command");
      readTextEdits(it.additional_edits, e.get("additionalTextEdits"));
    }
    c.completion_items.push_back(std::move(it));
  }
}

void client_store_signature_help(Client& c, Json result) {
  client_clear_signatures(c);
  ++c.signature_seq;
  if (!result.is_object()) return;
  if (result.get("activeSignature").valid()) c.active_signature = result.get("activeSignature").integer(0);
  if (result.get("activeParameter").valid()) c.active_parameter = result.get("activeParameter").integer(0);
  Json sigs = result.get("signatures");
  if (!sigs.is_array()) return;
  for (Json s = sigs.first(); s.valid(); s = sigs.next(s)) {
    Signature g;
    // Read before the parameters, because their offsets cut into this label.
    g.label = stringField(s, "label");
    Json ps = s.get("parameters");
    if (ps.is_array())
      for (Json p = ps.first(); p.valid(); p = ps.next(p)) {
        Json l = p.get("label");
        if (l.is_string()) {
          g.parameters.emplace_back(l.str());
        } else if (l.is_array() && l.first().valid() && l.next(l.first()).valid()) {
          // A pair of offsets into the label (UTF-16 units; ASCII labels
          // are the common case, so the offsets are taken as bytes).
          int a = l.first().integer(0), b = l.next(l.first()).integer(0);
          // In the label "f(int a, int b)" the pair 2, 7 yields "int a". A pair that does not fit
          // adds an empty parameter instead of none, so the indices of later parameters still
          // agree with the active parameter.
          if (a >= 0 && b >= a && size_t(b) <= g.label.size())
            g.parameters.push_back(g.label.substr(size_t(a), size_t(b - a)));
          else
            g.parameters.emplace_back();
        } else {
          g.parameters.emplace_back();
        }
      }
    // -1 means the signature names no active parameter of its own.
    g.active_parameter = s.get("activeParameter").integer(-1);
    c.signatures.push_back(std::move(g));
  }
}

void client_store_hover(Client& c, Json result) {
  c.hover_text.clear();
  c.hover_markdown = false;
  ++c.hover_seq;
  if (!result.is_object() || !result.get("contents").valid()) return;
  Json contents = result.get("contents");
  std::string text;
  bool md = false;
  if (contents.is_array()) {
    bool firstOne = true;
    for (Json e = contents.first(); e.valid(); e = contents.next(e)) {
      if (!firstOne) text += "\n\n";
      firstOne = false;
      // The call stands left of || on purpose: the other way round, parts after the first markdown
      // one would not be appended. One markdown part makes the whole text markdown.
      md = appendHoverPart(text, e) || md;
    }
  } else {
    md = appendHoverPart(text, contents);
  }
  c.hover_text = std::move(text);
  c.hover_markdown = md;
}

void client_store_locations(Client& c, RequestKind kind, Json result) {
  client_clear_locations(c);
  // Definition and references answers share this one list, so the kind tells a reader which
  // request filled it.
  c.locations_kind = kind;
  ++c.locations_seq;
  // Accepts both shapes of location, one with uri and range, the other a link with targetUri. For
  // a link the selection range is taken, which marks the symbol itself rather than its whole body.
  auto one = [&](Json v) {
    if (!v.is_object()) return;
    if (v.get("uri").valid()) {
      if (!v.get("uri").is_string()) return;
      std::string uri(v.get("uri").str());
      c.locations.push_back({uri, uri_key(uri), Json_ReadRange(v.get("range"))});
    } else if (v.get("targetUri").is_string()) {
      std::string uri(v.get("targetUri").str());
      c.locations.push_back({uri, uri_key(uri), Json_ReadRange(v.get("targetSelectionRange"))});
    }
  };
  // A single object and an array are both valid answers; anything else leaves the list empty.
  if (result.is_object()) {
    one(result);
  } else if (result.is_array()) {
    for (Json e = result.first(); e.valid(); e = result.next(e)) one(e);
  }
}

void client_store_code_actions(Client& c, Json result) {
  client_clear_code_actions(c);
  ++c.code_actions_seq;
  if (!result.is_array()) return;
  for (Json a = result.first(); a.valid(); a = result.next(a)) {
    // An action without an edit, such as one that only names a command, is not listed.
    if (!a.is_object() || !a.get("edit").valid()) continue;
    Code_Action act;
    Json edit = a.get("edit");
    if (edit.is_object()) {
      // In changes the uri is each member's key, so it is read from the node itself. Edits from
      // changes and documentChanges end up in the same list.
      Json changes = edit.get("changes");
      if (changes.is_object())
        for (Json m = changes.first(); m.valid(); m = changes.next(m))
          appendDocumentEdits(act.edits, m.doc->key(m.doc->nodes[m.index]), m);
      Json dc = edit.get("documentChanges");
      if (dc.is_array())
        for (Json d = dc.first(); d.valid(); d = dc.next(d)) {
          if (!d.is_object()) continue;
          // An entry without a textDocument uri, such as a file rename, adds no edits.
          Json uri = d.get("textDocument").get("uri");
          if (uri.is_string()) appendDocumentEdits(act.edits, uri.str(), d.get("edits"));
        }
    }
    if (act.edits.empty()) continue;
    act.title = stringField(a, "title");
    act.kind = stringField(a, "kind");
    if (a.get("isPreferred").is_bool()) act.is_preferred = a.get("isPreferred").boolean();
    c.code_actions.push_back(std::move(act));
  }
}

void client_handle_message_body(Client& c, Json m) {
  if (!m.is_object()) return;
  Json method = m.get("method");
  // A method marks a message the server started. One with an id expects an answer and is refused;
  // other notifications are ignored.
  if (method.valid()) {
    if (method.str() == "textDocument/publishDiagnostics" && m.get("params").is_object()) {
      client_store_diagnostics(c, m.get("params"));
    } else if (m.get("id").valid()) {
      refuseServerRequest(c, m.get("id"));
    }
    return;
  }
  Json idv = m.get("id");
  if (!idv.valid()) return;
  // A number outside int64_t's range (or NaN, which JSON5 reads) answers no
  // request of ours; converting it would be undefined.
  const double n = idv.is_number() ? idv.number() : 0;
  // Written as a negated pair because both comparisons are false for NaN, which therefore returns
  // here too.
  if (!(n > -9.2e18 && n < 9.2e18)) return;
  int64_t id = int64_t(n);
  auto it = c.pending.find(id);
  if (it == c.pending.end()) return;
  // The kind is copied out before the erase, which invalidates the iterator. The entry goes even
  // if the answer turns out to be outdated, so pending does not collect finished requests.
  RequestKind kind = it->second;
  c.pending.erase(it);
  Json result = m.get("result");
  switch (kind) {
    case RequestKind::Initialize: {
      c.initialized = true;
      // The server gives its sync mode as a plain number or as an object with change. If it gives
      // neither, sync_kind keeps its value.
      Json sync = result.get("capabilities").get("textDocumentSync");
      if (sync.is_number()) {
        c.sync_kind = sync.integer(1);
      } else if (sync.is_object() && sync.get("change").valid()) {
        c.sync_kind = sync.get("change").is_number() ? sync.get("change").integer(0) : 0;
      }
      // The protocol has the client confirm the initialize answer with this notification.
      client_send_notification(c, "initialized", "{}");
      return;
    }
    case RequestKind::Completion:
      // If requests 5 and 8 were sent, a late answer to 5 is dropped here and cannot overwrite the
      // one for 8.
      if (id == c.completion_id) client_store_completion(c, result);
      return;
    case RequestKind::Signature_Help:
      if (id == c.signature_id) client_store_signature_help(c, result);
      return;
    case RequestKind::Hover:
      if (id == c.hover_id) client_store_hover(c, result);
      return;
    case RequestKind::Code_Action:
      if (id == c.code_action_id) client_store_code_actions(c, result);
      return;
    case RequestKind::Definition:
    case RequestKind::References:
      // Both kinds share locations_id, so a newer references request also outdates a pending
      // definition request.
      if (id == c.locations_id) client_store_locations(c, kind, result);
      return;
  }
}

}  // namespace code_editor::lsp
