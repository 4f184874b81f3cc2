// The inspector's sentences about an LDtk level node, on the sample
// platformer project: the level's background and neighbours, its layers
// from the bottom up with the collision counts under each value-kind
// choice, the plan of an entity under each rule and script catalog, and
// the instance lines with their positions and fields.
#include "editor/ldtk/update/ldtk_explain.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/ldtk/model/ldtk_project.h"
#include "support/editor/core_fixture.h"
#include "support/oracle.h"

using namespace core_test;
namespace fs = std::filesystem;
namespace av = ambervane;

namespace {

// Comes first in each test: platformer copies a sample file, and fs::copy_file throws when its
// source is missing.
#define NEED_SAMPLES() AMBERVANE_NEED_ORACLE(test_support::samples_present(), "the sample files (../shared/samples)")

// Loads the sample from a copy in the test's own folder, so the shared sample is never the file
// being opened. Call it once per Temp_Dir: fs::copy_file without options throws when the target
// already exists. Callers check the returned reference with ASSERT_TRUE before they reach into the
// project.
LDtkRef platformer(const Temp_Dir& d) {
  fs::create_directories(d / "game");
  fs::copy_file(test_support::samples_path("ldtk/Typical_2D_platformer_example.ldtk"), d / "game/p.ldtk");
  return LDtkEdit_Project(d / "game", "p.ldtk");
}

// Keeps only the wording, so one EXPECT_EQ can compare the whole list, order and length included;
// the collision flag of a line is lost here and has to be checked on the lines themselves.
std::vector<std::string> texts(const std::vector<LDtkBuildLine>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.text);
  return out;
}

}  // namespace

TEST(LDtkExplain, LevelDetailsNameTheNeighboursByTheirIdentifiers) {
  NEED_SAMPLES();
  Temp_Dir d;
  LDtkRef p = platformer(d);
  ASSERT_TRUE(p);
  const av::LDtkLevel& first = p->worlds[0].levels[0];
  EXPECT_EQ(LDtkEdit_LevelGrid(first), 16);
  // The project goes in beside the level because the neighbours are expected by identifier and
  // direction, which takes the other levels to look up.
  EXPECT_EQ(LDtkEdit_LevelDetails(*p, first),
            (std::vector<std::string>{"Background #50506a", "Neighbours: Top (n), Bottom (s), World_Level_3 (e)"}));
}

TEST(LDtkExplain, LayersReadBottomFirstWithTheirCollisionCounts) {
  NEED_SAMPLES();
  Temp_Dir d;
  LDtkRef p = platformer(d);
  ASSERT_TRUE(p);
  const av::LDtkLevel& first = p->worlds[0].levels[0];
  // The three lists hold IntGrid values. An empty collision list means every value is solid, while
  // a value listed as one-way or area leaves the solid ones even then.
  struct Case {
    const char* what;
    std::vector<int64_t> collision, oneWay, area;
    std::string collisions;
  };
  // The counts have to add up to the layer's 657 cells. Value 2 fills 21 of them, so making it
  // one-way leaves 657 - 21 = 636 solid; value 3 fills 195, so making it an area leaves 462. The
  // last row lists only 0, which is none of the values 1, 2 and 3, so nothing is solid.
  const Case cases[] = {
      {"every value solid",
       {},
       {},
       {},
       "IntGrid: its rules' 784 tiles drawn; COLLISION: 657 solid of its 657 cells (1 dirt solid, 3 stone solid, "
       "2 ladder solid)"},
      {"the ladder one-way",
       {},
       {2},
       {},
       "IntGrid: its rules' 784 tiles drawn; COLLISION: 636 solid, 21 one-way of its 657 cells (1 dirt solid, 3 "
       "stone solid, 2 ladder one-way)"},
      {"stone an area",
       {},
       {},
       {3},
       "IntGrid: its rules' 784 tiles drawn; COLLISION: 462 solid, 195 in areas of its 657 cells (1 dirt solid, 3 "
       "stone an Area, 2 ladder solid)"},
      {"nothing solid",
       {0},
       {},
       {},
       "IntGrid: its rules' 784 tiles drawn; COLLISION: none of its 657 cells (1 dirt nothing, 3 stone nothing, 2 "
       "ladder nothing)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    av::LDtkLevelSettings t;
    t.file = "p.ldtk";
    t.collisionLayer = "Collisions";
    t.collisionValues = c.collision;
    t.oneWayValues = c.oneWay;
    t.areaValues = c.area;
    std::vector<LDtkBuildLine> lines = LDtkEdit_BuildLines(*p, t, first);
    EXPECT_EQ(texts(lines),
              (std::vector<std::string>{
                  "\u2022  Bg_textures \u2014 auto-layer: drawn (486 tiles from its rules)",
                  "\u2022  Collisions \u2014 " + c.collisions,
                  "\u2022  Wall_shadows \u2014 auto-layer: drawn (197 tiles from its rules) (opacity 17%)",
                  "\u2022  Entities \u2014 entities: 7, made as below",
              }));
    // The EXPECT_EQ above lets the test run on after a mismatch, so the length is asserted before
    // lines are indexed.
    ASSERT_EQ(lines.size(), 4u);
    // The flag follows the layer picked as collision, not its result: it is expected even in the
    // row where no cell collides.
    EXPECT_TRUE(lines[1].collision);
    EXPECT_FALSE(lines[0].collision);
  }
  // No collision layer is named here, so the IntGrid line keeps its 784 tiles but gives a hint in
  // place of the counts. Entities are still counted when they are off; only the ending of their
  // line changes.
  av::LDtkLevelSettings off;
  off.spawnEntities = false;
  std::vector<LDtkBuildLine> lines = LDtkEdit_BuildLines(*p, off, first);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].text,
            "\u2022  Collisions \u2014 IntGrid: its rules' 784 tiles drawn; 657 cells, no collision "
            "(pick it as Collision above)");
  EXPECT_EQ(lines[3].text, "\u2022  Entities \u2014 entities: 7, not made (Entities is off)");
}

TEST(LDtkExplain, TheEntityPlanFollowsTheRuleAndTheScripts) {
  NEED_SAMPLES();
  Temp_Dir d;
  LDtkRef p = platformer(d);
  ASSERT_TRUE(p);
  // Points into p->entities, so it is good only while p lives and that list isn't changed.
  const av::LDtkEntityDef* player = nullptr;
  for (const auto& e : p->entities)
    if (e.identifier == "Player") player = &e;
  ASSERT_TRUE(player);
  std::vector<av::LDtkPlacedLevel> placed;
  av::LDtkLevelSettings base;
  base.file = "p.ldtk";
  av::LDtk_PlacedLevels(p.get(), base, &placed);
  LDtkEntityCount count = LDtkEdit_CountEntities(placed, "Player");
  EXPECT_EQ(count.count, 1);
  ASSERT_TRUE(count.first);
  ScriptDesc hero;
  hero.name = "Hero";
  // The script's field is Items and the entity's is items: the pairing expected below has to
  // bridge that difference in case.
  hero.fields = {ScriptFieldDesc{"Items"}};
  struct Case {
    const char* what;
    av::LDtkEntityMake make;
    std::string script;
    bool noScript;
    // Together these give the catalog's three stages: neither is set when there are no scripts at
    // all, scriptFiles alone when files exist but aren't described yet, and both when Hero is
    // known.
    bool ready, scriptFiles;
    std::vector<std::string> lines;
    bool warn;
  };
  const std::string rect =
      "\u2192 its rectangle and tile (nothing mapped; code can make it instead: e.LDtk_RegisterEntity)";
  // In the last row a script is chosen as well, yet one line is expected: skipping an entity
  // leaves no script or fields to tell about.
  const Case cases[] = {
      {"nothing chosen, scripts never built",
       av::LDtkEntityMake::Auto,
       "",
       false,
       false,
       false,
       {rect, "   no script (one named Player would run on it)", "   fields: items"},
       true},
      {"nothing chosen, scripts not described yet",
       av::LDtkEntityMake::Auto,
       "",
       false,
       false,
       true,
       {rect, "   a script named Player would run on it (build the scripts to see)", "   fields: items"},
       true},
      {"a chosen script pairs its fields",
       av::LDtkEntityMake::Rectangle,
       "Hero",
       false,
       true,
       true,
       {"\u2192 its rectangle and tile (chosen)", "   runs script Hero (chosen)", "   fields: items \u2192 Hero.Items"},
       false},
      {"a chosen script nobody declares",
       av::LDtkEntityMake::Auto,
       "Ghost",
       false,
       true,
       true,
       {rect, "   runs script Ghost (chosen), but no script has that name", "   fields: items"},
       false},
      {"no script",
       av::LDtkEntityMake::Code,
       "",
       true,
       true,
       true,
       {"\u2192 what code makes (e.LDtk_RegisterEntity); its rectangle, with a warning, if nothing registered it",
        "   no script (chosen)", "   fields: items"},
       false},
      {"skipped",
       av::LDtkEntityMake::Skip,
       "Hero",
       false,
       true,
       true,
       {"\u2192 nothing: its entities aren't made"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh state and a fresh copy of base per row keep one row's catalog and rule out of the
    // next.
    State s = makeState(1);
    s.scriptCatalog.status = c.ready ? ScriptCatalogStatus::Ready : ScriptCatalogStatus::Unknown;
    if (c.ready) s.scriptCatalog.scripts = {hero};
    if (c.scriptFiles) s.scriptFiles = {"scripts/game.odin"};
    av::LDtkLevelSettings t = base;
    av::LDtkEntityComponent& rule = ldtkRule(t, "Player");
    rule.make = c.make;
    rule.script = c.script;
    rule.noScript = c.noScript;
    LDtkEntityPlanLines plan = LDtkEdit_EntityPlan(s, t, *player, count.first);
    EXPECT_EQ(plan.lines, c.lines);
    EXPECT_EQ(plan.warn, c.warn);
  }
  // A chosen component the project has, and one it no longer has (its file
  // renamed or removed behind the rule's back): the game makes nothing of
  // the entity then, and the plan says so in the warning colour.
  for (bool known : {true, false}) {
    SCOPED_TRACE(known ? "a component of the project" : "a component the project doesn't have");
    State s = makeState(1);
    if (known) {
      SceneDef crate;
      crate.name = "crate";
      crate.component = "components/crate.component.xml";
      s.project.scenes.push_back(crate);
    }
    av::LDtkLevelSettings t = base;
    av::LDtkEntityComponent& rule = ldtkRule(t, "Player");
    rule.make = av::LDtkEntityMake::Component;
    rule.component = "components/crate.component.xml";
    LDtkEntityPlanLines plan = LDtkEdit_EntityPlan(s, t, *player, count.first);
    ASSERT_FALSE(plan.lines.empty());
    // The name crate is expected even when no scene carries it, so it then has to come from the
    // rule's component path.
    EXPECT_EQ(plan.lines[0], known ? "\u2192 component crate (chosen)"
                                   : "\u2192 component crate (chosen), but the project has no such component");
    EXPECT_EQ(plan.warn, !known);
  }
}

TEST(LDtkExplain, InstanceLinesCarryTheirPlaceAndFields) {
  NEED_SAMPLES();
  Temp_Dir d;
  LDtkRef p = platformer(d);
  ASSERT_TRUE(p);
  struct Case {
    const char* what;
    std::string level;
    bool all;
    // 0 means the number of lines isn't checked.
    size_t count;
    std::string door;
  };
  // Both rows expect the door at (440, 288), so only the level name tells the two forms apart. The
  // second row also names Top, yet the door of another level must be listed: allLevels wins over
  // the chosen level.
  const Case cases[] = {
      {"one level: no level names", "", false, 7, "Door  (440, 288)  locked=false"},
      {"the whole world: level names and world places", "Top", true, 0,
       "Door  (440, 288)  Your_typical_2D_platformer  locked=false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    av::LDtkLevelSettings t;
    t.file = "p.ldtk";
    t.level = c.level;
    t.allLevels = c.all;
    std::vector<av::LDtkPlacedLevel> placed;
    av::LDtk_PlacedLevels(p.get(), t, &placed);
    std::vector<LDtkInstanceLine> lines = LDtkEdit_InstanceLines(placed);
    if (c.count) { EXPECT_EQ(lines.size(), c.count); }
    bool found = false;
    // Looks for the exact text anywhere in the list, so the order of the instances isn't tested.
    for (const auto& l : lines) found |= l.text == c.door;
    EXPECT_TRUE(found) << c.door;
  }
}
