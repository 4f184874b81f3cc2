// Replacing a whole file so that a failure never loses what was there: the
// bytes go to a temporary file in the target's folder, are flushed to disk,
// and the temporary file is then renamed over the target and the folder
// itself flushed, so the rename survives a crash too. Any failure removes
// the temporary file and leaves the old file as it was.
//
// File_WriteAtomic does it all with blocking calls. A caller that writes
// asynchronously (the UI framework's io_uring file service) uses the three
// steps around its own open, write, fsync and close:
//   AtomicFile_Prepare   resolve the target, pick the temporary name
//   (open f.temp with ATOMIC_FILE_OPEN_FLAGS, AtomicFile_KeepMode, write, fsync, close)
//   AtomicFile_Commit    rename over the target, flush the folder (or clean up)
#pragma once

#include <sys/types.h>

#include <cstdint>

#include <string>
#include <string_view>
#include <vector>

namespace ambervane {

struct AtomicFile {
  std::string target;  // the file replaced: a symbolic link's destination, not the link
  std::string temp;    // temporary file in the target's folder
  bool keepMode = false;
  mode_t mode = 0;  // permissions of the file replaced, given to the new one
};

// Flags (and mode, before the umask) to create the temporary file with.
inline constexpr int ATOMIC_FILE_MODE = 0666;
extern const int ATOMIC_FILE_OPEN_FLAGS;

// Fills `f` for a write of `path`. Returns 0, or an errno value: ENOENT for
// an empty path, EISDIR when the target is a folder.
int AtomicFile_Prepare(const std::string& path, AtomicFile& f);
// Gives the open temporary file the permissions of the file it replaces.
void AtomicFile_KeepMode(const AtomicFile& f, int fd);
// After the temporary file is written, flushed and closed without error:
// renames it over the target and flushes the folder. `err` is the error of
// the earlier steps (0 if none); when it or the rename fails, the temporary
// file is removed. Returns the first error, 0 on success.
int AtomicFile_Commit(const AtomicFile& f, int err);

// The whole replacement with blocking calls. Returns 0 or an errno value.
int File_WriteAtomic(const std::string& path, std::string_view bytes);
// The same, but a symbolic link at `path` is itself replaced by a regular
// file (the rename takes the link's place in its folder); the file the link
// leads to is neither read nor written.
int File_WriteAtomicOverLink(const std::string& path, std::string_view bytes);

// Two files that must change together (a picture and the file of rectangles
// in it): both temporary files are written and flushed first, then renamed
// one after the other, so a failed write never leaves one new and one old.
// Returns 0 or the first errno value.
int File_WriteAtomicPair(const std::string& firstPath, std::string_view first, const std::string& secondPath,
                         std::string_view second);

// Many files replaced in one go, each as File_WriteAtomic replaces it (after
// a crash a target holds its old bytes or all of its new ones), for a few
// flushes in all instead of two per file. AtomicBatch_Write writes a file's
// temporary file; AtomicBatch_Commit flushes them all, renames them over
// their targets in the order they were written and then flushes each folder
// once. A file whose write failed is not in the batch; the ones before it
// still are.
struct AtomicBatchFile {
  AtomicFile file;
  int fd = -1;  // open until flushed, in a batch of a few files
  int err = 0;  // its write-back's error, once known
};
struct AtomicBatchFileSystem {
  dev_t device = 0;
  int fd = -1;  // a folder on it
};
struct AtomicBatch {
  std::vector<AtomicBatchFile> files;  // in the order written
  std::vector<AtomicBatchFileSystem> fileSystems;
  bool wholeFileSystems = false;  // past kAtomicBatchOwnFlushes files
  AtomicBatch() = default;
  AtomicBatch(const AtomicBatch&) = delete;
  AtomicBatch& operator=(const AtomicBatch&) = delete;
  ~AtomicBatch();  // temporary files never committed are removed
};

// Up to this many files the commit flushes each one itself, so a small
// save waits only for its own files; past it, the files are closed as they
// are written and the commit flushes each file system written to as a
// whole, which writes many small files back much faster than one by one.
inline constexpr size_t kAtomicBatchOwnFlushes = 64;

// Adds `path` with `bytes` to the batch. Returns 0, or an errno value when
// the target is refused (as by AtomicFile_Prepare) or the temporary file
// cannot be written; then nothing of it stays.
int AtomicBatch_Write(AtomicBatch& b, const std::string& path, std::string_view bytes);
// The same, replacing a symbolic link at `path` as File_WriteAtomicOverLink does.
int AtomicBatch_WriteOverLink(AtomicBatch& b, const std::string& path, std::string_view bytes);
// Flushes every file, then renames them in order and flushes their folders.
// Returns 0 or the first errno value; `placed` is the number of files, from
// the first, that replaced their targets for good. On a failure the file
// at `placed` is the one that failed: it and every later one keep their old
// files (only a failed flush of a folder, after every rename, can leave
// later files renamed). The batch is empty afterwards.
int AtomicBatch_Commit(AtomicBatch& b, size_t& placed);
// Removes every temporary file not committed; the batch is empty afterwards.
void AtomicBatch_Discard(AtomicBatch& b);

// A test seam: when set, every atomic write asks the hook before it renames;
// a non-zero result fails the write with that errno value (ENOSPC to stand
// for a full disk) as if the flush had failed. Not for production use.
using AtomicFile_FaultHook = int (*)(const std::string& target, void* user);
void AtomicFile_SetFaultHook(AtomicFile_FaultHook hook, void* user);

// A test seam that sees the steps of every atomic write in the order they
// ran: the bytes written, the temporary file flushed and closed, the rename
// over the target, the folder flushed. A step is reported once it
// succeeded; a batch reports the flush of a folder once, with the first
// file renamed into it. A caller that writes the temporary file itself
// reports its own steps with AtomicFile_NoteStep; AtomicFile_Commit reports
// the last two.
enum class AtomicStep : uint8_t { Write, Sync_File, Close, Rename, Sync_Folder };
using AtomicFile_StepHook = void (*)(AtomicStep step, const std::string& target, void* user);
void AtomicFile_SetStepHook(AtomicFile_StepHook hook, void* user);
void AtomicFile_NoteStep(const AtomicFile& f, AtomicStep step);
const char* AtomicStep_Name(AtomicStep step);

}  // namespace ambervane
