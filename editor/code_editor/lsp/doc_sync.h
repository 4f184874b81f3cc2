// Keeps one document's text on the server equal to the editor's: opens it,
// turns the editor's change log into incremental changes (or the whole text
// when the server wants that or too much piled up), reports saves, closes.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "code_editor/lsp/client.h"
#include "code_editor/lsp/messages.h"

namespace code_editor::lsp {

// Past this many pending changes between two syncs the whole text is sent.
inline constexpr size_t kMaxPendingChanges = 1000;

struct Doc_Sync {
  std::string path;         // resolved absolute path
  std::string uri;          // file_uri of it
  std::string doc_key;      // uri_key of uri
  std::string language_id;  // sent with didOpen
  int lsp_version = 0;
  bool doc_open = false;
  uint64_t synced_version = 0;
  std::vector<Incremental_Change> lsp_pending;
  bool full_resync = false;
};

// What the sync reads of the editor's document.
struct Doc_Source {
  uint64_t version = 0;                  // raised by every edit
  std::span<const Text_Change> changes;  // the change log since the last take
  bool overflowed = false;               // the log lost changes (or the text was replaced)
  std::function<std::string()> text;     // the whole text, lines joined by LF
};

// The version the server knows the editor's text by, or will once the
// changes collected meanwhile are sent.
int Doc_Sync_TextVersion(const Doc_Sync& d);

// Points the document at a file (a load): closes the old one on the server,
// sets uri and key, version 1, not open.
void Doc_Sync_Load(Doc_Sync& d, Client& c, std::string_view path);
// Takes the change log: incremental changes collect while the document is
// open on a live server.
void Doc_Sync_Consume(Doc_Sync& d, bool lsp_enabled, std::span<const Text_Change> changes, bool overflowed);
// Brings the server up to date (didOpen, or one didChange).
void Doc_Sync_Update(Doc_Sync& d, Client& c, bool lsp_enabled, const Doc_Source& src);
// Sends the whole text as one change.
void Doc_Sync_NotifyChanged(Doc_Sync& d, Client& c, bool lsp_enabled, const Doc_Source& src);
// After a save: pending changes first, then didSave with the text.
void Doc_Sync_Saved(Doc_Sync& d, Client& c, bool lsp_enabled, const Doc_Source& src);
// Save As: the old document is closed (never saved with the new text), the
// new path becomes the document, opened afresh and saved.
void Doc_Sync_SavedAs(Doc_Sync& d, Client& c, bool lsp_enabled, std::string_view new_path, const Doc_Source& src);
// Closing the tab.
void Doc_Sync_Close(Doc_Sync& d, Client& c);

}  // namespace code_editor::lsp
