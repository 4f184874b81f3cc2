// Resource files holding values their reader refused: the load names the
// file and each value, a save leaves the file byte for byte as it was until
// the user changes its record, and project.xml, written by every save, is
// at least warned about.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>

#include "editor/project/anim_writer.h"
#include "editor/project/project_load.h"
#include "editor/project/project_save.h"
#include "editor/project/theme_file.h"
#include "engine/ui/ui_theme.h"
#include "project_files.h"

using namespace ambervane_editor;
using project_files::readAll;
using project_files::writeAll;

namespace {

constexpr const char* kScene =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scene formatVersion=\"13\" name=\"Main\">\n"
    "\t<node kind=\"Sprite\" name=\"n\"/>\n</scene>\n";

// A project holding the one resource file; the load's result.
ProjectLoadResult loadWith(const test_support::Temp_Dir& dir, const char* kind, const std::string& path,
                           const std::string& text) {
  writeAll(dir.path / "project.xml",
           fmt::format("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project formatVersion=\"13\" name=\"T\">\n"
                       "\t<scene name=\"Main\" path=\"scenes/Main.scene.xml\"/>\n"
                       "\t<asset path=\"{}\" kind=\"{}\"/>\n</project>\n",
                       path, kind));
  writeAll(dir.path / "scenes/Main.scene.xml", kScene);
  writeAll(dir.path / path, text);
  return Project_Load(dir.str());
}

// What each kind's record gives: the file text its writer makes, the record
// to check, and an edit of it.
struct Kind {
  const char* name;
  std::function<std::string(const Project&)> written;
  std::function<std::string(const Project&)> value;  // the refused value's field, as the record holds it
  std::function<void(Project&)> edit;
};

const Kind kTheme{"Theme", [](const Project& p) { return ThemeDef_ToXML(p.themes.at(0)); },
                  [](const Project& p) {
                    std::string v;
                    ambervane::UITheme_Get(p.themes.at(0).theme, "textColor", &v);
                    std::string size;
                    ambervane::UITheme_Get(p.themes.at(0).theme, "textSize", &size);
                    return v + " " + size;
                  },
                  [](Project& p) { ambervane::UITheme_Set(p.themes.at(0).theme, "buttonColor", "#102030"); }};
const Kind kAnimation{"Animation", [](const Project& p) { return AnimationSetToXML(p.animationSets.at(0)); },
                      [](const Project& p) {
                        const AnimationDef& a = p.animationSets.at(0).animations.at(0);
                        return fmt::format("{} {}", a.fps, a.loop);
                      },
                      [](Project& p) { p.animationSets.at(0).animations.at(0).repeat = 3; }};
const Kind kMaterial{"PhysicsMaterial", [](const Project& p) { return MaterialDef_ToText(p.materials.at(0)); },
                     [](const Project& p) { return fmt::format("{}", p.materials.at(0).material.friction); },
                     [](Project& p) { p.materials.at(0).material.density = 3; }};

}  // namespace

TEST(RefusedValues, AFileIsLeftAloneUntilItsRecordIsChanged) {
  struct Case {
    const char* what;
    const Kind* kind;
    const char* path;
    const char* text;
    const char* warning;
    const char* value;  // the record holds the defaults in their place
  } cases[] = {
      {"a theme", &kTheme, "themes/ui.theme.xml",
       "<theme formatVersion=\"13\" buttonColor=\"#3366ff\" textColor=\"#ffcc0\" panelColor=\"rgb(1,2,3)\" "
       "textSize=\"nan\" futureGlow=\"#ff00ff\"/>\n",
       "themes/ui.theme.xml: textColor \"#ffcc0\" isn't a colour, panelColor \"rgb(1,2,3)\" isn't a colour, "
       "textSize \"nan\" isn't a finite number; the defaults are used, and the file is not saved over until you "
       "change it",
       "#ebf0ff 20"},
      {"an animation set", &kAnimation, "anims/ship.anim.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<animations formatVersion=\"13\" columns=\"4\">\n"
       "\t<animation name=\"fly\" start=\"0\" end=\"3\" fps=\"12,5\" loop=\"yes\" repeat=\"2\"/>\n"
       "\t<animation name=\"boom\" fps=\"24\" durations=\"100;50\"/>\n</animations>\n",
       "anims/ship.anim.xml: animation \"fly\": fps \"12,5\" isn't a number, animation \"fly\": loop \"yes\" isn't "
       "true or false, animation \"boom\": durations \"100;50\" isn't a list of milliseconds apart by spaces; the "
       "defaults are used, and the file is not saved over until you change it",
       "8 false"},
      {"a material", &kMaterial, "materials/ice.material.xml",
       "<material formatVersion=\"13\" friction=\"0,05\" restitution=\"0.1\" density=\"2\"/>\n",
       "materials/ice.material.xml: friction \"0,05\" isn't a number; the default is used, and the file is not saved "
       "over until you change it",
       "0.6"},
      {"an infinite friction", &kMaterial, "materials/ice.material.xml",
       "<material formatVersion=\"13\" friction=\"inf\"/>\n",
       "materials/ice.material.xml: friction \"inf\" isn't a finite number; the default is used, and the file is not "
       "saved over until you change it",
       "0.6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::Temp_Dir dir;
    ProjectLoadResult r = loadWith(dir, c.kind->name, c.path, c.text);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.warnings, std::vector<std::string>{c.warning});
    EXPECT_EQ(c.kind->value(r.project), c.value);
    // A save (it writes the scenes too): the file stays as the user wrote it.
    std::vector<std::string> notes;
    ASSERT_EQ(Project_Save(r.project, {.notes = &notes}), "");
    EXPECT_EQ(readAll(dir.path / c.path), c.text);
    EXPECT_EQ(notes,
              std::vector<std::string>{std::string(c.path) + " was not saved: " + std::string(kRefusedNotSaved)});
    // The user's edit is written (replacing the refused values).
    c.kind->edit(r.project);
    notes.clear();
    ASSERT_EQ(Project_Save(r.project, {.notes = &notes}), "");
    EXPECT_EQ(readAll(dir.path / c.path), c.kind->written(r.project));
    EXPECT_NE(readAll(dir.path / c.path), c.text);
    EXPECT_EQ(notes, std::vector<std::string>{});
  }
}

// After a save wrote an edit over the file, taking the record back to what
// was read (an undo) is written too: the file no longer holds what the
// reader refused, and must not keep the edit the record no longer has.
TEST(RefusedValues, AnEditUndoneAfterItsSaveIsWritten) {
  test_support::Temp_Dir dir;
  const std::string text = "<material formatVersion=\"13\" friction=\"0,05\" density=\"2\"/>\n";
  ProjectLoadResult r = loadWith(dir, "PhysicsMaterial", "materials/ice.material.xml", text);
  ASSERT_EQ(r.error, "");
  const MaterialDef asRead = r.project.materials.at(0);
  r.project.materials[0].material.density = 5;
  ASSERT_EQ(Project_Save(r.project), "");
  r.project.materials[0] = asRead;
  ASSERT_EQ(Project_Save(r.project), "");
  EXPECT_EQ(readAll(dir.path / "materials/ice.material.xml"), MaterialDef_ToText(asRead));
}

// Files the readers take whole carry nothing refused and are saved as
// before.
TEST(RefusedValues, FilesReadWholeAreSavedAsBefore) {
  test_support::Temp_Dir dir;
  ProjectLoadResult r = loadWith(dir, "Theme", "themes/ui.theme.xml", "<theme textSize=\"31\" futureGlow=\"#fff\"/>");
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.warnings, std::vector<std::string>{});
  EXPECT_EQ(r.project.themes.at(0).refused, RefusedOnRead{});
  ASSERT_EQ(Project_Save(r.project), "");
  EXPECT_EQ(readAll(dir.path / "themes/ui.theme.xml"), "<theme formatVersion=\"13\" textSize=\"31\"/>\n");
}

// project.xml is written by every save: its refused values are named at
// open, and the defaults the game uses are what the next save writes.
TEST(RefusedValues, ProjectFileValuesAreNamedAtOpen) {
  test_support::Temp_Dir dir;
  writeAll(dir.path / "project.xml",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project formatVersion=\"13\" name=\"T\" width=\"1920x\" "
           "height=\"1080\" scaleMode=\"Stretchy\" background=\"#12345\" transitionTime=\"abc\">\n"
           "\t<scene name=\"Main\" path=\"scenes/Main.scene.xml\"/>\n"
           "\t<action name=\"jump\">\n\t\t<key key=\"Spacebar\"/>\n\t\t<key key=\"Space\"/>\n\t</action>\n"
           "</project>\n");
  writeAll(dir.path / "scenes/Main.scene.xml", kScene);
  ProjectLoadResult r = Project_Load(dir.str());
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.warnings, std::vector<std::string>{
                            "project.xml: width \"1920x\" isn't a number, scaleMode \"Stretchy\" isn't one of its "
                            "names, background \"#12345\" isn't a colour, transitionTime \"abc\" isn't a number, "
                            "action \"jump\": key \"Spacebar\" isn't a key; the defaults are used, and the next save "
                            "writes them in the file"});
  EXPECT_EQ(r.project.gameSize, (ambervane::Vec2{1280, 1080}));
  EXPECT_EQ(r.project.scaleMode, ambervane::ScaleMode::Letterbox);
}
