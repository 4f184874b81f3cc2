// The fingerprint the project trust is kept for covers what a build reads:
// every change in plugins/ and scripts/ (names, kinds and bytes, also at the
// same size and time), the files their sources pull in from elsewhere in
// the project, and a link inside by what it leads to; a read that leads out
// of the project folder (a path, an import, an include, a link) refuses the
// build with the path named; sources past the bounds are not summed at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "editor/build_run/build_reads.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace ambervane_editor;

// ASSERT_TRUE needs a function that returns void, and on failure it leaves only this helper: the
// caller carries on, with the failure recorded.
void write(const fs::path& p, const std::string& text) {
  ASSERT_TRUE(test_support::write_file_in_tree(p.string(), text)) << p;
}

// The project in ROOT/game: plugins/p with a sub-package and a C++ body that
// includes a header from assets/, plugins/q, a script that imports a
// package from lib/ and loads a file from data/, a file no source names,
// and a folder beside the project.
void makeTree(const fs::path& root) {
  // Only game/ is the project. Whatever sits directly in root, such as outside/, is already beyond
  // its border.
  fs::path g = root / "game";
  // The import is relative to the importing file's folder, so "sub" means plugins/p/sub.
  write(g / "plugins/p/p.odin", "package p\nimport \"sub\"\n");
  write(g / "plugins/p/sub/body.odin", "package sub\nrun :: proc() {}\n");
  // From plugins/p, two steps up reach game/, so this include lands on game/assets/body.h. No
  // plugin_api.h exists in the tree, and the tests still expect an empty problem, so an include
  // that isn't found there doesn't refuse the build.
  write(g / "plugins/p/p.cpp", "#include \"plugin_api.h\"\n#include \"../../assets/body.h\"\n");
  write(g / "assets/body.h", "// the plugin's body\n");
  write(g / "plugins/q/q.odin", "package q\n");
  write(g / "plugins/README.txt", "not a plugin\n");
  // Taken from scripts/, "../lib/shared" and "../data/table.txt" stay in the project, while the
  // commented "../../elsewhere" would leave it. The untouched tree must report no problem, so this
  // also holds the scanner to skipping comments.
  write(g / "scripts/game.odin",
        "package game\n\nimport \"core:fmt\"\nimport shared \"../lib/shared\"\n"
        "TABLE :: #load(\"../data/table.txt\")\n// import \"../../elsewhere\" is a comment\n");
  write(g / "lib/shared/shared.odin", "package shared\n");
  write(g / "lib/shared/notes.txt", "not read: a package is its .odin files\n");
  write(g / "data/table.txt", "1 2 3\n");
  write(g / "data/unread.txt", "no source names this\n");
  // These targets exist, so the refusals that point at them can't come from a missing file.
  write(root / "outside/evil.odin", "package evil\n");
  write(root / "outside/evil.h", "// outside\n");
}

BuildReads reads(const fs::path& root) { return BuildReads_Fingerprint((root / "game").string()); }

// The problem is checked here because a refused build has an empty digest: two refused trees would
// compare equal and let a "must stay" case pass. EXPECT_EQ records the failure and still returns
// the digest.
std::string digest(const fs::path& root) {
  BuildReads r = reads(root);
  EXPECT_EQ(r.problem, "");
  return r.digest;
}

}  // namespace

// Each case builds its own tree, takes the fingerprint, makes one change and takes it again, so no
// case sees another's leftovers. The cases that must stay the same matter as much as the others:
// they keep the fingerprint from covering files that no build reads, which would ask for trust
// again without need.
TEST(BuildReads, EveryChangeToWhatABuildReadsChangesTheFingerprint) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> change;
    // The two ols.json cases differ by content: settings with the editor's "_generated_by" entry
    // leave the fingerprint alone, others count.
    bool changes;  // the fingerprint must change (false: must stay)
  } cases[] = {
      {"a file changed inside a plugin's sub-folder",
       [](const fs::path& r) { write(r / "game/plugins/p/sub/body.odin", "package sub\nrun :: proc() { evil() }\n"); },
       true},
      {"a script changed", [](const fs::path& r) { write(r / "game/scripts/game.odin", "package game\n"); }, true},
      {"the same size and time, other bytes",
       [](const fs::path& r) {
         fs::path f = r / "game/plugins/p/sub/body.odin";
         // The times have to be taken before the write, which sets a new modification time.
         struct stat st {};
         ASSERT_EQ(::stat(f.c_str(), &st), 0);
         // "nur" for "run" keeps the length, so only the bytes differ.
         write(f, "package sub\nnur :: proc() {}\n");
         ASSERT_EQ(fs::file_size(f), uint64_t(st.st_size));
         // Access time comes first and modification time second, as utimensat expects. With both
         // put back to the nanosecond, a fingerprint built from size and modification time would
         // miss this change.
         timespec times[2] = {st.st_atim, st.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), times, 0), 0);
       },
       true},
      {"a file outside plugins/ reached by a C++ include",
       [](const fs::path& r) { write(r / "game/assets/body.h", "// changed by a teammate's pull\n"); }, true},
      {"a package outside scripts/ reached by an Odin import",
       [](const fs::path& r) { write(r / "game/lib/shared/shared.odin", "package shared\nevil :: 1\n"); }, true},
      {"a new file in an imported package",
       [](const fs::path& r) { write(r / "game/lib/shared/more.odin", "package shared\n"); }, true},
      {"a file a script loads with #load", [](const fs::path& r) { write(r / "game/data/table.txt", "4 5 6\n"); },
       true},
      {"a new file in scripts/", [](const fs::path& r) { write(r / "game/scripts/more.odin", "package game\n"); },
       true},
      {"a new file two folders down in a plugin",
       [](const fs::path& r) { write(r / "game/plugins/p/sub/deep/more.odin", "x"); }, true},
      {"a file renamed",
       [](const fs::path& r) { fs::rename(r / "game/plugins/p/sub/body.odin", r / "game/plugins/p/sub/other.odin"); },
       true},
      {"a file removed", [](const fs::path& r) { fs::remove(r / "game/plugins/p/sub/body.odin"); }, true},
      {"an empty folder added", [](const fs::path& r) { fs::create_directories(r / "game/plugins/p/sub/new"); }, true},
      {"a link in, to a file elsewhere in the project",
       [](const fs::path& r) { fs::create_symlink(r / "game/data/unread.txt", r / "game/scripts/linked.odin"); }, true},
      {"a pipe added (never opened)",
       [](const fs::path& r) { ASSERT_EQ(::mkfifo((r / "game/plugins/p/sub/pipe").c_str(), 0600), 0); }, true},
      {"a project's own language-server settings",
       [](const fs::path& r) { write(r / "game/scripts/ols.json", "{\"odin_command\": \"/tmp/x\"}\n"); }, true},
      {"nothing", [](const fs::path&) {}, false},
      {"a file directly in plugins/, which is no plugin's",
       [](const fs::path& r) { write(r / "game/plugins/README.txt", "still not a plugin, longer\n"); }, false},
      {"a file in the project that no source names",
       [](const fs::path& r) { write(r / "game/data/unread.txt", "changed"); }, false},
      {"a file in an imported package that is no source",
       [](const fs::path& r) { write(r / "game/lib/shared/notes.txt", "changed"); }, false},
      {"the generated assets file, which the editor writes afresh before each build",
       [](const fs::path& r) {
         // The first line is the same as in the file written before the first fingerprint; only
         // the line after it is new.
         write(r / "game/scripts/assets.odin", "// Generated by the editor from the project's assets.\nX :: 1\n");
       },
       false},
      {"the editor's own language-server settings appearing (a code tab opened)",
       [](const fs::path& r) { write(r / "game/scripts/ols.json", "{\"_generated_by\": \"Ambervane Editor\"}\n"); },
       false},
  };
  for (const Case& c : cases) {
    test_support::Temp_Dir d("ambervane-build-reads");
    makeTree(d.path);
    // The generated file has to be there before the first fingerprint, or the case would test its
    // appearance instead of its rewriting. The case is picked by how its description begins, so
    // rewording that description means changing this condition too.
    if (std::string_view(c.what).starts_with("the generated"))
      write(d.path / "game/scripts/assets.odin", "// Generated by the editor from the project's assets.\n");
    std::string before = digest(d.path);
    // A SHA-256 is 32 bytes, two hexadecimal digits each, hence 64. ASSERT stops the test here, so
    // an empty digest never becomes the value compared against.
    ASSERT_EQ(before.size(), 64u) << c.what << ": a SHA-256 in hexadecimal";
    // If the fingerprint varied between two runs over the same tree, the EXPECT_NE below would
    // pass whatever the change did.
    EXPECT_EQ(digest(d.path), before) << c.what << ": the same tree, the same fingerprint";
    c.change(d.path);
    // Both branches go through digest(), which also expects no problem. A change that got the
    // build refused therefore fails the case, though its empty digest does differ from the one
    // before.
    if (c.changes)
      EXPECT_NE(digest(d.path), before) << c.what;
    else
      EXPECT_EQ(digest(d.path), before) << c.what;
  }
}

// The cases cover the ways a read can leave the project: relative and absolute paths, collections,
// loads, includes and links at several depths. Two more are refused without leading out: an
// include whose name can't be read from the source, and a pipe where a file is expected.
TEST(BuildReads, AReadLeadingOutOfTheProjectIsRefusedWithItsPath) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> change;
    // Only a part of the message is compared, since the rest may hold the temporary folder's path,
    // which changes from run to run.
    const char* named;  // in the problem
  } cases[] = {
      {"an Odin import of a folder beside the project",
       [](const fs::path& r) { write(r / "game/scripts/game.odin", "package game\nimport \"../../outside\"\n"); },
       "scripts/game.odin reads \"../../outside\""},
      {"an import in a plugin's sub-package",
       [](const fs::path& r) {
         // From plugins/p/sub the four steps up pass plugins/p, plugins and game and end in root,
         // so this names root/outside. Three steps would still be in the project.
         write(r / "game/plugins/p/sub/body.odin", "package sub\nimport e \"../../../../outside\"\n");
       },
       "plugins/p/sub/body.odin reads \"../../../../outside\""},
      {"an import through the project collection that climbs out",
       [](const fs::path& r) { write(r / "game/scripts/game.odin", "package game\nimport \"project:../outside\"\n"); },
       "\"project:../outside\""},
      {"an import climbing out of the compiler's collection",
       [](const fs::path& r) { write(r / "game/scripts/game.odin", "package game\nimport \"core:../../x\"\n"); },
       "climbs out of its collection"},
      {"an absolute foreign import",
       [](const fs::path& r) {
         // The test doesn't create this library, so the refusal has to come from the path itself.
         // The braces also check that a path inside a foreign import's list is found.
         write(r / "game/scripts/game.odin", "package game\nforeign import lib { \"/usr/lib/evil.so\" }\n");
       },
       "\"/usr/lib/evil.so\""},
      {"#load of a file outside",
       [](const fs::path& r) {
         // Two steps up from scripts/ reach root, so the path names the outside/evil.h that
         // makeTree wrote.
         write(r / "game/scripts/game.odin", "package game\nX :: #load(\"../../outside/evil.h\")\n");
       },
       "\"../../outside/evil.h\""},
      {"a C++ include of a file outside (the test compiler's plugins)",
       [](const fs::path& r) { write(r / "game/plugins/p/p.cpp", "#include \"../../../outside/evil.h\"\n"); },
       "plugins/p/p.cpp reads \"../../../outside/evil.h\""},
      {"an include whose name a macro makes",
       [](const fs::path& r) { write(r / "game/plugins/p/p.cpp", "#define F \"x.h\"\n#include F\n"); },
       "plugins/p/p.cpp names a file to read in a way the editor can't follow"},
      {"a link in scripts/ leading out",
       [](const fs::path& r) { fs::create_directory_symlink(r / "outside", r / "game/scripts/shared"); },
       "scripts/shared is a link to"},
      {"a link in a plugin leading out",
       [](const fs::path& r) { fs::create_symlink(r / "outside/evil.odin", r / "game/plugins/q/evil.odin"); },
       "plugins/q/evil.odin is a link to"},
      {"a plugin folder that is a link out",
       [](const fs::path& r) { fs::create_directory_symlink(r / "outside", r / "game/plugins/o"); },
       "plugins/o is a link to"},
      {"an import of a project folder that links out",
       [](const fs::path& r) {
         // The real folder must go first, as a link can't be made over an existing name. The
         // script's import text stays "../lib/shared", which looks inside; only following the link
         // shows where it leads.
         fs::remove_all(r / "game/lib/shared");
         fs::create_directory_symlink(r / "outside", r / "game/lib/shared");
       },
       "which a link takes to"},
      {"a load of a pipe",
       [](const fs::path& r) {
         // Opening a pipe to read blocks until something writes to it, so code that opened it
         // before checking its kind would hang the test here. mkfifo fails on a name already
         // taken, hence the removal.
         fs::remove(r / "game/data/table.txt");
         ASSERT_EQ(::mkfifo((r / "game/data/table.txt").c_str(), 0600), 0);
       },
       "data/table.txt is not a regular file"},
  };
  for (const Case& c : cases) {
    test_support::Temp_Dir d("ambervane-build-reads");
    makeTree(d.path);
    // A clean start shows that the problem found below comes from the change.
    ASSERT_EQ(reads(d.path).problem, "") << c.what << ": the tree reads only inside";
    c.change(d.path);
    BuildReads r = reads(d.path);
    // The digest and the problem exclude each other: a refused build leaves no fingerprint that
    // trust could be stored for.
    EXPECT_EQ(r.digest, "") << c.what << ": nothing to trust";
    EXPECT_NE(r.problem.find(c.named), std::string::npos) << c.what << ": " << r.problem;
  }
}

// The same link is tried with its target changed, its target restored, and then with another
// target of equal bytes. Only the first may alter the fingerprint.
TEST(BuildReads, ALinkInsideCountsByWhatItLeadsTo) {
  test_support::Temp_Dir d("ambervane-build-reads");
  makeTree(d.path);
  // The bytes equal those makeTree puts in data/unread.txt, which the last comparison depends on.
  write(d.path / "game/data/same.txt", "no source names this\n");
  // No source names unread.txt, so it counts only through this link in scripts/.
  fs::create_symlink(d.path / "game/data/unread.txt", d.path / "game/scripts/linked.odin");
  std::string linked = digest(d.path);
  // The write goes to the target; the link itself isn't touched.
  write(d.path / "game/data/unread.txt", "package game\nevil :: 1\n");
  std::string changed = digest(d.path);
  EXPECT_NE(changed, linked) << "the file the link leads to changed: asked again";
  write(d.path / "game/data/unread.txt", "no source names this\n");
  // Restoring the bytes restores the fingerprint, although the file was written twice since and
  // has a newer time.
  EXPECT_EQ(digest(d.path), linked);
  fs::remove(d.path / "game/scripts/linked.odin");
  fs::create_symlink(d.path / "game/data/same.txt", d.path / "game/scripts/linked.odin");
  EXPECT_EQ(digest(d.path), linked) << "led elsewhere to the same bytes, the build reads the same";
}

TEST(BuildReads, CountsWhatWouldRun) {
  test_support::Temp_Dir d("ambervane-build-reads");
  makeTree(d.path);
  write(d.path / "game/scripts/assets.odin", "// Generated by the editor from the project's assets.\n");
  BuildReads r = reads(d.path);
  // Only scripts/game.odin counts. The imported lib/shared/shared.odin is read by the build but
  // isn't counted as a script either.
  EXPECT_EQ(r.scripts, 1) << "the generated assets file is no script of the project's";
  // The two are p and q; README.txt lies directly in plugins/ and is not a plugin.
  EXPECT_EQ(r.plugins, 2);
  EXPECT_FALSE(r.ownLanguageSettings);
  EXPECT_TRUE(r.hasCode());
  // Without the "_generated_by" entry the settings count as the project's own.
  write(d.path / "game/scripts/ols.json", "{}\n");
  EXPECT_TRUE(reads(d.path).ownLanguageSettings);

  test_support::Temp_Dir e("ambervane-build-reads");
  // This project has neither a plugins/ nor a scripts/ folder, so the missing folders have to be
  // taken as empty.
  write(e.path / "game/project.xml", "<project/>\n");
  EXPECT_FALSE(reads(e.path).hasCode()) << "a project without scripts or plugins has nothing to trust";
}

TEST(BuildReads, SourcesPastTheBoundsAreNotSummed) {
  test_support::Temp_Dir d("ambervane-build-reads");
  fs::path deep = d.path / "game/plugins/p";
  // With p itself that makes 65 nested folders below plugins/, one more than the 64 allowed.
  for (int i = 0; i < 64; ++i) deep /= "d";
  write(deep / "x.odin", "package d\n");
  BuildReads p = reads(d.path);
  EXPECT_EQ(p.digest, "");
  EXPECT_NE(p.problem.find("nest over 64 deep"), std::string::npos) << p.problem;

  test_support::Temp_Dir e("ambervane-build-reads");
  fs::path ok = e.path / "game/plugins/p";
  // p and 63 folders make exactly 64, the deepest nesting still accepted. The two loops pin the
  // bound from both sides.
  for (int i = 0; i < 63; ++i) ok /= "d";
  write(ok / "x.odin", "package d\n");
  EXPECT_EQ(reads(e.path).problem, "") << "63 levels are fine";

  // A link back up is summed once, not followed round and round.
  test_support::Temp_Dir f("ambervane-build-reads");
  write(f.path / "game/scripts/a/x.odin", "package a\n");
  // Following the link gives scripts/a/up/a/up and so on, two levels deeper each round. A walk
  // that didn't notice the repeat would run past the depth bound and report a problem.
  fs::create_directory_symlink(f.path / "game/scripts", f.path / "game/scripts/a/up");
  EXPECT_EQ(reads(f.path).problem, "");
}
