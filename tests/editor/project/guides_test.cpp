// The guides file's section keys: scene names and component paths that an
// INI reader would cut short or take for a comment are escaped and read
// back to the same scene; plain keys are written as they always were, and
// files written before keys were escaped still load.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/project/guides.h"
#include "project_files.h"
#include "support/files.h"

using namespace ambervane_editor;
using project_files::readAll;
using project_files::writeAll;
namespace fs = std::filesystem;

namespace {

SceneDef sceneNamed(std::string name, std::string component = {}) {
  SceneDef s;
  s.name = std::move(name);
  s.component = std::move(component);
  return s;
}

// The row's scene between two others, so a key read back into the wrong
// scene (or one that injects a section) shows.
Project projectWith(const fs::path& folder, const SceneDef& scene) {
  Project p;
  p.folder = folder.string();
  p.scenes.push_back(sceneNamed("Before"));
  p.scenes.push_back(SceneDef_Clone(scene));
  p.scenes.push_back(sceneNamed("Other"));
  return p;
}

}  // namespace

TEST(Guides, SectionKeysRoundTrip) {
  struct Row {
    const char* what;
    std::string name, component;
    std::string section;  // the section line as written
  };
  const std::vector<Row> rows = {
      {"a plain name is written as it is", "level1", "", "[level1]"},
      {"a component scene is keyed by its path", "door", "components/door.component.xml",
       "[components/door.component.xml]"},
      {"spaces, an opening bracket and non-ASCII stay", "Niveau [un] é", "", "[Niveau [un\\] é]"},
      {"a ] inside is escaped", "a]b", "", "[a\\]b]"},
      {"a ] at the end is escaped", "boss]", "", "[boss\\]]"},
      {"a leading ; is not a comment", ";notes", "", "[\\;notes]"},
      {"a leading # is not a comment", "#1", "", "[\\#1]"},
      {"; and # further in stay", "a;b#c", "", "[a;b#c]"},
      {"a line break cannot start a section of its own", "a]\n[Other", "", "[a\\]\\n[Other]"},
      {"a carriage return is escaped", "a\rb", "", "[a\\rb]"},
      {"a backslash in a path is doubled", "door", "components\\door.xml", "[components\\\\door.xml]"},
      {"a backslash before an escapable letter stays itself", "x", "a\\nb\\]", "[a\\\\nb\\\\\\]]"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    test_support::Temp_Dir d("ambervane_guides_keys");
    SceneDef scene = sceneNamed(r.name, r.component);
    scene.guides = {{true, 128}, {false, -40.5f}};
    Project saved = projectWith(d.path, scene);
    ASSERT_EQ(Guides_Save(saved), "");
    EXPECT_EQ(readAll(d.path / ".editor/guides.ini"), r.section + "\nx = 128\ny = -40.5\n");

    Project loaded = projectWith(d.path, sceneNamed(r.name, r.component));
    Guides_Load(loaded);
    EXPECT_EQ(loaded.scenes[1].guides, scene.guides);
    EXPECT_TRUE(loaded.scenes[0].guides.empty());
    EXPECT_TRUE(loaded.scenes[2].guides.empty());
  }
}

// Files written before keys were escaped had the names raw.
TEST(Guides, FilesWrittenBeforeEscapingLoad) {
  struct Row {
    const char* what;
    std::string file;
    std::string name, component;
    std::vector<Guide> want;
  };
  const std::vector<Row> rows = {
      {"a ] inside, raw", "[a]b]\nx = 1\n", "a]b", "", {{true, 1}}},
      {"a ] at the end, raw", "[boss]]\ny = 2\n", "boss]", "", {{false, 2}}},
      {"a leading ;, raw", "[;notes]\nx = 3\n", ";notes", "", {{true, 3}}},
      {"a leading #, raw", "[#1]\nx = 4\n", "#1", "", {{true, 4}}},
      {"a backslash in a path, raw", "[components\\door.xml]\ny = 5\n", "door", "components\\door.xml", {{false, 5}}},
      {"comments and other scenes' sections around it",
       "; guides\n[Before]\n[level1]\nx = 6\n[Nowhere]\nx = 7\n",
       "level1",
       "",
       {{true, 6}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    test_support::Temp_Dir d("ambervane_guides_old");
    writeAll(d.path / ".editor/guides.ini", r.file);
    Project p = projectWith(d.path, sceneNamed(r.name, r.component));
    Guides_Load(p);
    EXPECT_EQ(p.scenes[1].guides, r.want);
    EXPECT_TRUE(p.scenes[0].guides.empty());
    EXPECT_TRUE(p.scenes[2].guides.empty());
  }
}
