// What the editor last saw of each project file it reads and writes back, so
// that a save notices a file another program changed since (a second editor
// on the same folder, a git checkout, a sync tool) instead of writing the
// editor's older copy over it; and the write step every file of a save
// passes through, which checks, writes or stamps.
//
// A stamp is the file's device, inode, size, modification time and status
// change time, all from one stat: cheap enough to take for every file at
// open and after every write. A writer that replaces the file (rename over
// it) gives it a new inode, one that writes in place a new status change
// time, even within one tick of the clock. A stamp that differs is only a
// hint: the file counts as changed when its bytes also differ from what the
// save would write, so a file that was touched, or rewritten with the same
// bytes, is no reason to ask.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ambervane_editor {

struct SaveBatch;

struct DiskStamp {
  uint64_t device = 0, inode = 0;
  int64_t size = 0, modifiedNs = 0, changedNs = 0;
  bool operator==(const DiskStamp&) const = default;
};

// The stamps of one project folder, by each file's full path as the save
// writes it.
struct DiskStamps {
  std::string folder;  // the folder they were taken in: a save elsewhere (Save As) starts afresh
  std::unordered_map<std::string, DiskStamp> files;
};

// The file's stamp now; none when there is no file there.
std::optional<DiskStamp> DiskStamp_Take(const std::string& file);
// Records the file as it is now, as the editor's own: after reading or
// writing it. A file that is gone loses its stamp.
void DiskStamps_Note(DiskStamps& stamps, const std::string& file);

enum class SaveWriteMode {
  Write,  // write what differs and stamp it
  Check,  // write nothing; list what changed on disk and would be written
  Stamp,  // write nothing; stamp every file the save would write (after opening)
};

// One pass of a save over its files.
class SaveWrites {
 public:
  // Writing without stamps: the plain write of a file when its bytes differ.
  SaveWrites() = default;
  SaveWrites(DiskStamps& stamps, SaveWriteMode mode) : stamps_(&stamps), mode_(mode) {}

  SaveWriteMode mode() const { return mode_; }
  // The file at `file`, `shown` as the project names it, is to hold the
  // text `make` returns (asked for only when needed). Writing: written when
  // its bytes differ (File_WriteIfChanged) and stamped; returns the errno of
  // a failed write, else 0. Checking and stamping return 0.
  int put(const std::string& file, std::string_view shown, const std::function<std::string()>& make);
  // Checking: whether the file changed on disk since its stamp and does not
  // hold `make`'s text. A file without a stamp (one the editor never read or
  // wrote) or one that is gone does not count: writing it loses nothing.
  bool changedOnDisk(const std::string& file, const std::function<std::string()>& make) const;
  // Checking: the save deletes the file; listed when it changed on disk
  // since its stamp.
  void removes(const std::string& file, std::string_view shown);
  // Writing a scene's text, `placed` running once the file holds it:
  // through the batch when one is set, over a link at `file` itself when
  // `overLink`. Returns the errno of a failed write, else 0.
  int putScene(const std::string& file, std::string_view text, bool overLink, std::function<void()> placed);
  // Writing: while a batch is set, files go into it and are stamped when
  // its commit puts them in place (the caller commits it).
  void setBatch(SaveBatch* batch) { batch_ = batch; }
  // A file the caller wrote itself (or, stamping, would write).
  void wrote(const std::string& file);
  // Checking: the files that changed on disk, as shown, in the save's order.
  const std::vector<std::string>& changed() const { return changed_; }

 private:
  DiskStamps* stamps_ = nullptr;
  SaveWriteMode mode_ = SaveWriteMode::Write;
  SaveBatch* batch_ = nullptr;
  std::vector<std::string> changed_;
};

// The files by name for a sentence, at most three: "A", "A and B", "A, B
// and C", "A, B, C and 2 more".
std::string DiskChanged_Names(const std::vector<std::string>& files);
// The save's problem for them: "NAMES changed on disk since the editor last
// read or saved it" (them, for more than one).
std::string DiskChanged_Problem(const std::vector<std::string>& files);

}  // namespace ambervane_editor
