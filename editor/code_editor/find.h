// Find and replace over a buffer (plain text with simple case folding, or
// PCRE2 regular expressions in UTF mode), the find bar's keys and text, and
// the occurrence commands that turn matches into cursors. Also the command
// palette.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "code_editor/editor.h"

namespace code_editor {

// The find bar holds at most this many matches (Replace All still replaces
// every match in the text).
inline constexpr size_t kMaxFindMatches = 10000;

struct Find_Result {
  std::vector<Find_Range> ranges;
  bool more = false;  // the text holds more matches than the kMaxFindMatches listed
  bool bad_regex = false;
};

// The byte ranges in its line of capture groups 0 to 9 of one regular
// expression match, {start, end} per group; -1 for a group that took no part.
using Match_Groups = std::array<int64_t, 20>;

Find_Result find_matches(const std::vector<std::string>& lines, std::string_view needle, bool match_case, bool word,
                         bool regex);
bool word_boundary_ok(std::string_view line, int64_t start, int64_t end);
void editor_find_refresh(Editor& e);
void editor_open_find(Editor& e, bool replace);
void editor_find_jump_from_origin(Editor& e);
void editor_find_select_current(Editor& e);
void editor_find_step(Editor& e, int direction);
bool editor_find_handle_key(Editor& e, Key key, uint8_t mods);
void editor_find_text_input(Editor& e, std::string_view text);
// The replacement with `$0` to `$9` taken from a match's groups in its line
// (nothing for a group that took no part); any other `$` stays as it is.
std::string expand_replacement(std::string_view replacement, std::string_view line, const Match_Groups& groups);
// What replaces the match `m` of the find bar's query: the replacement, with
// its groups expanded from that match as it was found in its line when the
// query is a regular expression. False when the query no longer finds `m`.
bool editor_replacement_for(const Editor& e, Find_Range m, std::string* out);
void editor_replace_current(Editor& e);
void editor_replace_all(Editor& e);
void editor_select_next_occurrence(Editor& e);
void editor_select_all_occurrences(Editor& e);
// "3 of 12", "No results", "bad regex"; "1 of 10000+" when there are more
// matches than the bar holds.
std::string editor_find_status(Editor& e);

// Command palette.
void editor_open_palette(Editor& e);
bool fuzzy_score(std::string_view label, std::string_view query, Palette_Match* out);
std::vector<Palette_Entry> editor_palette_entries(const Editor& e);
std::vector<Palette_Match> editor_palette_matches(const Editor& e, const std::vector<Palette_Entry>& entries);
void editor_palette_run(Editor& e, int64_t row);
// Keys while the palette is open; true when consumed.
bool editor_palette_handle_key(Editor& e, Key key, uint8_t mods);
void editor_palette_text_input(Editor& e, std::string_view text);

}  // namespace code_editor
