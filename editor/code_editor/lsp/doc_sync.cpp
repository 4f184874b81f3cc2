// Document synchronisation with the server.
#include "code_editor/lsp/doc_sync.h"

namespace code_editor::lsp {

// The didClose needs the old uri, so it goes out before uri is replaced. Nothing is opened here:
// with doc_open false, the next Doc_Sync_Update sends didOpen with the new uri, language and
// version 1.
void Doc_Sync_Load(Doc_Sync& d, Client& c, std::string_view path) {
  if (d.doc_open && !d.uri.empty() && c.initialized) client_did_close(c, d.uri);
  d.path = resolve_path(path);
  d.uri = file_uri(d.path);
  d.doc_key = uri_key(d.uri);
  d.language_id = std::string(Lsp_LanguageId(d.path));
  d.lsp_version = 1;
  d.doc_open = false;
  d.lsp_pending.clear();
  d.full_resync = true;
}

// A whole batch goes out as one didChange, so pending work counts as one version however long it
// is: open at version 4 with three pending changes gives 5. While closed, the number is the one
// didOpen will carry.
int Doc_Sync_TextVersion(const Doc_Sync& d) {
  if (!d.doc_open) return d.lsp_version;
  return d.lsp_version + (d.lsp_pending.empty() && !d.full_resync ? 0 : 1);
}

void Doc_Sync_Consume(Doc_Sync& d, bool lsp_enabled, std::span<const Text_Change> changes, bool overflowed) {
  if (overflowed) {
    d.lsp_pending.clear();
    d.full_resync = true;
  }
  if (!lsp_enabled || !d.doc_open) return;
  for (const Text_Change& ch : changes) {
    // Once the whole text is due, single changes add nothing, since that text already contains
    // them.
    if (d.full_resync) return;
    if (d.lsp_pending.size() >= kMaxPendingChanges) {
      d.lsp_pending.clear();
      d.full_resync = true;
      return;
    }
    d.lsp_pending.push_back({{{ch.start.line, ch.start_utf16}, {ch.end.line, ch.end_utf16}}, ch.text});
  }
}

void Doc_Sync_NotifyChanged(Doc_Sync& d, Client& c, bool lsp_enabled, const Doc_Source& src) {
  if (!lsp_enabled || d.uri.empty()) return;
  d.lsp_pending.clear();
  d.full_resync = false;
  if (!d.doc_open || !c.initialized) return;
  ++d.lsp_version;
  d.synced_version = src.version;
  client_did_change_full(c, d.uri, d.lsp_version, src.text());
}

void Doc_Sync_Update(Doc_Sync& d, Client& c, bool lsp_enabled, const Doc_Source& src) {
  if (!lsp_enabled || d.uri.empty() || !c.initialized) return;
  if (!d.doc_open) {
    client_did_open(c, d.uri, d.language_id, d.lsp_version, src.text());
    d.doc_open = true;
    d.synced_version = src.version;
    d.lsp_pending.clear();
    d.full_resync = false;
    return;
  }
  // Pending changes and the resync flag are left as they are when the text is at the version last
  // sent.
  if (src.version == d.synced_version) return;
  // Kind 2 is the protocol's incremental sync. A newer text with an empty pending list also takes
  // the full path, because there is nothing to describe the difference.
  if (!d.full_resync && c.sync_kind == 2 && !d.lsp_pending.empty()) {
    ++d.lsp_version;
    d.synced_version = src.version;
    client_did_change_incremental(c, d.uri, d.lsp_pending, d.lsp_version);
  } else {
    Doc_Sync_NotifyChanged(d, c, lsp_enabled, src);
  }
  d.lsp_pending.clear();
  d.full_resync = false;
}

void Doc_Sync_Saved(Doc_Sync& d, Client& c, bool lsp_enabled, const Doc_Source& src) {
  Doc_Sync_Update(d, c, lsp_enabled, src);
  if (!lsp_enabled || !d.doc_open || !c.initialized) return;
  client_did_save(c, d.uri, src.text());
}

void Doc_Sync_SavedAs(Doc_Sync& d, Client& c, bool lsp_enabled, std::string_view new_path, const Doc_Source& src) {
  // The old file on disk did not change: it only stops being open here.
  if (lsp_enabled && d.doc_open && c.initialized) client_did_close(c, d.uri);
  // Load resets the version to 1, so it is kept aside and the new uri opens with the old number,
  // say 7. Clearing doc_open first stops Load from sending a second didClose.
  int version = d.lsp_version;
  d.doc_open = false;
  Doc_Sync_Load(d, c, new_path);
  d.lsp_version = version < 1 ? 1 : version;
  Doc_Sync_Saved(d, c, lsp_enabled, src);
}

// The uri and version stay, so a later Doc_Sync_Update can reopen the same document with its whole
// text.
void Doc_Sync_Close(Doc_Sync& d, Client& c) {
  if (d.doc_open && !d.uri.empty() && c.initialized) client_did_close(c, d.uri);
  d.doc_open = false;
  d.lsp_pending.clear();
}

}  // namespace code_editor::lsp
