// The count of the nodes that name a project file, field by field.
#include <functional>

#include "editor/project/asset_usage.h"
#include "support/editor/core_fixture.h"

using namespace core_test;

// Each row names the file through one field; a file that only this field
// names must still count as used, or removing it says "No nodes use it."
// and Delete File takes it from the node.
TEST(AssetUsage, CountsEveryFieldThatNamesAFile) {
  const std::string f = "assets/x.file";
  struct Case {
    const char* what;
    std::function<void(NodeDef&)> set;
  } cases[] = {
      {"picture", [&](NodeDef& n) { n.texture = f; }},
      {"animation set", [&](NodeDef& n) { n.animationSetMut() = f; }},
      {"tile-map file", [&](NodeDef& n) { n.tilemapMut().file = f; }},
      {"LDtk file", [&](NodeDef& n) { n.ldtkMut().file = f; }},
      {"LDtk entity's component",
       [&](NodeDef& n) {
         ambervane::LDtkEntityComponent e;
         e.entity = "Enemy";
         e.component = f;
         n.ldtkMut().entityComponents.push_back(e);
       }},
      {"sound", [&](NodeDef& n) { n.soundMut() = f; }},
      {"music layer",
       [&](NodeDef& n) {
         n.musicLayersMut().push_back({"drums", f});
       }},
      {"physics material", [&](NodeDef& n) { n.materialMut() = f; }},
      {"component", [&](NodeDef& n) { n.componentMut() = f; }},
      {"shader", [&](NodeDef& n) { n.shaderMut() = f; }},
      {"dialogue", [&](NodeDef& n) { n.dialogueMut() = f; }},
      {"UI theme", [&](NodeDef& n) { n.uiMut().theme = f; }},
      {"dialogue box font", [&](NodeDef& n) { n.dialogueBoxMut().font = f; }},
      {"script property",
       [&](NodeDef& n) {
         n.propsMut().push_back({"art", f});
       }},
      {"custom kind property",
       [&](NodeDef& n) {
         n.customPropsMut().push_back({"art", f});
       }},
      {"second script's property",
       [&](NodeDef& n) {
         n.moreScriptsMut().push_back({"extra", {{"art", f}}});
       }},
      {"shader parameter",
       [&](NodeDef& n) {
         n.shaderParamsMut().push_back({"noise", f});
       }},
      {"animated key",
       [&](NodeDef& n) {
         ambervane::AnimatorClipData clip;
         clip.tracks.push_back({"Hero", "texture", true, {{0, f}}});
         n.animatorMut().clips.push_back(clip);
       }},
  };
  for (const Case& c : cases) {
    State s = makeState(2);
    c.set(s.project.scenes[1].nodes.mut()[1]);
    EXPECT_EQ(AssetUsage(s.project, f), 1) << c.what;
    EXPECT_EQ(AssetUsage(s.project, "assets/x.File"), 0) << c.what << ": the comparison is exact";
    EXPECT_EQ(AssetUsage(s.project, ""), 0) << c.what << ": an empty path names nothing";
  }
  State s = makeState(1);
  s.project.scenes[0].nodes.mut()[0].texture = f;
  s.project.scenes[0].nodes.mut()[0].shaderMut() = f;
  EXPECT_EQ(AssetUsage(s.project, f), 1) << "a node naming the file twice is one user";
}
