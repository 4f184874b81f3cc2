// Project archives: what goes in, outside assets and their references,
// skipped items, the console lines, unpacking rules and the hostile corpus.
#include <gtest/gtest.h>

#include <cerrno>

#include "base/atomic_file.h"
#include "editor/archive/project_archive.h"
#include "editor/archive/zip_format.h"
#include "editor/archive/zip_reader.h"
#include "editor/archive/zip_writer.h"
#include "engine/formats/project_reader.h"
#include "archive_test_util.h"

using namespace ambervane_editor;
using namespace archive_test;

namespace {

// Gives the names in the order Zip_List found them, so callers can compare against an ordered
// list. An archive that won't open or list comes back as the single name "<unreadable>", which
// fails a comparison more clearly than an empty list would.
std::vector<std::string> entryNames(const std::string& zip) {
  ZipArchive a;
  std::vector<std::string> names;
  if (!Zip_OpenFile(zip, a).empty() || !Zip_List(a).empty()) return {"<unreadable>"};
  for (const ZipItem& it : a.items) names.emplace_back(it.name);
  return names;
}

// Uses the first entry with that name. "<missing>" and "<unreadable>" stand apart from an entry
// that exists but is empty, which gives "".
std::string entryText(const std::string& zip, const std::string& name) {
  ZipArchive a;
  if (!Zip_OpenFile(zip, a).empty() || !Zip_List(a).empty()) return "<unreadable>";
  for (const ZipItem& it : a.items)
    if (it.name == name) {
      std::string out;
      Zip_Read(a, it, out);
      return out;
    }
  return "<missing>";
}

// The archive path is the same whatever the project is called. Nothing here makes the out folder,
// and several tests don't either, so those tests also need ProjectArchive_Create to make it.
ProjectArchive_Job jobFor(const Temp_Dir& t, const std::string& project = "Rocket") {
  ProjectArchive_Job job;
  job.root = t / project;
  job.name = project;
  job.archive = t / "out/Rocket.zentari";
  return job;
}

}  // namespace

TEST(ProjectArchiveCreate, NoProjectFile) {
  Temp_Dir t;
  fs::create_directories(t / "Rocket");
  ArchiveResult r = ProjectArchive_Create(jobFor(t));
  EXPECT_EQ(r.problem, (t / "Rocket") + " has no project.xml");
  // Neither the archive nor its temporary .partial file may exist, so the check for project.xml
  // has to come before any output is opened.
  EXPECT_FALSE(exists(t / "out/Rocket.zentari"));
  EXPECT_FALSE(exists(t / "out/Rocket.zentari.partial"));
}

TEST(ProjectArchiveCreate, WhatGoesIn) {
  Temp_Dir t;
  // Each file holds its own path as text. The names pair up on purpose: build and export are
  // dropped at the top of the project, but src/build and src/export are ordinary folders and must
  // stay.
  for (const char* f : {"project.xml", "scenes/Main.scene.xml", "export/linux/game", "build/obj.o", ".git/HEAD",
                        "src/build/keep.txt", "src/export/keep.txt", "a/.DS_Store", "Thumbs.db", "desktop.ini",
                        "half.partial", "dist/web/index.html", "b.txt", "Rocket.zentari"})
    writeFile(t / (std::string("Rocket/") + f), f);
  ProjectArchive_Job job = jobFor(t);
  // The loop above already put a file at this path, so it stands for an archive from an earlier
  // run. It must not be packed into its own replacement.
  job.archive = t / "Rocket/Rocket.zentari";  // written into the project folder itself
  // Excluded paths are full paths. The second one lies outside the project and must change
  // nothing.
  job.exclude = {t / "Rocket/dist/web", t / "elsewhere"};
  ArchiveResult r = ProjectArchive_Create(job);
  ASSERT_EQ(r.problem, "");
  // The order matters, because entryNames keeps the archive's order: entries are sorted by path,
  // and each is prefixed with the project folder's name.
  std::vector<std::string> want = {"Rocket/b.txt", "Rocket/project.xml", "Rocket/scenes/Main.scene.xml",
                                   "Rocket/src/build/keep.txt", "Rocket/src/export/keep.txt"};
  EXPECT_EQ(entryNames(job.archive), want);
  EXPECT_EQ(r.files, 5);
  EXPECT_EQ(r.external, 0);
  // Files left out by rule (build output, system files, excluded folders) are not counted as
  // skipped. That count is for items the user would expect to find in the archive.
  EXPECT_EQ(r.skipped, 0);

  // The second run writes over the archive the first one made and must still not pack it. History
  // adds just the .git entry, which comes first because '.' sorts before the letters.
  job.withHistory = true;
  r = ProjectArchive_Create(job);
  ASSERT_EQ(r.problem, "");
  want.insert(want.begin(), "Rocket/.git/HEAD");
  EXPECT_EQ(entryNames(job.archive), want);
}

// Links are never followed: each one is left out with a warning and counted.
TEST(ProjectArchiveCreate, LinksAndUnreadableFoldersAreWarned) {
  Temp_Dir t;
  writeFile(t / "Rocket/project.xml", "<project/>");
  writeFile(t / "secret/key", "private");
  // Both links point outside the project, one at a folder and one at a file, because a directory
  // walk can follow the two in different ways.
  ASSERT_EQ(::symlink((t / "secret").c_str(), (t / "Rocket/linkdir").c_str()), 0);
  ASSERT_EQ(::symlink((t / "secret/key").c_str(), (t / "Rocket/linkfile").c_str()), 0);
  fs::create_directories(t / "Rocket/locked");
  writeFile(t / "Rocket/locked/x", "x");
  // Made as a user the locked folder's modes bind (root reads it anyway).
  ASSERT_TRUE(test_support::hand_to_unprivileged(t.path));
  ::chmod((t / "Rocket/locked").c_str(), 0);
  // The closure returns one string, so the problem, the skipped count and the warnings are
  // flattened into lines, which the checks below search for.
  std::optional<std::string> made = test_support::run_unprivileged([&] {
    ArchiveResult r = ProjectArchive_Create(jobFor(t));
    std::string said = r.problem.empty() ? "" : "problem: " + r.problem + "\n";
    said += "skipped " + std::to_string(r.skipped) + "\n";
    for (const std::string& w : r.warnings) said += w + "\n";
    return said;
  });
  ::chmod((t / "Rocket/locked").c_str(), 0755);
  AMBERVANE_NEED_ORACLE(made, "a user the folder's modes bind");
  const std::string& all = *made;
  ASSERT_EQ(all.find("problem: "), std::string::npos) << all;
  std::vector<std::string> names = entryNames(t / "out/Rocket.zentari");
  // Looking for "link" anywhere in a name also catches files reached through linkdir, such as
  // linkdir/key, and not just the links themselves.
  for (const std::string& n : names) EXPECT_EQ(n.find("link"), std::string::npos) << n;
  // Three items: the two links and the locked folder. The file inside the folder adds nothing,
  // since a folder that can't be read doesn't reveal what it holds.
  EXPECT_NE(all.find("skipped 3\n"), std::string::npos) << all;
  EXPECT_NE(all.find("Left out of the archive: linkdir is a link"), std::string::npos) << all;
  EXPECT_NE(all.find("Left out of the archive: linkfile is a link"), std::string::npos) << all;
  EXPECT_NE(all.find("can't read the folder " + (t / "Rocket/locked")), std::string::npos) << all;
}

TEST(ProjectArchiveCreate, OutsideAssets) {
  Temp_Dir t;
  // The references cover a relative path used twice, an absolute path to another file with the
  // same base name, a missing file, a folder, and a path inside the project.
  writeFile(t / "Rocket/project.xml", "<project><asset path=\"../shared/hero.png\"/><asset path=\"" +
                                          (t / "art/hero.png") +
                                          "\"/><asset path=\"../shared/hero.png\"/><asset path=\"../gone.png\"/>"
                                          "<asset path=\"../shared\"/><asset path=\"inside.png\"/></project>");
  // The project already has a file at the place where outside assets are copied. It must keep its
  // name and content, so the copies have to take numbered names.
  writeFile(t / "Rocket/assets/external/hero.png", "own");
  writeFile(t / "shared/hero.png", "shared hero");
  writeFile(t / "art/hero.png", "art hero");
  ProjectArchive_Job job = jobFor(t);
  // Opening a pipe for reading blocks until something opens it for writing. If the file type were
  // not checked before opening, this test would hang instead of failing.
  ASSERT_EQ(::mkfifo((t / "fifo.png").c_str(), 0600), 0);
  // Relative entries are resolved against the project folder, so ../shared/hero.png is the file in
  // the temporary folder's shared directory. The list also holds a duplicate and an empty path.
  job.assets = {
      "../shared/hero.png", t / "art/hero.png", "../shared/hero.png", "../gone.png", "../shared", "inside.png", "",
      "../fifo.png"};
  ArchiveResult r = ProjectArchive_Create(job);
  ASSERT_EQ(r.problem, "");
  // The project's own files come first in sorted order, then the copies in the order of
  // job.assets. hero.png is taken, so the shared file becomes hero_1.png and the art file
  // hero_2.png; the duplicate gets no copy of its own.
  std::vector<std::string> want = {"Rocket/assets/external/hero.png", "Rocket/project.xml",
                                   "Rocket/assets/external/hero_1.png", "Rocket/assets/external/hero_2.png"};
  EXPECT_EQ(entryNames(job.archive), want);
  EXPECT_EQ(entryText(job.archive, "Rocket/assets/external/hero_1.png"), "shared hero");
  EXPECT_EQ(entryText(job.archive, "Rocket/assets/external/hero_2.png"), "art hero");
  EXPECT_EQ(r.files, 4);
  // Counts copied files, not references: the job lists three usable outside paths, but two of them
  // name the same file.
  EXPECT_EQ(r.external, 2);
  // The empty path is not counted, and neither is inside.png, even though no such file exists in
  // the project. Only outside assets are looked up here.
  EXPECT_EQ(r.skipped, 3);  // the missing one, the folder and the pipe
  ASSERT_EQ(r.outside.size(), 2u);
  EXPECT_EQ(r.outside[0], "The outside asset ../shared/hero.png (" + (t / "shared/hero.png") +
                              ") went into the archive as assets/external/hero_1.png");
  // rfind with position 0 can only match at the start, so this is a prefix test. An absolute
  // reference is quoted in the line just as the project wrote it.
  EXPECT_EQ(r.outside[1].rfind("The outside asset " + (t / "art/hero.png"), 0), 0u);
  // The references were rewritten to the copies.
  EXPECT_EQ(entryText(job.archive, "Rocket/project.xml"),
            "<project><asset path=\"assets/external/hero_1.png\"/><asset path=\"assets/external/hero_2.png\"/>"
            "<asset path=\"assets/external/hero_1.png\"/><asset path=\"../gone.png\"/>"
            "<asset path=\"../shared\"/><asset path=\"inside.png\"/></project>");
  // bytes: the sizes on disk, the rewritten file with its original size.
  const int64_t projectSize = int64_t(fs::file_size(t / "Rocket/project.xml"));
  // The added numbers are the lengths of "own" (3), "shared hero" (11) and "art hero" (8). The
  // rewritten project.xml has a different length inside the archive, so summing the entries' sizes
  // would not give this total.
  EXPECT_EQ(r.bytes, projectSize + 3 + 11 + 8);
}

TEST(ProjectArchiveCreate, RewriteCases) {
  // The second pair has an ampersand in it, because XML files write that character as &amp; and
  // the rewrite has to find both spellings.
  std::vector<PathRewrite> rw = {{"../shared/hero.png", "assets/external/hero.png"},
                                 {"../a&b.png", "assets/external/a&b.png"}};
  struct Case {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"attribute", "<a p=\"../shared/hero.png\"/>", "<a p=\"assets/external/hero.png\"/>"},
      {"every occurrence", "\"../shared/hero.png\",\"../shared/hero.png\"",
       "\"assets/external/hero.png\",\"assets/external/hero.png\""},
      {"inside a longer text", "\"see ../shared/hero.png\"", "\"see ../shared/hero.png\""},
      {"unquoted", "../shared/hero.png", "../shared/hero.png"},
      {"XML-escaped form", "<a p=\"../a&amp;b.png\"/>", "<a p=\"assets/external/a&amp;b.png\"/>"},
      {"plain form", "x = \"../a&b.png\"", "x = \"assets/external/a&b.png\""},
      {"JSON escapes stay", "\"..\\/shared\\/hero.png\"", "\"..\\/shared\\/hero.png\""},
  };
  // The cases pin the matching rule: a path is replaced only when it fills a whole quoted string.
  // "see ../shared/hero.png" has a quote after the path but not before it, so it stays. A path
  // found in its XML-escaped form is also replaced by an escaped one, which keeps the file well
  // formed.
  for (const Case& c : cases) EXPECT_EQ(rewritePaths(c.in, rw), c.out) << c.what;
}

TEST(ProjectArchiveCreate, RewrittenExtensions) {
  Temp_Dir t;
  // Every file gets exactly the same quoted reference, so the extension alone decides whether it
  // is rewritten.
  const std::string ref = "\"../shared/hero.png\"";
  for (const char* f : {"project.xml", "data/a.JSON", "scripts/s.odin", "export.ini", "notes.md", "b.txt"})
    writeFile(t / (std::string("Rocket/") + f), ref);
  writeFile(t / "shared/hero.png", "png");
  ProjectArchive_Job job = jobFor(t);
  job.assets = {"../shared/hero.png"};
  ASSERT_EQ(ProjectArchive_Create(job).problem, "");
  const std::string now = "\"assets/external/hero.png\"";
  // a.JSON in capitals shows that the extension is compared without regard to case.
  for (const char* f : {"project.xml", "data/a.JSON", "scripts/s.odin", "export.ini"})
    EXPECT_EQ(entryText(job.archive, std::string("Rocket/") + f), now) << f;
  // Here the reference is quoted and would match, but these extensions are not on the rewritten
  // list, so the text has to come through byte for byte.
  for (const char* f : {"notes.md", "b.txt"}) EXPECT_EQ(entryText(job.archive, std::string("Rocket/") + f), ref) << f;
  // Without an outside asset nothing is rewritten.
  job.assets = {"inside.png"};
  writeFile(t / "Rocket/project.xml", "\"inside.png\"");
  ASSERT_EQ(ProjectArchive_Create(job).problem, "");
  // The first run rewrote this entry. Reading the old reference again also shows that the run
  // changed only the archive's copy and left the project's file on disk alone.
  EXPECT_EQ(entryText(job.archive, "Rocket/data/a.JSON"), ref);
}

TEST(ProjectArchiveCreate, FailedWriteKeepsTheOldArchive) {
  Temp_Dir t;
  writeFile(t / "Rocket/project.xml", "<project/>");
  writeFile(t / "out/Rocket.zentari", "old");
  writeFile(t / "Rocket/unreadable.bin", "x");
  // A file that cannot be read, as a user its modes bind (root reads it).
  ASSERT_TRUE(test_support::hand_to_unprivileged(t.path));
  ::chmod((t / "Rocket/unreadable.bin").c_str(), 0);
  std::optional<std::string> made = test_support::run_unprivileged([&] {
    ArchiveResult r = ProjectArchive_Create(jobFor(t));
    return r.problem + " (" + std::to_string(r.files) + " files)";
  });
  AMBERVANE_NEED_ORACLE(made, "a user the file's modes bind");
  // Only the start of the message is compared, since text about the cause may follow the path.
  EXPECT_EQ(made->rfind("can't read " + (t / "Rocket/unreadable.bin"), 0), 0u) << *made;
  // The count is zero even though project.xml sorts before unreadable.bin and could have been
  // packed already. A failed run reports no files, because no archive came of it.
  EXPECT_NE(made->find(" (0 files)"), std::string::npos) << *made;
  EXPECT_EQ(readFile(t / "out/Rocket.zentari"), "old");
  EXPECT_FALSE(exists(t / "out/Rocket.zentari.partial"));
  // A write that cannot start (root reads every file): the old archive stays.
  fs::create_directories(t / "out/Rocket.zentari.partial");
  // A folder now sits at the temporary file's name, and not even root can open a folder for
  // writing. unreadable.bin still has mode 0, so for an ordinary user this message also means that
  // the output is opened before the project's files are read.
  ArchiveResult r = ProjectArchive_Create(jobFor(t));
  EXPECT_EQ(r.problem.rfind("can't write " + (t / "out/Rocket.zentari.partial"), 0), 0u) << r.problem;
  EXPECT_EQ(r.files, 0);
  EXPECT_EQ(readFile(t / "out/Rocket.zentari"), "old");
}

// The disk fills (or fails) as the archive is committed: no partial archive
// is left, an old archive stays as it was, the result names the archive and
// the error, and the console gets one error line and no success line.
TEST(ProjectArchiveCreate, AFailedSaveLeavesNoPartialArchiveAndReportsIt) {
  // error is the errno value that the hook injects; it has to come back as text in the result's
  // problem.
  struct Row {
    const char* what;
    int error;
    const char* old;  // the archive already there; null: none
  } rows[] = {
      {"a full disk with no archive before", ENOSPC, nullptr},
      {"a full disk over an old archive", ENOSPC, "old"},
      {"an I/O error over an old archive", EIO, "old"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Temp_Dir t;
    writeFile(t / "Rocket/project.xml", "<project><asset path=\"../hero.png\"/></project>");
    writeFile(t / "Rocket/scenes/Main.scene.xml", "<scene/>");
    writeFile(t / "hero.png", "png");
    if (row.old) writeFile(t / "out/Rocket.zentari", row.old);
    ProjectArchive_Job job = jobFor(t);
    job.assets = {"../hero.png"};
    // The hook is a plain function pointer, so its lambda can't capture anything. A static
    // variable can be used without a capture. It is initialized just once, which is why every row
    // assigns it again below.
    static int fault = 0;
    fault = row.error;
    ambervane::AtomicFile_SetFaultHook([](const std::string&, void*) { return fault; }, nullptr);
    ArchiveWritten w = ProjectArchive_CreateJob(job);
    // The hook stays in force until it is replaced, so it is cleared right after the one call it
    // is meant for. No ASSERT stands between setting and clearing it, as an early return there
    // would make later tests fail too.
    ambervane::AtomicFile_SetFaultHook(nullptr, nullptr);
    EXPECT_EQ(w.archive, job.archive);
    EXPECT_EQ(w.result.problem, "can't write " + job.archive + ": " + Zip_ErrorText(row.error));
    // Both counts are back at zero although the files and the outside asset had been handled
    // before the commit failed.
    EXPECT_EQ(w.result.files, 0);
    EXPECT_EQ(w.result.external, 0);
    if (row.old)
      EXPECT_EQ(readFile(job.archive), row.old);
    else
      EXPECT_FALSE(exists(job.archive));
    EXPECT_FALSE(exists(job.archive + ".partial"));
    // Listing the whole folder catches a temporary file under any name, where the check above
    // knows only .partial. The folder must exist even in the row with no old archive, or the
    // iterator throws.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(t / "out")) left.push_back(e.path().filename().string());
    EXPECT_EQ(left.size(), row.old ? 1u : 0u) << "no temporary file stays beside the archive";
    std::vector<ArchiveLine> lines = ProjectArchive_WrittenLines(w.archive, w.result);
    ASSERT_EQ(lines.size(), 1u) << "no success, outside-asset or count line";
    EXPECT_EQ(lines[0].level, ArchiveLine::Error);
    EXPECT_EQ(lines[0].text, "Export Project Archive failed: " + w.result.problem);
  }
}

TEST(ProjectArchiveNames, Cases) {
  // The extension is added rather than swapped, so Rocket.zip becomes Rocket.zip.zentari. An
  // existing .zentari is recognized in any case and kept as typed, and only the last part of the
  // path is looked at.
  struct Case {
    const char* what;
    std::string chosen, target;
  } targets[] = {
      {"no extension", "/g/Rocket", "/g/Rocket.zentari"},
      {"zip gets the extension added", "/g/Rocket.zip", "/g/Rocket.zip.zentari"},
      {"capitals kept", "/g/Rocket.ZENTARI", "/g/Rocket.ZENTARI"},
      {"mixed case kept", "/g/Rocket.Zentari", "/g/Rocket.Zentari"},
      {"dot in a folder name", "/g.zentari/Rocket", "/g.zentari/Rocket.zentari"},
  };
  for (const Case& c : targets) EXPECT_EQ(ProjectArchive_TargetPath(c.chosen), c.target) << c.what;
  // The second argument is the fallback for a root without a last part, such as "/". A trailing
  // slash must not count as an empty name.
  EXPECT_EQ(archiveFolderName("/home/user/games/Rocket", "Name"), "Rocket");
  EXPECT_EQ(archiveFolderName("/home/user/games/Rocket/", "Name"), "Rocket");
  EXPECT_EQ(archiveFolderName("/", "Name"), "Name");
  // The suggested place is beside the project folder, not in it.
  EXPECT_EQ(ProjectArchive_DefaultPath("/home/user/games/Rocket", "Rocket"), "/home/user/games/Rocket.zentari");
  // Below 1048576 bytes the size is given in whole KB, rounded up, so one byte shows as 1 KB and
  // 1048575 bytes as 1024 KB. From there on it is MB with one decimal: 1572864 / 1048576 = 1.5.
  struct Size {
    int64_t bytes;
    const char* text;
  } sizes[] = {{0, "0 KB"}, {1, "1 KB"}, {1048575, "1024 KB"}, {1048576, "1.0 MB"}, {1572864, "1.5 MB"}};
  for (const Size& s : sizes) EXPECT_EQ(ProjectArchive_SizeText(s.bytes), s.text) << s.bytes;
}

TEST(ProjectArchiveLines, Written) {
  ArchiveResult r;
  r.files = 3;
  r.bytes = 2048;
  r.external = 1;
  r.skipped = 1;
  r.warnings = {"Left out of the archive: l is a link"};
  r.outside = {"The outside asset ../a.png (/x/a.png) went into the archive as assets/external/a.png"};
  auto lines = ProjectArchive_WrittenLines("/g/R.zentari", r);
  // The five lines are the warning, the outside-asset line, the success line and the two counts.
  // The details come before the success line, which is why the last line can point to "the lines
  // above".
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].level, ArchiveLine::Warning);
  EXPECT_EQ(lines[2].text, "Wrote the project archive /g/R.zentari (3 files, 2 KB)");
  EXPECT_EQ(lines[3].text, "1 asset from outside the project folder went into the archive's assets/external/");
  EXPECT_EQ(lines[4].text, "1 item was left out of the archive (see the lines above)");
  // Only the number changes here while r.outside still holds one text, so the wording and the
  // plural follow r.external and not the length of the list.
  r.external = 2;
  EXPECT_EQ(ProjectArchive_WrittenLines("a", r)[3].text,
            "2 assets from outside the project folder went into the archive's assets/external/");
  // The counts and warnings from before are still set. A problem must silence all of them, leaving
  // a single error line.
  r.problem = "boom";
  lines = ProjectArchive_WrittenLines("a", r);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, ArchiveLine::Error);
  EXPECT_EQ(lines[0].text, "Export Project Archive failed: boom");
}

// ---- Unpacking ----

namespace {

// Builds the zip with the test's own buildZip and not with the editor's writer, so that entries
// can be made wrong on purpose. Returns the full path of the written file.
std::string writeZip(const Temp_Dir& t, const std::string& name, const std::vector<Entry>& entries,
                     const ZipOptions& o = {}) {
  std::string path = t / name;
  writeFile(path, buildZip(entries, o).bytes);
  return path;
}

// Method 0 stores the data as it is and 8 compresses it with DEFLATE. A name ending in a slash
// makes a folder entry. Tests change further fields of the returned entry when it has to lie about
// itself.
Entry file(std::string name, std::string data, uint16_t method = 0) {
  Entry e;
  e.name = std::move(name);
  e.data = std::move(data);
  e.method = method;
  return e;
}

}  // namespace

TEST(ProjectArchiveExtract, NewFolderNames) {
  Temp_Dir t;
  writeFile(t / "Rocket/project.xml", "<project/>");
  writeFile(t / "Rocket/scenes/Main.scene.xml", "<scene/>");
  ProjectArchive_Job job = jobFor(t);
  ASSERT_EQ(ProjectArchive_Create(job).problem, "");
  // Even an empty folder of the same name counts as taken. The project goes to Rocket_2, and the
  // next run finds that one taken too and uses Rocket_3, so unpacking never mixes with what is
  // there.
  fs::create_directories(t / "into/Rocket");
  ExtractResult r = ProjectArchive_Extract(job.archive, t / "into");
  ASSERT_EQ(r.problem, "");
  EXPECT_EQ(r.root, t / "into/Rocket_2");
  EXPECT_EQ(r.files, 2);
  EXPECT_EQ(readFile(t / "into/Rocket_2/scenes/Main.scene.xml"), "<scene/>");
  r = ProjectArchive_Extract(job.archive, t / "into");
  EXPECT_EQ(r.root, t / "into/Rocket_3");
  auto lines = ProjectArchive_ExtractedLines(job.archive, r);
  EXPECT_EQ(lines[0].text, "Unpacked Rocket.zentari into " + (t / "into/Rocket_3") + " (2 files)");

  // With project.xml at the top of the archive there is no folder entry to take a name from, so
  // the archive's file name without its extension is used.
  std::string top = writeZip(t, "Game.zip", {file("project.xml", "<p/>"), file("a/b.txt", "b")});
  r = ProjectArchive_Extract(top, t / "into");
  ASSERT_EQ(r.problem, "");
  EXPECT_EQ(r.root, t / "into/Game");
  EXPECT_EQ(readFile(t / "into/Game/a/b.txt"), "b");
}

TEST(ProjectArchiveExtract, PlacesAndCounts) {
  Temp_Dir t;
  fs::create_directories(t / "into");
  std::string z = writeZip(
      t, "m.zip",
      {file("readme.txt", "outside"), file("Other/project.xml", "<o/>"), file("Game/project.xml", "<p/>"),
       file("Game/", ""), file("Game/empty/", ""), file("Game/a.txt", "first"), file("Game/a.txt", "second", 8)});
  ExtractResult r = ProjectArchive_Extract(z, t / "into");
  ASSERT_EQ(r.problem, "");
  EXPECT_EQ(r.root, t / "into/Other");  // the first project.xml one folder down wins
  EXPECT_EQ(r.files, 1);
  // All seven entries are accounted for: one belongs to Other, and the remaining six, Game's
  // project.xml and folder entries among them, lie outside the chosen project.
  EXPECT_EQ(r.ignored, 6);
  EXPECT_EQ(tree(t.path / "into/Other"), (std::map<std::string, std::string>{{"project.xml", "<o/>"}}));

  z = writeZip(t, "n.zip",
               {file("readme.txt", "outside"), file("Game/project.xml", "<p/>"), file("Game/", ""),
                file("Game/empty/", ""), file("Game/a.txt", "first"), file("Game/a.txt", "second", 8)});
  r = ProjectArchive_Extract(z, t / "into");
  ASSERT_EQ(r.problem, "");
  EXPECT_EQ(r.files, 3);  // both a.txt entries count; folder entries do not
  // Only readme.txt is ignored. The two folder entries count neither as files nor as ignored, so
  // the numbers add up to four of the six entries.
  EXPECT_EQ(r.ignored, 1);
  EXPECT_EQ(tree(t.path / "into/Game"),
            (std::map<std::string, std::string>{{"project.xml", "<p/>"}, {"a.txt", "second"}}));
}

TEST(ProjectArchiveExtract, RefusedBeforeAnythingIsWritten) {
  Temp_Dir t;
  fs::create_directories(t / "into");
  writeFile(t / "afile", "x");
  Entry link = file("Game/link", "/etc/passwd");
  // The upper 16 bits of the external attributes hold the Unix file mode. 0xA1FF is octal 120777,
  // a symbolic link with full permissions, and the entry's data is the link's target.
  link.external = 0xA1FF0000u;
  Entry bomb = file("Game/bomb", "x", 8);
  // The one byte of data compresses to 3 bytes, while the entry claims 4026531840. DEFLATE can't
  // expand by much more than a thousand to one, so the claim can be refused without unpacking
  // anything.
  bomb.size = 0xF0000000u;
  Entry first = file("Game/a", std::string(100, 'a'));
  Entry overlap = file("Game/b", std::string(50, 'a'));
  // zip is either the full path that writeZip returned while the table was being built or a bare
  // file name. into is the target folder's name, and only the last case sets it to a file.
  struct Case {
    const char* what;
    std::string zip;
    std::string problem;
    std::string into = "into";
  } cases[] = {
      {"not a zip", "junk.zip", "junk.zip: not a zip file"},
      {"slip outside the project's place", writeZip(t, "s.zip", {file("Game/project.xml", ""), file("../evil", "")}),
       "s.zip holds a file that would go outside its folder (../evil)"},
      {"backslash", writeZip(t, "b.zip", {file("Game/project.xml", ""), file("Game/a\\b", "")}),
       "b.zip holds a file that would go outside its folder (Game/a\\b)"},
      {"absolute", writeZip(t, "a.zip", {file("/Game/project.xml", "")}),
       "a.zip holds a file that would go outside its folder (/Game/project.xml)"},
      {"doubled slash", writeZip(t, "d.zip", {file("Game/project.xml", ""), file("Game//home/u/.bashrc", "")}),
       "d.zip holds a file that would go outside its folder (Game//home/u/.bashrc)"},
      {"link entry", writeZip(t, "l.zip", {file("Game/project.xml", ""), link}),
       "l.zip holds a link or special file (Game/link), which isn't unpacked"},
      {"no project", writeZip(t, "n.zip", {file("Game/src/project.xml", "")}),
       "n.zip has no project in it (no project.xml)"},
      {"no entries", writeZip(t, "e.zip", {}), "e.zip has no project in it (no project.xml)"},
      {"bomb", writeZip(t, "bomb.zip", {file("Game/project.xml", ""), bomb}),
       "Game/bomb: refused, it claims 4026531840 bytes from 3 compressed, more than DEFLATE can give"},
      {"unsupported method late in the list",
       writeZip(t, "m.zip",
                {file("Game/project.xml", ""), file("Game/x", "x", 0),
                 [] {
                   // The unsupported entry stands last, after two good ones. Since the loop
                   // expects zero files, the methods of all entries must be checked before the
                   // first one is written.
                   Entry e = file("Game/y", "y");
                   e.method = 12;
                   return e;
                 }()}),
       "Game/y: compression method 12 isn't supported (only stored and deflated)"},
      {"truncated directory",
       writeZip(t, "t.zip", {file("Game/project.xml", ""), file("Game/x", "x")}, {.truncateDirectory = 10}),
       "t.zip: the zip is damaged (its directory is cut short)"},
      {"not a folder", writeZip(t, "f.zip", {file("Game/project.xml", "")}), (t / "afile") + " isn't a folder",
       "afile"},
  };
  writeFile(t / "junk.zip", "not a zip at all, not even close to one");
  // Two entries sharing their data.
  Built shared = buildZip({file("Game/project.xml", ""), first, overlap});
  {
    // The first build is needed to learn where Game/a lies. The second build has the same two
    // entries in front, so offsets[1] still holds there, and Game/b's record now points into
    // Game/a's place.
    Entry o = overlap;
    o.offset = shared.offsets[1];
    shared = buildZip({file("Game/project.xml", ""), first, o});
  }
  writeFile(t / "o.zip", shared.bytes);
  for (const Case& c : cases) {
    // Full paths are used as they are. Only junk.zip, written after the table was built, needs the
    // temporary folder put in front.
    std::string zip = c.zip[0] == '/' ? c.zip : t / c.zip;
    ExtractResult r = ProjectArchive_Extract(zip, t / c.into);
    EXPECT_EQ(r.problem, c.problem) << c.what;
    // A refusal names no folder, because none has been chosen or made yet. That differs from
    // damage found halfway, where the folder is reported.
    EXPECT_EQ(r.root, "") << c.what;
    EXPECT_EQ(r.files, 0) << c.what;
  }
  ExtractResult r = ProjectArchive_Extract(t / "o.zip", t / "into");
  EXPECT_EQ(r.problem, "o.zip: the zip is damaged (its entries overlap)");
  // The entries claim 0 + 100 + 50 = 150 bytes, over this limit of 100. The same archive failed
  // for its overlap a moment ago, so the total size must be checked before the overlap.
  ExtractLimits small{.maxTotalBytes = 100};
  r = ProjectArchive_Extract(t / "o.zip", t / "into", small);
  EXPECT_EQ(r.problem, "o.zip: refused, it would unpack to more than 100 bytes");
  // One look at the end covers every refused archive above, as they all shared this folder.
  EXPECT_TRUE(fs::is_empty(t.path / "into"));
}

TEST(ProjectArchiveExtract, DamagedEntryHalfway) {
  Temp_Dir t;
  fs::create_directories(t / "into");
  Entry bad = file("Game/b.txt", "bbb");
  // A wrong checksum shows up only when the data is read, so this archive passes the checks made
  // before unpacking and fails in the middle.
  bad.crc = 7;
  std::string z =
      writeZip(t, "h.zip", {file("Game/project.xml", "<p/>"), file("Game/a.txt", "a"), bad, file("Game/c.txt", "c")});
  ExtractResult r = ProjectArchive_Extract(z, t / "into");
  EXPECT_EQ(r.problem, "Game/b.txt: the zip is damaged (its checksum doesn't match)");
  // The folder is still reported after the failure, because it now holds project.xml and a.txt.
  // c.txt comes after the damaged entry and is never reached.
  EXPECT_EQ(r.root, t / "into/Game");
  EXPECT_EQ(r.files, 2);
  // Written files stay, the damaged one is not left half-written.
  EXPECT_EQ(tree(t.path / "into/Game"), (std::map<std::string, std::string>{{"project.xml", "<p/>"}, {"a.txt", "a"}}));
  EXPECT_EQ(ProjectArchive_ExtractedLines(z, r)[0].text,
            "Open Project Archive failed: Game/b.txt: the zip is damaged (its checksum doesn't match)");
}

// A damaged later entry of the same name leaves the earlier file whole: each
// file is written under a temporary name and renamed when complete.
TEST(ProjectArchiveExtract, DamagedDuplicateKeepsTheEarlierFile) {
  Temp_Dir t;
  fs::create_directories(t / "into");
  // The checksum can be judged only after the last byte, and with three million bytes much of the
  // entry may be on disk by then. Writing straight over a.txt would already have destroyed
  // "first".
  Entry bad = file("Game/a.txt", std::string(3000000, 'x'));
  bad.crc = 7;
  std::string z = writeZip(t, "d.zip", {file("Game/project.xml", "<p/>"), file("Game/a.txt", "first"), bad});
  ExtractResult r = ProjectArchive_Extract(z, t / "into");
  EXPECT_EQ(r.problem, "Game/a.txt: the zip is damaged (its checksum doesn't match)");
  // The exact comparison also shows that the temporary file was removed after the failure.
  EXPECT_EQ(tree(t.path / "into/Game"),
            (std::map<std::string, std::string>{{"project.xml", "<p/>"}, {"a.txt", "first"}}));
}

// A link already in the target is never followed: a folder link fails the
// write, a file link is replaced by the file.
TEST(ProjectArchiveExtract, LinksInTheTargetAreNotFollowed) {
  Temp_Dir t;
  fs::create_directories(t / "root");
  fs::create_directories(t / "outside");
  writeFile(t / "outside/file", "keep");
  ASSERT_EQ(::symlink((t / "outside").c_str(), (t / "root/dirlink").c_str()), 0);
  ASSERT_EQ(::symlink((t / "outside/file").c_str(), (t / "root/filelink").c_str()), 0);
  Built b = buildZip({file("x", "payload")});
  ZipArchive a;
  Zip_OpenBytes(b.bytes, a);
  ASSERT_EQ(Zip_List(a), "");
  // The place to write is passed separately, so the entry's own name "x" plays no part. One entry
  // therefore serves for every path tried here.
  std::string p = Archive_WriteEntryUnder(t / "root", "dirlink/x", a, a.items[0]);
  EXPECT_NE(p, "");
  // Here sub doesn't exist yet. The missing folder must not be created through the link, which
  // would leave an outside/sub behind.
  p = Archive_WriteEntryUnder(t / "root", "dirlink/sub/x", a, a.items[0]);
  EXPECT_NE(p, "");
  p = Archive_WriteEntryUnder(t / "root", "filelink", a, a.items[0]);
  EXPECT_EQ(p, "");
  EXPECT_EQ(readFile(t / "root/filelink"), "payload");
  EXPECT_FALSE(fs::is_symlink(t.path / "root/filelink"));
  // Checked after all three writes: the file link's old target still says "keep", so the payload
  // replaced the link itself and did not go through it.
  EXPECT_EQ(tree(t.path / "outside"), (std::map<std::string, std::string>{{"file", "keep"}}));
  // Parts are walked cleaned: "dirlink/../plain" is plain of the root, and
  // the link is never opened on the way.
  p = Archive_WriteEntryUnder(t / "root", "dirlink/../plain", a, a.items[0]);
  EXPECT_EQ(p, "");
  // If the system resolved the path, dirlink would lead to outside and ".." from there to the
  // temporary folder, so the file would land beside root instead of in it.
  EXPECT_EQ(readFile(t / "root/plain"), "payload");
  // The join never drops its base, even for names the rules would refuse.
  p = Archive_WriteEntryUnder(t / "root", "../escape", a, a.items[0]);
  EXPECT_NE(p, "");
  EXPECT_FALSE(exists(t / "escape"));
}

// Every archive of the hostile corpus leaves everything outside the folder
// it unpacks into as it was.
TEST(ProjectArchiveExtract, HostileCorpusWritesNothingOutside) {
  Temp_Dir t;
  writeFile(t / "home/u/.bashrc", "mine");
  fs::create_directories(t / "into");
  const std::string abs = t / "home/u/.bashrc";
  Entry link = file("Game/evil", t / "home");
  link.external = 0xA1FF0000u;
  Entry bomb = file("Game/bomb", std::string(1 << 20, '\0'), 8);
  Entry lying = file("Game/lying", std::string(1 << 20, '\0'), 8);
  // The entry says 10 bytes but its data unpacks to 1048576, so the reader can't rely on the
  // stated size to bound its output.
  lying.size = 10;
  // The paths climb with "..", start at the root, hide an absolute path behind a doubled slash,
  // pass through a link entry, or put a file below another file. The last name contains a zero
  // byte, so its length of 15 is given; without it the string would end after "Game/a".
  std::vector<std::vector<Entry>> corpus = {
      {file("Game/project.xml", ""), file("Game/../../home/u/.bashrc", "pwned")},
      {file("Game/project.xml", ""), file("../home/u/.bashrc", "pwned")},
      {file("Game/project.xml", ""), file(abs, "pwned")},
      {file("Game/project.xml", ""), file("Game//" + abs.substr(1), "pwned")},
      {file("Game/project.xml", ""), link, file("Game/evil/u/.bashrc", "pwned")},
      {file("Game/project.xml", ""), file("Game/a", "1"), file("Game/a/b", "pwned")},
      {file("Game/project.xml", ""), file("Game/x", "1"), file("Game/x", "2")},
      {file("Game/project.xml", ""), bomb, lying},
      {file("Game/project.xml", ""), file("Game/C:\\x", "pwned")},
      {file("Game/project.xml", ""), file(std::string("Game/a\0/../../x", 15), "pwned")},
  };
  auto before = tree(t.path / "home");
  int k = 0;
  for (const auto& entries : corpus) {
    std::string z = writeZip(t, "h" + std::to_string(k++) + ".zip", entries);
    // The result is ignored on purpose. Some of these archives may unpack in part, and what counts
    // is where the bytes land, which is checked after the loop.
    ProjectArchive_Extract(z, t / "into");
    std::string cut = buildZip(entries).bytes;
    // The zip's closing record takes 22 bytes when it has no comment, so cutting 30 also bites
    // into the directory before it. Each archive is thus tried whole and damaged.
    writeFile(z, cut.substr(0, cut.size() - 30));
    ProjectArchive_Extract(z, t / "into");
  }
  EXPECT_EQ(tree(t.path / "home"), before);
  // Comparing home alone would miss a file dropped somewhere new, so the top of the temporary
  // folder may hold nothing but the two folders and the archives.
  for (const auto& e : fs::directory_iterator(t.path)) {
    std::string n = e.path().filename().string();
    EXPECT_TRUE(n == "home" || n == "into" || n.find(".zip") != std::string::npos) << n;
  }
  // The forbidden content must not turn up inside the target either, for instance under a name
  // that was cleaned up instead of refused.
  for (const auto& [rel, bytes] : tree(t.path / "into")) EXPECT_NE(bytes, "pwned") << rel;
}

// The sample project with one outside asset goes out and comes back as a new
// project; only the rewritten references and the copied asset differ.
TEST(ProjectArchiveRoundTrip, SampleProjectWithAnOutsideAsset) {
  Temp_Dir t;
  const fs::path fixture = fs::path(AMBERVANE_SOURCE_DIR) / "tests/fixtures/editor/project";
  fs::copy(fixture, t.path / "Rocket", fs::copy_options::recursive);
  std::string projectXml = readFile(t / "Rocket/project.xml");
  const std::string from = "<asset path=\"hero.png\"", to = "<asset path=\"../shared/hero.png\"";
  // Asserted first because replace throws when find gives npos, which would hide that the fixture
  // no longer holds the expected text.
  ASSERT_NE(projectXml.find(from), std::string::npos);
  projectXml.replace(projectXml.find(from), from.size(), to);
  writeFile(t / "Rocket/project.xml", projectXml);
  std::string scene = readFile(t / "Rocket/scenes/Level 1.scene.xml");
  const std::string tex = "texture=\"a.png\"";
  ASSERT_NE(scene.find(tex), std::string::npos);
  scene.replace(scene.find(tex), tex.size(), "texture=\"../shared/hero.png\"");
  writeFile(t / "Rocket/scenes/Level 1.scene.xml", scene);
  writeFile(t / "shared/hero.png", std::string("\x89PNG\r\n\x1a\n hero", 13));

  ambervane::ProjectData data;
  ASSERT_EQ(ambervane::ParseProject(projectXml, data), ambervane::ProjectError::None);
  ProjectArchive_Job job = jobFor(t);
  // The asset list comes from the edited project.xml. The scene's texture isn't listed separately;
  // it is rewritten because it quotes the same path.
  for (const auto& a : data.assets) job.assets.push_back(a.path);
  ArchiveResult w = ProjectArchive_Create(job);
  ASSERT_EQ(w.problem, "");
  EXPECT_EQ(w.external, 1);
  fs::create_directories(t / "opened");
  ExtractResult r = ProjectArchive_Extract(job.archive, t / "opened");
  ASSERT_EQ(r.problem, "");
  // An ASSERT, since everything below reads files under r.root.
  ASSERT_EQ(r.root, t / "opened/Rocket");

  // The reopened project reads, and its asset is the copy inside it.
  ambervane::ProjectData again;
  ASSERT_EQ(ambervane::ParseProject(readFile(r.root + "/project.xml"), again), ambervane::ProjectError::None);
  ASSERT_FALSE(again.assets.empty());
  EXPECT_EQ(again.assets[0].path, "assets/external/hero.png");
  EXPECT_EQ(readFile(r.root + "/assets/external/hero.png"), readFile(t / "shared/hero.png"));

  // diff -r: only the rewritten files and the copied asset differ, and the
  // rewritten ones equal the originals with the reference replaced.
  if (haveOracle("/usr/bin/diff")) {
    std::string out;
    run({"/usr/bin/diff", "-rq", t / "Rocket", r.root}, out);
    // diff -rq reports names in sorted order, so assets comes before project.xml and scenes. It
    // exits with 1 when files differ, which is expected here, so only its output is compared.
    EXPECT_EQ(out, "Only in " + r.root + ": assets\nFiles " + (t / "Rocket/project.xml") + " and " + r.root +
                       "/project.xml differ\nFiles " + (t / "Rocket/scenes/Level 1.scene.xml") + " and " + r.root +
                       "/scenes/Level 1.scene.xml differ\n");
  }
  // Makes the same changes by hand in the original project, after which both trees must match
  // exactly. Unlike the diff above, this needs no outside program.
  std::vector<PathRewrite> rw = {{"../shared/hero.png", "assets/external/hero.png"}};
  writeFile(t / "Rocket/project.xml", rewritePaths(projectXml, rw));
  writeFile(t / "Rocket/scenes/Level 1.scene.xml", rewritePaths(scene, rw));
  writeFile(t / "Rocket/assets/external/hero.png", readFile(t / "shared/hero.png"));
  EXPECT_EQ(tree(t.path / "Rocket"), tree(r.root));
}

// An archive named on the command line is unpacked beside itself.
TEST(ProjectArchiveCommandLine, Cases) {
  Temp_Dir t;
  writeFile(t / "Rocket/project.xml", "<project/>");
  ProjectArchive_Job job = jobFor(t);
  // The extension is in capitals, and ProjectArchive_Create writes to the path exactly as given,
  // without adding .zentari. The command line has to recognize .ZIP as an archive too.
  job.archive = t / "dl/Rocket.ZIP";
  ASSERT_EQ(ProjectArchive_Create(job).problem, "");
  CommandLineArchive c = ProjectArchive_FromCommandLine(t / "dl/Rocket.ZIP");
  // The caller gets the unpacked project folder in place of the archive's path, so it can open it
  // like any project named directly.
  EXPECT_EQ(c.projectPath, t / "dl/Rocket");
  ASSERT_EQ(c.lines.size(), 1u);
  EXPECT_EQ(c.lines[0].text, "Unpacked " + (t / "dl/Rocket.ZIP") + " into " + (t / "dl/Rocket"));
  EXPECT_EQ(readFile(t / "dl/Rocket/project.xml"), "<project/>");

  writeFile(t / "bad.zentari", "garbage");
  c = ProjectArchive_FromCommandLine(t / "bad.zentari");
  // On failure the path comes back unchanged, together with one error line that gives the reason.
  EXPECT_EQ(c.projectPath, t / "bad.zentari");
  ASSERT_EQ(c.lines.size(), 1u);
  EXPECT_EQ(c.lines[0].level, ArchiveLine::Error);
  EXPECT_EQ(c.lines[0].text, "Couldn't open the archive " + (t / "bad.zentari") + ": bad.zentari: not a zip file");

  // A folder, a path with a dot in a folder's name and a plain project file are not archives. They
  // pass through untouched and without a line, and v1.2/Rocket does so without even existing.
  for (const std::string& plain : {t / "Rocket", t / "v1.2/Rocket", std::string("project.xml")}) {
    c = ProjectArchive_FromCommandLine(plain);
    EXPECT_EQ(c.projectPath, plain);
    EXPECT_TRUE(c.lines.empty()) << plain;
  }
}
