// Localisation: the CSV reader, the translation table and the "@key" lookup.
#include "engine/text/localization.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "base/utf8.h"
#include "engine/core/game.h"
#include "engine/core/log.h"
#include "engine/formats/text_forms.h"
#include "engine/resources/pack.h"

#include <SDL2/SDL_locale.h>
#include <SDL2/SDL_stdinc.h>

namespace ambervane {

namespace {

// The bytes an unquoted field's text runs up to: a separator, a line break,
// and a quote (a fault under the strict rules, text under the lenient ones).
struct Csv_Stops {
  bool at[256] = {};
  constexpr Csv_Stops() {
    for (unsigned char c : {'"', ',', '\n', '\r'}) at[c] = true;
  }
};
constexpr Csv_Stops kCsvStops;

// The records of a CSV text, each handed to `record` as it ends as a list
// of its cells' texts (views into `text`, or into the reader's scratch for a
// field whose quotes were doubled), valid until `record` returns. False,
// with the reason in `error`, at the first fault; the records before it
// were handed out.
template <class Record>
bool csvRecords(std::string_view text, std::string* error, size_t maxCells, CsvRules rules, Record&& record) {
  const bool strict = rules == CsvRules::Strict;
  // A byte order mark (spreadsheets write one) is no part of the first
  // field: a quote after it would read as one inside a field.
  text = utf8_skip_bom(text);
  const char* s = text.data();
  const size_t n = text.size();
  size_t i = 0, line = 1, cells = 0;
  std::vector<std::string_view> row;
  // Cells whose text is not a part of `text` as it stands (a doubled quote
  // made one, or a strict field went on after its closing quote): their
  // texts, one after another, and each one's cell and start in it.
  std::string scratch;
  std::vector<std::pair<size_t, size_t>> own;
  auto fail = [&](size_t at, const char* why) {
    *error = "line " + std::to_string(at) + ": " + why;
    return false;
  };
  auto tooMany = [&] {
    *error = "line " + std::to_string(line) + ": more than " + std::to_string(maxCells) + " cells";
    return false;
  };
  auto lineBreaks = [&](size_t from, size_t to) { line += size_t(std::count(s + from, s + to, '\n')); };
  // A carriage return ends a record before a line feed, and alone too
  // under the lenient rules; a lone one is text under the strict rules.
  auto endsRecord = [&](size_t at) {
    return s[at] == '\n' || (s[at] == '\r' && (!strict || (at + 1 < n && s[at + 1] == '\n')));
  };
  // From `at`, past the text of an unquoted field: up to a separator, a
  // record's end or (strict) a quote.
  auto plainEnd = [&](size_t at) {
    for (;;) {
      while (at < n && !kCsvStops.at[static_cast<unsigned char>(s[at])]) ++at;
      if (at < n && ((s[at] == '"' && !strict) || (s[at] == '\r' && !endsRecord(at)))) {
        ++at;
        continue;
      }
      return at;
    }
  };
  auto endRecord = [&] {
    for (const auto& [cell, start] : own) row[cell] = std::string_view(scratch.data() + start, row[cell].size());
    record(std::as_const(row));
    row.clear();
    scratch.clear();
    own.clear();
  };
  while (i < n) {
    if (endsRecord(i)) {
      // A blank line is a record of no cells.
      if (++cells > maxCells) return tooMany();
      record(std::as_const(row));
      i += s[i] == '\r' && i + 1 < n && s[i + 1] == '\n' ? 2 : 1;
      ++line;
      continue;
    }
    for (;;) {
      if (i < n && s[i] == '"') {
        // A quoted field: "" is one quote; it ends at a lone quote.
        const size_t startLine = line;
        size_t from = ++i;
        size_t quote = text.find('"', from);
        if (quote == std::string_view::npos) return fail(startLine, "a quoted field is never closed");
        lineBreaks(from, quote);
        i = quote + 1;
        const bool doubled = i < n && s[i] == '"';
        const bool goesOn = !doubled && strict && i < n && s[i] == '\r' && !endsRecord(i);
        if (!doubled && !goesOn) {
          row.emplace_back(s + from, quote - from);
        } else {
          const size_t start = scratch.size();
          scratch.append(s + from, quote - from);
          while (i < n && s[i] == '"') {
            scratch.push_back('"');
            from = i + 1;
            quote = text.find('"', from);
            if (quote == std::string_view::npos) return fail(startLine, "a quoted field is never closed");
            lineBreaks(from, quote);
            scratch.append(s + from, quote - from);
            i = quote + 1;
          }
          if (strict && i < n && s[i] == '\r' && !endsRecord(i)) {
            // A lone carriage return is text, and so is what follows it up
            // to the field's end.
            const size_t end = plainEnd(i);
            scratch.append(s + i, end - i);
            i = end;
            if (i < n && s[i] == '"') return fail(line, "a quote inside a field that doesn't start with one");
          }
          own.emplace_back(row.size(), start);
          row.emplace_back(scratch.data() + start, scratch.size() - start);
        }
        if (i < n && s[i] != ',' && s[i] != '\n' && s[i] != '\r') return fail(line, "text after a closing quote");
      } else {
        const size_t end = plainEnd(i);
        if (strict && end < n && s[end] == '"') return fail(line, "a quote inside a field that doesn't start with one");
        row.emplace_back(s + i, end - i);
        i = end;
      }
      // Counted once read, so a fault of its text is the one said.
      if (++cells > maxCells) return tooMany();
      if (i >= n) {
        endRecord();
        return true;
      }
      if (s[i] == ',') {
        ++i;
        continue;
      }
      // The record's end: a line feed, a carriage return and line feed, or
      // (lenient) a lone carriage return.
      i += s[i] == '\r' && i + 1 < n && s[i + 1] == '\n' ? 2 : 1;
      ++line;
      endRecord();
      break;
    }
  }
  return true;
}

}  // namespace

bool Csv_Parse(std::string_view text, std::vector<std::vector<std::string>>* rows, std::string* error, size_t maxCells,
               CsvRules rules) {
  rows->clear();
  bool ok = csvRecords(text, error, maxCells, rules,
                       [&](const std::vector<std::string_view>& row) { rows->emplace_back(row.begin(), row.end()); });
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
  auto headerRow = [&](const std::vector<std::string_view>& first) {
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
  auto textRow = [&](const std::vector<std::string_view>& row) {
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
    for (size_t c = 1; c < row.size() && c - 1 < column_locale.size(); ++c) texts[column_locale[c - 1]].assign(row[c]);
  };
  std::string error;
  bool parsed =
      csvRecords(bytes, &error, kMaxCsvCells, CsvRules::Strict, [&](const std::vector<std::string_view>& row) {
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
