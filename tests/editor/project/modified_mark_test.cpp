// Modified mark: hash of the written text, cached per edit version.
#include "editor/project/modified_mark.h"

#include <gtest/gtest.h>

#include "editor/project/scene_writer.h"

using namespace ambervane_editor;

TEST(ModifiedMark, ChangeAndUndo) {
  Project p;
  SceneDef s;
  s.name = "Main";
  s.nodes.push_back(NodeDef_Make("A", ambervane::SceneNodeKind::Sprite, -1));
  p.scenes.push_back(s);
  Scene_MarkSaved(p.scenes[0]);
  EXPECT_EQ(p.scenes[0].savedHash, Fnv1a64(SceneToXML(p.scenes[0])));
  EXPECT_FALSE(Scene_IsDirty(p, 0, 0));

  p.scenes[0].nodes[0].position.x = 5;
  // Same edit version: the cached answer stands (no rewrite).
  EXPECT_FALSE(Scene_IsDirty(p, 0, 0));
  EXPECT_TRUE(Scene_IsDirty(p, 0, 1));
  p.scenes[0].nodes[0].position.x = 0;  // undone: same text again
  EXPECT_FALSE(Scene_IsDirty(p, 0, 2));
  // The editor-only flag is not part of the text.
  p.scenes[0].nodes[0].expanded = false;
  EXPECT_FALSE(Scene_IsDirty(p, 0, 3));

  p.scenes[0].nodes[0].texture = "x.png";
  EXPECT_TRUE(Scene_IsDirty(p, 0, 4));
  Scene_MarkSaved(p.scenes[0]);
  EXPECT_FALSE(p.scenes[0].dirtyKnown);
  EXPECT_FALSE(Scene_IsDirty(p, 0, 4));  // recomputed although the version did not move

  EXPECT_FALSE(Scene_IsDirty(p, 1, 4));
  EXPECT_FALSE(Scene_IsDirty(p, -1, 4));
}

TEST(ModifiedMark, HashWhileWritingEqualsHashOfText) {
  SceneDef s;
  s.name = "H";
  for (int k = 0; k < ambervane::kSceneNodeKindCount; ++k)
    s.nodes.push_back(NodeDef_Make("n", static_cast<ambervane::SceneNodeKind>(k), k ? 0 : -1));
  std::string out = "earlier text";
  uint64_t h = SceneToXML_Hash(s, out);
  EXPECT_EQ(out, "earlier text" + SceneToXML(s));
  EXPECT_EQ(h, Fnv1a64(SceneToXML(s)));
  EXPECT_EQ(Scene_Hash(s), h);
  SceneDef empty;
  EXPECT_EQ(Scene_Hash(empty), Fnv1a64(SceneToXML(empty)));
}
