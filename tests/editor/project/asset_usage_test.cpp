// The count of the nodes that name a project file, field by field, and the
// move of those uses to another path.
#include <functional>

#include "editor/project/asset_usage.h"
#include "support/editor/core_fixture.h"

using namespace core_test;

namespace {

struct FieldCase {
  const char* what;
  std::function<void(NodeDef&)> set;
  FileUse use = FileUse::Other;
};

// Each row names the file f through one field.
std::vector<FieldCase> fileFields(const std::string& f) {
  return {
      {"picture", [f](NodeDef& n) { n.texture = f; }},
      {"animation set", [f](NodeDef& n) { n.animationSetMut() = f; }},
      {"tile-map file", [f](NodeDef& n) { n.tilemapMut().file = f; }},
      {"LDtk file", [f](NodeDef& n) { n.ldtkMut().file = f; }},
      {"LDtk entity's component",
       [f](NodeDef& n) {
         ambervane::LDtkEntityComponent e;
         e.entity = "Enemy";
         e.component = f;
         n.ldtkMut().entityComponents.push_back(e);
       },
       FileUse::EntityRule},
      {"sound", [f](NodeDef& n) { n.soundMut() = f; }},
      {"music layer",
       [f](NodeDef& n) {
         n.musicLayersMut().push_back({"drums", f});
       }},
      {"physics material", [f](NodeDef& n) { n.materialMut() = f; }},
      {"component", [f](NodeDef& n) { n.componentMut() = f; }},
      {"shader", [f](NodeDef& n) { n.shaderMut() = f; }},
      {"dialogue", [f](NodeDef& n) { n.dialogueMut() = f; }},
      {"UI theme", [f](NodeDef& n) { n.uiMut().theme = f; }},
      {"dialogue box font", [f](NodeDef& n) { n.dialogueBoxMut().font = f; }},
      {"script property",
       [f](NodeDef& n) {
         n.propsMut().push_back({"art", f});
       }},
      {"custom kind property",
       [f](NodeDef& n) {
         n.customPropsMut().push_back({"art", f});
       }},
      {"second script's property",
       [f](NodeDef& n) {
         n.moreScriptsMut().push_back({"extra", {{"art", f}}});
       }},
      {"shader parameter",
       [f](NodeDef& n) {
         n.shaderParamsMut().push_back({"noise", f});
       }},
      {"animated key",
       [f](NodeDef& n) {
         ambervane::AnimatorClipData clip;
         clip.tracks.push_back({"Hero", "texture", true, {{0, f}}});
         n.animatorMut().clips.push_back(clip);
       }},
  };
}

}  // namespace

// A file that only one field names must still count as used, or removing
// it says "No nodes use it." and Delete File takes it from the node.
TEST(AssetUsage, CountsEveryFieldThatNamesAFile) {
  const std::string f = "assets/x.file";
  for (const FieldCase& c : fileFields(f)) {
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

// A move (a component renamed) rewrites every use the count sees: a field
// the count reads but the move skipped would name a file that is gone (an
// LDtk entity that "Becomes" a renamed component lost its entities).
TEST(AssetUsage, AMoveRewritesEveryFieldTheCountSees) {
  const std::string f = "assets/x.file", to = "assets/y.file";
  for (const FieldCase& c : fileFields(f)) {
    State s = makeState(2);
    c.set(s.project.scenes[1].nodes.mut()[1]);
    const FileUsesMoved moved = Project_MoveFileUses(s.project, f, to);
    EXPECT_EQ(AssetUsage(s.project, f), 0) << c.what << ": nothing names the old path";
    EXPECT_EQ(AssetUsage(s.project, to), 1) << c.what << ": the node names the new one";
    EXPECT_EQ(moved.entityRules, c.use == FileUse::EntityRule ? 1 : 0) << c.what;
    EXPECT_EQ(moved.instances + moved.entityRules + moved.others, 1) << c.what << ": counted once";
  }
  // An instance counts as one; a node naming the file twice is one node.
  State s = makeState(1);
  NodeDef& n = s.project.scenes[0].nodes.mut()[0];
  n.kind = ambervane::SceneNodeKind::Component;
  n.componentMut() = f;
  n.propsMut().push_back({"spawn", f});
  const FileUsesMoved moved = Project_MoveFileUses(s.project, f, to);
  EXPECT_EQ(moved.instances, 1);
  EXPECT_EQ(moved.others, 0) << "its property moved too, but the node counts as the instance";
  EXPECT_EQ(s.project.scenes[0].nodes[0].props()[0].value, to);
  // A node that names nothing keeps its parts shared with its copies.
  State q = makeState(1);
  q.project.scenes[0].nodes.mut()[0].soundMut() = "other.wav";
  const NodeDef copy = q.project.scenes[0].nodes[0];
  EXPECT_FALSE(NodeDef_MoveFileUses(q.project.scenes[0].nodes.mut()[0], f, to).any());
  EXPECT_EQ(&copy.sound(), &q.project.scenes[0].nodes[0].sound()) << "no part was copied";
}
