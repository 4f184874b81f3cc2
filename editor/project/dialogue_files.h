// The project's dialogues: reading one file, saving them all (only what
// changed, never over a file that failed to load), lookup by path, the path
// of a new one, adding one (written at once) and handing them to a preview
// game so that unsaved edits play.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/project/project.h"

namespace ambervane {
struct Game;
}

namespace ambervane_editor {

inline constexpr std::string_view kDialogueFolder = "dialogues";
inline constexpr std::string_view kDialogueSuffix = ".dialogue.xml";

// The definition of the file at `path` (relative to the folder) in `out`,
// always with its path; the problem text, empty when it loaded. A
// definition that failed keeps empty data and says why in `notLoaded`.
std::string Project_LoadDialogue(const std::string& folder, const std::string& path, DialogueDef& out);

// Writes each dialogue whose text differs from its file, in list order;
// stops at the first write that fails with "Couldn't write PATH: REASON".
// Entries that failed to load, or whose path leads out of the project, are
// skipped (with a note when `notes` is given), and so are those whose path
// is another of the project's files or not an .xml (`check`, the save's,
// or one made here).
// Through `writes` when given (the project save's pass), else written.
class WriteCheck;
std::string Project_SaveDialogues(const Project& p, std::vector<std::string>* notes = nullptr,
                                  SaveWrites* writes = nullptr, const WriteCheck* check = nullptr);

// Index of the first dialogue whose path equals `path` byte for byte, or -1.
int64_t Project_FindDialogue(const Project& p, std::string_view path);

// "dialogues/<name>.dialogue.xml" for a wanted name, numbered _2, _3, ...
// past the project's assets and the files on disk.
std::string dialoguePathFor(const Project& p, std::string_view wanted);

struct DialogueAdded {
  std::string problem;  // "Couldn't write PATH: REASON"
  int64_t index = -1;   // into p.dialogues
};
// Writes the dialogue's file, then adds the definition and a Dialogue asset.
// On a failed write nothing is added.
DialogueAdded dialogueAdd(Project& p, const std::string& path, ambervane::DialogueData data);

// The dialogue a new dialogue starts as: a Start node with one line.
ambervane::DialogueData Dialogue_NewData();

// Fills the preview game's dialogue map with copies of the project's
// dialogues as they are in memory, so that previews play unsaved edits; the
// copies of the last call are freed first.
void Dialogue_ProvideToGame(const Project& p, ambervane::Game* game);

}  // namespace ambervane_editor
