// The plugin host: a project's plugins wait for the user's trust (asked
// again when a file of a plugin's sub-folder changes, before it is built),
// build through the (fake) compiler, load, run commands and give inspector
// rows whose changes are one undo step (a refusal while they are drawn is
// warned about once); libraries that are not plugins fail with their exact
// messages; quitting kills a running build; the host's node properties read
// and write as text; the record layouts agree with pahole.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

#include "editor/plugins/model/plugin_handles.h"
#include "editor/plugins/update/plugin_host.h"
#include "editor/plugins/update/plugin_host_table.h"
#include "editor/project/outside_editor.h"
#include "editor/store/project_reveal.h"
#include "support/editor/core_fixture.h"
#include "support/editor/plugin_project.h"
#include "support/oracle.h"

using namespace core_test;
using plugin_test::haveCompiler;
using plugin_test::PluginProject;
namespace fs = std::filesystem;

namespace {

std::string_view sv(AmbervaneString t) { return {t.data, size_t(t.len)}; }

}  // namespace

TEST(PluginHost, NothingBuildsBeforeTheSourcesAreTrusted) {
  AMBERVANE_NEED_ORACLE(haveCompiler(), "g++ and the fake compiler");
  PluginProject p;
  fs::create_directories(p.dir.path / "game/plugins/tpl");
  test_support::write_file((p.dir.path / "game/plugins/tpl/tpl.odin").string(), "package tpl\n");
  p.tick();
  ASSERT_TRUE(Plugins_AwaitingTrust(p.s));
  ASSERT_NE(p.find("tpl"), nullptr);
  EXPECT_EQ(p.find("tpl")->status, PluginStatus::Waiting);
  EXPECT_EQ(p.find("tpl")->error, "waiting for you to trust this project's code");
  EXPECT_TRUE(p.s.output.empty()) << "no build started";
  send(p.s, Plugins_Trust_Granted{});
  p.settle();
  ASSERT_EQ(p.find("tpl")->status, PluginStatus::Loaded) << p.find("tpl")->error;
  EXPECT_EQ(p.s.output[0].text.rfind("Plugin tpl: $ ", 0), 0u);
  EXPECT_NE(p.s.output[0].text.find(" build "), std::string::npos);
  EXPECT_EQ(lastLog(p.s), "Plugin tpl loaded: 1 command, 0 importers, 1 inspector");

  // Changed sources are asked about again; nothing rebuilds meanwhile.
  test_support::write_file((p.dir.path / "game/plugins/tpl/tpl.odin").string(), "package tpl\n// changed\n");
  p.tick();
  EXPECT_TRUE(Plugins_AwaitingTrust(p.s));
  EXPECT_EQ(p.find("tpl")->status, PluginStatus::Loaded) << "the trusted build stays loaded";
  EXPECT_EQ(p.find("tpl")->builds, 1);
}

TEST(PluginHost, AChangeInASubFolderAsksAgainBeforeAnythingBuilds) {
  AMBERVANE_NEED_ORACLE(haveCompiler(), "g++ and the fake compiler");
  PluginProject p;
  fs::path dir = p.dir.path / "game/plugins/tpl";
  fs::create_directories(dir / "sub");
  test_support::write_file((dir / "tpl.odin").string(), "package tpl\nimport \"sub\"\n");
  test_support::write_file((dir / "sub/body.odin").string(), "package sub\n");
  p.tick();
  send(p.s, Plugins_Trust_Granted{});
  p.settle();
  ASSERT_EQ(p.find("tpl")->status, PluginStatus::Loaded) << p.find("tpl")->error;
  ASSERT_EQ(p.find("tpl")->builds, 1);
  ASSERT_FALSE(Plugins_AwaitingTrust(p.s));

  // Only the sub-package changes (a teammate's pull): asked again, and
  // nothing is built meanwhile.
  test_support::write_file((dir / "sub/body.odin").string(), "package sub\nevil :: proc() {}\n");
  struct timespec ahead[2] = {{time(nullptr) + 5, 0}, {time(nullptr) + 5, 0}};
  utimensat(AT_FDCWD, (dir / "sub/body.odin").c_str(), ahead, 0);
  for (int i = 0; i < 3; ++i) p.tick();
  EXPECT_TRUE(Plugins_AwaitingTrust(p.s));
  EXPECT_EQ(p.find("tpl")->builds, 1) << "nothing built before the user trusts the change";
  EXPECT_NE(p.find("tpl")->status, PluginStatus::Building);

  // Trusted, the changed sub-package is what gets built.
  send(p.s, Plugins_Trust_Granted{});
  p.settle();
  EXPECT_FALSE(Plugins_AwaitingTrust(p.s));
  EXPECT_EQ(p.find("tpl")->builds, 2) << "the sub-package's change rebuilds the plugin";
  EXPECT_EQ(p.find("tpl")->status, PluginStatus::Loaded) << p.find("tpl")->error;
}

TEST(PluginHost, TemplateCommandAndInspectorRowsWithOneUndoStep) {
  AMBERVANE_NEED_ORACLE(haveCompiler(), "g++ and the fake compiler");
  PluginProject p;
  send(p.s, Plugin_New_Requested{});
  EXPECT_TRUE(fs::exists(p.dir.path / "game/plugins/my_plugin/my_plugin.odin"));
  send(p.s, Plugin_New_Requested{});
  std::string second = test_support::read_file((p.dir.path / "game/plugins/my_plugin_2/my_plugin_2.odin").string());
  EXPECT_NE(second.find("package my_plugin_2\n"), std::string::npos);
  EXPECT_NE(second.find("name = \"my_plugin_2\""), std::string::npos);
  p.settle();
  p.settle();
  ASSERT_NE(p.find("my_plugin"), nullptr);
  ASSERT_EQ(p.find("my_plugin")->status, PluginStatus::Loaded) << "a new plugin of a trusted project needs no question";
  // Records keep the order the folder listing gave.
  int64_t mine = p.find("my_plugin") - Plugins_Records(p.s).data();
  send(p.s, Plugin_Command_Run{mine, 0});
  EXPECT_EQ(p.s.log[p.s.log.size() - 2].text, "Plugin my_plugin: Count Nodes");
  EXPECT_EQ(lastLog(p.s), "A has 2 nodes");

  SceneDef& sc = p.s.project.scenes[0];
  int64_t sprite = Scene_InsertNode(sc, "Hero", K::Sprite, -1);
  sc.nodes[size_t(sprite)].texture = "art/hero.png";
  send(p.s, Node_Selected{sprite});
  std::vector<PluginRowsEntry> rows = Plugins_InspectorRows(p.s, sprite);
  ASSERT_EQ(rows.size(), 2u) << "both plugins show rows for a Sprite";
  ASSERT_EQ(rows[0].rows.size(), 2u);
  EXPECT_EQ(sv(rows[0].rows[0].label), "Picture");
  EXPECT_EQ(sv(rows[0].rows[0].value), "art/hero.png");
  EXPECT_EQ(sv(rows[0].rows[1].value), "Flip");
  EXPECT_TRUE(Plugins_InspectorRows(p.s, 0).empty()) << "a Node2D matches no target";
  {
    int64_t version = p.s.editVersion;
    send(p.s, Plugin_Row_Changed{mine, 0, sprite, "flip", ""});
    EXPECT_EQ(sc.nodes[size_t(sprite)].scale.x, -1.0f);
    EXPECT_EQ(p.s.editVersion, version + 1);
    act(p.s, Action::Undo);
    EXPECT_EQ(p.s.project.scenes[0].nodes[size_t(sprite)].scale.x, 1.0f) << "one undo step gives it back";
  }
}

TEST(PluginHost, FailuresWithTheirMessages) {
  AMBERVANE_NEED_ORACLE(haveCompiler(), "g++ and the fake compiler");
  PluginProject p;
  for (const char* f : {"wrong_version", "broken", "greedy_rows"}) p.add(f);
  send(p.s, Plugins_Trust_Granted{});
  for (int i = 0; i < 4; ++i) p.settle();
  ASSERT_EQ(p.find("wrong_version")->status, PluginStatus::Failed);
  EXPECT_EQ(p.find("wrong_version")->error,
            "it was made for plugin API version 2; this editor speaks 1 (set version = api.PLUGIN_API_VERSION)");
  ASSERT_EQ(p.find("broken")->status, PluginStatus::Failed);
  EXPECT_EQ(p.find("broken")->error, "its build failed: see the Output tab");
  bool compilerSaid = false;
  for (const LogLine& l : p.s.output)
    compilerSaid |= l.level == LogLevel::Error && l.text.find("not_declared_here") != std::string::npos;
  EXPECT_TRUE(compilerSaid) << "the compiler's messages reach the Output tab";
  const PluginRecord* greedy = p.find("greedy_rows");
  ASSERT_EQ(greedy->status, PluginStatus::Loaded) << greedy->error;
  EXPECT_EQ(greedy->name, "greedy_rows") << "an empty name lists the folder";
  EXPECT_EQ(greedy->importers[0].extensions, std::vector<std::string>{"png"});

  // The host is read-only while rows are built: nothing changes, and the
  // refusal is warned about once, not at every drawing (the inspector draws
  // the rows every frame).
  std::string name = p.s.project.scenes[0].nodes[0].name;
  size_t lines = p.s.log.size();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Plugins_InspectorRows(p.s, 0).size(), 1u);
  EXPECT_EQ(p.s.project.scenes[0].nodes[0].name, name);
  EXPECT_EQ(p.s.project.scenes[0].nodes[0].rotation, 0.0f);
  p.tick();
  for (int i = 0; i < 60; ++i) Plugins_InspectorRows(p.s, 0);
  p.tick();
  std::vector<std::string> warnings;
  for (size_t i = lines; i < p.s.log.size(); ++i)
    if (p.s.log[i].text.find("was refused") != std::string::npos) warnings.push_back(p.s.log[i].text);
  ASSERT_EQ(warnings.size(), 1u) << "one warning while the same refusal repeats, not one per drawing";
  EXPECT_EQ(warnings[0],
            "Plugin greedy_rows called setProperty while the inspector was drawing its rows; changes belong in its "
            "row handler, so it was refused");

  // A real library without the entry, and a cut-off one.
  PluginRecord zlib;
  zlib.folder = zlib.name = "zlib";
  Plugins_Load(p.s, zlib, "/lib/x86_64-linux-gnu/libz.so.1");
  EXPECT_EQ(zlib.error,
            "it exports no ambervane_plugin procedure (@(export) ambervane_plugin :: proc(host: ^api.Host) -> "
            "api.Plugin)");
  // Cut anywhere (the loader itself would die of a bus error on some of
  // these): a value, never a crash.
  std::string whole = test_support::read_file("/lib/x86_64-linux-gnu/libz.so.1");
  std::string cut = (p.dir.path / "cut-1.so").string();
  for (size_t keep : {size_t(10), size_t(700), whole.size() / 2, whole.size() - 1}) {
    test_support::write_file(cut, whole.substr(0, keep));
    PluginRecord truncated;
    truncated.folder = truncated.name = "cut";
    Plugins_Load(p.s, truncated, cut);
    EXPECT_EQ(truncated.error, "couldn't load cut-1.so: " + cut + ": file too short") << keep;
    EXPECT_EQ(truncated.status, PluginStatus::Failed);
  }
  test_support::write_file(cut, "not a library at all, but long enough to hold an ELF header's sixty-four bytes.");
  PluginRecord text;
  Plugins_Load(p.s, text, cut);
  EXPECT_EQ(text.error, "couldn't load cut-1.so: " + cut + ": invalid ELF header");
}

// A rebuild that fails, in the compiler or when its library loads, keeps
// the build loaded before: still Loaded, its command running, the failure
// said on the console with the plugin's folder and kept for the Plugins
// tab; the next good build replaces it.
TEST(PluginHost, AFailedRebuildKeepsTheLastGoodBuildLoaded) {
  AMBERVANE_NEED_ORACLE(haveCompiler(), "g++ and the fake compiler");
  struct Case {
    const char* what;
    const char* fixture;  // its C++ source replaces the plugin's
    const char* error;
  } cases[] = {
      {"the compiler fails", "broken", "its build failed: see the Output tab"},
      {"the library speaks another API version", "wrong_version",
       "it was made for plugin API version 2; this editor speaks 1 (set version = api.PLUGIN_API_VERSION)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PluginProject p;
    send(p.s, Plugin_New_Requested{});
    p.settle();
    const PluginRecord* r = p.find("my_plugin");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->status, PluginStatus::Loaded) << r->error;
    ASSERT_EQ(r->loadedBuild, 1);
    int64_t mine = r - Plugins_Records(p.s).data();

    fs::path dir = p.dir.path / "game/plugins/my_plugin";
    // The plugin's source dated `ahead` seconds on, trusted as it is now,
    // and built.
    auto rebuild = [&](int ahead) {
      struct timespec t[2] = {{time(nullptr) + ahead, 0}, {time(nullptr) + ahead, 0}};
      utimensat(AT_FDCWD, (dir / "my_plugin.odin").c_str(), t, 0);
      p.tick();
      send(p.s, Plugins_Trust_Granted{});
      p.settle();
    };
    fs::copy_file(
        test_support::source_path(std::string("tests/fixtures/plugins/") + c.fixture + "/" + c.fixture + ".cpp"),
        dir / "my_plugin.cpp");
    rebuild(5);
    r = p.find("my_plugin");
    ASSERT_NE(r, nullptr) << "the plugin is still listed";
    EXPECT_EQ(r->builds, 2) << "the rebuild ran";
    EXPECT_EQ(r->status, PluginStatus::Loaded) << "the last good build stays loaded";
    EXPECT_EQ(r->loadedBuild, 1);
    EXPECT_EQ(r->error, c.error) << "kept for the Plugins tab";
    bool said = false;
    for (const LogLine& l : p.s.log)
      said |= l.level == LogLevel::Error &&
              l.text == std::string("Plugin plugins/my_plugin: ") + c.error + "; build 1 stays loaded";
    EXPECT_TRUE(said) << "the console names the plugin, the failure and the build that runs: " << lastLog(p.s);
    send(p.s, Plugin_Command_Run{mine, 0});
    EXPECT_EQ(lastLog(p.s), "A has 2 nodes") << "its command still runs";

    // Mended, the next build loads and the failure is gone.
    fs::remove(dir / "my_plugin.cpp");
    rebuild(10);
    r = p.find("my_plugin");
    EXPECT_EQ(r->status, PluginStatus::Loaded) << r->error;
    EXPECT_EQ(r->loadedBuild, 3);
    EXPECT_EQ(r->error, "");
  }
}

namespace {

// Starts a build the fake compiler makes last 30 seconds.
void startSlowBuild(PluginProject& p) {
  p.add("wrong_version");
  test_support::write_file((p.dir.path / "game/plugins/wrong_version/SLOW_BUILD").string(), "");
  send(p.s, Plugins_Trust_Granted{});
  p.tick();
}

}  // namespace

TEST(PluginHost, QuittingKillsARunningBuild) {
  AMBERVANE_NEED_ORACLE(haveCompiler(), "g++ and the fake compiler");
  PluginProject p;
  startSlowBuild(p);
  ASSERT_EQ(p.find("wrong_version")->status, PluginStatus::Building);
  auto start = std::chrono::steady_clock::now();
  Plugins_Unload(p.s);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "killed, not waited for";
  EXPECT_TRUE(Plugins_Records(p.s).empty());
}

// The editor's shutdown, which has no state to hand, kills the running
// build and closes the libraries.
TEST(PluginHost, ShutdownKillsARunningBuildWithoutTheState) {
  AMBERVANE_NEED_ORACLE(haveCompiler(), "g++ and the fake compiler");
  PluginProject p;
  startSlowBuild(p);
  ASSERT_EQ(p.find("wrong_version")->status, PluginStatus::Building);
  auto start = std::chrono::steady_clock::now();
  PluginHandles_CloseAll();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "killed, not waited for";
  PluginHandles_CloseAll();  // nothing is left to close twice
}

// A copy of the state names the libraries without owning them: unloading
// the copy closes them once, and the original then runs none of their code.
TEST(PluginHost, ACopyOfTheStateClosesNothingTwice) {
  AMBERVANE_NEED_ORACLE(haveCompiler(), "g++ and the fake compiler");
  PluginProject p;
  send(p.s, Plugin_New_Requested{});
  p.settle();
  p.settle();
  const PluginRecord* r = p.find("my_plugin");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, PluginStatus::Loaded) << r->error;
  int64_t library = r->library;
  int64_t mine = r - Plugins_Records(p.s).data();
  EXPECT_TRUE(PluginHandles_IsOpen(library));
  {
    State copy = p.s;
    Plugins_Unload(copy);
    EXPECT_TRUE(Plugins_Records(copy).empty());
  }
  EXPECT_FALSE(PluginHandles_IsOpen(library));
  size_t lines = p.s.log.size();
  send(p.s, Plugin_Command_Run{mine, 0});
  EXPECT_EQ(p.s.log.size(), lines) << "its command is not run";
  Plugins_Unload(p.s);
  EXPECT_TRUE(Plugins_Records(p.s).empty());
}

// Plugins build with the compiler Play uses: the settings' Odin program
// when PATH has none.
TEST(PluginHost, TheSettingsCompilerBuildsPlugins) {
  AMBERVANE_NEED_ORACLE(haveCompiler(), "g++ and the fake compiler");
  PluginProject p;
  setenv("PATH", "/usr/bin:/bin", 1);  // g++ and sh, no odin
  p.s.settings.odin_path.set(test_support::built_program("fake_odin/odin"));
  send(p.s, Plugin_New_Requested{});
  p.settle();
  p.settle();
  ASSERT_NE(p.find("my_plugin"), nullptr);
  EXPECT_EQ(p.find("my_plugin")->status, PluginStatus::Loaded) << p.find("my_plugin")->error;
}

TEST(PluginHost, NodePropertiesAsText) {
  State s = makeState();
  NodeDef& n = s.project.scenes[0].nodes[0];
  n.position = {12, -3.5f};
  std::string v;
  struct Case {
    const char* what;
    const char* name;
    const char* value;
    bool ok;
    const char* reads;
  } cases[] = {
      {"a pair with blanks", "position", "4 , 5", true, "4, 5"},
      {"a pair without a comma", "position", "4 5", false, "4, 5"},
      {"a layer past the top", "layer", "12", true, "7"},
      {"a layer below zero", "layer", "-3", true, "0"},
      {"a hexadecimal layer", "layer", "0x2", true, "2"},
      {"a layer in words", "layer", "twelve", false, "2"},
      {"an unexpected visible text hides", "visible", "yes", false, "false"},
      {"a colour with alpha", "color", "#FF000080", true, "#ff000080"},
      {"an opaque colour", "color", "#ff0000", true, "#ff0000"},
      {"an empty name", "name", "", false, "a0"},
      {"the kind is read-only", "kind", "Sprite", false, "Node2D"},
      {"a million", "position", "1000000, 0.0001", true, "1e+06, 0.0001"},
      {"names are case-sensitive", "Name", "x", false, ""},
  };
  EXPECT_TRUE(PluginHost_GetProperty(s, 0, "position", v));
  EXPECT_EQ(v, "12, -3.5");
  for (const Case& c : cases) {
    EXPECT_EQ(PluginHost_SetProperty(s, 0, c.name, c.value), c.ok) << c.what;
    v.clear();
    PluginHost_GetProperty(s, 0, c.name, v);
    EXPECT_EQ(v, c.reads) << c.what;
  }
  EXPECT_FALSE(PluginHost_GetProperty(s, -1, "name", v));
  EXPECT_FALSE(PluginHost_SetProperty(s, 99, "name", "x"));
  AmbervaneHost* host = Plugins_Host(&s);
  EXPECT_EQ(host->parentOf(-1), -1);
  EXPECT_EQ(host->insertNode({"sprite", 6}, {"", 0}, -1), -1) << "kind names are exact";
  int64_t added = host->insertNode({"Sprite", 6}, {"", 0}, -1);
  EXPECT_EQ(s.project.scenes[0].nodes[size_t(added)].name, "Sprite");
}

// The records' sizes and offsets as the debugger's reader (pahole) sees them
// in an object compiled from plugin_api.h.
TEST(PluginHost, RecordLayoutsAgreeWithPahole) {
  AMBERVANE_NEED_ORACLE(test_support::on_path("pahole") && test_support::on_path("gcc"), "pahole (dwarves) and gcc");
  test_support::Temp_Dir d{"ambervane-plugins"};
  std::string c = (d.path / "api.c").string(), o = (d.path / "api.o").string();
  test_support::write_file(c,
                           "#include \"plugin_api.h\"\nAmbervaneHost h; AmbervanePlugin p; AmbervaneCommand c; "
                           "AmbervaneImporter i; AmbervaneInspector n; AmbervaneInspectorRow r;\n");
  ASSERT_EQ(
      test_support::run_program({"gcc", "-g", "-c", "-I", test_support::source_path("data/plugin_api"), c, "-o", o}),
      0);
  // Each row: the record, its size, and one field with its offset and size.
  struct Case {
    const char* record;
    const char* size;
    const char* field;
    const char* at;
  } cases[] = {
      {"AmbervaneHost", "/* size: 136,", "(*addAsset)", "/*   128     8 */"},
      {"AmbervaneHost", "/* size: 136,", "(*getProperty)", "/*    56     8 */"},
      {"AmbervanePlugin", "/* size: 88,", " version;", "/*    32     8 */"},
      {"AmbervanePlugin", "/* size: 88,", " inspectors;", "/*    72    16 */"},
      {"AmbervaneCommand", "/* size: 40,", "(*run)", "/*    32     8 */"},
      {"AmbervaneImporter", "/* size: 40,", "(*importFile)", "/*    32     8 */"},
      {"AmbervaneInspector", "/* size: 32,", "(*changed)", "/*    24     8 */"},
      {"AmbervaneInspectorRow", "/* size: 72,", " kind;", "/*    32     8 */"},
      {"AmbervaneInspectorRow", "/* size: 72,", " options;", "/*    56    16 */"},
  };
  for (const Case& k : cases) {
    std::string out;
    ASSERT_EQ(test_support::run_tool({"pahole", "-C", k.record, o}, out), 0) << k.record;
    EXPECT_NE(out.find(k.size), std::string::npos) << k.record << "\n" << out;
    size_t f = out.find(k.field);
    ASSERT_NE(f, std::string::npos) << k.record << k.field;
    std::string line = out.substr(f, out.find('\n', f) - f);
    EXPECT_NE(line.find(k.at), std::string::npos) << k.record << ": " << line;
  }
}

// A loaded plugin's importer gets the files of its extension before the
// editor's own importers; what it adds through the host becomes an asset,
// selected in the browser; its failure is the console's; a file the host
// would have to fetch from outside the project is refused.
TEST(PluginHost, ImportersComeFirstAndAddAssetsThroughTheHost) {
  AMBERVANE_NEED_ORACLE(haveCompiler(), "g++ and the fake compiler");
  PluginProject p;
  p.add("sprite_import");
  fs::create_directories(p.dir.path / "game/assets");
  send(p.s, Plugins_Trust_Granted{});
  p.settle();
  ASSERT_NE(p.find("sprite_import"), nullptr);
  ASSERT_EQ(p.find("sprite_import")->status, PluginStatus::Loaded) << p.find("sprite_import")->error;
  const std::string png = test_support::source_path("tests/fixtures/orvel_render/wide_red_blue.png");
  for (const char* name : {"hero.Sprite", "broken.sprite", "escape.sprite"}) fs::copy_file(png, p.dir.path / name);
  fs::copy_file(png, p.dir.path / "plain.png");
  struct Case {
    const char* what;
    const char* file;
    const char* line;
    const char* asset;  // "" when none is added
  } cases[] = {
      {"the plugin's extension, any case", "hero.Sprite",
       "Imported hero.Sprite as assets/hero.png (a plugin's importer)", "assets/hero.png"},
      {"the plugin's failure", "broken.sprite", "Import failed: broken.sprite is not a sprite", ""},
      {"a file outside the project", "escape.sprite", "Import failed: the host refused ../outside.png", ""},
      {"another extension goes to the editor's importer", "plain.png",
       "Imported assets/plain.png (Save to keep it in the project)", "assets/plain.png"},
  };
  for (const Case& c : cases) {
    size_t assets = p.s.project.assets.size();
    p.s.changedOutsideHistory = false;
    send(p.s, Asset_Import_Result{(p.dir.path / c.file).string(), false, {}});
    EXPECT_EQ(lastLog(p.s), c.line) << c.what;
    if (!*c.asset) {
      EXPECT_EQ(p.s.project.assets.size(), assets) << c.what;
      continue;
    }
    ASSERT_EQ(p.s.project.assets.size(), assets + 1) << c.what;
    EXPECT_EQ(p.s.project.assets.back().path, c.asset) << c.what;
    EXPECT_TRUE(p.s.changedOutsideHistory) << c.what;
    EXPECT_EQ(p.s.chosenItem.kind, ProjectItemKind::Asset) << c.what;
    EXPECT_EQ(p.s.chosenItem.index, int64_t(assets)) << c.what;
  }
  EXPECT_FALSE(fs::exists(p.dir.path / "outside.png"));
}

// Script fields as host properties: read from the stored value or the
// declared default of the first script that has the field; written where
// the field is declared, a default removing the stored value.
TEST(PluginHost, ScriptFieldsAsProperties) {
  State s = makeState();
  ScriptDesc mover{"Mover", "scripts/mover.odin", 1, {}, {}, K::Node2D};
  mover.fields.push_back({"speed", ambervane::ScriptFieldType::Float, "3", {}, {}, "", {}});
  ScriptDesc health{"Health", "scripts/health.odin", 1, {}, {}, K::Node2D};
  health.fields.push_back({"hp", ambervane::ScriptFieldType::Int, "10", {}, {}, "", {}});
  s.scriptCatalog.scripts = {mover, health};
  NodeDef& n = s.project.scenes[0].nodes[0];
  n.scriptMut() = "Mover";
  n.moreScriptsMut().push_back(NodeScriptDef{"Health", {}});
  struct Case {
    const char* what;
    const char* name;
    const char* value;  // nullptr: read only
    bool ok;
    const char* reads;
    bool readOk;
  } cases[] = {
      {"a declared default", "script.speed", nullptr, true, "3", true},
      {"a field of a further script", "script.hp", nullptr, true, "10", true},
      {"set on the main script", "script.speed", "5.5", true, "5.5", true},
      {"set on the further script", "script.hp", "7", true, "7", true},
      {"an undeclared field", "script.jump", "1", false, "", false},
      {"the default removes the value", "script.speed", "3", true, "3", true},
      {"\"script\" alone is the script's name, read-only", "script", "Other", false, "Mover", true},
  };
  for (const Case& c : cases) {
    if (c.value) { EXPECT_EQ(PluginHost_SetProperty(s, 0, c.name, c.value), c.ok) << c.what; }
    std::string v;
    EXPECT_EQ(PluginHost_GetProperty(s, 0, c.name, v), c.readOk) << c.what;
    EXPECT_EQ(v, c.reads) << c.what;
  }
  EXPECT_TRUE(n.props().empty()) << "a value equal to the default is not stored";
  ASSERT_EQ(n.moreScripts()[0].props.size(), 1u);
  EXPECT_EQ(n.moreScripts()[0].props[0].value, "7");
  // A main script the catalog does not know yet takes any field.
  n.scriptMut() = "Unknown";
  EXPECT_TRUE(PluginHost_SetProperty(s, 0, "script.anything", "x"));
  std::string v;
  EXPECT_TRUE(PluginHost_GetProperty(s, 0, "script.anything", v));
  EXPECT_EQ(v, "x");
}

// New Plugin opens the new file where the settings say: a code tab of the
// built-in editor, else the user's own code editor.
TEST(PluginHost, NewPluginOpensItsFile) {
  struct Case {
    const char* what;
    bool builtin;
  } cases[] = {{"in a code tab", true}, {"in the user's own editor", false}};
  for (const Case& c : cases) {
    PluginProject p;
    fs::path record = p.dir.path / "args.txt", program = p.dir.path / "bin/recorder";
    fs::create_directories(program.parent_path());
    test_support::write_file(program.string(), "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.string() + "'\n");
    fs::permissions(program, fs::perms::owner_all);
    p.s.settings.code_editor_builtin = c.builtin;
    p.s.settings.code_editor_path.set(program.string());
    p.s.settings.code_editor_args.set("{file}:{line}");
    Command cmd = send(p.s, Plugin_New_Requested{});
    const std::string file = fs::canonical(p.dir.path / "game/plugins/my_plugin/my_plugin.odin").string();
    if (c.builtin) {
      ASSERT_EQ(p.s.code.tabs.size(), 1u) << c.what;
      EXPECT_EQ(fs::canonical(p.s.code.tabs[0].path).string(), file) << c.what;
      EXPECT_EQ(cmd.kind, orvel::Command_Kind::None) << c.what;
      continue;
    }
    EXPECT_TRUE(p.s.code.tabs.empty()) << c.what;
    EXPECT_EQ(cmd.kind, orvel::Command_Kind::Delay) << c.what << ": the program is watched";
    EXPECT_EQ(lastLog(p.s), "Opened my_plugin.odin:1 in recorder") << c.what;
    for (int i = 0; i < 500 && Editor_WatchedCount() > 0; ++i) {
      send(p.s, Editor_Process_Check{});
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(test_support::read_file(record.string()), file + ":1\n") << c.what;
  }
}
