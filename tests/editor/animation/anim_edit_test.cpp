// The animation records and the Animation tab's messages: the frame rule,
// names, new set files, the edits with their undo steps, and the faults
// around set files that failed to load or lie outside the project.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/atomic_file.h"
#include "editor/animation/update/anim_edit.h"
#include "editor/animation/model/anim_sets.h"
#include "editor/inspector/inspector_lookups.h"
#include "editor/project/asset_usage.h"
#include "editor/project/project_load.h"
#include "editor/project/project_paths.h"
#include "editor/project/project_save.h"
#include "editor/session/session.h"
#include "support/editor/undo_label.h"
#include "support/editor/core_fixture.h"

namespace {

using namespace core_test;
namespace fs = std::filesystem;
using M = ambervane::AnimationPlayMode;

AnimationDef anim(int64_t start, int64_t end, float fps, bool loop, M mode, std::vector<float> durations = {}) {
  AnimationDef a = AnimationDef_Default();
  a.start = start;
  a.end = end;
  a.fps = fps;
  a.loop = loop;
  a.playMode = mode;
  a.durations = std::move(durations);
  return a;
}

TEST(AnimationFrames, FrameAtATime) {
  struct Case {
    const char* what;
    AnimationDef a;
    int64_t frames;
    std::vector<double> times;
    std::vector<int64_t> want;
  };
  const Case cases[] = {
      {"no frames: always 0", anim(0, -1, 8, true, M::Forward), 0, {0, 1, 9}, {0, 0, 0}},
      {"end -1 from 5 on 4x2", anim(5, -1, 1, true, M::Forward), 8, {0, 1, 2, 3}, {5, 6, 7, 5}},
      {"fps 0, no durations: first", anim(0, 3, 0, true, M::Forward), 4, {0, 5}, {0, 0}},
      {"fps 0 with durations: 0.1 s",
       anim(0, 3, 0, true, M::Forward, {0, 0.5f}),
       4,
       {0.05, 0.1, 0.59, 0.6},
       {0, 1, 1, 2}},
      {"ping-pong looping", anim(0, 3, 1, true, M::PingPong), 4, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 2, 1, 0, 1}},
      {"ping-pong once", anim(0, 3, 1, false, M::PingPong), 4, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 2, 1, 0, 0}},
      {"a time equal to a duration shows the next frame",
       anim(0, 3, 0, true, M::Forward, {0.25f, 0.25f}),
       4,
       {0.25},
       {1}},
      {"reverse once stays on the first", anim(0, 3, 1, false, M::Reverse), 4, {0, 1, 3, 10}, {3, 2, 0, 0}},
      {"forward once stays on the last", anim(0, 3, 1, false, M::Forward), 4, {10}, {3}},
      {"ping-pong reverse", anim(0, 3, 1, true, M::PingPongReverse), 4, {0, 1, 3, 4}, {3, 2, 0, 1}},
      {"a huge time is bounded", anim(0, 3, 0, true, M::Forward, {1e-9f, 1e-9f}), 4, {1e12}, {0}},
      {"NaN time counts as 0", anim(1, 3, 8, true, M::Forward), 4, {std::nan("")}, {1}},
  };
  for (const Case& c : cases)
    for (size_t i = 0; i < c.times.size(); ++i)
      EXPECT_EQ(AnimationDef_FrameAt(c.a, c.frames, c.times[i]), c.want[i]) << c.what << " at " << c.times[i];
}

TEST(AnimationNames, UniqueNamesAndProblems) {
  std::vector<AnimationDef> list(3, AnimationDef_Default());
  list[0].name = "animation";
  list[1].name = "run2";
  list[2].name = "run3";
  EXPECT_EQ(AnimEdit_UniqueName(list, "animation"), "animation2") << "a taken base gets 2";
  EXPECT_EQ(AnimEdit_UniqueName(list, "run2"), "run4") << "digits stripped, next free number";
  EXPECT_EQ(AnimEdit_UniqueName(list, "walk"), "walk") << "a free base is kept";
  struct Case {
    const char* what;
    int64_t index;
    const char* name;
    const char* want;
  };
  const Case cases[] = {
      {"empty", 0, "", "Give it a name"},
      {"white space only", 0, " \t", "Give it a name"},
      {"space at an end", 0, "walk ", "No spaces at the ends"},
      {"another has it", 0, "run2", "Another animation has that name"},
      {"its own name", 1, "run2", ""},
      {"a fresh name", 0, "jump", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(AnimEdit_NameProblem(list, c.index, c.name), c.want) << c.what;
}

// A state whose scene 0 holds an AnimatedSprite "Hero" (node 2) with a 4x2 sheet.
State spriteState(const std::string& folder = "/nonexistent") {
  State s = makeState(1);
  s.project.folder = folder;
  SceneDef& sc = s.project.scenes[0];
  int64_t i = Scene_InsertNode(sc, "Hero", K::AnimatedSprite, -1);
  NodeDef& n = sc.nodes.mut()[size_t(i)];
  n.texture = "art/hero.png";
  n.columnsMut() = 4;
  n.rowsMut() = 2;
  n.animationsMut() = {AnimationDef_Default()};
  s.primaryNode = i;
  s.selection = {i};
  return s;
}

std::string names(const State& s) {
  AnimSource src = AnimEdit_Source(s);
  std::string v;
  if (src.animations)
    for (const AnimationDef& a : *src.animations) v += (v.empty() ? "" : ",") + a.name;
  return v;
}

TEST(AnimEdit, EditsOfASpriteAndTheirUndo) {
  FakeClock clock;
  State s = spriteState();
  ASSERT_EQ(AnimEdit_Source(s).kind, AnimSourceKind::Node);
  send(s, Anim_Added{});
  EXPECT_EQ(names(s), "default,animation");
  send(s, Anim_Duplicated{});
  EXPECT_EQ(names(s), "default,animation,animation2");
  EXPECT_EQ(test_support::last_undo_label(s), "Duplicate an animation of Hero");
  send(s, Anim_Moved{-1});
  EXPECT_EQ(names(s), "default,animation2,animation");
  send(s, Anim_Moved{-1});
  send(s, Anim_Moved{-1});  // already first: nothing
  EXPECT_EQ(names(s), "animation2,default,animation");
  send(s, Anim_Name_Typed{7, "default"});
  EXPECT_EQ(names(s), "animation2,default,animation") << "a taken name is refused";
  EXPECT_EQ(s.anim.nameText, "default") << "the typed text stays";
  send(s, Anim_Autoplay_Set{});
  send(s, Anim_Name_Typed{7, "walk"});
  EXPECT_EQ(names(s), "walk,default,animation");
  EXPECT_EQ(s.project.scenes[0].nodes[size_t(s.primaryNode)].autoplay(), "walk") << "autoplay follows the rename";
  send(s, Anim_Field_Changed{AnimField::Start, 5});
  AnimSelection sel = AnimEdit_Selection(s);
  EXPECT_EQ(sel.anim->start, 5);
  EXPECT_EQ(sel.anim->end, 7) << "end -1 became the last frame, at least the start";
  send(s, Anim_Field_Changed{AnimField::End, 2});
  sel = AnimEdit_Selection(s);
  EXPECT_EQ(sel.anim->start, 2) << "the start moves down to the end";
  send(s, Anim_Field_Changed{AnimField::FPS, 500});
  EXPECT_EQ(AnimEdit_Selection(s).anim->fps, 120);
  send(s, Anim_Field_Changed{AnimField::Columns, 100});
  EXPECT_EQ(s.project.scenes[0].nodes[size_t(s.primaryNode)].columns(), 64);
  send(s, Anim_Frame_Clicked{1, true});
  sel = AnimEdit_Selection(s);
  EXPECT_EQ(sel.anim->start, 1);
  EXPECT_EQ(sel.anim->end, 1);
  send(s, Anim_Removed{});
  EXPECT_EQ(names(s), "default,animation");
  EXPECT_EQ(s.project.scenes[0].nodes[size_t(s.primaryNode)].autoplay(), "") << "the removed one played first";
  // Undo everything: the sprite's one animation is back.
  while (!s.undoStack.empty()) act(s, Action::Undo);
  EXPECT_EQ(names(s), "default");
  EXPECT_EQ(s.project.scenes[0].nodes[size_t(s.primaryNode)].columns(), 4);
  // A list keeps one animation.
  send(s, Anim_Removed{});
  EXPECT_EQ(names(s), "default");
}

TEST(AnimEdit, SaveAsAnAssetAndANewSet) {
  Temp_Dir d("anim_set");
  State s = spriteState(d.path.string());
  s.project.scenes[0].nodes.mut()[size_t(s.primaryNode)].name = "  Hero Walk ";
  send(s, Anim_Set_From_Node{});
  const NodeDef& n = s.project.scenes[0].nodes[size_t(s.primaryNode)];
  EXPECT_EQ(n.animationSet(), "animations/hero_walk.anim.xml");
  EXPECT_TRUE(n.animations().empty());
  EXPECT_TRUE(n.texture.empty());
  ASSERT_TRUE(fs::exists(d.path / "animations/hero_walk.anim.xml"));
  AnimSource src = AnimEdit_Source(s);
  EXPECT_EQ(src.kind, AnimSourceKind::Set);
  EXPECT_EQ(*src.texture, "art/hero.png");
  EXPECT_EQ(AssetUsage(s.project, "animations/hero_walk.anim.xml"), 1);
  send(s, Anim_Set_New{});
  EXPECT_EQ(s.anim.asset, "animations/animations.anim.xml");
  EXPECT_EQ(s.layout.bottomTab, BottomTab::Animation);
  EXPECT_EQ(lastLog(s), "Made animations/animations.anim.xml: pick its sheet in the Animation panel");
  send(s, Anim_Set_New{});
  EXPECT_EQ(s.anim.asset, "animations/animations_2.anim.xml") << "a taken path gets a number";
  // The set reloads with the project as written.
  AnimationSetDef back;
  EXPECT_EQ(Project_LoadAnimationSet(d.path.string(), "animations/hero_walk.anim.xml", back), "");
  EXPECT_EQ(back.texture, "art/hero.png");
  EXPECT_EQ(back.columns, 4);
  ASSERT_EQ(back.animations.size(), 1u);
}

// A new set joins the asset list outside the undo history, so the project
// counts as changed until a save lists it in the project file; undoing the
// node's change that made one must not make the project look saved again.
TEST(AnimEdit, ANewSetIsAnUnsavedChangeUntilSaved) {
  Temp_Dir d("anim_set_saved");
  State s = spriteState(d.path.string());
  ASSERT_TRUE(Session_Save(s));
  ASSERT_FALSE(State_Modified(s));
  auto listed = [&](const char* path) {
    std::ifstream in(d.path / "project.xml");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.find(path) != std::string::npos;
  };

  send(s, Anim_Set_New{});
  ASSERT_EQ(s.anim.asset, "animations/animations.anim.xml");
  EXPECT_TRUE(s.changedOutsideHistory) << "New Animations";
  EXPECT_TRUE(State_Modified(s)) << "New Animations";
  ASSERT_TRUE(Session_Save(s));
  EXPECT_FALSE(State_Modified(s));
  EXPECT_TRUE(listed("animations/animations.anim.xml")) << "the save lists the new set";

  send(s, Anim_Asset_Shown{""});  // back to the sprite's own animations
  send(s, Anim_Set_From_Node{});
  ASSERT_EQ(s.project.scenes[0].nodes[size_t(s.primaryNode)].animationSet(), "animations/hero.anim.xml");
  EXPECT_TRUE(State_Modified(s)) << "Save as Animation Asset";
  act(s, Action::Undo);
  EXPECT_TRUE(s.project.scenes[0].nodes[size_t(s.primaryNode)].animationSet().empty()) << "the node is back";
  EXPECT_EQ(Project_FindAnimationSet(s.project, "animations/hero.anim.xml"), 1) << "the set stays";
  EXPECT_FALSE(listed("animations/hero.anim.xml"));
  EXPECT_TRUE(State_Modified(s)) << "undone back to the saved node, but the set is still unsaved";
  ASSERT_TRUE(Session_Save(s));
  EXPECT_TRUE(listed("animations/hero.anim.xml"));
}

// A set whose file failed to load is never written back, until the user
// edits it; one whose path leaves the project is refused at load.
TEST(AnimEdit, UnloadedSetsAreNotWrittenBack) {
  Temp_Dir d("anim_broken");
  const fs::path p = d.path;
  writeFile(p / "animations/broken.anim.xml", "not xml <<");
  AnimationSetDef broken;
  EXPECT_EQ(Project_LoadAnimationSet(p.string(), "animations/broken.anim.xml", broken),
            "animations/broken.anim.xml isn't an animation file (Invalid_XML)");
  EXPECT_FALSE(broken.notSaved.empty());
  struct Case {
    const char* what;
    const char* path;
  };
  for (Case c : {Case{"climbs out", "../elsewhere.anim.xml"}, Case{"absolute", "/etc/x.anim.xml"}}) {
    AnimationSetDef out;
    std::string problem = Project_LoadAnimationSet(p.string(), c.path, out);
    EXPECT_NE(problem.find("is outside the project folder"), std::string::npos) << c.what << ": " << problem;
    EXPECT_FALSE(out.notSaved.empty()) << c.what;
  }
  // The placeholder is not saved over the file; an edit through the tab makes it the user's.
  State s = makeState(1);
  s.project.folder = p.string();
  s.project.assets.push_back({"animations/broken.anim.xml", AssetKind::Animation});
  s.project.animationSets.push_back(broken);
  std::vector<std::string> notes;
  ASSERT_EQ(Project_Save(s.project, {.notes = &notes}), "");
  EXPECT_EQ(readFile(p / "animations/broken.anim.xml"), "not xml <<");
  send(s, Anim_Asset_Shown{"animations/broken.anim.xml"});
  EXPECT_EQ(AnimEdit_Source(s).kind, AnimSourceKind::Set);
  send(s, Anim_Added{});
  EXPECT_TRUE(s.project.animationSets[0].notSaved.empty());
  ASSERT_EQ(Project_Save(s.project), "");
  AnimationSetDef again;
  EXPECT_EQ(Project_LoadAnimationSet(p.string(), "animations/broken.anim.xml", again), "");
}

// Two files replaced together: a failure before the renames leaves both old.
TEST(AtomicPair, FailureLeavesBothOld) {
  Temp_Dir d("pair");
  const std::string a = (d.path / "a.png").string(), b = (d.path / "a.atlas.xml").string();
  writeFile(a, "old pixels");
  writeFile(b, "old rects");
  static int allowed;
  for (int n : {0, 1}) {
    allowed = n;
    ambervane::AtomicFile_SetFaultHook([](const std::string&, void*) { return allowed-- > 0 ? 0 : ENOSPC; }, nullptr);
    EXPECT_EQ(ambervane::File_WriteAtomicPair(a, "new pixels", b, "new rects"), ENOSPC) << n;
    ambervane::AtomicFile_SetFaultHook(nullptr, nullptr);
    EXPECT_EQ(readFile(a), "old pixels") << n;
    EXPECT_EQ(readFile(b), "old rects") << n;
  }
  for (auto& e : fs::directory_iterator(d.path))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "temp left";
  EXPECT_EQ(ambervane::File_WriteAtomicPair(a, "new pixels", b, "new rects"), 0);
  EXPECT_EQ(readFile(a), "new pixels");
  EXPECT_EQ(readFile(b), "new rects");
}

}  // namespace

// A set made from a sprite takes its file name from the node's name, and a
// file name holds at most 255 bytes: a node named longer gets a set whose
// name is cut to fit (it was refused with a write error before), and a
// number added past a taken path takes the last letters.
TEST(AnimEdit, ASetFromALongNodeNameFitsInAFileName) {
  Temp_Dir d("anim_set_long");
  State s = spriteState(d.path.string());
  const size_t max = kFileNameMaxBytes - std::string_view(".anim.xml").size();
  s.project.scenes[0].nodes.mut()[size_t(s.primaryNode)].name = std::string(300, 'w');
  send(s, Anim_Set_From_Node{});
  const std::string path = "animations/" + std::string(max, 'w') + ".anim.xml";
  const NodeDef& n = s.project.scenes[0].nodes[size_t(s.primaryNode)];
  EXPECT_EQ(n.animationSet(), path) << lastLog(s);
  EXPECT_TRUE(fs::exists(d.path / path));
  EXPECT_EQ(AnimationSet_CandidatePath(s.project, std::string(300, 'w')),
            "animations/" + std::string(max - 2, 'w') + "_2.anim.xml");
  // Cut between letters: three-byte letters become '_' one byte each, so
  // the cut falls on whole ones whatever the name holds.
  std::string kanji;
  for (int i = 0; i < 100; ++i) kanji += "\xE6\xBC\xA2";
  const std::string cut = AnimationSet_CandidatePath(s.project, kanji);
  EXPECT_LE(cut.size() - std::string_view("animations/").size(), kFileNameMaxBytes) << cut;
}
