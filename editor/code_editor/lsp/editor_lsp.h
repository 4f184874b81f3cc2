// The language features of one code editor: everything an editor keeps
// about the server besides its text (document sync, diagnostics overlay,
// completion, snippet run, signature help, hover, code actions, navigation)
// and the per-tick step that moves them. The editor hands a view of its
// document each call and applies the edit plans it gets back with its own
// buffer, so this knows nothing of the buffer's insides.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "code_editor/lsp/completion.h"
#include "code_editor/lsp/diagnostics.h"
#include "code_editor/lsp/doc_sync.h"
#include "code_editor/lsp/navigation.h"
#include "code_editor/lsp/snippet.h"
#include "code_editor/lsp/supervisor.h"

namespace code_editor::lsp {

// What a step reads of the editor's document.
struct Lsp_Doc_View {
  const std::vector<std::string>* lines = nullptr;
  Byte_Pos caret;
  int cursors = 1;
  uint64_t version = 0;
  std::span<const Text_Change> changes;  // the change log since the last take
  bool overflowed = false;
};

inline constexpr int64_t kHoverDelayNanos = int64_t(350) * 1000 * 1000;

struct Signature_Popup {
  bool active = false;
  int chosen = -1;
  int chosen_count = 0;
  bool waiting = false;
  int seen_seq = 0;
  Byte_Pos last_caret;
  uint64_t last_version = 0;
};

struct Hover_Popup {
  bool pending = false;
  Byte_Pos anchor{-1, -1};
  int seen_seq = 0;
  bool visible = false;
};

enum class Tip_Source : uint8_t { None, Mouse, Keyboard };

struct Mouse_Rest {
  bool armed = false;  // the mouse rests over the text area
  bool in_gutter = false;
  Byte_Pos cell;
  int64_t since = 0;  // when it came to rest on `cell`
  bool dragging = false;
};

struct Code_Action_Popup {
  bool open = false;
  bool waiting = false;
  int seen_seq = 0;
  Byte_Pos pos;
  // The text's version the actions were asked for: their edits hold for
  // that text only, so any edit since closes the popup.
  uint64_t version = 0;
  int selected = 0;
  // What the last applied action did: edits made in this document, and
  // edits left out because they belong to other documents.
  int last_applied = 0;
  int last_skipped = 0;
};

enum class Nav_Kind : uint8_t { None = 0, Definition = 1, Peek = 2, References = 3 };

// A read-only window of a definition's lines under or over the caret.
inline constexpr int kPeekLines = 12;
struct Peek_View {
  bool open = false;
  std::string path;  // document key
  int line = 0;
  int col = 0;         // UTF-16
  int first_line = 0;  // document line of lines[0]
  std::vector<std::string> lines;
  int scroll = 0;
};

// A popup's scroll offset, valid only for the content it was made for.
struct Popup_Scroll {
  uint64_t key = 0;
  int offset = 0;
};

struct Nav_State {
  Nav_Kind kind = Nav_Kind::None;
  bool waiting = false;
  int seen_seq = 0;
  Nav_History history;
  bool jump_pending = false;  // a jump into another document waits for the host
  Nav_Entry jump_target;
  bool refs_open = false;
  std::vector<Ref_Item> refs;
  int refs_current = 0;
  std::string refs_name;
  int refs_scroll = 0;
  Peek_View peek;
};

struct Editor_Lsp {
  Lsp_Server server;  // live only in the editor that holds the server
  Doc_Sync sync;
  Diag_Overlay overlay;
  Completion_Popup completion;
  Snippet_Run snippet;
  Signature_Popup signature;
  Hover_Popup hover;
  Code_Action_Popup actions;
  Nav_State nav;
  Mouse_Rest mouse;
  Tip_Source tip_source = Tip_Source::None;
  Byte_Pos tip_pos;
  bool tip_whole_line = false;
  bool problems_open = false;
  int problems_scroll = 0;
  Popup_Scroll doc_scroll, signature_scroll, hover_scroll;
  float wheel_carry = 0;    // fractional wheel steps over lists and popups
  bool ctrl_click = false;  // a Ctrl+click on the text waits for its caret
  pid_t doc_server = 0;     // the server process the document was last open on
  // Set by a step for the editor to act on.
  std::string status;             // a status-line message to show
  std::vector<std::string> logs;  // console lines
  bool moved_caret = false;       // caret_to holds a new single-cursor position
  bool jumped = false;            // with moved_caret: a jump, shown a third of the way down when off screen
  Byte_Pos caret_to;
  Byte_Pos select_from;  // with moved_caret: the selection's anchor (== caret_to: none)
};

bool Editor_Lsp_Usable(const Editor_Lsp& e);

// Points the document at its file (load / reload).
void Editor_Lsp_Load(Editor_Lsp& e, const std::string& path);
// The per-frame tick after the frame's events: changes, server output,
// supervision, sync, popups, answers.
void Editor_Lsp_Tick(Editor_Lsp& e, const Lsp_Doc_View& v, int64_t now);
// Keeps the server current (before a request).
void Editor_Lsp_Sync(Editor_Lsp& e, const Lsp_Doc_View& v);
void Editor_Lsp_Saved(Editor_Lsp& e, const Lsp_Doc_View& v);
void Editor_Lsp_SavedAs(Editor_Lsp& e, const Lsp_Doc_View& v, const std::string& new_path);
void Editor_Lsp_Closed(Editor_Lsp& e);

// Typed text decides on completion ('.' and identifier starts) and
// signature help ('(' and ',').
void Editor_Lsp_AfterTextInput(Editor_Lsp& e, const Lsp_Doc_View& v, std::string_view text);
void Editor_Lsp_RequestCompletion(Editor_Lsp& e, const Lsp_Doc_View& v);
void Editor_Lsp_RequestSignatureHelp(Editor_Lsp& e, const Lsp_Doc_View& v);
void Editor_Lsp_RequestNavigation(Editor_Lsp& e, const Lsp_Doc_View& v, Nav_Kind kind);
void Editor_Lsp_RequestCodeActions(Editor_Lsp& e, const Lsp_Doc_View& v, Byte_Pos sel_start, Byte_Pos sel_end);
// The selected completion item's plan (the popup closes); false when none.
bool Editor_Lsp_AcceptCompletion(Editor_Lsp& e, const Lsp_Doc_View& v, Accept_Plan* plan);
// The chosen code action's edits to this document, last first.
bool Editor_Lsp_ApplyCodeAction(Editor_Lsp& e, const Lsp_Doc_View& v, std::vector<Byte_Edit>* edits);
// F8 / Shift+F8.
void Editor_Lsp_GotoDiagnostic(Editor_Lsp& e, const Lsp_Doc_View& v, int direction);
// Whether the caret is inside an unclosed '(' within the last 50 lines
// (strings and comments skipped).
bool Editor_Lsp_InCall(const std::vector<std::string>& lines, Byte_Pos caret);
// The shown signature and its label split around the active parameter.
struct Signature_Parts {
  int index = 0, count = 0;
  std::string before, active, after;
};
bool Editor_Lsp_SignatureParts(const Editor_Lsp& e, Signature_Parts* out);
// Up/Down over several signatures.
void Editor_Lsp_CycleSignature(Editor_Lsp& e, int delta);
void Editor_Lsp_ClosePopups(Editor_Lsp& e);
// The diagnostics under the tooltip, or empty.
std::vector<const Diag*> Editor_Lsp_TipDiagnostics(const Editor_Lsp& e, const std::vector<std::string>& lines);

// Moves to a document position: in this document by moving the caret, in
// another by a jump request for the host. Recording keeps where the caret
// was in the back/forward history. Any jump closes the peek.
void Editor_Lsp_JumpTo(Editor_Lsp& e, const Lsp_Doc_View& v, const Nav_Entry& to, bool record);
// Opens the peek on a definition: up to 12 lines from 3 above it ("Definition
// source unavailable" when its document cannot be read).
void Editor_Lsp_OpenPeek(Editor_Lsp& e, const Lsp_Doc_View& v, const Location_Item& to);
// The caret's place as a history entry (UTF-16 column).
Nav_Entry Editor_Lsp_CurrentEntry(const Editor_Lsp& e, const Lsp_Doc_View& v);
// Jumps to row `index` of the problems list (ignored outside it): in this
// document the caret goes there with the diagnostic tooltip shown; another
// document becomes a jump request.
void Editor_Lsp_OpenProblem(Editor_Lsp& e, const Lsp_Doc_View& v, int index);
// The bottom panel's rows when `visible_rows` rows are shown and a panel is
// open (0 when none is open).
int Editor_Lsp_PanelRows(const Editor_Lsp& e, int64_t visible_rows);
// The rows of the panel's list (the panel less its title row, at least 1).
int Editor_Lsp_PanelListRows(const Editor_Lsp& e, int64_t visible_rows);

// Starts a fresh server process with the supervisor's command line (the
// utilities' Restart and Start; the supervisor's own restarts share
// Lsp_Respawn): popups close and the document opens again once the new
// server has answered. False when there is no command or it cannot start.
bool Editor_Lsp_Respawn(Editor_Lsp& e);
// Closes the document on the server so the next tick opens it with its
// whole text; false without an initialized server holding a document.
bool Editor_Lsp_Resync(Editor_Lsp& e);

// The host moves the one server between editors: the client, the
// supervisor and the enabled flag go to `to`; `to` resends its whole text
// and reopens its document when the process is not the one it last used.
void Editor_Lsp_TakeServer(Editor_Lsp& from, Editor_Lsp& to);
// Opens the document of an editor that holds no server on the one another
// editor holds, when it is not open on that process yet (a tab opened
// before the server started, or any tab after a restart): the server then
// reports problems for every open document. Changes nothing while it is.
void Editor_Lsp_OpenOn(Editor_Lsp& e, const Lsp_Doc_View& v, Lsp_Server& server);
// Whether Editor_Lsp_OpenOn has something to do (the view it takes is only
// made then: making one takes the editor's change log).
bool Editor_Lsp_OpenOnNeeded(const Editor_Lsp& e, const Lsp_Server& server);

}  // namespace code_editor::lsp
