// The code tabs' host: opening the code font, closing, saving and reloading
// the editors of open scripts, and the by-path access other tools have to
// read and change them.
#include "editor/code_tabs/model/code_host.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "code_editor/state_json.h"

namespace ambervane_editor {

// Keeps one process-wide host of open code editors and finds each of them by its path. Rendering,
// the font and the one language server are shared through this host, so closing a tab also has to
// settle who holds the server and clear the host's pointers to that tab. Saving and reloading hang
// on a modification time remembered per tab: a different time on disk means a reload when the text
// is unmodified and a conflict when it is not. Functions that take a path give an empty, false or
// null result, or do nothing, when no tab has it.
CodeHost codeHost;

namespace {

int64_t wallNs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace

// Replaces all cursors with one whose anchor equals its caret, so extra cursors and any selection
// are dropped. Line and column count from 0 and are clamped to the text before use.
void CodeTab_PlaceCaret(code_editor::Editor& e, int64_t line, int64_t col) {
  code_editor::Cursor c;
  c.caret = c.anchor = code_editor::buffer_clamp(e.buffer, {line, col});
  e.buffer.cursors.assign(1, c);
  code_editor::editor_ensure_cursor_visible(e);
}

bool CodeHost_OpenFont() {
  if (codeHost.font.face) return true;
  // A failed open is remembered, so later calls return at once instead of trying the font again.
  if (codeHost.noFont) return false;
  codeHost.fontPixels = codeHost.fontPoints;
  if (!code_editor::code_font_open(codeHost.font, codeHost.fontPixels)) {
    codeHost.noFont = true;
    return false;
  }
  return true;
}

// "a/b.lua" gives "b.lua", a path without a slash comes back whole, and an empty path gives ".".
std::string CodeTab_FileName(std::string_view path) {
  if (path.empty()) return ".";
  size_t s = path.find_last_of('/');
  return std::string(s == std::string_view::npos ? path : path.substr(s + 1));
}

// Paths are compared as exact text, so two spellings of one file do not match. The host keeps
// ownership: the pointer dies when that tab is closed.
CodeHostTab* CodeHost_Find(std::string_view path) {
  for (auto& t : codeHost.tabs)
    if (t->path == path) return t.get();
  return nullptr;
}

std::vector<uint8_t> CodeHost_RenderPixels(const CodeHostTab& tab) {
  if (!codeHost.gpuUsed) return tab.surface.pixels;
  // The GPU target is shared and holds just the last tab rendered, so any other tab gets an empty
  // result rather than a neighbour's picture.
  if (codeHost.lastRenderTab != &tab || !code_editor::Paint_GpuTarget().readPixels) return {};
  return code_editor::Paint_GpuTarget().readPixels(codeHost.renderSize[0], codeHost.renderSize[1]);
}

CodeRenderStats CodeEditor_RenderStats(std::string_view path) {
  CodeRenderStats r;
  const CodeHostTab* tab = CodeHost_Find(path);
  if (!tab) return r;
  const std::vector<uint8_t> px = CodeHost_RenderPixels(*tab);
  if (px.empty()) return r;
  const code_editor::Color bg = tab->editor.theme.background;
  // Four bytes make a pixel; the fourth is not compared, and a pixel counts once however many of
  // its channels differ.
  for (size_t i = 0; i + 3 < px.size(); i += 4) r.painted += px[i] != bg.r || px[i + 1] != bg.g || px[i + 2] != bg.b;
  r.current = codeHost.lastRenderTab == tab && (codeHost.gpuUsed || codeHost.lastPixelHash == tab->pixelHash);
  return r;
}

// Dots are resolved in the text alone: "/a/b/../c" becomes "/a/c" without looking at the disk or
// following links.
std::string codeAbsolutePath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  if (ec) return path;
  return p.lexically_normal().string();
}

// Nanoseconds since the epoch, or 0 when the file can't be read; callers take 0 as "time unknown",
// not as a change.
int64_t CodeFile_Mtime(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

void CodeEditor_Close(const std::string& path) {
  auto it = std::find_if(codeHost.tabs.begin(), codeHost.tabs.end(), [&](const auto& t) { return t->path == path; });
  if (it == codeHost.tabs.end()) return;
  // The document closes on the server through whichever editor holds it; a
  // closing holder hands the server to the first other tab, or stops it.
  CodeHostTab* closing = it->get();
  if (CodeHostTab* holder = codeHost.serverTab) {
    code_editor::lsp::Editor_Lsp& lsp = closing->editor.lsp;
    code_editor::lsp::Client& client = holder->editor.lsp.server.client;
    // Another tab's document is open on the server only when it was last
    // open on its running process: one opened before a restart is unknown
    // to the server that runs now.
    if (holder == closing ? lsp.server.lsp_enabled
                          : client.running && lsp.doc_server != 0 && lsp.doc_server == client.process)
      code_editor::lsp::Doc_Sync_Close(lsp.sync, client);
    lsp.sync.doc_open = false;
    if (holder == closing) {
      CodeHostTab* next = nullptr;
      for (auto& t : codeHost.tabs)
        if (t.get() != closing) next = next ? next : t.get();
      if (next) {
        // The handover has to come before the erase below, which destroys the closing editor along
        // with its server state.
        code_editor::lsp::Editor_Lsp_TakeServer(closing->editor.lsp, next->editor.lsp);
        codeHost.serverTab = next;
      } else {
        code_editor::lsp::Lsp_Stop(closing->editor.lsp.server);
        codeHost.serverTab = nullptr;
      }
    }
  }
  // These raw pointers would dangle after the erase.
  if (codeHost.lastRenderTab == it->get()) codeHost.lastRenderTab = nullptr;
  if (codeHost.shownTab == it->get()) codeHost.shownTab = nullptr;
  codeHost.tabs.erase(it);
}

void CodeEditor_CloseAll() {
  // Paths are copied first because each close erases from the list being walked.
  std::vector<std::string> paths;
  for (const auto& t : codeHost.tabs) paths.push_back(t->path);
  for (const std::string& p : paths) CodeEditor_Close(p);
}

bool CodeHost_PathDirty(const std::string& path) {
  const CodeHostTab* t = CodeHost_Find(path);
  return t && t->editor.buffer.modified;
}

std::string CodeEditor_Save(const std::string& path) {
  CodeHostTab* tab = CodeHost_Find(path);
  if (!tab || !tab->editor.buffer.modified) return {};
  int64_t onDisk = CodeFile_Mtime(path);
  // A 0 on either side skips the conflict, so a file deleted meanwhile is written anew.
  if (onDisk != 0 && tab->mtime != 0 && onDisk != tab->mtime) {
    // Written by someone else since we read it: never overwrite silently.
    tab->diskConflict = true;
    return CodeTab_FileName(path) + " changed on disk: not saved (choose Reload or Keep mine first)";
  }
  int err = code_editor::editor_save(tab->editor);
  if (err != 0) return "Couldn't save " + CodeTab_FileName(path) + " (" + std::strerror(err) + ")";
  tab->mtime = CodeFile_Mtime(path);
  tab->diskConflict = false;
  return {};
}

std::string CodeEditor_SaveAs(const std::string& oldPath, const std::string& newPath) {
  CodeHostTab* tab = CodeHost_Find(oldPath);
  if (!tab) return "not open";
  CodeHostTab* other = CodeHost_Find(newPath);
  if (other && other != tab) return CodeTab_FileName(newPath) + " is open in another tab";
  // The write comes before the tab takes its new path, so a failed save leaves it on the old file
  // with its text untouched.
  int err = code_editor::buffer_save_file(tab->editor.buffer, newPath);
  if (err != 0) return "Couldn't save " + newPath + " (" + std::strerror(err) + ")";
  code_editor::Pos caret = tab->editor.buffer.cursors.front().caret;
  tab->path = newPath;
  code_editor::editor_load_file(tab->editor, newPath);
  // Byte columns carry over as they are: the text did not change.
  CodeTab_PlaceCaret(tab->editor, caret.line, caret.col);
  tab->mtime = CodeFile_Mtime(newPath);
  tab->diskConflict = false;
  return {};
}

void CodeTab_Reload(CodeHostTab& tab) {
  code_editor::Pos caret = tab.editor.buffer.cursors.front().caret;
  int64_t scroll = tab.editor.scroll_line;
  // A failed load leaves the remembered time alone, so a later disk check still sees the file as
  // changed.
  if (!code_editor::editor_load_file(tab.editor, tab.path)) return;
  // The caret keeps its line and byte column (clamped to the new text).
  CodeTab_PlaceCaret(tab.editor, caret.line, caret.col);
  tab.editor.scroll_line = std::clamp<int64_t>(scroll, 0, code_editor::buffer_line_count(tab.editor.buffer) - 1);
  code_editor::editor_ensure_cursor_visible(tab.editor);
  tab.mtime = CodeFile_Mtime(tab.path);
  tab.diskConflict = false;
}

bool CodeTab_DiskCheck(CodeHostTab& tab, bool newlyShown) {
  int64_t now = wallNs();
  // At most one look at the disk per second for each tab, except that a newly shown tab is checked
  // at once.
  if (!newlyShown && now - tab.lastDiskCheck < 1000000000) return false;
  tab.lastDiskCheck = now;
  // A known conflict stays until a successful save or reload clears it, so unsaved edits are not
  // replaced here.
  if (tab.diskConflict) return false;
  int64_t m = CodeFile_Mtime(tab.path);
  if (m == 0 || m == tab.mtime) return false;
  if (tab.editor.buffer.modified) {
    tab.diskConflict = true;
    return false;
  }
  CodeTab_Reload(tab);
  return true;
}

std::optional<std::string> CodeEditor_Text(const std::string& path) {
  const CodeHostTab* t = CodeHost_Find(path);
  if (!t) return std::nullopt;
  return code_editor::buffer_to_string(t->editor.buffer);
}

std::string CodeEditor_StateJSON(const std::string& path) {
  CodeHostTab* t = CodeHost_Find(path);
  return t ? code_editor::editor_state_json(t->editor) : std::string();
}

bool CodeEditor_InsertAt(const std::string& path, int64_t line, int64_t col, std::string_view text) {
  CodeHostTab* t = CodeHost_Find(path);
  if (!t) return false;
  code_editor::Pos p = code_editor::buffer_clamp(t->editor.buffer, {line, col});
  code_editor::buffer_insert_text(t->editor.buffer, p.line, p.col, text, -1);
  return true;
}

void CodeEditor_GotoLine(const std::string& path, int64_t line, int64_t col) {
  if (CodeHostTab* t = CodeHost_Find(path)) CodeTab_PlaceCaret(t->editor, line, col);
}

}  // namespace ambervane_editor
