// The UI test driver: `ambervane-editor --script FILE PROJECT` plays a file
// of UI commands and checks inside the live editor, one step per frame, and
// reports each line on standard output ("[script] path:N ok  ..." or
// "... FAIL ...") and a summary; the process exit code says whether every
// line passed.
//
// It runs only on the UI thread: the view calls ScriptDriver_Frame first
// thing on every frame; input goes through SDL's event queue (or through
// the X server, for a script of real input), messages into the frame's
// message list.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "orvel/core/ctx.h"
#include "orvel/core/types.h"
#include "orvel/core/view.h"

namespace ambervane_editor {

struct State;
struct Msg;

struct ScriptDriver {
  bool active = false;
  std::string path;
  std::vector<std::string> lines;
  int64_t line = 0;
  int64_t waitFrames = 0;
  // Events to send one frame at a time; `real` ones go through the X server.
  struct Batch {
    std::vector<SDL_Event> events;
    bool real = false;
  };
  std::deque<Batch> batches;
  std::string waitUntil;
  int64_t deadline = 0;
  int64_t timeout = 0;  // ns
  int64_t lastNudge = 0;
  int64_t started = 0;
  int64_t failures = 0;
  bool finished = false;
  orvel::Vec2 lastSize;
  int64_t retries = 0;
  float lastScroll = 0;
  int64_t sizeSince = 0;
  bool ready = false;
  // "# input: real": every key, character, click, drag and wheel of the
  // script goes through the X server as a user's would, and the display's
  // own pointer is heard too. `realLine`: the line running now began with
  // "real", which does the same for that line alone.
  bool realInput = false;
  bool realLine = false;
  // Lines marked "fails LINE" (by number from 1): each must fail, and its
  // failure is not the script's; those that ran, and those that failed.
  std::set<int64_t> mustFail, markedRan, failedAsMarked;
  std::string keptSceneXml;  // keep_scene_xml: the scene's text to compare with
  // keep_project_file: a project file's bytes by its relative path, for the
  // project_file_kept check; a file missing then is kept as missing.
  struct KeptFile {
    bool exists = false;
    std::string bytes;
  };
  std::map<std::string, KeptFile, std::less<>> keptFiles;
  std::string windowShot;  // save_window_render: where this frame goes, once painted
  std::string windowShotLine;
};

// The clipboard as it was just before the editor's first copy in the
// script, and what the editor put there while the script ran (through the
// context menu's copies or a text field's copy and cut).
struct SavedClipboard {
  bool saved = false;  // the copy hooks are in place
  std::string text;
  bool setByScript = false;
  std::string lastSet;
};

extern ScriptDriver driver;
extern SavedClipboard savedClipboard;

// Puts text on the clipboard as the editor's own copies do (what the user
// had there comes back when the script ends).
void Script_PutOnClipboard(std::string_view text);

// The whole-script limit and the settle time of the window.
inline constexpr int64_t kScriptLimitNs = 300'000'000'000;
inline constexpr int64_t kSettleNs = 1'500'000'000;
inline constexpr int64_t kWaitUntilDefaultNs = 10'000'000'000;

// Splits a script's text into lines (at "\n", one trailing "\r" dropped;
// the empty piece after a final newline is kept and skipped when run).
std::vector<std::string> Script_SplitLines(std::string_view text);

// Reads the script; false with the system's error text when it cannot be
// read (start-up then ends the process with status 1).
bool ScriptDriver_Load(const std::string& path, std::string* error);
// Makes the driver active with the given lines (used by Load and by tests).
// While it runs, the window hears the script's pointer only, unless a line
// of the script reads "# input: real" (the script's input then goes through
// the X server, and another program may move the real pointer too) or
// begins with "real " (that line's input goes through the X server).
void ScriptDriver_Start(const std::string& path, std::vector<std::string> lines);
// Back to the inactive driver (tests).
void ScriptDriver_Reset();

// One step of the driver, at the very start of each frame's view.
void ScriptDriver_Frame(const State& s, orvel::Ctx<Msg>* ctx);

// The exit code once the loop has returned: 1 when a line failed or the
// script did not reach its end.
int ScriptDriver_ExitCode();

// Where report lines go (standard output by default; tests capture them).
void ScriptDriver_SetOutput(FILE* out);
// The raw monotonic clock; tests replace it.
void ScriptDriver_SetClock(int64_t (*now)());

// ---- used by the commands and checks ----
void report(bool ok, std::string_view detail);
void fail(std::string_view message);
void finish(orvel::Ctx<Msg>* ctx);
int64_t Script_Now();
// Appends a batch of events, delivered in a later frame of its own (through
// the X server when the line that queued it sends real input).
void queueBatch(std::vector<SDL_Event> events);
// Pushes an event into SDL's queue now, or sends it through the X server
// when the script or the line sends real input.
void Script_PushNow(const SDL_Event& e);
// Whether the line running now sends real input.
bool Script_RealNow();
// A duration as text in the largest fitting units: 10s, 2.5s, 500ms, 1m30s.
std::string Script_DurationText(int64_t ns);

bool runCommand(const State& s, orvel::Ctx<Msg>* ctx, std::string_view line);
std::string runCheck(const State& s, orvel::Ctx<Msg>* ctx, std::string_view check, bool* matched);

}  // namespace ambervane_editor
