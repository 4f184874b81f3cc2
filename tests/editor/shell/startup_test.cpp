// Start-up: the command line, installed mode, argument paths and the demo
// project's place, as tables of cases.
#include <sys/stat.h>

#include "editor/shell/startup.h"
#include "support/editor/core_fixture.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace core_test;
namespace fs = std::filesystem;

namespace {

// The default executable path need not exist, as the parser only takes its folder to build
// /opt/av/bin/editor.ini. The other fields keep their defaults, so a test sets only those it is
// about.
LaunchEnv envWith(std::vector<std::string> args, std::string exe = "/opt/av/bin/ambervane-editor") {
  LaunchEnv e;
  e.args = {"ambervane-editor"};
  e.args.insert(e.args.end(), args.begin(), args.end());
  e.exePath = std::move(exe);
  return e;
}

}  // namespace

// An option takes the next argument as its value only if there is one; left at the end, it is read
// as the project. Later values replace earlier ones, so a.ini followed by b.ini gives b.ini. With
// {"p", "--export", "Web"} the project is p and the target Web, but without p the project stays
// empty, so an export never falls back to the demo.
TEST(Startup, CommandLine) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* project;
    const char* settings;
    const char* script;
    const char* exportTarget;
  } cases[] = {
      {"no arguments", {}, "examples/demo_project", "/opt/av/bin/editor.ini", "", ""},
      {"a project", {"games/one"}, "games/one", "/opt/av/bin/editor.ini", "", ""},
      {"later project wins", {"a", "b"}, "b", "/opt/av/bin/editor.ini", "", ""},
      {"settings", {"--settings", "my.ini", "p"}, "p", "my.ini", "", ""},
      {"trailing --settings is a project", {"--settings"}, "--settings", "/opt/av/bin/editor.ini", "", ""},
      {"trailing --script is a project", {"--script"}, "--script", "/opt/av/bin/editor.ini", "", ""},
      {"trailing --export is a project", {"--export"}, "--export", "/opt/av/bin/editor.ini", "", ""},
      {"script without settings reads no settings", {"--script", "t.txt"}, "examples/demo_project", "", "t.txt", ""},
      {"script with settings",
       {"--script", "t.txt", "--settings", "s.ini"},
       "examples/demo_project",
       "s.ini",
       "t.txt",
       ""},
      {"export target kept as given", {"--export", "Linux x64", "p"}, "p", "/opt/av/bin/editor.ini", "", "Linux x64"},
      {"a project before the export target", {"p", "--export", "Web"}, "p", "/opt/av/bin/editor.ini", "", "Web"},
      {"an export without a project names none (not the demo)",
       {"--export", "Linux_x64"},
       "",
       "/opt/av/bin/editor.ini",
       "",
       "Linux_x64"},
      {"later option wins", {"--settings", "a.ini", "--settings", "b.ini"}, "examples/demo_project", "b.ini", "", ""},
      {"-psn_ ignored", {"-psn_0_12345"}, "examples/demo_project", "/opt/av/bin/editor.ini", "", ""},
      {"exactly -psn_ ignored", {"-psn_"}, "examples/demo_project", "/opt/av/bin/editor.ini", "", ""},
      {"short -psn is a project", {"-psn"}, "-psn", "/opt/av/bin/editor.ini", "", ""},
      {"-psn without underscore is a project", {"-psnX1"}, "-psnX1", "/opt/av/bin/editor.ini", "", ""},
  };
  for (const auto& c : cases) {
    // The default demo comes out as a relative path here because the executable has no demo beside
    // it; DemoProjectPlace covers the other places. macOS may add a -psn_ argument when it
    // launches an application, so that prefix, underscore included, is dropped instead of becoming
    // the project.
    LaunchArgs a = Launch_ParseArgsFor(envWith(c.args));
    EXPECT_EQ(a.projectPath, c.project) << c.what;
    EXPECT_EQ(a.settingsPath, c.settings) << c.what;
    EXPECT_EQ(a.scriptPath, c.script) << c.what;
    EXPECT_EQ(a.exportTarget, c.exportTarget) << c.what;
  }
  // --export with a value asks for the headless export even when the value
  // is empty (the export then names the targets and fails): never the window.
  const struct {
    const char* what;
    std::vector<std::string> args;
    // Kept apart from the target's text, because an empty exportTarget can mean either no --export
    // or one with an empty value. Only this flag tells the two apart.
    bool requested;
    const char* project;
  } exports[] = {
      {"an empty target", {"--export", "", "p"}, true, "p"},
      {"an empty target and no project", {"--export", ""}, true, ""},
      {"a target", {"--export", "Web", "p"}, true, "p"},
      {"no --export", {"p"}, false, "p"},
      {"a trailing --export", {"--export"}, false, "--export"},
  };
  // In {"--export", "", "p"} the empty string is used up as the value, so p is still the project.
  // A trailing --export has no value, so it requests nothing and becomes the project.
  for (const auto& c : exports) {
    LaunchArgs a = Launch_ParseArgsFor(envWith(c.args));
    EXPECT_EQ(a.exportRequested, c.requested) << c.what;
    EXPECT_EQ(a.projectPath, c.project) << c.what;
  }
  // The switch that lets a headless export write outside the project is a
  // switch anywhere on the line, never the project's path.
  const struct {
    const char* what;
    std::vector<std::string> args;
    bool allowed;
    const char* project;
  } outside[] = {
      {"after the project", {"--export", "Web", "p", "--allow-outside-destination"}, true, "p"},
      {"before the export", {"--allow-outside-destination", "--export", "Web", "p"}, true, "p"},
      {"not given", {"--export", "Web", "p"}, false, "p"},
      {"another spelling is a project", {"--export", "Web", "--allow-outside"}, false, "--allow-outside"},
  };
  // The switch takes no value, so p stays the project on either side of it. The last row shows
  // that the whole word has to match: a mere beginning of it is read as a path.
  for (const auto& c : outside) {
    LaunchArgs a = Launch_ParseArgsFor(envWith(c.args));
    EXPECT_EQ(a.allowOutsideDestination, c.allowed) << c.what;
    EXPECT_EQ(a.projectPath, c.project) << c.what;
  }
  // --script-reference prints the scripts' reference page: a switch, never the project.
  const struct {
    const char* what;
    std::vector<std::string> args;
    bool reference;
    const char* project;
  } reference[] = {
      {"alone", {"--script-reference"}, true, "examples/demo_project"},
      {"with a project", {"p", "--script-reference"}, true, "p"},
      {"not given", {"p"}, false, "p"},
      {"another spelling is a project", {"--script-ref"}, false, "--script-ref"},
  };
  // Given alone, this switch leaves the demo as the project, unlike --export, which leaves the
  // project empty.
  for (const auto& c : reference) {
    LaunchArgs a = Launch_ParseArgsFor(envWith(c.args));
    EXPECT_EQ(a.scriptReference, c.reference) << c.what;
    EXPECT_EQ(a.projectPath, c.project) << c.what;
  }
  // Unreadable executable path: no default settings file.
  EXPECT_EQ(Launch_ParseArgsFor(envWith({}, "")).settingsPath, "");
}

TEST(Startup, InstalledCommandLineResolvesAgainstTheLaunchFolder) {
  // Each argument tests one rule: conf/s.ini is joined to the launch folder, /abs/t.txt is already
  // absolute, Web is a name and not a path and so stays as it is, and the final empty string is
  // the project.
  LaunchEnv e = envWith({"--settings", "conf/s.ini", "--script", "/abs/t.txt", "--export", "Web", ""});
  e.installed = true;
  e.launchDir = "/home/u/work";
  e.dataDir = "/home/u/.local/share/ambervane-editor";
  e.home = "/home/u";
  LaunchArgs a = Launch_ParseArgsFor(e);
  EXPECT_EQ(a.settingsPath, "/home/u/work/conf/s.ini");
  EXPECT_EQ(a.scriptPath, "/abs/t.txt");
  EXPECT_EQ(a.exportTarget, "Web");
  EXPECT_EQ(a.projectPath, "/home/u/work") << "an empty argument is the launch folder itself";
  // No launch folder and no arguments, so only the defaults show: the demo comes from home and the
  // settings file from dataDir, not from beside the executable as in a copy that isn't installed.
  LaunchEnv plain = envWith({});
  plain.installed = true;
  plain.home = "/home/u";
  plain.dataDir = "/data/ambervane-editor";
  LaunchArgs d = Launch_ParseArgsFor(plain);
  EXPECT_EQ(d.projectPath, "/home/u/Documents/Ambervane Editor/demo_project");
  EXPECT_EQ(d.settingsPath, "/data/ambervane-editor/editor.ini");
}

// An empty launch folder means the editor isn't installed, and the path then comes back untouched,
// without cleaning. Otherwise it is joined and normalised: /home/u with ./a/../b becomes
// /home/u/./a/../b and then /home/u/b, and a lone .. climbs to /home.
TEST(Startup, ArgumentPath) {
  struct Case {
    const char* what;
    const char* launch;
    const char* path;
    const char* want;
  } cases[] = {
      {"not installed: unchanged", "", "rel/p", "rel/p"},
      {"not installed: empty stays empty", "", "", ""},
      {"relative joins", "/home/u", "rel/p", "/home/u/rel/p"},
      {"absolute unchanged", "/home/u", "/abs/p", "/abs/p"},
      {"empty is the launch folder", "/home/u", "", "/home/u"},
      {"cleaned", "/home/u", "./a/../b", "/home/u/b"},
      {"parent", "/home/u", "..", "/home"},
  };
  for (const auto& c : cases) EXPECT_EQ(Editor_ArgumentPathFor(c.launch, c.path), c.want) << c.what;
}

TEST(Startup, InstalledMode) {
  Temp_Dir dir;
  fs::create_directories(dir.path / "bin");
  // This folder is writable, so the bundle row can only come out as installed because of its path,
  // not because the probe failed.
  fs::create_directories(dir.path / "Tool.app/Contents/MacOS");
  fs::create_directories(dir.path / "ro");
  // Only the folder is created. The check looks at where the executable would be, never at the
  // file itself.
  std::string exe = (dir.path / "bin/ambervane-editor").string();
  struct Case {
    const char* what;
    std::string exe;
    std::string appImage;
    bool installed;
  } cases[] = {
      {"writable folder", exe, "", false},
      {"APPIMAGE set", exe, "/tmp/x.AppImage", true},
      {"APPIMAGE empty counts as unset", exe, "", false},
      {"inside a bundle", (dir.path / "Tool.app/Contents/MacOS/ambervane-editor").string(), "", true},
      {"unreadable executable path", "", "", false},
      {"missing folder", (dir.path / "gone/ambervane-editor").string(), "", true},
  };
  // Without a bundle or an AppImage the answer rests on whether a probe file can be created beside
  // the executable. A missing folder can't take one and so counts as installed, while an empty
  // executable path leaves nothing to probe and counts as not installed.
  for (const auto& c : cases) {
    LaunchEnv e;
    e.exePath = c.exe;
    e.appImage = c.appImage;
    EXPECT_EQ(Editor_InstalledFor(e), c.installed) << c.what;
  }
  // The result is the Contents folder, two levels above the executable, and it is given only when
  // the folder around it ends in .app.
  EXPECT_EQ(Editor_BundleContentsFor((dir.path / "Tool.app/Contents/MacOS/x").string()),
            (dir.path / "Tool.app/Contents").string());
  EXPECT_EQ(Editor_BundleContentsFor("/a/Contents/MacOS/x"), "") << "not inside an .app";
  EXPECT_TRUE(fs::is_empty(dir.path / "bin")) << "the probe is removed";
  // A read-only folder, checked as a user its modes bind (root writes
  // everywhere).
  ASSERT_TRUE(test_support::hand_to_unprivileged(dir.path));
  // Read and execute without write: the folder can be entered and listed, but no probe can be
  // created in it.
  fs::permissions(dir.path / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  // The check runs as the other user and its answer comes back as text. The optional is empty when
  // no answer could be had that way.
  std::optional<std::string> installed = test_support::run_unprivileged([&] {
    LaunchEnv e;
    e.exePath = (dir.path / "ro/ambervane-editor").string();
    return std::string(Editor_InstalledFor(e) ? "installed" : "not installed");
  });
  // Put back before the result is looked at, so the folder doesn't stay read-only however the
  // checks below turn out.
  fs::permissions(dir.path / "ro", fs::perms::owner_all);
  // Has to come before the dereference, since reading an empty optional is undefined behaviour.
  AMBERVANE_NEED_ORACLE(installed, "a user the folder's modes bind");
  EXPECT_EQ(*installed, "installed") << "read-only executable folder";
}

// A link planted at the probe's name must never be followed: the file it
// points to is neither created nor truncated, and the link stays.
TEST(Startup, ProbeNeverFollowsALink) {
  Temp_Dir dir;
  fs::create_directories(dir.path / "bin");
  fs::path victim = dir.path / "victim.txt";
  writeFile(victim, "precious");
  fs::create_symlink(victim, dir.path / "bin" / std::string(kInstallProbe));
  // The second way to do harm: opening a link whose target is missing, with permission to create,
  // would make the target. The first folder covers the target that exists and could be emptied.
  fs::path dangling = dir.path / "created-through-link";
  fs::create_directories(dir.path / "bin2");
  fs::create_symlink(dangling, dir.path / "bin2" / std::string(kInstallProbe));
  LaunchEnv e;
  e.exePath = (dir.path / "bin/ambervane-editor").string();
  // The probe's usual name is taken by the link, yet the answer must still be "not installed". One
  // name being in use can't count as an unwritable folder, so the probe has to try another.
  EXPECT_FALSE(Editor_InstalledFor(e)) << "the folder is writable all the same";
  EXPECT_EQ(readFile(victim), "precious");
  EXPECT_TRUE(fs::is_symlink(dir.path / "bin" / std::string(kInstallProbe)));
  e.exePath = (dir.path / "bin2/ambervane-editor").string();
  // The answer is left unused because only the side effect matters here, namely whether the link's
  // target came into being.
  Editor_InstalledFor(e);
  EXPECT_FALSE(fs::exists(dangling)) << "a dangling link's target is not created";
  // Only the planted link is left: the probe made beside it was removed.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path / "bin"), fs::directory_iterator{}), 1);
}

TEST(Startup, DemoProjectPlace) {
  Temp_Dir dir;
  // The folder exists but is empty, which must not be enough: without a project.xml there is
  // nothing to open, and the relative path is returned.
  fs::create_directories(dir.path / "bin/examples/demo_project");
  LaunchEnv e;
  e.exePath = (dir.path / "bin/ambervane-editor").string();
  EXPECT_EQ(Editor_DemoProjectFor(e), "examples/demo_project") << "no project.xml beside the executable";
  writeFile(dir.path / "bin/examples/demo_project/project.xml", "<project/>");
  EXPECT_EQ(Editor_DemoProjectFor(e), (dir.path / "bin/examples/demo_project").string());
  // Being installed with a known home outranks the demo beside the executable, even though /home/u
  // need not hold one yet; start-up creates or copies it there later.
  e.installed = true;
  e.home = "/home/u";
  EXPECT_EQ(Editor_DemoProjectFor(e), "/home/u/Documents/Ambervane Editor/demo_project");
  // Without a home there is no documents folder to name, so even an installed editor goes back to
  // the demo beside the executable.
  e.home = "";
  EXPECT_EQ(Editor_DemoProjectFor(e), (dir.path / "bin/examples/demo_project").string());
}
