// The data resource inspector: its texts (subtitle, code line, note) from
// the resource and the script catalog, and, in a window without a GPU, the
// field controls of the resource's type and the values they store.
#include "editor/inspector_view/data_inspector.h"

#include <gtest/gtest.h>

#include "editor/inspector_view/inspector_panel.h"
#include "editor/settings/keymap.h"
#include "support/editor/core_fixture.h"
#include "support/editor/editor_window.h"

namespace {

using namespace ambervane_editor;

// A data type as the catalog describes it. The order of the fields counts: hp is 0 and title 1,
// which the control keys ending in data0 and data1 repeat. Title has no default value.
ScriptDesc enemyStats(bool withFields) {
  ScriptDesc d;
  d.name = "EnemyStats";
  if (withFields) {
    d.fields.push_back({.name = "hp", .type = ScriptFieldType::Int, .defaultValue = "10"});
    d.fields.push_back({.name = "title", .type = ScriptFieldType::String});
  }
  return d;
}

TEST(DataInspector, SubtitleAndCodeLine) {
  struct Case {
    const char* what;
    const char* path;
    const char* type;
    const char* subtitle;
    const char* code;
  };
  // The constant in the code line comes from the file name: data/enemy_stats.data.json loses its
  // folder and .data.json, is put in capitals and gets DATA_ in front. A plain .json ending is
  // dropped as well, so data/extra.json gives DATA_EXTRA.
  const Case cases[] = {
      {"a typed resource", "data/enemy_stats.data.json", "EnemyStats", "EnemyStats  \u00B7  data/enemy_stats.data.json",
       "In code: e.Data(EnemyStats, DATA_ENEMY_STATS)"},
      {"no data suffix", "data/extra.json", "Loot", "Loot  \u00B7  data/extra.json",
       "In code: e.Data(Loot, DATA_EXTRA)"},
      {"empty type", "data/boss.data.json", "", "unknown type  \u00B7  data/boss.data.json",
       "In code: e.Data(, DATA_BOSS)"},
      {"other characters sanitised", "data/big boss-2.data.json", "T", "T  \u00B7  data/big boss-2.data.json",
       "In code: e.Data(T, DATA_BIG_BOSS-2)"},
  };
  for (const Case& c : cases) {
    // Path and type are all that is filled in; both texts are made from these two, without the
    // state.
    DataDef d{c.path, c.type, {}, {}, {}, {}};
    EXPECT_EQ(DataInspector_Subtitle(d), c.subtitle) << c.what;
    EXPECT_EQ(DataInspector_CodeLine(d), c.code) << c.what;
  }
}

TEST(DataInspector, NoteFollowsTheCatalog) {
  State s = core_test::makeState(1);
  // Built from the current keymap, so the test does not depend on which shortcut the action has.
  const std::string build =
      "Build the scripts" + Keymap_Paren(s.settings.keymap, Action::Build_Scripts) + " to edit the fields.";
  struct Case {
    const char* what;
    ScriptCatalogStatus status;
    int types;  // 0 none, 1 EnemyStats without fields, 2 with fields
    std::string want;
  };
  const Case cases[] = {
      {"not built", ScriptCatalogStatus::Unknown, 0, build},
      {"building", ScriptCatalogStatus::Building, 0, build},
      {"built without the type", ScriptCatalogStatus::Ready, 0, "No data type named EnemyStats in the scripts."},
      {"type without fields", ScriptCatalogStatus::Ready, 1, "No exported fields (tag a field with export:\"\")."},
      {"type with fields", ScriptCatalogStatus::Ready, 2, ""},
      {"failed build keeps the old types", ScriptCatalogStatus::Failed, 2, ""},
  };
  // The type name is what the note looks up in the catalog, so it matches the name enemyStats
  // gives.
  DataDef d{"data/enemy_stats.data.json", "EnemyStats", {}, {}, {}, {}};
  for (const Case& c : cases) {
    s.scriptCatalog.status = c.status;
    // One state serves all cases: without the clear, the types of an earlier case would still be
    // listed in the next.
    s.scriptCatalog.data.clear();
    if (c.types) s.scriptCatalog.data.push_back(enemyStats(c.types == 2));
    EXPECT_EQ(DataInspector_Note(s, d), c.want) << c.what;
  }
}

// A window with one data resource in the inspector. The flag decides whether the catalog knows its
// type, and so whether field controls or the bare stored values appear.
struct Panel : test_support::Editor_Window {
  State s = core_test::makeState(1);

  explicit Panel(bool described) : Editor_Window(400, 700) {
    // The stored hp of 3 differs from the type's default of 10, so a test can tell them apart;
    // "gone" is a value for which the type has no field.
    s.project.data.push_back({"data/enemy_stats.data.json", "EnemyStats", {{"hp", "3"}, {"gone", "old"}}, {}, {}, {}});
    // The subject is an index into the project's data, so the resource has to be added first.
    Inspector_Show(s, DataSubject{0});
    if (described) {
      s.scriptCatalog.status = ScriptCatalogStatus::Ready;
      s.scriptCatalog.data.push_back(enemyStats(true));
    }
    build = [this] { return inspectorView(&ctx, s, 340); };
    on_msg = [this](const Msg& m) { update(s, m); };
  }
  // Reads what the resource stores and not what is drawn: "(default)" comes back when it has no
  // entry of that name.
  std::string value(const char* name) const {
    return std::string(Props_Value(s.project.data[0].values, name, "(default)"));
  }
};

TEST(DataInspector, FieldsOfTheTypeOrStoredValuesReadOnly) {
  Panel described(true);
  described.two_frames();
  EXPECT_TRUE(described.laid_out("inspector-prop-hp-data0"));
  EXPECT_TRUE(described.laid_out("inspector-prop-title-data1"));
  EXPECT_TRUE(described.drew_part("  enemy_stats"));
  EXPECT_TRUE(described.drew_part("e.Data(EnemyStats, DATA_ENEMY_STATS)"));
  EXPECT_FALSE(described.drew("gone")) << "a value the type no longer has is hidden";

  // The same resource without a description: there is no field list to build controls from, so
  // names and values are drawn as they are stored.
  Panel before(false);
  before.two_frames();
  EXPECT_FALSE(before.laid_out("inspector-prop-hp-data0"));
  EXPECT_TRUE(before.drew("gone")) << "stored values stay visible before the build";
  EXPECT_TRUE(before.drew("old"));
}

TEST(DataInspector, EditsReachTheResource) {
  struct Case {
    const char* what;
    const char* key;
    const char* name;
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"an integer", "inspector-prop-hp-data0", "hp", "42", "42"},
      {"a number that is not finite is refused", "inspector-prop-hp-data0", "hp", "inf", "3"},
      {"a text with quotes is kept as typed", "inspector-prop-title-data1", "title", "Big \"One\"", "Big \"One\""},
  };
  for (const Case& c : cases) {
    // A new panel for each case, so hp starts at 3 again and not at the 42 typed in the first.
    Panel p(true);
    p.two_frames();
    p.type_into(c.key, c.text);
    // Enter is added after the text and before the frame that reads it; the value is checked once
    // that frame has run.
    p.input.keys_pressed.add(orvel::Key::Enter);
    p.frame();
    EXPECT_EQ(p.value(c.name), c.want) << c.what;
  }
}

}  // namespace
