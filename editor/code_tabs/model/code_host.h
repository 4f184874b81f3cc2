// The code tabs' host: one record per open script (its code editor, its
// software surface, what is known of its file on disk), the shared code
// font, and the operations on open scripts by path: saving, reloading,
// reading and changing them. The State keeps only the paths (s.code.tabs)
// and which one is shown; the two are matched by path (the tabs as the
// State sees them: editor/code_tabs/update/code_tabs.h).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "code_editor/editor.h"
#include "code_editor/lsp/script_watch.h"
#include "code_editor/paint_surface.h"

namespace ambervane_editor {

struct CodeHostTab {
  std::string path;  // absolute; the tab's identity
  code_editor::Editor editor;
  code_editor::Paint_Surface surface;
  int64_t mtime = 0;          // modification time (ns) when last loaded or saved; 0 unknown
  int64_t lastDiskCheck = 0;  // wall clock (ns)
  bool diskConflict = false;  // changed on disk while the buffer had unsaved edits
  uint64_t renderKey = 0;
  int64_t lastRender = 0;
  // FNV-1a of the surface's pixels after its last software render.
  uint64_t pixelHash = 0;
  float fontPixels = 0;
  // The glyphs of the tab's last render, on either path, as they went into
  // the frame (read by the checks of what a code tab shows).
  std::vector<code_editor::Drawn_Glyph> drawn;
};

struct CodeHost {
  std::vector<std::unique_ptr<CodeHostTab>> tabs;  // opening order
  code_editor::Code_Font font;
  bool noFont = false;
  float fontPoints = 14;
  float fontPixels = 0;
  const CodeHostTab* lastRenderTab = nullptr;
  const CodeHostTab* shownTab = nullptr;
  uint64_t lastPixelHash = 0;
  int lastSize[2] = {0, 0};
  // The last render went through the GPU backend (else the tab's surface).
  bool gpuUsed = false;
  // The last render's size in pixels (the GPU target may be larger).
  int renderSize[2] = {0, 0};
  // Where the settings file's folder puts the code editor's own files
  // (keymap.json, theme.json); empty without a settings file.
  std::string configDir;
  // The one language server of all code tabs lives in this tab's editor
  // (nullptr: none runs); the shown tab takes it each frame.
  CodeHostTab* serverTab = nullptr;
  int serverStarts = 0;
  // The configured server program (the ols_path setting; empty: look for
  // "ols") and whether the last lookup found one.
  std::string olsPath;
  bool serverFound = false;
  // The notice that no server was found was logged in this run.
  bool olsNoticeShown = false;
  // The last line logged about each of the code editor's configuration
  // files, so that every tab reading the same unreadable file says so once.
  std::map<std::string, std::string> configNotices;
  code_editor::lsp::Script_Watch scriptWatch;
  // A test script drives the editor: a code tab's request for the system
  // file dialog is only recorded (the script answers it), so no modal
  // window blocks the script.
  bool scriptDriven = false;
};
extern CodeHost codeHost;

CodeHostTab* CodeHost_Find(std::string_view path);
// The pixels of the tab's last render (R, G, B, A rows of renderSize): its
// surface in software, a read-back of the target on the GPU path (only while
// the target holds this tab); empty when there are none.
std::vector<uint8_t> CodeHost_RenderPixels(const CodeHostTab& tab);
// The tab's last render: whether the shared image shows it (the GPU target
// drawn for this tab, or the uploaded pixels equal to the tab's latest), and
// how many pixels differ from the editor theme's background. (false, 0) for
// a path no tab has.
struct CodeRenderStats {
  bool current = false;
  int64_t painted = 0;
};
CodeRenderStats CodeEditor_RenderStats(std::string_view path);
std::string codeAbsolutePath(const std::string& path);
int64_t CodeFile_Mtime(const std::string& path);

void CodeEditor_Close(const std::string& path);
// Every open code editor (the shutdown hook): the language server ends with
// the last one.
void CodeEditor_CloseAll();
bool CodeHost_PathDirty(const std::string& path);

// Saving: empty on success or when there was nothing to write, else the
// error text. A file changed on disk since the tab last read or wrote it is
// not overwritten: the tab shows the conflict and the save says so.
std::string CodeEditor_Save(const std::string& path);
std::string CodeEditor_SaveAs(const std::string& oldPath, const std::string& newPath);
// Reads the file again keeping the caret's line and byte column.
void CodeTab_Reload(CodeHostTab& tab);
// The on-disk check of a shown tab: true when it reloaded a clean buffer.
bool CodeTab_DiskCheck(CodeHostTab& tab, bool newlyShown);

// Reading and changing open scripts by path (other tools use these).
std::optional<std::string> CodeEditor_Text(const std::string& path);
// The tab's state snapshot as JSON (empty when no tab has the path).
std::string CodeEditor_StateJSON(const std::string& path);
bool CodeEditor_InsertAt(const std::string& path, int64_t line, int64_t col, std::string_view text);
void CodeEditor_GotoLine(const std::string& path, int64_t line, int64_t col);

std::string CodeTab_FileName(std::string_view path);

// Opens the shared code font at its size once; false when there is none
// (no code tab can open then).
bool CodeHost_OpenFont();
// Puts the editor's primary caret at a line and byte column, clamped.
void CodeTab_PlaceCaret(code_editor::Editor& e, int64_t line, int64_t col);

}  // namespace ambervane_editor
