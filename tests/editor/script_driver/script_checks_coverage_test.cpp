// Every check the script driver knows is used by a UI script: a check no
// script reads is a check nothing shows working in the live editor. The
// scripts under tests/ui_scripts are read as the driver reads them: a line
// "expect NAME ..." or "wait_until NAME ..." uses the check NAME (a script
// that expects failures uses its failing lines the same way).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/script_driver/script_check_kit.h"
#include "editor/script_driver/script_scenes.h"
#include "editor/store/state.h"

namespace ambervane_editor {
namespace {

namespace fs = std::filesystem;

// Check name -> the first script (file name) and line that uses it.
std::map<std::string, std::string> checksUsedByScripts() {
  std::map<std::string, std::string> used;
  fs::path folder = fs::path(AMBERVANE_SOURCE_DIR) / "tests" / "ui_scripts";
  std::vector<fs::path> scripts;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".script") scripts.push_back(e.path());
  std::sort(scripts.begin(), scripts.end());
  for (const fs::path& p : scripts) {
    std::ifstream in(p);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      std::istringstream words(line);
      std::string command, name;
      words >> command >> name;
      if ((command == "expect" || command == "wait_until") && !name.empty())
        used.emplace(name, p.filename().string() + ":" + std::to_string(n));
    }
  }
  return used;
}

TEST(ScriptChecksCoverage, TheScriptsFolderHoldsScripts) {
  EXPECT_GT(checksUsedByScripts().size(), 100u) << "the UI scripts weren't found under " AMBERVANE_SOURCE_DIR;
}

TEST(ScriptChecksCoverage, EveryCheckIsUsedByAUIScript) {
  std::map<std::string, std::string> used = checksUsedByScripts();
  std::string unused;
  for (std::string_view name : Script_CheckNames())
    if (!used.contains(std::string(name))) unused += (unused.empty() ? "" : ", ") + std::string(name);
  EXPECT_EQ(unused, "") << "no UI script under tests/ui_scripts expects or waits for these checks; write one that "
                           "shows each working (and, where the rule shows in it, failing)";
}

TEST(ScriptChecksCoverage, EveryCheckAScriptUsesIsKnown) {
  std::vector<std::string_view> names = Script_CheckNames();
  for (const auto& [name, where] : checksUsedByScripts())
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
        << where << ": the driver knows no check '" << name << "'";
}

TEST(ScriptChecksCoverage, EveryNameAnswersInOneTableOnly) {
  std::map<std::string_view, int> seen;
  for (std::string_view name : Script_CheckNames()) seen[name]++;
  for (const auto& [name, times] : seen)
    EXPECT_EQ(times, 1) << "'" << name << "' is named in " << times << " tables: only the first would ever answer";
}

TEST(ScriptChecksCoverage, TheSceneChecksListedAreTheOnesAnswered) {
  State s;
  for (const CheckRow& row : Script_SceneChecks()) {
    std::string value;
    bool matched = false;
    EXPECT_TRUE(Script_SceneCheck(s, row.name, "", &value, &matched)) << row.name << " is listed but not answered";
  }
}

// The script reference shows every check by its row: the words a script
// writes after expect (each form beginning with the name) and one line of
// what it reads.
TEST(ScriptChecksCoverage, EveryCheckShowsItsFormAndWhatItReads) {
  for (const CheckGroup& g : Script_CheckGroups())
    for (const CheckRow& row : g.rows) {
      // A row may give several forms, " | " between them.
      for (size_t from = 0;;) {
        const size_t bar = row.usage.find(" | ", from);
        const std::string_view form =
            row.usage.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from);
        EXPECT_TRUE(form == row.name || form.starts_with(std::string(row.name) + " "))
            << row.name << ": its form \"" << form << "\" doesn't begin with its name";
        if (bar == std::string_view::npos) break;
        from = bar + 3;
      }
      EXPECT_FALSE(row.what.empty()) << row.name << ": no line says what it reads";
      EXPECT_TRUE(row.what.ends_with(".")) << row.name << ": its line doesn't end with a full stop";
      EXPECT_EQ(row.what.find('\n'), std::string_view::npos) << row.name << ": its line holds a line break";
    }
}

}  // namespace
}  // namespace ambervane_editor
