// Dialogues: named nodes of steps (lines, options, jumps, assignments,
// commands, stops), their `.dialogue.xml` file, copies and comparison.
// Conditions and assignments are kept as expression text; this file never
// looks into them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/records/basic_types.h"
#include "engine/records/enums.h"

namespace ambervane {

enum class DialogueStepKind : int64_t { Line, Options, Jump, Set, Command, Stop };
inline constexpr int kDialogueStepKindCount = 6;
std::string_view DialogueStepKind_Name(DialogueStepKind k);

struct DialogueOption {
  std::string text;
  std::string target;
  std::string condition;  // empty: always offered
  bool operator==(const DialogueOption&) const = default;
};

// Every step carries every field; only those of its kind mean anything.
struct DialogueStep {
  DialogueStepKind kind = DialogueStepKind::Line;
  std::string condition;
  std::string speaker;
  std::string text;
  std::vector<DialogueOption> options;
  std::string target;
  std::string variable;
  std::string expression;
  std::string command;
};

struct DialogueNode {
  std::string name;
  Vec2 position{0, 0};  // in the editor's graph; the engine ignores it
  std::vector<DialogueStep> steps;
};

struct DialogueData {
  std::string start;  // empty: the first node
  std::vector<DialogueNode> nodes;
};

// Reads a `.dialogue.xml` text. On an error `out` is left empty.
ProjectError ParseDialogue(std::string_view text, DialogueData* out);
// The whole file text.
std::string FormatDialogue(const DialogueData& data);
// The attribute escaping of the file: markup characters as entities; tabs,
// line breaks, and spaces an attribute-normalising reader would drop or
// merge (leading, trailing, doubled) as character references, so they come
// back from any XML reader.
std::string dialogueEscape(std::string_view text);

// A step's options are copied only when it is an Options step.
DialogueStep DialogueStep_Clone(const DialogueStep& step);
DialogueData DialogueData_Clone(const DialogueData& data);
void DialogueStep_Destroy(DialogueStep* step);
void DialogueData_Destroy(DialogueData* data);
bool DialogueStep_Equal(const DialogueStep& a, const DialogueStep& b);
bool DialogueData_Equal(const DialogueData& a, const DialogueData& b);
inline bool operator==(const DialogueData& a, const DialogueData& b) { return DialogueData_Equal(a, b); }

// Index of the first node of that name, -1 when none (or no data).
int64_t Dialogue_FindNode(const DialogueData* data, std::string_view name);

}  // namespace ambervane
