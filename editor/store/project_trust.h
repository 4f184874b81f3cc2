// The project trust: nothing a project brings (its scripts, its plugins, the
// programs its own language-server settings name) is compiled, loaded or
// run before the user trusts that project, and a trust covers exactly what
// its builds read (build_reads.h): any change to that asks again. One
// question per project folder covers scripts and plugins alike; a trust is
// a "DIGEST FOLDER" line of project-trust.txt among the user marks.
#pragma once

#include <string>
#include <string_view>

#include "editor/build_run/build_reads.h"
#include "editor/store/state.h"

namespace ambervane_editor {

enum class TrustVerdict { No_Code, Trusted, Untrusted, Refused };
struct TrustCheck {
  TrustVerdict verdict = TrustVerdict::No_Code;
  BuildReads reads;
};
// Sums what the builds read and looks the trust up.
TrustCheck ProjectTrust_Check(const std::string& projectFolder);

// Who asks: each runner passes the gate before it builds or starts anything.
enum class TrustFor { Open, Play, Build_Scripts, Export, Hot_Reload, Plugins, Language_Server };
// True when the project's code may run now (trusted, or none there). Else
// false: a refused build says why on the console (once for the same
// reason, every time for Play, Build Scripts and Export); an untrusted
// project gets the question (once for the same sources; Play, Build Scripts
// and Export always ask, and the first two run once it is answered with
// trust). `seen` receives the check.
bool ProjectTrust_Allows(State& s, TrustFor what, std::string_view scene = {}, TrustCheck* seen = nullptr);
// The user trusts the project as it is now. False (with the reason on the
// console) when its builds are refused.
bool ProjectTrust_Grant(State& s);
// "Open without running code".
void ProjectTrust_Decline(State& s);

// An edit the editor makes to the sources itself (a new plugin or script, a
// saved code tab): a project trusted, or without code, before it stays
// trusted after. Take the first before the edit, give it to the second.
bool ProjectTrust_TrustedNow(const State& s);
// With `folder`, the edit made a copy of the project there (Save As), which
// is trusted as the project was.
void ProjectTrust_KeepAfterEdit(State& s, bool trustedBefore, const std::string& folder = {});

// Where the trusts are kept; the default is project-trust.txt in the
// editor's data folder.
void ProjectTrust_SetFile(const std::string& path);
// A test run whose project is trusted whatever it holds, as if the user
// trusted every change (a UI script's "# trust: project").
void ProjectTrust_TrustEverything(bool on);

}  // namespace ambervane_editor
