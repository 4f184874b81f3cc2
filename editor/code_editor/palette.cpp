// The command palette: its entries, fuzzy matching and ranking, keys and
// running the chosen entry.
#include <algorithm>

#include "code_editor/config_files.h"
#include "code_editor/find.h"
#include "code_editor/tool_windows.h"

namespace code_editor {

namespace {

// Folds ASCII capitals only. Bytes of multi-byte UTF-8 characters pass through unchanged, so those
// characters match byte for byte, case included.
uint8_t low(uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c - 'A' + 'a') : c; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

// Matches Q as a subsequence of L, greedily: each query byte takes the first equal label byte
// after the previous match, with no backtracking for a better score. `out` is reset first, but a
// false return can leave positions of a partial match in it.
bool fuzzy_score(std::string_view L, std::string_view Q, Palette_Match* out) {
  *out = Palette_Match{};
  size_t n = L.size(), m = Q.size();
  if (m == 0) return true;
  if (n == 0) return false;
  size_t q = 0;
  int64_t score = 0;
  int64_t lastMatched = -1;
  // The first label byte has no byte before it to inspect, so it is handled apart and scores as a
  // word start.
  if (low(uint8_t(L[0])) == low(uint8_t(Q[0]))) {
    score = 9;
    out->positions[out->count++] = 0;
    lastMatched = 0;
    q = 1;
  }
  for (size_t i = 1; i < n && q < m; ++i) {
    if (low(uint8_t(L[i])) != low(uint8_t(Q[q]))) continue;
    char prev = L[i - 1];
    // A hit after a space, underscore or colon earns 9, another hit 1, and a hit directly after
    // the previous one 5 more. On "Find / Replace", "fr" scores 9 + 9 and "fi" 9 + 1 + 5, each
    // less 1 for the 14-byte label: 17 and 14.
    score += (prev == ' ' || prev == '_' || prev == ':') ? 9 : 1;
    if (lastMatched == int64_t(i) - 1) score += 5;
    // Only the first eight positions are kept, capped at 255 to fit a byte. Later query bytes
    // still have to match and still score.
    if (out->count < 8) out->positions[out->count++] = uint8_t(std::min<size_t>(i, 255));
    lastMatched = int64_t(i);
    ++q;
  }
  if (q < m) return false;
  out->score = score - int64_t(n / 8);
  return true;
}

// Builds the list afresh on each call. Palette_Match::entry is an index into this vector, so
// matches have meaning only beside the list they were computed from.
std::vector<Palette_Entry> editor_palette_entries(const Editor& e) {
  std::vector<Palette_Entry> out;
  for (int a = 0; a < int(Action::Count); ++a) {
    std::string_view label = action_label(Action(a));
    if (label.empty()) continue;
    std::vector<Chord> chords = keymap_chords_for(e.keymap, Action(a));
    out.push_back({Palette_Entry_Kind::Run_Action,
                   std::string(label),
                   chords.empty() ? "" : chord_text(chords[0]),
                   Action(a),
                   {}});
  }
  auto window = [&](std::string label, Editor_Window w, Action a) {
    Palette_Entry en;
    en.kind = Palette_Entry_Kind::Open_Window;
    en.label = std::move(label);
    en.detail = "window";
    en.window = w;
    en.action = a;
    out.push_back(std::move(en));
  };
  window("Editor", Editor_Window::Text, Action::None);
  window("Keymap Editor", Editor_Window::Keymap, Action::None);
  window("Theme Editor", Editor_Window::Theme, Action::None);
  window("Utilities (Language Server, Settings)", Editor_Window::Utilities, Action::None);
  // Shares the Text window with "Editor", but its action runs once the window is open.
  window("Find / Replace", Editor_Window::Text, Action::Find);
  for (int u = 0; u < kUtilityCount; ++u) {
    Palette_Entry en;
    en.kind = Palette_Entry_Kind::Run_Utility;
    en.label = utility_title(e, Utility(u));
    en.detail = "utility";
    en.utility = Utility(u);
    out.push_back(std::move(en));
  }
  for (Theme_Preset p : {Theme_Preset::Ayu_Dark, Theme_Preset::Ayu_Light, Theme_Preset::Dark_Plus})
    out.push_back({Palette_Entry_Kind::Apply_Theme, "Color Theme: " + std::string(preset_name(p)),
                   p == e.theme_base ? "current" : "theme", Action::None, p});
  return out;
}

std::vector<Palette_Match> editor_palette_matches(const Editor& e, const std::vector<Palette_Entry>& entries) {
  std::string_view q = trim(e.palette.palette_query);
  std::vector<Palette_Match> out;
  for (size_t i = 0; i < entries.size(); ++i) {
    Palette_Match m;
    if (!fuzzy_score(entries[i].label, q, &m)) continue;
    m.entry = int64_t(i);
    // With nothing typed, fuzzy_score accepts each entry with score 0, and this ranking replaces
    // it: recent actions from 1000 downwards, newest first, then windows at 500, then the rest at
    // 0, which the sort orders by label.
    if (q.empty()) {
      m.score = entries[i].kind == Palette_Entry_Kind::Open_Window ? 500 : 0;
      const auto& recent = e.palette.palette_recent;
      if (entries[i].kind == Palette_Entry_Kind::Run_Action)
        for (size_t k = 0; k < recent.size(); ++k)
          if (recent[k] == entries[i].action) m.score = 1000 - int64_t(k);
    }
    out.push_back(m);
  }
  std::sort(out.begin(), out.end(), [&](const Palette_Match& a, const Palette_Match& b) {
    if (a.score != b.score) return a.score > b.score;
    return entries[size_t(a.entry)].label < entries[size_t(b.entry)].label;
  });
  return out;
}

void editor_open_palette(Editor& e) {
  e.palette.palette_open = true;
  e.menu_open = false;
  e.palette.palette_query.clear();
  e.palette.palette_selected = 0;
  e.palette.palette_scroll = 0;
}

// `row` counts in the ranked matches, not in the entries. The list is rebuilt from the current
// query, so the query must still be the one the row was chosen under.
void editor_palette_run(Editor& e, int64_t row) {
  std::vector<Palette_Entry> entries = editor_palette_entries(e);
  std::vector<Palette_Match> m = editor_palette_matches(e, entries);
  // Closing comes before the range check and the run: Enter on an empty list still closes the
  // palette, and an action that opens it again is not undone.
  e.palette.palette_open = false;
  if (row < 0 || row >= int64_t(m.size())) return;
  const Palette_Entry& en = entries[size_t(m[size_t(row)].entry)];
  if (en.kind == Palette_Entry_Kind::Apply_Theme) return editor_apply_preset(e, en.preset);
  if (en.kind == Palette_Entry_Kind::Run_Utility) return editor_run_utility(e, en.utility);
  if (en.kind == Palette_Entry_Kind::Open_Window) {
    editor_open_window(e, en.window);
    if (en.action != Action::None) editor_run_action(e, en.action);
    return;
  }
  auto& recent = e.palette.palette_recent;
  // Moves the action to the front without duplicates: running C with A, B, C remembered gives C,
  // A, B. The other kinds have returned by now, so just actions are remembered, at most eight.
  recent.erase(std::remove(recent.begin(), recent.end(), en.action), recent.end());
  recent.insert(recent.begin(), en.action);
  if (recent.size() > 8) recent.resize(8);
  editor_run_action(e, en.action);
}

// Returns true when the palette has consumed the key. The matches are counted first because Up and
// Down wrap around that number.
bool editor_palette_handle_key(Editor& e, Key key, uint8_t mods) {
  Palette_State& p = e.palette;
  int64_t n = int64_t(editor_palette_matches(e, editor_palette_entries(e)).size());
  switch (key) {
    case Key::Escape: p.palette_open = false; return true;
    case Key::Enter: editor_palette_run(e, p.palette_selected); return true;
    // Adding n before the modulo keeps the result from going negative: with 5 rows, Up from row 0
    // gives 4. An empty list selects 0 and avoids a division by zero.
    case Key::Up: p.palette_selected = n ? (p.palette_selected + n - 1) % n : 0; return true;
    case Key::Down: p.palette_selected = n ? (p.palette_selected + 1) % n : 0; return true;
    case Key::Backspace:
      if (!p.palette_query.empty())
        p.palette_query.resize(
            size_t(int64_t(p.palette_query.size()) - utf8_step_back(p.palette_query, int64_t(p.palette_query.size()))));
      p.palette_selected = 0;
      p.palette_scroll = 0;
      return true;
    // Other keys are swallowed unless Ctrl, Alt or Cmd is held, so plain typing does not reach the
    // caller's own key handling while shortcuts do.
    default: return (mods & (Mod_Ctrl | Mod_Alt | Mod_Cmd)) == 0;
  }
}

void editor_palette_text_input(Editor& e, std::string_view text) {
  // Spaces are stored as typed. Matching trims the ends itself, so a trailing space changes the
  // query but not the results.
  e.palette.palette_query += text;
  e.palette.palette_selected = 0;
  e.palette.palette_scroll = 0;
}

}  // namespace code_editor
