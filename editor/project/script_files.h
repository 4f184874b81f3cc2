// The game's script files: the file of a script, the New Script name check,
// the three templates, creating a script file and listing the scripts folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/values/msg_types.h"
#include "editor/project/project.h"

namespace ambervane_editor {

// ScriptKind (Node, Global, Data) is declared with the message types.

// The dialog's message for a (trimmed) name, empty when acceptable.
std::string ScriptNameProblem(std::string_view name);
// "scripts/<snake_case>.odin": capitals become "_" and their small letter.
std::string ScriptFileFor(std::string_view name);

std::string ScriptTemplate(std::string_view name);
std::string GlobalScriptTemplate(std::string_view name);
std::string DataTypeTemplate(std::string_view name);

// Writes the new file; returns its relative path, or sets `problem`.
std::string Project_CreateScript(const Project& project, std::string_view name, ScriptKind kind, std::string& problem);
// "scripts/NAME.odin" of every regular .odin file directly in the scripts
// folder, sorted; empty when the folder cannot be read.
std::vector<std::string> Project_ScriptFiles(const Project& project);
// Whether a list of script files holds a script of the user's: the
// generated scripts/assets.odin (the file carrying the editor's marker) is
// no script of its own, so a project whose last script was deleted is one
// without scripts again (Play takes the prebuilt player). A user's own
// assets.odin, without the marker, counts.
bool Scripts_HaveOwn(std::string_view projectFolder, const std::vector<std::string>& files);
// The same for the scripts folder as it is now.
bool Project_HasScripts(const Project& project);

}  // namespace ambervane_editor
