// The tip table of the inspector's labels, the project lookups the rows use
// (display names, material users and names, animation sets, components) and
// the making of a new physics material file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "editor/inspector/inspector_lookups.h"
#include "editor/inspector/inspector_tips.h"
#include "editor/inspector/material_edit.h"
#include "editor/project/asset_usage.h"
#include "support/editor/core_fixture.h"
#include "support/files.h"

namespace {

using namespace core_test;
namespace fs = std::filesystem;

// The tests go from plain lookups to real file work. The tip and name checks call functions on
// labels and paths, and the asset, component and animation lookups read a project built in memory.
// The material creation tests send Material_Created with the project's folder set to a temporary
// directory, then compare the disk, the project's lists, the selection and the log. The folder
// must be set before the message, because the new file is written below it.
TEST(InspectorTips, TableHoldsEveryLabelOnceWithATip) {
  std::set<std::string_view> seen;
  for (const InspectorTip& t : Inspector_Tips()) {
    EXPECT_TRUE(seen.insert(t.label).second) << t.label << " is listed twice";
    EXPECT_FALSE(t.tip.empty()) << t.label << " has no tip";
    EXPECT_TRUE(t.tip.back() == '.' || t.tip.back() == ')') << t.label << ": a tip is a sentence";
  }
  // Adding or removing a tip means changing this count, and a new first or last entry means
  // changing the labels below.
  EXPECT_EQ(Inspector_Tips().size(), 293u);
  EXPECT_EQ(Inspector_Tips().front().label, "Type");
  EXPECT_EQ(Inspector_Tips().back().label, "For");
  // Every label is found through the lookup, not only the first ones.
  for (const InspectorTip& t : Inspector_Tips()) EXPECT_EQ(Inspector_TipOf(t.label), t.tip) << t.label;
}

// The table's tip comes first, then the extra one, with a blank only when both are there. Labels
// match by exact case, so "position x" finds nothing, and without an extra tip the text is empty.
TEST(InspectorTips, TooltipTextByLabelAndExtraTip) {
  const std::string posX = "Horizontal position in pixels, relative to the parent (right is positive).";
  struct Case {
    const char* what;
    const char* label;
    const char* extra;
    std::string want;
  };
  const Case cases[] = {
      {"table tip alone", "Position X", "", posX},
      {"table tip, a blank, the extra tip", "Position X", "Snaps to 8.", posX + " Snaps to 8."},
      {"label outside the table: the extra tip alone", "Wobble", "Extra.", "Extra."},
      {"neither: no tooltip", "Wobble", "", ""},
      {"the comparison is exact", "position x", "", ""},
      {"quoted tip", "Component", "",
       "The component this node is an instance of. Its name, position, rotation, scale, layer and visibility are the "
       "instance's own."},
      {"Process names its modes", "Process", "",
       "When the node updates: Inherit (its parent's), Pausable (stops while the scene is paused), When paused (pause "
       "menus), Always, or Disabled."},
  };
  for (const Case& c : cases) EXPECT_EQ(Inspector_TipText(c.label, c.extra), c.want) << c.what;
}

TEST(InspectorLookups, AssetDisplayNames) {
  struct Case {
    const char* what;
    const char* path;
    const char* want;
  };
  // Known double suffixes are cut whatever their case, while an image keeps its extension. An
  // empty path gives ".", not an empty label.
  const Case cases[] = {
      {"component suffix", "components/Ship.component.xml", "Ship"},
      {"suffix in capitals", "components/Ship.COMPONENT.XML", "Ship"},
      {"data", "data/items.data.json", "items"},
      {"animation", "anims/walk.anim.xml", "walk"},
      {"material", "materials/ice.material.xml", "ice"},
      {"image keeps its extension", "assets/ship.png", "ship.png"},
      {"empty path", "", "."},
      {"no folder", "a.theme.xml", "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(Asset_DisplayName(c.path), c.want) << c.what;
  // Order and number of entries are kept and "(None)" passes through. Since two paths can share a
  // label, a label alone doesn't tell which asset was chosen.
  std::vector<std::string> names = Asset_DisplayNames({"(None)", "a/x.component.xml", "b/x.component.xml"});
  EXPECT_EQ(names, (std::vector<std::string>{"(None)", "x", "x"})) << "same file name in two folders: same label";
}

TEST(InspectorLookups, MaterialUsersNameAndAsepritePaths) {
  State s = makeState(2);
  s.project.scenes[0].nodes.mut()[0].materialMut() = "materials/ice.material.xml";
  s.project.scenes[1].nodes.mut()[1].materialMut() = "materials/ice.material.xml";
  // Differs from the other two only in its capital I. Users are counted by exact path, so the
  // count stays 2, although the Aseprite check below ignores the case of the extension.
  s.project.scenes[1].nodes.mut()[0].materialMut() = "materials/Ice.material.xml";
  EXPECT_EQ(AssetUsage(s.project, "materials/ice.material.xml"), 2) << "byte-wise, in every scene";
  EXPECT_EQ(AssetUsage(s.project, "materials/rock.material.xml"), 0);
  EXPECT_EQ(Material_Name("materials/ice.material.xml"), "ice");
  // Both ".material.xml" and a bare ".xml" are cut, so either path gives "ice".
  EXPECT_EQ(Material_Name("materials/ice.xml"), "ice");
  EXPECT_TRUE(Path_IsAseprite("art/hero.ASE"));
  EXPECT_TRUE(Path_IsAseprite("art/hero.aseprite"));
  EXPECT_FALSE(Path_IsAseprite("art/hero.png"));
}

TEST(InspectorLookups, ComponentsAndAnimationSetsByPath) {
  State s = makeState(3);
  // The last of three scenes, so a search that looked only at the first one would fail. The result
  // is an index into project.scenes, and -1 means not found.
  s.project.scenes[2].component = "components/Ship.component.xml";
  EXPECT_EQ(Project_FindComponentIndex(s.project, "components/Ship.component.xml"), 2);
  EXPECT_EQ(Project_FindComponentIndex(s.project, "components/Gone.component.xml"), -1);
  EXPECT_EQ(Project_FindComponentIndex(s.project, ""), -1) << "an empty path names no component";
  AnimationSetDef set;
  set.path = "anims/walk.anim.xml";
  s.project.animationSets.push_back(set);
  EXPECT_EQ(Project_FindAnimationSet(s.project, "anims/walk.anim.xml"), 0);
  EXPECT_EQ(Project_FindAnimationSet(s.project, "anims/run.anim.xml"), -1);
}

using test_support::Temp_Dir;

TEST(MaterialCreated, FirstFreeCandidate) {
  // assets are entries in the project's list, while files exist on disk only. Either kind takes a
  // name.
  struct Case {
    const char* what;
    std::vector<std::string> assets;
    std::vector<std::string> files;
    const char* want;
  };
  // Candidates run material, material_2, material_3. In the second case the listed
  // "Materials/Material_2.material.xml" takes number 2 although its capitals differ, so number 3
  // is the first free one.
  const Case cases[] = {
      {"nothing there", {}, {}, "materials/material.material.xml"},
      {"first and second (in capitals) taken",
       {"materials/material.material.xml", "Materials/Material_2.material.xml"},
       {},
       "materials/material_3.material.xml"},
      {"a file that is not an asset", {}, {"materials/material.material.xml"}, "materials/material_2.material.xml"},
  };
  for (const Case& c : cases) {
    // A new directory for each case, since a file left by one would take a name from the next.
    Temp_Dir dir{"ambervane-material"};
    State s = makeState(1);
    s.project.folder = dir.path.string();
    for (const std::string& a : c.assets) s.project.assets.push_back({a, AssetKind::PhysicsMaterial});
    for (const std::string& f : c.files) {
      // An ofstream doesn't create folders, so the parent has to exist before the file is opened.
      fs::create_directories((dir.path / f).parent_path());
      std::ofstream(dir.path / f) << "x";
    }
    // Selects a node first, so that the -1 expected below shows the selection being cleared.
    s.primaryNode = 0;
    send(s, Material_Created{false});
    // The lines below index materials[0], so the test must stop if the list is empty.
    ASSERT_EQ(s.project.materials.size(), 1u) << c.what;
    EXPECT_EQ(s.project.materials[0].path, c.want) << c.what;
    EXPECT_TRUE(fs::exists(dir.path / c.want)) << c.what << ": the file is written";
    // The new asset goes to the end of the list, after any the case put there.
    EXPECT_EQ(s.project.assets.back().path, c.want) << c.what;
    EXPECT_EQ(s.project.assets.back().kind, AssetKind::PhysicsMaterial) << c.what;
    EXPECT_EQ(s.material.selection, 0) << c.what << ": the inspector shows the new material";
    EXPECT_EQ(s.primaryNode, -1) << c.what;
    EXPECT_EQ(s.log.back().text, std::string("Made ") + c.want) << c.what;
    EXPECT_TRUE(State_Modified(s)) << c.what;
  }
}

// With true, a selected body gets the new material's path and stays selected. A Sprite can't take
// one: its path stays empty and the selection is cleared, though the message is the same.
TEST(MaterialCreated, ForASelectedBodyOrNot) {
  for (auto [kind, gets] : {std::pair{K::DynamicBody, true}, std::pair{K::Sprite, false}}) {
    Temp_Dir dir{"ambervane-material"};
    State s = makeState(1);
    s.project.folder = dir.path.string();
    s.project.scenes[0].nodes.mut()[0].kind = kind;
    s.primaryNode = 0;
    send(s, Material_Created{true});
    const NodeDef& n = s.project.scenes[0].nodes[0];
    EXPECT_EQ(n.material(), gets ? "materials/material.material.xml" : "") << int(kind);
    EXPECT_EQ(s.primaryNode, gets ? 0 : -1) << int(kind) << ": a non-body behaves as without a selection";
  }
}

TEST(MaterialCreated, WriteFailureChangesNothing) {
  Temp_Dir dir{"ambervane-material"};
  State s = makeState(1);
  s.project.folder = dir.path.string();
  // A plain file now has the name of the folder, so the folder can't be created and the write must
  // fail.
  std::ofstream(dir.path / "materials") << "a file where the folder would go";
  // makeState may bring assets of its own, so the test compares with this count instead of with
  // zero.
  size_t assets = s.project.assets.size();
  send(s, Material_Created{false});
  EXPECT_TRUE(s.project.materials.empty());
  EXPECT_EQ(s.project.assets.size(), assets);
  // Calling back() on an empty log would be undefined, so this has to stop the test first.
  ASSERT_FALSE(s.log.empty());
  EXPECT_EQ(s.log.back().level, LogLevel::Error);
  // Only the start of the text is compared, as what follows the colon is the reason for the
  // failure and can differ between platforms.
  EXPECT_NE(s.log.back().text.find("Couldn't write materials/material.material.xml: "), std::string::npos)
      << s.log.back().text;
}

}  // namespace
