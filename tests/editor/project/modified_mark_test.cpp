// Modified mark: hash of the written text, cached per edit version and
// content of the node list.
#include "editor/project/modified_mark.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

#include "editor/project/node_list.h"
#include "editor/project/scene_writer.h"

using namespace ambervane_editor;

TEST(ModifiedMark, ChangeAndUndo) {
  Project p;
  SceneDef s;
  s.name = "Main";
  s.nodes.push_back(NodeDef_Make("A", ambervane::SceneNodeKind::Sprite, -1));
  p.scenes.push_back(s);
  Scene_MarkSaved(p.scenes[0]);
  EXPECT_EQ(p.scenes[0].savedHash, Hash_Fnv1a64(SceneToXML(p.scenes[0])));
  EXPECT_FALSE(Scene_IsDirty(p, 0, 0));

  p.scenes[0].nodes[0].position.x = 5;
  // Same edit version, but the nodes changed (as a change the undo history
  // doesn't record changes them): the cached answer no longer stands, and
  // the new one does while nothing changes.
  EXPECT_TRUE(Scene_IsDirty(p, 0, 0));
  EXPECT_TRUE(Scene_DirtyCacheHolds(p.scenes[0], 0));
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
  EXPECT_EQ(h, Hash_Fnv1a64(SceneToXML(s)));
  EXPECT_EQ(Scene_Hash(s), h);
  SceneDef empty;
  EXPECT_EQ(Scene_Hash(empty), Hash_Fnv1a64(SceneToXML(empty)));
}

// The fast answer against the definition (the hash of the whole text) over
// random edit sequences. Each row's edits are the ways a record can change
// while its text stays the same or comes back (values set back, a NaN that
// never equals itself, 0 against -0, the editor-only flag) besides real changes of nodes,
// shape and root.
namespace {

struct RandomCase {
  const char* what;
  uint32_t seed;
  int nodes;
  int steps;
  bool component;
  bool loaded;  // marked as read from a file: the saved hash is worked out when needed
};

SceneDef randomScene(std::mt19937& rng, int count, bool component) {
  SceneDef s;
  s.name = "Level";
  if (component) s.component = "parts/level.component";
  // One root with the rest below it; the edits then nest them deeper.
  for (int i = 0; i < count; ++i) {
    const auto kind = i % 3 ? ambervane::SceneNodeKind::Sprite : ambervane::SceneNodeKind::Node2D;
    NodeDef n = NodeDef_Make("N" + std::to_string(i), kind, i == 0 ? -1 : 0);
    n.position = {float(rng() % 3), 0};
    s.nodes.push_back(std::move(n));
  }
  return s;
}

// Returns the index of the node it edited (meaningful for the node edits).
size_t randomEdit(std::mt19937& rng, SceneDef& s) {
  const float values[] = {0.0f, -0.0f, 1.0f, 2.5f, std::numeric_limits<float>::quiet_NaN()};
  // Names the writer escapes, and one that is another's escaped text.
  const char* names[] = {"N0", "N1", "Other", "N2", "A&B", "A&amp;B", "N\"1"};
  const size_t n = s.nodes.size();
  const size_t i = n ? rng() % n : 0;
  switch (rng() % 10) {
    case 0:
    case 1:
      if (n) s.nodes[i].position.x = values[rng() % 5];
      break;
    case 2:
      if (n) s.nodes[i].name = names[rng() % 7];
      break;
    case 3:
      if (n) s.nodes[i].expanded = !s.nodes[i].expanded;
      break;
    case 4:
      if (n) s.nodes[i].texture = rng() % 2 ? "" : "art/a.png";
      break;
    case 5: Scene_InsertNode(s, "Added", ambervane::SceneNodeKind::Sprite, n ? int64_t(rng() % n) : -1); break;
    case 6:
      if (n > 1) Scene_RemoveNode(s, int64_t(i));
      break;
    case 7:
      if (n > 2) {
        int64_t ni = 0;
        Scene_MoveNode(s, int64_t(i), int64_t(rng() % n), DropPosition(rng() % 3), &ni);
      }
      break;
    case 8: s.name = rng() % 2 ? "Level" : "Other"; break;
    case 9:
      s.settings.hasBackground = rng() % 2;
      s.settings.background.r = uint8_t(rng() % 2);
      break;
  }
  return i;
}

}  // namespace

TEST(ModifiedMark, FastAnswerAgreesWithTheHashOnRandomEdits) {
  const RandomCase cases[] = {
      {"small scene, many edits: every change is seen and every way back found", 1, 3, 400, false, false},
      {"larger scene: touched records are compared, the rest trusted", 2, 40, 400, false, false},
      {"a component: its root has no settings", 3, 10, 300, true, false},
      {"another seed over a mid-size scene", 4, 15, 400, false, false},
      {"a loaded scene: its saved text is never written unless needed", 5, 12, 400, false, true},
  };
  for (const RandomCase& c : cases) {
    std::mt19937 rng(c.seed);
    Project p;
    p.scenes.push_back(randomScene(rng, c.nodes, c.component));
    if (c.loaded)
      Scene_MarkLoaded(p.scenes[0]);
    else
      Scene_MarkSaved(p.scenes[0]);
    int dirty = 0;
    for (int step = 1; step <= c.steps; ++step) {
      // Several edits between tests now and then: the touches add up.
      size_t edited = 0;
      for (int k = 1 + int(rng() % 3 == 0) * int(rng() % 6); k > 0; --k) edited = randomEdit(rng, p.scenes[0]);
      if (rng() % 25 == 0) Scene_MarkSaved(p.scenes[0]);
      // Every other test as the update asks after a rename, with the node
      // the last edit changed: whatever the edits were, the answer is the
      // same.
      const bool fast = step % 2 ? Scene_IsDirtyAfterRename(p.scenes[0], step, edited) : Scene_IsDirty(p, 0, step);
      ASSERT_EQ(fast, Scene_IsDirtyByHash(p.scenes[0])) << c.what << ": step " << step;
      // A list out of depth-first order can only be judged by the hash.
      if (step % 97 == 0 && p.scenes[0].nodes.size() > 2) {
        const int64_t was = p.scenes[0].nodes[1].parent;
        p.scenes[0].nodes[1].parent = 2;
        ASSERT_EQ(Scene_IsDirty(p, 0, -step), Scene_IsDirtyByHash(p.scenes[0])) << c.what << ": malformed, " << step;
        p.scenes[0].nodes[1].parent = was;
      }
      dirty += fast;
    }
    // Both answers must have come up, or the row proves little.
    EXPECT_GT(dirty, 0) << c.what;
    EXPECT_LT(dirty, c.steps) << c.what;
  }
}

// A rename is judged from the two names alone when both are written as they
// are; a name with a character the writer escapes (or any character outside
// printable ASCII) is judged by the written elements. Each row renames the
// saved node and then renames it back or to a name with the same text.
TEST(ModifiedMark, RenamesAgreeWithTheHashWhateverTheNameHolds) {
  struct Row {
    const char* what;
    std::string saved, renamed;
  };
  const Row rows[] = {
      {"plain names", "Node7", "Alpha"},
      {"a space and punctuation", "Node 7", "A-b_c.d!"},
      {"an ampersand", "A&B", "A&amp;B"},
      {"a less-than sign", "A", "<A"},
      {"a greater-than sign", "A", "A>"},
      {"a double quote", "A", "\"A\""},
      {"a single quote", "A", "A's"},
      {"a tab", "A", "A\tB"},
      {"a control character", "A", std::string("A\x01", 2)},
      {"the delete character", "A", "A\x7f"},
      {"non-ASCII text", "A", "Ä"},
      {"the last printable character", "A", "A~"},
      {"an empty name", "A", ""},
      // Names of 4 to 16 bytes are compared and tested a word at a time:
      // lengths at the words' edges, a character the writer escapes at
      // either end or where the two words overlap, and names of one length
      // that differ in one byte.
      {"three and four bytes", "Abc", "Abcd"},
      {"four bytes each", "Abcd", "Abce"},
      {"seven and eight bytes", "Abcdefg", "Abcdefgh"},
      {"eight bytes each, one apart in the middle", "Abcdefgh", "Abcxefgh"},
      {"nine bytes each, one apart where the words overlap", "Abcdefghi", "Abcdxfghi"},
      {"sixteen bytes each, one apart at the end", "Abcdefghijklmnop", "Abcdefghijklmnoq"},
      {"sixteen and seventeen bytes", "Abcdefghijklmnop", "Abcdefghijklmnopq"},
      {"an ampersand first in eight bytes", "Abcdefgh", "&bcdefgh"},
      {"a quote last in five bytes", "Abcde", "Abcd\""},
      {"a quote last in twelve bytes", "Abcdefghijkl", "Abcdefghijk'"},
      {"a less-than sign inside sixteen bytes", "Abcdefghijklmnop", "Abcdefgh<jklmnop"},
      {"a control character in the saved name of six bytes", std::string("Ab\002def", 6), "Abcdef"},
      {"non-ASCII text of eight bytes", "Abcdefgh", "Abcäefg"},
      {"the same text of four bytes, escaped", "A&B;", "A&B;"},
  };
  // Each row is asked both ways: the test of the whole scene, and the test
  // the update asks after a rename of that node.
  for (const bool afterRename : {false, true})
    for (const Row& row : rows) {
      Project p;
      SceneDef s;
      s.name = "Main";
      s.nodes.push_back(NodeDef_Make("Root", ambervane::SceneNodeKind::Node2D, -1));
      s.nodes.push_back(NodeDef_Make(row.saved, ambervane::SceneNodeKind::Sprite, 0));
      p.scenes.push_back(s);
      Scene_MarkSaved(p.scenes[0]);
      int64_t version = 0;
      auto check = [&](const char* when) {
        const bool fast =
            afterRename ? Scene_IsDirtyAfterRename(p.scenes[0], ++version, 1) : Scene_IsDirty(p, 0, ++version);
        ASSERT_EQ(fast, Scene_IsDirtyByHash(p.scenes[0]))
            << row.what << ": " << when << (afterRename ? ", after rename" : "");
      };
      p.scenes[0].nodes[1].name = row.renamed;
      check("renamed");
      p.scenes[0].nodes[1].name = row.saved;
      check("renamed back");
      EXPECT_FALSE(Scene_IsDirty(p, 0, version)) << row.what;
      p.scenes[0].nodes[1].name = row.renamed;
      check("renamed again");
    }
}
