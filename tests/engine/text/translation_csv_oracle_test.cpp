// The translation table's CSV rules against two independent readers: npm
// csv-parse read with the same rules must give the same texts and refuse
// the same files; Python's csv module, which takes a quote inside an
// unquoted field as text and a lone carriage return as a record's end,
// must agree wherever a file holds neither. Also: tables merge into the
// record, and a refused table leaves it as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/text/localization.h"
#include "support/engine/core_test_util.h"
#include "support/files.h"
#include "support/oracle.h"
#include "support/run.h"

using namespace ambervane;
namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// pythonSame covers refusals as well: with reads false and pythonSame true, Python has to refuse
// the file too. When it is false, Python's answer isn't compared.
struct Row {
  const char* what;
  std::string text;
  bool reads;       // our reader (and csv-parse) accept it
  bool pythonSame;  // Python's csv reads it the same way
};

// Each text starts with a header naming at least one language, so when the table loader refuses a
// row it is for its quoting and not for its first line.
std::vector<Row> tricky() {
  return {
      {"plain", "key,en,fr\nhello,Hello,Bonjour\n", true, true},
      {"CRLF", "key,en\r\nhi,there\r\n", true, true},
      {"quoted comma", "key,en\nhw,\"Hello, world\"\n", true, true},
      {"doubled quote", "key,en\nq,\"say \"\"hi\"\"\"\n", true, true},
      {"embedded LF", "key,en\nm,\"two\nlines\"\n", true, true},
      {"embedded CRLF kept", "key,en\r\nm,\"two\r\nlines\"\r\n", true, true},
      {"ragged rows", "key,en,fr\nlong,a,b,c,d\nshort\nmid,x\n", true, true},
      {"no final newline", "key,en\nlast,row", true, true},
      {"blank lines skipped", "key,en\n\nk,v\n\n\n", true, false},
      {"empty quoted fields", "key,en\n\"\",\"\"\nk,\"\"\n", true, true},
      {"leading spaces kept", "key, en\n k ,  v  \n", true, true},
      {"unicode", "key,ja,fr\nhi,\xe3\x81\x93\xe3\x82\x93,\xc3\xa9t\xc3\xa9\n", true, true},
      {"quote inside an unquoted field", "key,en\nk,it\"s\n", false, false},
      {"quote after a leading space", "key,en\nk, \"v\"\n", false, false},
      {"text after a closing quote", "key,en\nk,\"v\"x\n", false, true},
      {"quote never closed", "key,en\nk,\"open\n", false, true},
      {"lone carriage return is text", "key,en\nk,a\rb\n", true, false},
  };
}

// A blank line may parse to a row with no cells, which the other readers' results leave out. A row
// such as "","" has two empty cells and stays, so real empty fields are still compared.
std::vector<std::vector<std::string>> nonEmpty(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::vector<std::string>> out;
  for (const auto& r : rows)
    if (!r.empty()) out.push_back(r);
  return out;
}

}  // namespace

TEST(TranslationCsv, AgreesWithCsvParseAndPython) {
  std::string modules = test_support::source_path("third_party/csv-parse/node_modules");
  AMBERVANE_NEED_ORACLE(test_support::on_path("node") && fs::exists(modules + "/csv-parse"),
                        "node with npm csv-parse (scripts/setup-deps installs it)");
  AMBERVANE_NEED_ORACLE(fs::exists("/usr/bin/python3"), "/usr/bin/python3");
  test_support::Temp_Dir tmp("csv_tables");
  std::vector<Row> rows = tricky();
  std::vector<std::string> files;
  for (size_t i = 0; i < rows.size(); ++i) {
    // The full path is more than a place to write: both tools key their results by it, and the
    // loop below looks each file up under the same string.
    files.push_back((tmp.path / (std::to_string(i) + ".csv")).string());
    std::ofstream(files.back(), std::ios::binary) << rows[i].text;
  }
  // env sets NODE_PATH for the node process alone, so the script finds csv-parse in the given
  // folder and the test's own environment stays as it was.
  std::vector<std::string> argv = {"env", "NODE_PATH=" + modules, "node",
                                   test_support::source_path("tools/oracles/csv_parse_dump.js")};
  argv.insert(argv.end(), files.begin(), files.end());
  std::string out;
  ASSERT_EQ(test_support::run_tool(argv, out), 0) << out;
  // Parsed at once, because out is handed to the Python run next.
  json csvParse = json::parse(out);
  // strict=True makes Python raise an error on text after a closing quote or an open one, which it
  // would otherwise accept. Rows come out as an array and a refusal as an object, and the checks
  // below tell the two apart by that. A file that fails doesn't end the run.
  const char* script =
      "import csv, json, sys\n"
      "out = {}\n"
      "for name in sys.argv[1:]:\n"
      "    try:\n"
      "        with open(name, newline='', encoding='utf-8') as f:\n"
      "            out[name] = [r for r in csv.reader(f, strict=True) if r]\n"
      "    except csv.Error as e:\n"
      "        out[name] = {'error': str(e)}\n"
      "print(json.dumps(out))\n";
  std::vector<std::string> py = {"/usr/bin/python3", "-c", script};
  py.insert(py.end(), files.begin(), files.end());
  ASSERT_EQ(test_support::run_tool(py, out), 0) << out;
  json python = json::parse(out);
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    std::vector<std::vector<std::string>> ours;
    std::string error;
    // Strict is needed to match csv-parse: the default rules would read it"s as text and end a row
    // at a lone carriage return.
    bool read = Csv_Parse(r.text, &ours, &error, kMaxCsvCells, CsvRules::Strict);
    EXPECT_EQ(read, r.reads) << r.what << ": " << error;
    const json& theirs = csvParse[files[i]];
    EXPECT_EQ(!theirs.is_object(), read) << r.what << ": csv-parse " << theirs.dump();
    // Rows are compared only where both sides read the file; a difference in acceptance has been
    // reported by the check above.
    if (read && !theirs.is_object()) { EXPECT_EQ(json(nonEmpty(ours)), theirs) << r.what; }
    if (r.pythonSame) {
      const json& p = python[files[i]];
      EXPECT_EQ(!p.is_object(), read) << r.what << ": python " << p.dump();
      if (read && !p.is_object()) { EXPECT_EQ(json(nonEmpty(ours)), p) << r.what; }
    }
    // The table loader refuses exactly what the reader refuses.
    ambervane_test::LogCapture log;
    // Each row gets an empty record, so texts from an earlier table can't affect the loader's
    // answer.
    Localization loc;
    EXPECT_EQ(Locale_LoadCSV("t.csv", r.text, &loc), read) << r.what;
  }
}

TEST(TranslationCsv, TablesMergeAndARefusedOneChangesNothing) {
  ambervane_test::LogCapture log;
  Localization loc;
  ASSERT_TRUE(Locale_LoadCSV("a.csv", "key,en,fr\nhello,Hello,Bonjour\nbye,Bye,Salut\n", &loc));
  // Columns are matched by name, not by place: de is first here but new to the record, so it gets
  // index 2, while fr goes to its old index 1.
  ASSERT_TRUE(Locale_LoadCSV("b.csv", "key,de,fr\nhello,Hallo,Salut\nnew,Neu,Nouveau\n", &loc));
  EXPECT_EQ(loc.locales, (std::vector<std::string>{"en", "fr", "de"}));
  EXPECT_EQ(loc.texts["hello"], (std::vector<std::string>{"Hello", "Salut", "Hallo"})) << "fr replaced, de added";
  // A key that the second table doesn't name keeps its two texts although there are now three
  // locales. Code that reads texts must therefore expect a list shorter than locales.
  EXPECT_EQ(loc.texts["bye"], (std::vector<std::string>{"Bye", "Salut"})) << "untouched keys keep their texts";
  // A key first seen in the second table gets an empty text for en, so that its other texts stand
  // at their own columns.
  EXPECT_EQ(loc.texts["new"], (std::vector<std::string>{"", "Nouveau", "Neu"}));
  Localization before = loc;
  // The header and the "hello" row are well formed and the open quote comes after them. A loader
  // that merged row by row would already have added it and Ciao, so the whole file must be parsed
  // before the record is touched.
  EXPECT_FALSE(Locale_LoadCSV("c.csv", "key,it\nhello,Ciao\nk,\"open\n", &loc));
  EXPECT_EQ(loc.locales, before.locales);
  EXPECT_EQ(loc.texts, before.texts);
}
