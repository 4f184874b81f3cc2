// The message table and dispatch: every tag has exactly one owner, the one
// its family's row names, and messages own their payloads.
#include <algorithm>
#include <set>

#include "editor/shell/dispatch.h"
#include "editor/shell/startup.h"
#include "support/editor/core_fixture.h"
#include "support/orvel/thread_job.h"

using namespace core_test;

TEST(MsgTable, TagsAndNamesRoundTrip) {
  std::set<std::string_view> names;
  for (uint16_t tag = 1; tag <= kMsgTagCount; ++tag) {
    std::string_view name = Msg_TagName(tag);
    ASSERT_FALSE(name.empty()) << "tag " << tag;
    EXPECT_TRUE(names.insert(name).second) << "name used twice: " << name;
    EXPECT_EQ(Msg_TagFromName(name), tag) << name;
    EXPECT_NE(Msg_TagFamily(tag), MsgFamily::None) << name;
  }
  struct Case {
    const char* what;
    uint16_t tag;
    const char* name;
  } cases[] = {
      {"first tag", 1, "Scene_Screen_Layer_Toggled"},
      {"the action message keeps its name", 20, "Action"},
      {"wake-up", 22, "Script_Tick"},
      {"number text", 86, "Number_Text_Changed"},
      {"wake-up", 139, "Frame_Requested"},
      {"wake-up", 269, "Preview_Tick"},
      {"last context-menu tag", 365, "Text_Copied"},
      {"timeline key here", 366, "Timeline_Key_Here"},
      {"last guides tag", 371, "Guides_Cleared"},
      {"font atlas made", 372, "Font_MSDF_Made"},
      {"scripts described", 373, "Scripts_Described"},
      {"game input", 374, "Viewport_Game_Input_Toggled"},
      {"plugins trusted", 375, "Plugins_Trust_Granted"},
      {"disk prompt", 376, "Disk_Changed_Chosen"},
      {"git switch asked", 377, "Git_Switch_Asked"},
      {"export destination", 378, "Export_Destination_Chosen"},
      {"batch import step", 381, "Asset_Import_Step"},
      {"atlas packed", 382, "Atlas_Packed"},
      {"a Yarn script converted", 383, "Yarn_Converted"},
      {"the project trust answered", 384, "Project_Trust_Chosen"},
      {"the commit identity prompt", 385, "Git_Identity_Changed"},
  };
  for (const auto& c : cases) EXPECT_EQ(Msg_TagName(c.tag), c.name) << c.what;
  EXPECT_EQ(Msg_TagName(0), "");
  EXPECT_EQ(Msg_TagName(kMsgTagCount + 1), "");
  EXPECT_EQ(Msg_TagFromName("No_Such_Message"), 0);
}

// Each tag: the handler whose family holds it. Exactly one handler per tag
// (none for the wake-ups), named for its family, and the tag's owner is
// that handler: the table, not a list kept by hand, decides.
TEST(Dispatch, EveryTagHasExactlyOneOwner) {
  const auto& handlers = Dispatch_Handlers();
  ASSERT_EQ(handlers.size(), size_t(kHandlerCount));
  // Every family but the wake-ups has an update.
  EXPECT_EQ(kHandlerCount, int(MsgFamily::Count) - 2);
  struct Case {
    const char* what;
    MsgFamily family;
    const char* name;
    bool returnsCommand;
  } cases[] = {
      {"context menus", MsgFamily::ContextMenu, "ContextMenu_Update", true},
      {"guides and alignment", MsgFamily::ViewportTools, "ViewportTools_Update", false},
      {"the audio mixer", MsgFamily::Mixer, "Mixer_Update", false},
      {"the UI theme editor", MsgFamily::ThemeEdit, "ThemeEdit_Update", false},
      {"the workspace, the editor's own", MsgFamily::Workspace, "Workspace_Update", true},
      {"live inspection and the automatic scripts build", MsgFamily::Live, "Live_Update", true},
  };
  for (const auto& c : cases) {
    int i = -1;
    for (size_t h = 0; h < handlers.size(); ++h)
      if (handlers[h].family == c.family) i = int(h);
    ASSERT_GE(i, 0) << c.what;
    EXPECT_EQ(handlers[size_t(i)].name, c.name) << c.what;
    EXPECT_EQ(handlers[size_t(i)].returnsCommand, c.returnsCommand) << c.what;
  }
  const uint16_t wakeUps[] = {kTagOf<Script_Tick>, kTagOf<Frame_Requested>, kTagOf<Preview_Tick>};
  for (uint16_t tag = 1; tag <= kMsgTagCount; ++tag) {
    std::vector<int> owners;
    for (size_t h = 0; h < handlers.size(); ++h)
      if (handlers[h].family == Msg_TagFamily(tag)) owners.push_back(int(h));
    std::string_view name = Msg_TagName(tag);
    if (std::find(std::begin(wakeUps), std::end(wakeUps), tag) != std::end(wakeUps)) {
      EXPECT_TRUE(owners.empty()) << name;
      EXPECT_EQ(Dispatch_Owner(tag), kOwnerNobody) << name;
      continue;
    }
    ASSERT_EQ(owners.size(), 1u) << name << " (tag " << tag << ")";
    EXPECT_EQ(Dispatch_Owner(tag), owners[0]) << name << " (tag " << tag << ")";
    EXPECT_EQ(handlers[size_t(owners[0])].name, std::string(MsgFamily_Name(Msg_TagFamily(tag))) + "_Update") << name;
  }
}

// A frame request may start the scripts folder's watch (a worker of its
// own), and changes nothing else.
TEST(Dispatch, WakeUpMessagesChangeNothing) {
  for (Msg m : {Msg_Make(Script_Tick{}), Msg_Make(Frame_Requested{}), Msg_Make(Preview_Tick{})}) {
    State s = makeState();
    s.primaryNode = 1;
    Command c = update(s, m);
    bool watch = Msg_Get<Frame_Requested>(m) && test_support::discard_thread_job(c);
    EXPECT_EQ(c.kind, watch ? orvel::Command_Kind::Thread : orvel::Command_Kind::None) << m.tag;
    EXPECT_TRUE(s.log.empty()) << m.tag;
    EXPECT_EQ(s.editVersion, 0) << m.tag;
    EXPECT_EQ(s.primaryNode, 1) << m.tag;
  }
}

TEST(Dispatch, HandlersWithoutCommandsYieldTheEmptyCommand) {
  // Guides are taken by the second handler, which never returns a command.
  State s = makeState();
  Command c = send(s, Guide_Added{true, 3.0f});
  EXPECT_EQ(c.kind, orvel::Command_Kind::None);
  ASSERT_EQ(s.project.scenes[0].guides.size(), 1u);
}

TEST(Dispatch, TicksNobodyAskedForStayQuiet) {
  // Ticks nobody clicked stay quiet.
  State s = makeState();
  update(s, Msg_Make(Timeline_Tick{}));
  update(s, Msg_Make(Viewport_Tick{}));
  EXPECT_TRUE(s.log.empty());
}

TEST(Msg, PayloadsOwnTheirTexts) {
  Msg copy;
  {
    std::string text(100, 'x');
    Msg m = Msg_Make(Node_Renamed{text});
    copy = m;
    text.assign(100, 'y');
  }
  const Node_Renamed* r = Msg_Get<Node_Renamed>(copy);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->value, std::string(100, 'x'));
  EXPECT_EQ(Msg_Get<Node_Visibility_Changed>(copy), nullptr);
  Msg moved = std::move(copy);
  EXPECT_EQ(Msg_Get<Node_Renamed>(moved)->value, std::string(100, 'x'));
}

TEST(Msg, CloseButtonAsksToQuit) {
  State s = makeState();
  Msg m = onCloseRequest();
  const Action_Msg* a = Msg_Get<Action_Msg>(m);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->value, Action::Quit);
  // Nothing unsaved: the framework is told to quit.
  EXPECT_EQ(update(s, m).kind, orvel::Command_Kind::Quit);
  // Unsaved changes: every close opens the prompt and nothing quits until
  // it is answered.
  State t = makeState();
  t.primaryNode = 0;
  send(t, Node_Renamed{"renamed"});
  ASSERT_EQ(t.editVersion, 1);
  EXPECT_EQ(update(t, m).kind, orvel::Command_Kind::None);
  EXPECT_TRUE(t.session.confirmOpen);
  EXPECT_EQ(update(t, m).kind, orvel::Command_Kind::None);
  EXPECT_TRUE(t.session.confirmOpen);
  EXPECT_EQ(send(t, Confirm_Chosen{ConfirmChoice::Discard}).kind, orvel::Command_Kind::Quit);
}
