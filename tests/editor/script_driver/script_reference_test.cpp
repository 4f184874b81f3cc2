// The UI scripts' reference page and the tables it is written from: the
// committed docs/ui-scripts.md is what the tables write now, every command
// a script uses is in the command table and every row is used, and the
// header table names exactly the header lines the runner and the driver read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/script_driver/script_check_kit.h"
#include "editor/script_driver/script_reference.h"

namespace ambervane_editor {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = AMBERVANE_SOURCE_DIR;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<fs::path> scripts() {
  std::vector<fs::path> out;
  for (const fs::directory_entry& e : fs::directory_iterator(kSource / "tests" / "ui_scripts"))
    if (e.path().extension() == ".script") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// Command name -> the first script and line that runs it. A line marked
// "fails" is left out (it may be an unknown command on purpose); "real"
// is a prefix whose line's own command counts too.
std::map<std::string, std::string> commandsUsedByScripts() {
  std::map<std::string, std::string> used;
  for (const fs::path& p : scripts()) {
    std::istringstream in(readFile(p));
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      std::istringstream words(line);
      std::string command;
      words >> command;
      if (command.empty() || command[0] == '#') continue;
      const std::string where = p.filename().string() + ":" + std::to_string(n);
      used.emplace(command, where);
      if (command == "fails") continue;
      if (command == "real" && (words >> command)) used.emplace(command, where);
    }
  }
  return used;
}

TEST(ScriptReference, TheCommittedPageIsWhatTheTablesWrite) {
  const fs::path page = kSource / "docs" / "ui-scripts.md";
  ASSERT_TRUE(fs::exists(page)) << page;
  EXPECT_TRUE(readFile(page) == Script_Reference())
      << "docs/ui-scripts.md is not what the driver's tables write: run scripts/update-docs --reference "
         "(build/bin/ambervane-editor --script-reference > docs/ui-scripts.md) and commit the page";
}

TEST(ScriptReference, EveryCommandAScriptRunsIsInTheTable) {
  std::map<std::string, std::string> used = commandsUsedByScripts();
  EXPECT_GT(used.size(), 50u) << "the UI scripts weren't found under " AMBERVANE_SOURCE_DIR;
  for (const auto& [name, where] : used)
    EXPECT_TRUE(Script_IsCommand(name)) << where << ": '" << name << "' is not in the command table";
}

// Commands of the driver no UI script runs yet (the driver's own tests run
// them): each one a script should show working, and then leave this list.
constexpr std::string_view kRunByNoScriptYet[] = {"click_tab"};

TEST(ScriptReference, EveryCommandOfTheTableIsRunByAScript) {
  std::map<std::string, std::string> used = commandsUsedByScripts();
  for (const ScriptCommandRow& row : Script_Commands()) {
    const bool listed =
        std::find(std::begin(kRunByNoScriptYet), std::end(kRunByNoScriptYet), row.name) != std::end(kRunByNoScriptYet);
    EXPECT_NE(used.contains(std::string(row.name)), listed)
        << (listed ? "a UI script runs '" : "no UI script runs '") << row.name
        << (listed ? "' now: take it off kRunByNoScriptYet" : "': a command nothing shows working");
  }
}

TEST(ScriptReference, EveryRowIsWholeAndNamedOnce) {
  std::set<std::string_view> commands;
  for (const ScriptCommandRow& row : Script_Commands()) {
    EXPECT_TRUE(commands.insert(row.name).second) << row.name << " is listed twice";
    EXPECT_TRUE(row.usage.starts_with(row.name)) << row.name << ": its usage begins with another word";
    EXPECT_FALSE(row.group.empty() || row.what.empty()) << row.name;
  }
  std::set<std::string_view> headers;
  for (const ScriptHeaderRow& row : Script_HeaderLines()) {
    EXPECT_TRUE(headers.insert(row.name).second) << row.name << " is listed twice";
    EXPECT_TRUE(row.usage.starts_with("# " + std::string(row.name))) << row.name;
    EXPECT_FALSE(row.what.empty()) << row.name;
  }
  // Every check is on the page, in one group.
  size_t grouped = 0;
  for (const CheckGroup& g : Script_CheckGroups()) grouped += g.rows.size();
  EXPECT_EQ(grouped, Script_CheckNames().size());
}

TEST(ScriptReference, TheHeaderTableNamesTheHeadersTheRunnerReads) {
  // The runner and the test list match header lines as "# NAME:" or
  // "# NAME" in quotes; the driver reads its two whole lines.
  const std::string runner = readFile(kSource / "tests" / "ui_scripts" / "run_script.cmake") +
                             readFile(kSource / "tests" / "ui_scripts" / "CMakeLists.txt");
  const std::string driver = readFile(kSource / "editor" / "script_driver" / "script_driver.cpp");
  std::set<std::string> read;
  const std::regex quoted("\"# ([a-z][a-z -]*[a-z])[:\"]");
  for (auto it = std::sregex_iterator(runner.begin(), runner.end(), quoted); it != std::sregex_iterator(); ++it)
    read.insert((*it)[1].str());
  for (const char* line : {"input", "trust"})
    if (driver.find(std::string("\"# ") + line + ":") != std::string::npos) read.insert(line);
  // copy_listed_files(NAME ...) reads "# NAME: FILE TARGET".
  const std::regex listed("copy_listed_files\\(([a-z-]+) ");
  for (auto it = std::sregex_iterator(runner.begin(), runner.end(), listed); it != std::sregex_iterator(); ++it)
    read.insert((*it)[1].str());

  std::set<std::string> table;
  for (const ScriptHeaderRow& row : Script_HeaderLines()) table.insert(std::string(row.name));
  for (const std::string& name : read)
    EXPECT_TRUE(table.contains(name)) << "the runner reads '# " << name << "', which the header table doesn't list";
  for (const std::string& name : table)
    EXPECT_TRUE(read.contains(name)) << "the header table lists '# " << name << "', which nothing reads";
}

}  // namespace
}  // namespace ambervane_editor
