// The project's dialogue files: load, save, lookup, new paths, adding, and
// the preview's view of them.
#include "editor/project/dialogue_files.h"

#include <fmt/format.h>

#include <cstring>
#include <optional>

#include "base/whole_file.h"
#include "editor/project/data_resources.h"
#include "editor/project/free_path.h"
#include "editor/project/project_load.h"
#include "editor/project/project_paths.h"
#include "editor/project/write_target.h"
#include "engine/core/game.h"
#include "engine/formats/file_read.h"
#include "engine/records/enum_names.h"

namespace ambervane_editor {

// Moves dialogues between their files, the project's records and a preview game. A load that fails
// leaves its reason in `notLoaded`; saving and the hand-over to the game both look at that mark,
// so an empty record neither replaces its file nor reaches the game as a dialogue. Loading, saving
// and adding resolve the path with JoinPath_Inside first, where an empty result means that it
// leads out of the project folder.
std::string Project_LoadDialogue(const std::string& folder, const std::string& path, DialogueDef& out) {
  out = DialogueDef{};
  out.path = path;
  std::string file = JoinPath_Inside(folder, path);
  if (file.empty()) {
    out.notLoaded = "it is outside the project folder";
    return fmt::format("{} is outside the project folder: the dialogue was not loaded", path);
  }
  std::string text;
  if (!ambervane::File_ReadWhole(file, text, ambervane::kMaxDataFileBytes)) {
    out.notLoaded = "it could not be read";
    return fmt::format("Couldn't read {}", path);
  }
  if (auto e = ambervane::ParseDialogue(text, &out.data); e != ambervane::ProjectError::None) {
    out.notLoaded = fmt::format("it isn't a dialogue ({})", ambervane::Enum_Name(e));
    return fmt::format("{} isn't a dialogue ({})", path, ambervane::Enum_Name(e));
  }
  return {};
}

std::string Project_SaveDialogues(const Project& p, std::vector<std::string>* notes, SaveWrites* writes,
                                  const WriteCheck* check) {
  SaveWrites plain;
  SaveWrites& w = writes ? *writes : plain;
  std::optional<WriteCheck> own;
  // The fallback check is built once for the whole pass and lives in `own`, declared outside the
  // loop, so the pointer stays valid for each dialogue.
  if (!check) check = &own.emplace(p);
  for (const DialogueDef& d : p.dialogues) {
    if (!d.notLoaded.empty()) {
      // Its file holds what the user had; the empty record must not replace it.
      if (notes) notes->push_back(fmt::format("{} was not saved: {}", d.path, d.notLoaded));
      continue;
    }
    std::string file = JoinPath_Inside(p.folder, d.path);
    if (file.empty()) {
      if (notes) notes->push_back(fmt::format("{} was not saved: it is outside the project folder", d.path));
      continue;
    }
    if (std::string problem; check->file(WriteTarget_Resource(AssetKind::Dialogue, d.path), &problem).empty()) {
      if (notes) notes->push_back(fmt::format("{} was not saved: {}", d.path, problem));
      continue;
    }
    // The text is built only if put asks for it. Checking and stamping passes return 0 here, so
    // only a failed write ends the loop, and the dialogues after it are then not tried.
    if (int err = w.put(file, d.path, [&] { return ambervane::FormatDialogue(d.data); }))
      return fmt::format("Couldn't write {}: {}", d.path, std::strerror(err));
  }
  return {};
}

int64_t Project_FindDialogue(const Project& p, std::string_view path) {
  for (size_t i = 0; i < p.dialogues.size(); i++)
    if (p.dialogues[i].path == path) return int64_t(i);
  return -1;
}

std::string dialoguePathFor(const Project& p, std::string_view wanted) {
  return Project_FreePath(p, kDialogueFolder, wanted, "dialogue", kDialogueSuffix);
}

DialogueAdded dialogueAdd(Project& p, const std::string& path, ambervane::DialogueData data) {
  DialogueAdded r;
  std::string file = JoinPath_Inside(p.folder, path);
  if (file.empty()) {
    r.problem = fmt::format("Couldn't write {}: it is outside the project folder", path);
    return r;
  }
  // The file goes first, so a failed write returns with the project's lists unchanged. A different
  // file already at `path` is replaced: pass a free path, such as one from dialoguePathFor.
  if (int err = File_WriteIfChanged(file, ambervane::FormatDialogue(data))) {
    r.problem = fmt::format("Couldn't write {}: {}", path, std::strerror(err));
    return r;
  }
  // Without a stamp a later save would not notice that another program changed this file, since
  // files without one are not counted as changed.
  DiskStamps_Note(p.disk, file);
  AssetDef a;
  a.path = path;
  a.kind = AssetKind::Dialogue;
  p.assets.push_back(std::move(a));
  // `data` may be moved from only here, after FormatDialogue has read it for the file.
  p.dialogues.push_back(DialogueDef{path, std::move(data), {}});
  r.index = int64_t(p.dialogues.size()) - 1;
  return r;
}

ambervane::DialogueData Dialogue_NewData() {
  ambervane::DialogueData d;
  // `start` refers to the node by name, so this text and the node's name below must stay the same.
  d.start = "Start";
  ambervane::DialogueStep line;
  line.kind = ambervane::DialogueStepKind::Line;
  line.speaker = "Guide";
  line.text = "Hello!";
  d.nodes.push_back({"Start", {20, 20}, {line}});
  return d;
}

void Dialogue_ProvideToGame(const Project& p, ambervane::Game* game) {
  if (!game) return;
  // Copies the game owns: its boxes read them after this build, while the
  // project's records move with every edit and undo. Called before a scene
  // is built, when no box of an older one is left to read the old copies.
  for (ambervane::DialogueData* d : game->dialoguesOwned) delete d;
  // The map points at the copies just deleted, so both containers are emptied before new copies go
  // in.
  game->dialoguesOwned.clear();
  game->dialogues.clear();
  // A later definition of the same path wins.
  for (const DialogueDef& d : p.dialogues) {
    // A dialogue that failed to load is entered as null, and so also hides an earlier record of
    // the same path. A copy replaced in the map stays in `dialoguesOwned`, and the next call frees
    // it.
    ambervane::DialogueData* copy = nullptr;
    if (d.notLoaded.empty()) {
      copy = new ambervane::DialogueData(ambervane::DialogueData_Clone(d.data));
      game->dialoguesOwned.push_back(copy);
    }
    game->dialogues[d.path] = copy;
  }
}

}  // namespace ambervane_editor
