// The UI test driver's record, loading, frame step, report lines, finish and
// the flow commands of the script (wait, wait_until, expect, quit).
#include "editor/script_driver/script_driver.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/text_lines.h"
#include "base/whole_file.h"
#include "editor/store/console_log.h"
#include "editor/store/project_trust.h"
#include "editor/session/context_menu.h"
#include "editor/store/msg.h"
#include "engine/formats/text_forms.h"
#include "editor/store/state.h"
#include "editor/script_driver/script_commands.h"
#include "editor/script_driver/script_input.h"
#include "editor/script_driver/script_keyboard.h"
#include "editor/script_driver/script_render.h"
#include "editor/script_driver/tool_checks.h"
#include "editor/viewport/preview.h"
#include "orvel/platform/platform.h"
#include "orvel/widgets/text_input.h"

namespace ambervane_editor {

ScriptDriver driver;
SavedClipboard savedClipboard;

namespace {

FILE* g_out = nullptr;

int64_t rawClock() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}
int64_t (*g_clock)() = rawClock;

// A script runs its frames unpaced, so that waits of frames pass quickly.
// While nothing is due before the next look (the window settling, a check
// that has waited a while for work running beside the editor), the step
// rests a little instead of letting the frames spin and take the cores
// that work needs. The window's events still arrive; a rest is a few
// milliseconds. Not on a clock a test sets, whose time doesn't pass.
constexpr int64_t kSettleRestNs = 10'000'000;
constexpr int64_t kQuickWaitNs = 50'000'000, kWaitRestNs = 2'000'000;
void rest(int64_t ns) {
  if (g_clock == rawClock) orvel::platform::sleep_ns(ns);
}

// The editor's copies while a script runs: noted, then put on the
// clipboard as usual. The clipboard is read only here, before the first
// copy: asking the X server's clipboard owner for its text is a round trip
// to another program, and SDL gives up after a second and takes the
// clipboard over with an empty text, so a script that copies nothing never
// asks.
void scriptCopy(std::string_view text) {
  if (!savedClipboard.setByScript && SDL_HasClipboardText()) {
    if (char* t = SDL_GetClipboardText()) {
      savedClipboard.text = t;
      SDL_free(t);
    }
  }
  savedClipboard.setByScript = true;
  savedClipboard.lastSet = std::string(text);
  SDL_SetClipboardText(savedClipboard.lastSet.c_str());
}
void scriptFieldCopy(const std::string& text) { scriptCopy(text); }

void releaseClipboardHooks() {
  ContextMenu_SetClipboardSink(nullptr);
  orvel::text_input_set_clipboard({});
}

void saveClipboard() {
  if (savedClipboard.saved) return;
  savedClipboard.saved = true;
  ContextMenu_SetClipboardSink(scriptCopy);
  orvel::Clipboard_Hooks hooks;
  hooks.set = scriptFieldCopy;
  orvel::text_input_set_clipboard(hooks);
}

// Puts back what the user had only when the editor copied during the script
// and the clipboard still holds that copy: the X server's clipboard is
// shared, and a copy another program (or another test's editor) made since
// is not the script's to undo.
void restoreClipboard() {
  if (!savedClipboard.saved) return;
  releaseClipboardHooks();
  if (savedClipboard.setByScript) {
    std::string now;
    if (char* t = SDL_GetClipboardText()) {
      now = t;
      SDL_free(t);
    }
    if (now == savedClipboard.lastSet) SDL_SetClipboardText(savedClipboard.text.c_str());
  }
  savedClipboard = {};
}

void queueMsg(orvel::Ctx<Msg>* ctx, Msg m) {
  if (ctx) orvel::send(ctx, std::move(m));
}

// The pending wait_until, polled once per frame; true when the frame step
// goes on to the lines in this frame.
bool pollWaitUntil(const State& s, orvel::Ctx<Msg>* ctx) {
  bool matched = false;
  std::string actual = runCheck(s, ctx, driver.waitUntil, &matched);
  int64_t now = Script_Now();
  if (matched) {
    report(true, "wait_until " + driver.waitUntil);
    driver.waitUntil.clear();
    driver.waitFrames = 3;
    return false;
  }
  if (now - driver.deadline > 0) {
    fail("wait_until " + driver.waitUntil + ": timed out after " + Script_DurationText(driver.timeout) + " (" + actual +
         ")");
    driver.waitUntil.clear();
    return true;
  }
  if (now - driver.lastNudge > 3'000'000'000)
    for (const ToolChecks* tool : Tool_Checks())
      if (tool->nudge && tool->nudge(s, driver.waitUntil)) driver.lastNudge = now;
  if (now - (driver.deadline - driver.timeout) > kQuickWaitNs) rest(kWaitRestNs);
  return false;
}

}  // namespace

void Script_PutOnClipboard(std::string_view text) {
  saveClipboard();
  scriptCopy(text);
}

std::vector<std::string> Script_SplitLines(std::string_view text) {
  std::vector<std::string> out;
  for (std::string_view piece : ambervane::TextLines(text, {.lastEmpty = true})) out.emplace_back(piece);
  return out;
}

bool ScriptDriver_Load(const std::string& path, std::string* error) {
  std::string text;
  // A script is a short text; the limit only keeps a wrong path (a disk
  // image) out of memory.
  ambervane::FileReadResult r = ambervane::File_ReadWhole(path, text, uint64_t{64} << 20);
  if (!r) {
    *error = r.sysError ? std::strerror(r.sysError) : ambervane::FileRead_Describe(r);
    return false;
  }
  ScriptDriver_Start(path, Script_SplitLines(text));
  return true;
}

void ScriptDriver_Start(const std::string& path, std::vector<std::string> lines) {
  driver = ScriptDriver{};
  driver.active = true;
  // The preview notes the texts it draws for the script's checks.
  Preview_LogDrawnTexts(true);
  driver.path = path;
  driver.lines = std::move(lines);
  driver.started = Script_Now();
  bool realLines = false;
  for (const std::string& l : driver.lines) {
    if (ambervane::Text_Trim(l) == "# input: real") driver.realInput = true;
    // A line of real input brings the display's pointer in as the header does.
    if (ambervane::Text_Trim(l).starts_with("real ")) realLines = true;
    if (ambervane::Text_Trim(l).starts_with("fails ")) driver.mustFail.insert(int64_t(&l - driver.lines.data()) + 1);
    // The project's code is trusted whatever it holds, as if the user had
    // trusted every change: for scripts that build and play, not for the
    // question itself.
    if (ambervane::Text_Trim(l) == "# trust: project") ProjectTrust_TrustEverything(true);
    // The preview pane's texts and the meters are read from the painting,
    // so a script asking about them has painting recorded from its first
    // frame.
    std::vector<std::string> w = Check_Words(l);
    if (w.size() >= 2 && (w[0] == "expect" || w[0] == "wait_until") &&
        (w[1] == "preview_text" || w[1] == "preview_hovered" || w[1] == "meter"))
      Script_LastPaint();
  }
  orvel::platform::set_sole_pointer(!driver.realInput && !realLines, kScriptMouseId);
  Script_KeyboardStart();
}

void ScriptDriver_Reset() {
  Script_EndReal();
  Script_KeyboardEnd();
  ProjectTrust_TrustEverything(false);
  if (savedClipboard.saved) releaseClipboardHooks();
  orvel::platform::set_sole_pointer(false);
  driver = ScriptDriver{};
  Preview_LogDrawnTexts(false);
  savedClipboard = {};
}

void ScriptDriver_SetOutput(FILE* out) { g_out = out; }
void ScriptDriver_SetClock(int64_t (*now)()) { g_clock = now ? now : rawClock; }
int64_t Script_Now() { return g_clock(); }

int ScriptDriver_ExitCode() { return driver.failures > 0 || !driver.finished ? 1 : 0; }

void report(bool ok, std::string_view detail) {
  FILE* out = g_out ? g_out : stdout;
  std::fprintf(out, "[script] %s:%lld %s %.*s\n", driver.path.c_str(), static_cast<long long>(driver.line),
               ok ? "ok  " : "FAIL", int(detail.size()), detail.data());
  std::fflush(out);
}

void fail(std::string_view message) {
  // A line marked to fail does what it must; any other line's failure is
  // the script's.
  if (driver.mustFail.contains(driver.line)) {
    driver.failedAsMarked.insert(driver.line);
    report(true, "fails as marked: " + std::string(message));
    return;
  }
  driver.failures++;
  report(false, message);
  ProcessLog_Write(LogLevel::Error, "[script] " + std::string(message));
}

void finish(orvel::Ctx<Msg>* ctx) {
  if (driver.finished) return;
  driver.finished = true;
  // A marked line that ran and passed fails now, under its own number.
  const int64_t at = driver.line;
  for (int64_t marked : driver.mustFail)
    if (driver.markedRan.contains(marked) && !driver.failedAsMarked.contains(marked)) {
      driver.line = marked;
      driver.failures++;
      report(false, "the line is marked to fail, but it passed");
    }
  driver.line = at;
  driver.active = false;
  Preview_LogDrawnTexts(false);
  orvel::platform::set_sole_pointer(false);
  Script_EndReal();
  Script_KeyboardEnd();
  restoreClipboard();
  FILE* out = g_out ? g_out : stdout;
  std::fprintf(out, "[script] %s: %s (%lld failed)\n", driver.path.c_str(), driver.failures == 0 ? "PASSED" : "FAILED",
               static_cast<long long>(driver.failures));
  std::fflush(out);
  queueMsg(ctx, Msg_Make(Quit_Without_Asking{}));
}

void queueBatch(std::vector<SDL_Event> events) { driver.batches.push_back({std::move(events), Script_RealNow()}); }

bool Script_RealNow() { return driver.realInput || driver.realLine; }

void Script_PushNow(const SDL_Event& e) {
  if (Script_RealNow()) {
    std::string why;
    if (!Script_SendReal(e, &why)) fail("real input: " + why);
    return;
  }
  SDL_Event copy = e;
  SDL_PushEvent(&copy);
}

std::string Script_DurationText(int64_t ns) {
  auto fixed = [](int64_t whole, int64_t frac, int64_t fracDigits) {
    std::string f = std::to_string(frac);
    while (int64_t(f.size()) < fracDigits) f.insert(f.begin(), '0');
    while (!f.empty() && f.back() == '0') f.pop_back();
    return std::to_string(whole) + (f.empty() ? "" : "." + f);
  };
  std::string sign = ns < 0 ? "-" : "";
  uint64_t u = ns < 0 ? uint64_t(0) - uint64_t(ns) : uint64_t(ns);
  if (u == 0) return "0s";
  if (u < 1'000) return sign + std::to_string(u) + "ns";
  if (u < 1'000'000) return sign + fixed(int64_t(u / 1'000), int64_t(u % 1'000), 3) + "\xC2\xB5s";
  if (u < 1'000'000'000) return sign + fixed(int64_t(u / 1'000'000), int64_t(u % 1'000'000), 6) + "ms";
  std::string out = sign;
  uint64_t secs = u / 1'000'000'000, frac = u % 1'000'000'000;
  if (secs >= 3600) out += std::to_string(secs / 3600) + "h";
  if (secs >= 60) out += std::to_string(secs / 60 % 60) + "m";
  out += fixed(int64_t(secs % 60), int64_t(frac), 9) + "s";
  return out;
}

void ScriptDriver_Frame(const State& s, orvel::Ctx<Msg>* ctx) {
  if (!driver.active) return;
  saveClipboard();
  queueMsg(ctx, Msg_Make(Script_Tick{}));
  int64_t now = Script_Now();
  if (now - driver.started > kScriptLimitNs) {
    driver.failures++;
    report(false, "script timed out");
    ProcessLog_Write(LogLevel::Error, "[script] script timed out");
    finish(ctx);
    return;
  }
  if (!driver.batches.empty()) {
    driver.realLine = driver.batches.front().real;
    for (const SDL_Event& e : driver.batches.front().events) Script_PushNow(e);
    driver.realLine = false;
    driver.batches.pop_front();
    return;
  }
  if (driver.waitFrames > 0) {
    driver.waitFrames--;
    return;
  }
  if (!driver.ready) {
    orvel::Vec2 size = ctx ? Script_WindowSize(*ctx) : orvel::Vec2{0, 0};
    if (size.x != driver.lastSize.x || size.y != driver.lastSize.y || driver.sizeSince == 0) {
      driver.lastSize = size;
      driver.sizeSince = now;
      return;
    }
    if (now - driver.sizeSince < kSettleNs) {
      rest(kSettleRestNs);
      return;
    }
    driver.ready = true;
  }
  if (!driver.waitUntil.empty() && !pollWaitUntil(s, ctx)) return;
  for (;;) {
    if (driver.line >= int64_t(driver.lines.size())) {
      finish(ctx);
      return;
    }
    std::string_view l = ambervane::Text_Trim(driver.lines[size_t(driver.line)]);
    driver.line++;
    if (l.empty() || l[0] == '#') continue;
    if (!runCommand(s, ctx, l)) return;
  }
}

bool runCommand(const State& s, orvel::Ctx<Msg>* ctx, std::string_view taken) {
  // "{selected}" is the primary selected node's index, as it is when the line runs.
  std::string line(taken);
  const std::string sel = std::to_string(s.primaryNode);
  for (size_t at = line.find("{selected}"); at != std::string::npos; at = line.find("{selected}", at + sel.size()))
    line.replace(at, 10, sel);
  ScriptLine l;
  l.line = line;
  size_t sp = line.find(' ');
  l.name = std::string_view(l.line).substr(0, sp);
  l.argText =
      sp == std::string::npos ? std::string_view() : ambervane::Text_Trim(std::string_view(l.line).substr(sp + 1));
  for (size_t i = 0; i < l.argText.size();) {
    while (i < l.argText.size() && std::isspace(static_cast<unsigned char>(l.argText[i]))) i++;
    size_t j = i;
    while (j < l.argText.size() && !std::isspace(static_cast<unsigned char>(l.argText[j]))) j++;
    if (j > i) l.args.emplace_back(l.argText.substr(i, j - i));
    i = j;
  }

  if (l.name == "wait") {
    // A count that isn't a whole number of frames (negative, too large, not a
    // number, or more than one) fails its line instead of waiting one frame.
    int64_t n = 1;
    if (l.args.size() > 1 || (l.args.size() == 1 && (!Script_ParseInt(l.args[0], &n) || n < 0))) {
      fail(l.line + " (a wait is one whole number of frames, 0 or more, within 64 bits)");
      return true;
    }
    driver.waitFrames = n >= 2 ? n : 1;
    return false;
  }
  if (l.name == "wait_until") {
    if (l.argText.empty() || l.argText.starts_with("timeout=")) {
      fail(l.line + " (no check to wait for)");
      return true;
    }
    driver.timeout = kWaitUntilDefaultNs;
    std::string_view check = l.argText;
    size_t t = l.argText.find("timeout=");
    if (t != std::string_view::npos) {
      std::string secs(l.argText.substr(t + 8));
      char* end = nullptr;
      errno = 0;
      double v = std::strtod(secs.c_str(), &end);
      if (!secs.empty() && end == secs.c_str() + secs.size() && errno == 0 && v >= 0 && v < 9.2e9)
        driver.timeout = int64_t(v * 1e9);
      check = ambervane::Text_Trim(l.argText.substr(0, t));
    }
    driver.waitUntil = std::string(check);
    driver.deadline = Script_Now() + driver.timeout;
    driver.lastNudge = Script_Now();
    return false;
  }
  if (l.name == "expect") {
    bool matched = false;
    std::string actual = runCheck(s, ctx, l.argText, &matched);
    if (matched)
      report(true, l.line);
    else
      fail(l.line + " (" + actual + ")");
    return true;
  }
  // "fails LINE": LINE must fail (fail() and finish() hold it to that).
  if (l.name == "fails") {
    if (l.argText.empty()) {
      fail(l.line + " (fails what?)");
      return true;
    }
    driver.markedRan.insert(driver.line);
    return runCommand(s, ctx, l.argText);
  }
  // "real LINE": LINE with its input through the X server.
  if (l.name == "real") {
    if (l.argText.empty()) {
      fail(l.line + " (real what?)");
      return true;
    }
    const bool was = driver.realLine;
    driver.realLine = true;
    bool goOn = runCommand(s, ctx, l.argText);
    driver.realLine = was;
    return goOn;
  }
  if (l.name == "quit") {
    driver.line = int64_t(driver.lines.size());
    return true;
  }
  return Script_RunCommand(s, ctx, l);
}

}  // namespace ambervane_editor
