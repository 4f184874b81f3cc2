// The code tabs' UI-script checks (the tabs, the shown tab's text, caret,
// state, render and language features, the editor's own files) and
// commands (clicks on the text and its popups, the language server, the
// file dialog's answer, the editor's own files and its last picture), and
// the message that opens a script.
#include <filesystem>
#include <memory>
#include <string>

#include "base/atomic_file.h"
#include "base/whole_file.h"
#include "code_editor/editor_paint.h"
#include "code_editor/keymap.h"
#include "code_editor/state_json.h"
#include "editor/code_tabs/checks/code_language_checks.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "editor/script_driver/script_render.h"
#include "editor/script_driver/tool_checks.h"
#include "editor/shell/startup.h"
#include "editor/code_tabs/update/code_tabs.h"
#include "engine/formats/text_forms.h"

namespace ambervane_editor::code_tabs_tool {

namespace {

std::string count(size_t n) { return std::to_string(n); }

// A command's first word and the rest of its line as it stands.
std::pair<std::string_view, std::string_view> splitFirst(std::string_view t) {
  size_t sp = t.find(' ');
  if (sp == std::string_view::npos) return {t, {}};
  return {t.substr(0, sp), t.substr(sp + 1)};
}

// What the shown tab had typed when the last key or type line began.
int64_t g_typedAtKey = 0;

// "code_key_action NAME": the code editor's Action the shown code tab's
// last bound chord resolved to ("None" before any).
Outcome codeKeyAction(const CheckCtx& c) {
  const CodeHostTab* t = CodeHost_Shown(c.s);
  if (!t) return Outcome{"no code tab shown", false};
  return Check_Exact(c, std::string(code_editor::action_name(t->editor.last_key_action)));
}

// "code_texts_typed N": the text events the shown code tab typed (into its
// text, palette, find field or a tool window) since the last key or type line.
Outcome codeTextsTyped(const CheckCtx& c) {
  const CodeHostTab* t = CodeHost_Shown(c.s);
  if (!t) return Outcome{"no code tab shown", false};
  return Check_Exact(c, std::to_string(t->editor.texts_typed - g_typedAtKey));
}

// The driver's steps: a running script answers the tabs' file dialogs; a
// key or type line starts the count of what the shown tab types and
// forgets its last chord; a dry run reaches every open tab's keymap.
void driverStep(const State* s, ScriptStep step) {
  switch (step) {
    case ScriptStep::Starts:
    case ScriptStep::Ends:
      codeHost.scriptDriven = step == ScriptStep::Starts;
      g_typedAtKey = 0;
      return;
    case ScriptStep::Key_Line:
      if (CodeHostTab* t = s ? CodeHost_Shown(*s) : nullptr) {
        g_typedAtKey = t->editor.texts_typed;
        t->editor.last_key_action = code_editor::Action::None;
      }
      return;
    case ScriptStep::Dry_Run_On:
    case ScriptStep::Dry_Run_Off:
      for (const std::unique_ptr<CodeHostTab>& t : codeHost.tabs)
        t->editor.keys_dry_run = step == ScriptStep::Dry_Run_On;
      return;
  }
}

const CodeTab* activeCodeTab(const State& s) {
  return s.code.active >= 1 && s.code.active <= int64_t(s.code.tabs.size()) ? &s.code.tabs[size_t(s.code.active - 1)]
                                                                            : nullptr;
}

// The shown code tab's text with line feeds and tabs written as \n and \t.
std::string shownCodeText(const State& s) {
  const CodeHostTab* t = CodeHost_Shown(s);
  if (!t) return "no code tab shown";
  std::string out;
  for (char ch : code_editor::buffer_to_string(t->editor.buffer))
    out += ch == '\n' ? std::string("\\n") : ch == '\t' ? std::string("\\t") : std::string(1, ch);
  return out;
}

// The pixels of a code tab's last picture that differ from its editor's
// background in red, green or blue: text, gutter and caret drawn on it.
// A script line's text with \t and \n turned into a tab and a line break.
std::string unescapeTabsAndBreaks(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 't')) {
      out += text[++i] == 'n' ? '\n' : '\t';
      continue;
    }
    out += text[i];
  }
  return out;
}

// "true|false TEXT": whether the shown code holds the text; a bare TEXT
// must be there. TEXT writes a tab \t and a line break \n.
Outcome codeContains(const CheckCtx& c) {
  const CodeHostTab* t = CodeHost_Shown(c.s);
  std::string_view want = c.expected, wantWord = "true";
  for (std::string_view word : {"true ", "false "})
    if (want.starts_with(word)) {
      wantWord = word.substr(0, word.size() - 1);
      want = ambervane::Text_Trim(want.substr(word.size()));
    }
  bool found =
      t && code_editor::buffer_to_string(t->editor.buffer).find(unescapeTabsAndBreaks(want)) != std::string::npos;
  return {shownCodeText(c.s), (wantWord == "true") == found};
}

Outcome codeText(const CheckCtx& c) { return Check_Exact(c, shownCodeText(c.s)); }

// "LINE COLUMN" (or "LINE:COLUMN") of the primary caret, both counted from 1
// (columns in bytes).
Outcome codeCaret(const CheckCtx& c) {
  const CodeHostTab* t = CodeHost_Shown(c.s);
  if (!t) return Check_Fail("no code tab shown");
  const code_editor::Pos p = t->editor.buffer.cursors.front().caret;
  const char* between = c.expected.find(':') == std::string_view::npos ? " " : ":";
  return Check_Exact(c, std::to_string(p.line + 1) + between + std::to_string(p.col + 1));
}

// "NAME TEXT": the code editor's own file NAME (keymap.json, theme.json)
// beside the settings file holds the text; \n and \t in it stand for a line
// break and a tab.
Outcome codeConfigContains(const CheckCtx& c) {
  auto [name, rest] = Check_FieldAndValue(c.expected);
  if (name != "keymap.json" && name != "theme.json") return Check_Fail("expected keymap.json or theme.json");
  std::string folder = CodeHost_ConfigFolder(c.s), text;
  if (folder.empty()) return Check_Fail("no settings file");
  std::string path = folder + "/" + std::string(name);
  if (!ambervane::File_ReadWhole(path, text, uint64_t{4} << 20)) return Check_Fail("can't read '" + path + "'");
  return {"not found", text.find(unescapeTabsAndBreaks(std::string(rest))) != std::string::npos};
}

// "FIELD VALUE" of the shown code editor: its references list, its status
// message (contained), the code tabs' file dialog. A quoted value loses its
// quotes; \n and \t in it stand for a line break and a tab.
Outcome codeState(const CheckCtx& c) {
  auto [field, rest] = Check_FieldAndValue(c.expected);
  std::string want(rest);
  if (want.size() > 1 && want.front() == '"' && want.back() == '"') want = want.substr(1, want.size() - 2);
  std::string unescaped = unescapeTabsAndBreaks(want);
  if (field == "dialog") {
    const char* names[] = {"None", "Open", "Save_As"};
    int64_t d = int64_t(c.s.code.dialog);
    return Check_FieldValue(unescaped, d >= 0 && d < 3 ? names[d] : "None");
  }
  CodeHostTab* t = CodeHost_Shown(c.s);  // the snapshot is made by the editor itself
  // Without an editor there is no state to read.
  if (!t) return Check_Fail("no state");
  const code_editor::lsp::Nav_State& nav = t->editor.lsp.nav;
  if (field == "refs_open") return Check_FieldValue(unescaped, Check_Bool(nav.refs_open));
  if (field == "refs") return Check_FieldValue(unescaped, count(nav.refs.size()));
  if (field == "line_ending")
    return Check_FieldValue(unescaped, std::string(code_editor::buffer_line_ending(t->editor.buffer)));
  if (field == "status") {
    std::string status(code_editor::editor_status_text(t->editor));
    return {status, status.find(unescaped) != std::string::npos};
  }
  // Other fields are dotted paths into the editor's state snapshot
  // ("window", "keymap_editor.selected_title").
  std::string v;
  if (!code_editor::state_json_value(code_editor::editor_state_json(t->editor), field, &v))
    return Check_Fail("no state field '" + field + "'");
  return Check_FieldValue(unescaped, v);
}

Outcome codeTabs(const CheckCtx& c) {
  std::string files;
  for (const CodeTab& t : c.s.code.tabs) files += (files.empty() ? "" : ", ") + t.path;
  std::string n = count(c.s.code.tabs.size());
  return {n + ": [" + files + "]", n == c.expected};
}

constexpr CheckRow kChecks[] = {
    {"code_tab", "code_tab FILE|none", "The file name of the code tab in front.",
     [](const CheckCtx& c) {
       const CodeTab* t = activeCodeTab(c.s);
       return Check_Exact(c, t ? std::filesystem::path(t->path).filename().string() : std::string("none"));
     }},
    {"code_tabs", "code_tabs N", "How many code tabs are open (the value lists their files).", codeTabs},
    {"code_key_action", "code_key_action ACTION",
     "The code editor's Action the shown tab's last bound chord ran (None before any).", codeKeyAction},
    {"code_texts_typed", "code_texts_typed N", "The text events the shown tab typed since the last key or type line.",
     codeTextsTyped},
    {"code_dirty", "code_dirty true|false", "Whether the code tab in front has unsaved changes.",
     [](const CheckCtx& c) {
       const CodeTab* t = activeCodeTab(c.s);
       return Check_Exact(c, Check_Bool(t && (t->dirty || CodeHost_PathDirty(t->path))));
     }},
    {"code_contains", "code_contains [true|false] TEXT",
     "Whether the shown tab's text holds TEXT (\\t and \\n stand for a tab and a line break); a bare TEXT must be "
     "there.",
     codeContains},
    {"code_rendered", "code_rendered true|false",
     "Whether the shown tab's last picture is current, with over 500 pixels unlike its background.",
     [](const CheckCtx& c) {
       const CodeHostTab* t = CodeHost_Shown(c.s);
       CodeRenderStats stats = t ? CodeEditor_RenderStats(t->path) : CodeRenderStats{};
       return Check_Exact(c, Check_Bool(stats.current && stats.painted > 500));
     }},
    // Which way the last code tab render went: the shared GPU renderer or the
    // software surface.
    {"code_render_path", "code_render_path gpu|software",
     "How the last code tab render went: the shared GPU renderer or the software surface.",
     [](const CheckCtx& c) { return Check_Exact(c, codeHost.gpuUsed && codeHost.lastRenderTab ? "gpu" : "software"); }},
    {"code_state", "code_state FIELD VALUE",
     "The code tabs' dialog (None, Open, Save_As), or the shown tab's refs_open, refs, line_ending, status (holds "
     "VALUE) or a dotted path into its state.",
     codeState},
    {"code_config_contains", "code_config_contains keymap.json|theme.json TEXT",
     "Passes when the code editor's own file beside the settings file holds TEXT (\\n and \\t stand for a line break "
     "and a tab).",
     codeConfigContains},
    {"code_lsp", "code_lsp Off|Starting|Running|Restarting|Failed", "The shown tab's language server.", Check_CodeLsp},
    {"code_servers", "code_servers N running, M started",
     "The code tabs whose server runs, and the servers started since the editor did.", Check_CodeServers},
    {"code_completion_has", "code_completion_has LABEL",
     "Passes when the server's completion items hold LABEL; a wait asks the server again.", Check_CodeCompletionHas},
    // The characters the shown code tab's last frame draws wrongly, read
    // from the glyphs that frame put on the screen (on the GPU path and in
    // software alike): hollow boxes where no font has the character, and
    // glyphs that are not the character of the text at their cell.
    {"code_missing_glyphs", "code_missing_glyphs CHARS|none",
     "The characters the shown tab's last frame drew wrongly (hollow boxes, wrong glyphs).",
     [](const CheckCtx& c) {
       const CodeHostTab* t = CodeHost_Shown(c.s);
       if (!t) return Outcome{"no code tab shown", false};
       if (t->drawn.empty()) return Outcome{"nothing drawn", false};
       const std::string wrong = code_editor::editor_misdrawn_text(t->editor, t->drawn);
       return Check_Exact(c, wrong.empty() ? std::string("none") : wrong);
     }},
    {"code_lacks", "code_lacks TEXT", "Passes when the shown tab's text, as code_text writes it, lacks TEXT.",
     [](const CheckCtx& c) {
       std::string text = shownCodeText(c.s);
       return Outcome{text, text.find(c.expected) == std::string::npos};
     }},
    {"code_text", "code_text TEXT", "The shown tab's whole text, line breaks and tabs written \\n and \\t.", codeText},
    {"code_caret", "code_caret LINE COLUMN | code_caret LINE:COLUMN",
     "The primary caret, both from 1 (columns in bytes).", codeCaret},
    {"code_lsp_status", "code_lsp_status TEXT", "The language status the shown tab shows.", Check_CodeLspStatus},
    {"code_diagnostics", "code_diagnostics N", "How many diagnostics the shown tab shows.", Check_CodeDiagnostics},
    {"code_completion", "code_completion N|closed | code_completion true|false",
     "How many rows the completion popup shows, or whether it shows.", Check_CodeCompletion},
    {"code_completion_selected", "code_completion_selected LABEL|closed",
     "Passes when the selected completion row's label begins with LABEL.", Check_CodeCompletionSelected},
    {"code_signature", "code_signature I/N PARAMETER|closed",
     "The signature shown as last drawn: its place among several and its active parameter.", Check_CodeSignature},
    {"code_tooltip", "code_tooltip TEXT|none", "Passes when the diagnostic tooltip's drawn lines hold TEXT.",
     Check_CodeTooltip},
    {"code_actions", "code_actions N|waiting|closed", "The code actions menu: how many actions it offers.",
     Check_CodeActions},
    {"code_problems", "code_problems N (M in other files) | code_problems M in other files",
     "The problems list of the shown tab.", Check_CodeProblems},
    {"code_references", "code_references N|open|closed | code_references preview TEXT",
     "The references panel as last drawn: its rows, open when its header is, or a row holding TEXT.",
     Check_CodeReferences},
    {"code_server_processes", "code_server_processes N",
     "The editor's child processes running the language server's program.", Check_CodeServerProcesses},
    {"code_peek", "code_peek FILE:LINE (K lines from FIRST)|closed",
     "The peek view as last drawn; the start of the value is enough.", Check_CodePeek},
    {"code_hover", "code_hover TEXT|closed", "Passes when the hover popup's drawn lines hold TEXT.", Check_CodeHover},
    {"code_scroll", "code_scroll POPUP=N",
     "Passes when the popups' offsets (completion=N docs=N hover=N signature=N problems=N references=N peek=N) hold "
     "the text.",
     Check_CodeScroll},
    {"code_completion_row", "code_completion_row TEXT|closed",
     "Passes when the selected completion row, as last drawn, holds TEXT.", Check_CodeCompletionRow},
    {"code_selection", "code_selection TEXT", "The text the primary cursor selects.", Check_CodeSelection},
    {"code_disk_conflict", "code_disk_conflict true|false",
     "Whether the shown tab's file changed on disk while it had unsaved edits.",
     [](const CheckCtx& c) {
       const CodeHostTab* t = CodeHost_Shown(c.s);
       return Check_Exact(c, Check_Bool(t && t->diskConflict));
     }},
    {"code_focused", "code_focused true|false", "Whether a code editor has the keyboard.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_Bool(Keymap_CodeEditorFocused(c.ctx))); }},
    {"code_close_dialog", "code_close_dialog open|closed", "The code tab's unsaved-changes prompt.",
     [](const CheckCtx& c) { return Check_Exact(c, Check_OpenClosed(c.s.code.closeDialog)); }},
    {"code_cursors", "code_cursors N|none", "How many cursors the shown tab has.",
     [](const CheckCtx& c) {
       const CodeHostTab* t = CodeHost_Shown(c.s);
       return Check_Exact(c, t ? std::to_string(t->editor.buffer.cursors.size()) : std::string("none"));
     }},
};

// "set_ols_path PATH" and "kill_code_server".
bool languageCommand(const State&, orvel::Ctx<Msg>*, const ScriptLine& l) {
  bool done = false;
  std::string why;
  Script_CodeLanguageCommand(l.name, l.argText, &done, &why);
  return done ? Script_LineOk(l) : Script_LineFailed(l.line + ": " + why);
}

// The pointer on the shown tab's text and its popups.
bool languageGesture(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  bool done = false;
  std::string why;
  Script_CodeLanguageGesture(s, ctx, l, &done, &why);
  return done ? Script_LineOk(l) : Script_LineFailed(l.line + ": " + why);
}

// "code_import_path SOURCE FILE": the shown code tab's keymap import (0 Zed,
// 1 VS Code) reads FILE of the project instead of the usual place.
bool codeImportPath(const State& s, orvel::Ctx<Msg>*, const ScriptLine& l) {
  auto [source, rel] = splitFirst(l.argText);
  CodeHostTab* t = CodeHost_Shown(s);
  if (!t || (source != "0" && source != "1"))
    return Script_LineFailed(l.line + ": expected a shown code tab, 0 or 1 and a file");
  t->editor.import_paths[source == "1" ? 1 : 0] = Script_ProjectTarget(s, std::string(rel));
  return Script_LineOk(l);
}

// Answers the file dialog a code tab asked for (recorded, not opened, while
// a script runs) with a file of the project.
bool codeDialogPick(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l) {
  if (s.code.dialog == CodeDialog::None) return Script_LineFailed(l.line + ": no dialog was asked for");
  std::string path = codeAbsolutePath((std::filesystem::path(s.project.folder) / std::string(l.argText)).string());
  return Script_LineQueued(ctx, l, Msg_Make(Code_Dialog_Picked{path, false, {path}}));
}

// "write_code_config FILE TEXT": writes keymap.json or theme.json of the code
// editor's folder beside the settings file, as a hand edit would; tabs read
// it when they open or are shown again.
bool writeCodeConfig(const State& s, orvel::Ctx<Msg>*, const ScriptLine& l) {
  auto [name, raw] = splitFirst(l.argText);
  std::string folder = CodeHost_ConfigFolder(s);
  if (name != "keymap.json" && name != "theme.json")
    return Script_LineFailed(l.line + ": expected keymap.json or theme.json");
  if (folder.empty()) return Script_LineFailed(l.line + ": no settings file (use a '# settings:' line)");
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string target = folder + "/" + std::string(name);
  if (ambervane::File_WriteAtomic(target, Script_FileText(raw)) != 0)
    return Script_LineFailed(l.line + ": can't write " + target);
  return Script_LineOk(l);
}

// The shown code tab's last picture (read back from the GPU target on that
// path) as a PNG file.
bool saveCodeRender(const State& s, orvel::Ctx<Msg>*, const ScriptLine& l) {
  const CodeHostTab* tab = CodeHost_Shown(s);
  std::vector<uint8_t> px = tab ? CodeHost_RenderPixels(*tab) : std::vector<uint8_t>{};
  if (px.empty()) return Script_LineFailed(l.line + ": not rendered");
  std::string error = Script_SavePng(px, codeHost.renderSize[0], codeHost.renderSize[1], std::string(l.argText));
  if (!error.empty()) return Script_LineFailed(l.line + ": " + error);
  return Script_LineOk(l);
}

constexpr ToolCommandRow kCommands[] = {
    {"set_ols_path", languageCommand},    {"kill_code_server", languageCommand}, {"click_code_text", languageGesture},
    {"rest_code_mouse", languageGesture}, {"click_code_row", languageGesture},   {"wheel_code_popup", languageGesture},
    {"code_import_path", codeImportPath}, {"code_dialog_pick", codeDialogPick},  {"write_code_config", writeCodeConfig},
    {"save_code_render", saveCodeRender},
};

constexpr ScriptSendRow kSends[] = {
    {"Code_Open_Requested",
     [](orvel::Ctx<Msg>* ctx, const ScriptLine& l, std::string_view value) {
       return Script_LineQueued(ctx, l, Msg_Make(Code_Open_Requested{Editor_ArgumentPath(value), 0, 0}));
     }},
};

// A server still starting answers an early request with nothing: a wait for
// a completion item asks the shown code tab for completion again.
bool nudge(const State& s, std::string_view check) {
  if (!check.starts_with("code_completion_has")) return false;
  Script_AskCompletion(s);
  return true;
}

}  // namespace

extern const ToolChecks kToolChecks;
constinit const ToolChecks kToolChecks{
    .title = "Code tabs",
    .checks = kChecks,
    .commands = kCommands,
    .sends = kSends,
    .nudge = nudge,
    .driverStep = driverStep,
};

}  // namespace ambervane_editor::code_tabs_tool
