// The fingerprint the plugins' trust is kept for: every change to a plugin
// folder or its sub-folders changes it (names, kinds and bytes, also at the
// same size and time), links are not followed but count by where they
// point, pipes by name without being opened, and sources past the bounds
// are not summed at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "editor/plugins/plugin_host.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace ambervane_editor;

// The ASSERT here ends only this helper, not the test that called it, so a failed write is
// reported but the caller goes on. Parent folders are made first, which lets a case add a file
// several new folders down in one call.
void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  ASSERT_TRUE(test_support::write_file(p.string(), text)) << p;
}

// plugins/p with a sub-package, plugins/q, a file directly in plugins/, and
// a file outside the plugins folder.
void makeTree(const fs::path& root) {
  write(root / "plugins/p/p.odin", "package p\nimport \"sub\"\n");
  write(root / "plugins/p/sub/body.odin", "package sub\nrun :: proc() {}\n");
  write(root / "plugins/q/q.odin", "package q\n");
  write(root / "plugins/README.txt", "not a plugin\n");
  write(root / "outside/shared.odin", "package shared\n");
}

// EXPECT is used because gtest's ASSERT macros return without a value and so can't stand in a
// function that returns a string. A problem is thus reported and the digest still handed back.
std::string digest(const fs::path& root) {
  PluginSourcePrint p = Plugins_SourceFingerprint((root / "plugins").string());
  EXPECT_EQ(p.problem, "");
  return p.digest;
}

}  // namespace

TEST(PluginSources, EveryChangeInAPluginFolderChangesTheFingerprint) {
  struct Case {
    const char* what;
    // Takes the root of the case's own tree and changes it in place. An ASSERT inside one of these
    // lambdas leaves only the lambda, so the comparison after it still runs.
    std::function<void(const fs::path&)> change;
    bool changes;  // the fingerprint must change (false: must stay)
  } cases[] = {
      {"a file in a sub-folder gets other bytes",
       [](const fs::path& r) { write(r / "plugins/p/sub/body.odin", "package sub\nrun :: proc() { evil() }\n"); },
       true},
      {"the same size and time, other bytes",
       [](const fs::path& r) {
         // The old times are read before the file is written, since writing sets a new
         // modification time. "run" and "nur" have the same length, so the size stays equal as
         // well, and once utimensat has put both times back only the bytes differ. A fingerprint
         // made from sizes and times would miss this change.
         fs::path f = r / "plugins/p/sub/body.odin";
         struct stat st {};
         ASSERT_EQ(::stat(f.c_str(), &st), 0);
         write(f, "package sub\nnur :: proc() {}\n");
         // Guards the case itself: if someone edits one of the two texts and the lengths drift
         // apart, the case would pass for the wrong reason.
         ASSERT_EQ(fs::file_size(f), uint64_t(st.st_size));
         timespec times[2] = {st.st_atim, st.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), times, 0), 0);
       },
       true},
      {"a file added two folders down", [](const fs::path& r) { write(r / "plugins/p/sub/deep/more.odin", "x"); },
       true},
      {"a file renamed",
       [](const fs::path& r) { fs::rename(r / "plugins/p/sub/body.odin", r / "plugins/p/sub/other.odin"); }, true},
      {"a file removed", [](const fs::path& r) { fs::remove(r / "plugins/p/sub/body.odin"); }, true},
      {"an empty folder added", [](const fs::path& r) { fs::create_directories(r / "plugins/p/sub/new"); }, true},
      {"another plugin's file", [](const fs::path& r) { write(r / "plugins/q/q.odin", "package q\n// more\n"); }, true},
      {"a link to a folder outside added",
       [](const fs::path& r) { fs::create_directory_symlink(r / "outside", r / "plugins/p/shared"); }, true},
      {"a pipe added (never opened)",
       [](const fs::path& r) { ASSERT_EQ(::mkfifo((r / "plugins/p/sub/pipe").c_str(), 0600), 0); }, true},
      {"nothing", [](const fs::path&) {}, false},
      {"a file directly in plugins/, which is no plugin's",
       [](const fs::path& r) { write(r / "plugins/README.txt", "still not a plugin, longer\n"); }, false},
      {"a file outside the plugins folder", [](const fs::path& r) { write(r / "outside/shared.odin", "changed"); },
       false},
  };
  for (const Case& c : cases) {
    // Each case gets its own folder and a fresh tree, so the changes don't add up and a case can
    // be moved or removed freely.
    test_support::Temp_Dir d("ambervane-plugin-sources");
    makeTree(d.path);
    std::string before = digest(d.path);
    ASSERT_EQ(before.size(), 64u) << c.what << ": a SHA-256 in hexadecimal";
    // Summing the untouched tree twice shows that the result is repeatable. Without that, the
    // inequality further down could hold by chance, for instance if the order in which files are
    // listed leaked into the digest.
    EXPECT_EQ(digest(d.path), before) << c.what << ": the same tree, the same fingerprint";
    c.change(d.path);
    if (c.changes)
      EXPECT_NE(digest(d.path), before) << c.what;
    else
      EXPECT_EQ(digest(d.path), before) << c.what;
  }
}

TEST(PluginSources, LinksCountByWhereTheyPoint) {
  test_support::Temp_Dir d("ambervane-plugin-sources");
  makeTree(d.path);
  fs::create_directory_symlink(d.path / "outside", d.path / "plugins/p/shared");
  std::string linked = digest(d.path);
  write(d.path / "outside/shared.odin", "package shared\n// changed outside\n");
  EXPECT_EQ(digest(d.path), linked) << "the link is not followed";
  // The link is made again under the same name, so the path it points to is the only difference
  // from the tree that gave the first digest.
  fs::remove(d.path / "plugins/p/shared");
  fs::create_directory_symlink(d.path / "plugins/q", d.path / "plugins/p/shared");
  EXPECT_NE(digest(d.path), linked) << "pointed elsewhere, it asks again";

  // A plugin folder that is itself a link is what the build compiles, so
  // its content counts.
  test_support::Temp_Dir e("ambervane-plugin-sources");
  write(e.path / "real/r/r.odin", "package r\n");
  fs::create_directories(e.path / "plugins");
  fs::create_directory_symlink(e.path / "real/r", e.path / "plugins/r");
  std::string viaLink = digest(e.path);
  // Written through the real path, not through the link, and into a new sub-folder: the plugin
  // folder is entered although it is a link, and so is what lies below it.
  write(e.path / "real/r/sub/x.odin", "package sub\n");
  EXPECT_NE(digest(e.path), viaLink);
}

TEST(PluginSources, SourcesPastTheBoundsAreNotSummed) {
  test_support::Temp_Dir d("ambervane-plugin-sources");
  fs::path deep = d.path / "plugins/p";
  // Puts the file 64 folders below plugins/p. Together with the 63 folders further down, which
  // pass, this pins the bound from both sides: one level more or less in the limit fails one of
  // the two checks.
  for (int i = 0; i < 64; ++i) deep /= "d";
  write(deep / "x.odin", "package d\n");
  PluginSourcePrint p = Plugins_SourceFingerprint((d.path / "plugins").string());
  // Past the bounds the digest stays empty and the problem says why, so a caller must look at the
  // problem before it compares digests.
  EXPECT_EQ(p.digest, "");
  EXPECT_NE(p.problem.find("nest over 64 deep"), std::string::npos) << p.problem;

  test_support::Temp_Dir e("ambervane-plugin-sources");
  fs::path ok = e.path / "plugins/p";
  for (int i = 0; i < 63; ++i) ok /= "d";
  write(ok / "x.odin", "package d\n");
  EXPECT_EQ(Plugins_SourceFingerprint((e.path / "plugins").string()).problem, "") << "63 levels are fine";
}
