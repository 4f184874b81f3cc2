// Zip writer: local header, name and bytes per entry, then the central
// directory and the end record. Entry files are streamed through one buffer,
// so memory stays flat however large the files are; the local header's CRC
// and sizes are patched once the entry's bytes have gone by.
#include "editor/archive/zip_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <fmt/format.h>
#include <zlib.h>

#include "base/atomic_file.h"
#include "editor/archive/zip_format.h"

namespace ambervane_editor {

uint32_t Zip_Crc32(uint32_t crc, const void* data, size_t size) {
  return uint32_t(crc32_z(crc, static_cast<const Bytef*>(data), size));
}

std::string Zip_ErrorText(int err) {
  char buf[256];
  // GNU strerror_r returns the text (maybe not in buf).
  return strerror_r(err, buf, sizeof buf);
}

ZipDosStamp Zip_DosStamp(int64_t unixSeconds) {
  ZipDosStamp s;
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  if (!gmtime_r(&t, &tm) || tm.tm_year + 1900 < 1980) return s;
  s.time = uint16_t(tm.tm_hour * 2048 + tm.tm_min * 32 + tm.tm_sec / 2);
  s.date = uint16_t((tm.tm_year + 1900 - 1980) * 512 + (tm.tm_mon + 1) * 32 + tm.tm_mday);
  return s;
}

namespace {

constexpr size_t kChunk = 1 << 20;            // one read and one write call per MiB
constexpr uint64_t kWritebackStep = 8 << 20;  // start the device writes every 8 MiB

// The archive file being written, with one output buffer. `base` is the
// file offset of the buffer's first byte.
struct Out {
  int fd = -1;
  std::string tmpPath;
  std::vector<uint8_t> buf;
  size_t len = 0;
  uint64_t base = 0;
  uint64_t synced = 0;  // bytes already handed to writeback
  bool failed = false;

  bool writeAll(const uint8_t* p, size_t n, uint64_t at) {
    while (n > 0) {
      ssize_t w = ::pwrite(fd, p, n, off_t(at));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      p += w;
      at += uint64_t(w);
      n -= size_t(w);
    }
    return true;
  }
  bool flush() {
    if (len == 0) return true;
    if (!writeAll(buf.data(), len, base)) return failed = true, false;
    base += len;
    len = 0;
    // Let the kernel write back as we go, so the fsync before the rename does
    // not find a gigabyte of dirty pages waiting.
    if (base - synced >= kWritebackStep) {
      ::sync_file_range(fd, off_t(synced), off_t(base - synced), SYNC_FILE_RANGE_WRITE);
      synced = base;
    }
    return true;
  }
  bool put(const void* p, size_t n) {
    const uint8_t* s = static_cast<const uint8_t*>(p);
    while (n > 0) {
      if (len == buf.size() && !flush()) return false;
      size_t k = std::min(n, buf.size() - len);
      std::memcpy(buf.data() + len, s, k);
      len += k;
      s += k;
      n -= k;
    }
    return true;
  }
  uint64_t offset() const { return base + len; }
  // Overwrites bytes already put: in the buffer when still there, else on disk.
  bool patch(uint64_t at, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; i++) {
      if (at + i >= base) {
        buf[at + i - base] = p[i];
      } else if (!writeAll(p + i, 1, at + i)) {
        return failed = true, false;
      }
    }
    return true;
  }
};

void localHeader(uint8_t* h, const ZipDosStamp& st, uint32_t crc, uint32_t size, uint16_t nameLen) {
  zipPut32(h + 0, kZipLocalSig);
  zipPut16(h + 4, 20);
  zipPut16(h + 6, 0x0800);
  zipPut16(h + 8, 0);
  zipPut16(h + 10, st.time);
  zipPut16(h + 12, st.date);
  zipPut32(h + 14, crc);
  zipPut32(h + 18, size);
  zipPut32(h + 22, size);
  zipPut16(h + 26, nameLen);
  zipPut16(h + 28, 0);
}

void centralRecord(std::vector<uint8_t>& cd, const ZipDosStamp& st, uint32_t crc, uint32_t size,
                   const std::string& name, uint32_t offset) {
  uint8_t r[kZipCentralSize];
  zipPut32(r + 0, kZipCentralSig);
  zipPut16(r + 4, 0x0314);
  zipPut16(r + 6, 20);
  zipPut16(r + 8, 0x0800);
  zipPut16(r + 10, 0);
  zipPut16(r + 12, st.time);
  zipPut16(r + 14, st.date);
  zipPut32(r + 16, crc);
  zipPut32(r + 20, size);
  zipPut32(r + 24, size);
  zipPut16(r + 28, uint16_t(name.size()));
  zipPut16(r + 30, 0);
  zipPut16(r + 32, 0);
  zipPut16(r + 34, 0);
  zipPut16(r + 36, 0);
  zipPut32(r + 38, 0x81A40000u);
  zipPut32(r + 42, offset);
  cd.insert(cd.end(), r, r + kZipCentralSize);
  cd.insert(cd.end(), name.begin(), name.end());
}

const char* kTooBig = "the archive would be over 4 GB, more than a zip holds";

// Streams the file at `path` into the archive; fills crc and size.
std::string streamFile(Out& out, const std::string& path, uint64_t entryStart, uint32_t& crc, uint64_t& size) {
  // O_NONBLOCK: a pipe at the path must not hang the job; only regular files are read.
  int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return fmt::format("can't read {}: {}", path, Zip_ErrorText(errno));
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool dir = S_ISDIR(st.st_mode);
    ::close(in);
    return fmt::format("can't read {}: {}", path, dir ? Zip_ErrorText(EISDIR) : "not a regular file");
  }
  if (uint64_t(st.st_size) > kZipMaxSize || entryStart + uint64_t(st.st_size) > kZipMaxSize) {
    ::close(in);
    return kTooBig;
  }
  ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
  crc = 0;
  size = 0;
  for (;;) {
    if (out.len == out.buf.size() && !out.flush()) break;
    ssize_t n = ::read(in, out.buf.data() + out.len, out.buf.size() - out.len);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      ::close(in);
      return fmt::format("can't read {}: {}", path, Zip_ErrorText(e));
    }
    if (n == 0) break;
    crc = Zip_Crc32(crc, out.buf.data() + out.len, size_t(n));
    out.len += size_t(n);
    size += uint64_t(n);
    // A file that grows while it is read is still held to the limit.
    if (entryStart + size > kZipMaxSize) {
      ::close(in);
      return kTooBig;
    }
  }
  ::close(in);
  return {};
}

std::string writeEntries(Out& out, const std::vector<ZipEntry>& entries, const ZipDosStamp& st,
                         std::vector<uint8_t>& cd) {
  for (const ZipEntry& e : entries) {
    const uint64_t at = out.offset();
    const uint64_t dataStart = at + kZipLocalSize + e.name.size();
    const bool inMemory = e.hasData || !e.data.empty();
    if (inMemory && (e.data.size() > kZipMaxSize || dataStart + e.data.size() > kZipMaxSize)) return kTooBig;
    uint8_t h[kZipLocalSize];
    uint32_t crc = 0;
    uint64_t size = 0;
    if (inMemory) {
      size = e.data.size();
      crc = Zip_Crc32(0, e.data.data(), e.data.size());
    }
    localHeader(h, st, crc, uint32_t(size), uint16_t(e.name.size()));
    if (!out.put(h, sizeof h) || !out.put(e.name.data(), e.name.size())) return {};
    if (inMemory) {
      if (!out.put(e.data.data(), e.data.size())) return {};
    } else {
      std::string problem = streamFile(out, e.path, dataStart, crc, size);
      if (!problem.empty() || out.failed) return problem;
      localHeader(h, st, crc, uint32_t(size), uint16_t(e.name.size()));
      if (!out.patch(at, h, sizeof h)) return {};
    }
    centralRecord(cd, st, crc, uint32_t(size), e.name, uint32_t(at));
  }
  return {};
}

}  // namespace

std::string Zip_Write(const std::string& target, const std::vector<ZipEntry>& entries, int64_t stampSeconds) {
  if (entries.size() > kZipMaxEntries)
    return fmt::format("too many files for a zip ({}, at most {})", entries.size(), kZipMaxEntries);
  for (const ZipEntry& e : entries)
    if (e.name.size() > 0xFFFF) return fmt::format("the name {:.40}... is too long for a zip", e.name);
  Out out;
  out.tmpPath = target + ".partial";
  // O_NOFOLLOW: a link planted at the temporary name is refused, not written through.
  out.fd = ::open(out.tmpPath.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (out.fd < 0) return fmt::format("can't write {}: {}", out.tmpPath, Zip_ErrorText(errno));
  out.buf.resize(kChunk);
  const ZipDosStamp st = Zip_DosStamp(stampSeconds >= 0 ? stampSeconds : int64_t(std::time(nullptr)));

  auto fail = [&](std::string problem) {
    ::close(out.fd);
    ::unlink(out.tmpPath.c_str());
    return problem;
  };
  std::vector<uint8_t> cd;
  cd.reserve(4096);
  std::string problem = writeEntries(out, entries, st, cd);
  if (!problem.empty()) return fail(problem);
  const uint64_t cdOffset = out.offset();
  uint8_t end[kZipEndSize] = {};
  zipPut32(end + 0, kZipEndSig);
  zipPut16(end + 8, uint16_t(entries.size()));
  zipPut16(end + 10, uint16_t(entries.size()));
  zipPut32(end + 12, uint32_t(cd.size()));
  zipPut32(end + 16, uint32_t(cdOffset));
  if (out.failed || !out.put(cd.data(), cd.size()) || !out.put(end, sizeof end) || !out.flush())
    return fail(fmt::format("can't write {}", out.tmpPath));
  // The bytes reach the device before the name does: after a crash the
  // target is the old file or the whole new one.
  if (::fsync(out.fd) != 0) return fail(fmt::format("can't write {}", out.tmpPath));
  if (::close(out.fd) != 0) {
    ::unlink(out.tmpPath.c_str());
    return fmt::format("can't write {}", out.tmpPath);
  }
  // The shared last step renames over the target and flushes the folder.
  ambervane::AtomicFile f;
  f.target = target;
  f.temp = out.tmpPath;
  if (int err = ambervane::AtomicFile_Commit(f, 0); err != 0)
    return fmt::format("can't write {}: {}", target, Zip_ErrorText(err));
  return {};
}

}  // namespace ambervane_editor
