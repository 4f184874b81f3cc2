// Stamps of the project's files and the save's write step over them.
#include "editor/project/disk_stamps.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>

#include "editor/project/data_resources.h"
#include "editor/project/file_save.h"

namespace ambervane_editor {

// Takes stamps of files and uses them in a save pass, whose mode decides what put does with each
// file. A checking pass gathers the files that changed on disk, and DiskChanged_Problem turns such
// a list into a sentence; a writing pass replaces files that differ and renews their stamps; a
// stamping pass only records them.
std::optional<DiskStamp> DiskStamp_Take(const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  // Seconds and nanoseconds join in one count: 2 s and 5 ns give 2'000'000'005.
  auto ns = [](const timespec& t) { return int64_t(t.tv_sec) * 1'000'000'000 + int64_t(t.tv_nsec); };
  return DiskStamp{uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

void DiskStamps_Note(DiskStamps& stamps, const std::string& file) {
  if (std::optional<DiskStamp> now = DiskStamp_Take(file))
    stamps.files[file] = *now;
  else
    stamps.files.erase(file);
}

// With a batch, the stamping callback runs at the commit and holds `this`, so this object and its
// stamps must live until then.
int SaveWrites::put(const std::string& file, std::string_view shown, const std::function<std::string()>& make) {
  switch (mode_) {
    case SaveWriteMode::Write:
      // At once without a batch, at the batch's commit with one; stamped
      // once the file holds the text.
      return File_WriteIfChanged(file, make(), batch_, {std::string(shown), [this, file] { wrote(file); }});
    case SaveWriteMode::Check:
      if (changedOnDisk(file, make)) changed_.emplace_back(shown);
      return 0;
    case SaveWriteMode::Stamp: wrote(file); return 0;
  }
  return 0;
}

// Looks at neither the mode nor the stamps: call it only when writing, and do any stamping in
// `placed`.
int SaveWrites::putScene(const std::string& file, std::string_view text, bool overLink, std::function<void()> placed) {
  if (!overLink) return File_WriteIfChanged(file, text, batch_, {file, std::move(placed)});
  if (batch_) return SaveBatch_WriteOverLink(*batch_, file, text, {file, std::move(placed)});
  if (int err = ambervane::File_WriteAtomicOverLink(file, text)) return err;
  if (placed) placed();
  return 0;
}

bool SaveWrites::changedOnDisk(const std::string& file, const std::function<std::string()>& make) const {
  if (!stamps_) return false;
  auto known = stamps_->files.find(file);
  if (known == stamps_->files.end()) return false;
  std::optional<DiskStamp> now = DiskStamp_Take(file);
  // The order keeps the check cheap: the text is made and the file's bytes are compared only once
  // the stamps differ.
  return now && *now != known->second && !File_HasBytes(file, make());
}

void SaveWrites::removes(const std::string& file, std::string_view shown) {
  if (mode_ != SaveWriteMode::Check || !stamps_) return;
  auto known = stamps_->files.find(file);
  if (known == stamps_->files.end()) return;
  // A deletion has no new text to compare with, so a differing stamp is enough, even if the file
  // was merely touched.
  if (std::optional<DiskStamp> now = DiskStamp_Take(file); now && *now != known->second) changed_.emplace_back(shown);
}

void SaveWrites::wrote(const std::string& file) {
  if (stamps_) DiskStamps_Note(*stamps_, file);
}

std::string DiskChanged_Names(const std::vector<std::string>& files) {
  constexpr size_t kNamed = 3;
  const size_t named = std::min(files.size(), kNamed);
  std::string s;
  for (size_t i = 0; i < named; ++i) {
    // With three files, i = 2 is the last and takes " and "; with five, commas join the three
    // names and the tail adds " and 2 more".
    if (i > 0) s += i + 1 == named && files.size() <= kNamed ? " and " : ", ";
    s += files[i];
  }
  if (files.size() > kNamed) s += fmt::format(" and {} more", files.size() - kNamed);
  return s;
}

std::string DiskChanged_Problem(const std::vector<std::string>& files) {
  return fmt::format("{} changed on disk since the editor last read or saved {}", DiskChanged_Names(files),
                     files.size() == 1 ? "it" : "them");
}

}  // namespace ambervane_editor
