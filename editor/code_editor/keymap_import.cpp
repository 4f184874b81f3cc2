// Taking key bindings over from two other code editors' keymap files (a
// VS Code keybindings.json and a Zed keymap.json): the entries whose
// command has an action here are applied to the keymap, which is then
// saved; one line reports what was bound, removed and skipped.
#include <cstdlib>

#include "base/whole_file.h"
#include "code_editor/config_files.h"
#include "code_editor/keymap_import.h"
#include "engine/json5/json5.h"

namespace code_editor {

namespace {

// 8 * 2^20 = 8,388,608 bytes, the size limit handed to File_ReadWhole for a keymap file.
constexpr uint64_t kMaxImportBytes = 8u << 20;

// Ties a command name of the other editor to an action here. Several names may share one action,
// as "tab" and "editor.action.indentLines" do; if a name appeared twice, lookup would take the
// first row.
struct Command {
  std::string_view name;
  Action action;
};

// clang-format off
constexpr Command kVSCodeCommands[] = {
    {"cursorLeft", Action::MoveLeft}, {"cursorRight", Action::MoveRight}, {"cursorUp", Action::MoveUp},
    {"cursorDown", Action::MoveDown}, {"cursorWordLeft", Action::MoveWordLeft},
    {"cursorWordRight", Action::MoveWordRight}, {"cursorHome", Action::MoveLineStart},
    {"cursorEnd", Action::MoveLineEnd}, {"cursorTop", Action::MoveDocStart}, {"cursorBottom", Action::MoveDocEnd},
    {"cursorPageUp", Action::MovePageUp}, {"cursorPageDown", Action::MovePageDown},
    {"cursorLeftSelect", Action::ExtendLeft}, {"cursorRightSelect", Action::ExtendRight},
    {"cursorUpSelect", Action::ExtendUp}, {"cursorDownSelect", Action::ExtendDown},
    {"cursorWordLeftSelect", Action::ExtendWordLeft}, {"cursorWordRightSelect", Action::ExtendWordRight},
    {"cursorHomeSelect", Action::ExtendLineStart}, {"cursorEndSelect", Action::ExtendLineEnd},
    {"cursorTopSelect", Action::ExtendDocStart}, {"cursorBottomSelect", Action::ExtendDocEnd},
    {"cursorPageUpSelect", Action::ExtendPageUp}, {"cursorPageDownSelect", Action::ExtendPageDown},
    {"editor.action.selectAll", Action::SelectAll}, {"expandLineSelection", Action::SelectLine},
    {"deleteLeft", Action::Backspace}, {"deleteWordLeft", Action::BackspaceWord},
    {"deleteRight", Action::DeleteForward}, {"deleteWordRight", Action::DeleteForwardWord},
    {"tab", Action::IndentOrTab}, {"editor.action.indentLines", Action::IndentOrTab},
    {"outdent", Action::Outdent}, {"editor.action.outdentLines", Action::Outdent},
    {"editor.action.copyLinesUpAction", Action::DuplicateLineUp},
    {"editor.action.copyLinesDownAction", Action::DuplicateLineDown},
    {"editor.action.moveLinesUpAction", Action::MoveLineUp},
    {"editor.action.moveLinesDownAction", Action::MoveLineDown},
    {"editor.action.commentLine", Action::ToggleLineComment}, {"editor.action.deleteLines", Action::DeleteLine},
    {"editor.action.insertLineAfter", Action::InsertLineBelow},
    {"editor.action.insertLineBefore", Action::InsertLineAbove},
    {"editor.action.clipboardCutAction", Action::Cut}, {"editor.action.clipboardCopyAction", Action::Copy},
    {"editor.action.clipboardPasteAction", Action::Paste}, {"undo", Action::Undo}, {"redo", Action::Redo},
    {"workbench.action.files.save", Action::Save}, {"workbench.action.files.saveAs", Action::SaveAs},
    {"workbench.action.files.openFile", Action::Open},
    {"editor.action.insertCursorAbove", Action::AddCursorAbove},
    {"editor.action.insertCursorBelow", Action::AddCursorBelow},
    {"editor.action.triggerSuggest", Action::TriggerCompletion},
    {"editor.action.triggerParameterHints", Action::TriggerSignatureHelp},
    {"editor.action.marker.next", Action::NextDiagnostic}, {"editor.action.marker.nextInFiles", Action::NextDiagnostic},
    {"editor.action.marker.prev", Action::PrevDiagnostic}, {"editor.action.marker.prevInFiles", Action::PrevDiagnostic},
    {"editor.action.quickFix", Action::QuickFix}, {"workbench.actions.view.problems", Action::ToggleProblems},
    {"editor.action.revealDefinition", Action::GotoDefinition},
    {"editor.action.goToDeclaration", Action::GotoDefinition},
    {"editor.action.peekDefinition", Action::PeekDefinition},
    {"editor.action.goToReferences", Action::FindReferences},
    {"references-view.findReferences", Action::FindReferences}, {"goToNextReference", Action::NextReference},
    {"goToPreviousReference", Action::PrevReference}, {"workbench.action.navigateBack", Action::NavigateBack},
    {"workbench.action.navigateForward", Action::NavigateForward}, {"actions.find", Action::Find},
    {"editor.action.startFindReplaceAction", Action::Replace},
    {"editor.action.nextMatchFindAction", Action::FindNext},
    {"editor.action.previousMatchFindAction", Action::FindPrev},
    {"editor.action.addSelectionToNextFindMatch", Action::SelectNextOccurrence},
    {"editor.action.selectHighlights", Action::SelectAllOccurrences},
    {"workbench.action.zoomIn", Action::ZoomIn}, {"editor.action.fontZoomIn", Action::ZoomIn},
    {"workbench.action.zoomOut", Action::ZoomOut}, {"editor.action.fontZoomOut", Action::ZoomOut},
    {"workbench.action.zoomReset", Action::ZoomReset}, {"editor.action.fontZoomReset", Action::ZoomReset},
    {"workbench.action.showCommands", Action::CommandPalette},
    {"workbench.action.quickOpen", Action::CommandPalette},
    {"workbench.action.openGlobalKeybindings", Action::OpenKeymapEditor},
};

// Names are matched in full, namespace prefix included. Arguments that a binding passes along with
// its action are not part of the match.
constexpr Command kZedActions[] = {
    {"editor::MoveLeft", Action::MoveLeft}, {"editor::MoveRight", Action::MoveRight},
    {"editor::MoveUp", Action::MoveUp}, {"editor::MoveDown", Action::MoveDown},
    {"editor::MoveToPreviousWordStart", Action::MoveWordLeft}, {"editor::MoveToNextWordEnd", Action::MoveWordRight},
    {"editor::MoveToBeginningOfLine", Action::MoveLineStart}, {"editor::MoveToEndOfLine", Action::MoveLineEnd},
    {"editor::MoveToBeginning", Action::MoveDocStart}, {"editor::MoveToEnd", Action::MoveDocEnd},
    {"editor::MovePageUp", Action::MovePageUp}, {"editor::MovePageDown", Action::MovePageDown},
    {"editor::SelectLeft", Action::ExtendLeft}, {"editor::SelectRight", Action::ExtendRight},
    {"editor::SelectUp", Action::ExtendUp}, {"editor::SelectDown", Action::ExtendDown},
    {"editor::SelectToPreviousWordStart", Action::ExtendWordLeft},
    {"editor::SelectToNextWordEnd", Action::ExtendWordRight},
    {"editor::SelectToBeginningOfLine", Action::ExtendLineStart},
    {"editor::SelectToEndOfLine", Action::ExtendLineEnd}, {"editor::SelectToBeginning", Action::ExtendDocStart},
    {"editor::SelectToEnd", Action::ExtendDocEnd}, {"editor::SelectAll", Action::SelectAll},
    {"editor::SelectLine", Action::SelectLine}, {"editor::Backspace", Action::Backspace},
    {"editor::DeleteToPreviousWordStart", Action::BackspaceWord}, {"editor::Delete", Action::DeleteForward},
    {"editor::DeleteToNextWordEnd", Action::DeleteForwardWord}, {"editor::Tab", Action::IndentOrTab},
    {"editor::Indent", Action::IndentOrTab}, {"editor::Backtab", Action::Outdent},
    {"editor::Outdent", Action::Outdent}, {"editor::DuplicateLineUp", Action::DuplicateLineUp},
    {"editor::DuplicateLineDown", Action::DuplicateLineDown}, {"editor::MoveLineUp", Action::MoveLineUp},
    {"editor::MoveLineDown", Action::MoveLineDown}, {"editor::ToggleComments", Action::ToggleLineComment},
    {"editor::DeleteLine", Action::DeleteLine}, {"editor::NewlineBelow", Action::InsertLineBelow},
    {"editor::NewlineAbove", Action::InsertLineAbove}, {"editor::Cut", Action::Cut}, {"editor::Copy", Action::Copy},
    {"editor::Paste", Action::Paste}, {"editor::Undo", Action::Undo}, {"editor::Redo", Action::Redo},
    {"workspace::Save", Action::Save}, {"workspace::SaveAs", Action::SaveAs}, {"workspace::Open", Action::Open},
    {"editor::AddSelectionAbove", Action::AddCursorAbove}, {"editor::AddSelectionBelow", Action::AddCursorBelow},
    {"editor::ShowCompletions", Action::TriggerCompletion},
    {"editor::ShowSignatureHelp", Action::TriggerSignatureHelp},
    {"editor::GoToDiagnostic", Action::NextDiagnostic}, {"editor::GoToPreviousDiagnostic", Action::PrevDiagnostic},
    {"editor::GoToPrevDiagnostic", Action::PrevDiagnostic}, {"editor::ToggleCodeActions", Action::QuickFix},
    {"diagnostics::Deploy", Action::ToggleProblems}, {"editor::GoToDefinition", Action::GotoDefinition},
    {"editor::GoToDeclaration", Action::GotoDefinition}, {"editor::FindAllReferences", Action::FindReferences},
    {"pane::GoBack", Action::NavigateBack}, {"pane::GoForward", Action::NavigateForward},
    {"buffer_search::Deploy", Action::Find}, {"buffer_search::DeployReplace", Action::Replace},
    {"search::SelectNextMatch", Action::FindNext}, {"search::SelectPrevMatch", Action::FindPrev},
    {"editor::SelectNext", Action::SelectNextOccurrence}, {"editor::SelectAllMatches", Action::SelectAllOccurrences},
    {"zed::IncreaseBufferFontSize", Action::ZoomIn}, {"zed::DecreaseBufferFontSize", Action::ZoomOut},
    {"zed::ResetBufferFontSize", Action::ZoomReset}, {"command_palette::Toggle", Action::CommandPalette},
    {"zed::OpenKeymap", Action::OpenKeymapEditor}, {"zed::OpenKeymapEditor", Action::OpenKeymapEditor},
};
// clang-format on

template <size_t N>
bool lookup(const Command (&table)[N], std::string_view name, Action* out) {
  // Takes the table by reference to array, so one template serves both tables and knows their
  // lengths. The comparison is exact and case-sensitive, and `*out` is written only when a row
  // matches.
  for (const Command& c : table)
    if (c.name == name) return *out = c.action, true;
  return false;
}

// Finds a member of the object node `obj` by name and returns its text when it is a string. A
// missing member and one of another kind both come back empty; `at` tells them apart, since it
// receives the value's node index whatever its kind. If a name occurs twice, the first one wins.
std::string_view member(const ambervane::Json5Doc& d, uint32_t obj, std::string_view name, uint32_t* at = nullptr) {
  uint32_t c = d.firstChild(obj);
  // A child node carries both its key and its value, so the same index `c` serves for the name
  // test and for the result.
  for (uint32_t k = 0; k < d.nodes[obj].count; ++k, c = d.next(c))
    if (d.key(d.nodes[c]) == name) {
      if (at) *at = c;
      return d.nodes[c].kind == ambervane::Json5Kind::String ? d.str(d.nodes[c]) : std::string_view();
    }
  // Index 0 can mean "not there" because node 0 is the root of the document, which is never a
  // member's value.
  if (at) *at = 0;
  return {};
}

// Removes spaces and tabs only, and returns a view into the same text rather than a copy.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A plain case-sensitive substring test. The context checks below use it in place of evaluating
// the other editors' condition expressions.
bool contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

}  // namespace

// Counts each unknown command but keeps only the first eight names, which bounds the length of the
// status line. With ten unknown commands, `unsupported` rises by ten while `unknown` holds eight;
// import_summary turns the difference into "...".
void note_unknown(Import_Result& r, std::string_view name) {
  ++r.unsupported;
  if (r.unknown.size() < 8) r.unknown.emplace_back(name);
}

// Applies the entries in file order on top of what the keymap already holds, so a later entry for
// the same chord replaces an earlier one. Apart from entries that are not objects and removals
// that match nothing, each entry raises one of the counters in `r`.
void keymap_import_vscode(Keymap& k, const ambervane::Json5Doc& d, Import_Result& r) {
  // The nodes have to be checked for emptiness first, because the second test reads node 0.
  if (d.nodes.empty() || d.nodes[0].kind != ambervane::Json5Kind::Array) return;
  uint32_t c = d.firstChild(0);
  for (uint32_t i = 0; i < d.nodes[0].count; ++i, c = d.next(c)) {
    if (d.nodes[c].kind != ambervane::Json5Kind::Object) continue;
    // A missing member gives an empty view. For `when` that means the binding has no condition and
    // applies.
    std::string_view key = member(d, c, "key"), command = member(d, c, "command"), when = member(d, c, "when");
    // "editorTextFocus" contains "editor" and passes, while "terminalFocus" contains neither word
    // and is counted as belonging to another context.
    if (!when.empty() && !contains(when, "editor") && !contains(when, "textInput")) {
      ++r.other_context;
      continue;
    }
    // Tested before parsing, because chord_parse also rejects inner spaces and "ctrl+k ctrl+c"
    // would otherwise be counted as unsupported. Trimming first keeps a stray outer space from
    // looking like a sequence.
    if (contains(trim(key), " ")) {
      ++r.sequences;
      continue;
    }
    Chord ch;
    // The result is only acted on after the command lookup, so an entry with both an unknown
    // command and an unreadable key is reported by its command name.
    bool parsed = chord_parse(key, &ch);
    // In VS Code's format a leading '-' takes a binding away: "-undo" removes undo from the key.
    // The sign has to be stripped before the lookup, since the table holds plain names.
    bool removal = !command.empty() && command.front() == '-';
    if (removal) command.remove_prefix(1);
    Action a;
    if (!lookup(kVSCodeCommands, command, &a)) {
      note_unknown(r, command);
      continue;
    }
    // Adds to the count without adding a name, as the command itself is known here.
    if (!parsed) {
      ++r.unsupported;
      continue;
    }
    if (!removal) {
      keymap_bind(k, ch, a);
      ++r.bound;
    } else {
      bool found = false;
      // The chord is unbound only if it still runs the very action named, so a removal aimed at
      // one command does not take away another one's chord. A removal that finds nothing is not
      // counted. The call sits left of &&, so `found` is set before it is read.
      if (keymap_resolve(k, ch, &found) == a && found) {
        keymap_unbind(k, ch);
        ++r.removed;
      }
    }
  }
}

// Each array element is a section with an optional context, a "bindings" object from chord to
// action, and an "unbind" object. Sections are applied in file order, so later ones override
// earlier ones for the same chord.
void keymap_import_zed(Keymap& k, const ambervane::Json5Doc& d, Import_Result& r) {
  if (d.nodes.empty() || d.nodes[0].kind != ambervane::Json5Kind::Array) return;
  uint32_t c = d.firstChild(0);
  for (uint32_t i = 0; i < d.nodes[0].count; ++i, c = d.next(c)) {
    if (d.nodes[c].kind != ambervane::Json5Kind::Object) continue;
    std::string_view context = member(d, c, "context");
    // Both start at 0, which member also stores for a missing name. The returned text is ignored
    // here because these values are expected to be objects, and only the index leads to them.
    uint32_t bindings = 0, unbind = 0;
    member(d, c, "bindings", &bindings);
    member(d, c, "unbind", &unbind);
    bool bindObj = bindings && d.nodes[bindings].kind == ambervane::Json5Kind::Object;
    // A section without a context applies everywhere and skips this filter.
    if (!context.empty()) {
      // The context must mention "Editor" or "Workspace" and none of the words in the list.
      // "Editor && mode == full" is taken; "Editor && vim_mode == normal" is dropped because it
      // contains "vim".
      bool applies = contains(context, "Editor") || contains(context, "Workspace");
      for (std::string_view no : {"vim", "Terminal", "ProjectPanel", "Pane >", "menu", "Picker", "Dock", "OutlinePanel",
                                  "GitPanel", "Search"})
        if (contains(context, no)) applies = false;
      if (!applies) {
        // Counts the bindings inside the section and not the section itself, so a dropped section
        // with five bindings adds 5. Its "unbind" object is passed over as well.
        if (bindObj) r.other_context += int(d.nodes[bindings].count);
        continue;
      }
    }
    if (bindObj) {
      uint32_t b = d.firstChild(bindings);
      for (uint32_t m = 0; m < d.nodes[bindings].count; ++m, b = d.next(b)) {
        // The chord is the member's key, and the action is the value of the same node `b`.
        std::string_view text = d.key(d.nodes[b]);
        // Has to precede chord_parse, so that sequences get their own count instead of being
        // reported as unsupported.
        if (contains(trim(text), " ")) {
          ++r.sequences;
          continue;
        }
        Chord ch;
        if (!chord_parse(text, &ch)) {
          ++r.unsupported;
          continue;
        }
        const ambervane::Json5Node& v = d.nodes[b];
        std::string_view name;
        // A null value means the chord should do nothing, so whatever it ran before is unbound.
        if (v.kind == ambervane::Json5Kind::Null) {
          keymap_unbind(k, ch);
          ++r.removed;
          continue;
        }
        if (v.kind == ambervane::Json5Kind::String) name = d.str(v);
        // An action with arguments is written as an array whose first element is the name; the
        // rest is ignored. The count is tested before firstChild is used, so an empty array is
        // never read into.
        if (v.kind == ambervane::Json5Kind::Array && v.count > 0 &&
            d.nodes[d.firstChild(b)].kind == ambervane::Json5Kind::String)
          name = d.str(d.nodes[d.firstChild(b)]);
        Action a;
        // A value of another kind leaves `name` empty. No table row has an empty name, so it ends
        // up among the unknown ones.
        if (!lookup(kZedActions, name, &a)) {
          note_unknown(r, name);
          continue;
        }
        keymap_bind(k, ch, a);
        ++r.bound;
      }
    }
    // Runs after the section's bindings, so a chord listed in both objects ends up unbound.
    if (unbind && d.nodes[unbind].kind == ambervane::Json5Kind::Object) {
      uint32_t u = d.firstChild(unbind);
      for (uint32_t m = 0; m < d.nodes[unbind].count; ++m, u = d.next(u)) {
        Chord ch;
        bool found = false;
        // Only the keys of this object are used. One that cannot be parsed is passed over without
        // being counted.
        if (!chord_parse(d.key(d.nodes[u]), &ch)) continue;
        // Only `found` matters here: the chord is unbound whichever action it runs, and a chord
        // that was not bound does not add to `removed`.
        keymap_resolve(k, ch, &found);
        if (!found) continue;
        keymap_unbind(k, ch);
        ++r.removed;
      }
    }
  }
}

// The bound count is always shown, even at 0; the other parts appear only when above zero. With 12
// bound, 1 removed and 2 sequences, the Zed text is "Imported from Zed: 12 bound, 1 removed, 2 key
// sequences skipped".
std::string import_summary(std::string_view source, const Import_Result& r) {
  std::string out = "Imported from " + std::string(source) + ": " + std::to_string(r.bound) + " bound";
  if (r.removed > 0) out += ", " + std::to_string(r.removed) + " removed";
  if (r.unsupported > 0) {
    out += ", " + std::to_string(r.unsupported) + " unsupported";
    if (!r.unknown.empty()) {
      out += " (";
      for (size_t i = 0; i < r.unknown.size(); ++i) out += (i ? ", " : "") + r.unknown[i];
      // More entries were unsupported than names were kept, either because the list of names was
      // full or because some entries failed on their chord and left no name.
      if (r.unsupported > int(r.unknown.size())) out += ", ...";
      out += ")";
    }
  }
  if (r.sequences > 0)
    out += ", " + std::to_string(r.sequences) + " key sequence" + (r.sequences == 1 ? "" : "s") + " skipped";
  if (r.other_context > 0)
    out += ", " + std::to_string(r.other_context) + " other-context binding" + (r.other_context == 1 ? "" : "s") +
           " skipped";
  return out;
}

// Source 1 is VS Code, and any other value is Zed. With HOME set to "/home/me", source 1 gives
// "/home/me/.config/Code/User/keybindings.json". Without HOME the path is relative to the working
// directory.
std::string keymap_import_default_path(int source) {
  const char* home = std::getenv("HOME");
  std::string base = home ? std::string(home) + "/.config" : std::string(".config");
  return source == 1 ? base + "/Code/User/keybindings.json" : base + "/zed/keymap.json";
}

// Reads, parses, applies and saves in that order. The keymap changes only once the file has proved
// to be readable with an array at its root, so a failure up to that point leaves the bindings as
// they were and just sets the status.
void editor_import_keymap(Editor& e, int source) {
  // Reduces the argument to 0 or 1 because it indexes `import_paths` below.
  source = source == 1 ? 1 : 0;
  const char* name = source == 1 ? "VSCode" : "Zed";
  // A path set in the editor takes precedence over the default location.
  std::string path = e.import_paths[source].empty() ? keymap_import_default_path(source) : e.import_paths[source];
  std::string text;
  if (!ambervane::File_ReadWhole(path, text, kMaxImportBytes))
    return editor_set_status(e, "No " + std::string(name) + " keymap at " + path);
  ambervane::Json5Doc d;
  if (!ambervane::Json5_Parse(text, d) || d.nodes.empty() || d.nodes[0].kind != ambervane::Json5Kind::Array)
    return editor_set_status(e, "Could not parse " + path);
  Import_Result r;
  // The importers edit the live keymap in place, so existing bindings that the file does not touch
  // are kept.
  if (source == 1)
    keymap_import_vscode(e.keymap, d, r);
  else
    keymap_import_zed(e.keymap, d, r);
  // The save comes after the import, so the stored keymap includes the new bindings. It runs even
  // when nothing was bound, and its outcome is combined with the summary in one status line.
  editor_set_status(e, config_save_status(editor_save_keymap(e), import_summary(name, r)));
}

}  // namespace code_editor
