// The tabs' and the panels' context menus: the rows each target gets in
// order, which are disabled or checked by the state, the submenus, and the
// message each chosen row sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/main_view/context_menu_view.h"
#include "editor/project/modified_mark.h"
#include "main_view_fixture.h"
#include "orvel/core/temp_arena.h"
#include "support/editor/plugin_project.h"
#include "support/oracle.h"

namespace {

using namespace main_view_test;
using core_test::K;
using core_test::send;

// A row as text: "-" a separator; the label, then " (off)" when disabled,
// " [x]" when checked, and " > a | b" for a submenu's rows.
std::string row(const orvel::Menu_Item<Msg>& it) {
  // A separator ends here, so a label or a flag set on it never shows in the expected text.
  if (it.separator) return "-";
  std::string out(it.label);
  if (it.disabled) out += " (off)";
  if (it.checked) out += " [x]";
  // submenu_set is asked, not whether the submenu has rows: an empty submenu still prints " >",
  // with no blank after it, and the test with two states of one name relies on that.
  if (it.submenu_set) {
    out += " >";
    // The rows of a submenu go through row() again and so carry their own marks, as in "Animation
    // > None | walk [x] | run".
    for (size_t i = 0; i < it.submenu.size(); ++i) out += (i ? " | " : " ") + row(it.submenu[i]);
  }
  return out;
}

std::vector<std::string> rows(State& s, ContextTarget t) {
  // The menu is opened by writing the state, without a right press. What a press does besides,
  // such as selecting the node under the pointer, has to be sent by the test itself.
  s.contextMenu = {true, {10, 10}, t};
  std::vector<std::string> out;
  for (const orvel::Menu_Item<Msg>& it : ContextMenu_Items(s)) out.push_back(row(it));
  // Reset only now, when each row has become a string of its own; the menu items must not be read
  // after it.
  orvel::temp_reset();
  return out;
}

// The message of the row with that label ("Sub/Row" inside a submenu).
Msg chosen(State& s, ContextTarget t, std::string_view path) {
  // Only labels are compared, so the path is written without the " (off)" and " [x]" that rows()
  // adds, and a disabled row gives its message like an enabled one. A label found nowhere leaves
  // the default Msg.
  s.contextMenu = {true, {10, 10}, t};
  std::span<const orvel::Menu_Item<Msg>> items = ContextMenu_Items(s);
  Msg out{};
  while (!path.empty()) {
    // One label is taken per round. "Animation/run" first looks for "Animation" and goes on in its
    // submenu with "run" left; the second round finds "run" with nothing left and takes its
    // message.
    size_t slash = path.find('/');
    std::string_view label = path.substr(0, slash);
    // The case without a slash must stand apart: npos + 1 wraps to 0, so substr would give the
    // whole path back and the loop would never end.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const orvel::Menu_Item<Msg>& it : items)
      if (it.label == label) {
        if (path.empty()) out = it.msg;
        // The loop's range was fixed when it began, so the break has to follow at once; the
        // submenu's rows are searched in the next round.
        items = it.submenu;
        break;
      }
  }
  orvel::temp_reset();
  return out;
}

// The payload of the message, when it is one of T.
template <class T>
T sent(const Msg& m) {
  const T* p = Msg_Get<T>(m);
  // EXPECT rather than ASSERT, because a function that returns a value can't use ASSERT. With a
  // wrong message the failure is recorded and the caller goes on with an empty T instead of
  // reading a null pointer. The result is a copy, as m is often the temporary that chosen()
  // returned.
  EXPECT_NE(p, nullptr) << "sends " << Msg_TagName(m.tag);
  return p ? *p : T{};
}

// Scenes A, B, C and an opened component Enemy; A is the start scene.
State tabState() {
  // The three scenes take the indexes 0 to 2, so the component pushed below is scene 3 in the
  // tests.
  State s = core_test::makeState(3);
  s.project.startScene = "A";
  SceneDef c = core_test::makeScene("Enemy", {"root"});
  c.component = "components/Enemy.component.xml";
  // A component has a tab while it is opened, whereas a scene has one until tabClosed is set; the
  // case of the only tab has to use both flags.
  c.opened = true;
  s.project.scenes.push_back(std::move(c));
  // After the push, so that the component gets its ids along with the scenes.
  SceneDef_AssignIds(s.project.scenes);
  return s;
}

// The rows about the file on disk, which end the menus of scene tabs and code tabs alike.
const std::vector<std::string> kSceneFile = {"Show in File Manager", "Copy Path", "Copy Relative Path"};

// The first list is taken by value, so it can be extended and returned without touching the
// caller's.
std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The whole list is compared, so a missing, an extra or a misplaced row fails as much as a wrong
// mark. Scene indexes count the project's scenes, not the tabs shown: closing tabs leaves A at 0
// and Enemy at 3.
TEST(TabMenus, SceneTabRowsFollowTheTabs) {
  struct Case {
    const char* what;
    int64_t scene;
    int closedTabs;  // tabs of B and C closed before the menu opens
    std::vector<std::string> want;
  } cases[] = {
      {"the start scene's tab", 0, 0,
       plus({"Play Scene", "Set as Start Scene (off)", "-", "Save", "Show in Browser", "-", "Close", "Close Others",
             "Close Tabs to the Right", "-"},
            kSceneFile)},
      {"another scene's tab", 1, 0,
       plus({"Play Scene", "Set as Start Scene", "-", "Save", "Show in Browser", "-", "Close", "Close Others",
             "Close Tabs to the Right", "-"},
            kSceneFile)},
      {"a component's tab: no play, no start, rightmost", 3, 0,
       plus({"Save", "Show in Browser", "-", "Close", "Close Others", "Close Tabs to the Right (off)", "-"},
            kSceneFile)},
      {"the only tab", 0, 1,
       plus({"Play Scene", "Set as Start Scene (off)", "-", "Save", "Show in Browser", "-", "Close (off)",
             "Close Others (off)", "Close Tabs to the Right (off)", "-"},
            kSceneFile)},
      {"a scene index past the list", 4, 0, {}},
  };
  for (const Case& c : cases) {
    State s = tabState();
    // Used as a yes or no: 1 closes B and C and the component's tab as well, which leaves A alone
    // and turns off all three Close rows.
    if (c.closedTabs) {
      s.project.scenes[1].tabClosed = s.project.scenes[2].tabClosed = true;
      s.project.scenes[3].opened = false;
    }
    EXPECT_EQ(rows(s, Ctx_Scene_Tab{c.scene}), c.want) << c.what;
  }
}

TEST(TabMenus, SceneTabRowsSendTheirCommands) {
  State s = tabState();
  File_Command f = sent<File_Command>(chosen(s, Ctx_Scene_Tab{1}, "Copy Path"));
  EXPECT_EQ(f.op, FileCommand::Copy_Path);
  // Scene B has no component path, so its file comes from its name: "B" gives scenes/B.scene.xml.
  EXPECT_EQ(f.path, "scenes/B.scene.xml");
  f = sent<File_Command>(chosen(s, Ctx_Scene_Tab{3}, "Copy Relative Path"));
  EXPECT_EQ(f.path, "components/Enemy.component.xml") << "a component's file is its own path";
  Tab_Command t = sent<Tab_Command>(chosen(s, Ctx_Scene_Tab{1}, "Close Others"));
  EXPECT_EQ(t.op, TabCommand::Close_Others);
  EXPECT_EQ(t.index, 1);
  // Scene tabs and code tabs share Tab_Command; this flag tells which of the two lists the index
  // belongs to.
  EXPECT_FALSE(t.code);
  Scene_Action play = sent<Scene_Action>(chosen(s, Ctx_Scene_Tab{2}, "Play Scene"));
  EXPECT_EQ(play.op, SceneOp::Play);
  EXPECT_EQ(play.scene, 2);
  // Save is the action for the whole project and carries no scene, whichever tab it was chosen on.
  EXPECT_EQ(sent<Action_Msg>(chosen(s, Ctx_Scene_Tab{2}, "Save")).value, Action::Save_Project);
}

TEST(TabMenus, CodeTabRows) {
  struct Case {
    const char* what;
    int64_t tabs;
    int64_t tab;
    std::vector<std::string> want;
  } cases[] = {
      {"one of two tabs", 2, 0,
       plus({"Save", "Show in Browser", "Open in External Editor", "-", "Close", "Close Others",
             "Close Tabs to the Right", "Close Saved", "Close All", "-"},
            kSceneFile)},
      {"the rightmost tab", 2, 1,
       plus({"Save", "Show in Browser", "Open in External Editor", "-", "Close", "Close Others",
             "Close Tabs to the Right (off)", "Close Saved", "Close All", "-"},
            kSceneFile)},
      {"the only tab", 1, 0,
       plus({"Save", "Show in Browser", "Open in External Editor", "-", "Close", "Close Others (off)",
             "Close Tabs to the Right (off)", "Close Saved", "Close All", "-"},
            kSceneFile)},
      {"a tab index past the list", 1, 1, {}},
  };
  for (const Case& c : cases) {
    State s = tabState();
    // The tabs are s0.odin, s1.odin and so on, so tab 1 is the rightmost of two and already past
    // the list when there is one.
    for (int64_t i = 0; i < c.tabs; ++i) s.code.tabs.push_back({"/games/demo/scripts/s" + std::to_string(i) + ".odin"});
    EXPECT_EQ(rows(s, Ctx_Code_Tab{c.tab}), c.want) << c.what;
  }
  State s = tabState();
  s.code.tabs = {{"/games/demo/scripts/player.odin"}};
  EXPECT_EQ(sent<Script_Open_External>(chosen(s, Ctx_Code_Tab{0}, "Open in External Editor")).file,
            "/games/demo/scripts/player.odin");
  Tab_Command close = sent<Tab_Command>(chosen(s, Ctx_Code_Tab{0}, "Close"));
  EXPECT_EQ(close.op, TabCommand::Close);
  EXPECT_TRUE(close.code);
  // Opened by hand because rows() leaves the shortcut out of its text.
  s.contextMenu = {true, {10, 10}, Ctx_Code_Tab{0}};
  // Two yes-or-no values are compared, so the check works both ways: Close without a chord fails,
  // and so does any other row with one. The labels are read before the reset below.
  for (const orvel::Menu_Item<Msg>& it : ContextMenu_Items(s))
    EXPECT_EQ(it.label == "Close", !it.shortcut.empty()) << it.label << ": only Close shows a chord";
  orvel::temp_reset();
}

// Sprite (AnimatedSprite with walk and run) ─ Brain (StateMachine: idle, walk;
// idle → walk), the States tab on Brain.
State statesState() {
  State s = core_test::makeState(1);
  SceneDef& sc = s.project.scenes[0];
  // The nodes from makeState go first, so that Sprite is node 0 and Brain node 1, the indexes the
  // tests use.
  sc.nodes.mut().clear();
  int64_t sprite = Scene_InsertNode(sc, "Sprite", K::AnimatedSprite, -1);
  int64_t brain = Scene_InsertNode(sc, "Brain", K::StateMachine, sprite);
  // Taken only after both nodes are inserted, since a later insert could move the nodes and leave
  // this reference dangling.
  std::vector<AnimationDef>& anims = sc.nodes.mut()[size_t(sprite)].animationsMut();
  anims.clear();
  for (const char* name : {"walk", "run"}) {
    AnimationDef a;
    a.name = name;
    anims.push_back(a);
  }
  // Set before the messages, because those name a state or a value but no node: the States tab has
  // to be on Brain when they arrive.
  s.primaryNode = brain;
  s.selection = {brain};
  send(s, SM_View{SMViewOp::Select_State, -1, {}});
  // The edits act on the selected state, and a new state is selected when it is added. The rename
  // that follows therefore turns the new state 1 into "walk" and leaves idle at 0.
  send(s, SM_Changed{SMOp::State_Added, 0, {}, 0, false, {200, 0}});  // "state"
  send(s, SM_Changed{SMOp::State_Renamed, 0, "walk", 0, false, {}});
  // Back to idle, so that the next two edits land on it. The same word means two things there:
  // first the animation "walk" that idle plays, then the state "walk" its transition leads to.
  send(s, SM_View{SMViewOp::Select_State, 0, {}});
  send(s, SM_Changed{SMOp::State_Animation, 0, "walk", 0, false, {}});
  send(s, SM_Changed{SMOp::Transition_Added, 0, "walk", 0, false, {}});
  return s;
}

// A target names a state by item or a transition by sub, with -1 for neither. An index past its
// list counts as neither too, so {5, 5} gets the rows of the empty graph rather than no menu.
TEST(PanelMenus, StatesRowsForAStateATransitionAndTheEmptyGraph) {
  struct Case {
    const char* what;
    int64_t item, sub;
    std::vector<std::string> want;
  } cases[] = {
      {"the start state: the others to link to, its animation checked",
       0,
       -1,
       {"Start Here [x]", "Add Transition To > walk", "Add Transition From Any State",
        "Animation > None | walk [x] | run", "-", "Delete State"}},
      {"a state without animation",
       1,
       -1,
       {"Start Here", "Add Transition To > idle", "Add Transition From Any State", "Animation > None [x] | walk | run",
        "-", "Delete State"}},
      {"a transition", -1, 0, {"At Its Animation's End", "-", "Delete Transition"}},
      {"the empty graph", -1, -1, {"Add State Here", "Add Parameter"}},
      {"a state and a transition past their lists", 5, 5, {"Add State Here", "Add Parameter"}},
  };
  for (const Case& c : cases) {
    State s = statesState();
    EXPECT_EQ(rows(s, Ctx_Graph{GraphKind::States, c.item, c.sub, {300, 100}}), c.want) << c.what;
  }
}

TEST(PanelMenus, StatesRowsDoWhatTheirLabelsSay) {
  State s = statesState();
  // Read anew after each update: the node list is copied on write.
  auto sm = [&]() -> const ambervane::StateMachineSettings& { return s.project.scenes[0].nodes[1].stateMachine(); };
  SM_Changed added = sent<SM_Changed>(chosen(s, Ctx_Graph{GraphKind::States, -1, -1, {300, 100}}, "Add State Here"));
  EXPECT_EQ(added.op, SMOp::State_Added);
  // The box is 110 by 34, so its corner lies half of that up and left of the pointer: 300 - 55 =
  // 245 and 100 - 17 = 83.
  EXPECT_EQ(added.position, (Vec2{245, 83})) << "the new box centred on the pointer";
  // Selected by message, as no right press happens here; the three rows below then act on walk,
  // which is both the menu's state and the selected one.
  send(s, SM_View{SMViewOp::Select_State, 1, {}});
  update(s, chosen(s, Ctx_Graph{GraphKind::States, 1, -1, {}}, "Start Here"));
  EXPECT_EQ(sm().start, "walk");
  update(s, chosen(s, Ctx_Graph{GraphKind::States, 1, -1, {}}, "Animation/run"));
  EXPECT_EQ(sm().states[1].animation, "run");
  update(s, chosen(s, Ctx_Graph{GraphKind::States, 1, -1, {}}, "Add Transition From Any State"));
  // One from statesState, idle to walk, and the new one behind it at index 1. Its "*" stands for
  // any state.
  ASSERT_EQ(sm().transitions.size(), 2u);
  EXPECT_EQ(sm().transitions[1].from, "*");
  EXPECT_EQ(sm().transitions[1].to, "walk");
  update(s, chosen(s, Ctx_Graph{GraphKind::States, -1, 1, {}}, "At Its Animation's End"));
  EXPECT_TRUE(sm().transitions[1].onFinished);
  // The same row now reads with its mark, while chosen() above found it by the bare label.
  EXPECT_EQ(rows(s, Ctx_Graph{GraphKind::States, -1, 1, {}})[0], "At Its Animation's End [x]");
}

TEST(PanelMenus, AStatesMenuOfAnotherSceneOrKindIsEmpty) {
  State s = statesState();
  // Item 0 would be a valid state of Brain, and Brain is still the primary node; the menu is empty
  // only because the tab's own node is of another kind.
  s.states.node = 0;  // the sprite: not a StateMachine
  EXPECT_TRUE(rows(s, Ctx_Graph{GraphKind::States, 0, -1, {}}).empty());
}

TEST(PanelMenus, TwoStatesOfOneNameDoNotLinkToEachOther) {
  State s = statesState();
  // Transitions name their states, so two states called "idle" can't be told apart as ends of one.
  // The other state is left out, and the submenu stays with no rows.
  s.project.scenes[0].nodes.mut()[1].stateMachineMut().states[1].name = "idle";
  EXPECT_EQ(rows(s, Ctx_Graph{GraphKind::States, 0, -1, {}})[1], "Add Transition To >");
}

// Root ─┬─ Hero ─ Anim (Animator, clip "clip" of length 2 with one position
// track keyed at 0 and 1, the second OutBack); the Timeline on Anim.
State timelineState(bool withTrack = true) {
  // The nodes end up as Root 0, Hero 1 and Anim 2; the tests reach the Animator as node 2 and use
  // node 1 as one that is none.
  State s = core_test::makeState(1);
  SceneDef& sc = s.project.scenes[0];
  sc.nodes.mut().clear();
  int64_t root = Scene_InsertNode(sc, "Root", K::Node2D, -1);
  Scene_InsertNode(sc, "Hero", K::Node2D, root);
  int64_t anim = Scene_InsertNode(sc, "Anim", K::Animator, root);
  ambervane::AnimatorClipData clip;
  clip.name = "clip";
  clip.length = 2;
  if (withTrack) {
    ambervane::AnimatorTrackData t{"Hero", "position", false, {}};
    t.keys = {{0, "0,0", ambervane::EaseType::Linear}, {1, "5,5", ambervane::EaseType::OutBack}};
    clip.tracks.push_back(t);
  }
  // Assigned, not appended, so that the clip is number 0 whatever a new Animator starts with.
  sc.nodes.mut()[size_t(anim)].animatorMut().clips = {clip};
  s.primaryNode = anim;
  s.selection = {anim};
  send(s, Timeline_View{TimelineViewOp::Track_Selected, "", 0, -1, 0});  // the Timeline follows the selection
  // Puts the playhead at half a second, the time that the rows print as "(0.50s)".
  send(s, Timeline_View{TimelineViewOp::Scrubbed, "", 0.5f, 0, 0});
  return s;
}

TEST(PanelMenus, TimelineTrackAndKeyRows) {
  // Built from the enum's own table, so a new ease needs no edit here. OutBack gets the mark
  // because the key under test, key 1, has that ease.
  std::string eases;
  for (const auto& e : ambervane::EnumTraits<ambervane::EaseType>::entries)
    eases +=
        (eases.empty() ? " " : " | ") + std::string(e.name) + (e.value == ambervane::EaseType::OutBack ? " [x]" : "");
  struct Case {
    const char* what;
    GraphKind kind;
    int64_t item, sub;
    bool tracks, playing;
    std::vector<std::string> want;
  } cases[] = {
      {"a track",
       GraphKind::Timeline_Track,
       0,
       -1,
       true,
       false,
       {"Key at the Playhead (0.50s)", "Key Here (1.25s)", "Step (no blending)", "-", "Remove Track"}},
      {"the empty track area",
       GraphKind::Timeline_Track,
       -1,
       -1,
       true,
       false,
       {"Key Every Track", "Play", "Back to the Start"}},
      {"the empty area while playing, no tracks",
       GraphKind::Timeline_Track,
       3,
       -1,
       false,
       true,
       {"Key Every Track (off)", "Pause", "Back to the Start"}},
      {"a key",
       GraphKind::Timeline_Key,
       0,
       1,
       true,
       false,
       {"Move to the Playhead (0.50s)", "Ease >" + eases, "-", "Delete Key"}},
      {"a key past the track's keys", GraphKind::Timeline_Key, 0, 2, true, false, {}},
      {"a key of no track", GraphKind::Timeline_Key, 1, 0, true, false, {}},
  };
  // For the timeline, the x of the target's point is a time in seconds: 1.25 becomes "Key Here
  // (1.25s)". An item past the tracks gets the rows of the empty area, while a key that doesn't
  // exist gets no menu at all.
  for (const Case& c : cases) {
    State s = timelineState(c.tracks);
    s.timeline.playing = c.playing;
    EXPECT_EQ(rows(s, Ctx_Graph{c.kind, c.item, c.sub, {1.25f, 0}}), c.want) << c.what;
  }
}

TEST(PanelMenus, TimelineRowsActOnTheSelection) {
  State s = timelineState();
  // Read anew after each update: the node list is copied on write.
  auto track = [&]() -> const ambervane::AnimatorTrackData& {
    return s.project.scenes[0].nodes[2].animator().clips[0].tracks[0];
  };
  send(s, Timeline_View{TimelineViewOp::Key_Selected, "", 0, 0, 1});
  send(s, Timeline_View{TimelineViewOp::Scrubbed, "", 0.5f, 0, 0});  // selecting the key moved the playhead to it
  update(s, chosen(s, Ctx_Graph{GraphKind::Timeline_Key, 0, 1, {}}, "Ease/OutBounce"));
  EXPECT_EQ(track().keys[1].ease, ambervane::EaseType::OutBounce);
  // The label holds the playhead's time and is matched whole, so this row is found only because
  // the playhead was scrubbed back to 0.5 above.
  update(s, chosen(s, Ctx_Graph{GraphKind::Timeline_Key, 0, 1, {}}, "Move to the Playhead (0.50s)"));
  // The key goes from 1 to 0.5, which is still after the first key at 0, so it keeps index 1.
  EXPECT_FLOAT_EQ(track().keys[1].time, 0.5f);
  update(s, chosen(s, Ctx_Graph{GraphKind::Timeline_Track, 0, -1, {}}, "Step (no blending)"));
  EXPECT_TRUE(track().step);
  EXPECT_EQ(rows(s, Ctx_Graph{GraphKind::Timeline_Track, 0, -1, {}})[2], "Step (no blending) [x]");
  // Counted right before the row is chosen, so that the edits above don't enter into the
  // difference.
  size_t steps = s.undoStack.size();
  update(s, chosen(s, Ctx_Graph{GraphKind::Timeline_Track, 0, -1, {1.75f, 0}}, "Key Here (1.75s)"));
  ASSERT_EQ(track().keys.size(), 3u);
  // 1.75 lies after the keys at 0 and 0.5 and within the clip's length of 2, so the new key is the
  // last one, at index 2.
  EXPECT_FLOAT_EQ(track().keys[2].time, 1.75f);
  EXPECT_EQ(s.undoStack.size(), steps + 1) << "one undo step";
}

TEST(PanelMenus, ATimelineClipPastTheListIsTheLast) {
  State s = timelineState();
  // The state has one clip, so 9 falls back to it. The five rows are those of a track, the
  // separator included, which shows that the track was found.
  s.timeline.clip = 9;
  EXPECT_EQ(rows(s, Ctx_Graph{GraphKind::Timeline_Track, 0, -1, {}}).size(), 5u);
  s.timeline.node = 1;  // Hero: not an Animator
  EXPECT_TRUE(rows(s, Ctx_Graph{GraphKind::Timeline_Track, 0, -1, {}}).empty());
}

TEST(PanelMenus, MixerBusRows) {
  State s = core_test::makeState(1);
  // Master keeps the defaults, and its two reset rows are off since there is nothing to reset.
  // Music differs in mute, volume and pan, so its rows are on; only Master can't be removed.
  s.project.buses = {BusDef{"Master"}, BusDef{"Music"}};
  s.project.buses[1].mute = true;
  s.project.buses[1].volume = 0.5f;
  s.project.buses[1].pan = -0.25f;
  struct Case {
    const char* what;
    int64_t item;
    std::vector<std::string> want;
  } cases[] = {
      {"the Master bus, at full volume and centred",
       0,
       {"Mute", "Effects...", "-", "Reset Volume (0 dB) (off)", "Center Pan (off)", "-", "Remove Bus (off)", "-",
        "Add Bus"}},
      {"a muted, quieter bus panned left",
       1,
       {"Mute [x]", "Effects...", "-", "Reset Volume (0 dB)", "Center Pan", "-", "Remove Bus", "-", "Add Bus"}},
      {"the empty mixer", 2, {"Add Bus"}},
  };
  // With two buses, item 2 is past the list and stands for the empty part of the mixer.
  for (const Case& c : cases) EXPECT_EQ(rows(s, Ctx_Graph{GraphKind::Mixer_Bus, c.item, 0, {}}), c.want) << c.what;
  Bus_Volume_Changed v =
      sent<Bus_Volume_Changed>(chosen(s, Ctx_Graph{GraphKind::Mixer_Bus, 1, 0, {}}, "Reset Volume (0 dB)"));
  EXPECT_EQ(v.index, 1);
  // 0 dB is a gain of 1. The row sends the ordinary volume change with that value, not a message
  // of its own.
  EXPECT_EQ(v.value, 1.0f);
}

// A shown dialogue: Start (a line and options) is the start, Shop has no
// steps.
State dialogueState() {
  State s = core_test::makeState(1);
  ambervane::DialogueData d;
  d.start = "Start";
  ambervane::DialogueStep line, options;
  line.text = "Hello";
  options.kind = ambervane::DialogueStepKind::Options;
  options.options = {{"again", "Start", ""}};
  d.nodes.push_back({"Start", {0, 0}, {line, options}});
  d.nodes.push_back({"Shop", {300, 0}, {}});
  s.project.dialogues.push_back({"dialogues/d.dialogue.xml", d, {}});
  s.project.assets.push_back({"dialogues/d.dialogue.xml", AssetKind::Dialogue});
  // The menus work on the dialogue that is shown, not on the first in the project; without this
  // message they stay empty, as the state called none shows below.
  send(s, Dialogue_View{DialogueViewOp::Show, 0, "dialogues/d.dialogue.xml", {}});
  return s;
}

// Starts with a blank, so that it can follow "Add Step >" and "Insert After >" just as row()
// writes a submenu.
const std::string kStepKinds = " Line | Options | Jump | Set | Command | Stop";

TEST(PanelMenus, DialogueNodeAndStepRows) {
  struct Case {
    const char* what;
    GraphKind graph;
    int64_t item;
    std::vector<std::string> want;
  } cases[] = {
      {"the start node", GraphKind::Dialogue, 0, {"Start Here [x]", "Add Step >" + kStepKinds, "-", "Delete Node"}},
      {"another node", GraphKind::Dialogue, 1, {"Start Here", "Add Step >" + kStepKinds, "-", "Delete Node"}},
      {"the empty graph", GraphKind::Dialogue, -1, {"New Node Here"}},
      {"a node past the list", GraphKind::Dialogue, 7, {"New Node Here"}},
      {"the first step, a line",
       GraphKind::Dialogue_Step,
       0,
       {"Move Up (off)", "Move Down", "Insert After >" + kStepKinds, "-", "Delete Step"}},
      {"the last step, options",
       GraphKind::Dialogue_Step,
       1,
       {"Move Up", "Move Down (off)", "Insert After >" + kStepKinds, "Add Option", "-", "Delete Step"}},
      {"a step past the node's steps", GraphKind::Dialogue_Step, 2, {}},
  };
  // A step target gives only the step's index; the node is the selected one, which is Start here.
  // A node past the list falls back to the rows of the empty graph, while a step past the list
  // gets none.
  for (const Case& c : cases) {
    State s = dialogueState();
    EXPECT_EQ(rows(s, Ctx_Graph{c.graph, c.item, -1, {400, 200}}), c.want) << c.what;
  }
  State none = core_test::makeState(1);
  EXPECT_TRUE(rows(none, Ctx_Graph{GraphKind::Dialogue, -1, -1, {}}).empty()) << "no dialogue shown";
  EXPECT_TRUE(rows(none, Ctx_Graph{GraphKind::Dialogue_Step, 0, -1, {}}).empty()) << "no dialogue shown";
}

TEST(PanelMenus, DialogueRowsDoWhatTheirLabelsSay) {
  State s = dialogueState();
  // A function rather than a kept reference, so each check reads the dialogue as the last update
  // left it.
  auto data = [&]() -> const ambervane::DialogueData& { return s.project.dialogues[0].data; };
  Dialogue_Changed added =
      sent<Dialogue_Changed>(chosen(s, Ctx_Graph{GraphKind::Dialogue, -1, -1, {400, 200}}, "New Node Here"));
  EXPECT_EQ(added.op, DialogueOp::Node_Added);
  // Half of a box of 130 by 38 is taken off the pointer: 400 - 65 = 335 and 200 - 19 = 181.
  EXPECT_EQ(added.position, (Vec2{335, 181})) << "the new box centred on the pointer";
  update(s, chosen(s, Ctx_Graph{GraphKind::Dialogue, 1, -1, {}}, "Start Here"));
  EXPECT_EQ(data().start, "Shop");
  // A right press on a node selects it before its menu opens.
  send(s, Dialogue_View{DialogueViewOp::Select_Node, 1, {}, {}});
  update(s, chosen(s, Ctx_Graph{GraphKind::Dialogue, 1, -1, {}}, "Add Step/Command"));
  ASSERT_EQ(data().nodes[1].steps.size(), 1u) << "a step added to a node without steps";
  EXPECT_EQ(data().nodes[1].steps[0].kind, ambervane::DialogueStepKind::Command);
  send(s, Dialogue_View{DialogueViewOp::Select_Node, 0, {}, {}});
  // Start's steps turn from line, options into options, line, so step 0 in the next rows is the
  // options step and has the row Add Option.
  update(s, chosen(s, Ctx_Graph{GraphKind::Dialogue_Step, 0, -1, {}}, "Move Down"));
  EXPECT_EQ(data().nodes[0].steps[1].text, "Hello") << "the line moved below the options";
  update(s, chosen(s, Ctx_Graph{GraphKind::Dialogue_Step, 0, -1, {}}, "Add Option"));
  EXPECT_EQ(data().nodes[0].steps[0].options.size(), 2u);
  // A right press on a step header selects it before its menu opens.
  send(s, Dialogue_View{DialogueViewOp::Select_Step, 0, {}, {}});
  // Inserted after step 0, the Stop step takes index 1 and pushes the line to 2, which makes three
  // steps.
  update(s, chosen(s, Ctx_Graph{GraphKind::Dialogue_Step, 0, -1, {}}, "Insert After/Stop"));
  ASSERT_EQ(data().nodes[0].steps.size(), 3u);
  EXPECT_EQ(data().nodes[0].steps[1].kind, ambervane::DialogueStepKind::Stop);
  update(s, chosen(s, Ctx_Graph{GraphKind::Dialogue_Step, 1, -1, {}}, "Delete Step"));
  EXPECT_EQ(data().nodes[0].steps.size(), 2u);
  // Node 0 is both the menu's node and the selected one. Once it is gone, Shop moves up to index
  // 0.
  update(s, chosen(s, Ctx_Graph{GraphKind::Dialogue, 0, -1, {}}, "Delete Node"));
  ASSERT_EQ(data().nodes.size(), 1u) << "the selected node goes";
  EXPECT_EQ(data().nodes[0].name, "Shop");
}

TEST(PanelMenus, AnimationFrameRows) {
  State s = core_test::makeState(1);
  // The frame number comes from the target's item alone; the plain state needs no animation for
  // these rows.
  EXPECT_EQ(rows(s, Ctx_Graph{GraphKind::Animation, 4, 0, {}}),
            (std::vector<std::string>{"Start at Frame 4", "End at Frame 4"}));
  Anim_Frame_Clicked end =
      sent<Anim_Frame_Clicked>(chosen(s, Ctx_Graph{GraphKind::Animation, 4, 0, {}}, "End at Frame 4"));
  EXPECT_EQ(end.frame, 4);
  // The flag marks the frame as the range's end; the message is the one for a click on a frame.
  EXPECT_TRUE(end.end);
}

// A snapshot with a modified file, a staged one, a conflict and an untracked
// name with outer blanks.
State gitState(bool merging = false) {
  State s = core_test::makeState(1);
  s.project.folder = "/tmp/game";
  // Filled through this pointer before the state gets it, so the state never holds a half-built
  // snapshot.
  auto snap = std::make_shared<GitSnapshot>();
  snap->availability = GitAvailability::Repo;
  // The two letters are those of git's short status, first the index and then the work tree: ' '
  // 'M' is changed but not staged, 'M' ' ' is staged, 'U' 'U' is a conflict and '?' '?' is
  // untracked. The order here gives the item numbers 0 to 3 in the tests.
  snap->changes = {{"story.txt", ' ', 'M', {}},
                   {"scenes/A.scene.xml", 'M', ' ', {}},
                   {"art.png", 'U', 'U', {}},
                   {" odd ", '?', '?', {}}};
  snap->merging = merging;
  s.git.snapshot = snap;
  return s;
}

TEST(PanelMenus, GitChangeRowsFollowTheChangeAndTheRepository) {
  const std::vector<std::string> tail{"-",         "Stage All",         "Unstage All", "-", "Show in File Manager",
                                      "Copy Path", "Copy Relative Path"};
  // Puts a change's own rows before the common tail. An empty rest means that usual tail; only the
  // case of a running operation passes another, with the stage rows off.
  auto with = [&](std::vector<std::string> head, std::vector<std::string> rest = {}) {
    if (rest.empty()) rest = tail;
    head.insert(head.end(), rest.begin(), rest.end());
    return head;
  };
  struct Case {
    const char* what;
    int64_t item;
    bool merging, busy;
    const char* diff;
    std::vector<std::string> rows;
  } cases[] = {
      {"a change in the work tree", 0, false, false, "", with({"Stage", "Show Changes", "Discard Changes..."})},
      {"a staged change", 1, false, false, "", with({"Unstage", "Show Changes", "Discard Changes..."})},
      {"a conflict", 2, true, false, "",
       with({"Keep Mine", "Take Theirs", "Show Changes", "Discard Changes... (off)"})},
      {"an untracked file whose diff is shown", 3, false, false, " odd ",
       with({"Stage", "Show Changes [x]", "Discard Changes..."})},
      {"a merge in progress", 0, true, false, "", with({"Stage", "Show Changes", "Discard Changes... (off)"})},
      {"an operation running", 0, false, true, "story.txt",
       with({"Stage (off)", "Show Changes [x]", "Discard Changes... (off)"},
            {"-", "Stage All (off)", "Unstage All (off)", "-", "Show in File Manager", "Copy Path",
             "Copy Relative Path"})},
      {"a row past the list", 4, false, false, "", {}},
      {"no row", -1, false, false, "", {}},
  };
  // A merge turns off Discard even for a file without a conflict. A running operation turns off
  // whatever would change the repository, while showing the diff and copying the path stay on. The
  // diff's mark needs the exact path, blanks included.
  for (const Case& c : cases) {
    State s = gitState(c.merging);
    s.git.busy = c.busy;
    s.git.diffPath = c.diff;
    EXPECT_EQ(rows(s, Ctx_Graph{GraphKind::Git_Change, c.item, -1, {}}), c.rows) << c.what;
  }
}

TEST(PanelMenus, GitChangeRowsSendTheirOperationsWithTheWholePath) {
  State s = gitState();
  auto t = [](int64_t i) { return Ctx_Graph{GraphKind::Git_Change, i, -1, {}}; };
  Git_Op_Requested stage = sent<Git_Op_Requested>(chosen(s, t(3), "Stage"));
  EXPECT_EQ(stage.op, GitOp::Stage);
  EXPECT_EQ(stage.arg, " odd ") << "paths keep their blanks";
  EXPECT_EQ(sent<Git_Op_Requested>(chosen(s, t(1), "Unstage")).op, GitOp::Unstage);
  Git_Op_Requested mine = sent<Git_Op_Requested>(chosen(s, t(2), "Keep Mine"));
  // Mine and theirs are offered for the conflict only, so both are chosen on item 2.
  EXPECT_EQ(mine.op, GitOp::Resolve_Mine);
  EXPECT_EQ(mine.arg, "art.png");
  EXPECT_EQ(sent<Git_Op_Requested>(chosen(s, t(2), "Take Theirs")).op, GitOp::Resolve_Theirs);
  EXPECT_EQ(sent<Git_Op_Requested>(chosen(s, t(0), "Stage All")).op, GitOp::Stage_All);
  EXPECT_EQ(sent<Git_Op_Requested>(chosen(s, t(0), "Unstage All")).arg, "");
  EXPECT_EQ(sent<Git_Diff_Requested>(chosen(s, t(0), "Show Changes")).value, "story.txt");
  // This row only asks for the discard: it sends a message of its own type, not a Git_Op_Requested
  // like Stage.
  EXPECT_EQ(sent<Git_Discard_Asked>(chosen(s, t(0), "Discard Changes...")).value, "story.txt");
  File_Command copy = sent<File_Command>(chosen(s, t(1), "Copy Relative Path"));
  EXPECT_EQ(copy.op, FileCommand::Copy_Relative_Path);
  EXPECT_EQ(copy.path, "scenes/A.scene.xml");
}

TEST(PanelMenus, PluginRowsOfALoadedPluginAndAFailedOne) {
  // The test needs plugins that were really built, one loaded and one failed, so it depends on the
  // compilers named here.
  AMBERVANE_NEED_ORACLE(plugin_test::haveCompiler(), "g++ and the fake compiler");
  plugin_test::PluginProject p;
  core_test::send(p.s, Plugin_New_Requested{});
  p.add("broken");
  core_test::send(p.s, Plugins_Trust_Granted{});
  p.settle();
  p.settle();
  const PluginRecord* mine = p.find("my_plugin");
  const PluginRecord* broken = p.find("broken");
  // Checked before the statuses, which are read through these pointers.
  ASSERT_TRUE(mine && broken);
  ASSERT_EQ(mine->status, PluginStatus::Loaded) << mine->error;
  ASSERT_EQ(broken->status, PluginStatus::Failed);
  // A menu target takes a plugin's index, which is its distance from the first record. This way
  // the test doesn't rely on the order of the two plugins, but the pointers must still point into
  // the current list.
  int64_t m = mine - Plugins_Records(p.s).data(), b = broken - Plugins_Records(p.s).data();
  auto t = [](int64_t i) { return Ctx_Graph{GraphKind::Plugin, i, -1, {}}; };
  // A loaded plugin's own commands come first, closed off by a separator; the failed one starts
  // straight at Open Its Code.
  EXPECT_EQ(rows(p.s, t(m)), (std::vector<std::string>{"Count Nodes", "-", "Open Its Code", "Rebuild All", "-",
                                                       "Show in File Manager", "Copy Path"}));
  EXPECT_EQ(rows(p.s, t(b)),
            (std::vector<std::string>{"Open Its Code", "Rebuild All", "-", "Show in File Manager", "Copy Path"}))
      << "a plugin that is not loaded offers no commands";
  EXPECT_TRUE(rows(p.s, t(5)).empty());
  Plugin_Command_Run run = sent<Plugin_Command_Run>(chosen(p.s, t(m), "Count Nodes"));
  EXPECT_EQ(run.plugin, m);
  // The index of the command within its plugin, not within the menu.
  EXPECT_EQ(run.command, 0);
  Script_Open_File open = sent<Script_Open_File>(chosen(p.s, t(m), "Open Its Code"));
  // The editor is given the full path of the source file, while Copy Path below gives the plugin's
  // folder relative to the project.
  EXPECT_EQ(open.file, (p.dir.path / "game/plugins/my_plugin/my_plugin.odin").string());
  EXPECT_EQ(open.line, 1);
  EXPECT_EQ(sent<File_Command>(chosen(p.s, t(b), "Copy Path")).path, "plugins/broken");
  EXPECT_EQ(sent<File_Command>(chosen(p.s, t(b), "Show in File Manager")).op, FileCommand::Show_In_Folder);
  // The message is a temporary, so the pointer is compared with null and not kept; the type alone
  // is checked.
  EXPECT_NE(Msg_Get<Plugins_Rebuild_Requested>(chosen(p.s, t(b), "Rebuild All")), nullptr);
}

}  // namespace
