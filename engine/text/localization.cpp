// Localisation: the CSV reader, the translation table and the "@key" lookup.
#include "engine/text/localization.h"

#include "base/utf8.h"
#include "engine/core/game.h"
#include "engine/core/log.h"
#include "engine/formats/text_forms.h"
#include "engine/resources/pack.h"

#include <SDL2/SDL_locale.h>
#include <SDL2/SDL_stdinc.h>

namespace ambervane {

bool Csv_Parse(std::string_view text, std::vector<std::vector<std::string>>* rows, std::string* error, size_t maxCells,
               CsvRules rules) {
  const bool strict = rules == CsvRules::Strict;
  // A byte order mark (spreadsheets write one) is no part of the first
  // field: a quote after it would read as one inside a field.
  text = utf8_skip_bom(text);
  rows->clear();
  std::vector<std::string> row;
  std::string cell;
  size_t i = 0, n = text.size(), line = 1, cells = 0;
  bool cell_started = false;  // something of the current record was read
  bool over = false;
  auto count_cell = [&] {
    if (++cells > maxCells) over = true;
    return !over;
  };
  auto end_cell = [&] {
    if (!count_cell()) return;
    row.push_back(std::move(cell));
    cell.clear();
  };
  auto end_row = [&] {
    end_cell();
    rows->push_back(std::move(row));
    row.clear();
    cell_started = false;
  };
  while (i < n) {
    char c = text[i];
    if (c == '"' && strict && !cell.empty()) {
      *error = "line " + std::to_string(line) + ": a quote inside a field that doesn't start with one";
      rows->clear();
      return false;
    }
    if (c == '"' && cell.empty()) {
      // A quoted field: "" is one quote; it ends at a lone quote.
      size_t start_line = line;
      ++i;
      for (;;) {
        if (i >= n) {
          *error = "line " + std::to_string(start_line) + ": a quoted field is never closed";
          rows->clear();
          return false;
        }
        if (text[i] == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            cell.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        if (text[i] == '\n') ++line;
        cell.push_back(text[i++]);
      }
      cell_started = true;
      if (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
        *error = "line " + std::to_string(line) + ": text after a closing quote";
        rows->clear();
        return false;
      }
      continue;
    }
    if (c == ',') {
      end_cell();
      cell_started = true;
      ++i;
    } else if (c == '\n' || (c == '\r' && (!strict || (i + 1 < n && text[i + 1] == '\n')))) {
      if (!cell_started && row.empty()) {
        if (count_cell()) rows->emplace_back();  // a blank line is a record of no cells
      } else {
        end_row();
      }
      if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
      ++i;
      ++line;
    } else {
      cell.push_back(c);
      cell_started = true;
      ++i;
    }
    if (over) {
      *error = "line " + std::to_string(line) + ": more than " + std::to_string(maxCells) + " cells";
      rows->clear();
      return false;
    }
  }
  if (cell_started || !cell.empty() || !row.empty()) end_row();
  if (over) {
    *error = "line " + std::to_string(line) + ": more than " + std::to_string(maxCells) + " cells";
    rows->clear();
    return false;
  }
  return true;
}

bool Locale_LoadCSV(std::string_view file_name, std::string_view bytes, Localization* table) {
  std::vector<std::vector<std::string>> rows;
  std::string error;
  if (!Csv_Parse(bytes, &rows, &error, kMaxCsvCells, CsvRules::Strict)) {
    Log_Error("{}: not a CSV table ({})", file_name, error);
    return false;
  }
  if (rows.empty() || rows[0].size() < 2) {
    Log_Error("{}: the first row must name the languages (key,en,fr...)", file_name);
    return false;
  }
  if (rows[0].size() - 1 > kMaxLocales) {
    Log_Error("{}: the first row names {} languages, more than the {} a table may have", file_name, rows[0].size() - 1,
              kMaxLocales);
    return false;
  }
  // The table merges into a copy, so a refused table leaves the record as
  // it was.
  Localization merged = *table;
  Localization* out = &merged;
  std::vector<size_t> column_locale;  // for cells 2..: index into locales
  for (size_t c = 1; c < rows[0].size(); ++c) {
    std::string name(Text_Trim(rows[0][c]));
    size_t at = 0;
    while (at < out->locales.size() && out->locales[at] != name) ++at;
    if (at == out->locales.size()) out->locales.push_back(name);
    column_locale.push_back(at);
  }
  if (out->locales.size() > kMaxLocales) {
    Log_Error("{}: the tables name {} languages, more than the {} a table may have", file_name, out->locales.size(),
              kMaxLocales);
    return false;
  }
  for (size_t r = 1; r < rows.size(); ++r) {
    const std::vector<std::string>& row = rows[r];
    if (row.empty()) continue;
    std::string key(Text_Trim(row[0]));
    if (key.empty() || key[0] == '#') continue;
    auto have = out->texts.find(key);
    if (have == out->texts.end() && (out->texts.size() + 1) * out->locales.size() > kMaxCsvCells) {
      Log_Error("{}: more than {} texts ({} keys in {} languages)", file_name, kMaxCsvCells, out->texts.size() + 1,
                out->locales.size());
      return false;
    }
    std::vector<std::string>& texts = have != out->texts.end() ? have->second : out->texts[key];
    if (texts.size() < out->locales.size()) texts.resize(out->locales.size());
    for (size_t c = 1; c < row.size() && c - 1 < column_locale.size(); ++c) texts[column_locale[c - 1]] = row[c];
  }
  *table = std::move(merged);
  return true;
}

int64_t Locale_Pick(const Localization& loc, std::string_view wanted, const std::vector<std::string>& system) {
  auto find = [&](std::string_view name) -> int64_t {
    if (name.empty()) return -1;
    for (size_t i = 0; i < loc.locales.size(); ++i)
      if (loc.locales[i] == name) return int64_t(i);
    return -1;
  };
  if (int64_t at = find(Text_Trim(wanted)); at >= 0) return at;
  for (const std::string& s : system) {
    if (int64_t at = find(s); at >= 0) return at;
    // "fr_CA" and "fr-CA" also match a table that names only "fr".
    size_t cut = s.find_first_of("_-");
    if (cut != std::string::npos)
      if (int64_t at = find(std::string_view(s).substr(0, cut)); at >= 0) return at;
  }
  return 0;
}

std::vector<std::string> Locale_SystemLanguages() {
  std::vector<std::string> out;
  SDL_Locale* list = SDL_GetPreferredLocales();
  if (!list) return out;
  for (const SDL_Locale* l = list; l->language; ++l) {
    std::string name = l->language;
    if (l->country) name += std::string("_") + l->country;
    out.push_back(std::move(name));
  }
  SDL_free(list);
  return out;
}

int Locale_LoadProject(Localization* out, const std::string& folder, const std::vector<ProjectAssetData>& assets,
                       std::string_view wanted, const std::vector<std::string>& system) {
  int read = 0;
  for (const ProjectAssetData& a : assets) {
    if (a.kind != "Translation") continue;
    std::string path = JoinPath(folder, a.path);
    if (!Path_IsInside(folder, path)) {
      Log_Error("The translation table {} lies outside the project folder", a.path);
      continue;
    }
    std::string bytes;
    if (!Pack_ReadFile(path, &bytes)) {
      Log_Error("Can't read the translation table {}", a.path);
      continue;
    }
    if (Locale_LoadCSV(a.path, bytes, out)) ++read;
  }
  out->current = Locale_Pick(*out, wanted, system);
  return read;
}

std::string Tr_Text(std::string_view text, const Game* game) {
  if (text.size() < 2 || text[0] != '@') return std::string(text);
  std::string_view key = text.substr(1);
  if (key[0] == '@' || !game) return std::string(key);
  const Localization* loc = game->localization;
  if (!loc) return std::string(key);
  auto it = loc->texts.find(std::string(key));
  if (it == loc->texts.end()) return std::string(key);
  const std::vector<std::string>& row = it->second;
  if (loc->current >= 0 && (size_t)loc->current < row.size() && !row[(size_t)loc->current].empty())
    return row[(size_t)loc->current];
  if (!row.empty() && !row[0].empty()) return row[0];
  return std::string(key);
}

}  // namespace ambervane
