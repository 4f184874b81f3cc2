// Localised texts: the "@key" lookup, the translation table, and the CSV
// reader against Python's csv module on a corpus of tables.
#include "engine/text/localization.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/game.h"
#include "engine/shader/shader_tools.h"
#include "support/engine/core_test_util.h"
#include "support/oracle.h"
#include "support/files.h"
#include "support/run.h"

using namespace ambervane;
namespace fs = std::filesystem;

namespace {

// The rows share one table, so a text's result depends on the "@" prefix, the key and the current
// column. "@title" looks up title in column 1 and gives Titre; "@empty_fr" finds an empty cell
// there and goes back to column 0.
TEST(TrText, Rows) {
  Game game;
  Localization loc;
  ASSERT_TRUE(Locale_LoadCSV("t.csv", "key,en,fr\ntitle,Title,Titre\nempty_fr,Only English,\n", &loc));
  // An index into loc.locales: the header's key column isn't counted, so en is 0 and fr is 1.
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
  // A null game is valid input and acts like a missing key: the text comes back without its "@".
  EXPECT_EQ(Tr_Text("@title", nullptr), "title") << "no game";
}

TEST(LocaleLoadCSV, TableRules) {
  ambervane_test::LogCapture log;
  Localization loc;
  EXPECT_FALSE(Locale_LoadCSV("one.csv", "key\nhello\n", &loc));
  EXPECT_EQ(log.count("one.csv: the first row must name the languages (key,en,fr...)"), 1);
  EXPECT_FALSE(Locale_LoadCSV("bad.csv", "key,en\n\"open,x\n", &loc));
  EXPECT_EQ(log.count("bad.csv: not a CSV table ("), 1);
  // Header names are trimmed, so " en " and the last "en" share column 0. The rows with a "#" key
  // or an empty key are dropped. For "hi" the first row sets both languages, then ",,re" writes an
  // empty en and "re" for fr, which shows that an empty cell overwrites a text rather than being
  // passed over.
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
  // A fresh record is needed here: loc already has en and fr from the tables above, so its locales
  // couldn't show what this header alone gives.
  Localization marked;
  ASSERT_TRUE(Locale_LoadCSV("bom.csv", "\xEF\xBB\xBF\"key\",en\nhi,Hello\n", &marked))
      << "a byte order mark before a quoted first field is read past";
  EXPECT_EQ(marked.locales, (std::vector<std::string>{"en"}));
  EXPECT_EQ(marked.texts["hi"], (std::vector<std::string>{"Hello"}));
}

// Tables written the way spreadsheets write them, and random ones. Python
// reads them as utf-8-sig, which drops a byte order mark at the start.
std::vector<std::string> corpus() {
  // Blank lines, a mark with nothing after it and a mark in the middle of a row are in the list
  // because each has its own result: a row without cells, no rows at all, and plain text in a
  // cell.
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
      // Spreadsheets start the file with a byte order mark; it is no text.
      "\xEF\xBB\xBFkey,en\nk,v\n",
      "\xEF\xBB\xBF\"key\",\"en\"\r\n\"k\",\"v\"\r\n",
      "\xEF\xBB\xBF",
      "a,\xEF\xBB\xBF\n",
  };
  // The fixed seed, with plain remainders instead of the library's distributions, gives the same
  // 40 tables on each run and standard library, so a failing table number can be looked up again.
  std::mt19937 rng(7);
  // The accented letter is one entry of two bytes, so random cells never hold half a character.
  // Python's decoder and the JSON dump would both stop on broken UTF-8.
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
        // A comma, quote or line break left bare would change the table's shape. Cells with a
        // leading space are quoted as well, and about a third of the rest are quoted without need,
        // so quoted plain and quoted empty cells turn up too.
        bool needs = v.find_first_of(",\"\n\r") != std::string::npos || (!v.empty() && v[0] == ' ');
        if (needs || rng() % 3 == 0) {
          std::string q = "\"";
          // A quote within a quoted cell is written twice: a"b becomes "a""b". Going byte by byte
          // is fine for UTF-8, as no byte of a longer character equals a quote.
          for (char ch : v) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
          v = q + "\"";
        }
        table += (k ? "," : "") + v;
      }
      // The line end is drawn per row, so one table can mix both kinds. A row of one empty
      // unquoted cell comes out as a blank line.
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
  // Binary mode keeps each line end as built. The stream is a temporary, closed at the end of the
  // statement, so the files are complete before Python opens them.
  for (size_t i = 0; i < tables.size(); ++i)
    std::ofstream(dir / (std::to_string(i) + ".csv"), std::ios::binary) << tables[i];
  // newline='' hands the line ends to the csv module untranslated. The rows are printed as one
  // array in file order, so entry i belongs to table i.
  const char* script =
      "import csv, json, sys, os\n"
      "d = sys.argv[1]\n"
      "out = []\n"
      "for i in range(int(sys.argv[2])):\n"
      "    with open(os.path.join(d, f'{i}.csv'), newline='', encoding='utf-8-sig') as f:\n"
      "        out.append(list(csv.reader(f)))\n"
      "print(json.dumps(out))\n";
  ToolRun r = Shader_Run({"/usr/bin/python3", "-c", script, dir.string(), std::to_string(tables.size())});
  ASSERT_TRUE(r.ok) << r.output;
  nlohmann::json want = nlohmann::json::parse(r.output);
  for (size_t i = 0; i < tables.size(); ++i) {
    std::vector<std::vector<std::string>> rows;
    std::string error;
    // The default rules are the ones compared here. They take a quote inside an unquoted field as
    // text, as Python does with mid"quote, and let a lone carriage return end a row.
    ASSERT_TRUE(Csv_Parse(tables[i], &rows, &error)) << "table " << i << ": " << error;
    EXPECT_EQ(nlohmann::json(rows), want[i]) << "table " << i << ": " << nlohmann::json(tables[i]).dump();
  }
}

TEST(Csv, MalformedQuotingIsRefused) {
  std::vector<std::vector<std::string>> rows;
  std::string error;
  // The line given for an open quote is the one where the field begins, not where the input runs
  // out.
  EXPECT_FALSE(Csv_Parse("a,\"never closed\n", &rows, &error));
  EXPECT_EQ(error, "line 1: a quoted field is never closed");
  EXPECT_FALSE(Csv_Parse("\"ab\"cd\n", &rows, &error));
  EXPECT_TRUE(rows.empty());
  // The line named counts the line breaks inside quoted fields before it.
  EXPECT_FALSE(Csv_Parse("\"a\nb\nc\",x\n\"d", &rows, &error));
  EXPECT_EQ(error, "line 4: a quoted field is never closed");
  EXPECT_FALSE(Csv_Parse("\"a\nb\",x\nplain text y\"z\n", &rows, &error, kMaxCsvCells, CsvRules::Strict));
  EXPECT_EQ(error, "line 3: a quote inside a field that doesn't start with one");
  EXPECT_FALSE(Csv_Parse("k,\"a\n\nb\"c\n", &rows, &error));
  EXPECT_EQ(error, "line 3: text after a closing quote");
}

std::string Repeat(std::string_view piece, size_t n) {
  std::string s;
  // Taking the full size at once avoids regrowth, which would hold the old and the new buffer
  // together and eat into the child's address space.
  s.reserve(piece.size() * n);
  for (size_t i = 0; i < n; ++i) s += piece;
  return s;
}

// A translation CSV held one string per comma: 50 MB of commas took
// gigabytes. Cells are counted before each is made, the table's texts (keys
// times languages) are bounded, and rows at the limits still read; all of it
// within a 1 GiB address space.
TEST(LocaleLoadCSV, CellsAndTextsAreBoundedBeforeTheyAreMade) {
  const std::string cells = std::to_string(kMaxCsvCells);
  struct Row {
    const char* what;
    std::function<std::string()> text;  // built in the limited child
    bool reads;
    std::string says;
  };
  // The header "key,en" is 2 cells and each "k,v" row 2 more, so kMaxCsvCells / 2 - 1 rows land
  // exactly on the limit and one more "k" passes it. Blank lines count too, or 50 MB of them would
  // get through. The language limit counts header columns before repeats are folded: 2000 columns
  // all named "l" are refused.
  std::vector<Row> rows = {
      {"50 MB of commas", [] { return "key,en\nk," + std::string(50u << 20, ','); }, false,
       "not a CSV table (line 2: more than " + cells + " cells)"},
      {"50 MB of blank lines", [] { return "key,en\n" + std::string(50u << 20, '\n'); }, false,
       "more than " + cells + " cells"},
      {"exactly the cell limit", [] { return "key,en\n" + Repeat("k,v\n", kMaxCsvCells / 2 - 1); }, true, ""},
      {"one cell past it", [] { return "key,en\n" + Repeat("k,v\n", kMaxCsvCells / 2 - 1) + "k"; }, false,
       "more than " + cells + " cells"},
      {"a first row of 2000 languages", [] { return "key" + Repeat(",l", 2000) + "\n"; }, false,
       "names 2000 languages, more than the 1024 a table may have"},
      {"1024 languages", [] { return "key" + Repeat(",l", 1024) + "\nk,v\n"; }, true, ""},
      {"5000 keys under 1024 languages",
       [] {
         // The names differ so that they stay 1024 columns; repeated ones would fold into one. The
         // file has only 1025 + 5000 cells, so the bound on texts is what refuses it, at key 4097:
         // 4097 * 1024 = 4195328.
         std::string t = "key";
         for (int i = 0; i < 1024; ++i) t += ",l" + std::to_string(i);
         t += "\n";
         for (int i = 0; i < 5000; ++i) t += "k" + std::to_string(i) + "\n";
         return t;
       },
       false, "more than " + cells + " texts (4097 keys in 1024 languages)"},
      {"a key repeated under 1024 languages",
       [] {
         std::string t = "key";
         for (int i = 0; i < 1024; ++i) t += ",l" + std::to_string(i);
         // Five thousand rows with one key need just 1 * 1024 texts, so the bound has to count
         // distinct keys and not rows.
         return t + "\n" + Repeat("same,x\n", 5000);
       },
       true, ""},
  };
  // The limit applies to a whole process and lowering the hard limit can't be undone without
  // privileges, so it is set in a child and the other tests keep their memory.
  int status = test_support::run_in_child([&] {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t{1} << 30;
    // Status 3 tells a limit that couldn't be set from 1, which means that rows failed.
    if (setrlimit(RLIMIT_AS, &limit) != 0) return 3;
    int failed = 0;
    for (const Row& r : rows) {
      // A new capture and a new record per row keep the counts below to this row's messages and
      // texts.
      ambervane_test::LogCapture log;
      Localization loc;
      bool read = Locale_LoadCSV("t.csv", r.text(), &loc);
      std::string why;
      if (read != r.reads)
        why = read ? "was read" : "was refused: " + (log.lines.empty() ? std::string() : log.lines.back());
      else if (!read && (log.count("t.csv: ") != 1 || log.count(r.says) != 1))
        why = "the error doesn't say \"" + r.says + "\": " + (log.lines.empty() ? "" : log.lines.back());
      else if (!read && (!loc.texts.empty() || !loc.locales.empty()))
        why = "a refused table kept texts";
      if (!why.empty()) {
        // A gtest failure noted in the child wouldn't reach the parent's results, so the row is
        // printed here and the outcome travels in the exit status. The loop goes on, so one run
        // shows all failing rows.
        std::fprintf(stderr, "row \"%s\": %s\n", r.what, why.c_str());
        failed++;
      }
    }
    return failed == 0 ? 0 : 1;
  });
  EXPECT_EQ(status, 0) << "rows failed (see above) or the reader ran out of memory";
}

}  // namespace

namespace {

// The start language: the project's own when a table names it, else the
// player's, else the tables' first.
TEST(LocalePick, Rows) {
  Localization loc;
  // The results below are indexes into these columns: en 0, fr 1, pt_BR 2.
  ASSERT_TRUE(Locale_LoadCSV("t.csv", "key,en,fr,pt_BR\nhi,Hi,Salut,Oi\n", &loc));
  // A wanted name is tried first, then the player's tags in their order, each as written or by its
  // language part: fr_CA has no column of its own and ends at fr, 1. With de_DE, fr_FR, en_US the
  // first is passed over and fr wins before en is reached.
  struct {
    const char* what;
    const char* wanted;
    std::vector<std::string> system;
    int64_t want;
  } rows[] = {
      {"project locale named by a table", "fr", {"pt_BR"}, 1},
      {"project locale trimmed", " fr ", {}, 1},
      {"project locale not in the tables: the player's", "de", {"fr_FR"}, 1},
      {"empty locale: the player's, as written", "", {"pt_BR"}, 2},
      {"empty locale: the player's language alone", "", {"fr_CA"}, 1},
      {"player's tag with a hyphen", "", {"fr-CA"}, 1},
      {"the player's first the tables have", "", {"de_DE", "fr_FR", "en_US"}, 1},
      {"nothing matches: the tables' first", "it", {"de_DE"}, 0},
      {"no player's languages: the tables' first", "", {}, 0},
  };
  for (const auto& r : rows) EXPECT_EQ(Locale_Pick(loc, r.wanted, r.system), r.want) << r.what;
  // Index 0 also comes back when there are no locales, so the result alone doesn't prove that a
  // column exists.
  EXPECT_EQ(Locale_Pick(Localization{}, "fr", {"fr"}), 0) << "no tables";
}

// A project's tables are read in asset order and merged; other assets and
// tables outside the folder are left alone, and "@key" then shows the text
// of the start language.
TEST(LocaleLoadProject, ReadsTheProjectsTables) {
  test_support::Temp_Dir dir;
  fs::create_directories(dir.path / "assets");
  std::ofstream(dir / "assets/a.csv") << "key,en,fr\nhello,\"Hello, world\",\"Bonjour, monde\"\nbye,Bye,Salut\n";
  std::ofstream(dir / "assets/b.csv") << "key,de,fr\nbye,Tschuss,Au revoir\n";
  // This file is readable and holds "hello" too, so reading it in spite of its kind would change
  // the count of tables.
  std::ofstream(dir / "notes.csv") << "key,en\nhello,Not a table of the project\n";
  std::vector<ProjectAssetData> assets = {
      {.path = "notes.csv", .kind = "Data"},
      {.path = "assets/a.csv", .kind = "Translation"},
      {.path = "assets/b.csv", .kind = "Translation"},
      {.path = "assets/missing.csv", .kind = "Translation"},
      {.path = "../outside.csv", .kind = "Translation"},
  };
  ambervane_test::LogCapture log;
  Localization loc;
  // The result counts the tables that were read: 2 of the 5 assets. The missing and the outside
  // one are reported and don't stop the rest.
  EXPECT_EQ(Locale_LoadProject(&loc, dir.str(), assets, "fr", {}), 2);
  // New languages go to the end in the order they are met. In b.csv de stands before fr, yet fr
  // keeps index 1, so texts stored earlier still match their columns.
  EXPECT_EQ(loc.locales, (std::vector<std::string>{"en", "fr", "de"}));
  EXPECT_EQ(loc.current, 1);
  EXPECT_EQ(log.count("assets/missing.csv"), 1) << "an unreadable table is named";
  EXPECT_EQ(log.count("../outside.csv"), 1) << "a table outside the folder is refused";
  Game game;
  game.localization = &loc;
  EXPECT_EQ(Tr_Text("@hello", &game), "Bonjour, monde");
  EXPECT_EQ(Tr_Text("@bye", &game), "Au revoir") << "the later table wins";

  Localization english;
  // The failing assets are reported again here, which is harmless to the log counts above since
  // those were checked before this second load.
  Locale_LoadProject(&english, dir.str(), assets, "", {"en_GB"});
  game.localization = &english;
  EXPECT_EQ(Tr_Text("@hello", &game), "Hello, world") << "the player's language";
}

}  // namespace
