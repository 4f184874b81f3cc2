// The texts written into scripts for listeners and new events, and the
// node's script helpers. Each row names the fault it would catch.
#include "editor/project/node_scripts.h"

#include <gtest/gtest.h>

using namespace ambervane_editor;

// Checks the helpers that write text into Odin scripts, and the NodeDef script list, mostly by
// comparing whole results, so a changed tab, comma or line break fails a test. Several tests are
// tables: a row holds the input and the wanted result, and its what text is streamed into the
// expectation to name the row that failed. The tests share no state, so they can run in any order.
// The generated code must call the engine through the alias the script uses for it, which is why
// the expectations use both e and eng.
TEST(ListenerHandlerName, Table) {
  struct Case {
    const char* what;
    // The wanted name is on, then the source, then the event without its own on: Player and
    // onEnter give onPlayerEnter. The event opened has no prefix to drop, so only its first letter
    // is raised, giving onDoorOpened.
    std::string source, event;
    // Handler names already in use. With onPlayerEnter and onPlayerEnter2 taken, the next one is
    // onPlayerEnter3.
    std::vector<std::string> registered;
    std::string want;
  } cases[] = {
      {"an engine event of a node", "Player", "onEnter", {}, "onPlayerEnter"},
      {"a global's script event drops the prefix", "Game", "script.onScoreChanged", {}, "onGameScoreChanged"},
      {"a second connection is numbered from 2", "Player", "onEnter", {"onPlayerEnter"}, "onPlayerEnter2"},
      {"a third connection counts on", "Player", "onEnter", {"onPlayerEnter", "onPlayerEnter2"}, "onPlayerEnter3"},
      {"a name with blanks becomes camel case", "Big Enemy", "onHit", {}, "onBigEnemyHit"},
      {"an event without the on prefix keeps its name", "Door", "opened", {}, "onDoorOpened"},
      {"the two letters on alone are kept", "Door", "on", {}, "onDoor"},
  };
  for (const Case& c : cases) EXPECT_EQ(Listener_HandlerName(c.source, c.event, c.registered), c.want) << c.what;
}

TEST(ListenerHandlerSource, EnemyListensToPlayerEnter) {
  HandlerText h;
  h.source = "Player";
  h.event = "onEnter";
  h.description = "It joined the scene";
  h.type = "Enemy";
  // Type and handler are joined for the procedure name, Enemy_onPlayerEnter, but the registration
  // passes the bare handler name as a string.
  h.handler = "onPlayerEnter";
  h.alias = "e";
  // No hint is set, so the closing brace directly follows the signature. The text opens with a
  // line break, which leaves a blank line after a script that already ends in one.
  EXPECT_EQ(Listener_HandlerSource(h),
            "\n// Player's onEnter (Events in Player's inspector): It joined the scene\n"
            "Enemy_onPlayerEnter :: proc(self: ^Enemy, source: ^e.Node, data: e.EventData) {\n"
            "}\n\n@(init)\n"
            "register_Enemy_onPlayerEnter :: proc \"contextless\" () {\n"
            "\te.Script_Listener(Enemy, \"onPlayerEnter\", Enemy_onPlayerEnter)\n}\n");
}

TEST(ListenerHandlerSource, HintsTakeTheScriptsEngineAlias) {
  HandlerText h;
  h.source = "Game";
  h.event = "script.onScore";
  h.type = "Hud";
  h.handler = "onGameScore";
  h.alias = "eng";
  // This hint is written with the e. prefix and must come out with the script's alias, so e.Node
  // turns into eng.Node. The sender hint already says eng and has to come out as given.
  h.dataHint = "value := data.(int) // e.Node";
  h.senderHint = "game := eng.Global(Game)";
  std::string text = Listener_HandlerSource(h);
  // Searching for both lines together with the brace also fixes their order: data hint first,
  // sender hint second, then the end of the body.
  EXPECT_NE(text.find("\t// value := data.(int) // eng.Node\n\t// game := eng.Global(Game)\n}\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("source: ^eng.Node, data: eng.EventData"), std::string::npos);
}

TEST(ScriptAppendText, Table) {
  struct Case {
    const char* what;
    std::string script, want;
  } cases[] = {
      {"a script without a final line break gets one", "a", "a\n\nX"},
      {"a script ending in a line break gets none", "a\n", "a\n\nX"},
      {"an empty script takes the text as it is", "", "\nX"},
  };
  // The appended text brings its own leading line break. For "a" one more is added first, so "a"
  // and "a\n" both end up as "a\n\nX", with one blank line between.
  for (const Case& c : cases) EXPECT_EQ(Script_AppendText(c.script, "\nX"), c.want) << c.what;
}

TEST(NewEventSource, Table) {
  struct Case {
    const char* what;
    // The description lands in a // comment and in a quoted part of a backtick tag. Quotes,
    // backticks and line breaks would end one of these early, so they are replaced; outer blanks
    // are trimmed.
    std::string name, description;
    // The kind picks the sample value in the comment and the data part of the tag: Int gives 42
    // and data.(int), None gives nil and no data part.
    EventDataKind kind;
    std::string alias;
    bool global;
    std::string want;
  } cases[] = {
      {"an int event of a node script", "onCoinCollected", "The hero picked up a coin", EventDataKind::Int, "e", false,
       "\t// The hero picked up a coin. Fire it: e.Event_Notify(&self.onCoinCollected, self.node, 42)\n"
       "\tonCoinCollected: e.EventSubject `event:\"The hero picked up a coin\" data:\"value := data.(int)\"`,\n"},
      {"a global's event fires from nil; None has no data part", "onWon", "  Won  ", EventDataKind::None, "e", true,
       "\t// Won. Fire it: e.Event_Notify(&self.onWon, nil, nil)\n\tonWon: e.EventSubject `event:\"Won\"`,\n"},
      {"quotes and backticks become single quotes", "onSaid", "He said \"hi\" `now`", EventDataKind::String, "e", false,
       "\t// He said 'hi' 'now'. Fire it: e.Event_Notify(&self.onSaid, self.node, \"text\")\n"
       "\tonSaid: e.EventSubject `event:\"He said 'hi' 'now'\" data:\"text := data.(string)\"`,\n"},
      {"a line break in the description cannot end the comment", "onX", "a\nb", EventDataKind::None, "e", false,
       "\t// a b. Fire it: e.Event_Notify(&self.onX, self.node, nil)\n\tonX: e.EventSubject `event:\"a b\"`,\n"},
      {"a node event names the script's own alias", "onHit", "", EventDataKind::Node, "eng", false,
       "\t// . Fire it: eng.Event_Notify(&self.onHit, self.node, rawptr(node))\n"
       "\tonHit: eng.EventSubject `event:\"\" data:\"node := cast(^eng.Node)data.(rawptr)\"`,\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NewEvent_Source(c.name, c.description, c.kind, c.alias, c.global), c.want) << c.what;
}

TEST(EventNameProblem, Table) {
  struct Case {
    const char* what;
    // The name becomes a struct field in the script, so it has to be an identifier, here limited
    // to ASCII.
    std::string name;
    bool ok;
  } cases[] = {
      {"the starting name", "on", true},
      {"a usual name", "onCoin_Collected2", true},
      {"empty", "", false},
      {"a blank", "on coin", false},
      {"a double quote would end the tag", "on\"x", false},
      {"a path separator", "on/x", false},
      {"a line break would end the field line", "on\nx", false},
      {"a leading digit", "2on", false},
      {"a letter beyond ASCII", "onCafé", false},
  };
  // An empty problem text means the name is accepted. The rows compare only that; the two checks
  // below pin the wording.
  for (const Case& c : cases) EXPECT_EQ(EventName_Problem(c.name).empty(), c.ok) << c.what;
  EXPECT_EQ(EventName_Problem(""), "Name the event: what happened, as onSomething (onCoinCollected).");
  EXPECT_EQ(EventName_Problem("a b"), "A name is letters, digits and _, not starting with a digit.");
}

TEST(ScriptInsertField, CommaAddedBeforeTheNewField) {
  std::string text = "package scripts\n\nP :: struct {\n\tusing script: e.Script\n}\n";
  // The index counts lines from 0, so 4 is the closing brace, and the field goes in above it. The
  // field before has no comma, which Odin needs between fields, so it gains one.
  EXPECT_EQ(Script_InsertField(text, 4, "\tx: int,\n"),
            "package scripts\n\nP :: struct {\n\tusing script: e.Script,\n\tx: int,\n}\n");
  std::string crlf = "P :: struct {\r\n\tusing script: e.Script,\r\n}\r\n";
  // Here the previous field already has its comma and must not get a second one.
  EXPECT_EQ(Script_InsertField(crlf, 2, "\tx: int,\n"), "P :: struct {\n\tusing script: e.Script,\n\tx: int,\n}\n")
      << "lines written back end in a line break only";
}

TEST(ScriptFileRegistrations, Table) {
  std::string text =
      "e.Script_Register(Player, {})\n// e.Script_Register(Player)\ne.Script_Register( Spaced)\n"
      "MyScript_Register(Other)\n";
  // Spaced is absent because a blank follows the bracket, and the commented call does not count.
  // Other is listed because the searched text also matches at the end of a longer name.
  std::vector<std::string> want = {"Player", "Other"};
  EXPECT_EQ(ScriptFile_Registrations(text, "Script_Register("), want);
  EXPECT_EQ(ScriptFile_Registrations("e.Data_Register(Stats)", "Data_Register("), std::vector<std::string>{"Stats"});
  std::vector<std::string> handlers = {"onA", "onB"};
  EXPECT_EQ(Listener_RegisteredHandlers("e.Script_Listener(T, \"onA\", f)\ne.Script_Listener(T, \"onB\", g)"),
            handlers);
  EXPECT_TRUE(Listener_RegisteredHandlers("e.Script_Listener(T, \"onA").empty()) << "an unclosed name ends the search";
}

TEST(NodeScripts, RemovingThePrimaryScriptPromotesTheFirstFurtherOne) {
  NodeDef n;
  n.scriptMut() = "A";
  n.propsMut() = {{"speed", "3"}};
  n.moreScriptsMut() = {{"B", {{"hp", "5"}}}, {"C", {}}};
  // A goes together with its speed property. B moves up and brings hp along, which leaves C as the
  // only further script.
  NodeDef_RemoveFirstScript(n);
  EXPECT_EQ(n.script(), "B");
  ASSERT_EQ(n.props().size(), 1u);
  EXPECT_EQ(n.props()[0].name, "hp");
  ASSERT_EQ(n.moreScripts().size(), 1u);
  EXPECT_EQ(n.moreScripts()[0].name, "C");
  // The first of these two calls promotes C, and the second leaves the node without a script.
  NodeDef_RemoveFirstScript(n);
  NodeDef_RemoveFirstScript(n);
  EXPECT_TRUE(n.script().empty());
  EXPECT_TRUE(n.props().empty());
  // A node without a script holds an empty name, so a plain comparison would report that it runs
  // "".
  EXPECT_TRUE(NodeDef_Runs(NodeDef{}, "") == false) << "an empty name runs nowhere";
}

TEST(FieldDefaultLiteral, RefusesWhatWouldEndTheTag) {
  struct Case {
    const char* what;
    std::string value;
    bool ok;
  } cases[] = {
      {"a node path", "../World/Enemy", true},
      {"a double quote ends the quoted default", "a\"b", false},
      {"a backtick ends the tag", "a`b", false},
      {"a backslash starts an escape", "a\\b", false},
      {"a line break ends the field line", "a\nb", false},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(FieldDefault_Literal(c.value, out), c.ok) << c.what;
    // An accepted value is passed on unchanged, without escaping. After a refusal the content of
    // out is not checked.
    if (c.ok) { EXPECT_EQ(out, c.value) << c.what; }
  }
}
