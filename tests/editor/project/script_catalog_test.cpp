// Reading the player's script description: the last description wins, odd
// members become defaults, and a failed read keeps the last good catalog.
#include "editor/project/script_catalog.h"

#include <gtest/gtest.h>

using namespace ambervane_editor;

// The second object spans several lines and follows log text, so the parser can't assume one
// description per line or output that is pure JSON.
TEST(ScriptCatalog, ReadsTheLastDescriptionForgivingly) {
  const std::string output =
      "building...\n{\"scripts\": [{\"name\": \"Old\"}]}\nlog line\n"
      "{\"scripts\": [{\"name\": \"Ship\", \"file\": \"scripts/ship.odin\", \"line\": 12.9, \"base\": \"Sprite\",\n"
      "  \"fields\": [{\"name\": \"speed\", \"type\": \"Float\", \"default\": \"100\", \"min\": 0, \"max\": \"9\"},\n"
      "              {\"name\": \"v\", \"type\": \"Vector\"},\n"
      "              {\"name\": \"mode\", \"type\": \"Enum\", \"enum\": [\"a\", 1, \"b\"]}, 7],\n"
      "  \"events\": [{\"name\": \"hit\", \"description\": \"When hit\", \"data\": \"damage\"}]},\n"
      " {\"name\": \"Plain\", \"base\": \"Nothing\"}, \"skipped\"],\n"
      " \"data\": {\"not\": \"an array\"},\n"
      " \"nodeTypes\": [{\"name\": \"Turret\", \"base\": \"Node2D\"}]}\n";
  ScriptCatalogParse p = ScriptCatalog_ParseAll(output);
  ASSERT_TRUE(p.found);
  // Two of the three entries survive: Ship and Plain are objects, while the bare string after them
  // is dropped.
  ASSERT_EQ(p.scripts.size(), 2u);
  const ScriptDesc& s = p.scripts[0];
  EXPECT_EQ(s.name, "Ship");
  // A fractional line number is cut, not rounded: 12.9 gives 12.
  EXPECT_EQ(s.line, 12);
  EXPECT_EQ(s.base, ambervane::SceneNodeKind::Sprite);
  // The stray 7 in the fields list is dropped without costing the three fields before it.
  ASSERT_EQ(s.fields.size(), 3u);
  EXPECT_EQ(s.fields[0].min, 0.0) << "a number is a limit";
  EXPECT_FALSE(s.fields[0].max.has_value()) << "a string is no limit";
  EXPECT_EQ(s.fields[1].type, ScriptFieldType::Float) << "an unknown type name is Float";
  EXPECT_EQ(s.fields[2].enumNames, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(s.events.size(), 1u);
  EXPECT_EQ(s.events[0].dataHint, "damage");
  // Plain names a base that isn't known, so it falls back to Node2D.
  EXPECT_EQ(p.scripts[1].base, ambervane::SceneNodeKind::Node2D);
  EXPECT_TRUE(p.data.empty());
  ASSERT_EQ(p.nodeTypes.size(), 1u);

  ScriptCatalog c;
  // The lists are moved into the catalog, so p must not be read after this.
  ScriptCatalog_Store(c, std::move(p));
  EXPECT_EQ(c.status, ScriptCatalogStatus::Ready);
  EXPECT_NE(ScriptCatalog_Find(c, "Ship"), nullptr);
  EXPECT_EQ(ScriptCatalog_Find(c, "ship"), nullptr);
  EXPECT_NE(ScriptCatalog_FindNodeType(c, "Turret"), nullptr);
  ScriptCatalog_Store(c, ScriptCatalog_ParseAll("no description here"));
  EXPECT_EQ(c.status, ScriptCatalogStatus::Failed);
  EXPECT_EQ(c.scripts.size(), 2u) << "the last good lists stay";
  // A description cut off in the middle counts as not found, not as an empty one.
  EXPECT_FALSE(ScriptCatalog_ParseAll("{\"scripts\": [").found);

  // A script in the catalog gives the file and line from its description, with the file spelled as
  // it was there and no project folder put before it.
  ScriptLocation known = Script_Location(c, "/p", "Ship");
  EXPECT_EQ(known.file, "scripts/ship.odin");
  EXPECT_EQ(known.line, 12);
  ScriptLocation unknown = Script_Location(c, "/p", "EnemyBoss");
  EXPECT_EQ(unknown.file, "/p/scripts/enemy_boss.odin");
  EXPECT_EQ(unknown.line, 1);
}
