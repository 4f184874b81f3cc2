// The running server of the code tabs with its supervision: attaching a
// server, the per-tick poll, noticing its death, restarting it after a
// growing delay (250, 500, 1000 ms) and giving up after the fourth death
// within a minute; the status shown to the user; finding the server program.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "code_editor/lsp/client.h"

namespace code_editor::lsp {

inline constexpr int64_t kRestartBaseNanos = int64_t(250) * 1000 * 1000;
inline constexpr int64_t kRestartWindowNanos = int64_t(60) * 1000 * 1000 * 1000;
inline constexpr int kMaxRestartsPerWindow = 3;
// Sent as initializationOptions: snippets in completion.
inline constexpr std::string_view kServerInitOptions = R"({"enable_snippets": true, "enable_procedure_snippet": true})";

struct Lsp_Supervisor {
  std::vector<std::string> args;
  std::string root;
  std::string init_options;
  int restarts = 0;
  int64_t window_start = 0;
  int64_t restart_at = 0;
  bool restart_pending = false;
  int crashes = 0;
  bool failed = false;
};

enum class Lsp_Status : uint8_t { Off = 0, Starting = 1, Running = 2, Restarting = 3, Failed = 4 };
const char* Lsp_StatusName(Lsp_Status s);  // "off", "starting", ...

// The three things the host hands from editor to editor: the client, its
// supervisor and whether language support is on.
struct Lsp_Server {
  Client client;
  Lsp_Supervisor supervisor;
  bool lsp_enabled = false;
};

Lsp_Status lsp_supervisor_status(const Lsp_Server& s);

// Starts a server program in the workspace folder and sends initialize. On
// failure *log gets "code editor: couldn't start PATH: reason" (also written
// to standard error) and the server stays off.
bool Lsp_Attach(Lsp_Server& s, const std::string& server_path, const std::string& workspace, std::string* log);
// Restarts the server with the supervisor's command line; false when it
// cannot (the next tick then counts another death).
bool Lsp_Respawn(Lsp_Server& s, std::string* log = nullptr);

// What one tick saw.
struct Lsp_Tick_Result {
  bool died = false;       // the server was found dead this tick (popups close, documents reopen)
  bool restarted = false;  // a due restart was made
  bool gave_up = false;    // the fourth death within the window
  std::string log;         // a line for the console, when something happened
};
// Polls the server's output and supervises it.
Lsp_Tick_Result Lsp_Tick(Lsp_Server& s, int64_t now_ns);

// Stops the server and forgets the supervisor.
void Lsp_Stop(Lsp_Server& s);

// Where the server program is: the configured path when set (an existing
// file, "~/" expanded, or a bare name searched in PATH), else "ols" in PATH,
// else beside the editor's own executable (/proc/self/exe, never the working
// folder or the name the editor was started under). Empty when not found.
// PATH entries that are not absolute are skipped: a project opened from a
// download must not supply the program that runs.
std::string Code_FindOLS(const std::string& configured, const std::string& exe_path = {});
// The editor's own executable's folder.
std::string Lsp_ExecutableFolder();

}  // namespace code_editor::lsp
