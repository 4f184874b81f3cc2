// The project trust's look-up, its gate and the question's words.
#include "editor/store/project_trust.h"

#include <fmt/format.h>

#include <cstring>

#include "editor/build_run/toolchain.h"
#include "editor/project/project_paths.h"
#include "editor/settings/user_marks.h"
#include "editor/build_run/output_level.h"
#include "editor/store/console_log.h"
#include "engine/core/join_path.h"

namespace ambervane_editor {

namespace {

// One record for the whole process, kept outside State, so what was last asked or refused carries
// over when another project is opened. An empty `file` means the default place.
struct TrustRecord {
  std::string file;
  bool everything = false;
  // The folder and sources last asked about, and the refusal last said: an
  // automatic check asks or says it once, a change asks again.
  std::string asked, refused;
};
TrustRecord g;

// A path given to ProjectTrust_SetFile wins over the data folder. The result is empty when neither
// exists, which keep() reports as an error.
std::string trustFile() {
  if (!g.file.empty()) return g.file;
  std::string dir = Toolchain_DataDir();
  return dir.empty() ? std::string() : dir + "/project-trust.txt";
}

// Storing and looking up a trust both build the folder part here; if one side used the raw path, a
// stored trust might not be found again.
std::string folderKey(const std::string& folder) { return ambervane::Path_Absolute(folder); }

std::string plural(int64_t n, const char* one, const char* many) {
  return fmt::format("{} {}", n, n == 1 ? one : many);
}

// What would run and why, in the question's words.
std::string whatRuns(const BuildReads& r) {
  // A paragraph is added only for what the project really has, while the closing warning is always
  // there. With 1 script and no plugins the text says "1 file in scripts/" and leaves plugins out.
  std::string out;
  if (r.scripts > 0)
    out += fmt::format(
        "Its scripts ({} in scripts/) are compiled into the game and run: once now, so the inspector can show "
        "their fields, then whenever you play, and again each time they change while the game runs.\n",
        plural(r.scripts, "file", "files"));
  if (r.plugins > 0)
    out += fmt::format("Its plugins ({} in plugins/) are compiled and loaded into the editor itself.\n",
                       plural(r.plugins, "folder", "folders"));
  if (r.ownLanguageSettings)
    out += "Its own scripts/ols.json tells the language server what to run for code completion.\n";
  out +=
      "That code runs with your rights: it can read, change and send anything you can. Trust this project only if "
      "you know where it came from. Without your trust it still opens, shows, edits and saves as usual, and none of "
      "its code runs.";
  return out;
}

// Keeps the trust of the folder's sources as summed; false (with the
// reason on the console) when it can't be kept.
bool keep(State& s, const std::string& folder, const BuildReads& reads) {
  std::string path = trustFile();
  if (path.empty()) {
    logLine(s, LogLevel::Error, "Couldn't keep the project's trust: the editor has no data folder");
    return false;
  }
  // A nonzero result is used as an errno value for the message. The digest is stored with the
  // folder, so neither the same sources elsewhere nor changed sources here match this entry.
  if (int err = UserMarks_Put(path, reads.digest, folderKey(folder), true)) {
    logLine(s, LogLevel::Error, "Couldn't keep the project's trust in " + path + ": " + std::strerror(err));
    return false;
  }
  return true;
}

const char* refusedPrefix(TrustFor what) {
  switch (what) {
    case TrustFor::Hot_Reload: return "Hot reload: the game goes on with the old code: ";
    case TrustFor::Plugins: return "Plugins: this project's plugins aren't built: ";
    case TrustFor::Language_Server: return "Language server: not started for this project: ";
    case TrustFor::Export: return "Export: can't build the game: ";
    default: return "Can't build the game: ";
  }
}

}  // namespace

void ProjectTrust_SetFile(const std::string& path) { g.file = path; }
void ProjectTrust_TrustEverything(bool on) { g.everything = on; }

TrustCheck ProjectTrust_Check(const std::string& projectFolder) {
  TrustCheck c;
  c.reads = BuildReads_Fingerprint(projectFolder);
  // The order matters: a problem with the reads refuses the project even when everything is
  // trusted, and a project without code never needs a look-up.
  if (!c.reads.problem.empty())
    c.verdict = TrustVerdict::Refused;
  else if (!c.reads.hasCode())
    c.verdict = TrustVerdict::No_Code;
  else if (g.everything || UserMarks_Has(trustFile(), c.reads.digest, folderKey(projectFolder)))
    c.verdict = TrustVerdict::Trusted;
  else
    c.verdict = TrustVerdict::Untrusted;
  return c;
}

bool ProjectTrust_Allows(State& s, TrustFor what, std::string_view scene, TrustCheck* seen) {
  TrustCheck c = ProjectTrust_Check(s.project.folder);
  // These three count as explicit requests, which are always answered; the other callers are
  // automatic checks that stay quiet on a repeat.
  const bool asked = what == TrustFor::Play || what == TrustFor::Build_Scripts || what == TrustFor::Export;
  switch (c.verdict) {
    case TrustVerdict::No_Code:
    case TrustVerdict::Trusted:
      s.trust.waiting = false;
      s.trust.open = false;
      break;
    case TrustVerdict::Refused:
      // A scripts folder that links outside is said by the opening itself.
      if (what == TrustFor::Open && !Project_ScriptsOutsideReason(s.project.folder).empty()) {
        // The reason is remembered without being logged, so a later automatic check that meets the
        // same problem stays silent too. The answer is still false.
        g.refused = c.reads.problem;
        break;
      }
      if (asked || g.refused != c.reads.problem) {
        logLine(s, LogLevel::Error, refusedPrefix(what) + c.reads.problem);
        if (asked) Output_AppendBounded(s.output, LogLevel::Error, refusedPrefix(what) + c.reads.problem);
      }
      g.refused = c.reads.problem;
      break;
    case TrustVerdict::Untrusted: {
      s.trust.waiting = true;
      // Folder and digest together identify the question: another project, or one changed source
      // here, gives a new key and so a new question.
      std::string key = folderKey(s.project.folder) + "\n" + c.reads.digest;
      if (asked) {
        // Export leaves nothing pending, so granting trust doesn't resume it and the user has to
        // export again.
        s.trust.pending = what == TrustFor::Play            ? TrustPending::Play
                          : what == TrustFor::Build_Scripts ? TrustPending::Build_Scripts
                                                            : TrustPending::None;
        s.trust.scene = std::string(scene);
        logLine(s, LogLevel::Info, "This project's code runs only once you trust it: the question is open");
      } else if (g.asked == key) {
        // This question was already put, so it isn't reopened: after a decline, a Hot_Reload check
        // on unchanged sources ends here, still returning false.
        break;
      } else {
        logLine(s, LogLevel::Info,
                "This project has code of its own: nothing of it is built or run until you trust the project");
      }
      // Set for explicit requests as well, so an automatic check right after Play doesn't ask a
      // second time.
      g.asked = key;
      s.trust.open = true;
      s.trust.what = whatRuns(c.reads);
      break;
    }
  }
  // Worked out before `c` is moved into `seen`.
  bool ok = c.verdict == TrustVerdict::No_Code || c.verdict == TrustVerdict::Trusted;
  if (seen) *seen = std::move(c);
  return ok;
}

bool ProjectTrust_Grant(State& s) {
  // The sources are summed again here, so the trust covers them as they are at the answer, not as
  // they were when the question opened.
  TrustCheck c = ProjectTrust_Check(s.project.folder);
  s.trust.open = false;
  if (c.verdict == TrustVerdict::Refused) {
    logLine(s, LogLevel::Error, "Can't trust this project's code: " + c.reads.problem);
    s.trust.pending = TrustPending::None;
    return false;
  }
  s.trust.waiting = false;
  // Only an untrusted verdict writes an entry; a project already trusted or without code has
  // nothing to store.
  if (c.verdict == TrustVerdict::Untrusted && !keep(s, s.project.folder, c.reads)) return false;
  logLine(s, LogLevel::Info,
          "This project is trusted: its scripts and plugins are built and run. A change to what they read asks "
          "again");
  return true;
}

// `waiting` and the remembered key stay as they are, so the code still counts as held back and
// automatic checks don't reopen the question for the same sources.
void ProjectTrust_Decline(State& s) {
  s.trust.open = false;
  s.trust.pending = TrustPending::None;
  logLine(s, LogLevel::Info,
          "Opened without running code: this project's scripts and plugins wait until you trust it (Play asks "
          "again)");
}

bool ProjectTrust_TrustedNow(const State& s) {
  TrustVerdict v = ProjectTrust_Check(s.project.folder).verdict;
  return v == TrustVerdict::Trusted || v == TrustVerdict::No_Code;
}

// For example, a project without code counts as trusted before; adding its first script makes the
// check say Untrusted, and the new digest is then stored without a question. A project that was
// untrusted before gains nothing from an edit.
void ProjectTrust_KeepAfterEdit(State& s, bool trustedBefore, const std::string& folder) {
  if (!trustedBefore) return;
  const std::string& edited = folder.empty() ? s.project.folder : folder;
  TrustCheck c = ProjectTrust_Check(edited);
  // A refused result is not stored. The return value can be dropped because keep() logs its own
  // failure.
  if (c.verdict == TrustVerdict::Untrusted) keep(s, edited, c.reads);
}

}  // namespace ambervane_editor
