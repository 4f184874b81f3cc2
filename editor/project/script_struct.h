// Reading and editing the script struct in a script's text: finding the
// struct that embeds the engine's script record, a free field name, and
// whether the last field still needs its comma. Pure text functions; lines
// are split at '\n' with one trailing '\r' dropped, numbered from 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ambervane_editor {

struct ScriptStruct {
  bool found = false;
  std::string name;                     // before "::" on the header line
  int64_t closeLine = -1;               // the line of the closing brace
  std::string alias = "e";              // the engine package's import name
  std::vector<std::string> fieldNames;  // in order, the embedded script included
};

// The first struct (named `wanted` when that is not empty) whose body holds
// a "using script:" line.
ScriptStruct NodeField_FindStruct(std::string_view text, std::string_view wanted);
// An identifier made from `name` (camel case, "n" before a leading digit,
// "node" when nothing is left), with 2, 3, ... added until no field has it.
std::string NodeField_Name(std::string_view name, const std::vector<std::string>& existing);

struct CommaPlace {
  bool needed = false;
  int64_t line = 0, column = 0;
};
// Whether the last code line above `closeLine` lacks its trailing comma,
// and where the comma goes.
CommaPlace Struct_MissingComma(std::string_view text, int64_t closeLine);

// Splits the text into lines as the functions above do.
std::vector<std::string_view> Script_Lines(std::string_view text);
// Inserts `piece` at a line and column; false (text unchanged) when the
// line is outside the text or the column beyond the line.
bool Script_InsertAt(std::string& text, int64_t line, int64_t column, std::string_view piece);

}  // namespace ambervane_editor
