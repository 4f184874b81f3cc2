// What every group of script checks shares: the frame a check reads, its
// outcome, the row that names it, and the ways values are written (shortest
// floats, fixed decimals, rounded integers, true/false, on/off, open/closed).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "engine/records/enum_names.h"
#include "orvel/core/ctx.h"

namespace ambervane_editor {

struct CheckCtx {
  const State& s;
  orvel::Ctx<Msg>* ctx;
  std::string_view expected;
  const SceneDef* scene;
  const NodeDef* node;
};

// A check's outcome: its value, and whether it passed. Plain checks compare
// the value with the expected text; the others decide themselves.
struct Outcome {
  std::string value;
  bool matched;
};

using CheckFn = Outcome (*)(const CheckCtx&);
// A check: its name, its form and what it reads, as the script reference
// lists it, and the function that reads it.
struct CheckRow {
  std::string_view name;
  // The words after expect or wait_until: the name, its arguments and the
  // expected value in capitals ("tile LAYER C R INDEX"), a choice of words
  // between bars ("bottom open|closed"), " | " between several forms.
  std::string_view usage;
  // One line: what it reads, and how it compares where not exactly.
  std::string_view what;
  // Null only in a list whose checks another function answers by name
  // (Script_SceneChecks).
  CheckFn fn;
};

// The checks on the selected node's settings, and those on the project's
// resources, settings and dialogs.
std::span<const CheckRow> Script_NodeChecks();
std::span<const CheckRow> Script_ProjectChecks();
// The checks on what the keyboard ran (script_keyboard.h).
std::span<const CheckRow> Script_KeyboardChecks();
// The checks on the editor's child processes and the project's trust.
std::span<const CheckRow> Script_ProcessChecks();
// "PATH": the saved scene file reads back through the engine's reader equal
// to the editor's scene, and xmllint finds it well formed.
Outcome Check_SavedScene(const CheckCtx& c);
// After a file read back equal: xmllint --noout on it ("reads back equal"
// when it passes; without xmllint the reading back counts, except on CI).
Outcome Check_WellFormed(const std::string& path);

// Every check name the driver knows, built or not, in table order (a name
// in two tables would be listed twice: the second could never answer).
std::vector<std::string_view> Script_CheckNames();
// The same checks by the table that answers them, each under its title.
struct CheckGroup {
  std::string_view title;
  std::span<const CheckRow> rows;
};
std::vector<CheckGroup> Script_CheckGroups();

// ---- value texts ----
std::vector<std::string> Check_Words(std::string_view t);
// The words from `first` on, joined with single spaces.
std::string Check_Join(const std::vector<std::string>& words, size_t first);
// An index word (a whole decimal number); false when it is none.
bool Check_Index(const std::string& word, int64_t* out);
// An index in a failure message: the number read ("07" says 7), or the
// word as typed when it is no number.
std::string Check_IndexText(const std::string& word);
// The shortest text that reads back as the same f32.
std::string Check_Float(float v);
std::string Check_Fixed(float v, int decimals);
// Rounded half away from zero, as an integer text; huge or NaN values clamp.
std::string Check_Rounded(float v);
inline const char* Check_Bool(bool b) { return b ? "true" : "false"; }
inline const char* Check_OnOff(bool b) { return b ? "on" : "off"; }
inline const char* Check_OpenClosed(bool b) { return b ? "open" : "closed"; }
inline std::string Check_OrNone(const std::string& v) { return v.empty() ? "none" : v; }
// The scripts of global objects joined with ",", "none" without any.
std::string Check_GlobalNames(const std::vector<GlobalDef>& globals);
template <class E>
std::string Check_Name(E e) {
  return std::string(ambervane::Enum_Name(e));
}

// ---- deciding ----
// Exact: the value against the whole expected text.
inline Outcome Check_Exact(const CheckCtx& c, std::string v) {
  bool m = v == c.expected;
  return {std::move(v), m};
}
// An immediate failure with its message as the value.
inline Outcome Check_Fail(std::string message) { return {std::move(message), false}; }
// "FIELD VALUE": the first word, and the rest trimmed.
std::pair<std::string, std::string_view> Check_FieldAndValue(std::string_view expected);
// A field check: the value against the expected text after the field word.
inline Outcome Check_FieldValue(std::string_view rest, std::string v) {
  bool m = v == rest;
  return {std::move(v), m};
}

}  // namespace ambervane_editor
