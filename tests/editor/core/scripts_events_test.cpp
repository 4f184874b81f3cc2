// Scripts and events through the editor's update: the New Script and New
// Data Resource dialogs check names before any file is written and never
// replace a file; attaching scripts; connecting a listener writes the
// handler into the listening script and records it on the node; New Event
// writes its field into the script's struct; each step is one undo step.
#include <fstream>

#include "editor/inspector/node_events.h"
#include "editor/project/script_files.h"
#include "support/editor/core_fixture.h"

using namespace core_test;

namespace {

// Scene A's nodes a0 (script Enemy, its file registering it) and a1.
struct ScriptProject {
  Temp_Dir dir{"scripts_events"};
  State s = makeState(1);
  // The file is written to disk and also listed in scriptFiles. Both are needed: the search for
  // the file that registers a script goes by the list, so with the list empty Enemy isn't found
  // even though its file exists.
  ScriptProject() {
    s.project.folder = dir.str();
    writeFile(dir.path / "scripts/enemy.odin", ScriptTemplate("Enemy"));
    s.scriptFiles = {"scripts/enemy.odin"};
    s.project.scenes[0].nodes[0].scriptMut() = "Enemy";
    s.project.scenes[0].nodes[1].name = "Player";
  }
  // Reads the disk on each call, so texts taken before and after a message can be compared.
  std::string enemyFile() { return readFile(dir.path / "scripts/enemy.odin"); }
};

}  // namespace

// Each case goes through the dialog's whole path: open, type, create. A refused name must leave
// three things as they were: the dialog open, the scripts folder without a new script and the node
// without a script.
TEST(NewScript, NamesAreCheckedBeforeAnyFileIsWritten) {
  struct Case {
    const char* what;
    std::string typed;
    bool made;
    std::string file;
  } cases[] = {
      {"a good name, blanks trimmed", "  PlayerController ", true, "scripts/player_controller.odin"},
      {"a small first letter", "player", false, ""},
      {"a quote would reach the source", "Play\"er", false, ""},
      {"a path separator would reach the file name", "Play/er", false, ""},
      {"a line break", "Play\ner", false, ""},
      {"a leading digit", "2Player", false, ""},
  };
  for (const Case& c : cases) {
    Temp_Dir dir("new_script");
    State s = makeState(1);
    s.project.folder = dir.str();
    // The new script is attached to the primary node, so node 0 is the one looked at below.
    s.primaryNode = 0;
    send(s, New_Script_Opened{});
    send(s, New_Script_Name_Changed{c.typed});
    send(s, New_Script_Created{});
    EXPECT_EQ(s.newScript.open, !c.made) << c.what << ": the dialog stays open on a problem";
    // In the refused cases the scripts folder may not exist. With an error code the iterator then
    // becomes the end iterator instead of throwing, the loop runs zero times and the count stays
    // 0.
    std::error_code ec;
    size_t files = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir.path / "scripts", ec))
      files += e.path().extension() == ".odin" && e.path().filename() != "assets.odin";
    // Counts every script under scripts/ and not just the expected name, so a file written under
    // some other name is caught too. assets.odin is left out of the count because it is not the
    // script the dialog was asked for.
    EXPECT_EQ(files, c.made ? 1u : 0u) << c.what;
    if (c.made) {
      // The name is fixed because only one case succeeds: "  PlayerController " loses its blanks,
      // and the trimmed name goes into the template, the node and, as player_controller, the file
      // name. A second good name in the table would need its own expected text.
      EXPECT_EQ(readFile(dir.path / c.file), ScriptTemplate("PlayerController")) << c.what;
      EXPECT_EQ(s.project.scenes[0].nodes[0].script(), "PlayerController") << c.what << ": attached";
    } else {
      EXPECT_TRUE(lastLog(s).starts_with("New script: ")) << c.what << ": " << lastLog(s);
      EXPECT_TRUE(s.project.scenes[0].nodes[0].script().empty()) << c.what;
    }
  }
}

TEST(NewScript, AnExistingFileIsNeverReplaced) {
  Temp_Dir dir("new_script_exists");
  State s = makeState(1);
  s.project.folder = dir.str();
  // "Player" maps to scripts/player.odin, so this file stands exactly where the new script would
  // go. Its text is no script at all, which makes any overwrite show.
  writeFile(dir.path / "scripts/player.odin", "keep me");
  send(s, New_Script_Opened{});
  send(s, New_Script_Name_Changed{"Player"});
  send(s, New_Script_Created{});
  EXPECT_EQ(readFile(dir.path / "scripts/player.odin"), "keep me");
  EXPECT_EQ(lastLog(s), "New script: scripts/player.odin already exists");
  EXPECT_TRUE(s.newScript.open);
}

TEST(NewScript, KindSurvivesReopeningAndGlobalsAreAdded) {
  Temp_Dir dir("new_script_global");
  State s = makeState(1);
  s.project.folder = dir.str();
  send(s, New_Script_Opened{});
  send(s, New_Script_Kind_Changed{ScriptKind::Global});
  // Cancelling keeps the chosen kind but not the name: the next opening starts with Global still
  // set and an empty name.
  send(s, New_Script_Cancelled{});
  send(s, New_Script_Opened{});
  EXPECT_EQ(s.newScript.kind, ScriptKind::Global);
  EXPECT_TRUE(s.newScript.name.empty());
  send(s, New_Script_Name_Changed{"Game"});
  send(s, New_Script_Created{});
  // A global script is entered in the project's list of globals, where a node's script is set on
  // the node.
  ASSERT_EQ(s.project.globals.size(), 1u);
  EXPECT_EQ(s.project.globals[0].script, "Game");
  EXPECT_EQ(readFile(dir.path / "scripts/game.odin"), GlobalScriptTemplate("Game"));
}

TEST(NewScript, TheNewFileOpensInACodeTab) {
  struct Case {
    const char* what;
    ScriptKind kind;
    std::string name;
    std::string file;
  } cases[] = {
      {"a node's script", ScriptKind::Node, "PlayerController", "scripts/player_controller.odin"},
      {"a global script", ScriptKind::Global, "Game", "scripts/game.odin"},
  };
  for (const Case& c : cases) {
    Temp_Dir dir("new_script_tab");
    State s = makeState(1);
    s.project.folder = dir.str();
    // Set for both kinds, though only the node's script has a use for it.
    s.primaryNode = 0;
    send(s, New_Script_Opened{});
    send(s, New_Script_Kind_Changed{c.kind});
    send(s, New_Script_Name_Changed{c.name});
    send(s, New_Script_Created{});
    ASSERT_EQ(s.code.tabs.size(), 1u) << c.what;
    EXPECT_TRUE(s.code.tabs[0].path.ends_with(c.file)) << c.what << ": " << s.code.tabs[0].path;
    // The active tab is counted from 1 here: the tab at index 0 is shown when active is 1.
    EXPECT_EQ(s.code.active, 1) << c.what << ": its tab is the one shown";
    EXPECT_EQ(lastLog(s), "Created " + c.file) << c.what << ": no word of a missing code editor";
  }
}

TEST(NewData, NamesAreCheckedAndFilesKept) {
  Temp_Dir dir("new_data");
  State s = makeState(1);
  s.project.folder = dir.str();
  // The dialog offers the data types in the script catalog, and opening it picks this one, the
  // only entry, without a choice being sent.
  s.scriptCatalog.data.push_back(ScriptDesc{.name = "ShipStats"});
  send(s, New_Data_Opened{});
  EXPECT_EQ(s.newData.type, "ShipStats");
  send(s, New_Data_Name_Changed{"Fast/Ship"});
  send(s, New_Data_Created{});
  EXPECT_TRUE(s.newData.open) << "a separator is refused";
  EXPECT_TRUE(lastLog(s).starts_with("New data resource: ")) << lastLog(s);
  // No second opening is needed, since the refused name left the dialog open. The blank is allowed
  // in the name and becomes an underscore in the file: "Fast Ship" gives fast_ship.
  send(s, New_Data_Name_Changed{"Fast Ship"});
  send(s, New_Data_Created{});
  EXPECT_FALSE(s.newData.open);
  EXPECT_EQ(lastLog(s), "Created data/fast_ship.data.json (ShipStats)");
  // The new file is not covered by undo, so this flag is what tells that something changed.
  EXPECT_TRUE(s.changedOutsideHistory);
  std::string first = readFile(dir.path / "data/fast_ship.data.json");
  send(s, New_Data_Opened{});
  // The blanks around the name are trimmed before the check for an existing file, so this is the
  // same name as before and must be refused.
  send(s, New_Data_Name_Changed{" Fast Ship "});
  send(s, New_Data_Created{});
  EXPECT_EQ(lastLog(s), "New data resource: There's already one with that name");
  EXPECT_EQ(readFile(dir.path / "data/fast_ship.data.json"), first);
}

TEST(NodeScriptChanged, Table) {
  State s = makeState(1);
  s.primaryNode = 0;
  NodeDef& n = s.project.scenes[0].nodes[0];
  send(s, Node_Script_Changed{"(None)"});
  EXPECT_TRUE(n.script().empty()) << "(None) on a node without a script does nothing";
  send(s, Node_Script_Changed{"A"});
  send(s, Node_Script_Added{"B"});
  // A script can be on a node only once. The second B is refused with a log line, and the list of
  // extra scripts keeps its single entry.
  send(s, Node_Script_Added{"B"});
  EXPECT_EQ(lastLog(s), "a0 already has B");
  ASSERT_EQ(n.moreScripts().size(), 1u);
  // Set directly on the extra entry so that there is a value to lose when B becomes the main
  // script below.
  n.moreScriptsMut()[0].props = {{"hp", "1"}};
  // B is already an extra script here. Choosing it as the main one replaces A and takes the extra
  // entry away, so B doesn't end up on the node twice.
  send(s, Node_Script_Changed{"B"});
  EXPECT_EQ(n.script(), "B");
  EXPECT_TRUE(n.moreScripts().empty()) << "the extra entry moved to the main slot";
  EXPECT_TRUE(n.props().empty()) << "its values are dropped";
  EXPECT_EQ(lastLog(s), "Attached B to a0");
  send(s, Node_Script_Changed{"(None)"});
  EXPECT_TRUE(n.script().empty());
  EXPECT_EQ(lastLog(s), "Removed the script from a0");
}

TEST(ListenerConnect, WritesTheHandlerAndRecordsTheListener) {
  ScriptProject p;
  State& s = p.s;
  std::string before = p.enemyFile();
  // The first index is the node whose event is listened to, here Player. The target chosen next is
  // the node that listens, a0, and its script receives the handler.
  send(s, Listener_Dialog_Opened{1, "onEnter"});
  EXPECT_TRUE(s.listenerDialog.open);
  send(s, Listener_Target_Chosen{0});
  EXPECT_FALSE(s.listenerDialog.open);
  EXPECT_EQ(lastLog(s), "a0 now listens to Player's onEnter: Enemy_onPlayerEnter in enemy.odin (save to build it)");
  const NodeDef& player = s.project.scenes[0].nodes[1];
  ASSERT_EQ(player.listeners().size(), 1u);
  // The listening node is stored as a path seen from Player, so its sibling a0 is "../a0". The
  // handler's name puts the source into the event's: onEnter of Player gives onPlayerEnter. In the
  // script the procedure also carries the script's name in front, as Enemy_onPlayerEnter.
  EXPECT_EQ(player.listeners()[0], (ambervane::NodeListenerData{"onEnter", "../a0", "onPlayerEnter", ""}));
  std::string after = p.enemyFile();
  // The handler is added at the end of the file and all text before it stays byte for byte, which
  // is why the rest can be compared as one piece.
  ASSERT_TRUE(after.starts_with(before));
  EXPECT_EQ(
      after.substr(before.size()),
      "\n// Player's onEnter (Events in Player's inspector): It joined the scene (the update after it was added)\n"
      "Enemy_onPlayerEnter :: proc(self: ^Enemy, source: ^e.Node, data: e.EventData) {\n}\n\n@(init)\n"
      "register_Enemy_onPlayerEnter :: proc \"contextless\" () {\n"
      "\te.Script_Listener(Enemy, \"onPlayerEnter\", Enemy_onPlayerEnter)\n}\n");
  // The same connection again is numbered; undo gives back the record only.
  send(s, Listener_Dialog_Opened{1, "onEnter"});
  send(s, Listener_Target_Chosen{0});
  EXPECT_EQ(s.project.scenes[0].nodes[1].listeners().back().handler, "onPlayerEnter2");
  // The record and the script text part ways here: one listener is left on the node, while the
  // second handler stays in the file, where the user may already have written into it.
  act(s, Action::Undo);
  EXPECT_EQ(s.project.scenes[0].nodes[1].listeners().size(), 1u);
  EXPECT_NE(p.enemyFile().find("onPlayerEnter2"), std::string::npos) << "undo never touches the script text";
}

TEST(ListenerConnect, FailuresWriteNothing) {
  struct Case {
    const char* what;
    // Indices into the first scene: the node whose event is listened to, then the one that should
    // listen. In the second case they are 0 and 1, so it is Player, without a script, that would
    // have to listen.
    int64_t node, target;
    bool dropFile;
    std::string line;
  } cases[] = {
      {"a node past the scene", 5, 0, false, "No node"},
      {"a listening node without a script", 0, 1, false, "Player has no script to listen with"},
      {"no file registers the script", 1, 0, true, "No file in scripts/ registers Enemy"},
  };
  for (const Case& c : cases) {
    ScriptProject p;
    // Only the list is emptied. The file stays on disk, so it can still be read and compared
    // below.
    if (c.dropFile) p.s.scriptFiles.clear();
    std::string before = p.enemyFile();
    send(p.s, Listener_Dialog_Opened{c.node, "onEnter"});
    send(p.s, Listener_Target_Chosen{c.target});
    EXPECT_FALSE(p.s.listenerDialog.open) << c.what << ": closes whatever the result";
    EXPECT_EQ(lastLog(p.s), c.line) << c.what;
    EXPECT_EQ(p.s.log.back().level, LogLevel::Warning) << c.what;
    EXPECT_EQ(p.enemyFile(), before) << c.what;
    for (const NodeDef& n : p.s.project.scenes[0].nodes) EXPECT_TRUE(n.listeners().empty()) << c.what;
  }
}

TEST(NewEvent, WritesTheFieldIntoTheStruct) {
  ScriptProject p;
  State& s = p.s;
  send(s, New_Event_Opened{"Enemy"});
  // The name starts out as "on", the beginning the event names here share.
  EXPECT_EQ(s.newEvent.name, "on");
  send(s, New_Event_Name_Changed{"onCoinCollected"});
  send(s, New_Event_Description_Changed{"The hero picked up a coin"});
  // The kind decides the sample code: Int gives 42 in the example call and data.(int) in the tag
  // that shows how to read the value.
  send(s, New_Event_Kind_Changed{EventDataKind::Int});
  send(s, New_Event_Created{});
  EXPECT_FALSE(s.newEvent.open);
  EXPECT_EQ(lastLog(s),
            "Added the event onCoinCollected to Enemy in enemy.odin (save to build it, then listen to it in the Events "
            "section)");
  // The expected text starts at the struct's last old field and ends with its closing brace, so it
  // checks the place as well as the words: the new event goes in as the last field.
  EXPECT_NE(p.enemyFile().find("\tspeed: f32 `export:\"default=100 min=0\"`,\n"
                               "\t// The hero picked up a coin. Fire it: e.Event_Notify(&self.onCoinCollected, "
                               "self.node, 42)\n\tonCoinCollected: e.EventSubject `event:\"The hero picked up a coin\" "
                               "data:\"value := data.(int)\"`,\n}\n"),
            std::string::npos)
      << p.enemyFile();
  // A bad name keeps the dialog open with what was typed; nothing written.
  std::string before = p.enemyFile();
  send(s, New_Event_Opened{"Enemy"});
  // The name would be copied into Odin source, where a quote could break the text around it, so it
  // is refused before the file is touched.
  send(s, New_Event_Name_Changed{"on\"x"});
  send(s, New_Event_Created{});
  EXPECT_TRUE(s.newEvent.open);
  EXPECT_EQ(s.newEvent.name, "on\"x");
  EXPECT_EQ(lastLog(s), "A name is letters, digits and _, not starting with a digit.");
  EXPECT_EQ(p.enemyFile(), before);
  send(s, New_Event_Opened{"Nobody"});
  // The problem can be asked for without sending the create message, here for a script that no
  // listed file registers.
  EXPECT_EQ(NewEvent_Problem(s), "No file in scripts/ registers Nobody.");
}

TEST(Listeners, RemovedKeepsOrderAndIgnoresBadIndices) {
  State s = makeState(1);
  // Set without a message, so this makes no undo step and the single undo at the end takes back
  // the removal alone.
  s.project.scenes[0].nodes[0].listenersMut() = {{"a", ".", "h1", ""}, {"b", ".", "h2", ""}, {"c", ".", "h3", ""}};
  // Looked up after each message: an edit may give the node a new part (the
  // undo snapshot shares the old one), so a reference kept across it dangles.
  auto listeners = [&]() -> const auto& { return s.project.scenes[0].nodes[0].listeners(); };
  // The pair is node, then listener: first a listener past the node's three, then a node past the
  // scene. Both must be ignored, not clamped to the last one, which would remove h3.
  send(s, Listener_Removed{0, 7});
  send(s, Listener_Removed{9, 0});
  EXPECT_EQ(listeners().size(), 3u);
  // Removing index 1 from h1, h2, h3 must close the gap and give h1, h3. Looking at the handler
  // now at index 1 tells this apart from filling the gap in another way.
  send(s, Listener_Removed{0, 1});
  ASSERT_EQ(listeners().size(), 2u);
  EXPECT_EQ(listeners()[1].handler, "h3");
  act(s, Action::Undo);
  EXPECT_EQ(listeners().size(), 3u);
}
