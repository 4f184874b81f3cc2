// The zip writer: archives of stored entries, streamed entry by entry to a
// temporary file beside the target that is flushed to the device and renamed
// into place only when complete.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ambervane_editor {

// One entry to write. Its bytes are `data` when `hasData` is true or `data`
// is not empty; otherwise the file at `path` is streamed in chunks.
struct ZipEntry {
  std::string name;       // stored byte for byte, "/" between folders
  std::string path;       // file to read the bytes from
  std::string_view data;  // bytes already in memory (the caller keeps them alive)
  bool hasData = false;
};

// The DOS date and time of one stamp in UTC; before 1980 gives 1 January 1980.
struct ZipDosStamp {
  uint16_t time = 0;
  uint16_t date = 33;
};
ZipDosStamp Zip_DosStamp(int64_t unixSeconds);

// Writes the archive to `target`; returns an empty text on success, else a
// problem naming the file. On failure the target is as it was and no
// temporary file is left. `stampSeconds` < 0 takes the clock's time.
std::string Zip_Write(const std::string& target, const std::vector<ZipEntry>& entries, int64_t stampSeconds = -1);

}  // namespace ambervane_editor
