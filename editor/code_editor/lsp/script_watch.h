// Tells the server about scripts changed on disk outside the editor: one
// scan of the scripts folder a second compares modification times with the
// previous scan and reports created, changed and deleted files that are not
// open in a tab (open files reach the server through their own sync).
#pragma once
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "code_editor/lsp/messages.h"

namespace code_editor::lsp {

struct Script_Watch {
  std::string dir;
  std::map<std::string, timespec> times;  // path -> modification time
  int64_t last_scan = 0;                  // wall-clock ns
  std::string extension = ".odin";
};

// Scans when a second has passed since the last scan; the first scan of a
// folder only records. Returns the changes it sent (empty when none).
std::vector<File_Event> Script_Watch_Scan(Script_Watch& w, Client& c, const std::string& dir,
                                          const std::vector<std::string>& open_paths, int64_t now_wall_ns);

}  // namespace code_editor::lsp
