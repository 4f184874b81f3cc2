// The UI test driver's forms for the project's scene list: the scene and
// rename messages, and the checks that read the scene list, the pending
// rename and a folder of the project on disk.
#include "editor/script_driver/script_scenes.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "editor/store/msg.h"
#include "editor/store/state.h"
#include "editor/project/project_paths.h"
#include "editor/script_driver/script_commands.h"
#include "editor/script_driver/script_driver.h"
#include "editor/script_driver/script_input.h"
#include "engine/formats/text_forms.h"
#include "engine/records/enum_names.h"

namespace ambervane_editor {

namespace {

std::pair<std::string_view, std::string_view> splitFirst(std::string_view t) {
  size_t sp = t.find(' ');
  if (sp == std::string_view::npos) return {t, {}};
  return {t.substr(0, sp), ambervane::Text_Trim(t.substr(sp + 1))};
}

bool queue(orvel::Ctx<Msg>* ctx, const ScriptLine& l, Msg m) {
  if (ctx) orvel::send(ctx, std::move(m));
  driver.waitFrames = 3;
  report(true, l.line);
  return false;
}

// The names of the entries directly in a folder, sorted, sub-folders with a
// trailing "/", joined with ","; "none" for an empty folder. Hidden files
// count: a temporary file left behind by a save is a fault to see.
bool folderListing(const std::string& folder, std::string* out) {
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  if (ec) return false;
  std::vector<std::string> names;
  for (; it != end; it.increment(ec)) {
    if (ec) return false;
    std::string name = it->path().filename().string();
    if (it->is_directory(ec)) name += "/";
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  out->clear();
  for (const std::string& n : names) *out += (out->empty() ? "" : ",") + n;
  if (out->empty()) *out = "none";
  return true;
}

const char* renameKind(RenameKind kind) {
  return kind == RenameKind::Scene ? "scene" : kind == RenameKind::Component ? "component" : "node";
}

}  // namespace

bool Script_SendSceneMessage(orvel::Ctx<Msg>* ctx, const ScriptLine& l, std::string_view name, std::string_view value,
                             bool* result) {
  const std::string bad = l.line + ": unknown message or value";
  auto failed = [&] {
    fail(bad);
    *result = true;
    return true;
  };
  if (name == "Scene_Action") {
    // An operation by its exact name and a scene index (-1 for none).
    auto [opText, indexText] = splitFirst(value);
    SceneOp op{};
    int64_t index = 0;
    if (!ambervane::Enum_FromName(opText, op) || !Script_ParseInt(indexText, &index)) return failed();
    *result = queue(ctx, l, Msg_Make(Scene_Action{op, index}));
    return true;
  }
  if (name == "Rename_Started") {
    int64_t node = 0;
    if (!Script_ParseInt(value, &node)) return failed();
    *result = queue(ctx, l, Msg_Make(Rename_Started{node}));
    return true;
  }
  if (name == "Rename_Text_Changed") {
    *result = queue(ctx, l, Msg_Make(Rename_Text_Changed{std::string(value)}));
    return true;
  }
  if (name == "Rename_Focused") {
    *result = queue(ctx, l, Msg_Make(Rename_Focused{}));
    return true;
  }
  if (name == "Rename_Committed") {
    // byKey: true (Enter, also when no value is given) or false (the field
    // lost the focus).
    if (!value.empty() && value != "true" && value != "false") return failed();
    *result = queue(ctx, l, Msg_Make(Rename_Committed{value != "false"}));
    return true;
  }
  if (name == "Rename_Cancelled") {
    *result = queue(ctx, l, Msg_Make(Rename_Cancelled{}));
    return true;
  }
  return false;
}

namespace {
constexpr CheckRow kSceneChecks[] = {
    {"scene_index", "scene_index N", "The current scene's index.", nullptr},
    {"rename", "rename none|scene|component|node INDEX TEXT",
     "The inline rename: what it renames, its index and the field's text.", nullptr},
    {"project_files", "project_files FOLDER NAME,NAME/,...|none",
     "The entries of a project folder in name order, a folder's with a slash.", nullptr},
};
}  // namespace

std::span<const CheckRow> Script_SceneChecks() { return kSceneChecks; }

bool Script_SceneCheck(const State& s, std::string_view name, std::string_view expected, std::string* value,
                       bool* matched) {
  if (name == "scene_index") {
    *value = std::to_string(s.currentScene);
    *matched = *value == expected;
    return true;
  }
  if (name == "rename") {
    // "none", or the kind, the index and the field's text.
    const RenameState& r = s.rename;
    *value = r.active ? std::string(renameKind(r.kind)) + " " + std::to_string(r.index) + " " + r.text : "none";
    *matched = ambervane::Text_Trim(*value) == expected;
    return true;
  }
  if (name == "project_files") {
    // A project-relative folder, then its entries as folderListing writes them.
    auto [folder, want] = splitFirst(expected);
    std::string path = s.project.folder.empty() ? std::string() : JoinPath_Inside(s.project.folder, folder);
    if (path.empty() || !folderListing(path, value)) {
      *value = "can't read " + std::string(folder);
      *matched = false;
      return true;
    }
    *matched = *value == want;
    return true;
  }
  return false;
}

}  // namespace ambervane_editor
