// The Yarn script converter: a `.yarn` text becomes a DialogueData. It reads
// a subset of Yarn (titled nodes with positions, lines with speakers,
// options nested by indentation, if blocks, jumps, stops, assignments and
// declarations, other commands as dialogue commands) and drops what the
// dialogue model cannot express, with a warning each.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/reader_budget.h"
#include "engine/dialogue/dialogue_data.h"

namespace ambervane {

enum class YarnItemKind : uint8_t { Line, Option, Command, If, Jump, Set, Declare, Stop };

struct YarnBranch;
struct YarnItem {
  YarnItemKind kind = YarnItemKind::Line;
  std::string speaker;  // lines and options: unescaped
  std::string text;
  std::string_view condition;
  std::vector<YarnItem> children;  // an option's nested block
  std::vector<YarnBranch> branches;
  std::string_view target;
  std::string_view variable;
  std::string_view expression;
  std::string compound;  // the expression of "$x += 1", built here
  // An option that starts a group of its own although an option stands
  // just before it: a blank line, a comment or a drop in indentation came
  // between them.
  bool newGroup = false;
};
struct YarnBranch {
  std::string_view condition;  // empty for the else branch
  std::vector<YarnItem> items;
};

struct YarnConversion {
  DialogueData data;  // no nodes when the script has no complete titled node
  std::vector<std::string> warnings;
};

// Bounds on what one script may make are kYarnScriptBudget's (the converter
// reads files from anywhere, and nesting recurses): its nodes, how deep
// blocks nest, the warnings kept, and the text one conversion may write into
// its steps (work), each step counted with kYarnStepBytes more for its place
// in the file. The conditions of an if
// block's later branches repeat those of all earlier ones, so a long chain
// of elseif grows with the square of its length; past this the rest of the
// script is dropped with a warning, and what was converted stays a
// dialogue file the editor reads back. A node's body is held to the same
// bound (its lines counted like steps) before it is parsed, so what the
// parse makes is bounded too.
inline constexpr size_t kYarnMaxTextBytes = size_t(kYarnScriptBudget.work);
inline constexpr size_t kYarnStepBytes = 32;
// Warnings one conversion keeps (one more line says the rest were left
// out), and the text of each, at most: a warning quotes its line.
inline constexpr size_t kYarnMaxWarnings = size_t(kYarnScriptBudget.items);
inline constexpr size_t kYarnMaxWarningBytes = 300;

YarnConversion Yarn_Convert(std::string_view text);

// A block's items; nested blocks are parsed from views of the same lines.
std::vector<YarnItem> yarnParseBlock(std::span<const std::string_view> lines, std::vector<std::string>& warnings,
                                     int depth = 0);
// A line's or option's text without its trailing condition and tags.
struct YarnTail {
  std::string_view text;
  std::string_view condition;
};
YarnTail yarnTail(std::string_view text);
std::string yarnAnd(std::string_view a, std::string_view b);
// A line's text without a trailing "//" comment (one outside braces and not
// escaped with a backslash).
std::string_view yarnStripComment(std::string_view text);
// Backslash escapes resolved: "\#" is "#", "\\" a backslash. A dialogue
// text has no escaped brace, so "\{" becomes {"{"}, the expression that
// gives an opening brace, and "\}" a plain closing brace, which shows as
// written when no opening brace is before it.
std::string yarnUnescape(std::string_view text);

}  // namespace ambervane
