// Localised texts: the table read from a translation CSV file and the "@key"
// lookup every text goes through before drawing and measuring.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
// Fills a table from translation CSV bytes; false (logged, table empty) when
// the file is no CSV table, its first row names no languages or more than
// kMaxLocales, or it holds more than kMaxCsvCells texts.
bool Locale_LoadCSV(std::string_view file_name, std::string_view bytes, Localization* out);

// CSV records (comma separator, double-quote quoting as spreadsheets write
// it). False with `error` set for a quote left open, stray text after a
// closing quote, or more than `maxCells` cells (a blank line counts as one).
bool Csv_Parse(std::string_view text, std::vector<std::vector<std::string>>* rows, std::string* error,
               size_t maxCells = kMaxCsvCells);

}  // namespace ambervane
