// The asset preview pane in the whole window: the placeholder, the body by
// selection and kind, the size line (against ImageMagick's identify and the
// file's size), files read once while unchanged and again once changed,
// the scene pane's summary lines, the registrations a script file makes,
// translation tables, the sound preview's texts, and the side columns'
// headers, whose titles give way to their buttons.
#include "editor/main_view/preview_pane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "editor/assets/script_registrations.h"
#include "editor/browser/view/preview_image.h"
#include "editor/main_view/workspace_layout.h"
#include "editor/store/audio_preview.h"
#include "editor/store/project_reveal.h"
#include "main_view_fixture.h"
#include "orvel/widget/widget_store.h"
#include "support/editor/tone_wav.h"
#include "support/files.h"
#include "support/oracle.h"

namespace {

using namespace main_view_test;
namespace fs = std::filesystem;

// The whole text must match, so an expected string has to carry its icon, its double spaces and
// its dots exactly. The texts are those of the last frame drawn: call w.frame() after a change and
// before asking.
bool shown(std::string_view text) {
  const auto& t = Preview_Frame().texts;
  return std::find(t.begin(), t.end(), text) != t.end();
}

// Puts the frame's texts into one string for failure messages. The brackets make blanks at a
// text's ends visible. It also serves to look for part of a text, which shown() can't do.
std::string joinedTexts() {
  std::string out;
  for (const std::string& t : Preview_Frame().texts) out += "[" + t + "] ";
  return out;
}

// The index isn't checked here, so project.assets must be filled before the call and the index
// must lie inside it. The folder follows from the asset's kind, so the selection is the same as
// one made in the matching folder. The pane shows it from the next frame on.
void selectAsset(Window& w, int64_t index) {
  const AssetDef& a = w.s.project.assets[size_t(index)];
  w.s.chosenItem = ProjectItem{ProjectItemKind::Asset, AssetFolder(a.kind), index};
}

// Runs a command and returns what it printed without the blanks and newlines at its end, so the
// result can be compared or joined directly. A run with a non-zero exit code gives an empty text,
// the same as a run that prints nothing; where the tool makes a file, the tests check for the file
// itself.
std::string tool(const std::vector<std::string>& argv) {
  std::string out;
  if (test_support::run_tool(argv, out) != 0) return {};
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// A selection is just a kind, a folder and an index, so it can outlive the item it named. Indices
// past the end or below zero must fall back to the placeholder instead of reaching into the
// project's lists.
TEST(PreviewPane, PlaceholderForNothingAFolderAndStaleIndices) {
  Window w;
  struct {
    const char* what;
    ProjectItem sel;
  } rows[] = {
      {"nothing", {}},
      {"a folder row", {ProjectItemKind::Folder, ProjectFolder::Images, 0}},
      {"a scene past the end", {ProjectItemKind::Scene, ProjectFolder::Scenes, 5}},
      {"a negative scene", {ProjectItemKind::Scene, ProjectFolder::Scenes, -1}},
      {"an asset past the end", {ProjectItemKind::Asset, ProjectFolder::Images, 0}},
      {"a script past the end", {ProjectItemKind::Script, ProjectFolder::Scripts, 0}},
  };
  for (const auto& r : rows) {
    w.s.chosenItem = r.sel;
    w.frame();
    // The whole list is compared, so a leftover text from another body would fail here as well as
    // a missing placeholder.
    EXPECT_EQ(Preview_Frame().texts, std::vector<std::string>{"Select a scene, image, sound or script to preview it."})
        << r.what;
    // A width of 0 is how the tests in this file read "no picture was laid out".
    EXPECT_EQ(Preview_Frame().imageArea.x, 0) << r.what;
  }
}

// The unit follows from the byte count before rounding: 1048575 bytes is still below 1024 * 1024,
// so it stays in KB, and 1023.999 then rounds to "1024.0 KB". The extra text comes first, joined
// to the size by a middle dot with two spaces on either side.
TEST(PreviewPane, FileInfo) {
  test_support::Temp_Dir d;
  struct {
    const char* what;
    size_t bytes;
    const char* extra;
    const char* want;
  } rows[] = {
      {"below a KB", 1023, "", "1023 B"},      {"one KB", 1024, "", "1.0 KB"},
      {"a KB and a half", 1536, "", "1.5 KB"}, {"one byte short of a MB", 1048575, "", "1024.0 KB"},
      {"three MB", 3145728, "", "3.0 MB"},     {"with an extra text", 1024, "640 x 480", "640 x 480  \u00B7  1.0 KB"},
  };
  for (const auto& r : rows) {
    std::string p = d / "f.bin";
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before fileInfo asks for the size. Opening it also empties the file, which lets the rows
    // share one path.
    std::ofstream(p, std::ios::binary) << std::string(r.bytes, 'x');
    EXPECT_EQ(fileInfo(p, r.extra), r.want) << r.what;
  }
  EXPECT_EQ(fileInfo(d / "missing", ""), "") << "no file, no extra";
  // Durations are in milliseconds: 83500 is 83.5 seconds, which is 1 minute and 23.5 seconds.
  // Seconds are padded to two digits, minutes are not.
  EXPECT_EQ(FormatDuration(83500), "1:23.5");
  EXPECT_EQ(FormatDuration(5000), "0:05.0");
  EXPECT_EQ(FormatDuration(600000), "10:00.0");
  EXPECT_EQ(FormatDuration(0), "0:00.0");
}

// The size line of real pictures equals identify's "%w x %h" and the file's
// size, WebP included (made from a PNG by ImageMagick here).
TEST(PreviewPane, ImageSizesAgreeWithIdentify) {
  // The expected sizes come from identify and the WebP files from convert, so both are asked for
  // before anything else is set up.
  AMBERVANE_NEED_ORACLE(fs::exists("/usr/bin/identify") && fs::exists("/usr/bin/convert"), "ImageMagick");
  test_support::Temp_Dir d;
  std::vector<std::string> files = {
      test_support::samples_path("aseprite/tileset.png"),
      test_support::samples_path("aseprite/layers_and_tags.png"),
      test_support::samples_path("ldtk/atlas/Cavernas_by_Adam_Saltsman.png"),
      "/usr/share/doc/nodejs/thin-white-stripe.jpg",
      "/usr/share/doc/libsndfile1-dev/markdown/libsndfile.jpg",
      "/usr/share/doc/libogg-dev/html/pages.png",
  };
  // An empty text also comes back from a failed run, so whether the WebP file was really made is
  // settled by the exists check in the loop below.
  ASSERT_EQ(tool({"convert", test_support::samples_path("aseprite/tileset.png"), d / "tileset.webp"}), "");
  files.push_back(d / "tileset.webp");
  ASSERT_EQ(tool({"convert", "/usr/share/doc/libogg-dev/html/pages.png", "-quality", "80", d / "pages.webp"}), "");
  files.push_back(d / "pages.webp");
  Window w;
  for (const std::string& f : files) {
    if (!fs::exists(f)) {
      // A missing picture is reported as a failure, but the loop goes on so that the remaining
      // pictures are still compared.
      ADD_FAILURE() << f << " is missing";
      continue;
    }
    // Asset paths are relative to the project folder, so the folder moves to the picture's own
    // directory and the asset is the bare file name.
    w.s.project.folder = fs::path(f).parent_path().string();
    w.s.project.assets = {{fs::path(f).filename().string(), AssetKind::Image}};
    selectAsset(w, 0);
    w.frame();
    // The "[0]" asks identify for the first image of the file. Without it a file with several
    // frames would print one size after another, and the text could not match.
    std::string size = tool({"identify", "-format", "%w x %h", f + "[0]"});
    std::string want = size + "  \u00B7  " + FileInfo_SizeText(fs::file_size(f));
    EXPECT_TRUE(shown(want)) << f << ": want " << want << ", shown " << joinedTexts();
    EXPECT_GE(Preview_Frame().imageArea.y, 32) << f;
  }
}

// The asset stays selected while its file is replaced in place, so the second read can only come
// from the pane noticing the file itself, not from a new selection.
TEST(PreviewPane, AFileIsReadOnceWhileUnchangedAndAgainWhenChanged) {
  test_support::Temp_Dir d;
  fs::copy_file(test_support::samples_path("aseprite/tileset.png"), d.path / "a.png");
  Window w;
  w.s.project.folder = d.str();
  w.s.project.assets = {{"a.png", AssetKind::Image}, {"gone.png", AssetKind::Image}};
  selectAsset(w, 0);
  w.frame();
  // The baseline is taken after the first frame, which may read the file. The counter is compared
  // with this value and not with zero, since earlier tests may have read pictures too.
  int64_t reads = Preview_ImageReads();
  for (int i = 0; i < 10; ++i) w.frame();
  EXPECT_EQ(Preview_ImageReads(), reads) << "ten frames read nothing";
  // Changed outside the editor: another picture of another size.
  fs::copy_file(test_support::samples_path("aseprite/layers_and_tags.png"), d.path / "a.png",
                fs::copy_options::overwrite_existing);
  w.frame();
  // A single frame is enough to notice the change and read again, and it reads once, not twice.
  EXPECT_EQ(Preview_ImageReads(), reads + 1);
  std::string size = tool({"identify", "-format", "%w x %h", d / "a.png"});
  // This test runs without ImageMagick too: the size line is then left unchecked, while the read
  // counts above still count.
  if (!size.empty()) {
    EXPECT_TRUE(shown(size + "  \u00B7  " + FileInfo_SizeText(fs::file_size(d.path / "a.png")))) << joinedTexts();
  }
  // A missing file: the error text only, no picture.
  selectAsset(w, 1);
  w.frame();
  ASSERT_FALSE(Preview_Frame().texts.empty());
  EXPECT_EQ(Preview_Frame().texts[0], "gone.png is missing from the project folder.") << "then the filter row";
  EXPECT_EQ(Preview_Frame().imageArea.x, 0);
}

// The folder doesn't exist, so these texts can't come from the assets' files; they are built from
// the project's own records. The titles drop the folder and the double extension:
// "phys/ice.material.xml" shows as "ice".
TEST(PreviewPane, ShortPreviews) {
  Window w;
  w.s.project.folder = "/nonexistent";
  // The same path as asset 1 below. That match is what separates "The project's UI theme" from "A
  // UI theme" for asset 2.
  w.s.project.uiTheme = "ui/main.theme.xml";
  w.s.project.assets = {{"data/enemy.data.json", AssetKind::Data},
                        {"ui/main.theme.xml", AssetKind::Theme},
                        {"ui/other.theme.xml", AssetKind::Theme},
                        {"phys/ice.material.xml", AssetKind::PhysicsMaterial},
                        {"phys/none.material.xml", AssetKind::PhysicsMaterial},
                        {"talk/intro.dialogue.xml", AssetKind::Dialogue}};
  // The record is found by the asset's path and its numbers are shown with two decimals: 0.05, 0.1
  // and 1 become 0.05, 0.10 and 1.00. The path "phys/none.material.xml" has no record and gets the
  // general text.
  w.s.project.materials = {{"phys/ice.material.xml", {0.05f, 0.1f, 1}, "", {}}};
  // The one node that names the material, which gives "Used by 1 body".
  w.s.project.scenes[0].nodes[0].materialMut() = "phys/ice.material.xml";
  struct {
    const char* what;
    int64_t index;
    std::vector<std::string> texts;
  } rows[] = {
      {"data resource without a record", 0, {"enemy", "? data resource; edit it in the inspector"}},
      {"the project's theme", 1, {"main", "The project's UI theme; edit it in the inspector"}},
      {"another theme", 2, {"other", "A UI theme; edit it in the inspector"}},
      {"a material used once",
       3,
       {"ice", "Friction 0.05, bounce 0.10, density 1.00. Used by 1 body; edit it in the inspector."}},
      {"a material without a record", 4, {"none", "A physics material; edit it in the inspector"}},
      {"a dialogue",
       5,
       {"intro", "A dialogue of 0 nodes: edit it in the bottom panel's Dialogue tab; a DialogueBox node plays it.",
        "\uF086  Edit in the Dialogue tab"}},
  };
  for (const auto& r : rows) {
    selectAsset(w, r.index);
    w.frame();
    EXPECT_EQ(Preview_Frame().texts, r.texts) << r.what;
  }
}

// The summary lines are functions of the scene alone, so they are checked without a window, on a
// scene that grows step by step.
TEST(PreviewPane, ScenePaneSummary) {
  using K = ambervane::SceneNodeKind;
  SceneDef s;
  // Gives back the node's index and not a reference, because a later add may move the nodes when
  // the vector grows.
  auto add = [&](const char* name, K kind) {
    NodeDef n = NodeDef_Make(name, kind, -1);
    s.nodes.emplace_back(std::move(n));
    return s.nodes.size() - 1;
  };
  EXPECT_EQ(ScenePane_NodeLine(s), "No nodes");
  add("Root", K::Node2D);
  EXPECT_EQ(ScenePane_NodeLine(s), "1 node: 1 Node2D");
  add("a", K::Sprite), add("b", K::Sprite), add("c", K::Sprite), add("Main", K::Camera);
  // Kinds are listed by falling count, so the three sprites come before the root added earlier.
  // Node2D and Camera tie at one, and Node2D, which was added first, stays ahead.
  EXPECT_EQ(ScenePane_NodeLine(s), "5 nodes: 3 Sprite, 1 Node2D, 1 Camera");
  s.nodes[1].scriptMut() = "Player";
  s.nodes[1].moreScriptsMut() = {{"Health", {}}, {"Player", {}}};
  s.nodes[2].scriptMut() = "Player";
  s.nodes[3].customKindMut() = "Door";
  // Names are listed once, in the order the nodes give them: node 1 brings Player and Health, the
  // repeats on nodes 1 and 2 add nothing, and the custom kind of node 3 counts as a script too.
  EXPECT_EQ(ScenePane_Scripts(s), (std::vector<std::string>{"Player", "Health", "Door"}));
  size_t c1 = add("x", K::Component), c2 = add("y", K::Component), c3 = add("z", K::Component);
  s.nodes[c1].componentMut() = "components/Enemy.component.xml";
  s.nodes[c2].componentMut() = "components/Enemy.component.xml";
  s.nodes[c3].componentMut() = "other/Boss.xml";
  // A component's name is its file name without the folder and without ".component.xml" or a plain
  // ".xml". Two nodes that use the same file give one entry.
  EXPECT_EQ(ScenePane_Components(s), (std::vector<std::string>{"Enemy", "Boss"}));
}

TEST(PreviewPane, ScenePaneInTheWindow) {
  Window w;
  // Scene names are compared with case, so "a" doesn't make scene "A" the start scene, and the
  // button to set it must still be offered.
  w.s.project.startScene = "a";
  w.s.project.scenes[0].name = "A";
  w.s.chosenItem = ProjectItem{ProjectItemKind::Scene, ProjectFolder::Scenes, 0};
  w.frame();
  EXPECT_TRUE(shown("\uF008  A")) << "not the start scene: " << joinedTexts();
  EXPECT_TRUE(shown("Set as Start")) << "the start scene differs in case only";
  EXPECT_TRUE(shown("No camera: the game shows the game area as it is"));
  EXPECT_TRUE(shown("The project's: 0, 980 px/s\u00B2"));
  w.s.project.startScene = "A";
  w.frame();
  EXPECT_TRUE(shown("\uF008  A  (start scene)"));
  EXPECT_FALSE(shown("Set as Start"));
}

// The scene settings' checkboxes send what the scene keeps: turning Own
// background on asks for the project's colour with the stored one, the
// lighting checkboxes carry the ambient shown (the default one while the
// stored ambient is clear), Own gravity names the scene.
TEST(PreviewPane, TheScenePanesCheckboxesSendTheSceneAndTheValuesShown) {
  // A reference into the window's own scene, used just to set the stored values before the first
  // frame.
  Window w;
  ambervane::SceneSettings& st = w.s.project.scenes[0].settings;
  st.background = {1, 2, 3, 255};
  st.lighting = true;
  // An alpha of 0 marks the ambient as clear. Its 9, 9, 9 must not reach a message; the default
  // shown in its place must.
  st.ambient = {9, 9, 9, 0};
  w.s.chosenItem = ProjectItem{ProjectItemKind::Scene, ProjectFolder::Scenes, 0};
  w.frame();
  // Scrolls to the settings, clicks the checkbox and returns the last scene message it caused, or
  // null if there was none. The pointer leads into w.sent, which the next call clears, so each
  // block below finishes with its message before the next click. The blocks share one window and
  // build on each other's changes, so their order matters.
  auto clickAndTake = [&](const char* key) -> const Msg* {
    // The settings sit at the pane's foot: scrolled to its end (clamped).
    orvel::widget_memory<orvel::Scroll_Memory>(w.win.store.states[orvel::widget_id_from_text("scene-pane-scroll")])
        .scroll_y = 1e6f;
    // The scroll position is set past the end, so frames have to run before the checkbox's
    // rectangle is asked for; otherwise the click could go to where it stood before.
    w.frame();
    w.frame();
    orvel::Rect r = w.rect_of(key);
    EXPECT_GT(r.w, 0) << key << " is not shown";
    // Cleared just before the click, so a message from an earlier click can't be taken for this
    // one's answer.
    w.sent.clear();
    w.click(r);
    w.frame();
    const Msg* last = nullptr;
    for (const Msg& m : w.sent)
      if (Msg_Get<Scene_Background_Changed>(m) || Msg_Get<Scene_Lighting_Changed>(m) ||
          Msg_Get<Scene_Gravity_Toggled>(m))
        last = &m;
    return last;
  };
  // The ambient expected in the messages while the stored one has alpha 0.
  const ambervane::Color shownAmbient{40, 42, 60, 255};
  {
    const Msg* m = clickAndTake("scene-settings-background");
    ASSERT_TRUE(m && Msg_Get<Scene_Background_Changed>(*m));
    const Scene_Background_Changed& b = *Msg_Get<Scene_Background_Changed>(*m);
    EXPECT_EQ(b.scene, 0);
    EXPECT_TRUE(b.on);
    EXPECT_EQ(b.color, (ambervane::Color{1, 2, 3, 255})) << "the colour as stored";
    EXPECT_TRUE(b.fromProject) << "turned on: from the project's colour";
  }
  {
    const Msg* m = clickAndTake("scene-settings-shadows");
    ASSERT_TRUE(m && Msg_Get<Scene_Lighting_Changed>(*m));
    const Scene_Lighting_Changed& l = *Msg_Get<Scene_Lighting_Changed>(*m);
    EXPECT_EQ(l.scene, 0);
    EXPECT_TRUE(l.lighting);
    EXPECT_EQ(l.ambient, shownAmbient) << "a clear stored ambient sends the one shown";
    EXPECT_TRUE(l.bodyShadows);
  }
  {
    // Lighting was on from the start, so this click turns it off. The ambient is sent along all
    // the same.
    const Msg* m = clickAndTake("scene-settings-lighting");
    ASSERT_TRUE(m && Msg_Get<Scene_Lighting_Changed>(*m));
    const Scene_Lighting_Changed& l = *Msg_Get<Scene_Lighting_Changed>(*m);
    EXPECT_FALSE(l.lighting);
    EXPECT_EQ(l.ambient, shownAmbient);
    EXPECT_TRUE(l.bodyShadows) << "the shadows set a step before stay";
  }
  {
    const Msg* m = clickAndTake("scene-settings-gravity");
    ASSERT_TRUE(m && Msg_Get<Scene_Gravity_Toggled>(*m));
    EXPECT_EQ(Msg_Get<Scene_Gravity_Toggled>(*m)->scene, 0);
    EXPECT_TRUE(Msg_Get<Scene_Gravity_Toggled>(*m)->on);
  }
  {
    // The second click on this checkbox. It turns the background off because the first click's
    // message was applied to the project.
    const Msg* m = clickAndTake("scene-settings-background");
    ASSERT_TRUE(m && Msg_Get<Scene_Background_Changed>(*m));
    const Scene_Background_Changed& b = *Msg_Get<Scene_Background_Changed>(*m);
    EXPECT_FALSE(b.on);
    EXPECT_FALSE(b.fromProject) << "turned off: the stored colour stays";
    // Compared with the stored colour and not with 1, 2, 3, since turning the background on asked
    // for the project's colour and may have replaced it.
    EXPECT_EQ(b.color, w.s.project.scenes[0].settings.background);
  }
}

// The search is over plain text and doesn't parse the script. That is why a comment counts, why
// the end of MyScript_Register matches, and why the name has to start right after the parenthesis.
TEST(PreviewPane, ScriptRegistrations) {
  struct {
    const char* what;
    const char* text;
    std::vector<std::string_view> want;
  } rows[] = {
      {"each once, in order",
       "Script_Register(Player) Script_Register(Enemy) Script_Register(Player)",
       {"Player", "Enemy"}},
      {"a blank after the parenthesis gives nothing", "Script_Register( Player)", {}},
      {"inside a comment still counts", "// Script_Register(Ghost)\n", {"Ghost"}},
      {"the end of a longer name matches", "MyScript_Register(Thing)", {"Thing"}},
      {"none", "package game\n", {}},
  };
  // The text to look for is a parameter and includes the opening parenthesis, so a bare mention of
  // the name without one doesn't match.
  for (const auto& r : rows) EXPECT_EQ(ScriptFile_FindRegistrations(r.text, "Script_Register("), r.want) << r.what;
}

// One file with two node scripts and a data type shows the three cases together: Player is
// attached to node a1, Enemy to nothing, and Stats has no data resources. The second path is
// listed in the project but has no file on disk.
TEST(PreviewPane, ScriptFileInTheWindow) {
  test_support::Temp_Dir d;
  Window w;
  w.s.project.folder = d.str();
  core_test::writeFile(d.path / "scripts/player.odin",
                       "Script_Register(Player)\nScript_Register(Enemy)\nData_Register(Stats)\n");
  w.s.scriptFiles = {"scripts/player.odin", "scripts/none.odin"};
  w.s.project.scenes[0].nodes[1].scriptMut() = "Player";
  // The line that ends in "to see their fields." is expected with the catalog in this state.
  w.s.scriptCatalog.status = ScriptCatalogStatus::Building;
  w.s.chosenItem = ProjectItem{ProjectItemKind::Script, ProjectFolder::Scripts, 0};
  w.frame();
  for (const char* want : {"\uF121  Player", "Node script", "Attached to 1 node:", "\uF008 A / a1",
                           "Not attached to any node yet: pick it in a node's Script section.", "\uF1C0  Stats",
                           "Data type: 0 data resources (the browser's Data folder)"})
    EXPECT_TRUE(shown(want)) << want << ": " << joinedTexts();
  // Only the end of the line is checked, so the joined texts are searched instead of asking
  // shown() for a whole text.
  EXPECT_NE(joinedTexts().find("to see their fields."), std::string::npos);
  // The kind and the folder stay as they are; the index alone moves the selection to the file that
  // can't be read.
  w.s.chosenItem.index = 1;
  w.frame();
  EXPECT_TRUE(shown("Couldn't read scripts/none.odin")) << joinedTexts();
}

// Usage rows are numbered through the whole pane and follow the order of the registrations, not of
// the nodes: Player comes first in the file, so row 0 is node a1 and row 1 is node a0.
TEST(PreviewPane, AUsageRowTakesThePrimaryColourUnderThePointer) {
  test_support::Temp_Dir d;
  Window w;
  w.s.project.folder = d.str();
  core_test::writeFile(d.path / "scripts/player.odin", "Script_Register(Player)\nScript_Register(Enemy)\n");
  w.s.scriptFiles = {"scripts/player.odin"};
  w.s.project.scenes[0].nodes[1].scriptMut() = "Player";
  w.s.project.scenes[0].nodes[0].scriptMut() = "Enemy";
  w.s.chosenItem = ProjectItem{ProjectItemKind::Script, ProjectFolder::Scripts, 0};
  w.frame();
  ASSERT_TRUE(shown("\uF008 A / a1")) << joinedTexts();
  EXPECT_TRUE(Preview_Frame().hovered.empty()) << "the pointer is elsewhere";
  for (int row = 0; row < 2; ++row) {
    orvel::Rect r = w.rect_of("preview-script-usage-" + std::to_string(row));
    ASSERT_GT(r.w, 0) << row;
    w.input.mouse_pos[0] = r.x + r.w / 2;
    w.input.mouse_pos[1] = r.y + r.h / 2;
    w.frame();
    w.frame();
    const char* want = row == 0 ? "\uF008 A / a1" : "\uF008 A / a0";
    // The whole list is compared, so the row the pointer has left must have dropped its hover
    // colour too.
    EXPECT_EQ(Preview_Frame().hovered, std::vector<std::string>{want}) << "row " << row;
  }
  // A point in the window's corner, away from both rows.
  w.input.mouse_pos[0] = 1, w.input.mouse_pos[1] = 1;
  w.frame();
  w.frame();
  EXPECT_TRUE(Preview_Frame().hovered.empty()) << "the pointer left";
}

// Three tables cover the sample lines, the limit on them and a refused header. A sample shows the
// first language's text, so hello gives "Hello" and not "Bonjour".
TEST(PreviewPane, TranslationTable) {
  test_support::Temp_Dir d;
  Window w;
  w.s.project.folder = d.str();
  core_test::writeFile(d.path / "t/words.csv", "key,en,fr\nhello,Hello,Bonjour\n");
  // Thirty keys, well above the twelve the pane shows.
  std::string many = "key,en\n";
  for (int i = 0; i < 30; ++i) many += "k" + std::to_string(i) + ",v\n";
  core_test::writeFile(d.path / "t/many.csv", many);
  core_test::writeFile(d.path / "t/bad.csv", "key\nhello\n");
  w.s.project.assets = {{"t/words.csv", AssetKind::Translation},
                        {"t/many.csv", AssetKind::Translation},
                        {"t/bad.csv", AssetKind::Translation}};
  selectAsset(w, 0);
  w.frame();
  EXPECT_EQ(
      Preview_Frame().texts,
      (std::vector<std::string>{"words.csv", "1 keys in en, fr",
                                "Labels and menu items show a key's text when theirs is @key; scripts call e.Tr(key).",
                                "hello: Hello"}));
  selectAsset(w, 1);
  w.frame();
  // The 3 are the file name, the line with the count and languages, and the hint about @key.
  // Twelve of the thirty keys follow, which makes 15 texts.
  EXPECT_EQ(Preview_Frame().texts.size(), 3u + 12u) << "at most 12 keys";
  selectAsset(w, 2);
  w.frame();
  EXPECT_TRUE(shown("Not a translation table: the first row must be key,<language>,<language>..."));
}

// AudioPreview_Select isn't called here, unlike in the test of a loaded sound below, so the pane
// has no sound to show. The offer to convert depends on the extension, compared without regard to
// case: ".OGG" is Ogg already, while a name without a dot isn't known to be and gets the offer.
TEST(PreviewPane, SoundPreviewWithoutAPlayerLoad) {
  Window w;
  w.s.project.assets = {
      {"music/theme.mp3", AssetKind::Music}, {"music/theme.OGG", AssetKind::Music}, {"music/noext", AssetKind::Audio}};
  struct {
    const char* what;
    int64_t index;
    bool offer;
  } rows[] = {{"mp3 gets the offer", 0, true}, {"OGG in capitals gets none", 1, false}, {"no dot", 2, true}};
  for (const auto& r : rows) {
    selectAsset(w, r.index);
    w.frame();
    EXPECT_TRUE(shown("Couldn't load this sound (see the Console).")) << r.what;
    EXPECT_EQ(shown("Convert to Ogg Vorbis"), r.offer) << r.what;
  }
}

// A large picture is decoded on a worker thread: the first frame says it is
// loading and shows no picture, with nothing decoded on the UI thread; then
// the picture shows with the file's own pixel size in its size line. A
// small one is still decoded at once.
TEST(PreviewPane, ALargePictureLoadsOnAWorkerThread) {
  test_support::Temp_Dir d;
  ASSERT_EQ(tool({"convert", "-size", "4100x2100", "xc:#3366cc", d / "big.png"}), "");
  ASSERT_EQ(tool({"convert", "-size", "64x48", "xc:#3366cc", d / "small.png"}), "");
  // A failed convert also gives an empty text, so the large picture's presence is checked on its
  // own.
  ASSERT_TRUE(fs::exists(d.path / "big.png"));
  Window w;
  w.s.project.folder = d.str();
  w.s.project.assets = {{"big.png", AssetKind::Image}, {"small.png", AssetKind::Image}};
  // The decode counters are running totals, so the checks below compare with this copy.
  const PreviewImageDecodes before = Preview_ImageDecodes();
  selectAsset(w, 0);
  w.frame();
  EXPECT_TRUE(shown("Loading the picture...")) << joinedTexts();
  EXPECT_EQ(Preview_Frame().imageArea.x, 0) << "no picture yet";
  EXPECT_EQ(Preview_ImageDecodes().uiThread, before.uiThread) << "the UI thread decodes nothing";
  // Waits up to 1000 times 10 ms and stops as soon as the text is gone. A frame has to be drawn in
  // each round, because the recorded texts change only when the pane is drawn again.
  for (int i = 0; i < 1000 && shown("Loading the picture..."); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    w.frame();
  }
  EXPECT_FALSE(shown("Loading the picture...")) << "loaded within 10 s";
  EXPECT_GE(Preview_Frame().imageArea.x, 32) << joinedTexts();
  // Exactly one decode, though many frames may have been drawn while it ran: a frame that finds
  // the picture still loading must not start another.
  EXPECT_EQ(Preview_ImageDecodes().worker, before.worker + 1);
  EXPECT_EQ(Preview_ImageDecodes().uiThread, before.uiThread);
  EXPECT_TRUE(shown("4100 x 2100  \u00B7  " + FileInfo_SizeText(fs::file_size(d.path / "big.png")))) << joinedTexts();

  selectAsset(w, 1);
  w.frame();
  EXPECT_FALSE(shown("Loading the picture...")) << "a small picture";
  // The small picture is there in its first frame, with no waiting loop, and its decode is counted
  // on the UI thread.
  EXPECT_GE(Preview_Frame().imageArea.x, 32);
  EXPECT_EQ(Preview_ImageDecodes().uiThread, before.uiThread + 1);
  EXPECT_TRUE(shown("64 x 48  \u00B7  " + FileInfo_SizeText(fs::file_size(d.path / "small.png")))) << joinedTexts();
}

// A loaded sound: its name, the Play button (painted with its label), its
// position and length.
TEST(PreviewPane, ALoadedSoundPaintsItsPlayButton) {
  test_support::Temp_Dir d;
  Window w;
  w.s.project.folder = d.str();
  core_test::writeFile(d.path / "assets/jump.wav", core_test::toneWav(0.25));
  w.s.project.assets = {{"assets/jump.wav", AssetKind::Audio}};
  selectAsset(w, 0);
  // Selecting the asset in the browser state isn't enough for this test: this call hands the sound
  // to the preview player. It needs the folder, the asset list and the file in place first.
  AudioPreview_Select(w.s, 0);
  w.frame();
  EXPECT_TRUE(shown("\uF04B  Play")) << joinedTexts();
  // shown() reads the texts the pane recorded, while drew() asks what the window painted, so a
  // button with a recorded but unpainted label would fail here.
  EXPECT_TRUE(w.drew("\uF04B  Play")) << "the Play button paints its label";
  EXPECT_TRUE(w.drew("jump.wav"));
  // The tone lasts 0.25 s, and the length is shown with one decimal as 0:00.2.
  EXPECT_TRUE(w.drew("0:00.0 / 0:00.2"));
  // The player isn't part of the window, so it is closed by hand. The checks above are EXPECTs,
  // which don't leave the test early, so this line is reached even when one of them fails.
  AudioPreview_Shutdown();
}

TEST(PanelHeaders, ALongTitleIsShortenedAndTheButtonsStayInTheirColumn) {
  struct Case {
    const char* what;
    const char* project;
    const char* scene;
    float side;  // the stored width of both side columns
  } cases[] = {
      {"long names at the usual widths", "Asteroids Demo Deluxe Edition", "Level_03_Underground_Caverns", 240},
      {"the demo's names with the columns at their minimum", "Asteroids Demo", "PlayScene", 180},
  };
  for (const Case& c : cases) {
    Window w(1440, 900);
    w.s.project.name = c.project;
    w.s.project.scenes[0].name = c.scene;
    w.s.layout.leftWidth = w.s.layout.rightWidth = c.side;
    w.frame();
    w.frame();
    orvel::Rect all = w.rect_of("split-left");
    // The stored widths are wishes. The expected edges come from the widths Workspace_Columns
    // gives for this window, so the check holds even where a stored width is limited.
    WorkspaceColumns cols = Workspace_Columns(all.w, w.s.layout.leftWidth, w.s.layout.rightWidth);
    struct Column {
      float from, to;
      const char* buttons[2];
    } columns[] = {
        {all.x, all.x + cols.left, {"panel-import-asset", "panel-remove-asset"}},
        {all.x + all.w - cols.right, all.x + all.w, {"panel-add-node", "panel-delete-node"}},
    };
    // Both ends are checked because a long title could push the buttons past the column's right
    // edge, and a narrow column could push them out on the left. Half a pixel is allowed for
    // rounding.
    for (const Column& col : columns)
      for (const char* key : col.buttons) {
        orvel::Rect b = w.rect_of(key);
        ASSERT_GT(b.w, 0) << c.what << ": " << key << " laid out";
        EXPECT_GE(b.x, col.from - 0.5f) << c.what << ": " << key;
        EXPECT_LE(b.x + b.w, col.to + 0.5f) << c.what << ": " << key << " ends inside its column";
      }
    // The title may be cut anywhere after its start, so a part of the text is looked for and not
    // the full project name.
    EXPECT_TRUE(w.drew_part("Project: ")) << c.what << ": the title's start shows";
  }
}

}  // namespace
