// Files holding values their reader refused: the load names the file and
// each value; a save leaves a resource file byte for byte as it was until
// the user changes its record, and writes project.xml (every save does)
// with the file's text of each value in its place until the user sets it.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>

#include "editor/project/anim_writer.h"
#include "editor/project/project_load.h"
#include "editor/project/project_refused.h"
#include "editor/project/project_save.h"
#include "editor/project/theme_file.h"
#include "editor/session/save_as.h"
#include "engine/ui/ui_theme.h"
#include "project_files.h"

namespace fs = std::filesystem;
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

// project.xml with the root's extra attributes and the children, after a
// scene that the project's folder holds.
std::string projectText(std::string_view rootAttributes, std::string_view children) {
  return fmt::format(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project formatVersion=\"13\" name=\"T\"{}>\n"
      "\t<scene name=\"Main\" path=\"scenes/Main.scene.xml\"/>\n{}</project>\n",
      rootAttributes, children);
}

ProjectLoadResult loadProjectFile(const test_support::Temp_Dir& dir, const std::string& text) {
  writeAll(dir.path / "project.xml", text);
  writeAll(dir.path / "scenes/Main.scene.xml", kScene);
  return Project_Load(dir.str());
}

std::string keptWarning(std::string_view value) {
  return fmt::format("project.xml: {}; the default is used, and the file keeps the text until you change it", value);
}

// A refused value of project.xml goes back in its place on every save while
// the user has not set its field (here the project is renamed), also where
// the writer would leave the default out (a flag, the first bus, the grid,
// a skipped binding); once the user sets the field, its value is written
// and the text is gone, also when the field goes back to what was read.
TEST(RefusedValues, ProjectFileKeepsTheTextsUntilTheUserSetsThem) {
  using ambervane::InputBinding;
  struct Case {
    const char* what;
    const char* root;      // attributes added to the root
    const char* children;  // elements after the scene
    const char* value;     // as the warning names it
    const char* kept;      // the saved file holds it after the rename
    std::function<void(Project&)> set;
    const char* written;  // the saved file holds it once the field is set
    const char* gone;     // and no longer this
  } cases[] = {
      {"root: a number", " width=\"12x0\" height=\"720\"", "", "width \"12x0\" isn't a number",
       " width=\"12x0\" height=\"720\"", [](Project& p) { p.gameSize.x = 1600; }, " width=\"1600\" height=\"720\"",
       "12x0"},
      {"root: a flag the writer leaves out at its default", " vsync=\"maybe\"", "",
       "vsync \"maybe\" isn't true or false", " startScene=\"Main\" vsync=\"maybe\">",
       [](Project& p) { p.window.vsync = true; }, " startScene=\"Main\">", "vsync"},
      {"root: a colour", " background=\"#12345\"", "", "background \"#12345\" isn't a colour",
       " background=\"#12345\" ",
       [](Project& p) {
         p.background = {1, 2, 3, 255};
       },
       " background=\"#010203\" ", "#12345"},
      {"root: the transition's time brings the transition", " transitionTime=\"abc\"", "",
       "transitionTime \"abc\" isn't a number", " transition=\"None\" transitionTime=\"abc\">",
       [](Project& p) { p.transition.duration = 1; }, " transition=\"None\" transitionTime=\"1\">", "abc"},
      {"root: a text to escape", " steamAppId=\"1&amp;&quot;2&lt;\"", "", "steamAppId \"1&\"2<\" isn't a whole number",
       " steamAppId=\"1&amp;&quot;2&lt;\"", [](Project& p) { p.steam.appId = 480; }, " steamAppId=\"480\"", "1&amp;"},
      {"asset: a filter", "", "\t<asset path=\"a.png\" kind=\"Image\" filter=\"blurry\"/>\n",
       "asset \"a.png\": filter \"blurry\" isn't one of its names",
       "\t<asset path=\"a.png\" kind=\"Image\" filter=\"blurry\"/>\n",
       [](Project& p) { p.assets.at(0).filter = ambervane::TextureFilter::Pixel; },
       "\t<asset path=\"a.png\" kind=\"Image\" filter=\"Pixel\"/>\n", "blurry"},
      {"asset: a flag", "", "\t<asset path=\"f.ttf\" kind=\"Font\" msdf=\"perhaps\"/>\n",
       "asset \"f.ttf\": msdf \"perhaps\" isn't true or false", "kind=\"Font\" msdf=\"perhaps\"/>",
       [](Project& p) { p.assets.at(0).msdf = true; }, "kind=\"Font\" msdf=\"true\"/>", "perhaps"},
      {"bus: a volume", "", "\t<bus name=\"Music\" volume=\"loud\"/>\n",
       "bus \"Music\": volume \"loud\" isn't a number", "\t<bus name=\"Music\" volume=\"loud\"/>\n",
       [](Project& p) { p.buses.at(1).volume = 0.5f; }, "\t<bus name=\"Music\" volume=\"0.5\"/>\n", "loud"},
      {"bus: the first bus, otherwise left out", "", "\t<bus name=\"Master\" pan=\"left\"/>\n",
       "bus \"Master\": pan \"left\" isn't a number", "\t<bus name=\"Master\" pan=\"left\"/>\n",
       [](Project& p) { p.buses.at(0).pan = 0.25f; }, "\t<bus name=\"Master\" pan=\"0.25\"/>\n", "left"},
      // A NaN pan once read as hard left, and the next save wrote pan="-1".
      {"bus: a pan that is no finite number", "", "\t<bus name=\"Music\" pan=\"nan\"/>\n",
       "bus \"Music\": pan \"nan\" isn't a finite number", "\t<bus name=\"Music\" pan=\"nan\"/>\n",
       [](Project& p) { p.buses.at(1).pan = -0.5f; }, "\t<bus name=\"Music\" pan=\"-0.5\"/>\n", "nan"},
      // A negative master volume once silenced the project unreported, and a
      // save wrote volume="0".
      {"bus: the first bus's volume below the range", "", "\t<bus name=\"Master\" volume=\"-3\"/>\n",
       "bus \"Master\": volume \"-3\" is outside 0 to 2", "\t<bus name=\"Master\" volume=\"-3\"/>\n",
       [](Project& p) { p.buses.at(0).volume = 0.5f; }, "\t<bus name=\"Master\" volume=\"0.5\"/>\n", "-3"},
      // A volume of 200 was kept and played at +46 dB.
      {"bus: a volume above the range", "", "\t<bus name=\"Loud\" volume=\"200\"/>\n",
       "bus \"Loud\": volume \"200\" is outside 0 to 2", "\t<bus name=\"Loud\" volume=\"200\"/>\n",
       [](Project& p) { p.buses.at(1).volume = 2; }, "\t<bus name=\"Loud\" volume=\"2\"/>\n", "200"},
      {"bus: an infinite volume", "", "\t<bus name=\"Music\" volume=\"inf\"/>\n",
       "bus \"Music\": volume \"inf\" isn't a finite number", "\t<bus name=\"Music\" volume=\"inf\"/>\n",
       [](Project& p) { p.buses.at(1).volume = 0.25f; }, "\t<bus name=\"Music\" volume=\"0.25\"/>\n", "inf"},
      {"effect: a parameter", "", "\t<bus name=\"Music\">\n\t\t<effect kind=\"Echo\" delay=\"long\"/>\n\t</bus>\n",
       "bus \"Music\", effect: delay \"long\" isn't a number", "\t\t<effect kind=\"Echo\" delay=\"long\"/>\n",
       [](Project& p) { p.buses.at(1).effects[0].delay = 0.5f; }, "\t\t<effect kind=\"Echo\" delay=\"0.5\"/>\n",
       "long"},
      {"effect: a kind", "", "\t<bus name=\"Music\">\n\t\t<effect kind=\"Chorus\" cutoff=\"500\"/>\n\t</bus>\n",
       "bus \"Music\", effect: kind \"Chorus\" isn't one of its names",
       "\t\t<effect kind=\"Chorus\" cutoff=\"500\"/>\n",
       [](Project& p) { p.buses.at(1).effects[0].kind = ambervane::AudioEffectKind::HighPass; },
       "\t\t<effect kind=\"HighPass\" cutoff=\"500\"/>\n", "Chorus"},
      {"grid: otherwise left out", "", "\t<grid width=\"wide\"/>\n", "grid: width \"wide\" isn't a whole number",
       "\t<grid width=\"wide\"/>\n", [](Project& p) { p.grid.size[0] = 64; }, "\t<grid width=\"64\"/>\n", "wide"},
      {"players: a flag", "", "\t<players keyboard=\"maybe\"/>\n", "players: keyboard \"maybe\" isn't true or false",
       "\t<players keyboard=\"maybe\"/>\n", [](Project& p) { p.players.keyboard = true; }, "</project>", "players"},
      {"achievement: a flag", "", "\t<achievement name=\"win\" hidden=\"yes\"/>\n",
       "achievement \"win\": hidden \"yes\" isn't true or false", "\t<achievement name=\"win\" hidden=\"yes\"/>\n",
       [](Project& p) { p.achievements.at(0).hidden = true; }, "\t<achievement name=\"win\" hidden=\"true\"/>\n",
       "yes"},
      {"action: a dead zone", "", "\t<action name=\"jump\" deadzone=\"x\"/>\n",
       "action \"jump\": deadzone \"x\" isn't a number", "\t<action name=\"jump\" deadzone=\"x\"/>\n",
       [](Project& p) { p.actions.at(0).deadzone = 0.25f; }, "\t<action name=\"jump\" deadzone=\"0.25\"/>\n", "\"x\""},
      {"binding: a key naming no key, skipped by the reader", "",
       "\t<action name=\"jump\">\n\t\t<key key=\"Spacebar\"/>\n\t\t<key key=\"Space\"/>\n\t</action>\n",
       "action \"jump\": key \"Spacebar\" isn't a key",
       "\t<action name=\"jump\">\n\t\t<key key=\"Spacebar\"/>\n\t\t<key key=\"Space\"/>\n\t</action>\n",
       [](Project& p) { p.actions.at(0).bindings.push_back(InputBinding{ambervane::KeyBinding{ambervane::Key::A}}); },
       "\t<action name=\"jump\">\n\t\t<key key=\"Space\"/>\n\t\t<key key=\"A\"/>\n\t</action>\n", "Spacebar"},
      {"binding: the only one, skipped", "", "\t<action name=\"fire\">\n\t\t<mouse button=\"Thumb\"/>\n\t</action>\n",
       "action \"fire\": button \"Thumb\" isn't one of its names",
       "\t<action name=\"fire\">\n\t\t<mouse button=\"Thumb\"/>\n\t</action>\n",
       [](Project& p) { p.actions.at(0).bindings.push_back(InputBinding{ambervane::MouseBinding{}}); },
       "\t<action name=\"fire\">\n\t\t<mouse button=\"Left\"/>\n\t</action>\n", "Thumb"},
      {"binding: a device", "",
       "\t<action name=\"jump\">\n\t\t<gamepad button=\"South\" device=\"first\"/>\n\t</action>\n",
       "action \"jump\": device \"first\" isn't a whole number", "\t\t<gamepad button=\"South\" device=\"first\"/>\n",
       [](Project& p) { std::get<ambervane::GamepadButtonBinding>(p.actions.at(0).bindings.at(0)).device = 1; },
       "\t\t<gamepad button=\"South\" device=\"1\"/>\n", "first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::Temp_Dir dir;
    ProjectLoadResult r = loadProjectFile(dir, projectText(c.root, c.children));
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.warnings, std::vector<std::string>{keptWarning(c.value)});
    const Project asLoaded = r.project;
    // Something else changes: the text stays, and the reader refuses it again.
    r.project.name = "Renamed";
    ASSERT_EQ(Project_Save(r.project), "");
    const std::string saved = readAll(dir.path / "project.xml");
    EXPECT_NE(saved.find("name=\"Renamed\""), std::string::npos) << saved;
    EXPECT_NE(saved.find(c.kept), std::string::npos) << saved;
    ASSERT_EQ(r.project.refusedTexts.size(), 1u);
    EXPECT_EQ(Project_Load(dir.str()).warnings, std::vector<std::string>{keptWarning(c.value)});
    // Unchanged, the next save writes the same.
    ASSERT_EQ(Project_Save(r.project), "");
    EXPECT_EQ(readAll(dir.path / "project.xml"), saved);
    // The user sets the field: its value replaces the text.
    c.set(r.project);
    ASSERT_EQ(Project_Save(r.project), "");
    std::string now = readAll(dir.path / "project.xml");
    EXPECT_NE(now.find(c.written), std::string::npos) << now;
    EXPECT_EQ(now.find(c.gone), std::string::npos) << now;
    EXPECT_EQ(r.project.refusedTexts, std::vector<RefusedText>{});
    // Back at what was read, the field's own value is written, not the text.
    Project back = asLoaded;
    back.name = "Renamed";
    back.refusedTexts = r.project.refusedTexts;
    back.disk = r.project.disk;  // the files as this editor last wrote them
    ASSERT_EQ(Project_Save(back), "");
    now = readAll(dir.path / "project.xml");
    EXPECT_EQ(now.find(c.kept), std::string::npos) << now;
  }
}

// A text whose element the user removed is not written again, not even on
// a new element of the same name; one whose element was renamed is dropped
// with the old name (and renaming it back does not bring it back).
TEST(RefusedValues, ProjectFileTextsGoWithTheirElements) {
  const std::string text = projectText("",
                                       "\t<asset path=\"a.png\" kind=\"Image\" filter=\"blurry\"/>\n"
                                       "\t<bus name=\"Music\" volume=\"loud\"/>\n"
                                       "\t<action name=\"jump\" deadzone=\"x\"/>\n");
  struct Case {
    const char* what;
    std::function<void(Project&)> change, after;
    const char* gone;
  } cases[] = {
      {"a bus removed, then one of its name added", [](Project& p) { p.buses.pop_back(); },
       [](Project& p) { p.buses.push_back(BusDef{.name = "Music"}); }, "loud"},
      {"a bus renamed, then back", [](Project& p) { p.buses.at(1).name = "Sound"; },
       [](Project& p) { p.buses.at(1).name = "Music"; }, "loud"},
      {"an asset removed, then added again", [](Project& p) { p.assets.clear(); },
       [](Project& p) {
         p.assets.push_back({"a.png", AssetKind::Image});
       },
       "blurry"},
      {"an action renamed, then back", [](Project& p) { p.actions.at(0).name = "hop"; },
       [](Project& p) { p.actions.at(0).name = "jump"; }, "deadzone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::Temp_Dir dir;
    ProjectLoadResult r = loadProjectFile(dir, text);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.project.refusedTexts.size(), 3u);
    c.change(r.project);
    ASSERT_EQ(Project_Save(r.project), "");
    EXPECT_EQ(readAll(dir.path / "project.xml").find(c.gone), std::string::npos);
    EXPECT_EQ(r.project.refusedTexts.size(), 2u) << "the other elements keep theirs";
    c.after(r.project);
    ASSERT_EQ(Project_Save(r.project), "");
    const std::string now = readAll(dir.path / "project.xml");
    EXPECT_EQ(now.find(c.gone), std::string::npos) << now;
    EXPECT_EQ(r.project.refusedTexts.size(), 2u);
  }
}

// Removing a bus's first effect moves the next into its place: the text
// refused on the removed one is not put on the one that comes to stand there.
TEST(RefusedValues, ProjectFileEffectTextsFollowTheirChain) {
  test_support::Temp_Dir dir;
  ProjectLoadResult r =
      loadProjectFile(dir, projectText("",
                                       "\t<bus name=\"Music\">\n\t\t<effect kind=\"Echo\" mix=\"half\"/>\n\t\t<effect "
                                       "kind=\"Echo\"/>\n\t</bus>\n"));
  ASSERT_EQ(r.error, "");
  BusDef& bus = r.project.buses.at(1);
  bus.effects[0] = bus.effects[1];
  bus.effectCount = 1;
  ASSERT_EQ(Project_Save(r.project), "");
  const std::string now = readAll(dir.path / "project.xml");
  EXPECT_EQ(now.find("half"), std::string::npos) << now;
  EXPECT_NE(now.find("\t\t<effect kind=\"Echo\"/>\n\t</bus>"), std::string::npos) << now;
}

// The values the writer has no place for (an echo's delay on a low-pass
// effect) or that a later element overrides are named apart: the next save
// drops them.
TEST(RefusedValues, ProjectFileValuesWithoutAPlaceAreNamedAsDropped) {
  test_support::Temp_Dir dir;
  ProjectLoadResult r = loadProjectFile(
      dir, projectText(" width=\"1920x\" scaleMode=\"Stretchy\"",
                       "\t<grid width=\"wide\"/>\n\t<grid width=\"64\"/>\n"
                       "\t<bus name=\"Music\">\n\t\t<effect kind=\"LowPass\" delay=\"long\"/>\n\t</bus>\n"));
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.warnings, (std::vector<std::string>{
                            "project.xml: width \"1920x\" isn't a number, scaleMode \"Stretchy\" isn't one of its "
                            "names; the defaults are used, and the file keeps their texts until you change them",
                            "project.xml: grid: width \"wide\" isn't a whole number, bus \"Music\", effect: delay "
                            "\"long\" isn't a number; the defaults are used, and the next save drops them from the "
                            "file"}));
  EXPECT_EQ(r.project.gameSize, (ambervane::Vec2{1280, 720}));
  EXPECT_EQ(r.project.scaleMode, ambervane::ScaleMode::Letterbox);
  ASSERT_EQ(Project_Save(r.project), "");
  const std::string now = readAll(dir.path / "project.xml");
  EXPECT_NE(now.find(" width=\"1920x\" height=\"720\" scaleMode=\"Stretchy\" "), std::string::npos) << now;
  EXPECT_NE(now.find("\t<grid width=\"64\"/>\n"), std::string::npos) << now;
  EXPECT_EQ(now.find("wide"), std::string::npos) << now;
  EXPECT_EQ(now.find("long"), std::string::npos) << now;
}

// A Save As copy carries the texts, and keeps them on its later saves.
TEST(RefusedValues, ProjectFileTextsGoIntoASaveAsCopy) {
  test_support::Temp_Dir dir;
  fs::create_directories(dir.path / "src");
  writeAll(dir.path / "src/project.xml", projectText(" vsync=\"maybe\"", "\t<bus name=\"Music\" volume=\"loud\"/>\n"));
  writeAll(dir.path / "src/scenes/Main.scene.xml", kScene);
  ProjectLoadResult r = Project_Load((dir.path / "src").string());
  ASSERT_EQ(r.error, "");
  std::vector<LogLine> log;
  fs::create_directories(dir.path / "dest");
  const std::string copy = Project_SaveAs(r.project, "Copy", (dir.path / "dest").string(), {}, log);
  ASSERT_EQ(copy, (dir.path / "dest/Copy").string()) << (log.empty() ? "" : log.back().text);
  for (int save = 0; save < 2; ++save) {
    const std::string text = readAll(fs::path(copy) / "project.xml");
    EXPECT_NE(text.find("name=\"Copy\""), std::string::npos) << text;
    EXPECT_NE(text.find(" vsync=\"maybe\""), std::string::npos) << text;
    EXPECT_NE(text.find("\t<bus name=\"Music\" volume=\"loud\"/>\n"), std::string::npos) << text;
    ASSERT_EQ(Project_Save(r.project), "");
  }
  EXPECT_EQ(readAll(dir.path / "src/project.xml"),
            projectText(" vsync=\"maybe\"", "\t<bus name=\"Music\" volume=\"loud\"/>\n"));
}
