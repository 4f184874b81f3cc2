// The dialogue runner: walks a dialogue for its host (the dialogue box),
// running assignments, jumps and skipped steps itself and stopping at the
// next line, set of options or command. Variables and visit counts live in
// DialogueVariables, shared by every runner of a game.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/dialogue/dialogue_data.h"
#include "engine/dialogue/dialogue_expr.h"

namespace ambervane {

enum class DialogueState : int64_t { Idle, Line, Options, Command, Finished };

struct DialogueVariables {
  std::unordered_map<std::string, DialogueValue> values;  // by name, "$" included
  std::unordered_map<std::string, int64_t> visits;        // by node name
};

struct DialogueShownOption {
  std::string text;   // after substitution
  int64_t index = 0;  // position in the Options step
};

// Steps one run may take without presenting anything before it ends: two
// nodes that jump to each other must not hang the game.
inline constexpr int kDialogueMaxPasses = 10000;

struct DialogueRunner {
  const DialogueData* data = nullptr;  // not owned
  DialogueState state = DialogueState::Idle;
  int64_t node = 0;
  int64_t step = 0;
  std::string speaker;
  std::string text;
  std::vector<DialogueShownOption> options;
  std::string command;
  DialogueVariables* shared = nullptr;  // the game's variables, when set
  DialogueVariables own;
  int64_t optionsStep = 0;
};

inline DialogueVariables& DialogueRunner_Variables(DialogueRunner& r) { return r.shared ? *r.shared : r.own; }
inline const DialogueVariables& DialogueRunner_Variables(const DialogueRunner& r) {
  return r.shared ? *r.shared : r.own;
}

bool Dialogue_Start(DialogueRunner* r, const DialogueData* data, std::string_view startName);
bool Dialogue_Continue(DialogueRunner* r);
void Dialogue_Choose(DialogueRunner* r, int64_t shownIndex);
void dialogueEnter(DialogueRunner* r, int64_t node);
bool dialogueRun(DialogueRunner* r);
std::string Dialogue_Interpolate(DialogueRunner* r, std::string_view text);

void DialogueVariables_Set(DialogueVariables* vars, std::string_view name, DialogueValue value);
void DialogueVariables_Destroy(DialogueVariables* vars);
void DialogueRunner_Destroy(DialogueRunner* r);

}  // namespace ambervane
