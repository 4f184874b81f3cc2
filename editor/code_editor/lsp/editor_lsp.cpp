// One editor's language features and their tick.
#include "code_editor/lsp/editor_lsp.h"

#include <algorithm>
#include <cctype>

#include "code_editor/lsp/dispatch.h"
#include "code_editor/lsp/messages.h"
#include "code_editor/lsp/text_doc.h"

namespace code_editor::lsp {

namespace {

// The text callback holds a reference to the view, so the result must not outlive it; the callers
// here use it within one call. Lines are joined only when a message really needs the text. The
// change log stays empty because consume hands it to the sync separately.
Doc_Source sourceOf(const Lsp_Doc_View& v) {
  return {.version = v.version, .changes = {}, .overflowed = false, .text = [&v] { return Lines_Join(*v.lines); }};
}

// The editor counts columns in bytes, the server in UTF-16 units. A line outside the document has
// no text to measure, so its column passes through unchanged.
Position lspPos(const Lsp_Doc_View& v, Byte_Pos p) {
  const auto& lines = *v.lines;
  if (p.line < 0 || p.line >= int(lines.size())) return {p.line, p.col};
  return {p.line, Utf16_Column(lines[size_t(p.line)], p.col)};
}

void closeCompletionAndSignature(Editor_Lsp& e) {
  completion_close(e.completion);
  e.signature.active = false;
  e.signature.waiting = false;
}

// The server's process is gone with every request it had not answered; a
// new one counts its answers from the start, so nothing may wait on them.
void forgetRequests(Editor_Lsp& e) {
  closeCompletionAndSignature(e);
  e.nav.waiting = false;
  // A fixes list that already has its answer stays open; only one still waiting is closed.
  if (e.actions.waiting) e.actions.open = e.actions.waiting = false;
}

// Takes the change log: the snippet stops and the overlay move with the
// text; the sync collects incremental changes.
void consume(Editor_Lsp& e, const Lsp_Doc_View& v) {
  if (v.overflowed) e.overlay.stale = true;
  for (const Text_Change& ch : v.changes) {
    snippet_map(e.snippet, ch);
    Diag_Overlay_Map(e.overlay, ch);
  }
  Doc_Sync_Consume(e.sync, e.server.lsp_enabled, v.changes, v.overflowed);
}

// Runs when a new answer has come or when the caret or text has moved since the last look;
// otherwise the popup is left alone. The prefix is checked even while waiting, so leaving the word
// closes the popup before its answer arrives.
void completionStep(Editor_Lsp& e, const Lsp_Doc_View& v) {
  Completion_Popup& p = e.completion;
  if (!p.active) return;
  Client& c = e.server.client;
  bool arrived = p.waiting && c.completion_seq != p.seen_seq;
  if (arrived) {
    p.waiting = false;
    p.seen_seq = c.completion_seq;
  } else if (p.last_caret == v.caret && p.last_version == v.version) {
    return;
  }
  p.last_caret = v.caret;
  p.last_version = v.version;
  std::string prefix;
  if (!completion_prefix(*v.lines, p, v.caret, v.cursors, &prefix)) {
    completion_close(p);
    return;
  }
  // The client's items still belong to an earlier request here, so they must not be filtered into
  // this popup.
  if (p.waiting) return;
  completion_refilter(p, c.completion_items, prefix, 10);
  // The server said its list was cut short, so a prefix of another length needs a new one: asked
  // with 1 byte typed and now at 3, it asks again. With the length equal to request_len it does
  // not, which keeps one answer from setting off request after request.
  if (p.active && c.completion_incomplete && int(prefix.size()) != p.request_len) Editor_Lsp_RequestCompletion(e, v);
}

void signatureStep(Editor_Lsp& e, const Lsp_Doc_View& v) {
  Signature_Popup& s = e.signature;
  if (!s.active) return;
  if (!Editor_Lsp_InCall(*v.lines, v.caret)) {
    s.active = s.waiting = false;
    return;
  }
  Client& c = e.server.client;
  if (s.waiting) {
    // No new request is made while one is out; a caret move in the meantime is picked up by the
    // comparison below once the answer is in.
    if (c.signature_seq == s.seen_seq) return;
    s.waiting = false;
    s.seen_seq = c.signature_seq;
    // The user's pick among the overloads survives new answers as long as their number stays the
    // same. Another count drops it to -1, and the server's active signature is shown again.
    if (int(c.signatures.size()) != s.chosen_count) {
      s.chosen = -1;
      s.chosen_count = int(c.signatures.size());
    }
    if (c.signatures.empty()) {
      s.active = false;
      return;
    }
  }
  // Editor_Lsp_RequestSignatureHelp stores this caret and version, so each move or edit asks once
  // and not on every tick.
  if (!(s.last_caret == v.caret) || s.last_version != v.version) {
    if (v.cursors == 1)
      Editor_Lsp_RequestSignatureHelp(e, v);
    else
      s.active = false;
  }
}

void hoverStep(Editor_Lsp& e, const Lsp_Doc_View& v, int64_t now) {
  Client& c = e.server.client;
  Hover_Popup& h = e.hover;
  if (h.pending && e.server.lsp_enabled && c.hover_seq != h.seen_seq) {
    h.pending = false;
    h.seen_seq = c.hover_seq;
    // An empty answer counts as blank too, since all_of is true for an empty range.
    bool blank = std::all_of(c.hover_text.begin(), c.hover_text.end(),
                             [](char ch) { return ch == ' ' || ch == '\n' || ch == '\t' || ch == '\r'; });
    // The answer may come late, so it is shown only if the mouse still rests on the cell it was
    // asked for.
    h.visible = !blank && e.mouse.armed && e.mouse.cell == h.anchor;
  }
  // The diagnostic tooltip after the rest delay.
  if (e.tip_source == Tip_Source::Keyboard && !(v.caret == e.tip_pos)) e.tip_source = Tip_Source::None;
  // The delay is 350 ms in nanoseconds, so `now` and mouse.since must come from the same
  // nanosecond clock.
  bool rested = e.mouse.armed && !e.mouse.dragging && now - e.mouse.since >= kHoverDelayNanos;
  // Diagnostics go before hover: when the cell has one, its tooltip shows and no hover is
  // requested. A tooltip brought up from the keyboard is not replaced by the mouse.
  if (e.tip_source != Tip_Source::Keyboard && rested) {
    if (!Diag_At(e.overlay, *v.lines, e.mouse.cell, e.mouse.in_gutter).empty()) {
      e.tip_source = Tip_Source::Mouse;
      e.tip_pos = e.mouse.cell;
      e.tip_whole_line = e.mouse.in_gutter;
      return;
    }
  }
  if (h.visible || h.pending || !rested || e.mouse.in_gutter || e.tip_source != Tip_Source::None) return;
  if (!Editor_Lsp_Usable(e)) return;
  // This cell's answer has already been taken. Without this test a blank answer, which leaves the
  // popup hidden, would be asked for again on every tick while the mouse rests.
  if (h.seen_seq != 0 && h.seen_seq == c.hover_seq && h.anchor == e.mouse.cell) return;
  Editor_Lsp_Sync(e, v);
  h.pending = true;
  h.anchor = e.mouse.cell;
  Position p = lspPos(v, e.mouse.cell);
  client_request_hover(c, e.sync.uri, p.line, p.character);
  // Read after the request has been made; hoverStep takes any later difference in the counter as
  // the answer. The other requests note their counters in the same way.
  h.seen_seq = c.hover_seq;
}

void navigationStep(Editor_Lsp& e, const Lsp_Doc_View& v) {
  Nav_State& n = e.nav;
  Client& c = e.server.client;
  if (!n.waiting || !e.server.lsp_enabled || c.locations_seq == n.seen_seq) return;
  n.waiting = false;
  n.seen_seq = c.locations_seq;
  if (c.locations.empty()) {
    e.status = n.kind == Nav_Kind::References ? "No references found" : "No definition found";
    return;
  }
  if (n.kind == Nav_Kind::References) {
    // The list is built from the current lines at the moment the answer arrives, not from those at
    // the time of the request.
    n.refs = References_Build(c.locations, e.sync.doc_key, *v.lines);
    n.refs_open = true;
    n.refs_current = 0;
    // Both lists use the bottom panel, so opening the references closes the problems.
    e.problems_open = false;
    return;
  }
  // Definition and peek use the first location and ignore the rest.
  const Location_Item& to = c.locations[0];
  if (n.kind == Nav_Kind::Peek) {
    Editor_Lsp_OpenPeek(e, v, to);
    return;
  }
  Editor_Lsp_JumpTo(e, v, {to.key, to.range.start.line, to.range.start.character}, true);
}

void codeActionStep(Editor_Lsp& e, const Lsp_Doc_View& v) {
  Code_Action_Popup& a = e.actions;
  if (!a.open) return;
  // The list holds only for the caret and text it was asked for, so any move or edit closes it,
  // even before the answer is in.
  if (!(v.caret == a.pos) || v.version != a.version || !e.server.lsp_enabled) {
    a.open = false;
    return;
  }
  Client& c = e.server.client;
  if (a.waiting && c.code_actions_seq != a.seen_seq) {
    a.waiting = false;
    a.seen_seq = c.code_actions_seq;
    a.selected = Code_Action_Preferred(c.code_actions);
  }
}

}  // namespace

// The document need not be open yet: the request functions call Editor_Lsp_Sync first, and that
// opens it.
bool Editor_Lsp_Usable(const Editor_Lsp& e) {
  return e.server.lsp_enabled && e.server.client.initialized && !e.sync.uri.empty();
}

// The mouse cell, hover anchor and tooltip refer to the previous text, so they are dropped; the
// overlay is marked stale.
void Editor_Lsp_Load(Editor_Lsp& e, const std::string& path) {
  Doc_Sync_Load(e.sync, e.server.client, path);
  e.overlay.stale = true;
  e.tip_source = Tip_Source::None;
  e.mouse = {};
  e.hover = {};
}

void Editor_Lsp_Sync(Editor_Lsp& e, const Lsp_Doc_View& v) {
  Doc_Sync_Update(e.sync, e.server.client, e.server.lsp_enabled, sourceOf(v));
}

// The order matters. The change log is taken first so that this frame's edits are in the pending
// list when the sync runs, and the sync comes before the popup steps. Hover, code actions and
// navigation also run with the server disabled, and check the flag themselves.
void Editor_Lsp_Tick(Editor_Lsp& e, const Lsp_Doc_View& v, int64_t now) {
  consume(e, v);
  snippet_check_end(e.snippet, v.caret, v.cursors);
  if (e.server.lsp_enabled) {
    Lsp_Tick_Result r = Lsp_Tick(e.server, now);
    if (!r.log.empty()) e.logs.push_back(r.log);
    if (r.died) {
      forgetRequests(e);
      // The new process knows no documents. With doc_open false, the sync sends didOpen with the
      // whole text as soon as the client is initialized again, and nothing before that.
      e.sync.doc_open = false;
    }
    if (r.gave_up) e.status = "Language server failed";
    Editor_Lsp_Sync(e, v);
  }
  Diag_Overlay_Refresh(e.overlay, e.server.client, e.server.lsp_enabled, e.sync.doc_key, e.server.supervisor.crashes,
                       *v.lines, Doc_Sync_TextVersion(e.sync));
  hoverStep(e, v, now);
  if (e.server.lsp_enabled) {
    completionStep(e, v);
    signatureStep(e, v);
  }
  codeActionStep(e, v);
  navigationStep(e, v);
  // Remembers which process has the document open, 0 for none. Editor_Lsp_TakeServer and
  // Editor_Lsp_OpenOnNeeded compare it to tell whether a server already knows this document.
  e.doc_server = e.server.lsp_enabled && e.sync.doc_open && e.server.client.running ? e.server.client.process : 0;
}

void Editor_Lsp_Saved(Editor_Lsp& e, const Lsp_Doc_View& v) {
  Doc_Sync_Saved(e.sync, e.server.client, e.server.lsp_enabled, sourceOf(v));
}

void Editor_Lsp_SavedAs(Editor_Lsp& e, const Lsp_Doc_View& v, const std::string& new_path) {
  Doc_Sync_SavedAs(e.sync, e.server.client, e.server.lsp_enabled, new_path, sourceOf(v));
}

void Editor_Lsp_Closed(Editor_Lsp& e) { Doc_Sync_Close(e.sync, e.server.client); }

void Editor_Lsp_AfterTextInput(Editor_Lsp& e, const Lsp_Doc_View& v, std::string_view text) {
  e.hover.visible = e.hover.pending = false;
  if (!Editor_Lsp_Usable(e) || v.cursors != 1 || text.empty()) return;
  // Only the last byte decides, so inserting "foo(" in one go asks for signature help just as
  // typing the bracket does.
  unsigned char c = static_cast<unsigned char>(text.back());
  if (c == '.') {
    Editor_Lsp_RequestCompletion(e, v);
    return;
  }
  if (c == '(' || c == ',') {
    Editor_Lsp_RequestSignatureHelp(e, v);
    return;
  }
  // An open list is narrowed by completionStep on the next tick, so further letters need no
  // request from here.
  if (!Lsp_IsIdentByte(c) || e.completion.active) return;
  const std::string& line = (*v.lines)[size_t(v.caret.line)];
  int ws = word_start_before(line, v.caret.col);
  // Nothing before the caret to complete, or a word that begins with a digit and so is a number,
  // not a name.
  if (ws == v.caret.col || std::isdigit(static_cast<unsigned char>(line[size_t(ws)]))) return;
  Editor_Lsp_RequestCompletion(e, v);
}

// The caret's line must exist, as it is indexed unchecked. The document is synced first so that
// the position refers to text the server has. Old matches are cleared, which keeps a previous
// request's items from showing while this one waits.
void Editor_Lsp_RequestCompletion(Editor_Lsp& e, const Lsp_Doc_View& v) {
  if (!Editor_Lsp_Usable(e)) return;
  Editor_Lsp_Sync(e, v);
  Completion_Popup& p = e.completion;
  p.active = p.waiting = true;
  const std::string& line = (*v.lines)[size_t(v.caret.line)];
  p.anchor = {v.caret.line, word_start_before(line, v.caret.col)};
  p.filtered.clear();
  p.selected = p.top = 0;
  // The typed part's length in bytes: a caret at column 8 with the word starting at 5 gives 3.
  // completionStep compares it when the list was incomplete.
  p.request_len = v.caret.col - p.anchor.col;
  Position pos = lspPos(v, v.caret);
  client_request_completion(e.server.client, e.sync.uri, pos.line, pos.character);
  p.seen_seq = e.server.client.completion_seq;
}

void Editor_Lsp_RequestSignatureHelp(Editor_Lsp& e, const Lsp_Doc_View& v) {
  if (!Editor_Lsp_Usable(e)) return;
  Editor_Lsp_Sync(e, v);
  Signature_Popup& s = e.signature;
  s.active = s.waiting = true;
  s.last_caret = v.caret;
  s.last_version = v.version;
  Position pos = lspPos(v, v.caret);
  client_request_signature_help(e.server.client, e.sync.uri, pos.line, pos.character);
  s.seen_seq = e.server.client.signature_seq;
}

void Editor_Lsp_RequestNavigation(Editor_Lsp& e, const Lsp_Doc_View& v, Nav_Kind kind) {
  if (!Editor_Lsp_Usable(e)) {
    e.status = "No language server";
    return;
  }
  Editor_Lsp_Sync(e, v);
  completion_close(e.completion);
  // Peek and plain definition send the same request; navigationStep uses this kind to decide what
  // to do with the answer.
  e.nav.kind = kind;
  e.nav.waiting = true;
  Position pos = lspPos(v, v.caret);
  if (kind == Nav_Kind::References) {
    // Taken now, because the caret may be elsewhere by the time the answer arrives.
    e.nav.refs_name = Identifier_At((*v.lines)[size_t(v.caret.line)], v.caret.col);
    client_request_references(e.server.client, e.sync.uri, pos.line, pos.character);
  } else {
    client_request_definition(e.server.client, e.sync.uri, pos.line, pos.character);
  }
  e.nav.seen_seq = e.server.client.locations_seq;
}

void Editor_Lsp_RequestCodeActions(Editor_Lsp& e, const Lsp_Doc_View& v, Byte_Pos a, Byte_Pos b) {
  if (!Editor_Lsp_Usable(e)) {
    e.status = "No language server";
    return;
  }
  Editor_Lsp_Sync(e, v);
  // The ends may come in either order, as with a selection dragged backwards; the overlap test and
  // the request need the earlier one first.
  if (b < a) std::swap(a, b);
  // The diagnostics that touch the lines concerned go with the request.
  std::vector<Diagnostic> diags;
  auto it = e.server.client.diagnostics.find(e.sync.doc_key);
  if (it != e.server.client.diagnostics.end())
    for (const Diagnostic& d : it->second)
      if (d.range.start.line <= b.line && d.range.end.line >= a.line) diags.push_back(d);
  client_request_code_action(e.server.client, e.sync.uri, {lspPos(v, a), lspPos(v, b)}, diags);
  e.actions.open = true;
  e.actions.waiting = true;
  // codeActionStep closes the popup when the caret or version differs from these.
  e.actions.pos = v.caret;
  e.actions.version = v.version;
  e.actions.selected = 0;
  e.actions.seen_seq = e.server.client.code_actions_seq;
}

bool Editor_Lsp_AcceptCompletion(Editor_Lsp& e, const Lsp_Doc_View& v, Accept_Plan* plan) {
  Completion_Popup& p = e.completion;
  if (!p.shown()) return false;
  const auto& items = e.server.client.completion_items;
  // The filtered list holds indexes into the client's items, not the items themselves. The index
  // is therefore checked against the current item list before use; a mismatch returns false and
  // leaves the plan untouched.
  int idx = p.filtered[size_t(std::clamp(p.selected, 0, int(p.filtered.size()) - 1))];
  if (idx < 0 || idx >= int(items.size())) return false;
  *plan = completion_accept_plan(items[size_t(idx)], *v.lines, p.anchor, v.caret);
  // Closed only after the plan has been made, since the plan needs the popup's anchor.
  completion_close(p);
  return true;
}

bool Editor_Lsp_ApplyCodeAction(Editor_Lsp& e, const Lsp_Doc_View& v, std::vector<Byte_Edit>* edits) {
  Code_Action_Popup& a = e.actions;
  const auto& list = e.server.client.code_actions;
  // An edit made since the request (a Delete leaves the caret where it was)
  // would put the server's edits at the wrong places.
  if (a.open && v.version != a.version) a.open = false;
  // While the answer is out or the list is empty nothing is applied, and the popup stays as it is.
  if (!a.open || a.waiting || list.empty()) return false;
  const Code_Action& chosen = list[size_t(std::clamp(a.selected, 0, int(list.size()) - 1))];
  *edits = Code_Action_Edits(chosen, e.sync.doc_key, *v.lines);
  a.last_applied = int(edits->size());
  // What did not come back as an edit to this document counts as skipped: an action with 5 edits
  // of which 3 come back gives 3 applied and 2 skipped. The result is true even when none apply.
  a.last_skipped = int(chosen.edits.size() - edits->size());
  a.open = false;
  return true;
}

void Editor_Lsp_GotoDiagnostic(Editor_Lsp& e, const Lsp_Doc_View& v, int direction) {
  // The overlay is brought up to date first, so the entry found below has a position in the
  // current text.
  Diag_Overlay_Refresh(e.overlay, e.server.client, e.server.lsp_enabled, e.sync.doc_key, e.server.supervisor.crashes,
                       *v.lines, Doc_Sync_TextVersion(e.sync));
  int i = Diag_Next(e.overlay, v.caret, direction);
  if (i < 0) return;
  completion_close(e.completion);
  e.moved_caret = true;
  e.caret_to = e.select_from = e.overlay.entries[size_t(i)].start;
  // hoverStep keeps a keyboard tooltip until the caret leaves tip_pos, so tip_pos must equal the
  // new caret. Clearing the mouse state disarms it, and a pointer left resting cannot bring up its
  // own tooltip.
  e.tip_source = Tip_Source::Keyboard;
  e.tip_pos = e.caret_to;
  e.tip_whole_line = false;
  e.mouse = {};
}

// Counts brackets forward from at most 50 lines above up to the caret. In "f(a, g(b)" the depth
// goes 1, 2, 1, so a caret at the end is still in a call. The scan assumes its first line does not
// start inside a comment.
bool Editor_Lsp_InCall(const std::vector<std::string>& lines, Byte_Pos caret) {
  if (caret.line < 0 || caret.line >= int(lines.size())) return false;
  int depth = 0;
  bool block = false;  // inside /* */
  for (int l = std::max(caret.line - 50, 0); l <= caret.line; ++l) {
    const std::string& s = lines[size_t(l)];
    // On the caret's own line only the bytes before the caret count; a negative column is taken as
    // 0.
    size_t end = l == caret.line ? std::min(s.size(), size_t(std::max(caret.col, 0))) : s.size();
    for (size_t i = 0; i < end; ++i) {
      char c = s[i];
      if (block) {
        if (c == '*' && i + 1 < s.size() && s[i + 1] == '/') {
          block = false;
          ++i;
        }
        continue;
      }
      if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') break;
      if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
        block = true;
        ++i;
        continue;
      }
      if (c == '"' || c == '\'' || c == '`') {
        char q = c;
        // The search for the closing quote stops at the line's end or the caret, so an unclosed
        // string never runs into the next line. A backslash skips the byte after it, except
        // between backquotes. With the caret inside the string of f("a, the bracket before it
        // still counts.
        for (++i; i < end && s[i] != q; ++i)
          if (s[i] == '\\' && q != '`') ++i;
        continue;
      }
      if (c == '(') ++depth;
      // A closing bracket whose partner lies above the scanned lines is ignored; letting the depth
      // go negative would hide a real opening bracket after it.
      if (c == ')' && depth > 0) --depth;
    }
  }
  return depth >= 1;
}

bool Editor_Lsp_SignatureParts(const Editor_Lsp& e, Signature_Parts* out) {
  const Client& c = e.server.client;
  if (!e.signature.active || c.signatures.empty()) return false;
  int n = int(c.signatures.size());
  // The user's pick wins while it is in range; otherwise the server's active signature is used,
  // clamped to the list.
  int idx =
      e.signature.chosen >= 0 && e.signature.chosen < n ? e.signature.chosen : std::clamp(c.active_signature, 0, n - 1);
  const Signature& s = c.signatures[size_t(idx)];
  out->index = idx;
  out->count = n;
  // A signature's own active parameter goes before the one given for the whole answer.
  int param = s.active_parameter >= 0 ? s.active_parameter : c.active_parameter;
  int a = 0, b = 0;
  // For "f(int a, int b)" with the second parameter at 9 to 14, the parts are "f(int a, ", "int b"
  // and ")". Without a range the whole label goes into `before`.
  if (Signature_ActiveRange(s, param, &a, &b)) {
    out->before = s.label.substr(0, size_t(a));
    out->active = s.label.substr(size_t(a), size_t(b - a));
    out->after = s.label.substr(size_t(b));
  } else {
    out->before = s.label;
    out->active.clear();
    out->after.clear();
  }
  return true;
}

void Editor_Lsp_CycleSignature(Editor_Lsp& e, int delta) {
  Signature_Parts parts;
  if (!Editor_Lsp_SignatureParts(e, &parts) || parts.count < 2) return;
  // Adding the count keeps a step back from going negative: with 3 signatures, index 0 and delta
  // -1 give 2. That covers steps back of up to one full round.
  e.signature.chosen = (parts.index + delta + parts.count) % parts.count;
}

void Editor_Lsp_ClosePopups(Editor_Lsp& e) {
  closeCompletionAndSignature(e);
  e.tip_source = Tip_Source::None;
  e.hover.visible = false;
  e.actions.open = false;
}

std::vector<const Diag*> Editor_Lsp_TipDiagnostics(const Editor_Lsp& e, const std::vector<std::string>& lines) {
  // The completion list and the fixes list take the place at the caret:
  // the tooltip waits under neither.
  if (e.tip_source == Tip_Source::None || e.completion.shown() || e.actions.open) return {};
  return Diag_At(e.overlay, lines, e.tip_pos, e.tip_whole_line);
}

void Editor_Lsp_OpenPeek(Editor_Lsp& e, const Lsp_Doc_View& v, const Location_Item& to) {
  Peek_View& p = e.nav.peek;
  // Reset before the lines are read, so a failed read leaves the peek closed and not showing the
  // last definition.
  p = {};
  std::vector<std::string> lines = document_lines(to.key, e.sync.doc_key, *v.lines);
  if (lines.empty()) {
    e.status = "Definition source unavailable";
    return;
  }
  p.open = true;
  e.hover.visible = false;  // the peek takes the place under the caret
  p.path = to.key;
  p.line = to.range.start.line;
  p.col = to.range.start.character;
  int count = int(lines.size());
  p.first_line = std::min(std::max(p.line - 3, 0), count - 1);
  int last = std::min(count, p.first_line + kPeekLines);
  p.lines.assign(lines.begin() + p.first_line, lines.begin() + last);
}

Nav_Entry Editor_Lsp_CurrentEntry(const Editor_Lsp& e, const Lsp_Doc_View& v) {
  return {e.sync.doc_key, v.caret.line, lspPos(v, v.caret).character};
}

// The entry recorded is the view's caret, the place being left. Entries carry UTF-16 columns, like
// the server's locations. They become bytes only for this document; for another one the target
// stays as it is, because converting it needs that document's lines.
void Editor_Lsp_JumpTo(Editor_Lsp& e, const Lsp_Doc_View& v, const Nav_Entry& to, bool record) {
  if (record) Nav_Record(e.nav.history, Editor_Lsp_CurrentEntry(e, v));
  e.nav.peek = {};
  if (to.path == e.sync.doc_key) {
    e.moved_caret = true;
    e.jumped = true;
    e.caret_to = e.select_from = Lsp_ToBytePos(*v.lines, {to.line, to.col});
  } else {
    e.nav.jump_pending = true;
    e.nav.jump_target = to;
  }
}

void Editor_Lsp_OpenProblem(Editor_Lsp& e, const Lsp_Doc_View& v, int index) {
  // The list is built anew, so `index` counts rows of the problems as they are now.
  std::vector<Problem> list = Problems_Build(e.overlay, e.server.client, e.server.lsp_enabled, e.sync.doc_key);
  if (index < 0 || index >= int(list.size())) return;
  const Problem& p = list[size_t(index)];
  if (!p.in_document) {
    e.nav.jump_pending = true;
    e.nav.jump_target = {p.key, p.line, p.column};
    return;
  }
  const auto& lines = *v.lines;
  Byte_Pos at;
  if (!lines.empty()) {
    // Clamped to the text, so the caret lands on an existing line and no further than its end. An
    // empty document gives the default position.
    at.line = std::clamp(p.line, 0, int(lines.size()) - 1);
    at.col = std::clamp(p.column, 0, int(lines[size_t(at.line)].size()));
  }
  completion_close(e.completion);
  e.moved_caret = true;
  e.caret_to = e.select_from = at;
  e.tip_source = Tip_Source::Keyboard;
  e.tip_pos = at;
  e.tip_whole_line = false;
  e.mouse = {};
  e.hover.visible = e.hover.pending = false;
}

int Editor_Lsp_PanelRows(const Editor_Lsp& e, int64_t r) {
  if (!e.problems_open && !e.nav.refs_open) return 0;
  // Small views give up all but one row: 3 visible rows give a panel of 2, and 1 or 2 give 1.
  if (r <= 3) return int(std::max<int64_t>(r - 1, 1));
  // From 4 rows up the panel takes three fewer than the view, between 2 and 8: 4 rows give 2, 8
  // give 5, and 11 or more give 8.
  return int(std::min<int64_t>(std::max<int64_t>(r, 5), 11) - 3);
}

int Editor_Lsp_PanelListRows(const Editor_Lsp& e, int64_t r) {
  int panel = Editor_Lsp_PanelRows(e, r);
  // A panel of 8 rows lists 7. The result is also 1 when no panel is open, so it does not tell
  // whether one is shown.
  return panel > 1 ? panel - 1 : 1;
}

bool Editor_Lsp_Respawn(Editor_Lsp& e) {
  if (e.server.supervisor.args.empty()) return false;
  // Must come before the new process starts, since its answers are counted afresh and the old
  // counters would mean nothing. The log is passed on even if the start fails.
  forgetRequests(e);
  e.server.client.completion_items.clear();
  e.sync.doc_open = false;
  std::string log;
  bool started = Lsp_Respawn(e.server, &log);
  if (!log.empty()) e.logs.push_back(log);
  return started;
}

bool Editor_Lsp_Resync(Editor_Lsp& e) {
  if (!e.server.lsp_enabled || e.sync.uri.empty() || !e.server.client.initialized) return false;
  // The uri is kept and doc_open becomes false, so the next sync takes the didOpen path. True is
  // returned even if the document was not open at that moment.
  Doc_Sync_Close(e.sync, e.server.client);
  return true;
}

void Editor_Lsp_TakeServer(Editor_Lsp& from, Editor_Lsp& to) {
  // Without this, the reset of `from` below would wipe out the server just moved onto itself.
  if (&from == &to) return;
  to.server = std::move(from.server);
  from.server = Lsp_Server{};
  // Edits made while another editor held the server may not be in the pending list, so changes
  // sent one by one could miss some. Doc_Sync_Update still sends nothing if the text is at the
  // version last synced.
  to.sync.full_resync = true;
  if (to.server.lsp_enabled && to.server.client.running) {
    // On the same process the document is still open and a full didChange is enough; another
    // process has to get a didOpen first.
    if (to.doc_server != to.server.client.process) to.sync.doc_open = false;
  } else if (to.doc_server != 0) {
    to.sync.doc_open = false;
  }
}

bool Editor_Lsp_OpenOnNeeded(const Editor_Lsp& e, const Lsp_Server& server) {
  const Client& c = server.client;
  if (!server.lsp_enabled || !c.running || !c.initialized || e.sync.uri.empty()) return false;
  // The open flag alone is not enough: after a restart it can still be true from the old process,
  // so the process must match too.
  return !(e.sync.doc_open && e.doc_server == c.process);
}

void Editor_Lsp_OpenOn(Editor_Lsp& e, const Lsp_Doc_View& v, Lsp_Server& server) {
  if (!Editor_Lsp_OpenOnNeeded(e, server)) return;
  Client& c = server.client;
  // Makes the update send didOpen; with the old flag left on, the new process could get a
  // didChange for a document it never opened. The enabled flag is passed as true because the check
  // above tested it on the server given, not on this editor's own.
  e.sync.doc_open = false;
  Doc_Sync_Update(e.sync, c, true, sourceOf(v));
  e.doc_server = e.sync.doc_open ? c.process : 0;
}

}  // namespace code_editor::lsp
