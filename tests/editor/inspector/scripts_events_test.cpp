// Scripts and events through the editor's update: the New Script and New
// Data Resource dialogs check names before any file is written and never
// replace a file; attaching scripts; connecting a listener writes the
// handler into the listening script and records it on the node; New Event
// writes its field into the script's struct; each step is one undo step.
#include <algorithm>
#include <fstream>

#include "editor/inspector/node_events.h"
#include "editor/project/script_files.h"
#include "editor/code_tabs/update/code_tabs.h"
#include "support/editor/core_fixture.h"

using namespace core_test;

namespace {

// Scene A's nodes a0 (script Enemy, its file registering it) and a1.
struct ScriptProject {
  Temp_Dir dir{"scripts_events"};
  State s = makeState(1);
  ScriptProject() {
    s.project.folder = dir.str();
    writeFile(dir.path / "scripts/enemy.odin", ScriptTemplate("Enemy"));
    s.scriptFiles = {"scripts/enemy.odin"};
    s.project.scenes[0].nodes[0].scriptMut() = "Enemy";
    s.project.scenes[0].nodes[1].name = "Player";
    // Scripts written straight into their files; the cases of the built-in
    // code editor (the default) turn it on.
    s.settings.code_editor_builtin = false;
  }
  std::string enemyFile() { return readFile(dir.path / "scripts/enemy.odin"); }
  std::string enemyPath() const { return (dir.path / "scripts/enemy.odin").string(); }
  // Opens enemy.odin in a code tab with an unsaved line at its top; the
  // tab's path.
  std::string openWithUnsavedEdit() {
    s.settings.code_editor_builtin = true;
    EXPECT_TRUE(CodeTabs_Open(s, enemyPath(), 0));
    std::string tab = s.code.tabs.back().path;
    EXPECT_TRUE(CodeEditor_InsertAt(tab, 0, 0, "// my unsaved note\n"));
    return tab;
  }
  ~ScriptProject() { CodeTabs_CloseAll(s); }
};

// The 0-based line of the tab's caret.
int64_t caretLine(const std::string& tab) { return CodeHost_Find(tab)->editor.buffer.cursors.front().caret.line; }

// The 0-based line of the first line holding `piece`.
int64_t lineOf(const std::string& text, std::string_view piece) {
  size_t at = text.find(piece);
  return at == std::string::npos ? -1 : int64_t(std::count(text.begin(), text.begin() + int64_t(at), '\n'));
}

}  // namespace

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
    s.primaryNode = 0;
    send(s, New_Script_Opened{});
    send(s, New_Script_Name_Changed{c.typed});
    send(s, New_Script_Created{});
    EXPECT_EQ(s.newScript.open, !c.made) << c.what << ": the dialog stays open on a problem";
    std::error_code ec;
    size_t files = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir.path / "scripts", ec))
      files += e.path().extension() == ".odin" && e.path().filename() != "assets.odin";
    EXPECT_EQ(files, c.made ? 1u : 0u) << c.what;
    if (c.made) {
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
  send(s, New_Script_Cancelled{});
  send(s, New_Script_Opened{});
  EXPECT_EQ(s.newScript.kind, ScriptKind::Global);
  EXPECT_TRUE(s.newScript.name.empty());
  send(s, New_Script_Name_Changed{"Game"});
  send(s, New_Script_Created{});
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
    s.primaryNode = 0;
    send(s, New_Script_Opened{});
    send(s, New_Script_Kind_Changed{c.kind});
    send(s, New_Script_Name_Changed{c.name});
    send(s, New_Script_Created{});
    ASSERT_EQ(s.code.tabs.size(), 1u) << c.what;
    EXPECT_TRUE(s.code.tabs[0].path.ends_with(c.file)) << c.what << ": " << s.code.tabs[0].path;
    EXPECT_EQ(s.code.active, 1) << c.what << ": its tab is the one shown";
    EXPECT_EQ(lastLog(s), "Created " + c.file) << c.what << ": no word of a missing code editor";
  }
}

TEST(NewData, NamesAreCheckedAndFilesKept) {
  Temp_Dir dir("new_data");
  State s = makeState(1);
  s.project.folder = dir.str();
  s.scriptCatalog.data.push_back(ScriptDesc{.name = "ShipStats"});
  send(s, New_Data_Opened{});
  EXPECT_EQ(s.newData.type, "ShipStats");
  send(s, New_Data_Name_Changed{"Fast/Ship"});
  send(s, New_Data_Created{});
  EXPECT_TRUE(s.newData.open) << "a separator is refused";
  EXPECT_TRUE(lastLog(s).starts_with("New data resource: ")) << lastLog(s);
  send(s, New_Data_Name_Changed{"Fast Ship"});
  send(s, New_Data_Created{});
  EXPECT_FALSE(s.newData.open);
  EXPECT_EQ(lastLog(s), "Created data/fast_ship.data.json (ShipStats)");
  EXPECT_TRUE(s.changedOutsideHistory);
  std::string first = readFile(dir.path / "data/fast_ship.data.json");
  send(s, New_Data_Opened{});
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
  send(s, Node_Script_Added{"B"});
  EXPECT_EQ(lastLog(s), "a0 already has B");
  ASSERT_EQ(n.moreScripts().size(), 1u);
  n.moreScriptsMut()[0].props = {{"hp", "1"}};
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
  send(s, Listener_Dialog_Opened{1, "onEnter"});
  EXPECT_TRUE(s.listenerDialog.open);
  send(s, Listener_Target_Chosen{0});
  EXPECT_FALSE(s.listenerDialog.open);
  EXPECT_EQ(lastLog(s), "a0 now listens to Player's onEnter: Enemy_onPlayerEnter in enemy.odin (save to build it)");
  const NodeDef& player = s.project.scenes[0].nodes[1];
  ASSERT_EQ(player.listeners().size(), 1u);
  EXPECT_EQ(player.listeners()[0], (ambervane::NodeListenerData{"onEnter", "../a0", "onPlayerEnter", ""}));
  std::string after = p.enemyFile();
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
  act(s, Action::Undo);
  EXPECT_EQ(s.project.scenes[0].nodes[1].listeners().size(), 1u);
  EXPECT_NE(p.enemyFile().find("onPlayerEnter2"), std::string::npos) << "undo never touches the script text";
}

// With the built-in code editor the handler goes into the script's code
// tab, after the user's unsaved edit, and the file on disk stays as it was:
// writing the file behind the tab would make the next save choose between
// the edit and the handler.
TEST(ListenerConnect, TheBuiltInEditorTakesTheHandlerInItsTab) {
  struct Case {
    const char* what;
    bool openFirst;
  } cases[] = {
      {"a tab with unsaved edits", true},
      {"no tab yet: one is opened", false},
  };
  for (const Case& c : cases) {
    ScriptProject p;
    State& s = p.s;
    const std::string before = p.enemyFile();
    std::string tab;
    if (c.openFirst) {
      tab = p.openWithUnsavedEdit();
    } else {
      s.settings.code_editor_builtin = true;
    }
    send(s, Listener_Dialog_Opened{1, "onEnter"});
    send(s, Listener_Target_Chosen{0});
    EXPECT_EQ(lastLog(s), "a0 now listens to Player's onEnter: Enemy_onPlayerEnter in enemy.odin (save to build it)")
        << c.what;
    EXPECT_EQ(p.enemyFile(), before) << c.what << ": the file on disk is unchanged";
    ASSERT_EQ(s.code.tabs.size(), 1u) << c.what;
    tab = s.code.tabs[0].path;
    EXPECT_EQ(s.code.active, 1) << c.what << ": the script's tab is shown";
    std::string text = CodeEditor_Text(tab).value_or("");
    std::string expected =
        (c.openFirst ? "// my unsaved note\n" : "") + before +
        "\n// Player's onEnter (Events in Player's inspector): It joined the scene (the update after "
        "it was added)\nEnemy_onPlayerEnter :: proc(self: ^Enemy, source: ^e.Node, data: "
        "e.EventData) {\n}\n\n@(init)\nregister_Enemy_onPlayerEnter :: proc \"contextless\" () {\n"
        "\te.Script_Listener(Enemy, \"onPlayerEnter\", Enemy_onPlayerEnter)\n}\n";
    EXPECT_EQ(text, expected) << c.what;
    EXPECT_TRUE(CodeHost_PathDirty(tab)) << c.what << ": left modified, not saved";
    EXPECT_EQ(caretLine(tab), lineOf(text, "Enemy_onPlayerEnter :: proc") + 1) << c.what << ": the handler's body";
    EXPECT_EQ(s.project.scenes[0].nodes[1].listeners().size(), 1u) << c.what;
  }
}

// New Event with the built-in code editor: the event goes into the tab's
// struct (after the unsaved edit), the file stays.
TEST(NewEvent, TheBuiltInEditorTakesTheEventInItsTab) {
  ScriptProject p;
  State& s = p.s;
  const std::string before = p.enemyFile();
  std::string tab = p.openWithUnsavedEdit();
  send(s, New_Event_Opened{"Enemy"});
  send(s, New_Event_Name_Changed{"onCoinCollected"});
  send(s, New_Event_Created{});
  EXPECT_FALSE(s.newEvent.open) << lastLog(s);
  EXPECT_EQ(p.enemyFile(), before);
  std::string text = CodeEditor_Text(tab).value_or("");
  EXPECT_TRUE(text.starts_with("// my unsaved note\n")) << text;
  const std::string field = "\tonCoinCollected: e.EventSubject `event:\"\"`,\n}\n";
  EXPECT_NE(text.find(field), std::string::npos) << text;
  EXPECT_TRUE(CodeHost_PathDirty(tab));
  EXPECT_EQ(caretLine(tab), lineOf(text, "\tonCoinCollected:")) << "the caret on the new field";
  // The event now in the tab is taken: a second one of that name would be
  // declared twice, also before the scripts are built again.
  send(s, New_Event_Opened{"Enemy"});
  send(s, New_Event_Name_Changed{"onCoinCollected"});
  EXPECT_EQ(NewEvent_Problem(s), "Enemy already has onCoinCollected.");
}

// A scripts folder that a link takes outside the project: Listen... and New
// Event change nothing there (the editor said it writes nothing through it),
// with the built-in editor or without.
TEST(NodeEvents, AScriptsFolderLinkedOutsideIsNotWritten) {
  for (bool builtin : {false, true}) {
    ScriptProject p;
    State& s = p.s;
    s.settings.code_editor_builtin = builtin;
    Temp_Dir outside("scripts_outside");
    std::filesystem::rename(p.dir.path / "scripts", outside.path / "scripts");
    std::filesystem::create_directory_symlink(outside.path / "scripts", p.dir.path / "scripts");
    const std::string before = p.enemyFile();
    send(s, Listener_Dialog_Opened{1, "onEnter"});
    send(s, Listener_Target_Chosen{0});
    EXPECT_TRUE(lastLog(s).starts_with("enemy.odin not changed: scripts is a link to ")) << lastLog(s);
    EXPECT_TRUE(lastLog(s).ends_with(", outside the project folder, and the editor writes nothing through it"))
        << lastLog(s);
    EXPECT_TRUE(s.project.scenes[0].nodes[1].listeners().empty()) << builtin << ": nothing recorded";
    send(s, New_Event_Opened{"Enemy"});
    send(s, New_Event_Name_Changed{"onLinked"});
    send(s, New_Event_Created{});
    EXPECT_TRUE(s.newEvent.open) << builtin;
    EXPECT_TRUE(lastLog(s).starts_with("enemy.odin not changed: scripts is a link to ")) << lastLog(s);
    EXPECT_EQ(p.enemyFile(), before) << builtin;
    EXPECT_TRUE(s.code.tabs.empty()) << builtin << ": no tab opened for it";
  }
}

// A name already taken by a field of the struct would be declared twice.
TEST(NewEvent, ANameTheStructAlreadyHasIsRefused) {
  struct Case {
    const char* what;
    std::string name;
    std::string problem;
  } cases[] = {
      {"an exported field", "speed", "Enemy already has speed."},
      {"the embedded script record", "script", "Enemy already has script."},
      {"a free name", "onLanded", ""},
  };
  for (const Case& c : cases) {
    ScriptProject p;
    send(p.s, New_Event_Opened{"Enemy"});
    send(p.s, New_Event_Name_Changed{c.name});
    EXPECT_EQ(NewEvent_Problem(p.s), c.problem) << c.what;
  }
  // Added once (written to the file, not built yet): the second time it is
  // a field of the struct.
  ScriptProject p;
  send(p.s, New_Event_Opened{"Enemy"});
  send(p.s, New_Event_Name_Changed{"onLanded"});
  send(p.s, New_Event_Created{});
  ASSERT_FALSE(p.s.newEvent.open) << lastLog(p.s);
  const std::string once = p.enemyFile();
  send(p.s, New_Event_Opened{"Enemy"});
  send(p.s, New_Event_Name_Changed{"onLanded"});
  send(p.s, New_Event_Created{});
  EXPECT_TRUE(p.s.newEvent.open);
  EXPECT_EQ(lastLog(p.s), "Enemy already has onLanded.");
  EXPECT_EQ(p.enemyFile(), once);
}

// The data hints of engine events name the engine package (e.), so that a
// script importing it under another name gets that name in its handler.
TEST(NodeEvents, EngineEventHintsNameTheEnginePackage) {
  struct Case {
    K kind;
    const char* event;
    const char* description;  // empty: not checked
    const char* hint;
  } cases[] = {
      {K::DynamicBody, "onCollisionEnter", "", "collision := e.Collision_FromEvent(data)"},
      {K::Area, "onAreaExit", "", "collision := e.Collision_FromEvent(data)"},
      {K::RayCast, "onHitEnter", "", "body := cast(^e.PhysicsBody)data.(rawptr)"},
      {K::RayCast, "onHitExit", "", "body := cast(^e.PhysicsBody)data.(rawptr)"},
      {K::LDtkLevel, "onEntitySpawned", "An entity's node was made (built, or added by a hot reload; data: the node)",
       "node := cast(^e.Node)data.(rawptr)"},
      {K::LDtkLevel, "onReloaded", "Its LDtk file changed and the level was updated (dev runs: Play from the editor)",
       ""},
  };
  for (const Case& c : cases) {
    const ambervane::NodeEventInfo* found = nullptr;
    for (const ambervane::NodeEventInfo& e : Kind_EngineEvents(c.kind))
      if (e.name == c.event) found = &e;
    ASSERT_NE(found, nullptr) << c.event;
    EXPECT_EQ(found->dataHint, c.hint) << c.event;
    if (*c.description) { EXPECT_EQ(found->description, c.description) << c.event; }
  }
  // Written into a handler of a script that imports the engine as en.
  ScriptProject p;
  std::string text = p.enemyFile();
  size_t at = text.find("import e \"");
  ASSERT_NE(at, std::string::npos) << text;
  text.replace(at, 10, "import en \"");
  writeFile(p.dir.path / "scripts/enemy.odin", text);
  p.s.project.scenes[0].nodes[1].kind = K::RayCast;
  send(p.s, Listener_Dialog_Opened{1, "onHitEnter"});
  send(p.s, Listener_Target_Chosen{0});
  EXPECT_NE(p.enemyFile().find("\t// body := cast(^en.PhysicsBody)data.(rawptr)\n"), std::string::npos)
      << p.enemyFile();
}

TEST(ListenerConnect, FailuresWriteNothing) {
  struct Case {
    const char* what;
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
  EXPECT_EQ(s.newEvent.name, "on");
  send(s, New_Event_Name_Changed{"onCoinCollected"});
  send(s, New_Event_Description_Changed{"The hero picked up a coin"});
  send(s, New_Event_Kind_Changed{EventDataKind::Int});
  send(s, New_Event_Created{});
  EXPECT_FALSE(s.newEvent.open);
  EXPECT_EQ(lastLog(s),
            "Added the event onCoinCollected to Enemy in enemy.odin (save to build it, then listen to it in the Events "
            "section)");
  EXPECT_NE(p.enemyFile().find("\tspeed: f32 `export:\"default=100 min=0\"`,\n"
                               "\t// The hero picked up a coin. Fire it: e.Event_Notify(&self.onCoinCollected, "
                               "self.node, 42)\n\tonCoinCollected: e.EventSubject `event:\"The hero picked up a coin\" "
                               "data:\"value := data.(int)\"`,\n}\n"),
            std::string::npos)
      << p.enemyFile();
  // A bad name keeps the dialog open with what was typed; nothing written.
  std::string before = p.enemyFile();
  send(s, New_Event_Opened{"Enemy"});
  send(s, New_Event_Name_Changed{"on\"x"});
  send(s, New_Event_Created{});
  EXPECT_TRUE(s.newEvent.open);
  EXPECT_EQ(s.newEvent.name, "on\"x");
  EXPECT_EQ(lastLog(s), "A name is letters, digits and _, not starting with a digit.");
  EXPECT_EQ(p.enemyFile(), before);
  send(s, New_Event_Opened{"Nobody"});
  EXPECT_EQ(NewEvent_Problem(s), "No file in scripts/ registers Nobody.");
}

TEST(Listeners, RemovedKeepsOrderAndIgnoresBadIndices) {
  State s = makeState(1);
  s.project.scenes[0].nodes[0].listenersMut() = {{"a", ".", "h1", ""}, {"b", ".", "h2", ""}, {"c", ".", "h3", ""}};
  // Looked up after each message: an edit may give the node a new part (the
  // undo snapshot shares the old one), so a reference kept across it dangles.
  auto listeners = [&]() -> const auto& { return s.project.scenes[0].nodes[0].listeners(); };
  send(s, Listener_Removed{0, 7});
  send(s, Listener_Removed{9, 0});
  EXPECT_EQ(listeners().size(), 3u);
  send(s, Listener_Removed{0, 1});
  ASSERT_EQ(listeners().size(), 2u);
  EXPECT_EQ(listeners()[1].handler, "h3");
  act(s, Action::Undo);
  EXPECT_EQ(listeners().size(), 3u);
}
