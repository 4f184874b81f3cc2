// Yarn import: read, convert, name and add the new dialogue.
#include "editor/assets/yarn_import.h"

#include <fmt/format.h>

#include "base/whole_file.h"
#include "editor/project/dialogue_files.h"
#include "engine/dialogue/yarn_convert.h"
#include "engine/formats/file_read.h"

namespace ambervane_editor {

namespace {

// Imports a Yarn script in two steps: Yarn_ReadAndConvert needs only the path, and
// Yarn_AddConverted then changes the project. A non-empty `problem` carries a failure from the
// first step to the second, which passes it on without adding anything.
std::string fileNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return path.empty() ? "." : slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

YarnConverted Yarn_ReadAndConvert(const std::string& path) {
  YarnConverted r;
  std::string text;
  // The byte budget goes to the reader, so the limit applies before any conversion starts.
  if (!ambervane::File_ReadWhole(path, text, ambervane::kYarnScriptBudget.bytes)) {
    r.problem = fmt::format("Couldn't read {}", path);
    return r;
  }
  ambervane::YarnConversion conv = ambervane::Yarn_Convert(text);
  // Kept when the script is refused too: they say where it went wrong.
  r.warnings = std::move(conv.warnings);
  // A conversion without nodes counts as a failure, so an empty dialogue is never added.
  if (conv.data.nodes.empty()) {
    r.problem = fmt::format("{} has no Yarn nodes (title: ... --- ... ===)", fileNameOf(path));
    return r;
  }
  r.data = std::move(conv.data);
  return r;
}

YarnImportResult Yarn_AddConverted(Project& project, const std::string& path, YarnConverted converted) {
  YarnImportResult r;
  if (!converted.problem.empty()) {
    r.problem = std::move(converted.problem);
    r.warnings = std::move(converted.warnings);
    return r;
  }
  std::string fileName = fileNameOf(path);
  size_t dot = fileName.rfind('.');
  // Only the last extension goes: "intro.v2.yarn" asks for the name "intro.v2".
  std::string wanted = dot == std::string::npos ? fileName : fileName.substr(0, dot);
  DialogueAdded added = dialogueAdd(project, dialoguePathFor(project, wanted), std::move(converted.data));
  if (!added.problem.empty()) {
    r.problem = added.problem;
    return r;
  }
  // Relies on dialogueAdd having put the new record at the end of the asset list.
  r.assetIndex = int64_t(project.assets.size()) - 1;
  r.warnings = std::move(converted.warnings);
  return r;
}

YarnImportResult Yarn_Import(Project& project, const std::string& path) {
  return Yarn_AddConverted(project, path, Yarn_ReadAndConvert(path));
}

}  // namespace ambervane_editor
