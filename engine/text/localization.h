// Localised texts: the table read from a translation CSV file and the "@key"
// lookup every text goes through before drawing and measuring.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/records/project_records.h"

namespace ambervane {

struct Game;

struct Localization {
  std::vector<std::string> locales;
  std::unordered_map<std::string, std::vector<std::string>> texts;
  int64_t current = 0;
};

// What a translation table may hold: cells of the file, and texts in the
// table (keys times languages). Far above a real game's strings, they keep a
// file of commas or of keys under a wide first row from becoming gigabytes
// of empty strings; the cells are counted before each is made.
inline constexpr size_t kMaxCsvCells = size_t{4} << 20;
inline constexpr size_t kMaxLocales = 1024;

// The localised text for "@key" texts; any other text unchanged.
std::string Tr_Text(std::string_view text, const Game* game);
// Reads a translation table (strict CSV rules) into `out`, merging it into
// what an earlier table put there: new languages are appended, a key's
// texts are replaced for the languages the table has. False (logged, `out`
// as it was) when the file is no CSV table, its first row names no
// languages or more than kMaxLocales, or the tables would hold more than
// kMaxCsvCells texts.
bool Locale_LoadCSV(std::string_view file_name, std::string_view bytes, Localization* out);

// The language a game starts in, as an index into `loc.locales`: `wanted`
// (the project's locale) when a table names it; else the first of the
// player's languages (`system`, most preferred first) that a table names,
// tried as written ("fr_CA") and then as its language alone ("fr"); else
// the tables' first language.
int64_t Locale_Pick(const Localization& loc, std::string_view wanted, const std::vector<std::string>& system);
// The player's languages, most preferred first, as "fr_CA" or "fr".
std::vector<std::string> Locale_SystemLanguages();
// Reads every translation table of a project (its assets of kind
// Translation, in list order, from the game pack or below `folder`) into
// `out`, then sets the start language with Locale_Pick. A table that can't
// be read is logged and left out. The number of tables read.
int Locale_LoadProject(Localization* out, const std::string& folder, const std::vector<ProjectAssetData>& assets,
                       std::string_view wanted, const std::vector<std::string>& system);

// How strictly a CSV text is read. Lenient: as spreadsheets and Python's
// csv module read it (a quote inside an unquoted field is text; a lone
// carriage return ends a record). Strict: RFC 4180 quoting as translation
// tables are read (a quote inside a field that does not start with one
// makes the text unreadable; records end at a line feed, with an optional
// carriage return before it).
enum class CsvRules { Lenient, Strict };

// CSV records (comma separator, double-quote quoting as spreadsheets write
// it). False with `error` set for a quote left open, stray text after a
// closing quote, or more than `maxCells` cells (a blank line counts as one).
bool Csv_Parse(std::string_view text, std::vector<std::vector<std::string>>* rows, std::string* error,
               size_t maxCells = kMaxCsvCells, CsvRules rules = CsvRules::Lenient);

}  // namespace ambervane
