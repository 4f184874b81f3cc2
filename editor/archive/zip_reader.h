// The zip reader: lists a zip's central directory, streams one entry's bytes
// out in chunks (stored, or inflated through zlib), and judges entry names.
// The archive is read in pieces from its file (or from bytes in memory); only
// the central directory is held whole. Archives come from other people: every
// offset and size is checked against the archive's length before it is used.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ambervane_editor {

// One entry of the central directory. `name` points into the archive's
// directory bytes and lives as long as the ZipArchive.
struct ZipItem {
  std::string_view name;
  uint16_t method = 0;  // 0 stored, 8 deflated, anything else unsupported
  uint16_t madeBy = 0;  // high byte 3: Unix, with the file type in `external`'s upper half
  uint32_t crc = 0;
  uint32_t compressedSize = 0;
  uint32_t size = 0;
  uint32_t offset = 0;  // of the local header
  uint32_t external = 0;
};

// An archive open for reading: a file (read with pread, never mapped or read
// whole) or bytes in memory, and its listed directory.
struct ZipArchive {
  int fd = -1;
  std::string_view memory;  // used when fd < 0
  uint64_t length = 0;
  std::vector<uint8_t> directory;  // the central directory's bytes
  std::vector<ZipItem> items;      // in directory order

  ZipArchive() = default;
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;
  ~ZipArchive();
  // Reads n bytes at offset; false when they are not all there.
  bool readAt(uint64_t offset, void* out, size_t n) const;
};

// Bounds against hostile archives, each far above what a project holds.
inline constexpr uint64_t kZipMaxDirectoryBytes = 256ull << 20;
// DEFLATE cannot expand data more than about 1032 to 1: an entry claiming
// more is not a real deflated file.
inline constexpr uint64_t kZipMaxDeflateRatio = 1032;

// Opens a file for reading: "can't read %s: %v" on failure.
std::string Zip_OpenFile(const std::string& path, ZipArchive& out);
// Uses bytes in memory; they must outlive the archive.
void Zip_OpenBytes(std::string_view bytes, ZipArchive& out);

// Lists the directory into `items`; returns a problem, empty on success
// (then `items` is empty).
std::string Zip_List(ZipArchive& archive);

// Where an entry's data starts, from its local header; a problem naming the
// entry when the header is damaged or its data runs past the end.
std::string Zip_DataStart(const ZipArchive& archive, const ZipItem& item, uint64_t& start);

// Receives an entry's bytes in order; returns false to stop (a write failed).
struct ZipSink {
  bool (*write)(void* user, const uint8_t* data, size_t size) = nullptr;
  void* user = nullptr;
};

// Streams one entry's uncompressed bytes to the sink, in chunks, checking
// their number and CRC at the end. Returns a problem naming the entry; when
// the sink refused, *sinkFailed is set and the problem is empty.
std::string Zip_ReadTo(const ZipArchive& archive, const ZipItem& item, ZipSink sink, bool* sinkFailed);

// The whole entry in memory (small entries, tests).
std::string Zip_Read(const ZipArchive& archive, const ZipItem& item, std::string& out);

// The problem an entry has before any of it is read, empty when it can be
// unpacked: unsupported method, sizes a stored entry cannot have, or a
// ratio DEFLATE cannot reach.
std::string Zip_CheckItem(const ZipItem& item);

// True when unpacking the name under a folder stays inside that folder and
// makes an ordinary path: not empty, not starting with "/", no backslash,
// colon, NUL or other control character, no ".." part and no empty part (a
// single trailing "/" of a folder entry aside).
bool Zip_SafeName(std::string_view name);

// True when the entry is a link or another special file by its Unix mode.
bool Zip_IsSpecial(const ZipItem& item);

}  // namespace ambervane_editor
