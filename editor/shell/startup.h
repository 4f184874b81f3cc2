// Start-up: the command line, whether the editor runs installed, where
// command-line paths and the demo project are, and the two hooks the editor
// gives the UI framework (close request and shutdown).
//
// The decisions are pure functions of a LaunchEnv so tests can give any
// arguments, executable folder and environment; the process-wide forms read
// the real process.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ambervane_editor {

struct Msg;

struct LaunchArgs {
  std::string projectPath;       // project folder or archive; with --export, empty unless named
  std::string scriptPath;        // UI test script
  std::string settingsPath;      // editor settings file
  std::string exportTarget;      // headless export target
  bool exportRequested = false;  // --export with a value, even an empty one
  // --allow-outside-destination: the headless export writes to an output
  // folder outside the project that File > Export was never told to use.
  bool allowOutsideDestination = false;
  // --script-reference: print the UI scripts' reference page and end.
  bool scriptReference = false;
};

// What start-up reads from the process.
struct LaunchEnv {
  std::vector<std::string> args;  // args[0] is the program
  std::string exePath;            // empty when it cannot be read
  std::string appImage;           // $APPIMAGE
  std::string home;               // $HOME
  std::string dataDir;            // the per-user data folder
  std::string launchDir;          // empty unless installed
  bool installed = false;
};

// The name of the file created and removed beside the executable to find
// out whether its folder is writable.
inline constexpr std::string_view kInstallProbe = ".ambervane-write-test";

// Joins two path parts and cleans the result lexically ("a/./b/../c" is
// "a/c"; no trailing slash); an empty second part gives the first.
std::string Path_Join(std::string_view a, std::string_view b);

// Bundle test: the ".app/Contents" folder when the executable lies in
// ".app/Contents/MacOS"; empty otherwise.
std::string Editor_BundleContentsFor(std::string_view exePath);
// Whether a folder is one the editor can write in: a probe file is made
// there exclusively (never through a link) and removed.
bool Editor_FolderWritable(const std::string& folder);
// Installed: inside a bundle, APPIMAGE set (non-empty), or the executable's
// folder not writable (an unreadable executable path counts as not installed).
bool Editor_InstalledFor(const LaunchEnv& env);
std::string Editor_ArgumentPathFor(std::string_view launchDir, std::string_view path);
std::string Editor_DemoProjectFor(const LaunchEnv& env);
LaunchArgs Launch_ParseArgsFor(const LaunchEnv& env);

// ---- the process ----

// Keeps the process arguments for parseArgs (main calls it first).
void Launch_SetArgs(int argc, char** argv);
// The process's LaunchEnv (installed mode decided once).
LaunchEnv Launch_Env();
bool Editor_Installed();
std::string Editor_BundleContents(bool* ok);
std::string Editor_ArgumentPath(std::string_view path);
std::string Editor_DemoProject();
LaunchArgs parseArgs();
// When installed: remembers the launch folder and moves to the data folder.
void Editor_SetupBundle();
std::string Editor_LaunchDir();

// The framework's hooks.
Msg onCloseRequest();
void onShutdown();

}  // namespace ambervane_editor
