// UI-script commands and checks of the code tabs' language server: the
// server path setting, killing the server, and what the shown tab's
// language features show (diagnostics, completion, signature help, the
// tooltip, code actions, problems, references, the server's status and its
// processes).
#pragma once
#include <string_view>

#include "editor/script_driver/script_check_kit.h"

namespace ambervane_editor {

// "set_ols_path PATH" and "kill_code_server": true when the name is one of
// them; *ok says whether it worked, *message why not.
bool Script_CodeLanguageCommand(std::string_view name, std::string_view args, bool* ok, std::string* message);

// Asks the shown code tab's editor for completion at its caret, as its
// Trigger Suggestions key would (a pending wait for a completion item does,
// every few seconds).
void Script_AskCompletion(const State& s);

Outcome Check_CodeLspStatus(const CheckCtx& c);
Outcome Check_CodeDiagnostics(const CheckCtx& c);
Outcome Check_CodeCompletion(const CheckCtx& c);
Outcome Check_CodeCompletionSelected(const CheckCtx& c);
// Whether the server's completion list holds an item of that label.
Outcome Check_CodeCompletionHas(const CheckCtx& c);
// The shown tab's server status ("Running"...), and "N running, M started".
Outcome Check_CodeLsp(const CheckCtx& c);
Outcome Check_CodeServers(const CheckCtx& c);
Outcome Check_CodeSignature(const CheckCtx& c);
Outcome Check_CodeTooltip(const CheckCtx& c);
Outcome Check_CodeActions(const CheckCtx& c);
Outcome Check_CodeProblems(const CheckCtx& c);
Outcome Check_CodeReferences(const CheckCtx& c);
Outcome Check_CodeServerProcesses(const CheckCtx& c);
Outcome Check_CodeSelection(const CheckCtx& c);

}  // namespace ambervane_editor
