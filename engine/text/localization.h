// Localised texts: the table read from a translation CSV file and the "@key"
// lookup every text goes through before drawing and measuring.
#pragma once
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

// The localised text for "@key" texts; any other text unchanged.
std::string Tr_Text(std::string_view text, const Game* game);
// Fills a table from translation CSV bytes; false (logged, table empty) when
// the file is no CSV table or its first row names no languages.
bool Locale_LoadCSV(std::string_view file_name, std::string_view bytes, Localization* out);

// CSV records (comma separator, double-quote quoting as spreadsheets write
// it). False with `error` set for a quote left open or stray text after a
// closing quote.
bool Csv_Parse(std::string_view text, std::vector<std::vector<std::string>>* rows, std::string* error);

}  // namespace ambervane
