// Localisation: the CSV reader, the translation table and the "@key" lookup.
#include "engine/text/localization.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/utf8.h"
#include "engine/core/game.h"
#include "engine/core/log.h"
#include "engine/formats/text_forms.h"
#include "engine/resources/pack.h"

#include <SDL2/SDL_locale.h>
#include <SDL2/SDL_stdinc.h>

namespace ambervane {

namespace {

// The records of a CSV text, each handed to `record` as it ends (which may
// move its cells out: the row is emptied after). False, with the reason in
// `error`, at the first fault; the records before it were handed out.
template <class Record>
bool csvRecords(std::string_view text, std::string* error, size_t maxCells, CsvRules rules, Record&& record) {
  const bool strict = rules == CsvRules::Strict;
  // A byte order mark (spreadsheets write one) is no part of the first
  // field: a quote after it would read as one inside a field.
  text = utf8_skip_bom(text);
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
    record(row);
    row.clear();
    cell_started = false;
  };
  auto special = [](char c) { return c == '"' || c == ',' || c == '\n' || c == '\r'; };
  while (i < n) {
    char c = text[i];
    if (c == '"' && strict && !cell.empty()) {
      *error = "line " + std::to_string(line) + ": a quote inside a field that doesn't start with one";
      return false;
    }
    if (c == '"' && cell.empty()) {
      // A quoted field: "" is one quote; it ends at a lone quote.
      size_t start_line = line;
      ++i;
      for (;;) {
        if (i >= n) {
          *error = "line " + std::to_string(start_line) + ": a quoted field is never closed";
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
        // The text up to the next quote goes in at once.
        size_t quote = text.find('"', i);
        size_t end = quote == std::string_view::npos ? n : quote;
        std::string_view part = text.substr(i, end - i);
        line += size_t(std::count(part.begin(), part.end(), '\n'));
        cell.append(part);
        i = end;
      }
      cell_started = true;
      if (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
        *error = "line " + std::to_string(line) + ": text after a closing quote";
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
        if (count_cell()) record(row);  // a blank line is a record of no cells
      } else {
        end_row();
      }
      if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
      ++i;
      ++line;
    } else {
      // This byte and the plain text after it, up to the next byte that
      // means something here, go in at once.
      size_t end = i + 1;
      while (end < n && !special(text[end])) ++end;
      cell.append(text.substr(i, end - i));
      cell_started = true;
      i = end;
    }
    if (over) {
      *error = "line " + std::to_string(line) + ": more than " + std::to_string(maxCells) + " cells";
      return false;
    }
  }
  if (cell_started || !cell.empty() || !row.empty()) end_row();
  if (over) {
    *error = "line " + std::to_string(line) + ": more than " + std::to_string(maxCells) + " cells";
    return false;
  }
  return true;
}

}  // namespace

bool Csv_Parse(std::string_view text, std::vector<std::vector<std::string>>* rows, std::string* error, size_t maxCells,
               CsvRules rules) {
  rows->clear();
  size_t width = 0;
  bool ok = csvRecords(text, error, maxCells, rules, [&](std::vector<std::string>& row) {
    width = row.size();
    rows->push_back(std::move(row));
    row.reserve(width);  // the next record is most likely as wide
  });
  if (!ok) rows->clear();
  return ok;
}

bool Locale_LoadCSV(std::string_view file_name, std::string_view bytes, Localization* table) {
  // The table merges into a copy, so a refused table leaves the record as
  // it was. Each record goes into it as it is read, so no list of all the
  // file's rows is made; a fault of the table itself (its first row, its
  // size) is said only once the whole text reads as CSV, as a fault of the
  // text comes first.
  Localization merged = *table;
  Localization* out = &merged;
  std::string problem;  // the table's own fault, without the file's name
  bool header = true;
  std::vector<size_t> column_locale;  // for cells 2..: index into locales
  auto headerRow = [&](const std::vector<std::string>& first) {
    if (first.size() < 2) {
      problem = "the first row must name the languages (key,en,fr...)";
      return;
    }
    if (first.size() - 1 > kMaxLocales) {
      problem = fmt::format("the first row names {} languages, more than the {} a table may have", first.size() - 1,
                            kMaxLocales);
      return;
    }
    for (size_t c = 1; c < first.size(); ++c) {
      std::string name(Text_Trim(first[c]));
      size_t at = 0;
      while (at < out->locales.size() && out->locales[at] != name) ++at;
      if (at == out->locales.size()) out->locales.push_back(name);
      column_locale.push_back(at);
    }
    if (out->locales.size() > kMaxLocales) {
      problem = fmt::format("the tables name {} languages, more than the {} a table may have", out->locales.size(),
                            kMaxLocales);
      return;
    }
    // Room for a text per line at most, within the bound on texts, so the
    // table is not rehashed as it fills.
    const size_t lines = size_t(std::count(bytes.begin(), bytes.end(), '\n'));
    out->texts.reserve(out->texts.size() + std::min(lines, kMaxCsvCells / out->locales.size()));
  };
  auto textRow = [&](std::vector<std::string>& row) {
    if (row.empty()) return;
    std::string_view trimmed = Text_Trim(row[0]);
    if (trimmed.empty() || trimmed[0] == '#') return;
    // One look-up finds the key or adds it; a key over the bound is added
    // only to the copy, which is then dropped.
    auto [at, added] = out->texts.try_emplace(std::string(trimmed));
    if (added && out->texts.size() * out->locales.size() > kMaxCsvCells) {
      problem = fmt::format("more than {} texts ({} keys in {} languages)", kMaxCsvCells, out->texts.size(),
                            out->locales.size());
      return;
    }
    std::vector<std::string>& texts = at->second;
    if (texts.size() < out->locales.size()) texts.resize(out->locales.size());
    // The row is the reader's scratch: its texts move into the table.
    for (size_t c = 1; c < row.size() && c - 1 < column_locale.size(); ++c)
      texts[column_locale[c - 1]] = std::move(row[c]);
  };
  std::string error;
  bool parsed = csvRecords(bytes, &error, kMaxCsvCells, CsvRules::Strict, [&](std::vector<std::string>& row) {
    if (!problem.empty()) return;  // read on only to find a fault of the text
    if (header) {
      header = false;
      headerRow(row);
    } else {
      textRow(row);
    }
  });
  if (!parsed) {
    Log_Error("{}: not a CSV table ({})", file_name, error);
    return false;
  }
  if (header) problem = "the first row must name the languages (key,en,fr...)";
  if (!problem.empty()) {
    Log_Error("{}: {}", file_name, problem);
    return false;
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
