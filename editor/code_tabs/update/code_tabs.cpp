// Opening, showing, closing and saving the code tabs of the State with
// their editors in the host, and the language server the tabs share: one
// server for all tabs, held by one tab's editor at a time.
#include "editor/code_tabs/update/code_tabs.h"

#include <algorithm>
#include <filesystem>

#include "code_editor/config_files.h"
#include "code_editor/editor_language.h"
#include "code_editor/lsp/navigation.h"
#include "editor/build_run/toolchain.h"
#include "editor/project/ols_config.h"
#include "editor/project/project_paths.h"
#include "editor/store/console_log.h"
#include "editor/store/project_trust.h"

namespace ambervane_editor {

std::string CodeHost_ConfigFolder(const State& s) {
  if (s.settingsPath.empty()) return {};
  return (std::filesystem::path(s.settingsPath).parent_path() / "code_editor").string();
}

CodeHostTab* CodeHost_Shown(const State& s) {
  if (s.code.active < 1 || s.code.active > int64_t(s.code.tabs.size())) return nullptr;
  return CodeHost_Find(s.code.tabs[size_t(s.code.active - 1)].path);
}

namespace {

// The edited lines of the tab that has a document open, for the language
// features' previews of places in other files (references, peek).
bool openDocumentLines(std::string_view key, std::vector<std::string>* lines) {
  for (const auto& t : codeHost.tabs)
    if (code_editor::lsp::resolve_path(t->path) == key) {
      *lines = t->editor.buffer.lines;
      return true;
    }
  return false;
}

// Creates the tab record of an absolute path; the error text on failure.
std::string codeEditorOpen(const State& s, const std::string& abs, CodeHostTab** out) {
  if (!CodeHost_OpenFont()) return "The code editor couldn't start (no font)";
  code_editor::lsp::Nav_SetOpenDocumentLines(openDocumentLines);
  auto tab = std::make_unique<CodeHostTab>();
  tab->path = abs;
  code_editor::editor_init(tab->editor);
  tab->editor.use_tabs = abs.ends_with(".odin");
  tab->editor.font_size = tab->editor.base_font_size = codeHost.fontPoints;
  tab->editor.show_title_bar = false;
  if (!code_editor::editor_load_file(tab->editor, abs)) return "Couldn't open " + abs;
  tab->mtime = CodeFile_Mtime(abs);
  std::string config = CodeHost_ConfigFolder(s);
  std::error_code themeEc;
  bool themeFile = !config.empty() && std::filesystem::exists(std::filesystem::path(config) / "theme.json", themeEc);
  if (s.settings.theme == ThemeChoice::Light && !themeFile) {
    tab->editor.theme = code_editor::preset_theme(code_editor::Theme_Preset::Ayu_Light);
    tab->editor.theme_base = code_editor::Theme_Preset::Ayu_Light;
  }
  if (!config.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(config, ec);
    tab->editor.config_dir = config;
    code_editor::editor_load_keymap(tab->editor);
    code_editor::editor_load_theme(tab->editor);
  }
  *out = tab.get();
  codeHost.tabs.push_back(std::move(tab));
  return {};
}

// The editor's lines about its configuration files, each logged once for
// all tabs: a tab that reads the same unreadable file says nothing new.
void logConfigNotices(State& s, CodeHostTab& tab) {
  for (const code_editor::Editor::Config_Notice& n : tab.editor.config_notices) {
    std::string& last = codeHost.configNotices[n.path];
    if (last == n.text) continue;
    last = n.text;
    logLine(s, n.problem ? LogLevel::Warning : LogLevel::Info, n.text);
  }
  tab.editor.config_notices.clear();
}

}  // namespace

namespace {

// Starts the language server in a new tab's editor when no tab holds one.
void attachServer(State& s, CodeHostTab& tab) {
  if (codeHost.serverTab) return;
  // A path a script set wins over the editor's setting.
  std::string configured = codeHost.olsPath.empty() ? std::string(s.settings.ols_path.view()) : codeHost.olsPath;
  std::string program = code_editor::lsp::Code_FindOLS(configured);
  codeHost.serverFound = !program.empty();
  if (program.empty()) {
    if (!codeHost.olsNoticeShown)
      logLine(s, LogLevel::Info,
              "No Odin language server (ols) found: the code editor works without completion and diagnostics. Set "
              "its path in Settings > Editor");
    codeHost.olsNoticeShown = true;
    return;
  }
  // A scripts/ols.json of the project's own tells the server what to run:
  // the server waits for the project's trust (the question says so).
  if (OlsConfig_ProjectOwn(s.project.folder) && !ProjectTrust_Allows(s, TrustFor::Language_Server)) {
    logLine(s, LogLevel::Info,
            "Language server: not started, as this project's own scripts/ols.json waits for you to trust the project");
    return;
  }
  std::string scripts = (std::filesystem::path(s.project.folder) / "scripts").string();
  std::error_code ec;
  if (!std::filesystem::is_directory(scripts, ec)) scripts = std::filesystem::path(tab.path).parent_path().string();
  std::string log;
  if (!code_editor::lsp::Lsp_Attach(tab.editor.lsp.server, program, scripts, &log)) {
    logLine(s, LogLevel::Warning, log);
    return;
  }
  codeHost.serverTab = &tab;
  codeHost.serverStarts += 1;
}

}  // namespace

CodeJump CodeTab_LanguageFrame(State& s, CodeHostTab& tab) {
  namespace lsp = code_editor::lsp;
  if (codeHost.serverTab && codeHost.serverTab != &tab) {
    lsp::Editor_Lsp_TakeServer(codeHost.serverTab->editor.lsp, tab.editor.lsp);
    codeHost.serverTab = &tab;
  }
  code_editor::editor_language_tick(tab.editor);
  for (const std::string& line : tab.editor.lsp.logs) logLine(s, LogLevel::Warning, line);
  tab.editor.lsp.logs.clear();
  logConfigNotices(s, tab);
  if (codeHost.serverTab == &tab && tab.editor.lsp.server.client.initialized) {
    // Every open document is open on the server that runs now, not only the
    // shown one: after a restart the problems of the other tabs come back.
    for (auto& t : codeHost.tabs)
      if (t.get() != &tab && lsp::Editor_Lsp_OpenOnNeeded(t->editor.lsp, tab.editor.lsp.server))
        lsp::Editor_Lsp_OpenOn(t->editor.lsp, code_editor::editor_language_view(t->editor), tab.editor.lsp.server);
    std::vector<std::string> open;
    for (auto& t : codeHost.tabs) open.push_back(t->path);
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    lsp::Script_Watch_Scan(codeHost.scriptWatch, tab.editor.lsp.server.client,
                           (std::filesystem::path(s.project.folder) / "scripts").string(), open,
                           int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec);
  }
  CodeJump j;
  if (tab.editor.lsp.nav.jump_pending) {
    tab.editor.lsp.nav.jump_pending = false;
    j.path = tab.editor.lsp.nav.jump_target.path;
    j.line = tab.editor.lsp.nav.jump_target.line;
    j.character = tab.editor.lsp.nav.jump_target.col;
  }
  return j;
}

namespace {

// The tab of the same file under another name: through a linked folder (a
// scripts folder that is a link, where the language server's answers name
// the link's target) or a link to the file. The server knows a document by
// its resolved path only, so one file keeps one tab.
CodeHostTab* findSameFile(const std::string& abs) {
  std::string file = code_editor::lsp::resolve_path(abs);
  for (auto& t : codeHost.tabs)
    if (code_editor::lsp::resolve_path(t->path) == file) return t.get();
  return nullptr;
}

}  // namespace

void CodeTabs_StartLanguageServer(State& s) {
  if (!codeHost.serverTab && !codeHost.tabs.empty()) attachServer(s, *codeHost.tabs.front());
}

void CodeTabs_RestartLanguageServer(State& s) {
  if (CodeHostTab* holder = codeHost.serverTab) {
    code_editor::lsp::Lsp_Stop(holder->editor.lsp.server);
    codeHost.serverTab = nullptr;
  }
  for (auto& t : codeHost.tabs) t->editor.lsp.sync.doc_open = false;
  // A path that finds nothing says so again, for the path just set.
  codeHost.olsNoticeShown = false;
  if (codeHost.tabs.empty()) return;
  CodeHostTab* shown = CodeHost_Shown(s);
  attachServer(s, shown ? *shown : *codeHost.tabs.front());
}

bool CodeTabs_Open(State& s, const std::string& path, int64_t line) {
  std::string p = path;
  if (p.empty() || p[0] != '/') p = (std::filesystem::path(s.project.folder) / p).string();
  std::string abs = codeAbsolutePath(p);
  if (std::string problem = Scripts_WriteOLSConfig(s.project.folder, Toolchain_OlsPaths()); !problem.empty())
    logLine(s, LogLevel::Warning, "ols.json: " + problem);
  CodeHostTab* tab = CodeHost_Find(abs);
  if (!tab && (tab = findSameFile(abs))) abs = tab->path;
  bool created = false;
  if (!tab) {
    std::string err = codeEditorOpen(s, abs, &tab);
    if (!err.empty()) {
      logLine(s, LogLevel::Warning, err);
      return false;
    }
    created = true;
    logConfigNotices(s, *tab);
    attachServer(s, *tab);
  }
  int64_t index = -1;
  for (size_t i = 0; i < s.code.tabs.size(); ++i)
    if (s.code.tabs[i].path == abs) index = int64_t(i);
  if (index < 0) {
    s.code.tabs.push_back(CodeTab{abs, false});
    index = int64_t(s.code.tabs.size()) - 1;
  }
  s.code.active = index + 1;
  s.code.focusRequest = true;
  if (line >= 2 || (line == 1 && created)) CodeTab_PlaceCaret(tab->editor, line - 1, 0);
  return true;
}

void CodeTabs_Close(State& s, int64_t index) {
  if (index < 0 || index >= int64_t(s.code.tabs.size())) return;
  CodeEditor_Close(s.code.tabs[size_t(index)].path);
  s.code.tabs.erase(s.code.tabs.begin() + index);
  int64_t shown = s.code.active - 1;
  if (shown == index)
    s.code.active = s.code.tabs.empty() ? 0 : std::min<int64_t>(index, int64_t(s.code.tabs.size()) - 1) + 1;
  else if (index < shown)
    s.code.active -= 1;
}

void CodeTabs_CloseAll(State& s) {
  for (const CodeTab& t : s.code.tabs) CodeEditor_Close(t.path);
  s.code.tabs.clear();
  s.code.active = 0;
  s.code.closeDialog = false;
}

bool CodeTabs_AnyDirty(const State& s) {
  for (const CodeTab& t : s.code.tabs)
    if (CodeHost_PathDirty(t.path)) return true;
  return false;
}

int64_t CodeTabs_Version(const State& s) {
  int64_t v = 0;
  // A text's version grows with every change; a tab opened or closed counts
  // too.
  for (const CodeTab& t : s.code.tabs) {
    const CodeHostTab* tab = CodeHost_Find(t.path);
    v += 1 + (tab ? tab->editor.buffer.version : 0);
  }
  return v;
}

bool CodeTabs_Save(State& s, const std::string& path) {
  const CodeHostTab* before = CodeHost_Find(path);
  bool hadCrlf = before && before->editor.buffer.crlf;
  std::string err = Project_ThroughLinkOutside(s.project.folder, path);
  if (!err.empty()) err = CodeTab_FileName(path) + " not saved: " + err;
  // What the user typed into a trusted project's sources is theirs: the
  // trust follows the save.
  bool trusted = err.empty() && ProjectTrust_TrustedNow(s);
  if (err.empty()) err = CodeEditor_Save(path);
  if (!err.empty()) {
    logLine(s, LogLevel::Error, err);
    return false;
  }
  ProjectTrust_KeepAfterEdit(s, trusted);
  // Scripts are written with LF line endings; a file that had CR LF is
  // told so, as every line of it changed.
  logLine(s, LogLevel::Info,
          "Saved " + CodeTab_FileName(path) + (hadCrlf ? " with LF line endings (it had CRLF)" : ""));
  return true;
}

bool CodeTabs_SaveAll(State& s) {
  for (const CodeTab& t : s.code.tabs)
    if (CodeHost_PathDirty(t.path) && !CodeTabs_Save(s, t.path)) return false;
  return true;
}

}  // namespace ambervane_editor
