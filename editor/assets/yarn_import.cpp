// Yarn import: read, convert, name and add the new dialogue.
#include "editor/assets/yarn_import.h"

#include <fmt/format.h>

#include "base/whole_file.h"
#include "editor/project/dialogue_files.h"
#include "engine/dialogue/yarn_convert.h"
#include "engine/formats/file_read.h"

namespace ambervane_editor {

YarnImportResult Yarn_Import(Project& project, const std::string& path) {
  YarnImportResult r;
  std::string text;
  if (!ambervane::File_ReadWhole(path, text, ambervane::kMaxDataFileBytes)) {
    r.problem = fmt::format("Couldn't read {}", path);
    return r;
  }
  ambervane::YarnConversion conv = ambervane::Yarn_Convert(text);
  size_t slash = path.rfind('/');
  std::string fileName = path.empty() ? "." : slash == std::string::npos ? path : path.substr(slash + 1);
  if (conv.data.nodes.empty()) {
    r.problem = fmt::format("{} has no Yarn nodes (title: ... --- ... ===)", fileName);
    return r;
  }
  size_t dot = fileName.rfind('.');
  std::string wanted = dot == std::string::npos ? fileName : fileName.substr(0, dot);
  DialogueAdded added = dialogueAdd(project, dialoguePathFor(project, wanted), std::move(conv.data));
  if (!added.problem.empty()) {
    r.problem = added.problem;
    return r;
  }
  r.assetIndex = int64_t(project.assets.size()) - 1;
  r.warnings = std::move(conv.warnings);
  return r;
}

}  // namespace ambervane_editor
