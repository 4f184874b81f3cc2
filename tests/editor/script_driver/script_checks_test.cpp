// The script driver's checks read the part of the editor they name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/project/modified_mark.h"
#include "editor/project/node_def.h"
#include "editor/script_driver/script_check_kit.h"
#include "editor/script_driver/script_driver.h"
#include "editor/store/project_reveal.h"
#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "editor/store/update.h"
#include "editor/viewport/last_render.h"

namespace ambervane_editor {
namespace {

using K = ambervane::SceneNodeKind;

// Each test builds a piece of editor state by hand, passes check lines as text to runCheck and
// compares both results: whether the check matched and the text it reports. The state starts as
// one scene with a lone root node and nothing selected, and tests add to it between tables of
// cases. Each table therefore reads what the steps above it left behind, so moving a table or a
// setup line changes what its rows test. Rows for a missing thing stand before the lines that
// create it.
class ScriptChecksOnNode : public ::testing::Test {
 protected:
  // The driver's state is global and not part of the fixture, so it is reset here and again in
  // TearDown; otherwise one test's driver state would reach the next. The context only points at
  // msgs_, which lives as long as the fixture does. Root has parent -1 and takes index 0, the
  // parent that select() relies on.
  void SetUp() override {
    ScriptDriver_Reset();
    ctx_.msgs = &msgs_;
    SceneDef sc;
    sc.name = "Main";
    sc.nodes = std::vector<NodeDef>{NodeDef_Make("Root", K::Node2D, -1)};
    s_.project.scenes.push_back(std::move(sc));
  }
  void TearDown() override {
    // SceneAndViewport turns this switch on and it isn't a member of the fixture, so it is turned
    // off after every test, including those that never touched it.
    Viewport_KeepLastRender(false);
    ScriptDriver_Reset();
  }
  // Appends a node under Root and makes it the primary one; its index is the list's size less one,
  // so with Root alone the first call selects 1 and the next 2. Earlier picks stay in the scene,
  // merely unselected. The reference points into the node list, and another push may leave it
  // dangling: finish setting up one node before selecting the next.
  NodeDef& select(K kind) {
    SceneDef& sc = s_.project.scenes[0];
    sc.nodes.push_back(NodeDef_Make("Picked", kind, 0));
    s_.primaryNode = int64_t(sc.nodes.size() - 1);
    return sc.nodes.back();
  }
  // One row of a table. The check is written as in a script but without the leading expect. The
  // value is what the check reports: the actual value when it could be read, even on a mismatch,
  // or else the reason it failed. The first field only labels a failed row in the test output.
  struct Case {
    const char* what;
    std::string check;
    bool matched;
    std::string value;
  };
  void expectChecks(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      // Starts as the opposite of what the row expects, so a check that returns without setting
      // the flag fails its row instead of passing by luck.
      bool matched = !c.matched;
      // These are EXPECT and not ASSERT, so a bad row doesn't hide the results of the rows after
      // it.
      EXPECT_EQ(runCheck(s_, &ctx_, c.check, &matched), c.value) << c.what;
      EXPECT_EQ(matched, c.matched) << c.what;
    }
  }

  State s_;
  std::vector<Msg> msgs_;
  orvel::Ctx<Msg> ctx_;
};

TEST_F(ScriptChecksOnNode, SceneAndViewport) {
  SceneDef& sc = s_.project.scenes[0];
  // Set before the hash is taken, so the saved hash belongs to the scene exactly as the first
  // table sees it and scene_dirty reads false.
  sc.settings.lighting = true;
  sc.savedHash = Scene_Hash(sc);
  Viewport_KeepLastRender(true);
  // Two pixels of four bytes, side by side: 10, 20, 30 is #0a141e on the left and 200, 100, 50 is
  // #c86432 on the right. The color rows below name these values, so change them together.
  std::vector<uint8_t> pixels = {10, 20, 30, 255, 200, 100, 50, 255};
  Viewport_StoreLastRender(pixels, 2, 1);
  s_.viewport.size = {2, 1};
  // With a 2 by 1 view at zoom 1, this pan puts scene x 0 to 2 over the picture. Scene point 0.5
  // 0.5 then falls on the left pixel, 1.5 0.5 on the right one, and 2.5 0.5 beside the picture.
  s_.viewport.pan = {1, 0.5f};
  s_.viewport.zoom = 1;
  // The last word of the viewport checks is the answer the script expects, so a color that is
  // absent matches when the line ends in false. A malformed line never matches; its value says
  // what was wrong.
  expectChecks({
      {"a scene hashed as saved is clean", "scene_dirty false", true, "false"},
      {"the scene's lighting flag", "scene_lit true", true, "true"},
      {"a pixel within the distance", "viewport_has_color #c86432 2 true", true, "true"},
      {"no pixel within the distance", "viewport_has_color #ffffff 10 true", false, "false"},
      {"absent and expected absent", "viewport_has_color #ffffff 10 false", true, "false"},
      {"too few words", "viewport_has_color #ffffff 10", false, "expected a color, a distance and true or false"},
      {"an unreadable colour", "viewport_has_color nocolour 10 true", false, "not a color"},
      {"the pixel under a scene point", "viewport_color_at 0.5 0.5 #0a141e 0 true", true, "true"},
      {"the other pixel", "viewport_color_at 1.5 0.5 #0a141e 10 false", true, "false"},
      {"a point beside the picture", "viewport_color_at 2.5 0.5 #0a141e 0 true", false,
       "2.5 0.5 lies outside the picture"},
      {"a point that is no number", "viewport_color_at left 0.5 #0a141e 0 true", false,
       "expected a scene point, a color, a distance and true or false"},
      {"no picture before the first preview", "render_path none", true, "none"},
      {"no asset selected in the browser", "preview none", true, "none"},
  });
  AssetDef sound;
  sound.path = "sfx/jump.wav";
  sound.kind = AssetKind::Audio;
  s_.project.assets.push_back(sound);
  // The 0 is the place of the sound just added to the project's assets. This has to follow the
  // first table, whose last row needs nothing chosen.
  s_.chosenItem = ProjectItem{ProjectItemKind::Asset, ProjectFolder::Scenes, 0};
  expectChecks({{"the selected asset's kind in lower case", "preview audio", true, "audio"}});
  sc.nodes.push_back(NodeDef_Make("More", K::Node2D, 0));
  // The node is pushed straight into the scene, so the edit version is raised by hand too. The
  // saved hash is still the one taken before the push, which is why the scene now reads as dirty.
  s_.editVersion++;
  expectChecks({{"a node added dirties the scene", "scene_dirty true", true, "true"}});
}

TEST_F(ScriptChecksOnNode, NodeSettings) {
  // No node is selected yet. Only texture treats that as a plain none that can match; the other
  // checks fail, and their messages name the kind of node they need.
  expectChecks({
      {"texture without a node", "texture none", true, "none"},
      {"material without a node", "node_material none", false, "nothing selected"},
      {"region needs a node", "region none", false, "nothing selected"},
      {"shader needs a node", "shader path none", false, "no node selected"},
      {"light needs a Light2D", "light energy 1", false, "no Light2D selected"},
      {"ui needs a UI control", "ui layout Free", false, "no UI control selected"},
      {"nav needs a nav node", "nav speed 1", false, "no NavRegion or NavAgent selected"},
      {"touch needs a touch control", "touch radius 1", false, "no VirtualJoystick or TouchButton selected"},
  });
  NodeDef& light = select(K::Light2D);
  light.texture = "art/glow.png";
  light.materialMut() = "phys/ice.material";
  light.lightMut().energy = 1.5f;
  light.lightMut().radius = 64;
  light.lightMut().shadows = true;
  light.regionMut() = "glow";
  // Camera tools are set on a light on purpose: camtool reads them from whatever node is selected,
  // while light, nav and touch insist on their own kinds.
  light.cameraToolsMut().zoom = 2;
  expectChecks({
      {"the node's texture", "texture art/glow.png", true, "art/glow.png"},
      {"the node's material", "node_material phys/ice.material", true, "phys/ice.material"},
      {"no animation set", "animation_set none", true, "none"},
      {"the atlas region", "region glow", true, "glow"},
      {"light energy written shortest", "light energy 1.5", true, "1.5"},
      {"light radius", "light radius 64", true, "64"},
      {"light shadows", "light shadows true", true, "true"},
      {"an unknown light field", "light colour red", false, "unknown light field 'colour'"},
      {"camera tools on any node", "camtool zoom 2", true, "2"},
      {"no view camera", "camtool camera none", true, "none"},
      {"no shader", "shader path none", true, "none"},
      {"a parameter the node lacks", "shader glow default", true, "default"},
  });
  NodeDef& agent = select(K::NavAgent);
  agent.navMut().speed = 120;
  agent.navMut().diagonal = true;
  expectChecks({
      {"nav speed", "nav speed 120", true, "120"},
      {"nav diagonal", "nav diagonal true", true, "true"},
      {"an unknown nav field", "nav height 3", false, "unknown nav field 'height'"},
  });
  NodeDef& stick = select(K::VirtualJoystick);
  // Touch numbers are rounded to a fixed number of decimals before comparing: 80.4 is reported as
  // 80, so a script has to write 80. Light energy differs, with 1.5 written as short as it goes.
  stick.touchMut().radius = 80.4f;
  stick.touchMut().deadzone = 0.25f;
  expectChecks({
      {"touch radius %.0f", "touch radius 80", true, "80"},
      {"touch deadzone %.2f", "touch deadzone 0.25", true, "0.25"},
      {"no label", "touch label none", true, "none"},
  });
  NodeDef& button = select(K::Button);
  button.textMut() = "Go";
  expectChecks({
      {"ui text", "ui text Go", true, "Go"},
      {"no action", "ui action none", true, "none"},
  });
}

TEST_F(ScriptChecksOnNode, FieldsOfChecksAndUnknownNames) {
  // Nothing is set up, so these rows rest on the defaults of a fresh state and of the settings: a
  // font size of 13 and a row height of 26. Changing a default means changing its row. For the
  // Live tab the value false is the actual reading, not an error text.
  expectChecks({
      {"the theme check with no theme shown", "theme textSize 20", false, "the inspector shows no theme"},
      {"the Live tab with no game", "live connected true", false, "false"},
      {"the draft's achievements are counted", "steam draft_achievements 0", true, "0"},
      {"the text size is read", "setting font_size 13", true, "13"},
      {"a built field beside it", "setting row_height 26", true, "26"},
      {"letter case matters", "Scene_Dirty false", false, "unknown check 'Scene_Dirty'"},
  });
}

TEST_F(ScriptChecksOnNode, DialogueStepsAtlasesAndTheLiveGame) {
  expectChecks({
      {"no dialogue shown: its path is none", "dialogue shown none", true, "none"},
      {"other fields need a dialogue", "dialogue nodes 0", false, "no dialogue shown"},
  });
  DialogueDef d;
  d.path = "dialogues/intro.dialogue.xml";
  ambervane::DialogueStep line;
  line.speaker = "Ada";
  line.text = "Hello there";
  ambervane::DialogueStep jump;
  jump.kind = ambervane::DialogueStepKind::Jump;
  jump.target = "End";
  // One dialogue node with two steps: the spoken line is step 0 and the jump is step 1, so step 2
  // is the first index past the end.
  d.data.nodes.push_back({"Start", {}, {line, jump}});
  s_.project.dialogues.push_back(d);
  s_.dialogue.path = d.path;
  // A dialogue is shown but none of its nodes is selected. Reading the count gives none, which can
  // match, while reading a single step fails.
  s_.dialogue.node = -1;
  expectChecks({
      {"no node selected: no step count", "dialogue steps none", true, "none"},
      {"no node selected: no steps to read", "dialogue step 0 text Hello there", false, "no such step"},
  });
  s_.dialogue.node = 0;
  // The selected step is 1 while several rows read step 0, which shows that an index written in
  // the line wins over the selection. Only the form with a single word after step reads the
  // selection itself.
  s_.dialogue.step = 1;
  expectChecks({
      {"the shown path", "dialogue shown dialogues/intro.dialogue.xml", true, "dialogues/intro.dialogue.xml"},
      {"the selected node, as node", "dialogue node Start", true, "Start"},
      {"one word after step: the selected step", "dialogue step 1", true, "1"},
      {"a step's text keeps its spaces", "dialogue step 0 text Hello there", true, "Hello there"},
      {"a step's speaker", "dialogue step 0 speaker Ada", true, "Ada"},
      {"a step's kind by name", "dialogue step 1 kind Jump", true, "Jump"},
      {"a step's target", "dialogue step 1 target End", true, "End"},
      {"a step's option count", "dialogue step 0 options 0", true, "0"},
      {"a step index past the steps", "dialogue step 2 text x", false, "no such step"},
      {"an unknown step field", "dialogue step 0 mood happy", false, "unknown step field 'mood'"},
      {"an unknown dialogue field", "dialogue mood happy", false, "unknown dialogue field 'mood'"},
  });
  expectChecks({{"no atlas edited", "atlas regions 0", false, "no atlas shown"}});
  AtlasDef atlas;
  atlas.path = "atlases/ui.atlas.xml";
  atlas.data.filter = ambervane::TextureFilter::Pixel;
  // Two regions let both forms of the check be told apart: a number is compared with the count,
  // and other words with the names joined by commas in list order.
  atlas.data.regions.push_back({"ship", "", {0, 0, 64, 64}});
  atlas.data.regions.push_back({"rock", "", {64, 0, 32, 32}});
  s_.project.atlases.push_back(atlas);
  s_.atlas.path = atlas.path;
  expectChecks({
      {"a number counts the regions", "atlas regions 2", true, "2"},
      {"names list them in order", "atlas regions ship,rock", true, "ship,rock"},
      {"the atlas's filter by name", "atlas filter Pixel", true, "Pixel"},
      {"an unknown atlas field", "atlas size 2", false, "unknown atlas field 'size'"},
      {"no packing runs", "atlas packing false", true, "false"},
  });
  // While a packing runs, a wait on any other field waits for its end.
  AtlasPackRun run;
  // The run carries the path of the edited atlas, and the failing rows repeat that path in their
  // message.
  run.path = atlas.path;
  s_.atlas.packing.push_back(run);
  expectChecks({
      {"a packing runs", "atlas packing true", true, "true"},
      {"the regions wait for the packing", "atlas regions 2", false, "packing atlases/ui.atlas.xml"},
      {"so does the filter", "atlas filter Pixel", false, "packing atlases/ui.atlas.xml"},
  });
  s_.atlas.packing.clear();
  s_.live.connected = true;
  s_.live.nodes.resize(3);
  s_.live.properties.push_back({"position_x", "640"});
  // A > compares strictly, so 3 nodes pass > 0 and fail > 3, and the value stays the actual count.
  // The export check matches on its first word or on its whole text and reports the whole text
  // either way.
  expectChecks({
      {"greater than: 3 nodes > 0", "live nodes > 0", true, "3"},
      {"greater than fails on equal", "live nodes > 3", false, "3"},
      {"a bool reads as 0 against > N", "live connected > 0", false, "true"},
      {"the property count", "live properties 1", true, "1"},
      {"a live property's value", "live prop position_x 640", true, "640"},
      {"a property the game didn't send", "live prop health 3", false, "(none)"},
      {"no live node selected", "live selected false", true, "false"},
      {"an unknown live field", "live speed 1", false, "unknown live field 'speed'"},
      {"the export's first word alone", "export idle", true, "idle 0 succeeded, 0 failed"},
      {"the export's whole text", "export idle 0 succeeded, 0 failed", true, "idle 0 succeeded, 0 failed"},
      {"the code render path without a tab", "code_render_path software", true, "software"},
      {"no tab: the server is off", "code_lsp Off", true, "Off"},
      {"no code editor: no state to walk", "code_state cursor 1", false, "no state"},
      {"the code tabs' file dialog", "code_state dialog None", true, "None"},
  });
}

TEST_F(ScriptChecksOnNode, BusesAndTheirEffectsNameTheIndexRead) {
  BusDef master;
  master.name = "Master";
  BusDef music;
  music.name = "Music";
  music.effectCount = 1;
  // Index 0 is the master, which has no effects, and index 1 is the music bus with one, so 0 is
  // its only valid effect index. Messages show the number as parsed, 07 becoming 7 and +3 becoming
  // 3, while a word that doesn't parse is repeated as typed.
  s_.project.buses = {master, music};
  expectChecks({
      {"a bus by its index", "bus 1 name Music", true, "Music"},
      {"a bus past the list names the number", "bus 5 name Music", false, "no bus 5"},
      {"a leading zero is the number it reads", "bus 07 name Music", false, "no bus 7"},
      {"a plus sign likewise", "bus +3 effects 0", false, "no bus 3"},
      {"a negative index", "bus -1 name Music", false, "no bus -1"},
      {"a word that is no number stays as typed", "bus music name Music", false, "no bus music"},
      {"an effect of a bus past the list", "bus_effect 02 0 kind LowPass", false, "no bus 2"},
      {"an effect past the bus's count", "bus_effect 01 3 kind LowPass", false, "bus 1 has 1 effects"},
      {"the master has none", "bus_effect 0 0 kind LowPass", false, "bus 0 has 0 effects"},
  });
}

// The checks of the tool panels and project resources, each driven into the
// failure it gives when what it reads is not there (or not that), with the
// message a script's author reads.
TEST_F(ScriptChecksOnNode, ToolPanelAndResourceChecksFailWithTheirMessages) {
  // Several rows have too few words and also lack the thing they read, such as bus 0 name with no
  // buses. They expect the message about the words, so the word count must be tested before
  // anything is looked up.
  expectChecks({
      {"timeline without an Animator", "timeline clips 0", false, "the Timeline shows no Animator"},
      {"timeline_key with too few words", "timeline_key 0 0", false, "expected a clip, and a track, key and time"},
      {"states without a StateMachine", "states states 0", false, "the States tab shows no StateMachine"},
      {"live with an unknown field", "live mood happy", false, "unknown live field 'mood'"},
      {"animations without a source", "animations 0", false, "no animations shown"},
      {"animation without a selection", "animation name idle", false, "no animation selected"},
      {"tile with too few words", "tile Ground 0 0", false, "expected a layer, column, row and value"},
      {"tile without a TileMap", "tile Ground 0 0 1", false, "no TileMap selected"},
      {"tilemap_built without a built TileMap", "tilemap_built 1 0 0", false,
       "the selected node isn't a built TileMap"},
      {"ldtk_preview without a built level", "ldtk_preview 1 0 0", false, "the selected node isn't a built LDtkLevel"},
      {"ldtk_areas without a built level", "ldtk_areas none", false, "the selected node isn't a built LDtkLevel"},
      {"dialogue without one shown", "dialogue start Start", false, "no dialogue shown"},
      {"bus with too few words", "bus 0 name", false, "expected an index, a field and a value"},
      {"bus_effect with too few words", "bus_effect 0 0 kind", false, "expected a bus, an index, a field and a value"},
      {"theme without one shown", "theme font x", false, "the inspector shows no theme"},
      {"atlas without one shown", "atlas regions 0", false, "no atlas shown"},
      {"material without one shown", "material friction 0.50", false, "no material shown"},
      {"data_value with too few words", "data_value Stats hp", false, "expected <name> <field> <value>"},
      {"data_value of no resource", "data_value Stats hp 3", false, "no such data resource"},
      {"guide with too few words", "guide 0 x", false, "expected an index, x or y, and a value"},
      {"guide past the guides", "guide 0 x 10", false, "0 guides"},
  });
  BusDef master;
  master.name = "Master";
  // The bus and its one effect have to exist for the rows below to get as far as the field name;
  // without them the checks would stop at the missing bus or effect.
  master.effectCount = 1;
  s_.project.buses = {master};
  const orvel::Theme live;
  ctx_.theme = &live;
  expectChecks({
      {"theme_color of no colour key", "theme_color mauve #000000", false, "no such color"},
      {"bus with an unknown field", "bus 0 colour red", false, "unknown bus field 'colour'"},
      {"bus_effect with an unknown field", "bus_effect 0 0 colour red", false, "unknown effect field 'colour'"},
  });
  // The theme is a local of this test, while the context lives on through TearDown, so the pointer
  // is cleared before the theme goes away.
  ctx_.theme = nullptr;
}

// A count or index that is no number is never read as 0: the check fails,
// and its message names the word as typed.
TEST_F(ScriptChecksOnNode, IndexWordsThatAreNoNumberFailNamingThem) {
  SceneDef& sc = s_.project.scenes[0];
  sc.nodes.push_back(NodeDef_Make("Rock", K::Node2D, 0));
  // The parent index is worked out before the push: with Root and Rock in the list it is 1, so the
  // shape becomes a child of Rock. That one child is what traced Rock 1 counts.
  sc.nodes.push_back(NodeDef_Make("Traced 1", K::CollisionShape, int64_t(sc.nodes.size() - 1)));
  NodeDef& animator = select(K::Animator);
  ambervane::AnimatorClipData clip;
  clip.name = "walk";
  clip.tracks.push_back({"Rock", "position", false, {{0, "0,0", ambervane::EaseType::Linear}}});
  animator.animatorMut().clips = {clip};
  // The timeline keeps its own node index, so selecting the Animator isn't enough for timeline_key
  // to find the clip.
  s_.timeline.node = s_.primaryNode;
  // The clip has one track with one key at time 0, so 0 0 is the only valid pair of indices. If a
  // word like first were read as 0, its row would find that key and match, which is the mistake
  // these rows guard against. No TileMap is selected either, yet the tile rows expect the
  // complaint about the words, as those are checked first.
  expectChecks({
      {"a key by its indices", "timeline_key 0 0 0.00", true, "0.00"},
      {"a track past the clip names the numbers", "timeline_key 3 0 0.00", false, "no key 0 on track 3"},
      {"a track that is no number stays as typed", "timeline_key first 0 0.00", false, "no key 0 on track first"},
      {"a key that is no number stays as typed", "timeline_key 0 last 0.00", false, "no key last on track 0"},
      {"a tile column that is no number is no cell", "tile Ground x 0 0", false,
       "expected a layer, column, row and value"},
      {"a tile row that is no number likewise", "tile Ground 0 y 0", false, "expected a layer, column, row and value"},
      {"traced counts the shapes named Traced", "traced Rock 1", true, "1"},
      {"traced greater than a number", "traced Rock > 0", true, "1"},
      {"traced greater than no number", "traced Rock > none", false, "expected > and a number"},
      {"traced with > and nothing after it", "traced Rock >", false, "expected > and a number"},
  });
}

}  // namespace
}  // namespace ambervane_editor
