// UI-script commands and checks of the code tabs' language server: the
// server path setting, killing the server, and what the shown tab's
// language features show (diagnostics, completion, signature help, the
// tooltip, code actions, problems, references, the server's status and its
// processes).
#pragma once
#include <string_view>

#include "editor/script_driver/script_check_kit.h"
#include "orvel/core/ctx.h"

namespace ambervane_editor {

// "set_ols_path PATH" and "kill_code_server": true when the name is one of
// them; *ok says whether it worked, *message why not.
bool Script_CodeLanguageCommand(std::string_view name, std::string_view args, bool* ok, std::string* message);

// Asks the shown code tab's editor for completion at its caret, as its
// Trigger Suggestions key would (a pending wait for a completion item does,
// every few seconds).
void Script_AskCompletion(const State& s);

struct Msg;
struct ScriptLine;
struct State;

// Pointer gestures on the shown code tab's text and language popups:
// "click_code_text LINE COL [ctrl]" (1-based, as the status line shows),
// "rest_code_mouse LINE COL" (the pointer moves there and stays),
// "click_code_row WHAT ROW" (completion, problems, references, peek,
// code_actions; ROW 1 the first row shown) and "wheel_code_popup WHAT
// STEPS" (those and docs, hover, signature; negative steps go down).
bool Script_CodeLanguageGesture(const State& s, orvel::Ctx<Msg>* ctx, const ScriptLine& l, bool* ok,
                                std::string* message);

// "closed", or the peeked file, its 1-based line and the lines it holds.
Outcome Check_CodePeek(const CheckCtx& c);
// "closed", or the hover popup's text.
Outcome Check_CodeHover(const CheckCtx& c);
// The scroll offsets: "completion=N docs=N hover=N signature=N problems=N
// references=N peek=N"; matches when it contains the expected text.
Outcome Check_CodeScroll(const CheckCtx& c);
// The selected completion row as painted: "tag|label suffix|detail".
Outcome Check_CodeCompletionRow(const CheckCtx& c);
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
