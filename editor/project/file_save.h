// Saving a file so that nothing the user had is lost: the atomic replacement
// of base/atomic_file.h (temporary file in the same folder, fsync, rename,
// fsync of the folder), with the editor's error sentence; and the batch a
// project save puts its files in, so that they wait for the disk together.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/atomic_file.h"

namespace ambervane_editor {

// Returns an empty text on success, else a sentence naming the file and the
// operating system's reason. Missing folders of the path are made first.
std::string File_Save(const std::string& path, std::string_view bytes);

// True when the file exists and holds exactly these bytes.
bool File_HasBytes(const std::string& path, std::string_view bytes);

// A file of a batch: its name in the commit's error (as the save names it
// elsewhere) and what to do once it has replaced its target (a scene is
// marked saved only then).
struct SaveBatchFile {
  std::string shown;
  std::function<void()> placed;
};

// The files one save writes. Each is written to its temporary file when the
// save reaches it; the commit flushes them all at once, renames them over
// their targets in that order and flushes each folder once, so thousands
// of files cost a few waits for the disk instead of two each.
struct SaveBatch {
  ambervane::AtomicBatch files;
  std::vector<SaveBatchFile> entries;  // one per file of `files`
};

// Adds a file to the batch. Returns 0, or the errno value of a write that
// failed (nothing of that file is kept; the earlier files still are).
int SaveBatch_Write(SaveBatch& b, const std::string& path, std::string_view bytes, SaveBatchFile file);
// The same, replacing a symbolic link at `path` itself (the file it leads
// to is neither read nor written).
int SaveBatch_WriteOverLink(SaveBatch& b, const std::string& path, std::string_view bytes, SaveBatchFile file);
// Replaces the targets in the order written, running each file's `placed`
// once it is in place. Returns empty, or "Couldn't write NAME: REASON" for
// the first file that failed: it and the later ones keep their old files,
// as when the save stopped at it. The batch is empty afterwards.
std::string SaveBatch_Commit(SaveBatch& b);

}  // namespace ambervane_editor
