// The UI test driver's forms for the project's scene list: the scene and
// rename messages `send` queues, and the checks on the scene list, the
// pending rename, the browser's rows and the files of a project folder.
#pragma once

#include <string>
#include <span>
#include <string_view>

#include "editor/script_driver/script_check_kit.h"
#include "orvel/core/ctx.h"

namespace ambervane_editor {

struct State;
struct Msg;
struct ScriptLine;

// `send` NAME VALUE for Scene_Action ("Scene_Action Duplicate 2"),
// Rename_Started, Rename_Text_Changed, Rename_Focused, Rename_Committed and
// Rename_Cancelled. False when NAME is none of them (the caller goes on);
// else the line's result, as every command returns it.
bool Script_SendSceneMessage(orvel::Ctx<Msg>* ctx, const ScriptLine& l, std::string_view name, std::string_view value,
                             bool* result);

// The checks scene_index, rename, project_files, the browser's rows,
// selection, focus, search and drag, and the remove dialog. False when NAME
// is none of them; else *value is the value and *matched the outcome.
bool Script_SceneCheck(const State& s, std::string_view name, std::string_view expected, std::string* value,
                       bool* matched);
// The checks Script_SceneCheck answers, by name (their rows have no function).
std::span<const CheckRow> Script_SceneChecks();

}  // namespace ambervane_editor
