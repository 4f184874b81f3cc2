// The language server's UI-script commands and checks.
#include "editor/code_tabs/checks/code_language_checks.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include <fmt/format.h>

#include "code_editor/editor_language.h"
#include "code_editor/lsp/popups.h"
#include "editor/main_view/keymap_shortcuts.h"
#include "editor/script_driver/script_commands.h"
#include "editor/script_driver/script_driver.h"
#include "editor/script_driver/script_gestures.h"
#include "editor/script_driver/script_input.h"
#include "editor/code_tabs/update/code_tabs.h"
#include "orvel/render/renderer.h"

namespace ambervane_editor {

namespace {

// Servers pad labels (clangd puts a space or a bullet first).
std::string trimmedLabel(std::string_view label) {
  size_t first = label.find_first_not_of(" \xE2\x80\xA2");
  return first == std::string::npos ? std::string() : std::string(label.substr(first));
}

const code_editor::Editor* shown(const CheckCtx& c) {
  const CodeHostTab* t = CodeHost_Shown(c.s);
  return t ? &t->editor : nullptr;
}

}  // namespace

void Script_AskCompletion(const State& s) {
  const CodeHostTab* shownTab = CodeHost_Shown(s);
  for (const auto& t : codeHost.tabs)
    if (t.get() == shownTab) code_editor::editor_language_action(t->editor, code_editor::Action::TriggerCompletion);
}

bool Script_CodeLanguageCommand(std::string_view name, std::string_view args, bool* ok, std::string* message) {
  if (name == "set_ols_path") {
    // Stands for the ols_path setting of the settings file.
    codeHost.olsPath = std::string(args);
    *ok = true;
    return true;
  }
  if (name == "kill_code_server") {
    CodeHostTab* t = codeHost.serverTab;
    pid_t pid = t && t->editor.lsp.server.client.running ? t->editor.lsp.server.client.process : 0;
    *ok = pid > 0 && ::kill(pid, SIGKILL) == 0;
    if (!*ok) *message = "no language server runs";
    return true;
  }
  return false;
}

bool Script_CodeLanguageGesture(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l, bool* ok,
                                std::string* message) {
  std::string_view n = l.name;
  if (n != "click_code_text" && n != "rest_code_mouse" && n != "click_code_row" && n != "wheel_code_popup")
    return false;
  *ok = false;
  CodeHostTab* t = CodeHost_Shown(s);
  orvel::Rect canvas;
  if (!t || !ctx || !widgetRect(*ctx, kCodeTabBodyKey, &canvas)) {
    *message = "no code tab shown";
    return true;
  }
  float scale = ctx->target ? std::max(ctx->target->scale, 1.0f) : 1.0f;
  code_editor::Editor& e = t->editor;
  float x = 0, y = 0;
  auto number = [&](size_t i) { return i < l.args.size() ? std::atoi(l.args[i].c_str()) : 0; };
  bool found = false;
  if (n == "click_code_text" || n == "rest_code_mouse") {
    found = l.args.size() >= 2 && code_editor::editor_language_cell_point(e, number(0) - 1, number(1) - 1, &x, &y);
    if (!found) *message = "that text cell is not shown";
  } else {
    int row = n == "click_code_row" ? number(1) - 1 : 0;
    found = !l.args.empty() && code_editor::editor_language_point(e, l.args[0], row, &x, &y);
    if (!found) *message = "no " + (l.args.empty() ? std::string("popup") : l.args[0]) + " is shown";
  }
  if (!found) return true;
  orvel::Vec2 p{canvas.x + x / scale, canvas.y + y / scale};
  if (n == "click_code_text")
    Script_LeftClick(p, l.args.size() > 2 && l.args[2] == "ctrl" ? kModCtrl : 0);
  else if (n == "rest_code_mouse")
    Script_PushNow(Script_Motion(p));
  else if (n == "click_code_row")
    Script_LeftClick(p);
  else
    wheel(p, 0, float(number(1)));
  *ok = true;
  return true;
}

// The peek view as the shown tab's last frame painted it: "FILE:LINE (K
// lines from FIRST)", K the code lines its box showed.
Outcome Check_CodePeek(const CheckCtx& c) {
  const CodeHostTab* t = CodeHost_Shown(c.s);
  if (!t) return Check_Fail("no code tab shown");
  if (!t->editor.lsp.nav.peek.open) return Check_Exact(c, "closed");
  std::string v = code_editor::editor_peek_drawn(t->editor, t->drawn);
  return {v, v == c.expected || (!c.expected.empty() && v.rfind(c.expected, 0) == 0)};
}

// The hover popup's lines as the shown tab's last frame painted them: a
// text the server sent that the popup did not show (scrolled past, below
// its last row, not drawn yet, drawn as hollow boxes) does not pass.
Outcome Check_CodeHover(const CheckCtx& c) {
  const CodeHostTab* t = CodeHost_Shown(c.s);
  if (!t) return Check_Fail("no code tab shown");
  if (!t->editor.lsp.hover.visible) return Check_Exact(c, "closed");
  std::string v = code_editor::editor_popup_drawn(t->editor, t->drawn, "hover");
  return {v, !c.expected.empty() && v.find(c.expected) != std::string::npos};
}

Outcome Check_CodeScroll(const CheckCtx& c) {
  const code_editor::Editor* e = shown(c);
  if (!e) return Check_Fail("no code tab shown");
  namespace l = code_editor::lsp;
  const l::Editor_Lsp& L = e->lsp;
  std::string v = "completion=" + std::to_string(L.completion.top) +
                  " docs=" + std::to_string(l::Popup_ScrollOffset(L.doc_scroll, l::Popup_DocKey(L))) +
                  " hover=" + std::to_string(l::Popup_ScrollOffset(L.hover_scroll, l::Popup_HoverKey(L))) +
                  " signature=" + std::to_string(l::Popup_ScrollOffset(L.signature_scroll, l::Popup_SignatureKey(L))) +
                  " problems=" + std::to_string(L.problems_scroll) +
                  " references=" + std::to_string(L.nav.refs_scroll) + " peek=" + std::to_string(L.nav.peek.scroll);
  return {v, !c.expected.empty() && v.find(c.expected) != std::string::npos};
}

// The selected completion row as the shown tab's last frame drew it, so a
// row the popup holds but did not paint (clipped, not yet drawn, drawn as
// hollow boxes) does not pass.
Outcome Check_CodeCompletionRow(const CheckCtx& c) {
  const CodeHostTab* t = CodeHost_Shown(c.s);
  if (!t || !t->editor.lsp.completion.shown()) return Check_Exact(c, "closed");
  std::string v = code_editor::editor_completion_row_drawn(t->editor, t->drawn);
  return {v, !c.expected.empty() && v.find(c.expected) != std::string::npos};
}

Outcome Check_CodeLspStatus(const CheckCtx& c) {
  const code_editor::Editor* e = shown(c);
  if (!e) return Check_Fail("no code tab shown");
  return Check_Exact(c, code_editor::editor_language_status(*e, codeHost.serverFound));
}

Outcome Check_CodeDiagnostics(const CheckCtx& c) {
  const code_editor::Editor* e = shown(c);
  if (!e) return Check_Fail("no code tab shown");
  return Check_Exact(c, std::to_string(e->lsp.overlay.entries.size()));
}

Outcome Check_CodeCompletion(const CheckCtx& c) {
  const code_editor::Editor* e = shown(c);
  if (c.expected == "true" || c.expected == "false") {
    // Whether the popup shows, told with what the server sent and where
    // the text ends.
    bool visible = e && e->lsp.completion.shown();
    size_t items = e ? e->lsp.server.client.completion_items.size() : 0;
    std::string text = e ? code_editor::buffer_to_string(e->buffer) : std::string();
    std::string end = text.substr(text.size() > 80 ? text.size() - 80 : 0);
    return {fmt::format("{}; {} items from the server; ends \"{}\"", Check_Bool(visible), items, end),
            c.expected == Check_Bool(visible)};
  }
  if (!e) return Check_Fail("no code tab shown");
  return Check_Exact(c, e->lsp.completion.shown() ? std::to_string(e->lsp.completion.filtered.size()) : "closed");
}

Outcome Check_CodeCompletionSelected(const CheckCtx& c) {
  const code_editor::Editor* e = shown(c);
  if (!e || !e->lsp.completion.shown()) return Check_Exact(c, "closed");
  const auto& p = e->lsp.completion;
  // The check matches the trimmed label's start.
  std::string label = trimmedLabel(e->lsp.server.client.completion_items[size_t(p.filtered[size_t(p.selected)])].label);
  return {label, !c.expected.empty() && label.rfind(c.expected, 0) == 0};
}

Outcome Check_CodeCompletionHas(const CheckCtx& c) {
  const code_editor::Editor* e = shown(c);
  if (!e) return {"false; 0 items from the server", false};
  const auto& items = e->lsp.server.client.completion_items;
  bool found = false;
  for (const auto& item : items) found = found || trimmedLabel(item.label) == c.expected;
  return {fmt::format("{}; {} items from the server", Check_Bool(found), items.size()), found};
}

// The server's status by its state's name, "Off" without a tab or server.
Outcome Check_CodeLsp(const CheckCtx& c) {
  const code_editor::Editor* e = shown(c);
  constexpr const char* kNames[] = {"Off", "Starting", "Running", "Restarting", "Failed"};
  size_t st = e ? size_t(code_editor::lsp::lsp_supervisor_status(e->lsp.server)) : 0;
  return Check_Exact(c, st < std::size(kNames) ? kNames[st] : "Off");
}

// "N running, M started": the code tabs whose server runs, and the servers
// started since the editor did.
Outcome Check_CodeServers(const CheckCtx& c) {
  int running = 0;
  for (const auto& t : codeHost.tabs)
    running += code_editor::lsp::lsp_supervisor_status(t->editor.lsp.server) == code_editor::lsp::Lsp_Status::Running;
  return Check_Exact(c, fmt::format("{} running, {} started", running, codeHost.serverStarts));
}

// "2/3 int a": the signature's place among several and the active
// parameter, as the shown tab's last frame painted them (the parameter is
// the text painted in its colour).
Outcome Check_CodeSignature(const CheckCtx& c) {
  const CodeHostTab* t = CodeHost_Shown(c.s);
  if (!t) return Check_Fail("no code tab shown");
  code_editor::lsp::Signature_Parts parts;
  if (!code_editor::lsp::Editor_Lsp_SignatureParts(t->editor.lsp, &parts)) return Check_Exact(c, "closed");
  return Check_Exact(c, code_editor::editor_signature_drawn(t->editor, t->drawn));
}

// The diagnostic tooltip's lines ("Error: MESSAGE  (SOURCE)" and the
// next diagnostics) as the shown tab's last frame painted them; "none"
// when no tooltip is open.
Outcome Check_CodeTooltip(const CheckCtx& c) {
  const CodeHostTab* t = CodeHost_Shown(c.s);
  if (!t) return Check_Fail("no code tab shown");
  std::string v = code_editor::editor_popup_drawn(t->editor, t->drawn, "tooltip");
  if (v == "closed") return Check_Exact(c, "none");
  return {v, v.find(c.expected) != std::string::npos};
}

Outcome Check_CodeActions(const CheckCtx& c) {
  const code_editor::Editor* e = shown(c);
  if (!e) return Check_Fail("no code tab shown");
  if (!e->lsp.actions.open) return Check_Exact(c, "closed");
  if (e->lsp.actions.waiting) return Check_Exact(c, "waiting");
  return Check_Exact(c, std::to_string(e->lsp.server.client.code_actions.size()));
}

Outcome Check_CodeProblems(const CheckCtx& c) {
  const code_editor::Editor* e = shown(c);
  if (!e) return Check_Fail("no code tab shown");
  auto list = code_editor::lsp::Problems_Build(e->lsp.overlay, e->lsp.server.client, e->lsp.server.lsp_enabled,
                                               e->lsp.sync.doc_key);
  int others = 0;
  for (const auto& p : list) others += p.in_document ? 0 : 1;
  // "N in other files" matches the value "T (N in other files)".
  std::string v = std::to_string(list.size()) + " (" + std::to_string(others) + " in other files)";
  return {v, v == c.expected || v.find("(" + std::string(c.expected) + ")") != std::string::npos};
}

// The references panel as the shown tab's last frame painted it: "open"
// when its header is drawn, N the rows drawn, "preview TEXT" a drawn row
// holding TEXT.
Outcome Check_CodeReferences(const CheckCtx& c) {
  const CodeHostTab* t = CodeHost_Shown(c.s);
  if (!t) return Check_Fail("no code tab shown");
  if (!t->editor.lsp.nav.refs_open) return Check_Exact(c, "closed");
  std::vector<std::string> rows = code_editor::editor_references_drawn(t->editor, t->drawn);
  const bool header = !rows.empty() && !rows[0].empty();
  size_t drawnRows = 0;
  bool found = false;
  std::string all;
  const bool preview = c.expected.starts_with("preview ");
  const std::string_view want = preview ? std::string_view(c.expected).substr(8) : std::string_view();
  for (size_t i = 1; i < rows.size(); ++i) {
    if (rows[i].empty()) continue;
    ++drawnRows;
    found = found || rows[i].find(want) != std::string::npos;
    all += (all.empty() ? "" : " | ") + rows[i];
  }
  if (preview) return {all, header && found};
  std::string v = header ? std::to_string(drawnRows) : "not drawn";
  return {v, v == c.expected || (c.expected == "open" && header)};
}

// Child processes of the editor running the server's program (compared by
// the executable the kernel reports, links resolved).
Outcome Check_CodeServerProcesses(const CheckCtx& c) {
  std::string program = code_editor::lsp::Code_FindOLS(codeHost.olsPath);
  std::string want = program.empty() ? std::string() : code_editor::lsp::resolve_path(program);
  int n = 0;
  if (DIR* d = ::opendir("/proc")) {
    while (dirent* ent = ::readdir(d)) {
      std::string pid = ent->d_name;
      if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream stat("/proc/" + pid + "/stat");
      std::string line;
      std::getline(stat, line);
      size_t close = line.rfind(')');
      if (close == std::string::npos) continue;
      char state = 0;
      long ppid = 0;
      if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &ppid) != 2) continue;
      if (ppid != long(::getpid()) || state == 'Z') continue;
      if (code_editor::lsp::resolve_path("/proc/" + pid + "/exe") == want) ++n;
    }
    ::closedir(d);
  }
  return Check_Exact(c, std::to_string(n));
}

Outcome Check_CodeSelection(const CheckCtx& c) {
  const CodeHostTab* t = CodeHost_Shown(c.s);
  if (!t) return Check_Fail("no code tab shown");
  const code_editor::Cursor& cur = t->editor.buffer.cursors.front();
  return Check_Exact(c, code_editor::buffer_text_range(t->editor.buffer, code_editor::cursor_start(cur),
                                                       code_editor::cursor_end(cur)));
}

}  // namespace ambervane_editor
