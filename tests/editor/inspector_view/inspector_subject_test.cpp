// What the inspector shows after a run of choices: the last thing chosen,
// whatever the editors chose before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/inspector_view/inspector_panel.h"
#include "editor/inspector_view/tool_inspectors.h"
#include "editor/project/buses.h"
#include "editor/browser/update/browser_rows.h"
#include "support/editor/core_fixture.h"

namespace ambervane_editor::animation_tool {
// Replays runs of editor messages on a small project and checks which inspector is chosen at the
// end. project() builds a state with one asset per browser step, take() turns a step into the
// message a click would send, and the test compares Inspector_Choose and Inspector_ChosenTool with
// the expected pair. Step values double as indexes into kAssets, so the first five steps and that
// array must keep the same order.
extern const ToolInspector kToolInspector;
}
namespace ambervane_editor::mixer_tool {
extern const ToolInspector kToolInspector;
}

namespace {

using namespace core_test;
using namespace ambervane_editor;

// A click on a browser row (by its asset), on the current node, or on a
// bus's effects button; the removal of that bus.
enum class Step { Theme, Material, Data, Atlas, Image, Node, OpenBus, RemoveBus };

// Assets in the order of the steps' rows.
constexpr const char* kAssets[] = {"themes/theme.theme.xml", "materials/ice.material.xml", "data/loot.data.xml",
                                   "atlases/ui.atlas.xml", "art/hero.png"};

// Fills in the path alone and leaves the rest at its defaults, which is enough to tie a record to
// the asset of the same path.
template <class Record>
Record recordAt(std::string path) {
  Record r;
  r.path = std::move(path);
  return r;
}

State project() {
  State s = makeState(1);
  s.project.assets = {{kAssets[0], AssetKind::Theme},
                      {kAssets[1], AssetKind::PhysicsMaterial},
                      {kAssets[2], AssetKind::Data},
                      {kAssets[3], AssetKind::Atlas},
                      {kAssets[4], AssetKind::Image}};
  s.project.themes.push_back(recordAt<ThemeDef>(kAssets[0]));
  s.project.materials.push_back(recordAt<MaterialDef>(kAssets[1]));
  s.project.data.push_back(recordAt<DataDef>(kAssets[2]));
  s.project.atlases.push_back({kAssets[3]});
  // The bus steps use index 1, so this call has to yield exactly one bus for Music to land there.
  s.project.buses = Buses_FromData({});
  BusDef music;
  music.name = "Music";
  s.project.buses.push_back(music);
  // Rows inside a collapsed folder could not be found by take(), so everything is expanded.
  s.browser.expanded.fill(true);
  // A node is current from the start, so a run ending on an image can expect Node without a Node
  // step.
  s.primaryNode = 0;
  return s;
}

// Has to return void, because ASSERT_GE leaves the function with a plain return. A failure there
// ends only this step; the caller's loop goes on.
void take(State& s, Step step) {
  switch (step) {
    case Step::Node: send(s, Node_Picked{0}); return;
    case Step::OpenBus: send(s, Bus_Effects_Opened{1}); return;
    case Step::RemoveBus: send(s, Bus_Removed{1}); return;
    default: break;
  }
  // Looked up anew for each step, since the message needs the row's current position. Step::Atlas
  // is 3 and so finds the row of kAssets[3], atlases/ui.atlas.xml.
  const int64_t row = BrowserRows_Find(BrowserRows(s), ProjectItemKind::Asset, int64_t(step));
  ASSERT_GE(row, 0) << kAssets[size_t(step)];
  send(s, Browser_Selected{row});
}

}  // namespace

TEST(InspectorSubject, TheLastThingChosenIsShown) {
  using S = Step;
  using C = InspectorChoice;
  // Tool inspectors are told apart by address, so the expected value is a pointer to the very
  // object each tool defines.
  const ToolInspector* atlas = &animation_tool::kToolInspector;
  const ToolInspector* bus = &mixer_tool::kToolInspector;
  struct Case {
    const char* what;
    std::vector<Step> steps;
    InspectorChoice want;
    const ToolInspector* tool = nullptr;  // whose own inspector, for Tool
  };
  const Case cases[] = {
      {"a data resource, a material, then an image: the image's (the node's)",
       {S::Data, S::Material, S::Image},
       C::Node},
      {"a theme, then a material", {S::Theme, S::Material}, C::Material},
      {"an atlas, a bus, then the bus removed: the note (the bus took the node), not the atlas again",
       {S::Atlas, S::OpenBus, S::RemoveBus},
       C::None},
      {"an atlas, then a bus", {S::Atlas, S::OpenBus}, C::Tool, bus},
      {"a bus, then an atlas", {S::OpenBus, S::Atlas}, C::Tool, atlas},
      {"a theme, then a bus", {S::Theme, S::OpenBus}, C::Tool, bus},
      {"a material, then a theme", {S::Material, S::Theme}, C::Theme},
      {"an atlas, then a data resource", {S::Atlas, S::Data}, C::Data},
      {"a data resource, then an atlas", {S::Data, S::Atlas}, C::Tool, atlas},
      {"a theme, then an image", {S::Theme, S::Image}, C::Node},
      {"a theme, then the node", {S::Theme, S::Node}, C::Node},
      {"the node, then a data resource", {S::Node, S::Data}, C::Data},
      {"a data resource, an image, then the data resource again", {S::Data, S::Image, S::Data}, C::Data},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh project, so no earlier choice leaks into the next run.
    State s = project();
    for (Step step : c.steps) take(s, step);
    EXPECT_EQ(Inspector_Choose(s), c.want) << c.what;
    // Checked for every case: where the choice is not Tool, c.tool is null and no tool may be
    // reported.
    EXPECT_EQ(Inspector_ChosenTool(s), c.tool) << c.what;
  }
}
