// scripts/ols.json, the language server's configuration: written into an
// existing scripts folder, kept current while it is the editor's, and never
// touched again once the user has taken it over.
#pragma once

#include <string>
#include <string_view>

namespace ambervane_editor {

inline constexpr std::string_view OLS_SCHEMA_URL =
    "https://raw.githubusercontent.com/DanielGavin/ols/master/misc/ols.schema.json";

// Where the toolchain is: the engine's source folder and the compiler (empty
// when none was found). The toolchain lookup owns them.
struct OlsPaths {
  std::string engineDir;
  std::string odinCommand;
};

std::string Scripts_OLSConfigText(std::string_view projectFolder, const OlsPaths& paths);
// Writes the file when the rules ask for it; returns a problem text, empty
// when written, unchanged or left to the user.
std::string Scripts_WriteOLSConfig(const std::string& projectFolder, const OlsPaths& paths);
// True when the text is the editor's file: a JSON5 object with a top-level
// `_generated_by` member. A file that does not parse is the user's.
bool OlsConfig_IsGenerated(std::string_view text);
// True when the project brings its own scripts/ols.json (one the editor did
// not write): the language server follows it, so opening such a project says
// so on the console.
bool OlsConfig_ProjectOwn(const std::string& projectFolder);

}  // namespace ambervane_editor
