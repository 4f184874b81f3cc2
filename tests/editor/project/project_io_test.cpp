// Opening and saving project folders: the load's errors and warnings, the
// byte-stable round trip, and the faults a save must never commit (writing
// back what failed to load, writing outside the folder, deleting what is not
// a stale scene file, leaving a project that no longer opens).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "base/atomic_file.h"
#include "editor/project/data_resources.h"
#include "editor/project/modified_mark.h"
#include "editor/project/node_ops.h"
#include "editor/project/project_load.h"
#include "editor/project/project_paths.h"
#include "editor/project/project_save.h"
#include "editor/project/scene_writer.h"
#include "engine/formats/scene_reader.h"
#include "project_files.h"
#include "support/run.h"
#include "support/oracle.h"

namespace fs = std::filesystem;
using namespace project_files;
using namespace ambervane_editor;

namespace {

const fs::path FIXTURE = fs::path(AMBERVANE_SOURCE_DIR) / "tests/fixtures/editor/project";

// A minimal project folder: project.xml with the given body, scene files made.
void makeProject(const fs::path& dir, std::string_view body) {
  writeAll(dir / "project.xml", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project formatVersion=\"13\" "
                                            "name=\"T\">\n") +
                                    std::string(body) + "</project>\n");
}
void makeScene(const fs::path& file) {
  writeAll(file,
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scene formatVersion=\"13\" name=\"S\">\n\t<node "
           "kind=\"Node2D\" name=\"World\" x=\"0\" y=\"0\"/>\n</scene>\n");
}

}  // namespace

TEST(ProjectLoad, ErrorsAndWarningsAsWorded) {
  test_support::Temp_Dir d("ambervane_load");
  {
    ProjectLoadResult r = Project_Load((d.path / "nothing").string());
    EXPECT_EQ(r.error, "Couldn't load " + (d.path / "nothing" / "project.xml").string() + ": File_Not_Found");
    EXPECT_TRUE(r.warnings.empty());
  }
  const fs::path p = d.path / "p";
  makeProject(p,
              "\t<scene name=\"Intro\" path=\"levels/first.scene.xml\"/>\n"
              "\t<asset path=\"anim/broken.anim.xml\" kind=\"Animation\"/>\n"
              "\t<asset path=\"components/Gone.component.xml\" kind=\"Component\"/>\n");
  makeScene(p / "levels/first.scene.xml");
  writeAll(p / "anim/broken.anim.xml", "not xml <<");
  ProjectLoadResult r = Project_Load(p.string());
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.warnings.size(), 2u);
  EXPECT_EQ(r.warnings[0], "anim/broken.anim.xml isn't an animation file (Invalid_XML)");
  EXPECT_EQ(r.warnings[1], "Couldn't read component components/Gone.component.xml");
  ASSERT_EQ(r.project.animationSets.size(), 1u);
  EXPECT_EQ(r.project.animationSets[0].path, "anim/broken.anim.xml");
  ASSERT_EQ(r.project.scenes.size(), 2u);
  EXPECT_EQ(r.project.scenes[0].name, "Intro");
  EXPECT_EQ(r.project.sceneFiles, std::vector<std::string>{"levels/first.scene.xml"});
  EXPECT_EQ(r.project.scenes[1].name, "Gone");
  EXPECT_TRUE(r.project.scenes[1].nodes.empty());
  EXPECT_TRUE(r.project.scenes[1].unread) << "a component whose file didn't load holds nothing of it";
  EXPECT_FALSE(r.project.scenes[0].unread);
  for (int64_t i = 0; i < 2; ++i) EXPECT_FALSE(Scene_IsDirty(r.project, i, 0)) << "fresh scene " << i;

  // A second scene that cannot be read fails the whole load.
  makeProject(
      p,
      "\t<scene name=\"A\" path=\"levels/first.scene.xml\"/>\n\t<scene name=\"B\" path=\"levels/none.scene.xml\"/>\n");
  r = Project_Load(p.string());
  EXPECT_EQ(r.error, "Couldn't load scene " + (p / "levels/none.scene.xml").string() + ": File_Not_Found");
  EXPECT_TRUE(r.project.scenes.empty());
  EXPECT_TRUE(r.warnings.empty());
}

// A scene or project file that is there but can't be read says why, and
// not that it is missing.
TEST(ProjectLoad, UnreadableFilesSayWhy) {
  struct Row {
    const char* what;
    ambervane::FileReadResult read;
    std::string message;
  } rows[] = {
      {"missing", {ambervane::FileReadError::Not_Found, ENOENT, 0}, "File_Not_Found"},
      {"no permission", {ambervane::FileReadError::No_Access, EACCES, 0}, "can't be read: permission denied"},
      {"a folder", {ambervane::FileReadError::Is_Folder, 0, 0}, "can't be read: a folder, not a file"},
      {"a FIFO",
       {ambervane::FileReadError::Not_Regular, 0, 0},
       "can't be read: not a regular file (a device, FIFO or socket)"},
  };
  for (const Row& r : rows) EXPECT_EQ(Project_ReadFailure(r.read), r.message) << r.what;

  test_support::Temp_Dir d("ambervane_load");
  const fs::path p = d.path / "p";
  makeProject(p, "\t<scene name=\"A\" path=\"levels/a.scene.xml\"/>\n");
  makeScene(p / "levels/a.scene.xml");
  // Read as a user the file's modes bind (the superuser reads it anyway).
  ASSERT_TRUE(test_support::hand_to_unprivileged(d.path));
  fs::permissions(p / "levels/a.scene.xml", fs::perms::none);
  std::optional<std::string> error = test_support::run_unprivileged([&] { return Project_Load(p.string()).error; });
  AMBERVANE_NEED_ORACLE(error, "a user the file's modes bind");
  EXPECT_EQ(*error,
            "Couldn't load scene " + (p / "levels/a.scene.xml").string() + ": can't be read: permission denied");
  fs::remove(p / "levels/a.scene.xml");
  fs::create_directories(p / "levels/a.scene.xml");
  ProjectLoadResult r = Project_Load(p.string());
  EXPECT_EQ(r.error,
            "Couldn't load scene " + (p / "levels/a.scene.xml").string() + ": can't be read: a folder, not a file");
  EXPECT_TRUE(r.project.scenes.empty());
}

// A component that holds an instance of itself, directly or through another,
// opens with one warning naming it; the file keeps its instances (nothing is
// changed on disk or in memory). A chain that only nests past the limit is
// not said to hold itself.
TEST(ProjectLoad, ComponentsHoldingThemselvesAreNamed) {
  auto component = [](std::string_view name, std::string_view holds, int count) {
    std::string kids;
    for (int i = 0; i < count; ++i)
      kids += "<node kind=\"Component\" name=\"k" + std::to_string(i) + "\" component=\"" + std::string(holds) + "\"/>";
    return "<component formatVersion=\"13\" name=\"" + std::string(name) + "\"><node kind=\"Node2D\" name=\"r\">" +
           kids + "</node></component>";
  };
  // level0 holds level1, ..., level(n-2) holds level(n-1).
  auto chain = [&](int n) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < n; ++i) {
      std::string next = i + 1 < n ? "c/level" + std::to_string(i + 1) + ".component.xml" : "";
      files.emplace_back("c/level" + std::to_string(i) + ".component.xml",
                         component("level" + std::to_string(i), next, next.empty() ? 0 : 1));
    }
    return files;
  };
  struct Row {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // path, text
    std::vector<std::string> warnings;
  } rows[] = {
      {"ten instances of itself",
       {{"c/self.component.xml", component("self", "c/self.component.xml", 10)}},
       {"Component c/self.component.xml holds an instance of itself (k0): that instance is built as a plain node"}},
      {"two holding each other",
       {{"c/a.component.xml", component("a", "c/b.component.xml", 2)},
        {"c/b.component.xml", component("b", "c/a.component.xml", 1)}},
       {"Component c/a.component.xml holds an instance of itself (k0): that instance is built as a plain node",
        "Component c/b.component.xml holds an instance of itself (k0): that instance is built as a plain node"}},
      {"one holding another",
       {{"c/a.component.xml", component("a", "c/b.component.xml", 3)}, {"c/b.component.xml", component("b", "", 0)}},
       {}},
      {"a chain of 18, past the nesting limit, holding none of itself",
       chain(18),
       {"Component c/level0.component.xml nests components more than 16 deep: the instances past that depth are "
        "built as plain nodes"}},
  };
  for (const Row& row : rows) {
    test_support::Temp_Dir d("ambervane_load");
    const fs::path p = d.path / "p";
    std::string body = "\t<scene name=\"Main\" path=\"scenes/Main.scene.xml\"/>\n";
    for (const auto& [path, text] : row.files) {
      body += "\t<asset path=\"" + path + "\" kind=\"Component\"/>\n";
      writeAll(p / path, text);
    }
    makeProject(p, body);
    makeScene(p / "scenes/Main.scene.xml");
    ProjectLoadResult r = Project_Load(p.string());
    ASSERT_EQ(r.error, "") << row.what;
    EXPECT_EQ(r.warnings, row.warnings) << row.what;
    ASSERT_EQ(r.project.scenes.size(), 1 + row.files.size()) << row.what;
    const std::string& text = row.files[0].second;
    size_t held = 0;
    for (size_t at = text.find("kind=\"Component\""); at != std::string::npos;
         at = text.find("kind=\"Component\"", at + 1))
      held++;
    EXPECT_EQ(r.project.scenes[1].nodes.size(), 1 + held) << row.what << ": the instances are kept";
  }
}

// Many scene entries naming one large file, each within the one-file
// limits, can't add up past the project's budget: the project fails to open
// with a message saying which budget, before the files past it are read.
TEST(ProjectLoad, ProjectWideBudgetOfNodesAndBytes) {
  test_support::Temp_Dir d("ambervane_load");
  std::string nodes = "<scene formatVersion=\"13\">";
  for (size_t i = 0; i < ambervane::kMaxSceneNodes; ++i) nodes += "<node/>";  // as many as one file holds
  nodes += "</scene>";
  writeAll(d.path / "full_nodes.scene.xml", nodes);
  {
    std::ofstream big(d.path / "half_bytes.scene.xml");
    big << "<scene formatVersion=\"13\"/>";
    big.seekp(std::streamoff(kProjectFileBytesBudget / 2) - 1);
    big << ' ';  // the rest reads as zero bytes
  }
  struct Row {
    const char* what;
    std::string file;
    int entries;
    std::string error;  // empty: it opens
  } rows[] = {
      {"nodes: a full file fits", "full_nodes.scene.xml", 1, ""},
      {"nodes: two full files fit (a 200,000-node project)", "full_nodes.scene.xml", 2, ""},
      {"nodes: a third full file goes over", "full_nodes.scene.xml", 3,
       "its scenes and components hold more than 250000 nodes together, the limit for one project"},
      {"bytes: a third half goes over", "half_bytes.scene.xml", 3,
       "its scene and component files take more than 256 MiB together, the limit for one project"},
  };
  for (const Row& row : rows) {
    const fs::path p = d.path / (std::string("p") + std::to_string(&row - rows));
    std::string body;
    for (int i = 0; i < row.entries; ++i)
      body += "\t<scene name=\"S" + std::to_string(i) + "\" path=\"../" + row.file + "\"/>\n";
    makeProject(p, body);
    ProjectLoadResult r = Project_Load(p.string());
    if (row.error.empty()) {
      EXPECT_EQ(r.error, "") << row.what;
      EXPECT_EQ(r.project.scenes.size(), size_t(row.entries)) << row.what;
    } else {
      EXPECT_EQ(r.error, "Couldn't load " + (p / "project.xml").string() + ": " + row.error) << row.what;
      EXPECT_TRUE(r.project.scenes.empty()) << row.what;
    }
  }
}

// Forty scene entries naming one file of as many nodes as a file may hold
// (they passed 8 GB before the project had a budget) fail to open under a
// 2 GiB address space, with the budget's message.
TEST(ProjectLoad, ManyEntriesOfOneLargeFileUnderAnAddressSpaceLimit) {
  test_support::Temp_Dir d("ambervane_load");
  const fs::path p = d.path / "p";
  std::string nodes = "<scene formatVersion=\"13\">";
  for (size_t i = 0; i < ambervane::kMaxSceneNodes; ++i) nodes += "<node/>";
  writeAll(p / "scenes/big.scene.xml", nodes + "</scene>");
  std::string body;
  for (int i = 0; i < 40; ++i) body += "\t<scene name=\"S" + std::to_string(i) + "\" path=\"scenes/big.scene.xml\"/>\n";
  makeProject(p, body);
  int status = test_support::run_in_child([&] {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t{1} << 31;
    if (setrlimit(RLIMIT_AS, &limit) != 0) return 3;
    ProjectLoadResult r = Project_Load(p.string());
    bool ok = r.error.ends_with("hold more than 250000 nodes together, the limit for one project");
    if (!ok) std::fprintf(stderr, "error: %s\n", r.error.c_str());
    return ok ? 0 : 1;
  });
  EXPECT_EQ(status, 0) << "the load went on (see above) or ran out of memory";
}

// Open and save change nothing: every byte and every modification time.
// Each resource loader's warning names the file and what it should have been.
TEST(ProjectLoad, BrokenResourcesWarnInTheirOwnWords) {
  struct Case {
    const char* what;
    const char* kind;
    const char* path;
    const char* warning;
  } cases[] = {
      {"animation set", "Animation", "anim/broken.anim.xml",
       "anim/broken.anim.xml isn't an animation file (Invalid_XML)"},
      {"physics material", "PhysicsMaterial", "materials/broken.material.xml",
       "materials/broken.material.xml isn't a physics material file (Invalid_XML)"},
  };
  for (const Case& c : cases) {
    test_support::Temp_Dir d("ambervane_load");
    makeProject(d.path, "\t<scene name=\"Intro\" path=\"levels/first.scene.xml\"/>\n\t<asset path=\"" +
                            std::string(c.path) + "\" kind=\"" + c.kind + "\"/>\n");
    makeScene(d.path / "levels/first.scene.xml");
    writeAll(d.path / c.path, "not xml <<");
    ProjectLoadResult r = Project_Load(d.str());
    ASSERT_EQ(r.error, "") << c.what;
    ASSERT_EQ(r.warnings.size(), 1u) << c.what;
    EXPECT_EQ(r.warnings[0], c.warning) << c.what;
  }
}

// One file listed twice, in one spelling or two, is one record: otherwise
// the save would write the untouched copy last, over the user's edit.
TEST(ProjectLoad, AnAssetListedTwiceIsOneRecord) {
  struct Case {
    const char* what;
    const char* second;
    const char* warning;
  } cases[] = {
      {"the same spelling", "materials/m.material.xml",
       "project.xml lists materials/m.material.xml twice; the second entry is dropped"},
      {"another spelling", "materials/./sub/../m.material.xml",
       "project.xml lists materials/m.material.xml twice (also as materials/./sub/../m.material.xml); the second "
       "entry is dropped"},
  };
  for (const Case& c : cases) {
    test_support::Temp_Dir d("ambervane_load");
    makeProject(d.path,
                "\t<scene name=\"Intro\" path=\"scenes/Intro.scene.xml\"/>\n"
                "\t<asset path=\"materials/m.material.xml\" kind=\"PhysicsMaterial\"/>\n"
                "\t<asset path=\"" +
                    std::string(c.second) + "\" kind=\"PhysicsMaterial\"/>\n");
    makeScene(d.path / "scenes/Intro.scene.xml");
    writeAll(d.path / "materials/m.material.xml", "<material formatVersion=\"13\" friction=\"0.2\"/>");
    ProjectLoadResult r = Project_Load(d.str());
    ASSERT_EQ(r.error, "") << c.what;
    EXPECT_EQ(r.warnings, std::vector<std::string>{c.warning}) << c.what;
    ASSERT_EQ(r.project.assets.size(), 1u) << c.what;
    ASSERT_EQ(r.project.materials.size(), 1u) << c.what;
    r.project.materials[0].material.friction = 0.9f;
    ASSERT_EQ(Project_Save(r.project), "") << c.what;
    EXPECT_NE(readAll(d.path / "materials/m.material.xml").find("friction=\"0.9\""), std::string::npos) << c.what;
  }
}

TEST(ProjectSave, OpenThenSaveLeavesTheFolderUntouched) {
  test_support::Temp_Dir d("ambervane_rt");
  fs::copy(FIXTURE, d.path / "p", fs::copy_options::recursive);
  const fs::path p = d.path / "p";
  auto before = snapshot(p);
  std::map<std::string, fs::file_time_type> times;
  for (auto& [rel, bytes] : before) times[rel] = fs::last_write_time(p / rel);
  ProjectLoadResult r = Project_Load(p.string());
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.warnings.empty());
  for (int64_t version : {int64_t{-1}, int64_t{0}}) {
    EXPECT_EQ(Project_Save(r.project, {.editVersion = version}), "") << version;
    EXPECT_EQ(snapshot(p), before) << version;
    for (auto& [rel, t] : times) EXPECT_EQ(fs::last_write_time(p / rel), t) << rel << " was rewritten";
  }
}

// A record whose file failed to load is never written back: the user's bytes
// stay, and the save says so.
TEST(ProjectSave, WhatFailedToLoadIsNeverWrittenBack) {
  test_support::Temp_Dir d("ambervane_nl");
  const fs::path p = d.path / "p";
  makeProject(p,
              "\t<asset path=\"data/stats.data.json\" kind=\"Data\"/>\n"
              "\t<asset path=\"anim/a.anim.xml\" kind=\"Animation\"/>\n"
              "\t<asset path=\"c/X.component.xml\" kind=\"Component\"/>\n");
  const std::string conflicted = "<<<<<<< HEAD\n{\"type\": \"Stats\"}\n=======\n>>>>>>> theirs\n";
  writeAll(p / "data/stats.data.json", conflicted);
  writeAll(p / "anim/a.anim.xml", "<?xml version=\"1.0\"?>\n<animations formatVersion=\"99\"/>\n");
  writeAll(p / "c/X.component.xml", "<component formatVersion=\"14\"/>");
  auto before = snapshot(p);
  ProjectLoadResult r = Project_Load(p.string());
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.warnings.size(), 3u);
  std::vector<std::string> notes;
  EXPECT_EQ(Project_Save(r.project, {.notes = &notes}), "");
  auto after = snapshot(p);
  for (const char* f : {"data/stats.data.json", "anim/a.anim.xml", "c/X.component.xml"})
    EXPECT_EQ(after[f], before[f]) << f << " was overwritten";
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].rfind("c/X.component.xml was not saved: ", 0), 0u) << notes[0];
  EXPECT_EQ(notes[1].rfind("data/stats.data.json was not saved: ", 0), 0u) << notes[1];
}

TEST(ProjectLoad, SceneNamesFromTheFileAreChecked) {
  test_support::Temp_Dir d("ambervane_names");
  const fs::path p = d.path / "p";
  makeProject(p,
              "\t<scene name=\"Level\" path=\"scenes/a.scene.xml\"/>\n"
              "\t<scene name=\"level\" path=\"scenes/b.scene.xml\"/>\n"
              "\t<scene name=\"../../escape\" path=\"scenes/c.scene.xml\"/>\n");
  for (const char* f : {"a", "b", "c"}) makeScene(p / "scenes" / (std::string(f) + ".scene.xml"));
  ProjectLoadResult r = Project_Load(p.string());
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.project.scenes.size(), 3u);
  EXPECT_EQ(r.project.scenes[0].name, "Level");
  EXPECT_NE(r.project.scenes[1].name, "level") << "a duplicate ignoring case is renamed";
  EXPECT_EQ(r.project.scenes[2].name.find('/'), std::string::npos);
  EXPECT_EQ(r.warnings.size(), 2u);
  ASSERT_EQ(Project_Save(r.project), "");
  for (auto& e : fs::recursive_directory_iterator(d.path))
    EXPECT_EQ(fs::relative(e.path(), p).string().rfind("..", 0), std::string::npos) << "written outside: " << e.path();
  // The renamed scenes' old files were in scenes/ and listed: replaced.
  EXPECT_FALSE(fs::exists(p / "scenes/b.scene.xml"));
  ProjectLoadResult again = Project_Load(p.string());
  EXPECT_EQ(again.error, "");
  EXPECT_TRUE(again.warnings.empty()) << again.warnings.front();
}

// The start and loading scenes name a scene by its exact name, the first of
// that name: a later scene renamed on open takes them along only when no
// earlier scene has that exact name.
TEST(ProjectLoad, TheStartSceneFollowsOnlyTheSceneItNamed) {
  struct Row {
    const char* what;
    const char* first;
    const char* second;
    const char* start;
    const char* startAfter;
  } rows[] = {
      {"two of one name: the first keeps it and the start", "Main", "Main", "Main", "Main"},
      {"names differing in case: the start named the second", "main", "Main", "Main", "Main2"},
      {"a name that can't be a file name", "Menu", "a/b", "a/b", "a_b"},
  };
  for (const Row& row : rows) {
    test_support::Temp_Dir d("ambervane_start");
    const fs::path p = d.path / "p";
    writeAll(p / "project.xml", std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project formatVersion=\"13\" "
                                            "name=\"T\" startScene=\"") +
                                    row.start + "\" loadingScene=\"" + row.start + "\">\n\t<scene name=\"" + row.first +
                                    "\" path=\"scenes/a.scene.xml\"/>\n\t<scene name=\"" + row.second +
                                    "\" path=\"scenes/b.scene.xml\"/>\n</project>\n");
    makeScene(p / "scenes/a.scene.xml");
    makeScene(p / "scenes/b.scene.xml");
    ProjectLoadResult r = Project_Load(p.string());
    ASSERT_EQ(r.error, "") << row.what;
    ASSERT_EQ(r.warnings.size(), 1u) << row.what;
    EXPECT_EQ(r.project.startScene, row.startAfter) << row.what;
    EXPECT_EQ(r.project.loadingScene, row.startAfter) << row.what;
  }
}

// The same check reads names as Unicode text: a name equal to another under
// case folding and one ending in a no-break space are each renamed, so no two
// scenes save to one file even where the file system ignores case. (A name
// that is not UTF-8 never gets this far: the XML reader refuses the file.)
TEST(ProjectLoad, SceneNamesFromTheFileAreCheckedAsUnicodeText) {
  test_support::Temp_Dir d("ambervane_unames");
  const fs::path p = d.path / "p";
  makeProject(p,
              "\t<scene name=\"\xC3\x84rger\" path=\"scenes/a.scene.xml\"/>\n"
              "\t<scene name=\"\xC3\xA4RGER\" path=\"scenes/b.scene.xml\"/>\n"
              "\t<scene name=\"Menu\xC2\xA0\" path=\"scenes/c.scene.xml\"/>\n");
  for (const char* f : {"a", "b", "c"}) makeScene(p / "scenes" / (std::string(f) + ".scene.xml"));
  ProjectLoadResult r = Project_Load(p.string());
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.project.scenes.size(), 3u);
  EXPECT_EQ(r.project.scenes[0].name, "\xC3\x84rger");
  EXPECT_EQ(r.project.scenes[1].name, "\xC3\xA4RGER2");
  EXPECT_EQ(r.project.scenes[2].name, "Menu");
  ASSERT_EQ(r.warnings.size(), 2u);
  EXPECT_NE(r.warnings[0].find("there's already a scene named \xC3\x84rger"), std::string::npos) << r.warnings[0];
  EXPECT_NE(r.warnings[1].find("the name can't start or end with spaces"), std::string::npos) << r.warnings[1];
  ASSERT_EQ(Project_Save(r.project), "");
  ProjectLoadResult again = Project_Load(p.string());
  EXPECT_EQ(again.error, "");
  EXPECT_TRUE(again.warnings.empty()) << again.warnings.front();
  EXPECT_EQ(again.project.scenes.size(), 3u);
  EXPECT_TRUE(fs::exists(p / "scenes/\xC3\xA4RGER2.scene.xml"));
}

// A scene's name becomes its file's name: a line break, a tab or another
// control character in it is replaced on open like the other refused
// characters, with a warning, and the scene's nodes reach its new file.
TEST(ProjectLoad, ControlCharactersInSceneNamesAreReplacedOnOpen) {
  struct Row {
    const char* what;
    const char* name;  // as written in project.xml
    const char* becomes;
  } rows[] = {
      {"a line break", "a&#10;b", "a_b"},
      {"a tab", "a&#9;b", "a_b"},
      {"a carriage return", "a&#13;b", "a_b"},
      {"delete",
       "a\x7F"
       "b",
       "a_b"},
      {"a C1 next-line character",
       "a\xC2\x85"
       "b",
       "a_b"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    test_support::Temp_Dir d("ambervane_ctrl");
    const fs::path p = d.path / "p";
    makeProject(p, std::string("\t<scene name=\"Main\" path=\"scenes/Main.scene.xml\"/>\n\t<scene name=\"") + r.name +
                       "\" path=\"scenes/nl.scene.xml\"/>\n");
    makeScene(p / "scenes/Main.scene.xml");
    writeAll(p / "scenes/nl.scene.xml",
             "<scene formatVersion=\"13\" name=\"x\"><node kind=\"Sprite\" name=\"precious\"/></scene>\n");
    ProjectLoadResult l = Project_Load(p.string());
    ASSERT_EQ(l.error, "");
    ASSERT_EQ(l.project.scenes.size(), 2u);
    EXPECT_EQ(l.project.scenes[1].name, r.becomes);
    ASSERT_EQ(l.warnings.size(), 1u);
    EXPECT_NE(l.warnings[0].find("can't contain control characters"), std::string::npos) << l.warnings[0];
    ASSERT_EQ(Project_Save(l.project), "");
    const std::string saved = readAll(p / "scenes" / (std::string(r.becomes) + ".scene.xml"));
    EXPECT_NE(saved.find("precious"), std::string::npos) << "the nodes moved to the scene's new file";
    ProjectLoadResult again = Project_Load(p.string());
    EXPECT_EQ(again.error, "");
    EXPECT_TRUE(again.warnings.empty());
  }
}

// A scene whose file can't be written stops the save before project.xml:
// the project keeps naming the scene's old file, which stays with its nodes,
// and the save reports the failure instead of "Saved".
TEST(ProjectSave, ASceneThatCantBeWrittenKeepsItsOldFileAndEntry) {
  test_support::Temp_Dir d("ambervane_unwritten");
  const fs::path p = d.path / "p";
  makeProject(p,
              "\t<scene name=\"Main\" path=\"scenes/Main.scene.xml\"/>\n"
              "\t<scene name=\"Other\" path=\"scenes/old.scene.xml\"/>\n");
  makeScene(p / "scenes/Main.scene.xml");
  writeAll(p / "scenes/old.scene.xml",
           "<scene formatVersion=\"13\" name=\"x\"><node kind=\"Sprite\" name=\"precious\"/></scene>\n");
  ProjectLoadResult l = Project_Load(p.string());
  ASSERT_EQ(l.error, "");
  const std::string projectBefore = readAll(p / "project.xml");
  const std::string sceneBefore = readAll(p / "scenes/old.scene.xml");
  // A name that escapes the folder, as a damaged record or a bug might leave.
  l.project.scenes[1].name = "../../evil";
  std::string problem = Project_Save(l.project);
  EXPECT_EQ(problem,
            "Couldn't save the scene ../../evil: its file scenes/../../evil.scene.xml would be outside the project "
            "folder");
  EXPECT_EQ(readAll(p / "project.xml"), projectBefore) << "project.xml still names the old file";
  EXPECT_EQ(readAll(p / "scenes/old.scene.xml"), sceneBefore) << "the old file keeps the scene's nodes";
  EXPECT_FALSE(fs::exists(d.path / "evil.scene.xml"));
  EXPECT_FALSE(fs::exists(d.path.parent_path() / "evil.scene.xml"));
  ProjectLoadResult again = Project_Load(p.string());
  EXPECT_EQ(again.error, "");
}

// What the save writes the open reads back: a chain of nodes as deep as a
// scene file holds goes both ways, one level more is refused by the save
// with nothing written, and a file nested past the readers' bound says so
// when the project is opened.
TEST(ProjectSave, NodesNestedDeeperThanASceneFileHoldsAreNotWritten) {
  test_support::Temp_Dir d("ambervane_deep_nodes");
  const fs::path p = d.path / "p";
  makeProject(p, "\t<scene name=\"Main\" path=\"scenes/Main.scene.xml\"/>\n");
  makeScene(p / "scenes/Main.scene.xml");
  ProjectLoadResult l = Project_Load(p.string());
  ASSERT_EQ(l.error, "");
  SceneDef& scene = l.project.scenes[0];
  for (int64_t level = 2; level <= ambervane::kSceneMaxNodeDepth; ++level)
    Scene_InsertNode(scene, "D" + std::to_string(level), ambervane::SceneNodeKind::Node2D, level - 2);
  ASSERT_EQ(Scene_DeepestLevel(scene), ambervane::kSceneMaxNodeDepth);
  ASSERT_EQ(Project_Save(l.project), "");
  ProjectLoadResult back = Project_Load(p.string());
  ASSERT_EQ(back.error, "");
  EXPECT_EQ(Scene_DeepestLevel(back.project.scenes[0]), ambervane::kSceneMaxNodeDepth);

  const std::map<std::string, std::string> before = snapshot(p);
  Scene_InsertNode(scene, "Over", ambervane::SceneNodeKind::Node2D, int64_t(scene.nodes.size()) - 1);
  EXPECT_EQ(Project_Save(l.project),
            "Couldn't save scenes/Main.scene.xml: it holds nodes nested 4097 deep, more than the "
            "4096 a scene file holds");
  EXPECT_EQ(snapshot(p), before) << "nothing is written";

  std::string deep = "<scene formatVersion=\"13\" name=\"S\">";
  for (int i = 0; i < ambervane::kXmlMaxDepth; ++i) deep += "<node>";
  for (int i = 0; i < ambervane::kXmlMaxDepth; ++i) deep += "</node>";
  writeAll(p / "scenes/Main.scene.xml", deep + "</scene>\n");
  ProjectLoadResult refused = Project_Load(p.string());
  EXPECT_NE(
      refused.error.find("Couldn't load scene " + (p / "scenes/Main.scene.xml").string() + ": Invalid_XML at byte "),
      std::string::npos)
      << refused.error;
  EXPECT_NE(refused.error.find(": elements nested too deeply"), std::string::npos) << refused.error;
}

// The same for the number of nodes: a scene grown past what a scene file
// holds (a paste of a big level) is not saved, its old file and project.xml
// stay, the edits stay in memory, and the project still opens. Cut back to
// the bound, it saves and opens again.
TEST(ProjectSave, ScenesWithMoreNodesThanASceneFileHoldsAreNotWritten) {
  test_support::Temp_Dir d("ambervane_many_nodes");
  const fs::path p = d.path / "p";
  makeProject(p,
              "\t<scene name=\"Main\" path=\"scenes/Main.scene.xml\"/>\n"
              "\t<scene name=\"Crowd\" path=\"scenes/Crowd.scene.xml\"/>\n");
  makeScene(p / "scenes/Main.scene.xml");
  makeScene(p / "scenes/Crowd.scene.xml");
  ProjectLoadResult l = Project_Load(p.string());
  ASSERT_EQ(l.error, "");
  SceneDef& crowd = l.project.scenes[1];
  std::vector<NodeDef> nodes;
  for (size_t i = 0; i <= ambervane::kMaxSceneNodes; ++i)
    nodes.push_back(NodeDef_Make("N" + std::to_string(i), ambervane::SceneNodeKind::Sprite, -1));
  crowd.nodes = std::move(nodes);
  Scene_InsertNode(l.project.scenes[0], "Edited", ambervane::SceneNodeKind::Node2D, -1);

  const std::map<std::string, std::string> before = snapshot(p);
  EXPECT_EQ(Project_Save(l.project),
            "Couldn't save scenes/Crowd.scene.xml: it holds 100001 nodes, more than the 100000 a scene file holds");
  EXPECT_EQ(snapshot(p), before) << "nothing is written, not even the other scene";
  EXPECT_EQ(crowd.nodes.size(), ambervane::kMaxSceneNodes + 1) << "the edits stay";
  EXPECT_EQ(Project_Load(p.string()).error, "") << "the project still opens";

  Scene_RemoveNode(crowd, 0);
  ASSERT_EQ(Project_Save(l.project), "");
  ProjectLoadResult back = Project_Load(p.string());
  ASSERT_EQ(back.error, "");
  EXPECT_EQ(back.project.scenes[1].nodes.size(), ambervane::kMaxSceneNodes);
  EXPECT_EQ(back.project.scenes[0].nodes.size(), 2u);
}

// Names a project file repeats are renamed as the scene list's own rules
// would rename them one scene at a time: the first free name, numbered
// from 2, that no earlier scene has (ignoring case) and whose file is free.
// A file on disk the project doesn't list holds its name back until an
// entry lists it, under any spelling of its path; the start scene follows
// the first rename.
TEST(ProjectLoad, RepeatedNamesTakeTheFirstFreeNameAsTheSceneListGivesIt) {
  test_support::Temp_Dir d("ambervane_repeats");
  const fs::path p = d.path / "p";
  struct Entry {
    std::string name, path;
  };
  std::vector<Entry> entries = {
      {"A", "scenes/A.scene.xml"},    {"a", "scenes/A.scene.xml"},   {"A", "scenes/A.scene.xml"},
      {"B", "scenes/B.scene.xml"},    {"B", "scenes/B.scene.xml"},   {"B", "scenes/./B2.scene.xml"},
      {"B", "scenes/B.scene.xml"},    {"A2", "scenes/A.scene.xml"},  {"Lvl9", "scenes/A.scene.xml"},
      {"Lvl9", "scenes/A.scene.xml"}, {"x/y", "scenes/A.scene.xml"}, {"x/y", "scenes/A.scene.xml"},
      {"Été", "scenes/A.scene.xml"},  {"éTÉ", "scenes/A.scene.xml"},
  };
  for (int i = 0; i < 300; ++i) entries.push_back({"Many", "scenes/A.scene.xml"});
  std::string body;
  for (const Entry& e : entries) body += "\t<scene name=\"" + e.name + "\" path=\"" + e.path + "\"/>\n";
  writeAll(p / "project.xml",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project formatVersion=\"13\" name=\"T\" startScene=\"B\">\n" +
               body + "</project>\n");
  makeScene(p / "scenes/A.scene.xml");
  makeScene(p / "scenes/B.scene.xml");
  // Files the project doesn't list: B2's until an entry names it, A3's for good.
  makeScene(p / "scenes/B2.scene.xml");
  makeScene(p / "scenes/A3.scene.xml");
  ProjectLoadResult r = Project_Load(p.string());
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.project.scenes.size(), entries.size());
  // The same names, one scene after another, through the scene list.
  Project ref;
  ref.folder = r.project.folder;
  std::string start = "B";
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string name = entries[i].name;
    if (!SceneNameProblem(ref, name, -1).empty()) {
      const std::string renamed = Project_UniqueSceneName(ref, name);
      if (start == name &&
          std::none_of(ref.scenes.begin(), ref.scenes.end(), [&](const SceneDef& s) { return s.name == name; }))
        start = renamed;
      name = renamed;
    }
    EXPECT_EQ(r.project.scenes[i].name, name) << i;
    SceneDef s;
    s.name = name;
    ref.scenes.push_back(std::move(s));
    ref.sceneFiles.push_back(entries[i].path);
  }
  EXPECT_EQ(r.project.startScene, start);
  const std::vector<std::string> first = {"A",  "a2",   "A4",   "B",   "B3",   "B4",  "B2",
                                          "A5", "Lvl9", "Lvl2", "x_y", "x_y2", "Été", "éTÉ2"};
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(r.project.scenes[i].name, first[i]) << i;
  EXPECT_EQ(r.project.scenes.back().name, "Many300");
  EXPECT_NE(r.warnings[0].find("Scene \"a\" was renamed to \"a2\": there's already a scene named A"), std::string::npos)
      << r.warnings[0];
}

// Scenes are read on several threads once a project has many: the result is
// what one pass in file order gives (order, renames, warnings, and the first
// unreadable scene in file order as the error).
TEST(ProjectLoad, ManyScenesLoadInFileOrder) {
  test_support::Temp_Dir d("ambervane_many");
  const fs::path p = d.path / "p";
  std::string body;
  for (int i = 0; i < 64; ++i) {
    // Scenes 10 and 50 take the name of scene 3 in other letters.
    std::string name = (i == 10 || i == 50) ? "s3" : "S" + std::to_string(i);
    body += "\t<scene name=\"" + name + "\" path=\"scenes/f" + std::to_string(i) + ".scene.xml\"/>\n";
    makeScene(p / "scenes" / ("f" + std::to_string(i) + ".scene.xml"));
  }
  makeProject(p, body);
  ProjectLoadResult r = Project_Load(p.string());
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.project.scenes.size(), 64u);
  for (int i = 0; i < 64; ++i)
    EXPECT_EQ(r.project.sceneFiles[size_t(i)], "scenes/f" + std::to_string(i) + ".scene.xml") << i;
  // The first free name when the scene's turn comes: scenes later in the
  // file are not in the list yet.
  EXPECT_EQ(r.project.scenes[10].name, "s10");
  EXPECT_EQ(r.project.scenes[50].name, "s50");
  EXPECT_EQ(r.project.scenes[11].name, "S11");
  ASSERT_EQ(r.warnings.size(), 2u);
  EXPECT_NE(r.warnings[0].find("\"s3\" was renamed to \"s10\""), std::string::npos) << r.warnings[0];
  EXPECT_NE(r.warnings[1].find("\"s3\" was renamed to \"s50\""), std::string::npos) << r.warnings[1];
  for (const SceneDef& s : r.project.scenes) EXPECT_FALSE(Scene_IsDirty(r.project, &s - r.project.scenes.data(), 0));
  fs::remove(p / "scenes/f40.scene.xml");
  fs::remove(p / "scenes/f20.scene.xml");
  r = Project_Load(p.string());
  EXPECT_EQ(r.error, "Couldn't load scene " + (p / "scenes/f20.scene.xml").string() + ": File_Not_Found");
  EXPECT_TRUE(r.project.scenes.empty());
}

// A project file that names a scene longer than its file name can be
// (written by hand or by another program) opens with the name cut to fit,
// and a warning; the project then saves, the scene under the cut name.
TEST(ProjectLoad, SceneNameTooLongForItsFileIsCut) {
  test_support::Temp_Dir d("ambervane_long_scene");
  const fs::path p = d.path / "p";
  const std::string tooLong(300, 'Q');
  const std::string cut(kSceneNameMaxBytes, 'Q');
  makeScene(p / "scenes" / "long.scene.xml");
  makeProject(p, "\t<scene name=\"" + tooLong + "\" path=\"scenes/long.scene.xml\"/>\n");
  ProjectLoadResult r = Project_Load(p.string());
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.project.scenes.size(), 1u);
  EXPECT_EQ(r.project.scenes[0].name, cut);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_NE(r.warnings[0].find("the name is too long for a file name"), std::string::npos) << r.warnings[0];
  EXPECT_EQ(Project_Save(r.project), "");
  EXPECT_TRUE(fs::exists(p / "scenes" / (cut + ".scene.xml")));
  ProjectLoadResult back = Project_Load(p.string());
  ASSERT_EQ(back.error, "");
  EXPECT_TRUE(back.warnings.empty());
  ASSERT_EQ(back.project.scenes.size(), 1u);
  EXPECT_EQ(back.project.scenes[0].name, cut);
}

// Stale-file deletion removes only listed scenes/*.scene.xml files.
TEST(ProjectSave, StaleDeletionTouchesOnlySceneFiles) {
  test_support::Temp_Dir d("ambervane_stale");
  const fs::path p = d.path / "p";
  makeProject(p, "\t<scene name=\"Keep\" path=\"scenes/Keep.scene.xml\"/>\n");
  makeScene(p / "scenes/Keep.scene.xml");
  writeAll(p / "notes.txt", "mine");
  writeAll(d.path / "outside.scene.xml", "mine");
  writeAll(p / "scenes/sub/deep.scene.xml", "mine");
  writeAll(p / "scenes/Old.scene.xml", "old");
  writeAll(p / "scenes/Unlisted.scene.xml", "mine");
  ProjectLoadResult r = Project_Load(p.string());
  ASSERT_EQ(r.error, "");
  r.project.sceneFiles = {"scenes/Keep.scene.xml", "notes.txt",   "../outside.scene.xml", "scenes/sub/deep.scene.xml",
                          "scenes/Old.scene.xml",  "project.xml", "/etc/passwd"};
  ASSERT_EQ(Project_Save(r.project), "");
  EXPECT_FALSE(fs::exists(p / "scenes/Old.scene.xml"));
  for (fs::path kept : {p / "notes.txt", d.path / "outside.scene.xml", p / "scenes/sub/deep.scene.xml",
                        p / "scenes/Unlisted.scene.xml", p / "project.xml", p / "scenes/Keep.scene.xml"})
    EXPECT_TRUE(fs::exists(kept)) << kept;
  EXPECT_EQ(r.project.sceneFiles, std::vector<std::string>{"scenes/Keep.scene.xml"});
}

// Paths from project data that leave the folder are read, never written.
TEST(ProjectSave, OutsidePathsAreReadOnly) {
  test_support::Temp_Dir d("ambervane_out");
  const fs::path p = d.path / "p";
  writeAll(d.path / "shared.data.json", "{\"type\": \"Stats\", \"values\": {\"hp\": \"3\"}}");
  fs::create_directories(p);
  fs::create_symlink(d.path, p / "link");
  makeProject(p,
              "\t<asset path=\"../shared.data.json\" kind=\"Data\"/>\n"
              "\t<asset path=\"link/shared.data.json\" kind=\"Data\"/>\n");
  const std::string before = readAll(d.path / "shared.data.json");
  ProjectLoadResult r = Project_Load(p.string());
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.project.data.size(), 2u);
  EXPECT_EQ(r.project.data[0].type, "Stats");
  for (DataDef& dd : r.project.data) dd.values.push_back({"extra", "1"});
  std::vector<std::string> notes;
  ASSERT_EQ(Project_Save(r.project, {.notes = &notes}), "");
  EXPECT_EQ(readAll(d.path / "shared.data.json"), before);
  EXPECT_EQ(notes.size(), 2u);
}

// A failure part-way through a save leaves a project that opens: scenes go
// first, project.xml only after everything it names exists.
TEST(ProjectSave, FullDiskPartWayLeavesAProjectThatOpens) {
  test_support::Temp_Dir d("ambervane_full");
  fs::copy(FIXTURE, d.path / "p", fs::copy_options::recursive);
  const fs::path p = d.path / "p";
  ProjectLoadResult r = Project_Load(p.string());
  ASSERT_EQ(r.error, "");
  const std::string oldProject = readAll(p / "project.xml");
  // Rename a scene, then fail the writes after the first `allowed`.
  r.project.scenes[0].name = "Renamed";
  static int writes;
  struct Case {
    const char* what;
    int allowed;
  };
  for (Case c : {Case{"nothing written", 0}, Case{"the renamed scene written, project.xml not", 1}}) {
    writes = c.allowed;
    ambervane::AtomicFile_SetFaultHook([](const std::string&, void*) { return writes-- > 0 ? 0 : ENOSPC; }, nullptr);
    std::string problem = Project_Save(r.project);
    ambervane::AtomicFile_SetFaultHook(nullptr, nullptr);
    EXPECT_NE(problem.find("No space left on device"), std::string::npos) << c.what << ": " << problem;
    EXPECT_EQ(readAll(p / "project.xml"), oldProject) << c.what;
    ProjectLoadResult again = Project_Load(p.string());
    EXPECT_EQ(again.error, "") << c.what;
    if (test_support::have_oracle(test_support::on_path("xmllint"), "xmllint")) {
      std::vector<std::string> argv = {"xmllint", "--noout", (p / "project.xml").string()};
      for (auto& e : fs::directory_iterator(p / "scenes")) argv.push_back(e.path().string());
      EXPECT_EQ(test_support::run_program(argv), 0) << c.what;
    }
    for (auto& e : fs::directory_iterator(p / "scenes"))
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << c.what << ": temp left";
  }
  ASSERT_EQ(Project_Save(r.project), "");
  ProjectLoadResult done = Project_Load(p.string());
  ASSERT_EQ(done.error, "");
  EXPECT_EQ(done.project.scenes[0].name, "Renamed");
}

TEST(ProjectSave, UnchangedProjectIsNotWrittenWithAKnownEditVersion) {
  test_support::Temp_Dir d("ambervane_clean");
  fs::copy(FIXTURE, d.path / "p", fs::copy_options::recursive);
  ProjectLoadResult r = Project_Load((d.path / "p").string());
  ASSERT_EQ(r.error, "");
  static int writes = 0;
  writes = 0;
  ambervane::AtomicFile_SetFaultHook([](const std::string&, void*) { return ++writes, 0; }, nullptr);
  EXPECT_EQ(Project_Save(r.project, {.editVersion = 0}), "");
  r.project.scenes[1].nodes[0].rotation = 45;
  EXPECT_EQ(Project_Save(r.project, {.editVersion = 1}), "");
  ambervane::AtomicFile_SetFaultHook(nullptr, nullptr);
  EXPECT_EQ(writes, 1) << "only the edited scene";
}

// Inside a git repository, opening and saving leaves nothing for git to report.
TEST(ProjectSave, GitSeesNoChangeAfterOpenAndSave) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("git"), "git");
  test_support::Temp_Dir d("ambervane_git");
  const fs::path p = d.path / "p";
  fs::copy(FIXTURE, p, fs::copy_options::recursive);
  auto git = [&](std::vector<std::string> args, std::string* out = nullptr) {
    std::vector<std::string> argv = {"git", "-C", p.string(), "-c", "user.name=t", "-c", "user.email=t@t"};
    argv.insert(argv.end(), args.begin(), args.end());
    return test_support::run_program(argv, out);
  };
  ASSERT_EQ(git({"init", "-q"}), 0);
  ASSERT_EQ(git({"add", "-A"}), 0);
  ASSERT_EQ(git({"commit", "-q", "-m", "start"}), 0);
  ProjectLoadResult r = Project_Load(p.string());
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(Project_Save(r.project), "");
  std::string status;
  EXPECT_EQ(git({"status", "--porcelain"}, &status), 0);
  EXPECT_EQ(status, "");
}

// Viewport guides: a section names a scene or a component's path; unusable
// entries are skipped; an unchanged file is not rewritten.
TEST(ProjectSave, GuidesRoundTrip) {
  test_support::Temp_Dir d("ambervane_guides");
  const fs::path p = d.path / "p";
  fs::copy(FIXTURE, p, fs::copy_options::recursive);
  const std::string ini =
      "; guides\n[Title]\nx = 12.5\ny = -3\nz = 1\nx = oops\n[components/Enemy.component.xml]\ny = 7\n[Nowhere]\nx = "
      "1\n";
  writeAll(p / ".editor/guides.ini", ini);
  ProjectLoadResult r = Project_Load(p.string());
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.warnings.empty());
  const SceneDef& title = r.project.scenes[1];
  ASSERT_EQ(title.name, "Title");
  EXPECT_EQ(title.guides, (std::vector<Guide>{{true, 12.5f}, {false, -3}}));
  EXPECT_EQ(r.project.scenes[2].guides, (std::vector<Guide>{{false, 7}}));
  ASSERT_EQ(Project_Save(r.project), "");
  const std::string written = readAll(p / ".editor/guides.ini");
  EXPECT_EQ(written, "[Title]\nx = 12.5\ny = -3\n[components/Enemy.component.xml]\ny = 7\n");
  auto time = fs::last_write_time(p / ".editor/guides.ini");
  ASSERT_EQ(Project_Save(r.project), "");
  EXPECT_EQ(fs::last_write_time(p / ".editor/guides.ini"), time);
}

namespace {

std::string sceneText(std::string_view scene, std::string_view node) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scene formatVersion=\"13\" name=\"" + std::string(scene) +
         "\">\n\t<node kind=\"Sprite\" name=\"" + std::string(node) + "\"/>\n</scene>\n";
}

// The names of the nodes of scene `name` in a project as it reopens.
std::vector<std::string> nodesOf(const fs::path& p, std::string_view name) {
  ProjectLoadResult r = Project_Load(p.string());
  std::vector<std::string> names;
  for (const SceneDef& s : r.project.scenes)
    if (s.name == name)
      for (const NodeDef& n : s.nodes) names.push_back(n.name);
  return names;
}

}  // namespace

// A scene is saved to the file named after it. A file there that the project
// doesn't own (a backup put there by hand) or a component's file is never
// replaced: the open warns, every save is refused, naming the scene and the
// file, before anything is written, and the scene's own file is kept.
TEST(ProjectSave, ASceneNeverReplacesAFileTheProjectDoesntOwn) {
  struct Case {
    const char* what;
    const char* body;                                        // project.xml's entries
    std::vector<std::pair<const char*, std::string>> files;  // besides project.xml
    const char* problem;
  } cases[] = {
      {"an unlisted backup at the scene's name",
       "\t<scene name=\"Main\" path=\"scenes/Main.scene.xml\"/>\n\t<scene name=\"Boss\" "
       "path=\"scenes/level3.scene.xml\"/>\n",
       {{"scenes/Main.scene.xml", sceneText("Main", "m")},
        {"scenes/level3.scene.xml", sceneText("Boss", "current_boss_work")},
        {"scenes/Boss.scene.xml", sceneText("Boss", "old_backup")}},
       "Couldn't save the scene Boss: there's already a file scenes/Boss.scene.xml that the project doesn't list"},
      {"a component's file at the scene's name",
       "\t<scene name=\"Main\" path=\"scenes/Level.scene.xml\"/>\n\t<asset path=\"scenes/Main.scene.xml\" "
       "kind=\"Component\"/>\n",
       {{"scenes/Level.scene.xml", sceneText("Main", "hero")},
        {"scenes/Main.scene.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<component formatVersion=\"13\" name=\"Enemy\">\n\t<node "
         "kind=\"Sprite\" name=\"enemyroot\"/>\n</component>\n"}},
       "Couldn't save the scene Main: scenes/Main.scene.xml is the file of the component Main.scene"},
  };
  for (const Case& c : cases) {
    test_support::Temp_Dir d("ambervane_taken");
    const fs::path p = d.path / "p";
    makeProject(p, c.body);
    for (const auto& [rel, text] : c.files) writeAll(p / rel, text);
    const auto before = snapshot(p);
    ProjectLoadResult r = Project_Load(p.string());
    ASSERT_EQ(r.error, "") << c.what;
    const std::string taken = std::string(c.problem).substr(std::string(c.problem).find(": ") + 2);
    bool warned = false;
    for (const std::string& w : r.warnings) warned = warned || w.find(taken) != std::string::npos;
    EXPECT_TRUE(warned) << c.what << ": the open says so";
    // The editor's save (every scene clean) and a save that writes them all.
    for (int64_t version : {0, -1}) {
      EXPECT_EQ(Project_Save(r.project, {.editVersion = version}), c.problem) << c.what << ", version " << version;
      EXPECT_EQ(snapshot(p), before) << c.what << ", version " << version << ": nothing written or deleted";
    }
  }
}

// Files renamed by hand so that two scenes trade them: each scene is written
// to its own file, and neither's nodes are lost; a scene's file listed under
// another spelling is its own, not a stranger's.
TEST(ProjectSave, ScenesThatTradeFilesAreEachWritten) {
  struct Case {
    const char* what;
    const char* body;
    std::vector<std::pair<const char*, std::string>> files;
    std::vector<std::pair<const char*, const char*>> nodes;  // scene, its node after a reopen
  } cases[] = {
      {"two scenes in each other's file",
       "\t<scene name=\"A\" path=\"scenes/B.scene.xml\"/>\n\t<scene name=\"B\" path=\"scenes/A.scene.xml\"/>\n",
       {{"scenes/B.scene.xml", sceneText("A", "inA")}, {"scenes/A.scene.xml", sceneText("B", "inB")}},
       {{"A", "inA"}, {"B", "inB"}}},
      {"a file listed under another spelling",
       "\t<scene name=\"A\" path=\"scenes/./A.scene.xml\"/>\n",
       {{"scenes/A.scene.xml", sceneText("A", "inA")}},
       {{"A", "inA"}}},
  };
  for (const Case& c : cases) {
    for (int64_t version : {0, -1}) {
      test_support::Temp_Dir d("ambervane_trade");
      const fs::path p = d.path / "p";
      makeProject(p, c.body);
      for (const auto& [rel, text] : c.files) writeAll(p / rel, text);
      ProjectLoadResult r = Project_Load(p.string());
      ASSERT_EQ(r.error, "") << c.what;
      EXPECT_TRUE(r.warnings.empty()) << c.what << ": " << r.warnings.front();
      ASSERT_EQ(Project_Save(r.project, {.editVersion = version}), "") << c.what << ", version " << version;
      for (const auto& [scene, node] : c.nodes)
        EXPECT_EQ(nodesOf(p, scene), std::vector<std::string>{node}) << c.what << ", version " << version;
    }
  }
}

// A scene whose file is a link out of the folder is read, and saved as the
// open says: a regular file in scenes replaces the link, the file outside is
// left alone, and the other scenes save with it. A scenes folder that is
// itself a link out of the folder is never written.
TEST(ProjectSave, ASceneLinkedOutOfTheFolderIsSavedIntoScenes) {
  test_support::Temp_Dir d("ambervane_linked");
  const fs::path p = d.path / "p";
  makeProject(p,
              "\t<scene name=\"Menu\" path=\"scenes/Menu.scene.xml\"/>\n"
              "\t<scene name=\"Play\" path=\"scenes/Play.scene.xml\"/>\n");
  writeAll(d.path / "outside/Menu.scene.xml", sceneText("Menu", "title"));
  writeAll(p / "scenes/Play.scene.xml", sceneText("Play", "ship"));
  fs::create_symlink("../../outside/Menu.scene.xml", p / "scenes/Menu.scene.xml");
  const std::string outside = readAll(d.path / "outside/Menu.scene.xml");
  ProjectLoadResult r = Project_Load(p.string());
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0], "Scene scenes/Menu.scene.xml is outside the project folder; it is saved into scenes");
  r.project.scenes[1].nodes[0].position.x = 5;
  ASSERT_EQ(Project_Save(r.project, {.editVersion = 1}), "");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(p / "scenes/Menu.scene.xml"))) << "the link is replaced";
  EXPECT_EQ(readAll(d.path / "outside/Menu.scene.xml"), outside);
  EXPECT_EQ(nodesOf(p, "Menu"), std::vector<std::string>{"title"});
  EXPECT_NE(readAll(p / "scenes/Play.scene.xml").find("x=\"5\""), std::string::npos) << "the other scene saved";
  ProjectLoadResult again = Project_Load(p.string());
  EXPECT_TRUE(again.warnings.empty()) << again.warnings.front();

  // The scenes folder itself leads out of the folder.
  const fs::path q = d.path / "q";
  makeProject(q, "\t<scene name=\"Menu\" path=\"scenes/Menu.scene.xml\"/>\n");
  fs::create_symlink("../outside", q / "scenes");
  r = Project_Load(q.string());
  ASSERT_EQ(r.error, "");
  // Opening says what will happen, once for the folder: no promise of a
  // save into scenes that Save then refuses.
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0], "scenes is a link to " + fs::canonical(d.path / "outside").string() +
                               ", outside the project folder: its scenes are read from there, but the editor writes "
                               "nothing through it, so Save, Play and Export are refused. To save them, put a folder "
                               "holding the scenes in the project in place of the link, or save the project "
                               "elsewhere with File > Save As");
  EXPECT_EQ(Project_Save(r.project),
            "Couldn't save the scene Menu: its file scenes/Menu.scene.xml would be outside the project folder");
  EXPECT_EQ(readAll(d.path / "outside/Menu.scene.xml"), outside);
  EXPECT_TRUE(fs::is_symlink(q / "scenes"));
}

// A save that rewrites many files waits for the disk a few times, not twice
// per file: each file is flushed before any is renamed, and each folder is
// flushed once, after the renames.
TEST(ProjectSave, ManyRewrittenFilesFlushEachFolderOnce) {
  test_support::Temp_Dir d("ambervane_many");
  const fs::path p = d.path / "p";
  constexpr int kFiles = 100;  // past the files a batch flushes one by one
  std::string body = "\t<scene name=\"Keep\" path=\"scenes/Keep.scene.xml\"/>\n";
  std::vector<std::string> rels;
  for (int i = 0; i < kFiles; ++i) {
    rels.push_back(std::string(i % 2 ? "data" : "more") + "/d" + std::to_string(i) + ".data.json");
    // Valid, but not the editor's own form; each record is edited below,
    // so the save rewrites every file.
    writeAll(p / rels.back(), "{\"type\": \"Stats\", \"values\": {\"hp\": \"" + std::to_string(i) + "\"}}");
    body += "\t<asset path=\"" + rels.back() + "\" kind=\"Data\"/>\n";
  }
  makeProject(p, body);
  makeScene(p / "scenes/Keep.scene.xml");
  ProjectLoadResult r = Project_Load(p.string());
  ASSERT_EQ(r.error, "");
  for (DataDef& data : r.project.data) data.values[0].value += "0";
  static std::vector<ambervane::AtomicStep> steps;
  steps.clear();
  ambervane::AtomicFile_SetStepHook([](ambervane::AtomicStep s, const std::string&, void*) { steps.push_back(s); },
                                    nullptr);
  const std::string problem = Project_Save(r.project);
  ambervane::AtomicFile_SetStepHook(nullptr, nullptr);
  ASSERT_EQ(problem, "");
  auto count = [](ambervane::AtomicStep s) { return std::count(steps.begin(), steps.end(), s); };
  EXPECT_GE(count(ambervane::AtomicStep::Rename), kFiles);
  EXPECT_LE(count(ambervane::AtomicStep::Sync_Folder), 4)
      << "the two data folders and scenes once each, then project.xml's folder";
  const auto firstRename = std::find(steps.begin(), steps.end(), ambervane::AtomicStep::Rename);
  EXPECT_GE(std::count(steps.begin(), firstRename, ambervane::AtomicStep::Sync_File), kFiles)
      << "every resource is on disk before the first one replaces its file";
  ProjectLoadResult again = Project_Load(p.string());
  ASSERT_EQ(again.error, "");
  ASSERT_EQ(again.project.data.size(), static_cast<size_t>(kFiles));
  for (size_t i = 0; i < rels.size(); ++i) {
    EXPECT_EQ(again.project.data[i].path, rels[i]);
    EXPECT_EQ(again.project.data[i].values, r.project.data[i].values) << rels[i];
    EXPECT_NE(readAll(p / rels[i]).find("formatVersion"), std::string::npos) << rels[i] << ": rewritten";
  }
  for (const char* dir : {"data", "more", "scenes", "."})
    for (auto& e : fs::directory_iterator(p / dir))
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path() << ": temp left";
}

// The scenes of a save are marked saved as their files replace the old ones:
// one whose file fails stays modified, with its old file, and the save says
// which file and why.
TEST(ProjectSave, ASceneWhoseFileFailsStaysModified) {
  test_support::Temp_Dir d("ambervane_marks");
  fs::copy(FIXTURE, d.path / "p", fs::copy_options::recursive);
  const fs::path p = d.path / "p";
  ProjectLoadResult r = Project_Load(p.string());
  ASSERT_EQ(r.error, "");
  Project& pr = r.project;
  ASSERT_GE(pr.scenes.size(), 2u);
  ASSERT_EQ(pr.scenes[1].name, "Title");
  pr.scenes[0].nodes[0].rotation = 10;
  pr.scenes[1].nodes[0].rotation = 20;
  ASSERT_TRUE(Scene_IsDirty(pr, 0, 1));
  ASSERT_TRUE(Scene_IsDirty(pr, 1, 1));
  const std::string oldTitle = readAll(p / "scenes/Title.scene.xml");
  ambervane::AtomicFile_SetFaultHook(
      [](const std::string& target, void*) { return target.ends_with("Title.scene.xml") ? EIO : 0; }, nullptr);
  const std::string problem = Project_Save(pr, {.editVersion = 1});
  ambervane::AtomicFile_SetFaultHook(nullptr, nullptr);
  EXPECT_EQ(problem.rfind("Couldn't write ", 0), 0u) << problem;
  EXPECT_TRUE(problem.ends_with("scenes/Title.scene.xml: " + std::string(std::strerror(EIO)))) << problem;
  EXPECT_FALSE(Scene_IsDirty(pr, 0, 1)) << "its file was replaced";
  EXPECT_FALSE(Scene_IsDirtyByHash(pr.scenes[0]));
  EXPECT_TRUE(Scene_IsDirty(pr, 1, 1)) << "its file was not";
  EXPECT_TRUE(Scene_IsDirtyByHash(pr.scenes[1]));
  EXPECT_EQ(readAll(p / "scenes/Title.scene.xml"), oldTitle);
  ASSERT_EQ(Project_Save(pr, {.editVersion = 2}), "");
  EXPECT_FALSE(Scene_IsDirty(pr, 1, 2));
  ProjectLoadResult again = Project_Load(p.string());
  ASSERT_EQ(again.error, "");
  EXPECT_EQ(again.project.scenes[1].nodes[0].rotation, 20);
}

// Inside a save's batch, a file that already holds its text is left alone
// (the same file, the same time) and counts as placed at once; one that
// differs replaces its file only at the commit, and one that fails there
// keeps its old file, like every file after it.
TEST(ProjectSave, TheBatchLeavesFilesHoldingTheirTextAlone) {
  test_support::Temp_Dir d("ambervane_batch");
  const fs::path same = d.path / "same.txt", differs = d.path / "differs.txt", made = d.path / "sub/made.txt";
  writeAll(same, "text");
  writeAll(differs, "old");
  struct stat before {};
  ASSERT_EQ(::stat(same.c_str(), &before), 0);
  struct Row {
    const char* what;
    const char* failing;  // the file the fault hook fails at the commit, empty for none
    std::vector<std::string> wantPlaced;
    std::string wantProblem;
  } rows[] = {
      {"a failure at the commit", "differs.txt", {"same"}, "Couldn't write differs: No space left on device"},
      {"every file placed", "", {"same", "differs", "made"}, ""},
  };
  static const char* failing;
  for (const Row& row : rows) {
    std::vector<std::string> placed;
    auto note = [&placed](const char* name) {
      return SaveBatchFile{name, [&placed, name] { placed.push_back(name); }};
    };
    SaveBatch batch;
    ASSERT_EQ(File_WriteIfChanged(same.string(), "text", &batch, note("same")), 0) << row.what;
    ASSERT_EQ(File_WriteIfChanged(differs.string(), "new", &batch, note("differs")), 0) << row.what;
    ASSERT_EQ(File_WriteIfChanged(made.string(), "made", &batch, note("made")), 0) << row.what;
    EXPECT_EQ(placed, std::vector<std::string>{"same"}) << row.what;
    EXPECT_EQ(readAll(differs), "old") << row.what << ": replaced only at the commit";
    failing = row.failing;
    ambervane::AtomicFile_SetFaultHook(
        [](const std::string& target, void*) { return *failing && target.ends_with(failing) ? ENOSPC : 0; }, nullptr);
    const std::string problem = SaveBatch_Commit(batch);
    ambervane::AtomicFile_SetFaultHook(nullptr, nullptr);
    EXPECT_EQ(problem, row.wantProblem) << row.what;
    EXPECT_EQ(placed, row.wantPlaced) << row.what;
    EXPECT_EQ(readAll(differs), row.wantProblem.empty() ? "new" : "old") << row.what;
    EXPECT_EQ(fs::exists(made), row.wantProblem.empty()) << row.what;
    struct stat after {};
    ASSERT_EQ(::stat(same.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << row.what;
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << row.what;
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << row.what;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator()), 3) << "no temporary file left";
}
