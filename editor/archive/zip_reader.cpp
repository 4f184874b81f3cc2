// Zip reader: end record search, directory listing, entry streaming.
#include "editor/archive/zip_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <zlib.h>

#include "editor/archive/zip_format.h"

namespace ambervane_editor {

// Bytes come from a file descriptor or a memory view, and readAt is the one gate both pass
// through, with its bounds check. An archive is opened first, then Zip_List copies the directory
// into it and fills items with views into that copy. Zip_ReadTo takes one such item, finds its
// data through the local header, vets its claims and pushes chunks to the sink while counting and
// checksumming them. Problems travel back as text, where empty means none. The descriptor belongs
// to the archive and is closed here.
ZipArchive::~ZipArchive() {
  if (fd >= 0) ::close(fd);
}

// The limit is tested by subtraction because offset + n could wrap. With length 100, offset 90 and
// n 20, the room left is 10, so the read is refused before anything is copied.
bool ZipArchive::readAt(uint64_t offset, void* out, size_t n) const {
  if (offset > length || n > length - offset) return false;
  if (n == 0) return true;  // an empty archive in memory has no buffer to copy from
  if (fd < 0) {
    std::memcpy(out, memory.data() + offset, n);
    return true;
  }
  // pread may return fewer bytes than asked, so the loop continues from where it stopped. A return
  // of 0 means the file is now shorter than the length taken at opening, and counts as failure.
  uint8_t* p = static_cast<uint8_t*>(out);
  while (n > 0) {
    ssize_t r = ::pread(fd, p, n, off_t(offset));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    offset += uint64_t(r);
    n -= size_t(r);
  }
  return true;
}

// On success the descriptor passes to `out`, whose destructor closes it; on failure `out` is left
// untouched.
std::string Zip_OpenFile(const std::string& path, ZipArchive& out) {
  // O_NONBLOCK: opening a pipe must not hang; only regular files are read.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fmt::format("can't read {}: {}", path, Zip_ErrorText(errno));
  struct stat st {};
  // Opening a directory read-only succeeds, so directories are caught here. `st` starts zeroed, so
  // a failed fstat reads as "not a regular file".
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool dir = S_ISDIR(st.st_mode);
    ::close(fd);
    return fmt::format("can't read {}: {}", path, dir ? Zip_ErrorText(EISDIR) : "not a regular file");
  }
  out.fd = fd;
  out.length = uint64_t(st.st_size);
  return {};
}

// Leaves fd alone: readAt turns to `memory` only while fd is negative.
void Zip_OpenBytes(std::string_view bytes, ZipArchive& out) {
  out.memory = bytes;
  out.length = bytes.size();
}

namespace {

// True when the extra field holds a zip64 block (id 1).
bool hasZip64Extra(const uint8_t* extra, size_t n) {
  // Each block is a 2-byte id, a 2-byte length and that many bytes, so a block of length 5 moves i
  // by 9. A length running past n simply ends the walk.
  size_t i = 0;
  while (i + 4 <= n) {
    uint16_t id = zipGet16(extra + i), len = zipGet16(extra + i + 2);
    if (id == 1) return true;
    i += 4 + size_t(len);
  }
  return false;
}

// Returns at the first problem and may leave items partly filled; Zip_List does the clean-up.
std::string listDirectory(ZipArchive& a) {
  const uint64_t L = a.length;
  if (L < kZipEndSize) return "not a zip file";
  // The end record sits in the last 22 + 65,535 bytes; the match nearest the
  // end wins.
  const uint64_t tailLen = std::min<uint64_t>(L, kZipEndSize + kZipMaxComment);
  std::vector<uint8_t> tail(tailLen);
  if (!a.readAt(L - tailLen, tail.data(), tailLen)) return "not a zip file";
  int64_t at = -1;
  // Signed, so the countdown can pass below 0 and stop. A 1,000-byte archive starts at 978, the
  // last place a 22-byte record fits.
  for (int64_t i = int64_t(tailLen - kZipEndSize); i >= 0; i--)
    if (zipGet32(&tail[size_t(i)]) == kZipEndSig) {
      at = i;
      break;
    }
  if (at < 0) return "not a zip file";
  const uint64_t endPos = L - tailLen + uint64_t(at);
  const uint8_t* end = &tail[size_t(at)];
  const uint32_t count = zipGet16(end + 10);
  const uint64_t cdSize = zipGet32(end + 12), cdOffset = zipGet32(end + 16);
  // Zip64 shows by its locator right before the end record, not by the
  // counts: an archive of exactly 65,535 entries has a count of 0xFFFF.
  if (endPos >= kZip64LocatorSize) {
    uint8_t loc[4];
    if (a.readAt(endPos - kZip64LocatorSize, loc, 4) && zipGet32(loc) == kZip64LocatorSig)
      return "zip64 archives aren't supported";
  }
  // The fields are 32-bit values held in 64 bits, so the sum can't wrap. The second test keeps the
  // subtraction for `span` from going below zero.
  if (cdOffset + cdSize > L || cdOffset > endPos) return "the zip is damaged (its directory is past its end)";
  // The records run from the directory's offset to the end record.
  const uint64_t span = endPos - cdOffset;
  if (span > kZipMaxDirectoryBytes)
    return fmt::format("the zip's directory is too large ({} bytes, at most {})", span, kZipMaxDirectoryBytes);
  // Sized once, before any name view is taken; a later resize could move the bytes and leave those
  // views dangling.
  a.directory.resize(size_t(span));
  if (!a.readAt(cdOffset, a.directory.data(), size_t(span))) return "the zip is damaged (its directory is cut short)";
  const uint8_t* d = a.directory.data();
  size_t pos = 0;
  a.items.reserve(count);
  for (uint32_t k = 0; k < count; k++) {
    // pos never exceeds span, so this subtraction is sound: the name is checked before pos moves
    // over it, and the skip after it is clamped.
    if (span - pos < kZipCentralSize) return "the zip is damaged (its directory is cut short)";
    const uint8_t* r = d + pos;
    if (zipGet32(r) != kZipCentralSig) return "the zip is damaged (a bad directory entry)";
    // Bit 0 of the flags marks encryption; one such entry turns down the whole archive.
    if (zipGet16(r + 8) & 1) return "encrypted zips aren't supported";
    const size_t n = zipGet16(r + 28), m = zipGet16(r + 30), c = zipGet16(r + 32);
    if (span - pos - kZipCentralSize < n) return "the zip is damaged (a name is cut short)";
    ZipItem it;
    it.madeBy = zipGet16(r + 4);
    it.method = zipGet16(r + 10);
    it.crc = zipGet32(r + 16);
    it.compressedSize = zipGet32(r + 20);
    it.size = zipGet32(r + 24);
    it.external = zipGet32(r + 38);
    it.offset = zipGet32(r + 42);
    it.name = std::string_view(reinterpret_cast<const char*>(r + kZipCentralSize), n);
    // 0xFFFFFFFF is a zip64 marker only if a zip64 block accompanies it, so without one the value
    // is taken literally.
    if (it.compressedSize == 0xFFFFFFFFu || it.size == 0xFFFFFFFFu || it.offset == 0xFFFFFFFFu) {
      size_t extraLen = std::min<size_t>(m, span - pos - kZipCentralSize - n);
      if (hasZip64Extra(r + kZipCentralSize + n, extraLen)) return "zip64 archives aren't supported";
    }
    a.items.push_back(it);
    pos += kZipCentralSize + n;
    // An extra field or comment that overruns is cut at the end of the directory. If more records
    // are due, the next pass reports the directory as cut short.
    pos += std::min<size_t>(m + c, span - pos);
  }
  return {};
}

}  // namespace

// Listing again replaces the directory bytes, so items copied from an earlier listing hold stale
// names.
std::string Zip_List(ZipArchive& archive) {
  archive.items.clear();
  archive.directory.clear();
  std::string problem = listDirectory(archive);
  if (!problem.empty()) {
    archive.items.clear();
    archive.directory.clear();
  }
  return problem;
}

std::string Zip_DataStart(const ZipArchive& a, const ZipItem& item, uint64_t& start) {
  uint8_t h[kZipLocalSize];
  if (!a.readAt(item.offset, h, sizeof h)) return fmt::format("{}: the zip is damaged", item.name);
  if (zipGet32(h) != kZipLocalSig) return fmt::format("{}: the zip is damaged (a bad file header)", item.name);
  // The local header's own name and extra lengths are used, since its extra field may differ in
  // length from the directory's. The sum is 64-bit and can't wrap.
  start = uint64_t(item.offset) + kZipLocalSize + zipGet16(h + 26) + zipGet16(h + 28);
  if (start + item.compressedSize > a.length) return fmt::format("{}: the zip is cut short", item.name);
  return {};
}

std::string Zip_CheckItem(const ZipItem& item) {
  if (item.method != 0 && item.method != 8)
    return fmt::format("{}: compression method {} isn't supported (only stored and deflated)", item.name, item.method);
  // Stored data is copied by `size`, while Zip_DataStart bounds `compressedSize`; equality makes
  // that bound cover the copy.
  if (item.method == 0 && item.compressedSize != item.size)
    return fmt::format("{}: the zip is damaged (its checksum doesn't match)", item.name);
  // Checked before a byte is written, so a bomb never starts filling the disk.
  if (item.method == 8 && uint64_t(item.size) > uint64_t(item.compressedSize) * kZipMaxDeflateRatio + 1024)
    return fmt::format("{}: refused, it claims {} bytes from {} compressed, more than DEFLATE can give", item.name,
                       item.size, item.compressedSize);
  return {};
}

namespace {

constexpr size_t kReadChunk = 1 << 20;

std::string inflateTo(const ZipArchive& a, const ZipItem& item, uint64_t start, ZipSink sink, bool* sinkFailed,
                      uint32_t& crc, uint64_t& produced) {
  z_stream z{};
  // Negative window bits select raw DEFLATE, since zip entries carry no zlib header or trailer.
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return fmt::format("{}: can't decompress it (out of memory)", item.name);
  std::vector<uint8_t> in(std::min<size_t>(kReadChunk, std::max<size_t>(item.compressedSize, 1)));
  std::vector<uint8_t> out(kReadChunk);
  uint64_t fed = 0;
  std::string problem;
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    // Refilled only once zlib has consumed the chunk, because the read overwrites the same buffer.
    if (z.avail_in == 0 && fed < item.compressedSize) {
      size_t n = size_t(std::min<uint64_t>(in.size(), item.compressedSize - fed));
      if (!a.readAt(start + fed, in.data(), n)) {
        problem = fmt::format("{}: the zip is cut short", item.name);
        break;
      }
      fed += n;
      z.next_in = in.data();
      z.avail_in = uInt(n);
    }
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    rc = inflate(&z, Z_NO_FLUSH);
    // Z_BUF_ERROR means no progress was possible. It is tolerated only when the input ran dry and
    // more compressed bytes remain to be fed on the next pass.
    if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && z.avail_in == 0 && fed < item.compressedSize)) {
      const char* why = rc == Z_BUF_ERROR ? "the data ends early" : (z.msg ? z.msg : "bad data");
      problem = fmt::format("{}: can't decompress it ({})", item.name, why);
      break;
    }
    size_t got = out.size() - z.avail_out;
    // Never more than the directory promised: the size is what was checked.
    if (produced + got > item.size) {
      problem = fmt::format("{}: the zip is damaged (its checksum doesn't match)", item.name);
      break;
    }
    if (got > 0) {
      crc = Zip_Crc32(crc, out.data(), got);
      produced += got;
      if (!sink.write(sink.user, out.data(), got)) {
        *sinkFailed = true;
        break;
      }
    }
    // Input is used up, nothing came out and the stream hasn't ended, so another pass could yield
    // nothing.
    if (rc == Z_OK && got == 0 && z.avail_in == 0 && fed >= item.compressedSize) {
      problem = fmt::format("{}: can't decompress it (the data ends early)", item.name);
      break;
    }
  }
  // Failures inside the loop break rather than return, so zlib's state is released here in each
  // case.
  inflateEnd(&z);
  return problem;
}

}  // namespace

std::string Zip_ReadTo(const ZipArchive& a, const ZipItem& item, ZipSink sink, bool* sinkFailed) {
  bool dummy = false;
  // With a null pointer, a refusal by the sink looks like success to the caller. Zip_Read can pass
  // null because its sink always returns true.
  if (!sinkFailed) sinkFailed = &dummy;
  *sinkFailed = false;
  uint64_t start = 0;
  std::string problem = Zip_DataStart(a, item, start);
  if (!problem.empty()) return problem;
  problem = Zip_CheckItem(item);
  if (!problem.empty()) return problem;
  uint32_t crc = 0;
  uint64_t produced = 0;
  if (item.method == 0) {
    std::vector<uint8_t> buf(std::min<size_t>(kReadChunk, std::max<size_t>(item.size, 1)));
    while (produced < item.size) {
      size_t n = size_t(std::min<uint64_t>(buf.size(), item.size - produced));
      if (!a.readAt(start + produced, buf.data(), n)) return fmt::format("{}: the zip is cut short", item.name);
      crc = Zip_Crc32(crc, buf.data(), n);
      produced += n;
      if (!sink.write(sink.user, buf.data(), n)) {
        *sinkFailed = true;
        return {};
      }
    }
  } else {
    problem = inflateTo(a, item, start, sink, sinkFailed, crc, produced);
    // A stopped stream has to leave before the final comparison, which would otherwise report a
    // half-delivered entry as damaged.
    if (!problem.empty() || *sinkFailed) return problem;
  }
  // The sink already has the bytes by now, so a caller must discard what it received when a
  // problem comes back.
  if (produced != item.size || crc != item.crc)
    return fmt::format("{}: the zip is damaged (its checksum doesn't match)", item.name);
  return {};
}

std::string Zip_Read(const ZipArchive& a, const ZipItem& item, std::string& out) {
  out.clear();
  // A lambda without captures converts to the plain function pointer ZipSink holds; the string
  // travels through `user`.
  ZipSink sink{[](void* user, const uint8_t* p, size_t n) {
                 static_cast<std::string*>(user)->append(reinterpret_cast<const char*>(p), n);
                 return true;
               },
               &out};
  std::string problem = Zip_ReadTo(a, item, sink, nullptr);
  if (!problem.empty()) out.clear();
  return problem;
}

bool Zip_SafeName(std::string_view name) {
  if (name.empty() || name[0] == '/') return false;
  // A folder entry's one trailing slash is not an empty part.
  if (name.back() == '/') name.remove_suffix(1);
  if (name.empty()) return false;
  for (char ch : name) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fail the test against
    // 0x20.
    unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || c == '\\' || c == ':') return false;
  }
  size_t i = 0;
  // The bound includes name.size() so that an empty last part is seen: "a//" loses one slash, and
  // "a/" then splits into "a" and "", which is refused.
  while (i <= name.size()) {
    size_t j = name.find('/', i);
    if (j == std::string_view::npos) j = name.size();
    std::string_view part = name.substr(i, j - i);
    if (part.empty() || part == "..") return false;
    i = j + 1;
  }
  return true;
}

bool Zip_IsSpecial(const ZipItem& item) {
  // Only Unix-made entries carry a file type; others are plain files.
  if ((item.madeBy >> 8) != 3) return false;
  // The Unix mode sits in the upper 16 bits. A mode of 0120777 gives type 0120000, a symbolic
  // link, so true; 0100644 gives a regular file. Type 0 means none was recorded and passes as
  // ordinary.
  uint32_t type = (item.external >> 16) & 0170000;
  return type != 0 && type != 0100000 && type != 0040000;
}

}  // namespace ambervane_editor
