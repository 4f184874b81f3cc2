// Asset fields written into a script's text: the example of the field for
// an image, byte for byte; the comma rule; names; refusals.
#include "editor/assets/asset_field.h"
#include "editor/project/script_struct.h"
#include "support/editor/core_fixture.h"

using namespace core_test;

namespace {

// A struct Player closing at line 12 (0-based), as the drop's example has it.
const std::string kPlayer =
    "package game\n"                            // 0
    "\n"                                        // 1
    "import e \"engine:engine\"\n"              // 2
    "\n"                                        // 3
    "// The player.\n"                          // 4
    "Player :: struct {\n"                      // 5
    "\tusing script: e.Script,\n"               // 6
    "\t// How fast it runs.\n"                  // 7
    "\tspeed: f32 `export:\"default=100\"`,\n"  // 8
    "\n"                                        // 9
    "\t// Its jump.\n"                          // 10
    "\tjump: f32 `export:\"default=300\"`,\n"   // 11
    "}\n";                                      // 12

// Assets are addressed by their index in this list, which is the second argument of
// AssetField_InsertIntoText.
Project projectWith(std::vector<AssetDef> assets) {
  Project p;
  p.folder = "/p";
  p.assets = std::move(assets);
  return p;
}

}  // namespace

TEST(AssetField, TheImageExampleByteForByte) {
  Project p = projectWith({{"assets/hero.png", AssetKind::Image}});
  AssetFieldEdit e = AssetField_InsertIntoText(p, 0, kPlayer, "scripts/player.odin");
  ASSERT_TRUE(e.ok) << e.message;
  std::string want = kPlayer;
  // The last closing brace is the struct's, so the new lines go in as 12 and 13, counted from 0,
  // and push it to 14. jump already ends in a comma, so no other byte of the script changes.
  want.insert(want.rfind("}\n"),
              "\t// texture := e.Asset_Texture(self.game, self.hero)\n"
              "\thero: e.TextureAsset `export:\"default=assets/hero.png\"`,\n");
  EXPECT_EQ(e.text, want);
  EXPECT_EQ(e.caretLine, 14);
  EXPECT_EQ(e.message, "Added hero to Player: hero.png (save, and it's set from the scene)");
}

TEST(AssetField, KindsNamesCommasAndRefusals) {
  // The cases below refer to these by position, so a new asset belongs at the end.
  Project p = projectWith({{"assets/hero.idle.png", AssetKind::Image},
                           {"assets/3d.ogg", AssetKind::Audio},
                           {"lang/en.csv", AssetKind::Translation},
                           {"data/enemies.data.json", AssetKind::Data},
                           {"assets/my\"quote.png", AssetKind::Image},
                           {"assets/back`tick.png", AssetKind::Image},
                           {"assets\\win.png", AssetKind::Image},
                           {"data/typed.data.json", AssetKind::Data}});
  // Ties a resource type to asset 7 through the same path. Asset 3 has no such record, so its hint
  // falls back to T.
  DataDef typed;
  typed.path = "data/typed.data.json";
  typed.type = "Enemy";
  p.data.push_back(typed);
  struct Case {
    const char* what;
    int64_t asset;
    // Handle types take the script's own name for the engine import: k.TextureAsset where it's
    // imported as k.
    std::string script;
    // The path is written into a quoted value inside a backticked tag. A quote or a backtick would
    // end it early and a backslash could start an escape, hence the three refusals.
    bool ok;
    const char* lineOrMessage;  // a line the new text holds, or the refusal
  } cases[] = {
      {"the name stops at the first dot", 0, kPlayer, true, "\thero: e.TextureAsset"},
      {"a leading digit gets an n", 1, kPlayer, true, "\tn3d: e.SoundAsset `export:\"default=assets/3d.ogg\"`,"},
      {"a translation has no handle", 2, kPlayer, false, "en.csv has no handle type for a script field"},
      {"data without a resource is of type T", 3, kPlayer, true, "\t// values := e.Data(T, self.enemies)"},
      {"a typed data resource names its type", 7, kPlayer, true,
       "\ttyped: e.DataAsset `export:\"default=data/typed.data.json kind=Enemy\"`,"},
      {"a quote in the path is refused", 4, kPlayer, false,
       "my\"quote.png can't become a script field: its path holds a quote, a backtick or a backslash"},
      {"a backtick is refused", 5, kPlayer, false,
       "back`tick.png can't become a script field: its path holds a quote, a backtick or a backslash"},
      {"a backslash is refused", 6, kPlayer, false,
       "assets\\win.png can't become a script field: its path holds a quote, a backtick or a backslash"},
      {"a missing comma is added", 0, "P :: struct {\n\tusing script: e.Script\n}\n", true,
       "\tusing script: e.Script,"},
      {"no script struct", 0, "P :: struct {\n\tx: int,\n}\n", false,
       "player.odin has no script struct (a struct with `using script: e.Script`)"},
      {"an asset past the list", 99, kPlayer, false, "No asset"},
      {"an alias from the import", 0, "import k \"engine:engine\"\nP :: struct {\n\tusing script: k.Script,\n}\n", true,
       "\thero: k.TextureAsset"},
  };
  for (const Case& c : cases) {
    AssetFieldEdit e = AssetField_InsertIntoText(p, c.asset, c.script, "scripts/player.odin");
    EXPECT_EQ(e.ok, c.ok) << c.what << ": " << e.message;
    if (c.ok)
      EXPECT_NE(e.text.find(c.lineOrMessage), std::string::npos) << c.what << ":\n" << e.text;
    else {
      EXPECT_EQ(e.message, c.lineOrMessage) << c.what;
      // A refused edit carries no text, so there's nothing a caller could save over the script by
      // mistake.
      EXPECT_TRUE(e.text.empty()) << c.what;
    }
  }
}

TEST(AssetField, ASecondDropTakesTheNextName) {
  Project p = projectWith({{"assets/hero.png", AssetKind::Image}});
  AssetFieldEdit a = AssetField_InsertIntoText(p, 0, kPlayer, "scripts/player.odin");
  // The second call gets the first one's result while the project is unchanged, so the clash with
  // hero must be found in the script text itself.
  AssetFieldEdit b = AssetField_InsertIntoText(p, 0, a.text, "scripts/player.odin");
  ASSERT_TRUE(b.ok);
  EXPECT_NE(b.text.find("\thero2: e.TextureAsset"), std::string::npos) << b.text;
}

// A comma belongs right after the last code of the field above the closing brace. Blank lines and
// comments, line or block, are looked past, but comment marks inside a raw string are code.
TEST(ScriptStruct, CommaRule) {
  struct Case {
    const char* what;
    const char* text;
    // Line of the closing brace, counted from 0.
    int64_t close;
    // Whether a comma is needed, then its line and column from 0, with a tab as one character. A
    // tab and "a: int" are 7 characters, so the comma goes in at 7; a blank and an 8-character raw
    // string move it to 16.
    CommaPlace want;
  } cases[] = {
      {"a comma already there", "S :: struct {\n\ta: int,\n}\n", 2, {}},
      {"an empty body", "S :: struct {\n}\n", 1, {}},
      {"a missing comma before a comment", "S :: struct {\n\ta: int // note\n}\n", 2, {true, 1, 7}},
      {"blank and comment lines are skipped", "S :: struct {\n\ta: int\n\n\t// c\n}\n", 4, {true, 1, 7}},
      {"slashes inside a raw string", "S :: struct {\n\ta: int `x:\"//\"`\n}\n", 2, {true, 1, 16}},
      {"a comma before a block comment", "S :: struct {\n\tv: int, /* block */\n}\n", 2, {}},
      {"a missing comma before a block comment", "S :: struct {\n\tv: int /* b */ /* c */\n}\n", 2, {true, 1, 7}},
      {"a block comment over lines below the field",
       "S :: struct {\n\tv: int\n\t/* one\n\t two */\n}\n",
       4,
       {true, 1, 7}},
      {"a block comment's end inside a raw string", "S :: struct {\n\tv: int `x:\"*/\"`\n}\n", 2, {true, 1, 16}},
  };
  for (const Case& c : cases) {
    CommaPlace got = Struct_MissingComma(c.text, c.close);
    EXPECT_EQ(got.needed, c.want.needed) << c.what;
    // Line and column are compared in the rows that need no comma too, so they must stay at their
    // defaults there.
    EXPECT_EQ(got.line, c.want.line) << c.what;
    EXPECT_EQ(got.column, c.want.column) << c.what;
  }
}

// The first word starts small and later ones with a capital, while other letters stay: "Big Enemy"
// gives bigEnemy. A leading digit gets an n in front, so "3D box" gives n3DBox. With nothing left
// after dropping punctuation, the name is node.
TEST(ScriptStruct, FieldNames) {
  struct Case {
    const char* what;
    const char* name;
    // Names already in use, compared after the conversion: Enemy first becomes enemy, which is
    // taken, and counting starts at 2.
    std::vector<std::string> existing;
    const char* want;
  } cases[] = {
      {"words join in camel case", "Big Enemy", {}, "bigEnemy"},
      {"a digit after a blank", "enemy 2", {}, "enemy2"},
      {"a leading digit", "3D box", {}, "n3DBox"},
      {"punctuation is dropped", "2nd Wave!", {}, "n2ndWave"},
      {"nothing left", "*", {}, "node"},
      {"taken names count up", "Enemy", {"enemy"}, "enemy2"},
  };
  for (const Case& c : cases) EXPECT_EQ(NodeField_Name(c.name, c.existing), c.want) << c.what;
}
