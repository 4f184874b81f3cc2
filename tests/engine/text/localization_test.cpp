// Localised texts: the "@key" lookup, the translation table, and the CSV
// reader against Python's csv module on a corpus of tables.
#include "engine/text/localization.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/game.h"
#include "engine/shader/shader_tools.h"
#include "support/engine/core_test_util.h"
#include "support/oracle.h"
#include "support/files.h"

using namespace ambervane;
namespace fs = std::filesystem;

namespace {

TEST(TrText, Rows) {
  Game game;
  Localization loc;
  ASSERT_TRUE(Locale_LoadCSV("t.csv", "key,en,fr\ntitle,Title,Titre\nempty_fr,Only English,\n", &loc));
  loc.current = 1;
  game.localization = &loc;
  struct {
    const char* what;
    const char* text;
    const char* want;
  } rows[] = {
      {"lone @ unchanged", "@", "@"},
      {"plain text unchanged", "hello", "hello"},
      {"doubled @ shows as one", "@@hello", "@hello"},
      {"current locale", "@title", "Titre"},
      {"empty in current falls back to the first", "@empty_fr", "Only English"},
      {"missing key gives the key", "@nope", "nope"},
  };
  for (const auto& r : rows) EXPECT_EQ(Tr_Text(r.text, &game), r.want) << r.what;
  EXPECT_EQ(Tr_Text("@title", nullptr), "title") << "no game";
}

TEST(LocaleLoadCSV, TableRules) {
  ambervane_test::LogCapture log;
  Localization loc;
  EXPECT_FALSE(Locale_LoadCSV("one.csv", "key\nhello\n", &loc));
  EXPECT_EQ(log.count("one.csv: the first row must name the languages (key,en,fr...)"), 1);
  EXPECT_FALSE(Locale_LoadCSV("bad.csv", "key,en\n\"open,x\n", &loc));
  EXPECT_EQ(log.count("bad.csv: not a CSV table ("), 1);
  ASSERT_TRUE(Locale_LoadCSV(
      "ok.csv", "key, en ,fr,en\n# comment,x,y\n,skipped,row\nhi,  spaced,salut,again\nhi,,re\nshort,s\n", &loc));
  ASSERT_EQ(loc.locales, (std::vector<std::string>{"en", "fr"})) << "a repeated name is the same column";
  EXPECT_EQ(loc.texts.count("# comment"), 0u);
  EXPECT_EQ(loc.texts.count(""), 0u);
  EXPECT_EQ(loc.texts["hi"][0], "") << "the later row overwrites the locales it names";
  EXPECT_EQ(loc.texts["hi"][1], "re");
  EXPECT_EQ(loc.texts["short"], (std::vector<std::string>{"s", ""}));
  ASSERT_TRUE(Locale_LoadCSV("lead.csv", "key,en\nk,  two spaces\n", &loc));
  EXPECT_EQ(loc.texts["k"][0], "  two spaces") << "values keep leading spaces";
}

// Tables written the way spreadsheets write them, and random ones.
std::vector<std::string> corpus() {
  std::vector<std::string> c = {
      "key,en,fr\nhello,Hello,Bonjour\n",
      "a,\"b,c\",d\r\ne,f,g\r\n",
      "\"multi\nline\",x\n",
      "q,\"say \"\"hi\"\"\",z\n",
      "empty,,\n,,\n",
      "\n\nafter,blank\n",
      "no,final,newline",
      "a\rb\r",
      " spaced , cells ,\n",
      "mid\"quote,ok\n",
      "\"\",\"\"\"\"\n",
      "tab\there,é ü 日本\n",
  };
  std::mt19937 rng(7);
  const std::vector<std::string> alphabet = {"a", "b", " ", ",", "\"", "\n", "\r", ";", "x", "\xc3\xa9"};
  for (int t = 0; t < 40; ++t) {
    std::string table;
    int rows = 1 + (int)(rng() % 5);
    for (int r = 0; r < rows; ++r) {
      int cells = 1 + (int)(rng() % 4);
      for (int k = 0; k < cells; ++k) {
        std::string v;
        int len = (int)(rng() % 6);
        for (int i = 0; i < len; ++i) v += alphabet[rng() % alphabet.size()];
        bool needs = v.find_first_of(",\"\n\r") != std::string::npos || (!v.empty() && v[0] == ' ');
        if (needs || rng() % 3 == 0) {
          std::string q = "\"";
          for (char ch : v) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
          v = q + "\"";
        }
        table += (k ? "," : "") + v;
      }
      table += rng() % 2 ? "\r\n" : "\n";
    }
    c.push_back(table);
  }
  return c;
}

TEST(Csv, AgreesWithPythonCsvModule) {
  AMBERVANE_NEED_ORACLE(fs::exists("/usr/bin/python3"), "/usr/bin/python3");
  test_support::Temp_Dir tmp("csv_oracle");
  const fs::path& dir = tmp.path;
  std::vector<std::string> tables = corpus();
  for (size_t i = 0; i < tables.size(); ++i)
    std::ofstream(dir / (std::to_string(i) + ".csv"), std::ios::binary) << tables[i];
  const char* script =
      "import csv, json, sys, os\n"
      "d = sys.argv[1]\n"
      "out = []\n"
      "for i in range(int(sys.argv[2])):\n"
      "    with open(os.path.join(d, f'{i}.csv'), newline='', encoding='utf-8') as f:\n"
      "        out.append(list(csv.reader(f)))\n"
      "print(json.dumps(out))\n";
  ToolRun r = Shader_Run({"/usr/bin/python3", "-c", script, dir.string(), std::to_string(tables.size())});
  ASSERT_TRUE(r.ok) << r.output;
  nlohmann::json want = nlohmann::json::parse(r.output);
  for (size_t i = 0; i < tables.size(); ++i) {
    std::vector<std::vector<std::string>> rows;
    std::string error;
    ASSERT_TRUE(Csv_Parse(tables[i], &rows, &error)) << "table " << i << ": " << error;
    EXPECT_EQ(nlohmann::json(rows), want[i]) << "table " << i << ": " << nlohmann::json(tables[i]).dump();
  }
}

TEST(Csv, MalformedQuotingIsRefused) {
  std::vector<std::vector<std::string>> rows;
  std::string error;
  EXPECT_FALSE(Csv_Parse("a,\"never closed\n", &rows, &error));
  EXPECT_EQ(error, "line 1: a quoted field is never closed");
  EXPECT_FALSE(Csv_Parse("\"ab\"cd\n", &rows, &error));
  EXPECT_TRUE(rows.empty());
}

}  // namespace
