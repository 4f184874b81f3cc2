// Copying one regular file into the project: the source is opened without
// blocking and must be a regular file under the size limit (a FIFO or a
// device named as an asset is refused, never read); the bytes go to a
// temporary file beside the target, which is renamed into place only once
// the copy is whole, so a failed copy never leaves half a file behind.
// A copy only ever makes a new file, so its bytes are left to the system to
// write out (as cp does) rather than forced to disk.
#pragma once

#include <cstdint>
#include <string>

namespace ambervane_editor {

// Assets larger than this are refused before a byte is copied.
inline constexpr uint64_t kAssetCopyLimit = uint64_t{4} << 30;

struct FileCopyResult {
  int sysError = 0;         // errno of the failing call, 0 on success
  bool notRegular = false;  // the source is a folder, device, FIFO or socket
  bool tooLarge = false;    // over the limit
  explicit operator bool() const { return sysError == 0 && !notRegular && !tooLarge; }
};

// Copies `from` to `to` (which must not be a folder); missing parent folders
// are not made here.
FileCopyResult File_CopyRegular(const std::string& from, const std::string& to, uint64_t limit = kAssetCopyLimit);
// The reason as the console says it: the system's text, "not a regular
// file", or "larger than the 4 GiB limit".
std::string FileCopy_Describe(const FileCopyResult& r);
// Whether a regular file is at `path` (links followed), without opening it.
bool File_IsRegular(const std::string& path);

}  // namespace ambervane_editor
