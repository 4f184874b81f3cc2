// The language server's configuration file.
#include "editor/project/ols_config.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "editor/project/project_paths.h"
#include "editor/project/data_resources.h"
#include "engine/formats/data_resource.h"
#include "engine/formats/file_read.h"
#include "engine/json5/json5.h"

namespace ambervane_editor {

namespace {

// Composes the text of scripts/ols.json and decides whether the editor may write it. A marker
// member in the JSON settles ownership: the text builder puts it in, and both the writer and the
// project check look for it through the same parser. The writer returns an empty string when it
// leaves things alone as well as when it succeeds, so a non-empty result always means a failed
// write.
std::string absolute(std::string_view path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(std::string(path)), ec);
  return ec ? std::string(path) : p.lexically_normal().string();
}

}  // namespace

bool OlsConfig_IsGenerated(std::string_view text) {
  ambervane::Json5Doc doc;
  if (!ambervane::Json5_Parse(text, doc) || doc.nodes.empty() || doc.nodes[0].kind != ambervane::Json5Kind::Object)
    return false;
  // Only the direct members of the root object are walked, so a marker nested deeper doesn't
  // count. Its value is ignored: the key alone decides.
  for (uint32_t c = doc.firstChild(0); c < doc.nodes[0].end; c = doc.next(c))
    if (doc.key(doc.nodes[c]) == "_generated_by") return true;
  return false;
}

bool OlsConfig_ProjectOwn(const std::string& projectFolder) {
  const std::string file = ambervane::JoinPath(ambervane::JoinPath(projectFolder, "scripts"), "ols.json");
  struct stat st {};
  // lstat looks at the entry itself, so a link whose target is gone still counts as present and
  // reaches the next check.
  if (::lstat(file.c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) return true;  // a link or anything else there is not ours either
  std::string have;
  if (!ambervane::File_ReadWhole(file, have, ambervane::kMaxDataFileBytes)) return true;
  return !OlsConfig_IsGenerated(have);
}

std::string Scripts_OLSConfigText(std::string_view projectFolder, const OlsPaths& paths) {
  using ambervane::Json_QuoteString;
  std::string s = "{\n";
  s += fmt::format("\t\"$schema\": {},\n", Json_QuoteString(OLS_SCHEMA_URL));
  // This key is what OlsConfig_IsGenerated searches for. Renaming it in one place only would make
  // the editor take its own files for the user's and stop updating them.
  s += "\t\"_generated_by\": \"Ambervane Editor: rewritten when the engine or project moves. Delete this line to keep "
       "your own edits\",\n";
  s += "\t\"collections\": [\n";
  s += fmt::format("\t\t{{ \"name\": \"engine\", \"path\": {} }},\n", Json_QuoteString(paths.engineDir));
  s += fmt::format("\t\t{{ \"name\": \"project\", \"path\": {} }}\n", Json_QuoteString(absolute(projectFolder)));
  s += "\t],\n";
  s += "\t\"enable_snippets\": true,\n";
  s += "\t\"enable_hover\": true,\n";
  s += "\t\"enable_document_symbols\": true,\n";
  s += "\t\"enable_semantic_tokens\": true,\n";
  // The compiler line is optional and comes last, so the comma after the inlay hints member
  // depends on it.
  if (paths.odinCommand.empty()) {
    s += "\t\"enable_inlay_hints_params\": true\n";
  } else {
    s += "\t\"enable_inlay_hints_params\": true,\n";
    s += fmt::format("\t\"odin_command\": {}\n", Json_QuoteString(absolute(paths.odinCommand)));
  }
  s += "}\n";
  return s;
}

std::string Scripts_WriteOLSConfig(const std::string& projectFolder, const OlsPaths& paths) {
  const std::string dir = ambervane::JoinPath(projectFolder, "scripts");
  struct stat st {};
  // A project without a scripts folder is left as it is: the folder isn't created and no problem
  // is reported.
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  // Never through a link that leads outside the project (the scripts
  // folder's or the file's own): opening the project said so once.
  const std::string file = JoinPath_Inside(projectFolder, "scripts/ols.json");
  if (file.empty()) return {};
  std::string have;
  // False here means the file couldn't be read, which covers both a missing file and one that is
  // there but unreadable. The lstat that follows tells the two apart.
  bool exists = static_cast<bool>(ambervane::File_ReadWhole(file, have, ambervane::kMaxDataFileBytes));
  if (!exists && ::lstat(file.c_str(), &st) == 0) return {};  // there but unreadable: not ours to replace
  if (exists && !OlsConfig_IsGenerated(have)) return {};
  std::string text = Scripts_OLSConfigText(projectFolder, paths);
  if (exists && have == text) return {};
  if (int err = File_WriteIfChanged(file, text)) return fmt::format("couldn't write {}: {}", file, std::strerror(err));
  return {};
}

}  // namespace ambervane_editor
