// The project trust: a project with code of its own is untrusted until the
// user trusts it, for exactly its sources as they are then; a change asks
// again, the editor's own edits (and a copy Save As makes) stay trusted;
// an automatic check asks once for the same sources, Play every time; a
// refused build can't be trusted; "Open without running code" drops what
// waited.
#include "editor/store/project_trust.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "support/editor/core_fixture.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace ambervane_editor;

// Returns void because ASSERT_TRUE leaves the function with a plain return. A failure therefore
// ends this helper but not the test that called it.
void write(const fs::path& p, const std::string& text) {
  ASSERT_TRUE(test_support::write_file_in_tree(p.string(), text)) << p;
}

// A project in dir/game with its trust record in dir/data, beside the project and not inside it,
// so writing the record doesn't change the sources being judged.
struct TrustProject {
  test_support::Temp_Dir dir{"ambervane-project-trust"};
  State s = core_test::makeState();
  TrustProject() {
    s.project.folder = (dir.path / "game").string();
    fs::create_directories(dir.path / "game");
    // This call and the next take no State: they set something outside s, so each new project sets
    // both again and doesn't depend on what an earlier test left.
    ProjectTrust_SetFile((dir.path / "data/project-trust.txt").string());
    // With everything trusted the verdicts would no longer depend on the sources.
    ProjectTrust_TrustEverything(false);
  }
  // An empty path means the project's own folder; the copy test passes other folders to ask about
  // them under the same record.
  TrustVerdict verdict(const fs::path& folder = {}) {
    return ProjectTrust_Check(folder.empty() ? s.project.folder : folder.string()).verdict;
  }
};

}  // namespace

TEST(ProjectTrust, ATrustCoversTheSourcesAsTheyWere) {
  // The rows are one story and not separate cases: each works on the files and grants the rows
  // before it left, so their order matters and a new row changes the start of those after it.
  struct Case {
    const char* what;
    std::function<void(TrustProject&)> step;
    TrustVerdict after;
  } steps[] = {
      {"no scripts, no plugins: nothing to trust", [](TrustProject&) {}, TrustVerdict::No_Code},
      {"a script arrives (a pull)", [](TrustProject& p) { write(p.dir.path / "game/scripts/a.odin", "package a\n"); },
       TrustVerdict::Untrusted},
      {"the user trusts it", [](TrustProject& p) { ASSERT_TRUE(ProjectTrust_Grant(p.s)); }, TrustVerdict::Trusted},
      {"a plugin arrives", [](TrustProject& p) { write(p.dir.path / "game/plugins/p/p.odin", "package p\n"); },
       TrustVerdict::Untrusted},
      {"trusted again", [](TrustProject& p) { ASSERT_TRUE(ProjectTrust_Grant(p.s)); }, TrustVerdict::Trusted},
      {"the editor's own edit of a trusted project",
       [](TrustProject& p) {
         // Has to be asked before the write. Afterwards the sources differ from the trusted ones,
         // the answer would be no, and the editor's own edit would lose the trust.
         bool before = ProjectTrust_TrustedNow(p.s);
         write(p.dir.path / "game/scripts/a.odin", "package a\n// typed in a code tab\n");
         ProjectTrust_KeepAfterEdit(p.s, before);
       },
       TrustVerdict::Trusted},
      {"a change from outside",
       [](TrustProject& p) { write(p.dir.path / "game/scripts/a.odin", "package a\nx :: 1\n"); },
       TrustVerdict::Untrusted},
      {"the editor's edit of an untrusted project trusts nothing",
       [](TrustProject& p) {
         // The outside change in the row before left the project untrusted, so before is false and
         // there is no trust to carry over to the new file.
         bool before = ProjectTrust_TrustedNow(p.s);
         write(p.dir.path / "game/scripts/b.odin", "package a\n");
         ProjectTrust_KeepAfterEdit(p.s, before);
       },
       TrustVerdict::Untrusted},
      {"a source reading outside the project: refused",
       [](TrustProject& p) { write(p.dir.path / "game/scripts/b.odin", "package a\nimport \"../../x\"\n"); },
       TrustVerdict::Refused},
      {"which can't be trusted", [](TrustProject& p) { EXPECT_FALSE(ProjectTrust_Grant(p.s)); }, TrustVerdict::Refused},
  };
  // Made once, outside the loop, so that the steps build on each other.
  TrustProject p;
  for (const Case& c : steps) {
    c.step(p);
    EXPECT_EQ(p.verdict(), c.after) << c.what;
  }
}

TEST(ProjectTrust, TheQuestionIsAskedOnceForTheSameSourcesAndPlayAsksEveryTime) {
  TrustProject p;
  write(p.dir.path / "game/scripts/a.odin", "package a\n");
  EXPECT_FALSE(ProjectTrust_Allows(p.s, TrustFor::Open));
  EXPECT_TRUE(p.s.trust.open);
  EXPECT_TRUE(p.s.trust.waiting);
  EXPECT_NE(p.s.trust.what.find("Its scripts (1 file in scripts/)"), std::string::npos) << p.s.trust.what;
  // Declining closes the question and keeps the refusal for these sources; waiting stays set
  // because the code still hasn't been allowed to run.
  ProjectTrust_Decline(p.s);
  EXPECT_FALSE(p.s.trust.open);
  EXPECT_TRUE(p.s.trust.waiting) << "the code still waits";
  // Each automatic reason is still refused, but quietly: the sources are those already answered
  // for, so the question stays closed.
  for (TrustFor again : {TrustFor::Open, TrustFor::Plugins, TrustFor::Hot_Reload, TrustFor::Language_Server}) {
    EXPECT_FALSE(ProjectTrust_Allows(p.s, again));
    EXPECT_FALSE(p.s.trust.open) << int(again) << ": answered for these sources";
  }
  // Play is the user's own request, so it asks again despite the earlier answer. The question
  // remembers the action and the scene "Main"; declining drops the pending action.
  EXPECT_FALSE(ProjectTrust_Allows(p.s, TrustFor::Play, "Main"));
  EXPECT_TRUE(p.s.trust.open) << "Play offers the trust";
  EXPECT_EQ(p.s.trust.pending, TrustPending::Play);
  EXPECT_EQ(p.s.trust.scene, "Main");
  ProjectTrust_Decline(p.s);
  EXPECT_EQ(p.s.trust.pending, TrustPending::None);

  // A comment is enough to count as a change: the sources are no longer those the answer was given
  // for, so an automatic check may ask again.
  write(p.dir.path / "game/scripts/a.odin", "package a\n// changed\n");
  EXPECT_FALSE(ProjectTrust_Allows(p.s, TrustFor::Plugins));
  EXPECT_TRUE(p.s.trust.open) << "changed sources are asked about again";
  ASSERT_TRUE(ProjectTrust_Grant(p.s));
  EXPECT_FALSE(p.s.trust.open);
  EXPECT_TRUE(ProjectTrust_Allows(p.s, TrustFor::Hot_Reload));
  EXPECT_FALSE(p.s.trust.waiting);
}

TEST(ProjectTrust, ACopyOfATrustedProjectIsTrustedAndAnotherFolderIsNot) {
  TrustProject p;
  write(p.dir.path / "game/scripts/a.odin", "package a\n");
  ASSERT_TRUE(ProjectTrust_Grant(p.s));
  fs::copy(p.dir.path / "game", p.dir.path / "other", fs::copy_options::recursive);
  // This copy has the same files as the trusted folder, yet no trust of its own, so equal sources
  // alone don't carry it over.
  EXPECT_EQ(p.verdict(p.dir.path / "other"), TrustVerdict::Untrusted) << "the trust is the folder's";
  fs::copy(p.dir.path / "game", p.dir.path / "copy", fs::copy_options::recursive);
  // The true says the project was trusted before the step, and the third argument names the folder
  // the trust is extended to. Without this call the copy would be as untrusted as "other".
  ProjectTrust_KeepAfterEdit(p.s, true, (p.dir.path / "copy").string());
  EXPECT_EQ(p.verdict(p.dir.path / "copy"), TrustVerdict::Trusted) << "Save As keeps it";
}
